/*
 * Passes the style panel's requests on to the process-wide style library manager and turns the
 * manager's change messages into refreshes of the view. The constructor subscribes with the
 * presenter's address as the owner key and the destructor ends that subscription. Requests that
 * change something go straight to the manager without touching the view here, so the panel is
 * redrawn through the change handler. The query methods read the manager's current state when
 * called and keep no copy.
 */
#include "libraries/stylelib/style_library_presenter.h"

#include <QSet>

#include "account/access_manager.h"
#include "libraries/stylelib/style_library_manager.h"

namespace tavlo {

namespace {

// Asked afresh on each call, so a permission checker registered later takes effect without
// rebuilding the presenter.
bool StylePermissionAllowed(TOperationName AOperation) {
  if (!IsPermissionAccessRegistered()) return true;
  return GetAccessManager().HaveTeamPermission(AOperation, false);
}

}  // namespace

TComStyleLibraryPresenter::TComStyleLibraryPresenter(IComStyleLibraryView* AView) : FView(AView) {
  // The handler uses FView without a check, so the view must stay valid for as long as the
  // presenter is registered.
  TComStyleLibraryManager::I().RegisterChanges(this, [this](TComStyleLibraryManager*, TComStyleLibraryActionType AAction) {
    if (AAction == TComStyleLibraryActionType::atLoadLibrarys) FView->UpdateButtons();
    // The combo box is refilled before the tiles are rebuilt; an action outside these three
    // reaches only the tiles.
    if (AAction == TComStyleLibraryActionType::atLoadLibrarys || AAction == TComStyleLibraryActionType::atAddLibrary ||
        AAction == TComStyleLibraryActionType::atChangeLibrary) {
      FView->RefreshLibraries();
    }
    FView->RefreshStyles();
  });
}

// Existing() is needed here because I() would make a new manager just to unregister from it.
TComStyleLibraryPresenter::~TComStyleLibraryPresenter() {
  // The manager may have ended with the program's units already.
  if (TComStyleLibraryManager* manager = TComStyleLibraryManager::Existing()) manager->UnRegisterChangeEvent(this);
}

// Loading comes first so that the view's filtering finds a current library on the first opening.
void TComStyleLibraryPresenter::LoadComStyles(const QString& AComTypeID) {
  TComStyleLibraryManager::I().ValidateLoad();
  FView->ShowComStyles(AComTypeID);
}

bool TComStyleLibraryPresenter::FilterComStylesByTypeID(const QString& AComTypeID, TComStyleList*& OList) {
  // Cleared before any return, so a false result never leaves the caller with an old list.
  OList = nullptr;
  TStyleLibrary* library = TComStyleLibraryManager::I().CurrentLibrary();
  if (library == nullptr) return false;
  OList = library->FilterByComTypeID(AComTypeID);
  return OList != nullptr;
}

QImage TComStyleLibraryPresenter::LoadComStyleThumb(const TComStyleEntry& AEntry) { return QImage(AEntry.ThumbFile()); }

// An exclusion list matched on the exact, case-sensitive type ID: a type not named here counts as
// supported, and so would "timer".
bool TComStyleLibraryPresenter::SupportCacheStyle(const QString& AComTypeID) {
  static const QSet<QString> without{
      "PopupPanel", "PopupMenu",   "SlidingDrawer", "AlertWindow", "Timer",          "QRCode",
      "Graffiti",   "FormattingToolbar", "ContentPanel", "ScrollView", "SiteMap",    "Map",
      "TimePicker", "QuickContact", "Calendar",     "VolumeSlider", "Media_Control", "VideoPlayer",
      "CoverFlow",  "EditToolbar", "RedX",          "ScratchOut",  "__group__",      "Master",
      "Repeater",   "Canvas",      "Form",          "PieChart",    "LineChart",      "BarChart",
      "ColumnChart", "HotSpot",    "Table",         "VerticalScrollbar", "HorizontalScrollBar", "Gif",
      "VSplitter",  "HSplitter"};
  return !without.contains(AComTypeID);
}

void TComStyleLibraryPresenter::LoadLibrarysData(QStringList& ATexts, std::vector<TLibraryRec*>& AObjects,
                                                 int& OSelected) {
  ATexts.clear();
  AObjects.clear();
  OSelected = -1;
  TComStyleLibraryManager& manager = TComStyleLibraryManager::I();
  if (manager.CurrentUser().isEmpty()) return;
  manager.LibraryIndex().BuilderItems(ATexts, AObjects);
  const QString current = manager.CurrentLibrary() != nullptr ? manager.CurrentLibrary()->ID() : QString();
  // The added one skips the "All styles" line: a library at index 2 is selected at 3.
  OSelected = manager.LibraryIndex().ItemIndexByID(current) + 1;
}

void TComStyleLibraryPresenter::ApplyStyle2Com(const QList<TFeskComponent*>& AComs, TComStyleEntry* AStyle) {
  TComStyleLibraryManager::I().ApplyStyle2Com(AComs, AStyle);
}

void TComStyleLibraryPresenter::AddCom2Style(TFeskComponent* ACom) { TComStyleLibraryManager::I().AddComStyle(ACom); }

// A style of the current library is freed by this call, so AStyle must not be used afterwards.
void TComStyleLibraryPresenter::RemoveStyle(TComStyleEntry* AStyle) { TComStyleLibraryManager::I().RemoveComStyle(AStyle); }

void TComStyleLibraryPresenter::SwitchLibrary(const QString& ALibraryID) {
  TComStyleLibraryManager::I().SwitchLibrary(ALibraryID);
}

void TComStyleLibraryPresenter::CreateNewLibrary(TLibraryRec& ALib) { TComStyleLibraryManager::I().AddLibrary(ALib); }

void TComStyleLibraryPresenter::Cloud() { TComStyleLibraryManager::I().SyncAll(); }

bool TComStyleLibraryPresenter::CanSupportAddLib() { return StylePermissionAllowed(TOperationName::soComStyleLibAdd); }
bool TComStyleLibraryPresenter::CanSupportAddStyle() { return StylePermissionAllowed(TOperationName::soComStyleAdd); }
bool TComStyleLibraryPresenter::CanSupportManagerLib() { return StylePermissionAllowed(TOperationName::soComStyleLibManager); }
// Removing a style needs the library manager permission, so being allowed to add styles is not
// enough.
bool TComStyleLibraryPresenter::CanSupportRemoveStyle() { return StylePermissionAllowed(TOperationName::soComStyleLibManager); }
bool TComStyleLibraryPresenter::CanSupportSync() { return StylePermissionAllowed(TOperationName::soComStyleLibSync); }

}  // namespace tavlo
