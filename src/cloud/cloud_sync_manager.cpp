/*
 * Brings a local project and its cloud copy into step on opening, on closing, on a custom check or
 * before publishing. CheckSyncInfo starts a run: it validates the project, sends the local index
 * and waits for the reply, from which ParseSyncInfo derives push, pull, conflict or none.
 * OnSyncInfo then ends the run or opens the progress dialog, which leads to DoPush or DoPull.
 * Later answers find the run in members: FIsRuning bars a second run, FSyncTrigger tells what
 * began it, and FCallBack holds the continuation, which a close waits for.
 */
#include "cloud/cloud_sync_manager.h"

#include <QFile>
#include <QFileInfo>

#include "cloud/cloud_patch.h"
#include "cloud/cloud_progress_dialog.h"
#include "cloud/cloud_requests.h"
#include "cloud/cloud_state.h"
#include "cloud/cloud_support.h"
#include "cloud/publish_manager.h"
#include "core/editor_records.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "export/html_options.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/http_call.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/service_reply.h"
#include "foundation/service_settings.h"
#include "foundation/user_manager.h"
#include "platform/run_clock.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

using namespace cloud;

namespace {

using json = nlohmann::ordered_json;
using S = TCloudCheckedState;
using T = TSyncTrigger;


TLogger& Log() { return TLogger::GetInstance(); }

// The "name" of every element of the arrays AKeys of AIndex["index"], in order.
QStringList IndexNames(const json& AIndex, std::initializer_list<const char*> AKeys) {
  QStringList names;
  if (!AIndex.is_object()) return names;
  const auto index = AIndex.find("index");
  if (index == AIndex.end() || !index->is_object()) return names;
  // The order of AKeys decides the order of the names: with {"added", "updated"}, every added name
  // comes before the updated ones. Missing lists and elements without a string name are passed
  // over.
  for (const char* key : AKeys) {
    const auto list = index->find(key);
    if (list == index->end() || !list->is_array()) continue;
    for (const auto& item : *list) {
      if (!item.is_object()) continue;
      const auto name = item.find("name");
      if (name != item.end() && name->is_string()) names << QString::fromStdString(name->get<std::string>());
    }
  }
  return names;
}

// Falls back to an empty array at each step, so MergePatch is given an array even when the reply
// had no "pull" and FPullIndex is null.
json RemovedList(const json& APullIndex) {
  if (!APullIndex.is_object()) return json::array();
  const auto index = APullIndex.find("index");
  if (index == APullIndex.end() || !index->is_object()) return json::array();
  const auto removed = index->find("removed");
  return removed != index->end() && removed->is_array() ? *removed : json::array();
}

// A project without a file name is not the demo, whatever GetDemoFilename() returns. Case is
// ignored, so a path typed in other letters still matches.
bool IsDemoProject(const QString& AFileName) {
  return !AFileName.isEmpty() && AFileName.compare(GetDemoFilename(), Qt::CaseInsensitive) == 0;
}

}  // namespace

TCloudProjectSyncManager::TCloudProjectSyncManager(QObject* AOwner) : QObject(AOwner) {
  FPublishManager = new TPublishManager(this);
  FCheckTimer = new platform::TRunTimer(this);
  FCheckTimer->OnTimeout = [this] { OnCheckTimer(); };
}

// The wait panel is made as a child of the main form, so it would stay on screen if it were not
// closed here.
TCloudProjectSyncManager::~TCloudProjectSyncManager() { CloseWaitPanel(); }

bool TCloudProjectSyncManager::IsCheckTimerActive() const { return FCheckTimer->IsActive(); }

void TCloudProjectSyncManager::SetProjectManager(TProjectManager* AManager) {
  // Releasing the project ends the repeated exists check, which would otherwise wake up with no
  // project to ask about.
  if (AManager == nullptr && FProjectManager != nullptr) FCheckTimer->Stop();
  FProjectManager = AManager;
  FPublishManager->SetProjectManager(AManager);
  if (AManager != nullptr && AManager->GetDocument() != nullptr) {
    FPublishManager->SetCurrentShellOS(AManager->GetDocument()->PreviewParam().ShellOS());
  }
  // The old connection goes first. Otherwise the later destruction of the previous manager would
  // stop the timer while a new project is using it.
  disconnect(FProjectManagerGone);
  if (AManager != nullptr) FProjectManagerGone = connect(AManager, &QObject::destroyed, this, [this] { FCheckTimer->Stop(); });
}

void TCloudProjectSyncManager::SetPageWorker(IFeskPageWorker* AWorker) {
  FPageWorker = AWorker;
  // A cross-cast from the interface to QObject, which the destroyed signal and the ownership of
  // requests need. It gives null when the worker's class is no QObject, and RequestOwner then
  // falls back to this manager.
  FPageWorkerObject = dynamic_cast<QObject*>(AWorker);
  // A new worker starts with a fresh count of failed exists requests, as DoCheckProjectExistCloud
  // gives up at the third.
  FCheckCount = 0;
  if (AWorker == nullptr) {
    disconnect(FPageWorkerGone);
    // The run ends with its worker. If the flag stayed set, ValidateLimit would refuse the next
    // run.
    FIsRuning = false;
    FProjectState = TCloudProjectState::cpsNone;
    return;
  }
  if (auto* worker = dynamic_cast<TFeskPageWorker*>(AWorker)) {
    FOpenProjectPlatform = worker->ProjectParams().FeskPlatform;
  }
  disconnect(FPageWorkerGone);
  if (FPageWorkerObject != nullptr) {
    FPageWorkerGone = connect(FPageWorkerObject.data(), &QObject::destroyed, this, [this] {
      // CheckSyncInfo and ValidateLimit use FPageWorker, so it must not keep the address of a
      // destroyed worker. The running flag goes too, because requests owned by that worker bring
      // no answer that could clear it.
      FPageWorker = nullptr;
      FIsRuning = false;
      FProjectState = TCloudProjectState::cpsNone;
    });
  }
}

// Ties requests to the page worker where there is one, so they end unanswered when it is
// destroyed. The cast is needed because the method is const while the owner of a call is a plain
// QObject pointer.
QObject* TCloudProjectSyncManager::RequestOwner() const {
  return FPageWorkerObject != nullptr ? FPageWorkerObject.data() : const_cast<TCloudProjectSyncManager*>(this);
}

QString TCloudProjectSyncManager::ProjectID() const { return FProjectManager ? FProjectManager->GetID() : QString(); }

QString TCloudProjectSyncManager::ProjectTitle() const {
  return FProjectManager ? FProjectManager->GetName() : QString();
}

bool TCloudProjectSyncManager::IsLoggedIn() const {
  // The service knows a user by the login token alone: without one nothing is sent.
  IUserManager& users = GetUserManager();
  return users.IsAvailable() && users.CheckLogin(false) && !GetHttpToken().isEmpty();
}

// Runs AProc once from the event loop. The timer is removed with deleteLater, not delete, because
// its own handler, which holds the procedure, is still running at that point.
void TCloudProjectSyncManager::Defer(int AMilliseconds, std::function<void()> AProc) {
  auto* timer = new platform::TRunTimer(this);
  timer->OnTimeout = [timer, proc = std::move(AProc)] {
    timer->deleteLater();
    if (proc) proc();
  };
  timer->Start(AMilliseconds);
}

// ---- ending a run ----------------------------------------------------------------

void TCloudProjectSyncManager::DoCallBack() {
  // Cleared before the continuation runs, since that may start another run, which ValidateLimit
  // refuses while the flag is set.
  FIsRuning = false;
  // The continuation runs once per run, however the run ends.
  std::function<void()> callBack = std::move(FCallBack);
  // A moved-from std::function may still hold something, so the member is emptied by hand. This
  // comes before the call, so a new continuation stored by a nested CheckSyncInfo is not wiped
  // afterwards.
  FCallBack = nullptr;
  if (callBack) callBack();
}

void TCloudProjectSyncManager::DoFinish() {
  FIsRuning = false;
  // A close has two listeners: the general close callback comes first, then the continuation of
  // this run in DoCallBack. For the other triggers DoFinish does the same as DoCallBack.
  if (FSyncTrigger == T::stClose && FCloseProjectCallBack) FCloseProjectCallBack();
  DoCallBack();
}

void TCloudProjectSyncManager::ShowSyncError(const QString& AText, bool ADownloadAgain) {
  TAlert::Ok(AText);
  // The run stops counting as active, but FCallBack is not called here. With the dialog open,
  // DoShowSyncProgressForm decides about the continuation once the dialog closes.
  FIsRuning = false;
  if (FSyncProgressForm != nullptr) FSyncProgressForm->Failed(ADownloadAgain);
}

void TCloudProjectSyncManager::DoCloseSyncProgressForm(int AModalResult, std::function<void()> AProc) {
  // With no dialog to close, AProc runs before this method returns. With one, it runs about 10 ms
  // later, so callers must not rely on either order.
  if (FSyncProgressForm == nullptr) {
    if (AProc) AProc();
    return;
  }
  FSyncProgressForm->SetFormCanClose(true);
  // The dialog can be deleted during the delay, so it is held through a QPointer. AProc runs in
  // either case.
  QPointer<TForm_CloudProgress> form = FSyncProgressForm;
  Defer(10, [form, AModalResult, proc = std::move(AProc)] {
    if (form != nullptr) form->done(AModalResult);
    if (proc) proc();
  });
}

// ---- the check ----------------------------------------------------------------------

void TCloudProjectSyncManager::CheckSyncInfo(TSyncTrigger ATrigger, TCloseProjectCallBack ACallBack) {
  // Stored before the checks, because ValidateLimit and DoFinish read the trigger and an early end
  // calls the continuation.
  FCallBack = std::move(ACallBack);
  FSyncTrigger = ATrigger;
  if (FPageWorker == nullptr || FProjectManager == nullptr) {
    // A close waits for this answer: with nothing to check it goes on.
    if (ATrigger == T::stClose) DoCallBack();
    return;
  }
  // Nothing leaves the machine for nobody: without a login there is no cloud.
  const bool loggedIn = ATrigger == T::stCustom ? (GetUserManager().IsAvailable() && GetUserManager().CheckLogin(true) &&
                                                 !GetHttpToken().isEmpty())
                                              : IsLoggedIn();
  if (!loggedIn) {
    // Opening, closing or a custom check goes on without a login. Publishing cannot do without the
    // service, so its continuation is left uncalled.
    if (!FIsRuning && ATrigger != T::stPublish) DoCallBack();
    return;
  }
  Log().Info(QStringLiteral("TCloudProjectSyncManager.ValidateLimit"));
  if (!ValidateLimit()) {
    FIsRuning = false;
    // A close that meets a run under way goes on at once.
    if (ATrigger != T::stPublish) DoCallBack();
    return;
  }
  if (ATrigger == T::stClose) {
    Log().Info(QStringLiteral("TCloudProjectSyncManager.ValidateNeedSyncBeforClose"));
    // With nothing to push, or after a "no" from the user, the close continues without a request.
    if (!ValidateNeedSyncBeforClose()) {
      DoCallBack();
      return;
    }
  }
  if (ATrigger == T::stOpen) {
    Log().Info(QStringLiteral("TCloudProjectSyncManager.DoCheckProjectExistCloud"));
    // The link to the cloud project is refreshed on opening even when the option below ends the
    // run. The request answers by itself later, and the run does not wait for it.
    DoCheckProjectExistCloud(RequestOwner(), ProjectID(), ProjectTitle());
    if (!GetAppOption().IsPromptySyncWithOpenProject) {
      DoCallBack();
      return;
    }
  }
  // Covers the main form for the two triggers where the user waits for the check. OnSyncInfo and
  // OnSyncInfoFailed take the panel away again.
  if (ATrigger == T::stPublish || ATrigger == T::stCustom) ShowWaitPanel();
  try {
    // If the index cannot be built, the panel and the flag are undone before the exception goes
    // on. Otherwise the window would stay covered and later runs would be refused.
    PrepareLocalProjectInfo();
  } catch (...) {
    FIsRuning = false;
    CloseWaitPanel();
    throw;
  }
  Log().Info(QStringLiteral("TCloudProjectSyncManager.Start GetSyncInfo"));
  TCloudRequest::GetSyncInfo(
      RequestOwner(), FProjectInfo, ProjectID(), [this](const json& AReply) { OnSyncInfo(AReply); },
      [this](const QString& AText) { OnSyncInfoFailed(AText); });
}

void TCloudProjectSyncManager::PublishProject() {
  // Publishing is passed as the continuation of a check, so OnSyncInfo starts it at once when both
  // sides agree and otherwise lets the dialog settle the difference first. Without a login, or
  // when ValidateLimit refuses, it is not started.
  CheckSyncInfo(T::stPublish, [this] {
    FPublishManager->PublishProject(
        MainForm(), FProjectInfo, false, [this](const QString& AText) { ShowSyncError(AText); },
        [this](const json& AReply) { DoPublished(AReply); });
  });
}

// Takes the share data from the reply, then builds the page options in layers: defaults from Init,
// the flags in the reply's "Config", and last the local preview options. The merged set is sent
// back with SetConfig.
void TCloudProjectSyncManager::DoPublished(const json& AReply) {
  FIsRuning = false;
  FProjectInfo.key = StringMember(AReply, "Key");
  FProjectInfo.Password = StringMember(AReply, "Password");
  FProjectInfo.ShareURL = StringMember(AReply, "ShareURL");
  FProjectInfo.PublishedState = true;
  const TPreviewData& preview = GetAppOption().Preview();
  THtmlOptions options;
  options.Init(preview.PreviewShellOS, FOpenProjectPlatform);
  const auto config = AReply.find("Config");
  if (config != AReply.end() && config->is_object()) {
    // A member that is missing or no boolean keeps the value Init gave it. A "Config" holding just
    // {"showQRCode": false} therefore changes that one of the five flags and leaves the other
    // four.
    const auto flag = [&config](const char* AName, bool AValue) {
      const auto it = config->find(AName);
      return it != config->end() && it->is_boolean() ? it->get<bool>() : AValue;
    };
    options.ShowControlPanel = flag("showControlPanel", options.ShowControlPanel);
    options.ShowQRCode = flag("showQRCode", options.ShowQRCode);
    options.ShowIOSGuide = flag("iOSGuide", options.ShowIOSGuide);
    options.IsShowAllPageNode = flag("isShowAllPageNode", options.IsShowAllPageNode);
    options.IsShowPreviewTools = flag("isShowPreviewTools", options.IsShowPreviewTools);
    options.LogoURL = StringMember(*config, "logo");
  }
  options.ShowInvitationInfo = false;
  options.BackgroundColor = preview.PreviewBackgroundColor;
  options.HintLinks = preview.IsHintLinksWhenClick;
  options.ScrollRemarks = preview.IsScrollComments;
  options.AlwayDisplayLink = preview.IsPreviewDisplayLinkArea;
  options.DisplayLinkWhenMouseOver = preview.IsPreviewLinkAreaWhenHover;
  options.DisplayRemarkWhenMouseOver = preview.IsPreviewDisplayRemark;
  options.DisplayMarkupCom = preview.IsPreviewDisplayCommentComs;
  options.DisplayRemarkFlag = preview.IsShowRemarkFlag;
  // Sent without callbacks, so the completion form below does not wait for the answer.
  TCloudRequest::SetConfig(MainForm(), FProjectInfo.ID, options.ToJSONString());
  // Opening the completion form goes through the closing of the progress dialog, so it follows
  // that dialog. If none is open, the form appears right away.
  DoCloseSyncProgressForm(kModalOk, [this] { FPublishManager->ShowPublishCompleteForm(MainForm(), FProjectInfo); });
}

// Decides whether the run may go on, and on the way may save the project or ask the user for a
// place to save it. FProjectManager must be set, which CheckSyncInfo has tested. It also answers
// false while another run is active.
bool TCloudProjectSyncManager::ValidateLimit() {
  if (FIsRuning) return false;
  if (IsDemoProject(FProjectManager->FileName())) {
    if (FSyncTrigger == T::stPublish) {
      // The sample project is published already, under the publish base.
      TCloudProjectInfo demo;
      demo.key = QStringLiteral("DEMO");
      demo.platform = FOpenProjectPlatform;
      demo.ShareURL = GetServiceSettings().PublishBase + QStringLiteral("/demo/index.html");
      FPublishManager->ShowPublishCompleteForm(MainForm(), demo);
    }
    // The demo project is not synced under any trigger. Publishing it shows its fixed address and
    // ends there.
    return false;
  }
  // A project still being opened has nothing of its own to write back, and a
  // save in the middle of its open would run requests the open has parked.
  if (FSyncTrigger == T::stOpen) return !FProjectManager->CanSaveAs();
  // Comes before CanSave and Save, so what it stores can still reach the file from which the index
  // is built.
  if (auto* worker = dynamic_cast<TFeskPageWorker*>(FPageWorker)) worker->SavePageComsData(false);
  bool result = true;
  // A new project has no file of its own to compare yet. Publishing just says so and stops, while
  // a close or a custom check offers to save it first and stops unless the answer is yes.
  if (FProjectManager->CanSaveAs()) {
    const QString text = Msg(TFeskMessageID::msgCloudSyncIsNewProjectAlert);
    switch (FSyncTrigger) {
      case T::stPublish:
        TAlert::Ok(text);
        return false;
      case T::stClose:
      case T::stCustom:
        TAlert::YesNo(text);
        if (TAlert::ModalResult != kModalYes) return false;
        result = FProjectManager != nullptr && FProjectManager->SaveAs();
        break;
      case T::stOpen:
        return false;
    }
  }
  // FProjectManager is tested again because the project may have been released while the alert or
  // the save was running. A save that fails or is given up stops the run.
  if (result && FProjectManager != nullptr && FProjectManager->CanSave()) result = FProjectManager->Save();
  return result && FProjectManager != nullptr;
}

bool TCloudProjectSyncManager::ValidateNeedSyncBeforClose() {
  TAppOption& option = GetAppOption();
  // The question needs all three: the option switched on, a check that left FProjectState at
  // cpsModify, and a record flagged for it. AddRecord sets that flag, so a project without a cloud
  // link closes without being asked about.
  if (!option.IsPromptSyncWithClose || FProjectState != TCloudProjectState::cpsModify ||
      !TCloudStateManager::I().IsNeedPushWhenClosing(ProjectID(), ProjectTitle())) {
    return false;
  }
  // Goes in as the present setting and comes back with the user's choice on being asked again.
  // That choice is saved whether the answer to the question was yes or no.
  bool again = option.IsPromptSyncWithClose;
  const int answer = TAlert::PromptAgain({TDialogButtonType::BtYes, TDialogButtonType::BtNo},
                                         Msg(TFeskMessageID::msgEnterpriseProjectCloseSyncQuery), again, QString(),
                                         QString(), QString());
  option.IsPromptSyncWithClose = again;
  option.Save();
  return answer == kModalYes || answer == kModalOk;
}

void TCloudProjectSyncManager::PrepareLocalProjectInfo() {
  FProjectInfo.Name = ProjectTitle();
  FProjectInfo.Path = FProjectManager->FileName();
  if (TFeskDocument* document = FProjectManager->GetDocument()) {
    FProjectInfo.platform = document->ProjectParam().Params.FeskPlatform;
  }
  // The index is taken from the file on disk, not from the document in memory, which is why
  // ValidateLimit saves first.
  FProjectInfo.IndexJson = RetrievalMD5(FProjectInfo.Path).IndexJson;
  // Set last, so an exception while the index is built does not leave a run marked as begun.
  FIsRuning = true;
}

// The two directions follow different rules. Push needs an object whose "index" holds "added" or
// "updated"; pull applies unless "pull" is present and null. So {"pull": null} gives csNone,
// {"pull": null, "push": {"index": {"added": []}}} gives csPush, and a reply with neither member
// gives csPull.
void TCloudProjectSyncManager::ParseSyncInfo(const json& AReply) {
  bool push = false;
  const auto pushMember = AReply.find("push");
  if (pushMember != AReply.end() && !pushMember->is_null() && pushMember->is_object()) {
    const auto index = pushMember->find("index");
    push = index != pushMember->end() && index->is_object() && (index->contains("added") || index->contains("updated"));
  }
  if (push) FPushIndex = *pushMember;
  const auto pullMember = AReply.find("pull");
  const bool pull = pullMember == AReply.end() || !pullMember->is_null();
  FPullIndex = pullMember != AReply.end() ? *pullMember : json();
  FCheckdState = push && pull ? S::csConflict : push ? S::csPush : pull ? S::csPull : S::csNone;
  FProjectInfo.ID = StringMember(AReply, "ID");
  const auto pages = AReply.find("latestVersionPageCount");
  FProjectInfo.PageCount = 0;
  if (pages != AReply.end() && pages->is_number_integer()) {
    // A count that does not fit an int gives no value, and the reply is refused instead of storing
    // a wrapped number. A missing or non-integer count stays 0.
    const std::optional<int> count = CheckedJsonInteger<int>(*pages);
    if (!count) throw EOlvarError(QStringLiteral("The service's reply holds a page count out of range."));
    FProjectInfo.PageCount = *count;
  }
  // Raises for a time out of range: the reply is a bad one.
  FProjectInfo.SetLatestVersionTime(CloudTimeMember(AReply, "latestVersionTime"));
}

void TCloudProjectSyncManager::OnSyncInfo(const json& AReply) {
  Log().Debug(QStringLiteral("TCloudProjectSyncManager.GetSyncInfo Success"));
  CloseWaitPanel();
  ParseSyncInfo(AReply);
  // Stands until the difference is settled, and ValidateNeedSyncBeforClose looks for it. The
  // branches that find nothing to do, a finished push and a finished merge set cpsFinish.
  FProjectState = TCloudProjectState::cpsModify;
  const T trigger = FSyncTrigger;
  const S state = FCheckdState;
  // The order of the branches matters: exceptions for single triggers come first, then any
  // remaining difference opens the dialog, and the last two end a run without one. A close with
  // csPush thus reaches the dialog, while a close with csPull or csConflict ends quietly.
  if (trigger == T::stCustom && state == S::csNone) {
    FProjectState = TCloudProjectState::cpsFinish;
    TAlert::Ok(Msg(TFeskMessageID::msgCloudProjectNoDiff));
    DoFinish();
  } else if (trigger == T::stOpen && state == S::csPush) {
    DoFinish();
  } else if (trigger == T::stOpen && state == S::csPull && !GetAppOption().IsPromptySyncWithOpenProject) {
    DoPull(MainForm(), FProjectInfo);
  } else if (trigger == T::stClose && (state == S::csPull || state == S::csConflict)) {
    DoFinish();
  } else if (state != S::csNone) {
    DoShowSyncProgressForm(state);
  } else if (trigger == T::stPublish) {
    // Continues with the publishing that PublishProject stored in FCallBack, as there is nothing
    // to push or pull first.
    DoCallBack();
    FProjectState = TCloudProjectState::cpsFinish;
  } else {
    DoFinish();
    FProjectState = TCloudProjectState::cpsFinish;
  }
}

void TCloudProjectSyncManager::OnSyncInfoFailed(const QString& AText) {
  Log().Debug(QStringLiteral("TCloudProjectSyncManager.GetSyncInfo Error"));
  CloseWaitPanel();
  if (FSyncTrigger == T::stPublish || FSyncTrigger == T::stCustom) ShowSyncError(AText);
  // A failed check does not lead to publishing, so FCallBack is not called. The other triggers go
  // on, so an unreachable service does not hold up a close.
  if (FSyncTrigger == T::stPublish) {
    FIsRuning = false;
  } else {
    DoCallBack();
  }
}

// ---- the dialog, upload and download --------------------------------------------------

void TCloudProjectSyncManager::DoShowSyncProgressForm(TCloudCheckedState AState) {
  TLocalProjectInfo local;
  local.Name = ProjectTitle();
  if (FProjectManager != nullptr && FProjectManager->GetDocument() != nullptr) {
    local.PageCount = FProjectManager->GetDocument()->GetAllPageCount();
  }
  local.LastUpdateTime = QFileInfo(FProjectInfo.Path).lastModified();
  auto* form = new TForm_CloudProgress(MainForm());
  // Set before ShowModal, because answers that arrive while the dialog is open reach it through
  // this member.
  FSyncProgressForm = form;
  form->OnPull = [this](QObject* AOwner, TCloudProjectInfo& AInfo) { DoPull(AOwner, AInfo); };
  form->OnPush = [this](QObject* AOwner, TCloudProjectInfo& AInfo, const QString& AComment) {
    DoPush(AOwner, AInfo, AComment);
  };
  form->SetCheckedState(AState);
  form->SetCloudProjectInfo(FProjectInfo);
  form->SetLocalProjectInfo(local);
  // Progress reports hold the dialog through a QPointer, so one that comes after its deletion
  // finds null and does nothing.
  QPointer<TForm_CloudProgress> guard = form;
  FSyncProgressProc = [guard](int APercent) {
    if (guard != nullptr) guard->OnProgress(APercent);
  };
  // Starts by itself when publishing finds nothing but local changes to send. A pull or a conflict
  // waits for the user even then.
  form->SetAutoStart(FSyncTrigger == T::stPublish && AState == S::csPush);
  const int result = form->ShowModal();
  FSyncProgressProc = nullptr;
  FSyncProgressForm = nullptr;
  delete form;
  // The continuation is dropped in one case: a publish whose dialog ended with neither OK nor Yes,
  // so cancelling it publishes nothing. Otherwise the end is deferred, which lets this method and
  // the answer that led to it return first. DoFinish steps in when FCallBack is already empty.
  if (FSyncTrigger != T::stPublish || result == kModalOk || result == kModalYes) {
    Defer(10, [this] {
      if (FCallBack) {
        DoCallBack();
      } else {
        DoFinish();
      }
    });
  } else {
    FCallBack = nullptr;
    DoFinish();
  }
}

void TCloudProjectSyncManager::DoPush(QObject* AOwner, TCloudProjectInfo& AProjectInfo, const QString& AComment) {
  // The patch holds the entries named in the push index of the last check, so ParseSyncInfo must
  // have run before.
  const QStringList names = IndexNames(FPushIndex, {"added", "updated"});
  Log().Info(QStringLiteral("TCloudProjectSyncManager.DoPush Project Name = ") + AProjectInfo.Name);
  QString patch;
  try {
    patch = ExtractPatch(AProjectInfo.Path, names);
  } catch (const std::exception& e) {
    ShowSyncError(ErrorText(e));
    DoCloseSyncProgressForm(kModalCancel, [this] { DoFinish(); });
    return;
  }
  const int pages = FProjectManager != nullptr && FProjectManager->GetDocument() != nullptr
                        ? FProjectManager->GetDocument()->GetAllPageCount()
                        : 0;
  if (IsTooLarge(QFileInfo(patch).size(), pages)) {
    // Asked before the upload starts. After any answer but yes the patch is deleted here, as no
    // request exists whose handlers could do it.
    TAlert::YesNo(Msg(TFeskMessageID::msgCloudProjectIsTooLarge));
    if (TAlert::ModalResult != kModalYes) {
      DoCloseSyncProgressForm(kModalCancel, [this] { DoFinish(); });
      QFile::remove(patch);
      return;
    }
  }
  // A push cancelled with its dialog answers nothing; its patch goes with the dialog.
  if (AOwner != nullptr) QObject::connect(AOwner, &QObject::destroyed, [patch] { QFile::remove(patch); });
  // Copied now because the project may be released before the answer comes, and the record must
  // carry the ID and title that were pushed.
  const QString projectID = ProjectID();
  const QString title = AProjectInfo.Name;
  TCloudRequest::Push(
      AOwner, title, patch, projectID, QString::fromStdString(FPushIndex.dump()), AComment,
      [this, patch, projectID, title](const json& AReply) {
        // When the owner is destroyed, the same file is removed a second time; QFile::remove then
        // merely returns false.
        QFile::remove(patch);
        const QString cloudID = StringMember(AReply, "ID");
        FProjectInfo.ID = cloudID;
        FProjectState = TCloudProjectState::cpsFinish;
        TCloudStateManager::I().AddRecord(projectID, title, cloudID);
        // For a publish the dialog closes with OK, which makes DoShowSyncProgressForm go on to the
        // publishing. For other triggers it stays open and shows that the push is complete.
        if (FSyncTrigger == T::stPublish) {
          DoCloseSyncProgressForm(kModalOk, {});
        } else if (FSyncProgressForm != nullptr) {
          FSyncProgressForm->Complete();
        }
      },
      [this, patch](const QString& AText) {
        QFile::remove(patch);
        Log().Error(QStringLiteral("TCloudProjectSyncManager.Push Error ") + AText);
        DoCloseSyncProgressForm(kModalCancel, [this] {
          ShowSyncError(Msg(TFeskMessageID::msgCloudSyncErrorByDisconnect));
          DoCallBack();
        });
      },
      [this](int APercent) {
        if (FSyncProgressProc) FSyncProgressProc(APercent);
      });
}

// Makes two requests in a row: Pull sends the index of wanted changes and gets the ID and address
// of a patch, then DownloadPatch fetches it to a temporary file that OnPatchReceived merges into
// the project.
void TCloudProjectSyncManager::DoPull(QObject* AOwner, TCloudProjectInfo& AProjectInfo) {
  Log().Info(QStringLiteral("TCloudProjectSyncManager.DoPull || ") + AProjectInfo.ID);
  // The answers come after this method has returned, so they work on a copy, not on the caller's
  // reference. The copy also takes over the ID from the reply.
  TCloudProjectInfo info = AProjectInfo;
  QPointer<QObject> owner = AOwner;
  TCloudRequest::Pull(
      AOwner, info.Name, ProjectID(), QString::fromStdString(FPullIndex.dump()),
      [this, info, owner](const json& AReply) mutable {
        info.ID = StringMember(AReply, "ID");
        Log().Info(QStringLiteral("TCloudProjectSyncManager.DoDownloadPatch || ") + info.ID);
        QString patch;
        try {
          patch = NewTemporaryName();
        } catch (const std::exception& e) {
          ShowSyncError(ErrorText(e));
          return;
        }
        // A download cancelled with its dialog answers nothing; its file goes with the dialog.
        if (owner != nullptr) QObject::connect(owner.data(), &QObject::destroyed, [patch] { QFile::remove(patch); });
        // A reply without a string "URL" gives an empty address, which DownloadToFile refuses
        // through the first failure handler below.
        TCloudRequest::DownloadPatch(
            owner.data(), StringMember(AReply, "URL"), patch,
            [this, info, patch] {
              // The merge is over when this returns, and it handles std::exception itself, so the
              // patch can be deleted on the next line.
              OnPatchReceived(info, patch);
              QFile::remove(patch);
            },
            [this, patch](const QString&) {
              QFile::remove(patch);
              ShowSyncError(Msg(TFeskMessageID::msgCloudProjectDownloadFailedHint));
            },
            [this, patch](const QString& AWhy) {
              QFile::remove(patch);
              // The same patch would be refused again: the download is not offered once more.
              ShowSyncError(Msg(TFeskMessageID::msgCloudProjectDownloadFailedHint) + QLatin1Char(' ') + AWhy, false);
            },
            [this](int APercent) {
              if (FSyncProgressProc) FSyncProgressProc(APercent);
            });
      },
      [this](const QString& AText) { ShowSyncError(AText); });
}

void TCloudProjectSyncManager::OnPatchReceived(TCloudProjectInfo AProjectInfo, const QString& APatchFile) {
  try {
    // The link is recorded before the merge and so remains when the merge throws. The steps after
    // the merge are then skipped and the error is shown.
    TCloudStateManager::I().AddRecord(ProjectID(), AProjectInfo.Name, AProjectInfo.ID);
    MergePatch(AProjectInfo.Path, APatchFile, RemovedList(FPullIndex));
    DoFinish();
    if (FSyncProgressForm != nullptr) FSyncProgressForm->Complete();
    FProjectState = TCloudProjectState::cpsFinish;
    // Comes last, when the merged file is on disk. DoFinish has run the continuation by now, which
    // may have released the project, so the manager is tested again.
    if (FProjectManager != nullptr) FProjectManager->ReloadProject();
  } catch (const std::exception& e) {
    ShowSyncError(ErrorText(e));
  }
}

// ---- the exists request ------------------------------------------------------------------

void TCloudProjectSyncManager::DoCheckProjectExistCloud(QObject* AOwner, const QString& AProjectID,
                                                        const QString& AFileName) {
  // Tested here as well, because OnCheckTimer arrives without passing through CheckSyncInfo.
  if (!IsLoggedIn()) return;
  TCloudRequest::CheckProjectExist(
      AOwner, AFileName, AProjectID,
      [AProjectID, AFileName](const json& AReply) {
        // A reply without a boolean "exist" changes nothing. A true writes the link with the ID
        // from the reply, which also flags the project again for the question on close.
        const auto exist = AReply.find("exist");
        if (exist != AReply.end() && exist->is_boolean() && exist->get<bool>()) {
          TCloudStateManager::I().AddRecord(AProjectID, AFileName, StringMember(AReply, "ID"));
        } else if (exist != AReply.end() && exist->is_boolean()) {
          // Only the service's own "no" unlinks the project.
          TCloudStateManager::I().RemoveRecord(AProjectID, AFileName);
        }
      },
      [this](const QString&) {
        // A successful request does not reset this count; SetPageWorker does. The first two
        // failures start the timer, and the third stops it.
        ++FCheckCount;
        if (FCheckCount < 3) {
          FCheckTimer->Start(kCheckInterval);
        } else {
          FCheckTimer->Stop();
        }
      });
}

void TCloudProjectSyncManager::OnCheckTimer() {
  // Repeats until the third failure or the release of the project.
  if (FProjectManager == nullptr) return;
  // Armed before the request is sent, so a stop caused by the third failure comes after it and
  // holds.
  FCheckTimer->Start(kCheckInterval);
  // Owned by this manager, unlike the request made on opening, which belongs to the page worker
  // where there is one.
  DoCheckProjectExistCloud(this, ProjectID(), ProjectTitle());
}

// ---- the veil ----------------------------------------------------------------------------

void TCloudProjectSyncManager::ShowWaitPanel() {
  // One panel is enough for repeated calls, and without a main form there is no window to cover.
  if (FWaitPanel != nullptr || MainForm() == nullptr) return;
  FWaitPanel = new TFullScreenAlertWindow(MainForm());
  FWaitPanel->setObjectName(QStringLiteral("CloudWaitPanel"));
  FWaitPanel->SetPrompt(Msg(TFeskMessageID::msgEnterpriseProjectCheckHint), QString());
  FWaitPanel->show();
}

void TCloudProjectSyncManager::CloseWaitPanel() {
  // Deleted at once, not with deleteLater, so the panel is gone before the caller shows an alert
  // or the dialog. The guarded pointer turns null with the deletion, so a second call finds
  // nothing to do.
  if (FWaitPanel != nullptr) delete FWaitPanel.data();
}

}  // namespace tavlo
