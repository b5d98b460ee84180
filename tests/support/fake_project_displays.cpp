/*
 * Records what the project manager asks of its displays, alerts and dialogs as plain text lines,
 * so that a test can check both the calls and their order. While a FakeProjectDisplays lives, the
 * registered factory builds displays that hold a raw pointer back to it and append to its one
 * shared log. The tree display writes to that log even in its destructor, so each display must be
 * gone before its FakeProjectDisplays is. The recording alerts write into a list owned by
 * RecordingProjectFactory in the same way, while the dialogs keep their own log and take scripted
 * answers from queues.
 */
#include "support/fake_project_displays.h"

#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "document/project_desktop_factory.h"
#include "document/project_manager_factory.h"
#include "foundation/errors.h"

namespace tavlo::test {

namespace {
// Gives a null node a visible placeholder, so the log calls below can pass their argument on
// without checking it.
QString TitleOf(const TFeskAbstractNode* ANode) { return ANode != nullptr ? ANode->Title() : QStringLiteral("<none>"); }
}  // namespace

FakeProjectDisplay::FakeProjectDisplay(FakeProjectDisplays* AOwner, TProjectManager* AManager, QWidget* AParent)
    : owner(AOwner), manager(AManager), parent(AParent) {
  // The newest tree takes over owner->tree even when an older one is still alive; treesCreated
  // tells a test whether a rebuild took place.
  owner->tree = this;
  ++owner->treesCreated;
  owner->log.append(QStringLiteral("CreateProjectTree"));
}

FakeProjectDisplay::~FakeProjectDisplay() {
  // A replacement may be built before the old tree is freed. If tree B is created and then A
  // destroyed, the pointer already names B and must not be cleared.
  if (owner->tree == this) owner->tree = nullptr;
  owner->log.append(QStringLiteral("FreeProjectTree"));
}

void FakeProjectDisplay::LoadProject(bool AIsShowAllNode) {
  owner->log.append(QStringLiteral("LoadProject ") + (AIsShowAllNode ? "True" : "False"));
}

void FakeProjectDisplay::SetProjectStatus(TProjectStatus AStatus) {
  // Read-only is final: once status is psReadonly, later calls leave it so. The log line still
  // shows the status that was asked for, so the log and GetProjectStatus can differ.
  if (status != TProjectStatus::psReadonly) status = AStatus;
  owner->log.append(QStringLiteral("SetProjectStatus ") + EnumToName(AStatus));
}

void FakeProjectDisplay::BeforeSave() {
  // The line is written before the throw, so a failing call also appears in the log. AfterSave
  // keeps the same order.
  owner->log.append(QStringLiteral("BeforeSave"));
  if (failOn == QStringLiteral("BeforeSave")) throw EOlvarError(QStringLiteral("tree failed"));
}
void FakeProjectDisplay::AfterSave() {
  owner->log.append(QStringLiteral("AfterSave"));
  if (failOn == QStringLiteral("AfterSave")) throw EOlvarError(QStringLiteral("tree failed"));
}
void FakeProjectDisplay::UpdatePageModified(TFeskAbstractNode* APageItem) {
  owner->log.append(QStringLiteral("UpdatePageModified ") + TitleOf(APageItem));
}
void FakeProjectDisplay::UpdatePageItemTitle(TFeskAbstractNode* APageItem) {
  owner->log.append(QStringLiteral("UpdatePageItemTitle ") + TitleOf(APageItem));
}
void FakeProjectDisplay::UpdateItemLockInfo(TFeskAbstractNode* AItem) {
  owner->log.append(QStringLiteral("UpdateItemLockInfo ") + TitleOf(AItem));
}
void FakeProjectDisplay::UpdateLastOpenPage() { owner->log.append(QStringLiteral("UpdateLastOpenPage")); }
TFeskAbstractNode* FakeProjectDisplay::ExecuteAction(TProjectAction AAction, const QVariant&) {
  owner->log.append(QStringLiteral("ExecuteAction ") + EnumToName(AAction));
  return nullptr;
}
void FakeProjectDisplay::DisplayThumbInZoomer(TFeskPage* APage, const QRectF&) {
  owner->log.append(QStringLiteral("DisplayThumbInZoomer ") + TitleOf(APage));
}
void FakeProjectDisplay::CloseZoomer() { owner->log.append(QStringLiteral("CloseZoomer")); }
void FakeProjectDisplay::OpenPage(const QString& APageID) {
  // An unknown ID, or a manager without a document, keeps the previous current page, yet the call
  // is still logged. Unlike the overload taking a page pointer, this one does not run onOpenPage.
  TFeskDocument* document = manager != nullptr ? manager->GetDocument() : nullptr;
  if (document != nullptr) {
    if (TFeskPage* page = document->FindPageByID(APageID)) currentPage = page;
  }
  owner->log.append(QStringLiteral("OpenPage ") + APageID);
}
void FakeProjectDisplay::EnsurePageVisualArea(TFeskPage* APage) {
  if (APage != nullptr) currentPage = APage;
  owner->log.append(QStringLiteral("EnsurePageVisualArea ") + TitleOf(APage));
}
void FakeProjectDisplay::UpdatePageItemIndex() { owner->log.append(QStringLiteral("UpdatePageItemIndex")); }
void FakeProjectDisplay::UpdatePageIndexTile() { owner->log.append(QStringLiteral("UpdatePageIndexTile")); }
void FakeProjectDisplay::BeforeImportFragment() { owner->log.append(QStringLiteral("BeforeImportFragment")); }
void FakeProjectDisplay::AfterImportFragment(TFeskAbstractNode* AParent, const TFeskNodeList& ASourceList) {
  // Only the size of the source list is kept: three nodes under "Home" give "AfterImportFragment
  // Home 3".
  owner->log.append(QStringLiteral("AfterImportFragment %1 %2").arg(TitleOf(AParent)).arg(ASourceList.size()));
}
void FakeProjectDisplay::UpdatePageItem(TFeskAbstractNode* APageItem, bool AForceUpdate) {
  // The flag is formatted as a number, so a forced update of "Home" reads "UpdatePageItem Home 1",
  // not "True" as in LoadProject.
  owner->log.append(QStringLiteral("UpdatePageItem %1 %2").arg(TitleOf(APageItem)).arg(AForceUpdate));
}

void FakeMasterDisplay::RefreshMasters() { owner->log.append(QStringLiteral("RefreshMasters")); }

FakeTrashDisplay::~FakeTrashDisplay() {
  // Same guard as for the tree: only the display that the owner currently points to may clear the
  // pointer.
  if (owner->trash == this) owner->trash = nullptr;
}

void FakeTrashDisplay::RefreshTrash() { owner->log.append(QStringLiteral("RefreshTrash")); }

std::unique_ptr<TTrashDisplayMemento> FakeTrashDisplay::SaveStateToMemento() {
  // The memento carries its own copy of state, so it stays valid after this display is destroyed
  // and can be restored into the next one.
  return std::make_unique<FakeTrashMemento>(state);
}

void FakeTrashDisplay::RestoreStateByMemento(const TTrashDisplayMemento* AMemento) {
  // A null memento, or one of another type, fails the cast and leaves state as it was.
  if (const auto* memento = dynamic_cast<const FakeTrashMemento*>(AMemento)) state = memento->state;
}

FakeProjectDisplays::FakeProjectDisplays() {
  TProjectDisplayFactory factory;
  // The lambdas capture this, so the object must stay at one address; its deleted copy operations
  // ensure that. The tree logs its own creation in its constructor, whereas the two displays below
  // are logged here.
  factory.CreateProjectTree = [this](TProjectManager* AManager, QWidget* AParent) {
    return std::unique_ptr<IProjectDisplay>(new FakeProjectDisplay(this, AManager, AParent));
  };
  factory.CreateMasterDisplay = [this](TProjectManager*, QWidget* AParent) {
    log.append(QStringLiteral("CreateMasterDisplay"));
    return std::unique_ptr<IMasterDisplay>(new FakeMasterDisplay(this, AParent));
  };
  factory.CreateTrashDisplay = [this](TProjectManager*, QWidget* AParent) {
    log.append(QStringLiteral("CreateTrashDisplay"));
    auto* display = new FakeTrashDisplay(this, AParent);
    // The caller owns the display. This raw pointer is only for the test, and the display's
    // destructor resets it.
    trash = display;
    return std::unique_ptr<ITrashDisplay>(display);
  };
  RegisterProjectDisplayFactory(std::move(factory));
}

// Replaces the lambdas that captured this with an empty factory, so they are not called after the
// log is gone.
FakeProjectDisplays::~FakeProjectDisplays() { RegisterProjectDisplayFactory({}); }

bool RecordingProjectAlert::IsOpenProjectShowPrompt(const QString& filename) {
  // Asks the real desktop alert, so the fake holds no second copy of the rule that could drift
  // from it.
  return TProjectDesktopManagerAlert().IsOpenProjectShowPrompt(filename);
}
void RecordingProjectAlert::ShowOpenPropInfo(const QString& content) {
  log->append(QStringLiteral("ShowOpenPropInfo: ") + content);
}
void RecordingProjectAlert::ShowOpenProgressPropInfo(const QString& content, int progress) {
  // For example, content "Loading" with progress 40 becomes "ShowOpenProgressPropInfo: Loading
  // 40".
  log->append(QStringLiteral("ShowOpenProgressPropInfo: %1 %2").arg(content).arg(progress));
}
void RecordingProjectAlert::HideOpenPropInfo() { log->append(QStringLiteral("HideOpenPropInfo")); }
void RecordingProjectAlert::ShowProjectConvertAlert(const QString& filename) {
  log->append(QStringLiteral("ShowProjectConvertAlert: ") + filename);
}
void RecordingProjectAlert::Alert(const QString& content) { log->append(QStringLiteral("Alert: ") + content); }

namespace {
// Overrides only the creation of the alert and inherits the rest from the default factory. The log
// pointer is borrowed and must outlive each alert made from it.
class TRecordingFactory final : public TProjectDefaultFactory {
 public:
  explicit TRecordingFactory(QStringList* ALog) : log(ALog) {}
  std::unique_ptr<IProjectAlert> CreateProjectAlert() override {
    return std::make_unique<RecordingProjectAlert>(log);
  }
  QStringList* log;
};
}  // namespace

RecordingProjectFactory::RecordingProjectFactory() {
  TProjectManagerFactory::Reset();
  // Points at the member list, so alerts created by any later factory instance write to the same
  // place.
  QStringList* target = &alerts;
  TProjectManagerFactory::RegisterFactoryClass(
      [target] { return std::unique_ptr<TProjectManagerFactory>(new TRecordingFactory(target)); });
}

RecordingProjectFactory::~RecordingProjectFactory() { TProjectManagerFactory::Reset(); }

QStringList RecordingProjectFactory::Alerts() const {
  QStringList result;
  // The prefix must stand at the start of the line, so "ShowProjectConvertAlert: a" is skipped. It
  // is seven characters long, hence mid(7): "Alert: Disk full" yields "Disk full".
  for (const QString& line : alerts)
    if (line.startsWith(QStringLiteral("Alert: "))) result.append(line.mid(7));
  return result;
}

int FakeProjectManagerDialogs::AskYesNoCancel(const QString& AText, const QString&) {
  // The question is logged even when no answer is queued. Answers are used up from the front, so a
  // test queues them in the order the questions will come.
  log.append(QStringLiteral("Ask: ") + AText);
  if (answers.empty()) return mrCancel;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

QString FakeProjectManagerDialogs::AskSaveFileName(const QString& AProposedName) {
  log.append(QStringLiteral("SaveDialog: ") + AProposedName);
  // An empty name stands for a cancelled dialog, so running out of queued names acts like the user
  // backing out.
  if (saveNames.empty()) return {};
  QString name = saveNames.front();
  saveNames.pop_front();
  return name;
}

void FakeProjectManagerDialogs::ShowAlertWithLink(const QString& AText, const QString&, const QString&) {
  // Only the text is kept; the link's caption and target are not recorded.
  log.append(QStringLiteral("AlertWithLink: ") + AText);
}

}  // namespace tavlo::test
