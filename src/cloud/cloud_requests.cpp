/*
 * Turns each cloud operation into one HTTP call: an address template from the URL table is split
 * into base and query, the arguments become parameters, and a THTTP, TFileUpload or TFileDownload
 * is made for the owner and started. Results reach the caller through callbacks, as parsed JSON or
 * as the one value taken from it. TCloudRequest keeps no state of its own. TCloudProjectNet keeps
 * its callbacks and the last answer in members that the lambdas reach through this, so the object
 * must still exist when an answer arrives.
 */
#include "cloud/cloud_requests.h"

#include "cloud/cloud_support.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "document/container_limits.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "foundation/transfer_components.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;

const TURLHelper::TSingleURLs& URLs() { return TURLHelper::URLs(); }

// The two halves of an address as a call wants them: Base becomes the URL and Query the
// parameters. Query stays empty when the template has no "?".
struct TAddress {
  QString Base;
  THeaderParams Query;  // besides the token, which the transport adds
};

// Splits an address of the table into its base and the query values, the
// "%s" placeholders filled in order from AValues; "Token" is left to the
// transport. The values travel as parameters, so each is encoded once.
TAddress SplitAddress(const QString& ATemplate, const QStringList& AValues = {}) {
  TAddress address;
  // Without a "?" the whole template is the base, and AValues goes unused.
  const qsizetype mark = ATemplate.indexOf(QLatin1Char('?'));
  address.Base = mark < 0 ? ATemplate : ATemplate.left(mark);
  if (mark < 0) return address;
  // Counts the placeholders filled, not the pieces seen, so fixed values in between use up no
  // entry of AValues. With "a?Token=%s&id=%s&v=2" and the values {"7"}, Token is skipped, id gets
  // "7" and v gets "2".
  qsizetype next = 0;
  for (const QString& piece : ATemplate.mid(mark + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    // Only the first "=" separates name and value, so "q=a=b" gives q the value "a=b". A piece
    // without "=" becomes a name with an empty value.
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? piece : piece.left(eq);
    const QString value = eq < 0 ? QString() : piece.mid(eq + 1);
    // Skipped before the placeholder test, so the "%s" of Token takes no value meant for a later
    // name.
    if (name == QLatin1String("Token")) continue;
    if (value == QLatin1String("%s")) {
      // A placeholder beyond the end of AValues is sent with an empty value instead of reading out
      // of range.
      address.Query << MakeHeaderParam(name, next < AValues.size() ? AValues.at(next) : QString());
      ++next;
    } else {
      address.Query << MakeHeaderParam(name, value);
    }
  }
  return address;
}

QString Member(const json& AReply, const char* AName) { return cloud::StringMember(AReply, AName); }

// Only prepares the call. The caller sets options such as ShowIndicator on the returned object and
// must then start it with Get or Post, or nothing is sent.
THTTP* Call(QObject* AOwner, const QString& AURL, const THeaderParams& AParams, TCloudRequest::TReply ASuccess,
            TCloudRequest::TFail AFail) {
  auto* call = new THTTP(AOwner, AURL, AParams);
  call->OnSuccess = std::move(ASuccess);
  call->OnFail = std::move(AFail);
  return call;
}

// Adapts a callback without arguments to calls whose reply body is not needed: the arrival of the
// reply is the success. The wrapper itself is never empty, so ADone is tested inside it, which
// lets SetConfig be called with its default arguments.
TCloudRequest::TReply Ignore(TCloudRequest::TDone ADone) {
  return [done = std::move(ADone)](const json&) {
    if (done) done();
  };
}

bool IsWebAddress(const QString& AURL) {
  const QString scheme = QUrl(AURL).scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// An invalid time, such as the modification time of a file that does not exist, is sent as 0.
qint64 UnixSeconds(const QDateTime& ATime) { return ATime.isValid() ? ATime.toSecsSinceEpoch() : 0; }

// A download streamed to AFileName, refused past AMaxBytes (APastCap, when
// given, hears of that refusal instead of AFail).
void DownloadToFile(QObject* AOwner, const QString& AURL, const QString& AFileName, qint64 AMaxBytes,
                    TCloudRequest::TDone ASuccess, TCloudRequest::TFail AFail, TCloudRequest::TFail APastCap,
                    TCloudRequest::TProgress AProgress) {
  // This refusal answers inside the call, before the function returns, and goes to AFail even when
  // APastCap is given. Callers must therefore have their state in place first, as DownloadProject
  // does by storing its callbacks before it starts.
  if (!IsWebAddress(AURL)) {
    if (AFail) AFail(MessageStrs()[TFeskMessageID::msgRequestFileDownloadError]);
    return;
  }
  auto* download = new TFileDownload(AOwner);
  // The success handler drops the name it is given, so the caller knows the file only as AFileName
  // and would not find one saved under another name.
  download->AutoRename = false;
  download->MaxSize = AMaxBytes;
  download->OnPastCap = std::move(APastCap);
  download->Download(
      AURL, AFileName,
      [success = std::move(ASuccess)](const QString&) {
        if (success) success();
      },
      std::move(AFail), std::move(AProgress));
}

}  // namespace

// Sends the local index with the machine's current time and the project file's modification time,
// both in seconds since the epoch, so time zones play no part. AProjectInfo.Path should name the
// saved file: for a missing one the update time goes out as 0.
void TCloudRequest::GetSyncInfo(QObject* AOwner, const TCloudProjectInfo& AProjectInfo, const QString& AProjectID,
                                TReply ASuccess, TFail AFail) {
  const TAddress address = SplitAddress(URLs().FSyncPreSync);
  const THeaderParams params{
      MakeHeaderParam(QStringLiteral("title"), AProjectInfo.Name),
      MakeHeaderParam(QStringLiteral("index"), AProjectInfo.IndexJson),
      MakeHeaderParam(QStringLiteral("currentTime"), QString::number(QDateTime::currentSecsSinceEpoch())),
      MakeHeaderParam(QStringLiteral("updateTime"), QString::number(UnixSeconds(QFileInfo(AProjectInfo.Path).lastModified()))),
      MakeHeaderParam(QStringLiteral("id"), AProjectID)};
  THTTP* call = Call(AOwner, address.Base, params, std::move(ASuccess), std::move(AFail));
  // The sync manager shows its own wait panel for publish and custom checks, and lets the checks
  // on open and close run without one.
  call->ShowIndicator = false;
  call->Post();
}

// APatchFile is a path, not the content, so the file must stay on disk while the upload runs.
// DoPush deletes it in the success or failure handler, or when the dialog that owns the upload
// goes.
void TCloudRequest::Push(QObject* AOwner, const QString& ATitle, const QString& APatchFile, const QString& AProjectID,
                         const QString& ADiff, const QString& AMessage, TReply ASuccess, TFail AFail,
                         TProgress AProgress) {
  auto* upload = new TFileUpload(AOwner);
  const THeaderParams params{MakeHeaderParam(QStringLiteral("title"), ATitle),
                             MakeHeaderParam(QStringLiteral("patch"), APatchFile, 1),
                             MakeHeaderParam(QStringLiteral("id"), AProjectID),
                             MakeHeaderParam(QStringLiteral("diff"), ADiff),
                             MakeHeaderParam(QStringLiteral("message"), AMessage)};
  upload->Upload(SplitAddress(URLs().FSyncPush).Base, params, std::move(ASuccess), std::move(AFail),
                 std::move(AProgress));
}

// The reply is JSON, not the patch itself: DoPull takes the patch's address from its "URL" and
// fetches it with DownloadPatch.
void TCloudRequest::Pull(QObject* AOwner, const QString& ATitle, const QString& AProjectID, const QString& ADiff,
                         TReply ASuccess, TFail AFail) {
  const THeaderParams params{MakeHeaderParam(QStringLiteral("title"), ATitle),
                             MakeHeaderParam(QStringLiteral("id"), AProjectID),
                             MakeHeaderParam(QStringLiteral("diff"), ADiff)};
  Call(AOwner, SplitAddress(URLs().FSyncPull).Base, params, std::move(ASuccess), std::move(AFail))->Post();
}

// Takes the smaller of two limits. kMaxProjectDownloadBytes is 2048 * 1024 * 1024 = 2147483648, so
// a container limit of 3 GiB gives 2 GiB and one of 1 GiB gives 1 GiB. The comparison is made in
// unsigned 64 bits, and as the result cannot pass 2147483648, the cast back to qint64 loses
// nothing.
qint64 TCloudRequest::MaxPatchBytes() {
  return static_cast<qint64>(std::min<std::uint64_t>(ContainerLimits().MaxTotalSize,
                                                     static_cast<std::uint64_t>(kMaxProjectDownloadBytes)));
}

// Keeps a refusal for size apart from other failures because a second try would end the same way:
// DoPull offers no further download after APastCap.
void TCloudRequest::DownloadPatch(QObject* AOwner, const QString& AURL, const QString& AFileName, TDone ASuccess,
                                  TFail AFail, TFail APastCap, TProgress AProgress) {
  DownloadToFile(AOwner, AURL, AFileName, MaxPatchBytes(), std::move(ASuccess), std::move(AFail), std::move(APastCap),
                 std::move(AProgress));
}

// ACloudID takes the place of the first "%s" in the address's query, as it also does in UnPublish,
// RemoveProject and RequestDownloadURL. The template must therefore hold its placeholder after the
// "?", since SplitAddress leaves the base unchanged.
void TCloudRequest::Publish(QObject* AOwner, const QString& ACloudID, bool AShowIndicator, TReply ASuccess,
                            TFail AFail) {
  const TAddress address = SplitAddress(URLs().FSyncPublish, {ACloudID});
  THTTP* call = Call(AOwner, address.Base, address.Query, std::move(ASuccess), std::move(AFail));
  call->ShowIndicator = AShowIndicator;
  call->Get();
}

void TCloudRequest::UnPublish(QObject* AOwner, const QString& ACloudID, TDone ASuccess, TFail AFail) {
  const TAddress address = SplitAddress(URLs().FSyncUnpublish, {ACloudID});
  Call(AOwner, address.Base, address.Query, Ignore(std::move(ASuccess)), std::move(AFail))->Get();
}

// A reply without a string "URL" still counts as a success and hands over an empty string, so
// ASuccess has to test what it gets.
void TCloudRequest::UploadImage(QObject* AOwner, const QString& AFile, std::function<void(const QString&)> ASuccess,
                                TFail AFail) {
  auto* upload = new TFileUpload(AOwner);
  upload->Upload(
      SplitAddress(URLs().FUploadImage).Base, {MakeHeaderParam(QStringLiteral("file"), AFile, 1)},
      [success = std::move(ASuccess)](const json& AReply) {
        if (success) success(Member(AReply, "URL"));
      },
      std::move(AFail), {});
}

void TCloudRequest::SetSharePassword(QObject* AOwner, const QString& ACloudID, const QString& APassword,
                                     TDone ASuccess, TFail AFail) {
  // Only the base of the address is used below, so the two parameters listed here are all that
  // this method adds to the call. A new value has to be added to this list, not to the query of
  // the template.
  const THeaderParams params{MakeHeaderParam(QStringLiteral("ID"), ACloudID),
                             MakeHeaderParam(QStringLiteral("password"), APassword)};
  Call(AOwner, SplitAddress(URLs().FSyncSetPassword).Base, params, Ignore(std::move(ASuccess)), std::move(AFail))
      ->Post();
}

// Either callback may be left out. DoPublished leaves out both and goes on without waiting for the
// outcome.
void TCloudRequest::SetConfig(QObject* AOwner, const QString& ACloudID, const QString& AConfig, TDone ASuccess,
                              TFail AFail) {
  const THeaderParams params{MakeHeaderParam(QStringLiteral("ID"), ACloudID),
                             MakeHeaderParam(QStringLiteral("config"), AConfig)};
  Call(AOwner, SplitAddress(URLs().FSyncConfig).Base, params, Ignore(std::move(ASuccess)), std::move(AFail))->Post();
}

void TCloudRequest::RequestCloudProjectList(QObject* AOwner,
                                            std::function<void(const QList<TCloudProjectInfo>&)> ASuccess,
                                            TFail AFail) {
  const TAddress address = SplitAddress(URLs().FSyncList);
  Call(
      AOwner, address.Base, address.Query,
      [success = std::move(ASuccess)](const json& AReply) {
        QList<TCloudProjectInfo> list;
        // A reply whose "projects" is missing or no array is reported as an empty list through
        // ASuccess, not as a failure.
        const auto projects = AReply.find("projects");
        if (projects != AReply.end() && projects->is_array()) {
          for (const auto& item : *projects) {
            // Made anew for each element, so a field that one project lacks does not keep the
            // value of the project before it.
            TCloudProjectInfo info;
            info.ParseFromJSON(item);
            list << info;
          }
        }
        if (success) success(list);
      },
      std::move(AFail))
      ->Get();
}

// Acts on the service alone: the link held by TCloudStateManager is not touched here.
void TCloudRequest::RemoveProject(QObject* AOwner, const QString& ACloudID, TDone ASuccess, TFail AFail) {
  const TAddress address = SplitAddress(URLs().FSyncDelete, {ACloudID});
  Call(AOwner, address.Base, address.Query, Ignore(std::move(ASuccess)), std::move(AFail))->Get();
}

// Gives only the address of the file, empty when the reply has no string "URL". The transfer
// itself is a separate call.
void TCloudRequest::RequestDownloadURL(QObject* AOwner, const QString& ACloudID,
                                       std::function<void(const QString&)> ASuccess, TFail AFail) {
  const TAddress address = SplitAddress(URLs().FSyncDownload, {ACloudID});
  Call(
      AOwner, address.Base, address.Query,
      [success = std::move(ASuccess)](const json& AReply) {
        if (success) success(Member(AReply, "URL"));
      },
      std::move(AFail))
      ->Get();
}

// No handler for the cap is passed, so a project above 2 GiB is reported through AFail like other
// failures.
void TCloudRequest::DownloadProjectFile(QObject* AOwner, const QString& AURL, const QString& AFileName,
                                        TDone ASuccess, TFail AFail, TProgress AProgress) {
  DownloadToFile(AOwner, AURL, AFileName, kMaxProjectDownloadBytes, std::move(ASuccess), std::move(AFail), {},
                 std::move(AProgress));
}

void TCloudRequest::CheckProjectExist(QObject* AOwner, const QString& ATitle, const QString& AProjectID,
                                      TReply ASuccess, TFail AFail) {
  const THeaderParams params{MakeHeaderParam(QStringLiteral("title"), ATitle),
                             MakeHeaderParam(QStringLiteral("id"), AProjectID)};
  THTTP* call = Call(AOwner, SplitAddress(URLs().FSyncExists).Base, params, std::move(ASuccess), std::move(AFail));
  // DoCheckProjectExistCloud runs this in the background, also from a timer, so no indicator
  // should appear.
  call->ShowIndicator = false;
  call->Post();
}

// ---- TCloudProjectNet ----------------------------------------------------------------

void TCloudProjectNet::GetProjectInfoList(QObject* AFreeComponent, const QString& AProjectName,
                                          TListCallBack ACallBackProc, const QString& AProjectID) {
  // Emptied at once, so that CloudProjectList() shows no revisions of an earlier project while the
  // answer is awaited.
  FCloudProjectList.clear();
  FGetCloudProjectInfoListCallBackProc = std::move(ACallBackProc);
  const THeaderParams params{MakeHeaderParam(QStringLiteral("title"), AProjectName),
                             MakeHeaderParam(QStringLiteral("ID"), AProjectID)};
  // Made without Call, which sets OnFail: this method needs the error's code as well as its text
  // and so sets OnErrorCode.
  auto* call = new THTTP(AFreeComponent, SplitAddress(URLs().FSyncRevisions).Base, params);
  call->ShowIndicator = false;
  call->OnSuccess = [this](const json& AReply) {
    FCallBackInfo = {};
    FCallBackInfo.Code = 0;
    FCallBackInfo.ServerMessage = Member(AReply, "message");
    FCloudProjectList.clear();
    const auto revisions = AReply.find("revisions");
    if (revisions != AReply.end() && revisions->is_array()) {
      // The array is walked backwards, so its last entry becomes version 1. A reply of [C, B, A]
      // gives A version 1, B version 2 and C version 3.
      int version = 0;
      for (auto it = revisions->rbegin(); it != revisions->rend(); ++it) {
        TCloudRevisionInfo info;
        info.Version = ++version;
        // An element that is no object still takes its number and a row with default fields, so
        // the other revisions keep the versions their places give them.
        if (it->is_object()) {
          // A time with a zone is shifted to the machine's own: 10:00Z reads 12:00 on a machine
          // two hours ahead of UTC. A missing or unreadable text leaves SyncTime invalid.
          info.SyncTime = QDateTime::fromString(Member(*it, "AddTime"), Qt::ISODateWithMs).toLocalTime();
          info.Comments = Member(*it, "Message");
          info.DownloadURL = Member(*it, "URL");
          info.PreviewURL = Member(*it, "PreviewURL");
        }
        FCloudProjectList << info;
      }
    }
    if (FGetCloudProjectInfoListCallBackProc) FGetCloudProjectInfoListCallBackProc(FCloudProjectList, FCallBackInfo);
  };
  // Code 0 is kept for success, so a code of 0 or below from the transport becomes 1, while 403,
  // for example, stays 403.
  call->OnErrorCode = [this](const QString& AText, int ACode) {
    FCallBackInfo = {};
    // A failure of the exchange itself answers too, so the dialog leaves its busy state.
    FCallBackInfo.Code = ACode > 0 ? ACode : 1;
    FCallBackInfo.ServerMessage = AText;
    FCloudProjectList.clear();
    if (FGetCloudProjectInfoListCallBackProc) FGetCloudProjectInfoListCallBackProc(FCloudProjectList, FCallBackInfo);
  };
  call->Get();
}

void TCloudProjectNet::DownloadProject(QObject* AFreeComponent, const QString& AProjectID,
                                       std::function<void(int)> AProcessCallBackProc, TCallBack ACallBackProc,
                                       const QString& ASaveName, const QString& aurl) {
  // The lambdas below read these members when they run, so all of them must be set before the
  // download starts: an address that is not http or https fails before DownloadProjectFile
  // returns.
  FProcessCallBackProc = std::move(AProcessCallBackProc);
  FCallBackProc = std::move(ACallBackProc);
  FDownloadFileName = ASaveName;
  FCallBackInfo.ProjectID = AProjectID;
  const auto failed = [this](const QString&) {
    FCallBackInfo.Code = 1;
    FCallBackInfo.ServerMessage = MessageStrs()[TFeskMessageID::msgCloudProjectDownloadFailedHint];
    if (FCallBackProc) FCallBackProc(FCallBackInfo);
  };
  TCloudRequest::DownloadProjectFile(
      AFreeComponent, aurl, FDownloadFileName,
      [this] {
        FCallBackInfo.Code = 0;
        FCallBackInfo.ServerMessage = MessageStrs()[TFeskMessageID::msgCloudProjectIsDownloaded];
        if (FCallBackProc) FCallBackProc(FCallBackInfo);
      },
      failed,
      [this](int APercent) {
        if (FProcessCallBackProc) FProcessCallBackProc(APercent);
      });
}

// The callback is copied into both lambdas, which use nothing of this object. Two resets can
// therefore run side by side, each with its own answer.
void TCloudProjectNet::ResetProjectURL(QObject* AOwner, const QString& aid, TResetCallBack ACallBackProc) {
  auto* call = new THTTP(AOwner, SplitAddress(URLs().FSyncResetShareInfo).Base,
                         {MakeHeaderParam(QStringLiteral("ID"), aid)});
  call->ShowIndicator = false;
  call->OnSuccess = [ACallBackProc](const json& AReply) {
    TCloudProjectResetURLCallBackInfo info;
    info.Code = 0;
    info.ServerMessage = Member(AReply, "message");
    // The link and its key come from the nested "payload" object. Without one the answer is still
    // code 0, with URL and Key left at their defaults.
    const auto payload = AReply.find("payload");
    if (payload != AReply.end() && payload->is_object()) {
      info.URL = Member(*payload, "URL");
      info.Key = Member(*payload, "Key");
    }
    if (ACallBackProc) ACallBackProc(info);
  };
  call->OnErrorCode = [ACallBackProc](const QString& AText, int ACode) {
    TCloudProjectResetURLCallBackInfo info;
    // A positive code comes with a text worth showing. Otherwise the exchange itself failed, and
    // the general reset message replaces the transport's wording.
    if (ACode > 0) {
      info.Code = ACode;
      info.ServerMessage = AText;
    } else {
      info.Code = 1;
      info.ServerMessage = MessageStrs()[TFeskMessageID::msgCloudResetLinkFailed];
    }
    if (ACallBackProc) ACallBackProc(info);
  };
  call->Post();
}

}  // namespace tavlo
