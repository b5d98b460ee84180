/*
 * Turns each project operation into a request to the team service and its JSON reply into records
 * for the caller's procedures. Most operations go through StartCall, which checks that a service
 * is configured, creates the THTTP and hooks up both callbacks; downloads, the icon upload and the
 * project list make the same check themselves and use their own transfer object. The class keeps
 * no state, so whatever a reply needs travels in the lambda captures. Since replies come later,
 * project pointers are paired with a life token and owners with a QPointer before they are used
 * again.
 */
#include "team/sync_manager.h"

#include <QPointer>
#include <nlohmann/json.hpp>

#include "cloud/cloud_data.h"
#include "core/function_modules.h"
#include "document/team_services.h"
#include "export/html_options.h"
#include "foundation/http_call.h"
#include "foundation/message_strs.h"
#include "foundation/transfer_components.h"
#include "foundation/url_helper.h"
#include "platform/main_thread.h"
#include "team/enterprise_sync.h"
#include "team/revisions_dialog.h"
#include "team/team_json.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {

// A team project is fetched whole onto its file.
constexpr qint64 kMaxProjectDownloadBytes = 2048LL * 1024 * 1024;

using team_json::json;

QString CallsUnavailable() { return QString::fromUtf8(kTeamServiceUnavailable); }

// Runs AAnswer on a later turn unless AOwner is gone by then.
void AnswerCallLater(QObject* AOwner, std::function<void()> AAnswer) {
  // An empty QPointer alone cannot tell an owner that was destroyed from one that was never given,
  // so hadOwner remembers which it was: a call without an owner is still answered.
  QPointer<QObject> owner = AOwner;
  platform::CallLater(nullptr, 0, [owner, AAnswer = std::move(AAnswer), hadOwner = AOwner != nullptr] {
    if (hadOwner && owner.isNull()) return;
    AAnswer();
  });
}

// Whether a request may go out; otherwise AFail hears "not available" later.
bool ServiceOrFail(QObject* AOwner, const std::function<void(const QString&)>& AFail) {
  if (TFeskEnterpriseSync::IsServiceConfigured()) return true;
  // The failure is put off to a later turn, so a caller never hears its AFail before its own call
  // has returned. AFail is captured by value because the reference may be dead by then.
  AnswerCallLater(AOwner, [AFail] {
    if (AFail) AFail(CallsUnavailable());
  });
  return false;
}

enum class TCallMethod { Get, Post };

void StartCall(QObject* AOwner, const QString& AURL, TCallMethod AMethod, const THeaderParams& AParams,
               std::function<void(const json&)> ASuccess, std::function<void(const QString&)> AFail) {
  // On false the failure is already on its way, so nothing more may be reported here.
  if (!ServiceOrFail(AOwner, AFail)) return;
  auto* call = new THTTP(AOwner, AURL, AParams);
  // Both handlers are in place before Get or Post starts the request.
  call->OnSuccess = std::move(ASuccess);
  call->OnFail = std::move(AFail);
  if (AMethod == TCallMethod::Get)
    call->Get();
  else
    call->Post();
}

// The key goes out as spelled, and the spelling differs by address: "ID" for download, revisions,
// online configuration and address reset, "id" for the other calls that name a project.
THeaderParam CallParam(const char* AKey, const QString& AValue) {
  return MakeHeaderParam(QString::fromLatin1(AKey), AValue);
}

// One record per element of the array "payload"; nullopt without "payload".
template <typename T>
std::optional<QList<T>> RecordsOf(const json& AReply) {
  // A reply {} gives nullopt, while {"payload": {}} gives an empty list, as a payload that is no
  // array holds no records. Callers use the difference to tell "no answer" from "nobody".
  const json* payload = team_json::Find(AReply, "payload");
  if (payload == nullptr) return std::nullopt;
  QList<T> list;
  if (payload->is_array())
    for (const json& item : *payload) list.append(T::CreateFrom(item));
  return list;
}

// The contributors: the array "payload", or the array "contributors" inside it,
// the form the service gives every client of this address (it carries "teamID" too).
std::optional<QList<TEnterpriseMemberInfo>> ContributorsOf(const json& AReply) {
  const json* payload = team_json::Find(AReply, "payload");
  // An object decides the form: {"payload": {"teamID": 5}} gives an empty list, not nullopt, since
  // a payload did come. Any other payload is left to RecordsOf.
  if (payload != nullptr && payload->is_object()) {
    QList<TEnterpriseMemberInfo> list;
    if (const json* inner = team_json::Find(*payload, "contributors"); inner != nullptr && inner->is_array())
      for (const json& item : *inner) list.append(TEnterpriseMemberInfo::CreateFrom(item));
    return list;
  }
  return RecordsOf<TEnterpriseMemberInfo>(AReply);
}

// Shared by ChangeSharePassword and the last step of SetHTMLConfig. The reply's content is not
// read; its arrival through the success callback is the whole result.
void PostSharePassword(QObject* AOwner, const QString& AProjectID, const QString& APassword,
                       TSyncManager::TNotifyProc ASuccess, TSyncManager::TFailProc AFail) {
  StartCall(
      AOwner, TURLHelper::TeamURL().FProjectSetSharePassword, TCallMethod::Post,
      {CallParam("id", AProjectID), CallParam("password", APassword)},
      [ASuccess](const json&) {
        if (ASuccess) ASuccess();
      },
      AFail);
}

}  // namespace

void TSyncManager::GetProjectDownloadURL(QObject* AOwner, const QString& ASavePath, const TProjectInfo& AProject,
                                         TDownloadURLProc ASuccess, TFailProc AFail) {
  // ASavePath takes no part in the request. It is carried along so that the receiver gets the
  // address and the target together, the two things DownladProject asks for.
  StartCall(
      AOwner, TURLHelper::TeamURL().FProjectDownloadByID, TCallMethod::Get, {CallParam("ID", AProject.FID)},
      [ASuccess, ASavePath](const json& AReply) {
        if (ASuccess) ASuccess(team_json::Text(AReply, "payload"), ASavePath);
      },
      AFail);
}

void TSyncManager::DownladProject(QObject* AOwner, const QString& AFileName, const QString& AURL, TFileProc ASuccess,
                                  TProgressProc AProgress, TFailProc AFail) {
  if (!ServiceOrFail(AOwner, AFail)) return;
  auto* download = new TFileDownload(AOwner);
  // A "name(1)" copy would break the names of team copies.
  download->AutoRename = false;
  // The whole project streams to its file.
  download->MaxSize = kMaxProjectDownloadBytes;
  // MaxSize is 2048 * 1024 * 1024 = 2,147,483,648 bytes, one more than a 32-bit signed integer
  // holds, which is why the constant is computed with LL.
  download->Download(AURL, AFileName, std::move(ASuccess), std::move(AFail), std::move(AProgress));
}

void TSyncManager::PublishedProject(QObject* AOwner, TProjectInfo* AProject, TProjectProc ASuccess,
                                    TProjectFailProc AFail) {
  // Read once, before the request: it picks the address and, in the reply, the new state. Asking
  // IsPublished again in the reply could flip the wrong way if the project was changed in the
  // meantime.
  const bool wasPublished = AProject->IsPublished();
  const TURLHelper::TTeamURL& urls = TURLHelper::TeamURL();
  // The project may be freed before the reply (its row went): then only the caller hears.
  const std::weak_ptr<const bool> life = AProject->Life();
  StartCall(
      AOwner, wasPublished ? urls.FProjectUnPublishe : urls.FProjectPublishe, TCallMethod::Post,
      {CallParam("id", AProject->FID)},
      [AProject, life, ASuccess, wasPublished](const json& AReply) {
        // The token is tested before AProject is touched, because the raw pointer says nothing
        // about whether the object still exists. ASuccess must therefore accept nullptr.
        if (life.expired()) {
          if (ASuccess) ASuccess(nullptr);
          return;
        }
        AProject->SetIsPublished(!wasPublished);
        AProject->SetKey(team_json::Text(AReply, "Key"));
        AProject->SetShareURL(team_json::Text(AReply, "ShareURL"));
        AProject->SetPassword(team_json::Text(AReply, "Password"));
        AProject->FQRCodeURL = team_json::Text(AReply, "URL");
        if (ASuccess) ASuccess(AProject);
      },
      [AProject, life, AFail](const QString& AText) {
        // The project is handed back untouched, or as nullptr when it was freed while the request
        // ran.
        if (AFail) AFail(AText, life.expired() ? nullptr : AProject);
      });
}

void TSyncManager::ChangeSharePassword(QObject* AOwner, const TProjectInfo& AProject, const QString& APassword,
                                       TNotifyProc ASuccess, TFailProc AFail) {
  PostSharePassword(AOwner, AProject.FID, APassword, std::move(ASuccess), std::move(AFail));
}

void TSyncManager::RemoveCloudProject(QObject* AOwner, TProjectInfo* AProject, TProjectProc ASuccess, TFailProc AFail) {
  // The project itself is not freed here; that is left to the receiver, which gets nullptr if the
  // object went away before the reply.
  const std::weak_ptr<const bool> life = AProject->Life();
  StartCall(
      AOwner, TURLHelper::TeamURL().FProjectDelete, TCallMethod::Post, {CallParam("id", AProject->FID)},
      [AProject, life, ASuccess](const json&) {
        if (ASuccess) ASuccess(life.expired() ? nullptr : AProject);
      },
      AFail);
}

void TSyncManager::GetProjectHistoryVersion(QObject* AOwner, const QString& AProjectID, TRevisionsProc ASuccess,
                                            TFailProc AFail) {
  StartCall(
      AOwner, TURLHelper::TeamURL().FProjectRevisions, TCallMethod::Get, {CallParam("ID", AProjectID)},
      [ASuccess](const json& AReply) {
        // A reply without "payload" counts as a project with no revisions, unlike the contributor
        // calls, which pass nullptr in that case.
        const QList<TProjectHistoryVersionInfo> versions =
            RecordsOf<TProjectHistoryVersionInfo>(AReply).value_or(QList<TProjectHistoryVersionInfo>());
        if (ASuccess) ASuccess(versions);
      },
      AFail);
}

void TSyncManager::ShowProjectHistoryVersion(const QString& AProjectID, const QString& AProjectName,
                                             TFileProc ADownloaded) {
  // The dialog lives on the stack and ShowModal returns only when it is closed, so the captures
  // below must not refer to it.
  TFormTeamProjectRevisions dialog(MainForm());
  dialog.SetProjectID(AProjectID);
  dialog.SetProjectName(AProjectName);
  dialog.FOnDownloaded = [ADownloaded](const QString& AFileName) {
    // After the dialog has gone: the file opens like any project.
    platform::CallLater(nullptr, 5, [ADownloaded, AFileName] {
      if (ADownloaded) ADownloaded(AFileName);
      GetFunctionModules().UpdateMobilePreviewWebServerStatus();
    });
  };
  dialog.ShowModal();
}

void TSyncManager::DownloadRevision(QObject* AOwner, const QString& ASavePath, const QString& AURL,
                                    TStreamProc ASuccess, TProgressProc AProgress, TFailProc AFail) {
  if (!ServiceOrFail(AOwner, AFail)) return;
  // Nothing is written to ASavePath here: the revision stays in memory and the receiver gets the
  // bytes with the path, so it can convert them before saving.
  auto* download = new TMemoryDownloader(AOwner);
  download->Download(
      AURL,
      [ASuccess, ASavePath](const QByteArray& AStream) {
        if (ASuccess) ASuccess(AStream, ASavePath);
      },
      std::move(AFail), std::move(AProgress));
}

void TSyncManager::NotifyReview(QObject* AOwner, const QString& AProjectID, const QString& AContent,
                                const QString& AEmails, TReplyProc ASuccess, TFailProc AFail) {
  StartCall(
      AOwner, TURLHelper::TeamURL().FReviewNotify, TCallMethod::Post,
      {CallParam("id", AProjectID), CallParam("content", AContent), CallParam("emails", AEmails)},
      [ASuccess](const json& AReply) {
        if (ASuccess) ASuccess(AReply);
      },
      AFail);
}

void TSyncManager::SetHTMLConfig(QObject* AOwner, const QString& AProjectID, const QString& ASharePassword,
                                 const THtmlOptions& AOptions, TNotifyProc ASuccess, TFailProc AFail) {
  if (!ServiceOrFail(AOwner, AFail)) return;
  // The later steps start from inside callbacks, when the raw AOwner may be dangling; the QPointer
  // turns to nullptr instead. As nullptr is also a valid owner, hadOwner keeps the two cases
  // apart.
  QPointer<QObject> owner = AOwner;
  const bool hadOwner = AOwner != nullptr;
  auto* upload = new TFileUpload(AOwner);
  upload->Upload(TURLHelper::TeamURL().FUploadHTMLIcon,
                 {MakeHeaderParam(QStringLiteral("file"), AOptions.BrowserIcon, 1)},
                 [owner, hadOwner, AProjectID, ASharePassword, AOptions, ASuccess, AFail](const json& AReply) {
                   if (hadOwner && owner.isNull()) return;
                   // The captured options are const inside the lambda, so a copy takes the new
                   // logo address. The configuration can be sent only now, because that address
                   // comes from the upload's reply.
                   THtmlOptions options = AOptions;
                   options.LogoURL = team_json::Text(AReply, "URL");
                   StartCall(
                       owner.data(), TURLHelper::TeamURL().FProjectOnlineConfig, TCallMethod::Post,
                       {CallParam("ID", AProjectID), CallParam("config", options.ToJSONString())},
                       [owner, AProjectID, ASharePassword, ASuccess, AFail](const json&) {
                         PostSharePassword(owner.data(), AProjectID, ASharePassword, ASuccess, AFail);
                       },
                       AFail);
                 },
                 AFail, {});
}

void TSyncManager::SubmitHTMLConfigByCurrentProject(const THtmlOptions& AOptions, const QString& AProjectID,
                                                    const QString& APassword, TNotifyProc ASuccess, TFailProc AFail) {
  // Without an owner of its own the chain is not tied to the life of a dialog or page.
  SetHTMLConfig(nullptr, AProjectID, APassword, AOptions, std::move(ASuccess), std::move(AFail));
}

void TSyncManager::GetContributorsInfo(QObject* AOwner, const QString& ASyncID, TMembersProc ASuccess,
                                       TFailProc AFail) {
  StartCall(
      AOwner, TURLHelper::EnterpriseURL().FProjectContributors, TCallMethod::Get, {CallParam("id", ASyncID)},
      [ASuccess](const json& AReply) {
        const std::optional<QList<TEnterpriseMemberInfo>> members = ContributorsOf(AReply);
        // The pointer leads into the local optional and is valid only during this call; a receiver
        // that needs the members longer has to copy the list.
        if (ASuccess) ASuccess(members ? &*members : nullptr);
      },
      AFail);
}

void TSyncManager::GetRecentAddContributorsInfo(QObject* AOwner, TMembersProc ASuccess, TFailProc AFail) {
  // The request names no project and takes its address from the general URLs. RecordsOf is enough
  // here, so "contributors" nested in the payload would not be read.
  StartCall(
      AOwner, TURLHelper::URLs().FUserContacts, TCallMethod::Get, {},
      [ASuccess](const json& AReply) {
        const std::optional<QList<TEnterpriseMemberInfo>> members = RecordsOf<TEnterpriseMemberInfo>(AReply);
        if (ASuccess) ASuccess(members ? &*members : nullptr);
      },
      AFail);
}

void TSyncManager::AddProjectContributor(QObject* AOwner, const QString& ASyncID, const QString& AEmail,
                                         TEmailProc ASuccess, TFailProc AFail) {
  StartCall(
      AOwner, TURLHelper::EnterpriseURL().FProjectAddContributor, TCallMethod::Post,
      {CallParam("id", ASyncID), CallParam("email", AEmail)},
      [ASuccess, AEmail](const json&) {
        // The address reported is the one passed in, not one from the reply, so the receiver can
        // match it to its own request.
        if (ASuccess) ASuccess(AEmail);
      },
      AFail);
}

void TSyncManager::RemoveProjectContributor(QObject* AOwner, const QString& ASyncID, const QString& AEmail,
                                            TEmailProc ASuccess, TFailProc AFail) {
  StartCall(
      AOwner, TURLHelper::EnterpriseURL().FProjectRemoveContributor, TCallMethod::Post,
      {CallParam("id", ASyncID), CallParam("email", AEmail)},
      [ASuccess, AEmail](const json&) {
        // As with adding, the caller's own address is echoed and the reply is not read.
        if (ASuccess) ASuccess(AEmail);
      },
      AFail);
}

void TSyncManager::FreeUserAllLockPages(QObject* AOwner, const QString& ASyncID, TCallBackProc ACallBack) {
  StartCall(
      AOwner, TURLHelper::EnterpriseURL().FProjectLockFree, TCallMethod::Post, {CallParam("id", ASyncID)},
      [ACallBack](const json& AReply) {
        // A reply passes on its own "code" with an empty text; a request that failed always gives
        // 1 with the failure text.
        if (ACallBack) ACallBack({static_cast<qint32>(team_json::Int(AReply, "code")), QString()});
      },
      [ACallBack](const QString& AText) {
        if (ACallBack) ACallBack({1, AText});
      });
}

void TSyncManager::ResetCloudURL(QObject* AOwner, const QString& ASyncID, TResetURLProc ACallBack) {
  StartCall(
      AOwner, TURLHelper::EnterpriseURL().FResetCloudURL, TCallMethod::Post, {CallParam("ID", ASyncID)},
      [ACallBack](const json& AReply) {
        TCloudProjectResetURLCallBackInfo info;
        // Reaching the success callback is what counts as success: Code is 0 whatever the reply
        // contains. The message is read from the top level, the new address and key from
        // "payload".
        info.Code = 0;
        info.ServerMessage = team_json::Text(AReply, "message");
        const json& payload = team_json::Object(AReply, "payload");
        info.URL = team_json::Text(payload, "URL");
        info.Key = team_json::Text(payload, "key");
        if (ACallBack) ACallBack(info);
      },
      [ACallBack](const QString& AText) {
        TCloudProjectResetURLCallBackInfo info;
        info.Code = 1;
        info.ServerMessage = AText;
        if (ACallBack) ACallBack(info);
      });
}

void TSyncManager::LoadProjectInfoList(QObject* AOwner, TProjectListProc ASuccess, TFailProc AFail) {
  if (!ServiceOrFail(AOwner, AFail)) return;
  // Built by hand rather than through StartCall, because this call sets OnErrorCode to see the
  // code next to the text.
  auto* call = new THTTP(AOwner, TURLHelper::EnterpriseURL().FProjectList, {});
  call->OnSuccess = [ASuccess](const json& AReply) {
    if (!ASuccess) return;
    // The list belongs to this lambda and is passed by non-const reference, so the receiver can
    // move the projects out; whatever it leaves is freed on return. Without an array in "payload"
    // the list is empty, and that is still a success.
    std::vector<std::unique_ptr<TProjectInfo>> projects;
    if (const json* payload = team_json::Find(AReply, "payload"); payload != nullptr && payload->is_array())
      for (const json& item : *payload) projects.push_back(TProjectInfo::ParseFromJSON(item));
    ASuccess(projects);
  };
  // An unreadable reply (code -2) fails with the list's own text, not the parser's.
  call->OnErrorCode = [AFail](const QString& AText, int ACode) {
    if (AFail) AFail(ACode == -2 ? MessageStrs()[TFeskMessageID::msgEnterpriseProjectGetListFailedHint] : AText);
  };
  call->Get();
}

}  // namespace tavlo
