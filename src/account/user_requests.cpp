// The account service requests of the user manager: login, user information,
// registration, nickname and the avatar picture.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <nlohmann/json.hpp>

#include "account/json_fields.h"
#include "account/user_manager.h"
#include "account/user_profile.h"
#include "foundation/app_folders.h"
#include "foundation/assertions.h"
#include "foundation/file_utils.h"
#include "foundation/http_call.h"
#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/platform_services.h"
#include "foundation/service_reply.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;

// Avatars larger than this are refused.
constexpr qint64 kMaxAvatarBytes = 8 * 1024 * 1024;

// A service reply: false when the text is empty or no JSON object.
bool ReadReply(const QString& AText, json& AReply) {
  // AReply is left as it was for an empty text; callers pass a fresh null value, for which
  // ReplyCode gives -1 and ReplyMessage an empty text.
  if (AText.isEmpty()) return false;
  AReply = ParsePeerJsonOrDiscarded<json>(AText);
  return AReply.is_object();
}

// A missing code, one that is no integer and one that does not fit all give -1, which can never
// pass for the success code 0. It may be called on a reply that is no object, since find then
// returns end().
qint64 ReplyCode(const json& AReply) {
  const auto code = AReply.find("code");
  return code != AReply.end() && code->is_number_integer() ? CheckedJsonInteger<qint64>(*code).value_or(-1) : -1;
}

// The service's message, shortened: it is shown as it came.
QString ReplyMessage(const json& AReply) {
  const auto message = AReply.find("message");
  return message != AReply.end() && message->is_string()
             ? ShortenPeerText(QString::fromStdString(message->get<std::string>()))
             : QString();
}

// A signed request of the account service with the client version in its query.
THttpRequest* AccountRequest(const QString& AURL, THttpMethod AMethod, QObject* AOwner) {
  // The request is returned unstarted: the caller adds its fields and handlers first and calls
  // Start last.
  auto* request = new THttpRequest(AURL);
  request->SetMethod(AMethod);
  request->SetSignatureMode(TSignatureMode::smSignParameterAndContent);
  request->AddParameter(QStringLiteral("clientversion"), GetServiceSettings().ClientVersion);
  request->AddFreeNotifySelf(AOwner);
  return request;
}

// A reply that carries a user: with code 0 AApply takes it (an exception there
// gives the text of AParseError), else the reply's message goes to AFailProc.
// True when the user was applied.
bool ApplyUserReply(const QString& AText, const std::function<void(json&)>& AApply,
                    const std::function<void(const QString&)>& AFailProc, TFeskMessageID AParseError) {
  json reply;
  // An unreadable text and a refusal by the service end alike here; for the unreadable one the
  // message is empty.
  if (!ReadReply(AText, reply) || ReplyCode(reply) != 0) {
    if (AFailProc) AFailProc(ReplyMessage(reply));
    return false;
  }
  try {
    AApply(reply);
  } catch (const std::exception&) {
    if (AFailProc) AFailProc(Msg(AParseError));
    return false;
  }
  // The caller runs its success handler after this return, outside the try above, so an exception
  // from that handler is not reported as a parse error.
  return true;
}

void AddMachineFields(THttpRequest& ARequest) {
  ARequest.AddFormHeader(QStringLiteral("mac"), GetWinPlatform().GetMacAddress(), TFormHeaderType::FhText);
  ARequest.AddFormHeader(QStringLiteral("platform"), GetServiceSettings().SystemName, TFormHeaderType::FhText);
}

}  // namespace

// Logs in with e-mail or phone number and password. The handlers share ownership of UserInfo, so
// it outlives the caller until the answer comes, and a successful reply is parsed into that same
// object. The returned QPointer turns null once the request is destroyed.
QPointer<THttpRequest> TUserManager::LoginRequest(QObject* Component, std::shared_ptr<TUserInfo> UserInfo,
                                                  TUserProc ASuccessProc, TLoginFailProc AFailProc) {
  // Stays true until one of the two handlers below runs; each clears it before calling back, so a
  // callback already sees the login as finished.
  FIsOnlineLoging = true;
  THttpRequest* request = AccountRequest(TURLHelper::UserURL().FLogin, THttpMethod::HmPOST, Component);
  const auto text = TFormHeaderType::FhText;
  // The account is the e-mail where there is one, sent in both fields; otherwise the phone number
  // is the account and no "email" field is sent.
  if (!UserInfo->Email().isEmpty()) {
    request->AddFormHeader(QStringLiteral("account"), UserInfo->Email(), text);
    request->AddFormHeader(QStringLiteral("email"), UserInfo->Email(), text);
  } else {
    request->AddFormHeader(QStringLiteral("account"), UserInfo->PhoneNumber(), text);
  }
  request->AddFormHeader(QStringLiteral("password"), UserInfo->Password(), text);
  AddMachineFields(*request);
  // Integer division: counts 0 and 1 send 0, counts 2 and 3 send 1. The count grows by one in
  // FailProc below and returns to 0 with a successful login.
  request->AddFormHeader(QStringLiteral("rand"), QString::number(UserInfo->RandCount() / 2), text);
  request->SuccessProc = [this, UserInfo, ASuccessProc, AFailProc](const QString& AText) {
    FIsOnlineLoging = false;
    json reply;
    // Kept apart from the code, because three cases follow: a readable reply, a text that is no
    // reply, and an empty text.
    const bool read = ReadReply(AText, reply);
    if (read && ReplyCode(reply) == 0) {
      try {
        // The user is filled in and marked online before SetCurrentUser, so whatever that call
        // triggers sees the finished state.
        TUserInfo::ParseWebSource(reply, *UserInfo);
        UserInfo->SetRandCount(0);
        UserInfo->SetUserStatus(TUserLoginStatus::OnlineLogin);
        SetCurrentUser(UserInfo.get());
      } catch (const std::exception&) {
        // The parse may have stopped halfway through UserInfo, so no current user is kept rather
        // than a half-filled one.
        SetCurrentUser(nullptr);
        if (AFailProc) AFailProc(Msg(TFeskMessageID::msgUserParseNetworkDataError), TLoginHttpCode::lhcNoReply);
        return;
      }
      if (ASuccessProc) ASuccessProc(*UserInfo);
    } else if (!read && !AText.isEmpty()) {
      // A text that is no reply cannot be read: nobody stays logged in on it.
      SetCurrentUser(nullptr);
      if (AFailProc) AFailProc(Msg(TFeskMessageID::msgUserParseNetworkDataError), TLoginHttpCode::lhcNoReply);
    } else if (AFailProc) {
      // Reached by a refusal, which passes on the service's code and message, and by an empty
      // text, which counts as code -1 with an empty message. The current user is left alone in
      // both cases.
      AFailProc(ReplyMessage(reply), GetLoginHttpCode(read ? ReplyCode(reply) : -1));
    }
  };
  request->FailProc = [this, UserInfo, AFailProc](THttpError) {
    // Counts failed requests only; a refusal by the service arrives in SuccessProc and leaves the
    // count unchanged.
    UserInfo->SetRandCount(UserInfo->RandCount() + 1);
    FIsOnlineLoging = false;
    if (AFailProc) AFailProc(Msg(TFeskMessageID::msgConnectionNetworkError), TLoginHttpCode::lhcNoReply);
  };
  request->Start();
  return request;
}

// Fetches the current user's data again with the stored token. A missing current user is reported
// through AFailProc at once, without a request.
void TUserManager::RefreshUserInfo(QObject* AObject, std::function<void()> ASuccessProc, TFailProc AFailProc) {
  if (!FCurrentUser) {
    if (AFailProc) AFailProc(Msg(TFeskMessageID::msgUserRefreshUserInfoError));
    return;
  }
  THttpRequest* request = AccountRequest(TURLHelper::UserURL().FRefresh, THttpMethod::HmGET, AObject);
  request->AddParameter(QStringLiteral("Token"), FCurrentUser->SID());
  // Copied by value: the current user may be another one by the time the answer arrives, and the
  // handler compares against this e-mail.
  const QString email = FCurrentUser->Email();
  request->SuccessProc = [this, email, ASuccessProc, AFailProc](const QString& AText) {
    const auto apply = [this, &email](json& AReply) {
      // The answer is about the user it was asked for only.
      if (!FCurrentUser || FCurrentUser->Email() != email) RaiseOlvarError(QStringLiteral("user changed"));
      // This reply never replaces the login token.
      AReply.at("payload").erase("sid");
      // A reply without "payload" does not get this far: at() throws, and ApplyUserReply reports
      // the refresh error instead. Parsing goes into the current user object itself, so its token
      // survives.
      TUserInfo::ParseWebSource(AReply, *FCurrentUser);
      FCurrentUser->SetUserStatus(TUserLoginStatus::OnlineLogin);
      SetCurrentUser(FCurrentUser.get());
    };
    if (ApplyUserReply(AText, apply, AFailProc, TFeskMessageID::msgUserRefreshUserInfoError) && ASuccessProc) {
      ASuccessProc();
    }
  };
  request->FailProc = [AFailProc](THttpError) {
    if (AFailProc) AFailProc(Msg(TFeskMessageID::msgConnectionNetworkError));
  };
  request->Start();
}

// Confirms a remembered login with its token, using the refresh address in place of the login one.
// The caller must make sure there is a current user, since it is used here without a check. There
// are no callbacks: the outcome shows in the user's status and through SetCurrentUser.
QPointer<THttpRequest> TUserManager::TokenLoginRequest() {
  FIsOnlineLoging = true;
  THttpRequest* request = AccountRequest(TURLHelper::UserURL().FRefresh, THttpMethod::HmGET, this);
  request->AddParameter(QStringLiteral("Token"), FCurrentUser->SID());
  const QString email = FCurrentUser->Email();
  // As the password login ends: the service's refusal asks for a new login,
  // no usable reply leaves the user working offline.
  const auto failed = [this](bool ARefused) {
    FIsOnlineLoging = false;
    if (FCurrentUser) FCurrentUser->SetUserStatus(TUserLoginStatus::OfflineLoginError);
    // Only a readable reply with a code other than 0 passes true. Unreadable text, a changed user,
    // a parse error and a network failure pass false and do not start the timer.
    if (ARefused) FTimer.start();
  };
  request->SuccessProc = [this, email, failed](const QString& AText) {
    json reply;
    if (!ReadReply(AText, reply)) return failed(false);
    // An object without a usable "code" gives -1 and so counts as a refusal, not as an unreadable
    // reply.
    if (ReplyCode(reply) != 0) return failed(true);
    if (!FCurrentUser || FCurrentUser->Email() != email) return failed(false);
    try {
      // The stored token stays the token.
      reply.at("payload").erase("sid");
      TUserInfo::ParseWebSource(reply, *FCurrentUser);
    } catch (const std::exception&) {
      return failed(false);
    }
    FIsOnlineLoging = false;
    // As after a password login, the count of failed requests starts again from 0.
    FCurrentUser->SetRandCount(0);
    FCurrentUser->SetUserStatus(TUserLoginStatus::OnlineLogin);
    SetCurrentUser(FCurrentUser.get());
  };
  request->FailProc = [failed](THttpError) { failed(false); };
  request->Start();
  return request;
}

// Registers an account and, on success, makes it the current user at once, with no separate login.
// The reply is parsed into the caller's UserInfo, which the handlers keep alive until then.
void TUserManager::RegisterRequest(QObject* AObject, std::shared_ptr<TUserInfo> UserInfo, TUserProc ASuccessProc,
                                   TFailProc AFailProc) {
  THttpRequest* request = AccountRequest(TURLHelper::EnterpriseURL().FRegisters, THttpMethod::HmPOST, AObject);
  const auto text = TFormHeaderType::FhText;
  request->AddFormHeader(QStringLiteral("name"), UserInfo->EnterpriseInfo().FCompanyInfo.FName, text);
  request->AddFormHeader(QStringLiteral("phone"), UserInfo->PhoneNumber(), text);
  request->AddFormHeader(QStringLiteral("experience"), UserInfo->WorkExperience(), text);
  request->AddFormHeader(QStringLiteral("profession"), UserInfo->WorkPost(), text);
  request->AddFormHeader(QStringLiteral("code"), UserInfo->Code(), text);
  request->AddFormHeader(QStringLiteral("email"), UserInfo->Email(), text);
  request->AddFormHeader(QStringLiteral("password"), UserInfo->Password(), text);
  AddMachineFields(*request);
  request->SuccessProc = [this, UserInfo, ASuccessProc, AFailProc](const QString& AText) {
    const auto apply = [this, &UserInfo](json& AReply) {
      TUserInfo::ParseWebSource(AReply, *UserInfo);
      UserInfo->SetUserStatus(TUserLoginStatus::OnlineLogin);
      SetCurrentUser(UserInfo.get());
    };
    // ASuccessProc runs only after the user was applied; a refusal or a parse error has already
    // gone to AFailProc inside ApplyUserReply.
    if (ApplyUserReply(AText, apply, AFailProc, TFeskMessageID::msgUserLoginFailed) && ASuccessProc) {
      ASuccessProc(*UserInfo);
    }
  };
  request->FailProc = [AFailProc](THttpError) {
    if (AFailProc) AFailProc(Msg(TFeskMessageID::msgUserNetworkError));
  };
  request->Start();
}

// Renames the user at the service first and changes the local copies only after it agreed, so a
// failure leaves the old name in place.
void TUserManager::ResetUserNickName(QObject* AObj, const QString& ANewName, std::function<void()> ASuccessProc,
                                     TFailProc AFailProc) {
  auto* call = new THTTP(AObj, TURLHelper::UserURL().FResetNickName,
                         {MakeHeaderParam(QStringLiteral("name"), ANewName)});
  const QString email = CurrentUserEmail();
  call->OnSuccess = [this, email, ANewName, ASuccessProc](const json&) {
    // If another user logged in meanwhile, the name is not put on that account, yet the caller is
    // still told of the success. The name comes from the request; the reply's content is not used.
    if (FCurrentUser && FCurrentUser->Email() == email) {
      FCurrentUser->SetNickName(ANewName);
      // The profile holds its own copy of the user, so it must be refreshed before Save, which
      // writes only the profile's list.
      Profile().SetLastUser(FCurrentUser.get());
      Profile().Save();
    }
    if (ASuccessProc) ASuccessProc();
  };
  call->OnFail = [AFailProc](const QString& AText) {
    if (AFailProc) AFailProc(AText);
  };
  // Comes last, when both handlers are in place.
  call->Post();
}

void TUserManager::RefreshUserAvatar() {
  // FDownloader also serves as the guard against a second download: while it is set, further calls
  // do nothing.
  if (!FCurrentUser || FCurrentUser->AvatarURL().isEmpty() || FDownloader) return;
  const QString email = FCurrentUser->Email();
  const QString digest = GetTextMD5(email);
  auto* downloader = new TFileDownloader();
  downloader->SetURL(FCurrentUser->AvatarURL());
  downloader->AddParameter(QStringLiteral("clientversion"), GetServiceSettings().ClientVersion);
  // The picture goes to the temporary folder first; AvatarDownloaded moves it into the user's
  // folder, so an unfinished download never replaces the present avatar.
  downloader->SetSavePath(GetTempPath() + QLatin1Char('/') + digest + QStringLiteral(".png"));
  downloader->SetAutoRename(false);
  downloader->SetMaxSize(kMaxAvatarBytes);
  downloader->AddFreeNotifySelf(this);
  downloader->OnCompleteProc = [this, downloader, email, digest] {
    AvatarDownloaded(email, digest, downloader->SavePath());
  };
  FDownloader = downloader;
  downloader->Start();
}

// Moves the finished download into place and records its path. If the move fails or the file is no
// picture, the files are removed and the path is cleared. A picture for a user who is no longer
// current is ignored.
void TUserManager::AvatarDownloaded(const QString& AEmail, const QString& ADigest, const QString& AFile) {
  // The picture belongs to the account it was fetched for.
  if (!FCurrentUser || FCurrentUser->Email() != AEmail || !QFileInfo::exists(AFile)) return;
  const QString target =
      GetUserPath() + QLatin1Char('/') + ADigest + QLatin1Char('.') + QFileInfo(AFile).suffix();
  bool moved = false;
  try {
    ForceDirectory(GetUserPath());
    // QFile::rename does not overwrite an existing file, so the previous avatar has to go first.
    DeleteFileIfExists(target, true);
    moved = QFile::rename(AFile, target);
  } catch (const std::exception&) {
    moved = false;
  }
  // Decoding is the test of the content: a file that QImage cannot load is not kept, whatever its
  // suffix says.
  if (moved && !QImage(target).isNull()) {
    FCurrentUser->SetAvatarLocalPath(target);
  } else {
    QFile::remove(AFile);
    if (moved) QFile::remove(target);
    // The previous picture may already be deleted at this point, so the path must not go on naming
    // it.
    FCurrentUser->SetAvatarLocalPath(QString());
  }
  // Updates the profile's copy before the listeners are told, so that they find the same path
  // there.
  Profile().SetLastUser(FCurrentUser.get());
  NotifyUserChanged(TUserChangeKind::MtUserInfo);
}

}  // namespace tavlo
