/*
 * Keeps one user library manager for the process and ties together the library group, the event
 * slots and the service client it owns. Load fills the group for an e-mail address and then hands
 * it to the client; CreateUserLibPanel gives the same group to the panel, which belongs to its
 * host and is only watched here. User actions leave through the event slots, as when
 * ShowAddComToMyLibDlg picks a target library and raises the add-component event. A rebuild
 * request waits in a flag until BuildLibrary runs for a signed-in user.
 */
#include "libraries/userlib/user_lib_manager.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QWidget>

#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/user_manager.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_dialogs.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_panel.h"
#include "libraries/userlib/user_lib_sync.h"

namespace tavlo {

namespace {

std::unique_ptr<TFeskUserLibManager>& Instance() {
  static std::unique_ptr<TFeskUserLibManager> manager;
  return manager;
}

bool ManagerSignedIn() { return GetUserManager().CheckLogin(false); }

}  // namespace

// Calling an empty std::function throws std::bad_function_call, so each dispatcher tests its slot
// first; a new event needs the same test.
void TFeskUserLibEvent::DispatchSearchEvent(TFeskUserLibComAsset* AAsset) const {
  if (OnComSearchEvent) OnComSearchEvent(AAsset);
}
void TFeskUserLibEvent::DispatchDbClickEvent(TFeskUserLibComAsset* AAsset) const {
  if (OnComDbClickEvent) OnComDbClickEvent(AAsset);
}
void TFeskUserLibEvent::DispatchStartDragEvent(QObject* ASender, TFeskUserLibComAsset* AAsset) const {
  if (OnComStartDragEvent) OnComStartDragEvent(ASender, AAsset);
}
void TFeskUserLibEvent::DispatchEndDragEvent(QObject* ASender, TFeskUserLibComAsset* AAsset) const {
  if (OnComEndDragEvent) OnComEndDragEvent(ASender, AAsset);
}
void TFeskUserLibEvent::DispatchAddComToLibEvent(TFeskUserLibAsset* ALib, const QString& AComName) const {
  if (OnAddComToLib) OnAddComToLib(ALib, AComName);
}
void TFeskUserLibEvent::DispatchImportImageToLibEvent(TFeskUserLibAsset* ALib) const {
  if (OnImportImageToLibEvent) OnImportImageToLibEvent(ALib);
}
void TFeskUserLibEvent::DispatchLibManagerChangeEvent() const {
  if (OnLibManagerChangeEvent) OnLibManagerChangeEvent();
}
void TFeskUserLibEvent::DispatchPublicLibChangeEvent(const QString& ALibGuid, TPublicLibItemChangeState AState) const {
  if (OnPublicLibChangeEvent) OnPublicLibChangeEvent(ALibGuid, AState);
}

TFeskUserLibManager::TFeskUserLibManager()
    : FUserLibGroup(std::make_unique<TFeskUserLibGroup>(false)),
      FEvent(std::make_unique<TFeskUserLibEvent>()),
      FUserLibSync(std::make_unique<TFeskUserLibSync>()) {
  // Instance() is still null while this constructor runs, so nothing reached from here may call
  // GetUserLibManager(): it would start building another manager.
  FUserLibSync->SetManager(this);
  RunAddComDialog = [](TFrm_AddComToLibDlg& ADialog) { return ADialog.exec(); };
}

// The body runs before the members are destroyed, so the group is still alive while the panel lets
// go of it. The members then go in reverse order of declaration, the service client before the
// group it points to.
TFeskUserLibManager::~TFeskUserLibManager() {
  // The panel belongs to its host; it must not reach a freed group.
  if (auto* panel = qobject_cast<TFrame_UserLibs*>(FUserLibDisplay.data())) panel->SetUserLibGroup(nullptr);
}

bool TFeskUserLibManager::Load(const QString& ALoginEmail) {
  if (!ManagerSignedIn() || ALoginEmail == FCurrentEmail) return false;
  FUserLibGroup->Clear();
  FUserLibGroup->Load();
  FUserLibSync->SetUserLibGroup(FUserLibGroup.get());
  FCurrentEmail = ALoginEmail;
  return true;
}

// Forgetting the e-mail lets Load accept the same account again; otherwise it would return false
// for it.
void TFeskUserLibManager::Clear() {
  FUserLibGroup->Clear();
  FCurrentEmail.clear();
  GetAppOption().UserLibOpenedIndex = -1;
}

IUserLibDisplay* TFeskUserLibManager::UserLibDisplay() const {
  return qobject_cast<TFrame_UserLibs*>(FUserLibDisplay.data());
}

void TFeskUserLibManager::CreateUserLibPanel(QWidget* AParent) {
  FParentPanel = AParent;
  FUserLibDisplay = nullptr;
  auto* panel = new TFrame_UserLibs(AParent);
  panel->SetUserLibGroup(FUserLibGroup.get());
  // Set before the first build, so UserLibDisplay() already finds the panel while it builds.
  FUserLibDisplay = panel;
  panel->BuildLibrary(false, QString());
  FIsCreatedPanel = true;
}

void TFeskUserLibManager::BuildLibrary(bool AIsRefreshDrawerInfo, const QString& AShowLibGuid) {
  if (!ManagerSignedIn()) return;
  FIsNeedBuildLibrary = false;
  if (IUserLibDisplay* display = UserLibDisplay()) display->BuildLibrary(AIsRefreshDrawerInfo, AShowLibGuid);
}

void TFeskUserLibManager::SetSearchFocus() {
  if (IUserLibDisplay* display = UserLibDisplay()) display->SetSearchFocus();
}

void TFeskUserLibManager::SetIsShowManagerDlg(bool AValue) {
  FIsShowManagerDlg = AValue;
  FIsNeedBuildLibrary = false;
}

bool TFeskUserLibManager::CheckUserLibsAvailable() const {
  const QString index = FUserLibGroup->GetIndexPath();
  return !index.isEmpty() && QFileInfo::exists(index);
}

void TFeskUserLibManager::ShowAddComToMyLibDlg(QWidget* AParent, const QString& AComName) {
  if (FIsShowAddComToLibDlg) return;
  FIsShowAddComToLibDlg = true;
  // Cleared on every way out, an exception included.
  struct TClearFlag {
    bool& Flag;
    ~TClearFlag() { Flag = false; }
  } clearFlag{FIsShowAddComToLibDlg};
  TFeskUserLibAsset* target = nullptr;
  QString comName;
  bool confirmed = false;
  {
    TFrm_AddComToLibDlg dialog(AParent);
    dialog.SetUserLibGroup(FUserLibGroup.get());
    dialog.SetComName(AComName);
    if (RunAddComDialog(dialog) == 1) {
      confirmed = true;
      // The dialog is hidden again once it has run, so isVisible() would be false here.
      // isVisibleTo() tells whether the field was on show inside the dialog, which means a new
      // library was asked for.
      if (dialog.Edt_AddUserLibName()->isVisibleTo(&dialog)) {
        target = FUserLibGroup->CreateLib(dialog.Edt_AddUserLibName()->text().trimmed(), QString());
      } else {
        target = FUserLibGroup->FindLib(dialog.GetUserLibID());
      }
      comName = dialog.Edt_Name()->text().trimmed();
    }
  }
  // The dialog is destroyed by now, so the event's handler runs without it; only the target and
  // the name were carried out of the block.
  if (!confirmed || target == nullptr) return;
  if (target->GetAvailableComCount() < kMaxUserLibComs) {
    FEvent->DispatchAddComToLibEvent(target, comName);
  } else if (UserLibPrompts().Toast) {
    UserLibPrompts().Toast(Msg(TFeskMessageID::msgUserLibExceedMaxComsHint));
  }
}

TFeskUserLibManager& GetUserLibManager() {
  if (Instance() == nullptr) Instance() = std::make_unique<TFeskUserLibManager>();
  return *Instance();
}

TFeskUserLibManager* ExistingUserLibManager() { return Instance().get(); }

// reset() clears the pointer before it runs the destructor, so ExistingUserLibManager() answers
// null during the teardown.
void FreeUserLibManager() { Instance().reset(); }

}  // namespace tavlo
