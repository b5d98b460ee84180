/*
 * Carries out the exchanges between local libraries and the cloud service: check, sync, publish,
 * remove, download and listing. Each operation packs its ids and callback into a TOp that is
 * copied through the chain of reply handlers, and the handlers let the library group apply a reply
 * before the result is reported. Code 0 means success, 1 a failure found on this side, and other
 * codes come from the service. Replies arrive later, so handlers look a library up again by its
 * guid instead of keeping a pointer. A changed library set leads to a rebuild, at once or by
 * raising a flag that lives in the manager if there is one.
 */
#include "libraries/userlib/user_lib_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <utility>

#include "foundation/app_folders.h"
#include "foundation/http_call.h"
#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/service_reply.h"
#include "foundation/url_helper.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_manager.h"

namespace tavlo {

namespace {

using TJson = nlohmann::ordered_json;

QString Text(TFeskMessageID AID) { return MessageStrs()[AID]; }

// Code starts at 0, which reads as success, so a TReply means something only after ParseReply has
// returned true. A failed parse leaves it untouched.
struct TReply {
  int Code = 0;
  QString Message;
  TJson Body;
};

// The services' reply: an object with an integer "code"; false for anything else.
bool ParseReply(const QString& AText, TReply& AReply) {
  // The shared reading: nesting bounded, the code checked, the message shortened.
  TJson json = ParseReplyJsonOrDiscarded(AText);
  if (!json.is_object() || !json.contains("code") || !json["code"].is_number_integer()) return false;
  // is_number_integer says nothing about the range. If the conversion to int refuses the number,
  // the whole text counts as no reply.
  const std::optional<int> code = CheckedJsonInteger<int>(json["code"]);
  if (!code) return false;
  AReply.Code = *code;
  if (json.contains("message") && json["message"].is_string())
    AReply.Message = ShortenPeerText(QString::fromStdString(json["message"].get<std::string>()));
  // Moved last, because the code and the message are read from json above.
  AReply.Body = std::move(json);
  return true;
}

// A member of the reply, beside "code" or inside a "payload" object.
const TJson* Member(const TJson& ABody, const char* AKey) {
  // The outer member wins if both places have the key. The result points into ABody and is valid
  // only as long as the reply. The key is tested first because operator[] on a const object must
  // not be given a missing key.
  if (ABody.contains(AKey)) return &ABody[AKey];
  if (ABody.contains("payload") && ABody["payload"].is_object() && ABody["payload"].contains(AKey))
    return &ABody["payload"][AKey];
  return nullptr;
}

// Accepts a string or an integer, so an id sent as 42 or as "42" gives the same text. A null
// pointer or another type gives an empty text.
QString JsonText(const TJson* AValue) {
  if (AValue == nullptr) return {};
  if (AValue->is_string()) return QString::fromStdString(AValue->get<std::string>());
  if (AValue->is_number_integer()) return QString::number(AValue->get<qint64>());
  return {};
}
QString MemberText(const TJson& ABody, const char* AKey) { return JsonText(Member(ABody, AKey)); }
// Looks at the object itself only, without the "payload" step of MemberText, since it reads
// entries of a list. An entry that is no object gives an empty text.
QString FieldText(const TJson& AObject, const char* AKey) {
  return AObject.is_object() && AObject.contains(AKey) ? JsonText(&AObject[AKey]) : QString();
}
// Reads 12 and "12" alike as 12. A missing key, a fraction, a text that is no number or an integer
// that does not fit gives 0, so the caller cannot tell these from a real 0.
int FieldInt(const TJson& AObject, const char* AKey) {
  if (!AObject.is_object() || !AObject.contains(AKey)) return 0;
  const TJson& v = AObject[AKey];
  if (v.is_number_integer()) return CheckedJsonInteger<int>(v).value_or(0);
  if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toInt();
  return 0;
}
// True for a JSON true or a nonzero integer. A string such as "true" counts as false.
bool FieldBool(const TJson& AObject, const char* AKey) {
  if (!AObject.is_object() || !AObject.contains(AKey)) return false;
  const TJson& v = AObject[AKey];
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<qint64>() != 0;
  return false;
}
// A missing list and an empty one give the same result. Entries that are neither text nor integer,
// and empty texts, are left out.
QStringList MemberStrings(const TJson& ABody, const char* AKey) {
  QStringList result;
  const TJson* list = Member(ABody, AKey);
  if (list == nullptr || !list->is_array()) return result;
  for (const TJson& item : *list) {
    const QString text = JsonText(&item);
    if (!text.isEmpty()) result << text;
  }
  return result;
}

using TReplyProc = std::function<void(const TReply&)>;
using TFailProc = std::function<void(const QString& ABody)>;

// A GET of the service with its query; a text that is no service reply fails.
void SendGet(QObject* AOwner, const QString& AURL, const QList<QPair<QString, QString>>& AQuery, TReplyProc AOnReply,
             TFailProc AOnFail) {
  auto* request = new THttpRequest(AURL);
  for (const auto& [key, value] : AQuery) request->AddParameter(key, value);
  request->AddFreeNotifySelf(AOwner);
  // AOnReply receives every reply that parses, including those with an error code, so each caller
  // must test Code itself.
  request->SuccessProc = [AOnReply, AOnFail](const QString& AText) {
    TReply reply;
    if (ParseReply(AText, reply)) {
      AOnReply(reply);
    } else {
      AOnFail(AText);
    }
  };
  // A failed GET passes on an empty body, unlike SendPost, which hands over the response text.
  // That is why the GET callers report a fixed message.
  request->FailProc = [AOnFail](THttpError) { AOnFail(QString()); };
  // Started last, once the owner and both handlers are in place.
  request->Start();
}

// One form field. With IsFile set, Value is the path of a local file to send; otherwise it is the
// text itself.
struct TField {
  QString Key;
  QString Value;
  bool IsFile = false;
};

// A multipart POST with the token in the query.
void SendPost(QObject* AOwner, const QString& AURL, const QList<TField>& AFields, TReplyProc AOnReply,
              TFailProc AOnFail) {
  auto* upload = new TFileUploader(AURL);
  upload->AddParameter(QStringLiteral("Token"), GetHttpToken());
  for (const TField& field : AFields) {
    upload->AddFormHeader(field.Key, field.Value, field.IsFile ? TFormHeaderType::FhFile : TFormHeaderType::FhText);
  }
  upload->AddFreeNotifySelf(AOwner);
  // The casts to TFileUploader hold because the sender is the uploader created above.
  upload->OnComplete = [AOnReply, AOnFail](TDownloader* ASender) {
    const QString text = static_cast<TFileUploader*>(ASender)->Response();
    TReply reply;
    if (ParseReply(text, reply)) {
      AOnReply(reply);
    } else {
      AOnFail(text);
    }
  };
  upload->OnFailed = [AOnFail](TDownloader* ASender) { AOnFail(static_cast<TFileUploader*>(ASender)->Response()); };
  upload->Start();
}

// Fetches a package into memory (at most kMaxUserLibPackageBytes).
void FetchBytes(QObject* AOwner, const QString& AURL, std::function<void(const QByteArray&)> AOnDone,
                std::function<void()> AOnFail) {
  auto* download = new TMemoryDownload(AURL);
  download->SetMaxSize(kMaxUserLibPackageBytes);
  download->AddFreeNotifySelf(AOwner);
  download->OnComplete = [AOnDone](TDownloader* ASender) {
    AOnDone(static_cast<TMemoryDownload*>(ASender)->MemoryStream());
  };
  download->OnFailedProc = AOnFail;
  download->Start();
}

// What a failed request reports: the service's own code and message when its
// error reply brings them, else the client's text. A failure never reads as a
// success, not even when its body says code 0.
std::pair<int, QString> FailureReport(const QString& ABody, const QString& AFallback) {
  TReply reply;
  if (!ParseReply(ABody, reply) || reply.Code == 0) return {1, AFallback};
  // A body with code 403 and no message gives 403 with the fallback text. A body with code 0, or
  // one that is no reply, has already given 1 with the fallback.
  return {reply.Code, reply.Message.isEmpty() ? AFallback : reply.Message};
}

// Deletes an upload package; one that cannot be deleted is logged.
void DeletePackage(const QString& APath) {
  // A missing file is no error: callers also come here when no package was written, or with an
  // empty path because the library is gone.
  if (QFileInfo::exists(APath) && !QFile::remove(APath)) {
    TLogger::GetInstance().Error(QStringLiteral("Cannot delete the library package ") + APath);
  }
}

}  // namespace

QString GetPublicLibThumbPath() { return GetMyLibsPath() + QStringLiteral("/publicthumb"); }

// The id comes from the service and becomes a file name. "lib_12" gives lib_12.png in the
// thumbnail folder, while an id with a slash or a dot does not match and gives an empty path,
// which FetchPublicThumb takes as nothing to fetch.
QString PublicLibThumbFile(const QString& ALibID) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
  if (!plain.match(ALibID).hasMatch()) return {};
  return GetPublicLibThumbPath() + u'/' + ALibID + QStringLiteral(".png");
}

// The context of one operation, copied into each handler so that it outlives the call that began
// it. LibID is the service's id as it was at the start and stays the same for all later steps.
struct TFeskUserLibSync::TOp {
  QString LibGuid;
  QString LibID;
  TUserLibSyncCallBack Callback;

  // Does nothing without a callback, so handlers can report unconditionally. The users argument is
  // optional and stays empty in the calls of this class's operations here.
  void Report(int ACode, const QString& AMessage, const QList<TUserLibShareUserInfo>& AUsers = {}) const {
    if (!Callback) return;
    TUserLibSyncCallBackInfo info;
    info.LibGuid = LibGuid;
    info.Code = ACode;
    info.ServerMessage = AMessage;
    info.ShareUserList = AUsers;
    Callback(info);
  }
};

TFeskUserLibSync::TFeskUserLibSync(QObject* AParent) : QObject(AParent) {}
TFeskUserLibSync::~TFeskUserLibSync() = default;

// The flag has two homes: the manager's own when there is one, else the local member.
// RaiseNeedBuild and RebuildNow choose in the same way and must stay in step with this.
bool TFeskUserLibSync::IsNeedBuildLibrary() const {
  return FManager != nullptr ? FManager->IsNeedBuildLibrary() : FIsNeedBuildLibrary;
}

void TFeskUserLibSync::RaiseNeedBuild() {
  if (FManager != nullptr) {
    FManager->SetIsNeedBuildLibrary(true);
  } else {
    FIsNeedBuildLibrary = true;
  }
}

// Builds at once and then clears the flag, as the build has covered what was pending. Without a
// manager there is nothing to build and only the flag is reset.
void TFeskUserLibSync::RebuildNow(const QString& AShowLibGuid) {
  if (FManager != nullptr) {
    FManager->BuildLibrary(true, AShowLibGuid);
    FManager->SetIsNeedBuildLibrary(false);
  } else {
    FIsNeedBuildLibrary = false;
  }
}

// While the manager dialog is open, the build is only noted in the flag, so the libraries are not
// rebuilt underneath it. Otherwise it runs now.
void TFeskUserLibSync::RebuildDeferred() {
  if (FManager != nullptr && FManager->IsShowManagerDlg()) {
    FManager->SetIsNeedBuildLibrary(true);
  } else {
    RebuildNow(QString());
  }
}

// Picks one action by priority: a pending download comes before local changes, and only a library
// with neither is checked against the service. An unknown guid returns without calling back, so a
// caller must not wait for an answer in that case.
void TFeskUserLibSync::SyncOne(const QString& ALibGuid, TUserLibSyncCallBack ACallBackProc) {
  const TFeskUserLibAsset* lib = FUserlibGroup != nullptr ? FUserlibGroup->FindLib(ALibGuid) : nullptr;
  if (lib == nullptr) return;
  const TFeskUserLibInfo& info = lib->UserLibInfo();
  if (info.FIsNeedDownLoad) {
    DownloadUserLib(ALibGuid, info.FLibID, std::move(ACallBackProc));
  } else if (info.FIsMotified) {
    SyncUserLib(ALibGuid, std::move(ACallBackProc));
  } else {
    CheckSyncInfo(ALibGuid, std::move(ACallBackProc));
  }
}

// The common end for a library the service no longer knows. The group marks it as deleted first;
// only if that works are the libraries rebuilt, listeners told and the given code passed on.
// Otherwise the callback gets code 1.
void TFeskUserLibSync::MarkDeletedAndReport(const TOp& AOp, int ACode, const QString& AMessage) {
  if (FUserlibGroup == nullptr || !FUserlibGroup->AfterCheckSyncInfo(AOp.LibGuid, TUserLibCloudState::csDelete)) {
    AOp.Report(1, Text(TFeskMessageID::msgUserLibSyncFailedHint));
    return;
  }
  RebuildDeferred();
  if (FManager != nullptr) FManager->Event().DispatchLibManagerChangeEvent();
  AOp.Report(ACode, AMessage);
}

// Sends the local version and lets the service decide whether a sync is needed. The callback fires
// once, either here or at the end of DoSync, which takes over the same operation.
void TFeskUserLibSync::CheckSyncInfo(const QString& ALibGuid, TUserLibSyncCallBack ACallBackProc) {
  const TFeskUserLibAsset* lib = FUserlibGroup != nullptr ? FUserlibGroup->FindLib(ALibGuid) : nullptr;
  if (lib == nullptr) return;
  const TOp op{ALibGuid, lib->UserLibInfo().FLibID, std::move(ACallBackProc)};
  const QPointer<TFeskUserLibSync> self(this);
  SendGet(this, TURLHelper::URLs().FLibCheck,
          {{QStringLiteral("Token"), GetHttpToken()},
           {QStringLiteral("id"), op.LibID},
           {QStringLiteral("version"), lib->UserLibInfo().FVersion}},
          [this, op](const TReply& AReply) {
            if (AReply.Code == 0) {
              const TJson* need = Member(AReply.Body, "needSync");
              // Only a JSON true starts the sync. A missing value, 1 or "true" counts as up to
              // date and is reported with code 0.
              if (need != nullptr && need->is_boolean() && need->get<bool>()) {
                DoSync(op);
              } else {
                op.Report(0, AReply.Message);
              }
            } else if (AReply.Code == 404) {
              MarkDeletedAndReport(op, 404, AReply.Message);
            } else {
              op.Report(AReply.Code, AReply.Message);
            }
          },
          [op](const QString&) { op.Report(1, Text(TFeskMessageID::msgUserLibSyncFailedHint)); });
}

// Goes straight to the exchange without asking the service first, which suits a library already
// known to have local changes.
void TFeskUserLibSync::SyncUserLib(const QString& ALibGuid, TUserLibSyncCallBack ACallBackProc) {
  const TFeskUserLibAsset* lib = FUserlibGroup != nullptr ? FUserlibGroup->FindLib(ALibGuid) : nullptr;
  if (lib == nullptr) return;
  DoSync(TOp{ALibGuid, lib->UserLibInfo().FLibID, std::move(ACallBackProc)});
}

// First half of a sync: sends the local index and version, and receives the merged index plus
// lists of what to upload and delete. It then goes one of three ways: fetch a patch, upload a
// package, or commit at once.
void TFeskUserLibSync::DoSync(const TOp& AOp) {
  const TFeskUserLibAsset* lib = FUserlibGroup != nullptr ? FUserlibGroup->FindLib(AOp.LibGuid) : nullptr;
  // When reached from a check, time has passed since the first lookup, so the library may be gone.
  // The callback is already awaited by then, hence the report.
  if (lib == nullptr) {
    AOp.Report(1, Text(TFeskMessageID::msgUserLibSyncFailedHint));
    return;
  }
  const QString failed = Text(TFeskMessageID::msgUserLibSyncFailedHint);
  SendPost(this, TURLHelper::URLs().FLibSync,
           {{QStringLiteral("id"), AOp.LibID},
            {QStringLiteral("version"), lib->UserLibInfo().FVersion},
            {QStringLiteral("file"), lib->GetIndexPath(), true}},
           [this, AOp, failed](const TReply& AReply) {
             if (AReply.Code == 404) {
               MarkDeletedAndReport(AOp, 404, AReply.Message);
               return;
             }
             if (AReply.Code != 0) {
               AOp.Report(AReply.Code, AReply.Message);
               return;
             }
             const QString version = MemberText(AReply.Body, "version");
             const QString newIndex = MemberText(AReply.Body, "newIndex");
             const QString patchPath = MemberText(AReply.Body, "patchPath");
             // The group has to take in the answer before the package is looked for, because the
             // steps below decide by whether a package file exists after that.
             if (FUserlibGroup == nullptr ||
                 !FUserlibGroup->AfterGetUserLibSyncInfoComplete(AOp.LibGuid, version,
                                                                 MemberStrings(AReply.Body, "toUpload"),
                                                                 MemberStrings(AReply.Body, "toDelete"), newIndex)) {
               AOp.Report(1, failed);
               return;
             }
             TFeskUserLibAsset* lib = FUserlibGroup->FindLib(AOp.LibGuid);
             const QString package = lib != nullptr ? lib->GetUploadPatchPath() : QString();
             // No patch path means the service has nothing to send down. A package on disk still
             // has to go up; with none, the new version and index are committed here.
             if (patchPath.isEmpty()) {
               if (lib != nullptr && QFileInfo::exists(package)) {
                 DoPatchUpload(AOp, version, newIndex);
                 return;
               }
               if (!FUserlibGroup->CommitUserLibSync(AOp.LibGuid, version, newIndex)) {
                 AOp.Report(1, failed);
                 return;
               }
               // Only notes that a rebuild is needed; the build itself is left to a later reader
               // of the flag.
               RaiseNeedBuild();
               AOp.Report(0, AReply.Message);
               return;
             }
             // The service's changes are fetched and applied before the local package is uploaded.
             // DoPatchUpload then finishes the operation.
             FetchBytes(
                 this, patchPath,
                 [this, AOp, version, newIndex, failed, package](const QByteArray& AData) {
                   // Looked up again, since the library may have been removed during the fetch.
                   TFeskUserLibAsset* target = FUserlibGroup->FindLib(AOp.LibGuid);
                   if (target == nullptr || !target->AfterDownloadUserLibPatch(AData)) {
                     // A leftover package would be taken for a pending upload the next time its
                     // existence is tested.
                     DeletePackage(package);
                     AOp.Report(1, failed);
                     return;
                   }
                   DoPatchUpload(AOp, version, newIndex);
                 },
                 [AOp, failed, package] {
                   DeletePackage(package);
                   AOp.Report(1, failed);
                 });
           },
           [AOp, failed](const QString& ABody) {
             const auto [code, message] = FailureReport(ABody, failed);
             AOp.Report(code, message);
           });
}

// Second half of a sync. AVersion and ANewIndex are used only when there is no package to send;
// after an upload, the version and index come from that reply, because the upload itself changes
// the library on the service.
void TFeskUserLibSync::DoPatchUpload(const TOp& AOp, const QString& AVersion, const QString& ANewIndex) {
  const QString failed = Text(TFeskMessageID::msgUserLibSyncFailedHint);
  TFeskUserLibAsset* lib = FUserlibGroup != nullptr ? FUserlibGroup->FindLib(AOp.LibGuid) : nullptr;
  if (lib == nullptr) {
    AOp.Report(1, failed);
    return;
  }
  const QString package = lib->GetUploadPatchPath();
  if (!QFileInfo::exists(package)) {
    // Nothing to send: the merged answer ends the exchange.
    if (!FUserlibGroup->CommitUserLibSync(AOp.LibGuid, AVersion, ANewIndex)) {
      AOp.Report(1, failed);
      return;
    }
    // Rebuilds only if an earlier step raised the flag, so an exchange that changed nothing
    // visible costs no build.
    if (IsNeedBuildLibrary()) RebuildDeferred();
    AOp.Report(0, Text(TFeskMessageID::msgUserLibSyncSucceedHint));
    return;
  }
  SendPost(this, TURLHelper::URLs().FLibPatch,
           {{QStringLiteral("id"), AOp.LibID}, {QStringLiteral("file"), package, true}},
           [this, AOp, package, failed](const TReply& AReply) {
             // Deleted whatever the code says, so no later sync mistakes the old package for a new
             // one.
             DeletePackage(package);
             if (AReply.Code == 0) {
               if (FUserlibGroup == nullptr ||
                   !FUserlibGroup->AfterUploadUserLibPatchComplete(AOp.LibGuid, MemberText(AReply.Body, "version"),
                                                                   MemberText(AReply.Body, "newIndex"))) {
                 AOp.Report(1, failed);
                 return;
               }
               if (IsNeedBuildLibrary()) RebuildDeferred();
             }
             // Reached with an error code as well. In that case the group has not been touched and
             // the service's code and message go through as they are.
             AOp.Report(AReply.Code, AReply.Message);
           },
           [AOp, package, failed](const QString& ABody) {
             DeletePackage(package);
             const auto [code, message] = FailureReport(ABody, failed);
             AOp.Report(code, message);
           });
}

// Packs the whole library and uploads it. The operation starts without a LibID, because the
// service assigns the id in its reply and the group stores it with the version.
void TFeskUserLibSync::PublishUserLib(const QString& ALibGuid, TUserLibSyncCallBack ACallBackProc) {
  if (FUserlibGroup == nullptr || FUserlibGroup->FindLib(ALibGuid) == nullptr) return;
  const TOp op{ALibGuid, QString(), std::move(ACallBackProc)};
  const QString failed = Text(TFeskMessageID::msgUserLibUploadFailedHint);
  const QString package = FUserlibGroup->CompressLib(ALibGuid);
  // An empty path is how CompressLib tells that packing failed.
  if (package.isEmpty()) {
    op.Report(1, failed);
    return;
  }
  // Events may run here and change the program's state. What follows uses only the package path
  // and the copies held in op.
  LetPendingMessagesRun();
  SendPost(this, TURLHelper::URLs().FLibUpload, {{QStringLiteral("file"), package, true}},
           [this, op, package, failed](const TReply& AReply) {
             DeletePackage(package);
             // The group is asked only when the code is 0. If it then refuses the new id, the
             // caller gets code 1 although the upload worked; an error code skips this test and is
             // passed on below.
             if (AReply.Code == 0 &&
                 (FUserlibGroup == nullptr ||
                  !FUserlibGroup->AfterPublishComplete(op.LibGuid, MemberText(AReply.Body, "id"),
                                                       MemberText(AReply.Body, "version")))) {
               op.Report(1, failed);
               return;
             }
             op.Report(AReply.Code, AReply.Message);
           },
           [op, package, failed](const QString& ABody) {
             DeletePackage(package);
             const auto [code, message] = FailureReport(ABody, failed);
             op.Report(code, message);
           });
}

// Withdraws the library from the service while its local copy stays in the group. The service id
// is given by the caller and not read from the library.
void TFeskUserLibSync::RemovePublishUserLib(const QString& ALibGuid, const QString& ALibID,
                                            TUserLibSyncCallBack ACallBackProc) {
  if (FUserlibGroup == nullptr || FUserlibGroup->FindLib(ALibGuid) == nullptr) return;
  const TOp op{ALibGuid, ALibID, std::move(ACallBackProc)};
  SendPost(this, TURLHelper::URLs().FLibRemove, {{QStringLiteral("id"), ALibID}},
           [this, op](const TReply& AReply) {
             // The rebuild depends on the group's answer, but the report carries the service's
             // code either way.
             if (AReply.Code == 0 && FUserlibGroup->AfterUnpublishUserLibComplete(op.LibGuid)) RebuildDeferred();
             op.Report(AReply.Code, AReply.Message);
           },
           [op](const QString&) { op.Report(1, Text(TFeskMessageID::msgUserLibRemovePublishFailedHint)); });
}

// Sends the same request as RemovePublishUserLib, but on success also takes the library out of the
// local group.
void TFeskUserLibSync::RemoveUserLib(const QString& ALibGuid, const QString& ALibID,
                                     TUserLibSyncCallBack ACallBackProc) {
  if (FUserlibGroup == nullptr || FUserlibGroup->FindLib(ALibGuid) == nullptr) return;
  const TOp op{ALibGuid, ALibID, std::move(ACallBackProc)};
  SendPost(this, TURLHelper::URLs().FLibRemove, {{QStringLiteral("id"), ALibID}},
           [this, op](const TReply& AReply) {
             if (AReply.Code == 0) {
               // Found again by guid because the reply comes later. If the library has gone in the
               // meantime, the removal is skipped and success is still reported.
               TFeskUserLibAsset* lib = FUserlibGroup->FindLib(op.LibGuid);
               if (lib != nullptr && FUserlibGroup->RemoveLib(lib, true)) RebuildDeferred();
             }
             op.Report(AReply.Code, AReply.Message);
           },
           [op](const QString&) { op.Report(1, Text(TFeskMessageID::msgUserLibRemoveFailedHint)); });
}

void TFeskUserLibSync::DownloadUserLib(const QString& ALibGuid, const QString& ALibID,
                                       TUserLibSyncCallBack ACallBackProc) {
  if (FUserlibGroup == nullptr || FUserlibGroup->FindLib(ALibGuid) == nullptr) return;
  DoDownload(TOp{ALibGuid, ALibID, std::move(ACallBackProc)});
}

// Two requests in a row: the first reply brings only the address of the package, and the second
// fetches its bytes. DownloadUserLib and DownloadPublicLib both end here, so their callbacks fire
// from this chain.
void TFeskUserLibSync::DoDownload(const TOp& AOp) {
  const QString failed = Text(TFeskMessageID::msgUserLibDownloadFailedHint);
  SendGet(this, TURLHelper::URLs().FLibDownload,
          {{QStringLiteral("id"), AOp.LibID}, {QStringLiteral("Token"), GetHttpToken()}},
          [this, AOp, failed](const TReply& AReply) {
            if (AReply.Code != 0) {
              AOp.Report(AReply.Code, AReply.Message);
              return;
            }
            FetchBytes(
                this, MemberText(AReply.Body, "URL"),
                [this, AOp, failed](const QByteArray& AData) {
                  if (FUserlibGroup == nullptr || !FUserlibGroup->AfterDownloadUserLibComplete(AOp.LibGuid, AData)) {
                    AOp.Report(1, failed);
                    return;
                  }
                  // Builds even while the manager dialog is open, unlike RebuildDeferred, and
                  // names the library to show. It precedes the events so that listeners find the
                  // library already built.
                  RebuildNow(AOp.LibGuid);
                  const TFeskUserLibAsset* lib = FUserlibGroup->FindLib(AOp.LibGuid);
                  if (FManager != nullptr && lib != nullptr) {
                    // A public library tells its own item what happened; any other library sends
                    // the general manager event.
                    if (lib->UserLibInfo().FIsPublicLib) {
                      FManager->Event().DispatchPublicLibChangeEvent(AOp.LibGuid, TPublicLibItemChangeState::pcDownload);
                    } else {
                      FManager->Event().DispatchLibManagerChangeEvent();
                    }
                  }
                  AOp.Report(0, Text(TFeskMessageID::msgUserLibDownloadSucceedHint));
                },
                [AOp, failed] { AOp.Report(1, failed); });
          },
          [AOp, failed](const QString&) { AOp.Report(1, failed); });
}

// Adds the public library to the account on the service first, and downloads it only after the
// group has accepted that step. An error in between ends the operation before any package is
// fetched.
void TFeskUserLibSync::DownloadPublicLib(const QString& ALibGuid, const QString& ALibID,
                                         TUserLibSyncCallBack ACallBackProc) {
  if (FUserlibGroup == nullptr || FUserlibGroup->FindLib(ALibGuid) == nullptr) return;
  const TOp op{ALibGuid, ALibID, std::move(ACallBackProc)};
  const QString failed = Text(TFeskMessageID::msgUserLibDownloadPublicLibFailedHint);
  SendPost(this, TURLHelper::URLs().FLibAddPublicLib, {{QStringLiteral("id"), ALibID}},
           [this, op, failed](const TReply& AReply) {
             if (AReply.Code != 0) {
               op.Report(AReply.Code, AReply.Message);
             } else if (!FUserlibGroup->AfterCheckDownloadPublicLibComplete(op.LibGuid)) {
               op.Report(1, failed);
             } else {
               // Hands over the same op, so the callback fires at the end of the download and not
               // here.
               DoDownload(op);
             }
           },
           [op, failed](const QString&) { op.Report(1, failed); });
}

// The reverse of DownloadPublicLib: the service drops the library from the account, then the group
// does its part, and a rebuild follows only if the group reports success.
void TFeskUserLibSync::RemovePublicLib(const QString& ALibGuid, const QString& ALibID,
                                       TUserLibSyncCallBack ACallBackProc) {
  if (FUserlibGroup == nullptr || FUserlibGroup->FindLib(ALibGuid) == nullptr) return;
  const TOp op{ALibGuid, ALibID, std::move(ACallBackProc)};
  SendPost(this, TURLHelper::URLs().FLibRemovePublicLib, {{QStringLiteral("id"), ALibID}},
           [this, op](const TReply& AReply) {
             if (AReply.Code == 0 && FUserlibGroup->AfterRemovePublicLibComplete(op.LibGuid)) RebuildDeferred();
             op.Report(AReply.Code, AReply.Message);
           },
           [op](const QString&) { op.Report(1, Text(TFeskMessageID::msgUserLibRemovePublicLibFaildHint)); });
}

// Brings the local group in line with the service's full list in two passes: libraries missing
// from the list are marked deleted, then the listed ones are merged. If AFreeComponent is given,
// the request is registered with it instead of with this object.
void TFeskUserLibSync::GetAllCloudUserLibInfo(QObject* AFreeComponent, TUserLibSyncCallBack ACallBackProc) {
  const TOp op{QString(), QString(), std::move(ACallBackProc)};
  const QString failed = Text(TFeskMessageID::msgUserLibGetAllCloudLibsFailedHint);
  SendGet(AFreeComponent != nullptr ? AFreeComponent : this, TURLHelper::EnterpriseURL().FLibList,
          {{QStringLiteral("Token"), GetHttpToken()}},
          [this, op, failed](const TReply& AReply) {
            if (FUserlibGroup == nullptr) return op.Report(1, failed);
            if (AReply.Code != 0) return op.Report(AReply.Code, AReply.Message);
            const TJson* libs = Member(AReply.Body, "libs");
            // Without the list nothing can be told gone from the cloud.
            if (libs == nullptr || !libs->is_array()) return op.Report(1, failed);
            // Taken before any change, to be compared after the merge.
            const qsizetype shown = FUserlibGroup->ShowUserLibList().size();
            QList<TFeskUserLibSyncInfo> list;
            QSet<QString> ids;
            for (const TJson& item : *libs) {
              TFeskUserLibSyncInfo info;
              info.LibID = FieldText(item, "id");
              info.Name = FieldText(item, "name");
              info.Description = FieldText(item, "description");
              info.Version = FieldText(item, "version");
              info.OwnerEmail = FieldText(item, "ownerEmail");
              info.SharedCount = FieldInt(item, "SharedCount");
              info.isPublic = FieldBool(item, "isPublic");
              // Without an id an entry cannot be matched to a local library, so it is left out of
              // both the list and the id set.
              if (info.LibID.isEmpty()) continue;
              ids.insert(info.LibID);
              list << info;
            }
            // Collected first and handled in a second loop, because marking a library may alter
            // the list being walked.
            QStringList gone;
            for (const TFeskUserLibAsset* lib : FUserlibGroup->UserLibList()) {
              // Only shared libraries can be missing from the cloud; purely local ones are left
              // alone. An empty array is a valid answer and makes all shared libraries count as
              // gone.
              if (lib->UserLibInfo().FIsShared && !ids.contains(lib->UserLibInfo().FLibID)) gone << lib->ID();
            }
            for (const QString& id : gone) {
              if (FUserlibGroup->AfterCheckSyncInfo(id, TUserLibCloudState::csDelete)) RaiseNeedBuild();
            }
            // With 5 libraries shown before and 6 after the merge, a rebuild is due. An update
            // that leaves the number at 5 raises nothing here, but a library marked deleted above
            // has already raised the flag.
            if (!list.isEmpty() && FUserlibGroup->AfterGetAllCloudUserLibInfoComplete(list) &&
                FUserlibGroup->ShowUserLibList().size() != shown)
              RaiseNeedBuild();
            // One rebuild at the end covers both passes, however many libraries changed. It also
            // serves a flag raised by an earlier operation.
            if (IsNeedBuildLibrary()) RebuildNow(QString());
            op.Report(AReply.Code, AReply.Message);
          },
          [op, failed](const QString&) { op.Report(1, failed); });
}

// Follows the same two passes as GetAllCloudUserLibInfo, but for public libraries, and starts the
// thumbnail downloads as well.
void TFeskUserLibSync::GetAllPublicLibInfo(QObject* AFreeComponent, TUserLibSyncCallBack ACallBackProc) {
  const TOp op{QString(), QString(), std::move(ACallBackProc)};
  const QString failed = Text(TFeskMessageID::msgUserLibGetAllCloudLibsFailedHint);
  SendGet(AFreeComponent != nullptr ? AFreeComponent : this, TURLHelper::URLs().FLibPublicLibs,
          {{QStringLiteral("Token"), GetHttpToken()}},
          [this, op, failed](const TReply& AReply) {
            if (FUserlibGroup == nullptr) return op.Report(1, failed);
            if (AReply.Code != 0) return op.Report(AReply.Code, AReply.Message);
            const TJson* libs = Member(AReply.Body, "libs");
            // A reply without a list must fail here; reading it as empty would mark all local
            // public libraries as gone.
            if (libs == nullptr || !libs->is_array()) return op.Report(1, failed);
            QList<TFeskPublicLibInfo> list;
            QSet<QString> ids;
            for (const TJson& item : *libs) {
              TFeskPublicLibInfo info;
              info.LibID = FieldText(item, "id");
              info.Name = FieldText(item, "name");
              info.Description = FieldText(item, "description");
              info.Version = FieldText(item, "version");
              info.ShareCount = FieldInt(item, "SharedCount");
              info.ThumbURL = FieldText(item, "thumbURL");
              info.OwnerID = FieldText(item, "userID");
              info.OwnerName = FieldText(item, "userName");
              info.OwnerEmail = FieldText(item, "userEmail");
              info.IsAdd = FieldBool(item, "isAdded");
              info.PreviewURL = FieldText(item, "previewURL");
              if (info.LibID.isEmpty()) continue;
              ids.insert(info.LibID);
              list << info;
            }
            QStringList gone;
            for (const TFeskUserLibAsset* lib : FUserlibGroup->UserLibList()) {
              // Looks only at libraries flagged as public, so the user's own libraries cannot be
              // marked by this list.
              if (lib->UserLibInfo().FIsPublicLib && !ids.contains(lib->UserLibInfo().FLibID)) gone << lib->ID();
            }
            for (const QString& id : gone) {
              if (FUserlibGroup->AfterCheckLocalPublicLib(id, TUserLibCloudState::csDelete)) RaiseNeedBuild();
            }
            if (!list.isEmpty() && FUserlibGroup->AfterGetAllPublicLibInfoComplete(list)) {
              // Thumbnails are requested only after the group has accepted the list. The report
              // below does not wait for them, so the callback may run before the pictures are on
              // disk.
              for (const TFeskPublicLibInfo& info : list) FetchPublicThumb(info);
            }
            if (IsNeedBuildLibrary()) RebuildNow(QString());
            op.Report(AReply.Code, AReply.Message);
          },
          [op, failed](const QString&) { op.Report(1, failed); });
}

// Has no completion handlers, so a failed download is not reported to the operation's callback. An
// entry without an address or a usable file name is skipped.
void TFeskUserLibSync::FetchPublicThumb(const TFeskPublicLibInfo& AInfo) {
  if (AInfo.ThumbURL.isEmpty()) return;
  const QString target = PublicLibThumbFile(AInfo.LibID);
  if (target.isEmpty()) return;
  // mkpath creates missing parent folders too and succeeds if the folder already exists.
  QDir().mkpath(GetPublicLibThumbPath());
  auto* download = new TFileDownloader(AInfo.ThumbURL);
  download->SetSavePath(target);
  // The picture must land under exactly the name PublicLibThumbFile gives, or a reader that asks
  // for that name would not find it.
  download->SetAutoRename(false);
  // Thumbnails share the size limit of library packages.
  download->SetMaxSize(kMaxUserLibPackageBytes);
  download->AddParameter(QStringLiteral("clientversion"), QStringLiteral("3.4.1.2"));
  download->AddFreeNotifySelf(this);
  download->Start();
}

}  // namespace tavlo
