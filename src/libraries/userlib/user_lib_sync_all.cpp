/*
 * Runs one synchronisation pass over the user libraries as a chain of callbacks. Start takes the
 * suspend status, puts up the veil and requests the cloud list; its callback queues the library
 * IDs and enters DoMultiSync. Each operation's callback stores its result and re-enters
 * DoMultiSync, which ends in Finish once the queue is empty. FRunning stays set from Start to the
 * end of Finish, so a second Start in between returns false.
 */
#include "libraries/userlib/user_lib_sync_all.h"

#include <utility>

#include "core/app_status.h"
#include "foundation/message_strs.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_manager.h"
#include "libraries/userlib/user_lib_sync.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

TUserLibSyncAll::TUserLibSyncAll(QObject* AParent) : QObject(AParent) {}

TUserLibSyncAll::~TUserLibSyncAll() {
  if (FFullScreenAlert != nullptr) delete FFullScreenAlert.data();
  ReleaseAppStatus();
}

void TUserLibSyncAll::ReleaseAppStatus() {
  // The exchange clears the flag as it is read, so Finish followed by the destructor restores the
  // status only once.
  if (std::exchange(FHoldsAppStatus, false)) GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asSuspend);
}

bool TUserLibSyncAll::Start(TFeskUserLibManager* AManager) {
  if (FRunning || AManager == nullptr || AManager->UserLibSync() == nullptr) return false;
  FManager = AManager;
  FRunning = true;
  // The veil says the libraries are being synchronised: the keys and the close
  // box that would close or switch the project wait until it is done.
  TFeskAppStatusManager& status = GetAppStatusManager();
  if (status.AppStatus() == TFeskAppStatus::asNormal) {
    status.SetAppStatus(TFeskAppStatus::asSuspend);
    // Read back because the flag must be set only if the suspend took effect; otherwise a later
    // release would restore a status this run never held.
    FHoldsAppStatus = status.AppStatus() == TFeskAppStatus::asSuspend;
  }
  QWidget* owner = MainForm() != nullptr ? MainForm() : qobject_cast<QWidget*>(parent());
  if (owner != nullptr) {
    FFullScreenAlert = new TFullScreenAlertWindow(owner);
    FFullScreenAlert->setObjectName(QStringLiteral("UserLibSyncVeil"));
    FFullScreenAlert->SetPrompt(QString(), Msg(TFeskMessageID::msgUserLibSyncHint));
    FFullScreenAlert->show();
    FFullScreenAlert->raise();
  }
  LetPendingMessagesRun();
  const QPointer<TUserLibSyncAll> self(this);
  FManager->UserLibSync()->GetAllCloudUserLibInfo(this, [self](const TUserLibSyncCallBackInfo& AInfo) {
    if (self == nullptr) return;
    // A failed listing skips this rebuild but does not end the run: the libraries already in the
    // group are still queued.
    if (AInfo.Code == 0 && self->FManager->IsNeedBuildLibrary()) self->FManager->BuildLibrary(true, QString());
    self->FSyncInfoList.clear();
    self->FSyncLibGuidList.clear();
    // IDs are queued rather than pointers, since a library may be removed before its turn; FindLib
    // looks each one up again.
    for (const TFeskUserLibAsset* lib : self->FManager->UserLibGroup()->UserLibList()) self->FSyncLibGuidList << lib->ID();
    self->DoMultiSync();
  });
  return true;
}

void TUserLibSyncAll::DoMultiSync() {
  TFeskUserLibGroup* group = FManager->UserLibGroup();
  TFeskUserLibSync* sync = FManager->UserLibSync();
  while (!FSyncLibGuidList.isEmpty()) {
    const QString guid = FSyncLibGuidList.takeFirst();
    const TFeskUserLibAsset* lib = group->FindLib(guid);
    // A library removed meanwhile is passed over; so is an unshared public one.
    if (lib == nullptr) continue;
    const TFeskUserLibInfo& info = lib->UserLibInfo();
    if (!info.FIsShared && info.FIsPublicLib) continue;
    if (FFullScreenAlert != nullptr) FFullScreenAlert->SetPrompt(lib->Name(), Msg(TFeskMessageID::msgUserLibSyncHint));
    LetPendingMessagesRun();
    const QPointer<TUserLibSyncAll> self(this);
    const auto next = [self](const TUserLibSyncCallBackInfo& AInfo) {
      if (self == nullptr) return;
      // Failures are stored like successes, so one failing library does not stop those after it.
      self->FSyncInfoList << AInfo;
      self->DoMultiSync();
    };
    if (!info.FIsShared) {
      sync->PublishUserLib(guid, next);
    } else {
      sync->SyncOne(guid, next);
    }
    // One operation at a time: with A, B and C queued and A passed over, B starts and the loop is
    // left; C is taken when B reports.
    return;
  }
  Finish();
}

void TUserLibSyncAll::Finish() {
  if (FFullScreenAlert != nullptr) delete FFullScreenAlert.data();
  QString text;
  for (const TUserLibSyncCallBackInfo& info : FSyncInfoList) {
    const TFeskUserLibAsset* lib = FManager->UserLibGroup()->FindLib(info.LibGuid);
    if (lib == nullptr || info.Code == 0) continue;
    text += lib->Name() + QStringLiteral(": ") + info.ServerMessage + u'\n';
  }
  const TUserLibPrompts& prompts = UserLibPrompts();
  if (!text.isEmpty()) {
    if (prompts.Alert) prompts.Alert(text);
  } else if (!FSyncInfoList.isEmpty()) {
    if (prompts.Toast) prompts.Toast(Msg(TFeskMessageID::msgUserLibSyncSucceedHint));
  } else if (prompts.Toast) {
    prompts.Toast(Msg(TFeskMessageID::msgUserLibNoSyncLibHint));
  }
  if (FManager->IsNeedBuildLibrary()) FManager->BuildLibrary(true, QString());
  FManager->SetIsNeedBuildLibrary(false);
  FSyncInfoList.clear();
  FRunning = false;
  ReleaseAppStatus();
}

}  // namespace tavlo
