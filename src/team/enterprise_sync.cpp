/*
 * Runs the sync exchanges with the collaboration service: checking a project file, asking for a
 * newer version, pulling, merging, pushing and locking pages. An operation first tests that the
 * service is configured, then starts either a form upload or a plain call, and its reply is parsed
 * into a result code, a message and a payload. Pull, merge and push go on to a second request that
 * downloads the file the reply names. Nothing is stored in between: the state travels in the
 * lambdas, which hold copies because they run after the starting method has returned. Callers'
 * procedures may be empty.
 */
#include "team/enterprise_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "document/team_services.h"
#include "foundation/app_folders.h"
#include "foundation/http_call.h"
#include "foundation/http_downloader.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/service_reply.h"
#include "foundation/service_settings.h"
#include "foundation/sys_utils.h"
#include "foundation/url_helper.h"
#include "platform/main_thread.h"
#include "team/team_json.h"

namespace tavlo {

namespace {

using team_json::json;
using M = TFeskMessageID;

// A parsed reply: Result holds the outcome for the caller, Payload the data of the operation.
// Payload stays a null JSON value unless the reply carried an object under "payload".
struct TSyncEnvelope {
  TEnterpriseCallBackInfo Result;
  json Payload;
  // Tells a reply without a payload object from one whose payload is an empty object.
  bool HasPayload = false;
};

// A body that is no JSON object is a failure of the operation, never a silent end.
TSyncEnvelope ParseSyncEnvelope(const QString& AText, M AFailure) {
  TSyncEnvelope envelope;
  json reply;
  try {
    // Parsing and reading "code" share one try, so a body that can't be parsed and a code that
    // can't be read both end as a null reply and take the failure branch below.
    reply = ParseReplyJson(AText);
    if (reply.is_object()) envelope.Result.Code = static_cast<qint32>(team_json::Int(reply, "code"));
  } catch (...) {
    reply = nullptr;
  }
  // Also catches valid JSON of another kind: a body of [1,2] parses, but is no object and gives
  // code 1 with the failure text.
  if (!reply.is_object()) {
    envelope.Result = {1, Msg(AFailure)};
    return envelope;
  }
  envelope.Result.ServerMessage = ShortenPeerText(team_json::Text(reply, "message"));
  // A payload of another type, such as a string or an array, counts as absent, so later readers
  // meet either an object or null.
  if (const json* payload = team_json::Find(reply, "payload"); payload != nullptr && payload->is_object()) {
    envelope.Payload = *payload;
    envelope.HasPayload = true;
  }
  return envelope;
}

// Code 1 marks a failure found on this side. Callers test only for zero or non-zero, so the number
// must not become 0.
TEnterpriseCallBackInfo Failure(M AText) { return {1, Msg(AText)}; }

// An upload that failed: the envelope its reply body holds, else the failure text.
TEnterpriseCallBackInfo FailedUpload(const QString& ABody, M AFailure) {
  // With no body there is no service message to show. Otherwise the service's own code and text
  // win: {"code":7,"message":"busy"} gives 7 and "busy", while {"code":0} is turned into code 1
  // with AFailure's text.
  if (ABody.trimmed().isEmpty()) return Failure(AFailure);
  TEnterpriseCallBackInfo result = ParseSyncEnvelope(ABody, AFailure).Result;
  // A failed exchange never reads as a success.
  if (result.Code == 0) result = Failure(AFailure);
  return result;
}

// Runs AAnswer on a later turn unless AOwner is gone by then.
void AnswerSyncLater(QObject* AOwner, std::function<void()> AAnswer) {
  // The timer gets no owner, so this pointer does the check: it turns null when the owner is
  // destroyed. hadOwner keeps apart an owner that has died, where the answer is dropped, and a
  // call made with no owner at all, which still gets its answer.
  QPointer<QObject> owner = AOwner;
  platform::CallLater(nullptr, 0, [owner, AAnswer = std::move(AAnswer), hadOwner = AOwner != nullptr] {
    if (hadOwner && owner.isNull()) return;
    AAnswer();
  });
}

// The result for a service that isn't configured. It is delivered through AnswerSyncLater, so the
// caller's procedure doesn't run inside the call that it came from.
TEnterpriseCallBackInfo Unavailable() { return {1, QString::fromUtf8(kTeamServiceUnavailable)}; }

// One form field. With IsFile set, Value is the path of a file to send instead of the text itself.
// StartSyncCall doesn't look at IsFile and sends Value as text.
struct TSyncField {
  QString Name;
  QString Value;
  bool IsFile = false;
};

// AFail gets the body of a reply that failed with an error status (empty when
// there was none).
void StartSyncUpload(QObject* AOwner, const QString& AURL, const QList<TSyncField>& AFields, int ATimeout,
                     std::function<void(const QString&)> AOk, std::function<void(const QString&)> AFail,
                     bool ALogProgress = false) {
  // The token goes as a parameter, apart from the form fields. The owner, the timeout and both
  // handlers are set before Start, so no result can arrive with a handler still missing.
  auto* upload = new TFileUploader(AURL);
  upload->AddParameter(QStringLiteral("Token"), GetHttpToken());
  for (const TSyncField& field : AFields)
    upload->AddFormHeader(field.Name, field.Value, field.IsFile ? TFormHeaderType::FhFile : TFormHeaderType::FhText);
  upload->AddFreeNotifySelf(AOwner);
  upload->SetReadTimeout(ATimeout);
  if (ALogProgress)
    upload->OnProgressProc = [](int APercent) { TLogger::GetInstance().Debug(QString::number(APercent)); };
  // The cast to TFileUploader holds because these handlers are set on the uploader created above,
  // which is the sender they receive.
  upload->OnComplete = [AOk](TDownloader* ASender) { AOk(static_cast<TFileUploader*>(ASender)->Response()); };
  upload->OnFailed = [AFail](TDownloader* ASender) { AFail(static_cast<TFileUploader*>(ASender)->Response()); };
  upload->Start();
}

// The body streams to a file of the sync folder while it arrives and stays
// there: the caller reads what it needs from the file, so neither a reply that
// never ends nor a large one is held in memory. The file goes once AOk returns
// (unless AOk moved it) or the download failed.
void StartSyncDownload(QObject* AOwner, const QString& AURL, int ATimeout, std::function<void(const QString&)> AOk,
                       std::function<void()> AFail) {
  const QString folder = TeamSyncWorkFolder();
  QDir().mkpath(folder);
  // A fresh GUID for each download keeps simultaneous ones from writing to the same file in the
  // shared folder.
  const QString path = folder + QLatin1Char('/') + GetGUID() + QStringLiteral(".download");
  auto* download = new TFileDownloader(AURL);
  download->SetSavePath(path);
  // The handlers below look for the file under exactly this path, so the downloader must not pick
  // another name.
  download->SetAutoRename(false);
  download->SetMaxSize(TFeskEnterpriseSync::kMaxDownloadBytes);
  download->AddFreeNotifySelf(AOwner);
  download->SetReadTimeout(ATimeout);
  download->OnCompleteProc = [AOk, AFail, path] {
    // The guard deletes the file on each way out, including an exception thrown by AOk. If AOk
    // moved the file, the removal finds nothing and does no harm.
    const auto remove = qScopeGuard([&path] { QFile::remove(path); });
    // A download that reports completion but left no file is answered as a failure, so AOk can
    // rely on the file being there when it starts.
    if (QFileInfo(path).isFile()) {
      AOk(path);
    } else if (AFail) {
      AFail();
    }
  };
  download->OnFailedProc = [AFail, path] {
    QFile::remove(path);
    if (AFail) AFail();
  };
  download->Start();
}

// Sends a small request without files. POST puts the fields in a URL-encoded body, while other
// methods send them as parameters next to the token. AFail is called unchecked and must therefore
// not be empty.
void StartSyncCall(QObject* AOwner, const QString& AURL, THttpMethod AMethod, const QList<TSyncField>& AForm,
                   int ATimeout, std::function<void(const QString&)> AOk, std::function<void()> AFail) {
  auto* request = new THttpRequest(AURL);
  request->SetMethod(AMethod);
  request->AddParameter(QStringLiteral("Token"), GetHttpToken());
  if (AMethod == THttpMethod::HmPOST) {
    request->SetBodyType(TBodyType::btFormUrlencoded);
    for (const TSyncField& field : AForm) request->AddFormHeader(field.Name, field.Value, TFormHeaderType::FhText);
  } else {
    for (const TSyncField& field : AForm) request->AddParameter(field.Name, field.Value);
  }
  request->AddFreeNotifySelf(AOwner);
  request->SetReadTimeout(ATimeout);
  request->SuccessProc = std::move(AOk);
  // The error is dropped, and the caller's lambda supplies the operation's own failure text.
  // Uploads differ: they pass the reply body on so that FailedUpload can look for a service
  // message.
  request->FailProc = [AFail](THttpError) { AFail(); };
  request->Start();
}

}  // namespace

// The folder for the temporary downloads of pull, merge and push. StartSyncDownload creates it
// when needed and removes only its own file, not the folder.
QString TeamSyncWorkFolder() { return GetTempPath() + QStringLiteral("/teamsync"); }

bool TFeskEnterpriseSync::IsServiceConfigured() { return IsServiceApiConfigured(); }

// Uploads the file with the project's ID and reports what the service finds. APublishProc isn't
// called here: it is handed to ACheckProc together with the file path, so that the receiver can go
// on to publish with them.
void TFeskEnterpriseSync::Check(QObject* AComponent, const QString& AFilePath, const QString& AProjectSyncID,
                                TCheckProc ACheckProc, TPublishProc APublishProc) const {
  auto report = [ACheckProc, AFilePath, APublishProc](const TSyncCheckInfo& AInfo, const TEnterpriseCallBackInfo& AResult) {
    if (ACheckProc) ACheckProc(AInfo, AFilePath, APublishProc, AResult);
  };
  if (!IsServiceConfigured()) {
    AnswerSyncLater(AComponent, [report] { report({}, Unavailable()); });
    return;
  }
  StartSyncUpload(
      AComponent, TURLHelper::URLs().FCoSyncCheck,
      {{QStringLiteral("file"), AFilePath, true}, {QStringLiteral("id"), AProjectSyncID}}, FReadTimeout,
      [report](const QString& AText) {
        const TSyncEnvelope envelope = ParseSyncEnvelope(AText, M::msgEnterpriseProjectCheckSyncInfoFailedHint);
        TSyncCheckInfo info;
        try {
          // The payload is read only for code 0. With another code the info keeps its default
          // values and the service's result is passed on.
          if (envelope.Result.Code == 0) info = TSyncCheckInfo::FromPayload(envelope.Payload);
        } catch (const std::exception&) {
          report({}, Failure(M::msgEnterpriseProjectCheckSyncInfoFailedHint));
          return;
        }
        // This call stands outside the try on purpose: an exception thrown by ACheckProc would
        // otherwise be taken for a bad payload and the procedure would be called a second time.
        report(info, envelope.Result);
      },
      [report](const QString& ABody) {
        report({}, FailedUpload(ABody, M::msgEnterpriseProjectCheckSyncInfoFailedHint));
      });
}

// Sends the local version number and lets the service do the comparison, so no version is compared
// here.
void TFeskEnterpriseSync::CheckNewVersion(QObject* AComponent, const QString& AProjectSyncID, int AProjectVersion,
                                          TNewVersionProc ACallBackProc) const {
  auto report = [ACallBackProc](bool ANewer, const TEnterpriseCallBackInfo& AResult) {
    if (ACallBackProc) ACallBackProc(ANewer, AResult);
  };
  if (!IsServiceConfigured()) {
    AnswerSyncLater(AComponent, [report] { report(false, Unavailable()); });
    return;
  }
  StartSyncCall(
      AComponent, TURLHelper::URLs().FCoSyncHasNewerVersion, THttpMethod::HmGET,
      {{QStringLiteral("id"), AProjectSyncID}, {QStringLiteral("version"), QString::number(AProjectVersion)}},
      FReadTimeout,
      [report](const QString& AText) {
        const TSyncEnvelope envelope = ParseSyncEnvelope(AText, M::msgUserLibCheckSyncInfoFailedHint);
        // The flag is read whatever the code is. A receiver must look at the result first, since
        // false also accompanies a failed request.
        report(team_json::Bool(envelope.Payload, "hasNewerVersion"), envelope.Result);
      },
      [report] { report(false, Failure(M::msgUserLibCheckSyncInfoFailedHint)); });
}

namespace {

// The pull and merge answer: the patch when there is one, else the index.
void PagesAnswer(QObject* AOwner, int ATimeout, const QString& AText, M AFailure,
                 const TFeskEnterpriseSync::TDownloadProc& AProc) {
  // Second stage of pull and merge: reads the upload's reply, then fetches the file it names.
  // ATimeout is set anew on the download, so the upload's time isn't counted against it.
  const TSyncEnvelope envelope = ParseSyncEnvelope(AText, AFailure);
  auto report = [AProc](const QString* AFile, bool AIsIndex, const TEnterpriseCallBackInfo& AResult) {
    if (AProc) AProc(AFile, AIsIndex, AResult);
  };
  if (envelope.Result.Code != 0 || !envelope.HasPayload) {
    report(nullptr, false, envelope.Result);
    return;
  }
  const QString patch = team_json::Text(envelope.Payload, "patch");
  // The flag tells the receiver which kind of file it gets. A payload with "patch" empty and
  // "index" set to U gives isIndex true and downloads U; with "patch" set to P it is false and P
  // is downloaded, even if an index is named too.
  const bool isIndex = patch.isEmpty();
  const QString url = isIndex ? team_json::Text(envelope.Payload, "index") : patch;
  StartSyncDownload(
      AOwner, url, ATimeout,
      [report, isIndex](const QString& AFile) {
        // The pointer refers to the path held by the download, and the file is deleted once this
        // procedure returns. A receiver must read or move the file before returning and must not
        // keep the pointer.
        report(&AFile, isIndex, {0, Msg(M::msgEnterpriseProjectSyncSucceedHint)});
      },
      [report, isIndex] { report(nullptr, isIndex, Failure(M::msgEnterpriseProjectDownloadFailedHint)); });
}

}  // namespace

namespace {

// The pull and the merge send the same form, the merge with the patch file when there is one.
void SendPagesUpload(QObject* AOwner, const QString& AURL, const QString& AProjectSyncID, const QString& AComments,
                     const QString& AChoose, int ABaseVersion, const QString& ADiffFilePath,
                     const QString& APathFilePath, int ATimeout, M AFailure,
                     const TFeskEnterpriseSync::TDownloadProc& ADownloadProc) {
  if (!TFeskEnterpriseSync::IsServiceConfigured()) {
    AnswerSyncLater(AOwner, [ADownloadProc] { if (ADownloadProc) ADownloadProc(nullptr, false, Unavailable()); });
    return;
  }
  // The reply comes after this function has returned, when a plain pointer might refer to a
  // destroyed object. The guarded one then yields null for the follow-up download.
  QPointer<QObject> owner = AOwner;
  QList<TSyncField> fields = {{QStringLiteral("id"), AProjectSyncID},
                              {QStringLiteral("message"), AComments},
                              {QStringLiteral("baseVersion"), QString::number(ABaseVersion)},
                              {QStringLiteral("choose"), AChoose},
                              {QStringLiteral("diff"), ADiffFilePath, true}};
  // GetPages passes an empty path, so a pull never carries the "file" field; a merge does so only
  // when its caller names a patch file.
  if (!APathFilePath.isEmpty()) fields.append({QStringLiteral("file"), APathFilePath, true});
  StartSyncUpload(
      AOwner, AURL, fields, ATimeout,
      [owner, ATimeout, AFailure, ADownloadProc](const QString& AText) {
        PagesAnswer(owner.data(), ATimeout, AText, AFailure, ADownloadProc);
      },
      [AFailure, ADownloadProc](const QString& ABody) {
        if (ADownloadProc) ADownloadProc(nullptr, false, FailedUpload(ABody, AFailure));
      });
}

}  // namespace

void TFeskEnterpriseSync::GetPages(QObject* AComponent, const QString& AProjectSyncID, const QString& AComments,
                                   const QString& AChoose, int ABaseVersion, const QString& ADiffFilePath,
                                   TDownloadProc ADownloadProc) const {
  SendPagesUpload(AComponent, TURLHelper::URLs().FCoSyncPull, AProjectSyncID, AComments, AChoose, ABaseVersion,
                  ADiffFilePath, QString(), FReadTimeout, M::msgEnterpriseProjectGetPagesFailedHint, ADownloadProc);
}

void TFeskEnterpriseSync::Merge(QObject* AComponent, const QString& AProjectSyncID, const QString& AComments,
                                const QString& AChoose, int ABaseVersion, const QString& ADiffFilePath,
                                const QString& APathFilePath, TDownloadProc ADownloadProc) const {
  SendPagesUpload(AComponent, TURLHelper::URLs().FCoSyncMerge, AProjectSyncID, AComments, AChoose, ABaseVersion,
                  ADiffFilePath, APathFilePath, FReadTimeout, M::msgEnterpriseProjectMergeFailedHint, ADownloadProc);
}

// Works in two stages: uploads the project file with its comment, then downloads the index the
// reply points to. AUpdateIndexProc hears nothing of the first stage's success, only the final
// outcome or the first failure.
void TFeskEnterpriseSync::Push(QObject* AComponent, const QString& AComments, const QString& AFilePath,
                               TIndexProc AUpdateIndexProc) const {
  auto report = [AUpdateIndexProc](const QString& AID, const QString* AFile, const TEnterpriseCallBackInfo& AResult) {
    if (AUpdateIndexProc) AUpdateIndexProc(AID, AFile, AResult);
  };
  if (!IsServiceConfigured()) {
    AnswerSyncLater(AComponent, [report] { report({}, nullptr, Unavailable()); });
    return;
  }
  // Copied to a local so that the lambdas capture the value and not this object, which they could
  // outlive.
  const int timeout = FReadTimeout;
  QPointer<QObject> owner = AComponent;
  // The closing true turns on the logging of upload percentages, which only this operation asks
  // for.
  StartSyncUpload(
      AComponent, TURLHelper::URLs().FCoSyncPush,
      {{QStringLiteral("file"), AFilePath, true}, {QStringLiteral("message"), AComments}}, timeout,
      [owner, timeout, report](const QString& AText) {
        const TSyncEnvelope envelope = ParseSyncEnvelope(AText, M::msgEnterpriseProjectUploadFailedHint);
        if (envelope.Result.Code != 0) {
          report({}, nullptr, envelope.Result);
          return;
        }
        const QString indexURL = team_json::Text(envelope.Payload, "indexURL");
        const QString syncID = team_json::Text(envelope.Payload, "projectID");
        // A success that names no index would leave the caller waiting.
        if (indexURL.isEmpty()) {
          report({}, nullptr, Failure(M::msgEnterpriseProjectUploadFailedHint));
          return;
        }
        StartSyncDownload(
            owner.data(), indexURL, timeout,
            [report, syncID](const QString& AFile) {
              // The ID from the reply is passed on both here and when the index download fails,
              // because the upload itself was accepted by then. In the earlier failures the ID is
              // empty.
              report(syncID, &AFile, {0, Msg(M::msgEnterpriseProjectSyncSucceedHint)});
            },
            [report, syncID] { report(syncID, nullptr, Failure(M::msgEnterpriseProjectUploadFailedHint)); });
      },
      [report](const QString& ABody) {
        report({}, nullptr, FailedUpload(ABody, M::msgEnterpriseProjectUploadFailedHint));
      },
      true);
}

// Reads the reply itself instead of using ParseSyncEnvelope, whose result would lose a "locks"
// list standing at the top level. A null list means that no usable reply came; an empty one can
// mean that no page is locked, provided the code is 0.
void TFeskEnterpriseSync::GetPagesLockInfo(QObject* AComponent, const QString& AProjectSyncID,
                                           TLockListProc ACallBackProc) const {
  auto report = [ACallBackProc](const QList<TEnterprisePageLockInfo>* ALocks, const TEnterpriseCallBackInfo& AResult) {
    if (ACallBackProc) ACallBackProc(ALocks, AResult);
  };
  if (!IsServiceConfigured()) {
    AnswerSyncLater(AComponent, [report] { report(nullptr, Unavailable()); });
    return;
  }
  StartSyncCall(
      AComponent, TURLHelper::EnterpriseURL().FProjectLockInfo, THttpMethod::HmGET,
      {{QStringLiteral("id"), AProjectSyncID}}, FReadTimeout,
      [report](const QString& AText) {
        json reply;
        try {
          reply = ParseReplyJson(AText);
        } catch (...) {
          reply = nullptr;
        }
        if (!reply.is_object()) {
          report(nullptr, Failure(M::msgEnterpriseProjectGetLockInfoFailedHint));
          return;
        }
        TEnterpriseCallBackInfo result;
        QList<TEnterprisePageLockInfo> locks;
        try {
          result = {static_cast<qint32>(team_json::Int(reply, "code")),
                    ShortenPeerText(team_json::Text(reply, "message"))};
          // "locks" stands at the top level or inside "payload".
          const json* list = team_json::Find(reply, "locks");
          // The top level wins: the payload is searched only when "locks" isn't found there.
          if (list == nullptr) list = team_json::Find(team_json::Object(reply, "payload"), "locks");
          if (result.Code == 0 && list != nullptr && list->is_array()) {
            for (const json& item : *list) {
              TEnterprisePageLockInfo lock;
              lock.PageID = team_json::Text(item, "pageID");
              lock.UserID = static_cast<int>(team_json::Int(item, "userID"));
              lock.UserName = team_json::Text(item, "name");
              lock.UserEmail = team_json::Text(item, "email");
              const QString time = team_json::Text(item, "lockTime");
              try {
                // A time that can't be parsed leaves LockTime at its default and keeps the entry,
                // since who holds the page matters even without the time.
                if (!time.isEmpty()) lock.LockTime = ParseUTCToDateTime(time);
              } catch (...) {
              }
              locks << lock;
            }
          }
        } catch (const EOlvarError&) {
          // A field that raises this error discards the entries read so far, so the receiver gets
          // no list at all instead of a partial one.
          report(nullptr, Failure(M::msgEnterpriseProjectGetLockInfoFailedHint));
          return;
        }
        // The list is a local of this lambda, so the receiver must copy what it wants to keep.
        report(&locks, result);
      },
      [report] { report(nullptr, Failure(M::msgEnterpriseProjectGetLockInfoFailedHint)); });
}

namespace {

// Locking and unlocking pages differ only in the address and the failure text.
void SendPageLock(QObject* AOwner, const QString& AURL, const QString& AProjectSyncID, const QString& APagesID,
                  int ATimeout, M AFailure, const TFeskEnterpriseSync::TPagesProc& AProc) {
  // Hands back the page IDs exactly as the caller gave them, on success and failure alike, so the
  // answer can be matched to its request. They aren't a list confirmed by the service.
  auto report = [AProc, APagesID](const TEnterpriseCallBackInfo& AResult) {
    if (AProc) AProc(APagesID, AResult);
  };
  if (!TFeskEnterpriseSync::IsServiceConfigured()) {
    AnswerSyncLater(AOwner, [report] { report(Unavailable()); });
    return;
  }
  // The IDs travel as one text field, passed through unsplit. Of the reply only the code and
  // message are used; a payload is ignored.
  StartSyncCall(
      AOwner, AURL, THttpMethod::HmPOST,
      {{QStringLiteral("id"), AProjectSyncID}, {QStringLiteral("pageIDs"), APagesID}}, ATimeout,
      [report, AFailure](const QString& AText) { report(ParseSyncEnvelope(AText, AFailure).Result); },
      [report, AFailure] { report(Failure(AFailure)); });
}

}  // namespace

void TFeskEnterpriseSync::LockPage(QObject* AComponent, const QString& AProjectSyncID, const QString& APagesID,
                                   TPagesProc ACallBackProc) const {
  SendPageLock(AComponent, TURLHelper::EnterpriseURL().FProjectLockLock, AProjectSyncID, APagesID, FReadTimeout,
               M::msgEnterpriseProjectLockPageFailedHint, ACallBackProc);
}

void TFeskEnterpriseSync::UnLockPage(QObject* AComponent, const QString& AProjectSyncID, const QString& APagesID,
                                     TPagesProc ACallBackProc) const {
  SendPageLock(AComponent, TURLHelper::EnterpriseURL().FProjectLockUnLock, AProjectSyncID, APagesID, FReadTimeout,
               M::msgEnterpriseProjectUnLockPageFailedHint, ACallBackProc);
}

}  // namespace tavlo
