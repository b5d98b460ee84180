#pragma once

// The one object that knows who is logged in: offline login from the profile,
// its confirmation by the account service, the account requests and the
// account dialogs.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "account/user_display.h"
#include "account/user_info.h"
#include "core/multi_instance_service.h"
#include "foundation/observer.h"
#include "foundation/user_manager.h"
#include "toolkit/toolkit_types.h"

class QWidget;

namespace tavlo {

class TFileDownloader;
class THttpRequest;
class TUserProfile;

TAVLO_ENUM(TLoginStatus, LsAlreadyLoggedIn, LsLogout)
TAVLO_ENUM(TUserOption, opUserInfo, opLogin, opWelcome)
using TUserOptions = TEnumSet<TUserOption>;
// The kind of a login failure.
TAVLO_ENUM(TLoginHttpCode, lhcSuccess, lhcNoReply, lhcRefused, lhcCode1001, lhcCode1002, lhcAbnormalAccount)
enum class TUserChangeKind { MtLogin, MtUserInfo };

TLoginHttpCode GetLoginHttpCode(qint64 ACode);

// The options of the next login dialog.
struct TLoginSetting {
  bool ShowRegisterPanel = false;
  bool RegisterCompleteAlert = true;
  bool IsCloseBeforeAlert = true;
  void ResetLoginModeSetting() { *this = TLoginSetting(); }
};

// Told to the observers when a user is made current or dropped.
class TUserMessage : public TMessage {
 public:
  explicit TUserMessage(TLoginStatus ALoginStatus) : LoginStatus(ALoginStatus) {}
  TLoginStatus LoginStatus;
};

// Told to the observers when the current user's picture changed.
class TUserInfoMessage : public TMessage {};

class TUserManager : public QObject, public IUserManager, public IUserInfoChange {
  Q_OBJECT
 public:
  using TUserProc = std::function<void(TUserInfo& AUserInfo)>;
  using TLoginFailProc = std::function<void(const QString& AMessage, TLoginHttpCode ACode)>;
  using TFailProc = std::function<void(const QString& AMessage)>;

  TUserManager();
  // Records the current user as last user and saves the profile.
  ~TUserManager() override;

  // IUserManager
  // True when the service settings name a real host and the account dialogs are registered.
  bool IsAvailable() const override;
  bool CheckLogin(bool IsAlert) override;
  QString CurrentUserEmail() const override;
  void SetEvents(const TUserManagerEvents& events) override { FEvents = events; }
  void AutoLoginUser() override;
  QString CurrentUserNickName() const override;
  QImage CurrentUserPicture() const override;
  QString CurrentUserID() const override;
  int CurrentUserTeamRole() const override;
  QString CurrentUserPasswordForSignIn() const override;
  void AskPasswordForSignIn(std::function<void(const QString& APassword)> ADone) override;
  QString CurrentUserCompanyName() const override;
  void SendUserFeedback(const TUserFeedback& feedback, std::function<void(bool sent)> done) override;
  void ShowUserInfo() override;
  // The notices part, answered by the notices manager.
  int UnreadNoticeCount() const override;
  QList<int> UnreadNoticeLevels() const override;
  void SetNoticesListener(std::function<void()> listener) override;
  // Nothing while not Enable (the viewer program).
  void StartNotices() override;
  void StopNotices() override;

  // IUserInfoChange: another instance changed the user.
  void ReloadUserInfo() override;

  bool Enable() const { return FEnable; }
  // Off in the viewer program, where the notices stay off too.
  void SetEnable(bool AValue);
  TLoginSetting& LoginSetting() { return FLoginSetting; }
  TUserOptions& UserOptions() { return FUserOptions; }
  TUserInfo* CurrentUser() const { return FCurrentUser.get(); }
  TUserInfo* LastUser() const;
  const std::vector<std::unique_ptr<TUserInfo>>& AllUsers() const;
  IObservable& Observable() const { return *FObservable; }
  bool IsOnlineLoging() const { return FIsOnlineLoging; }

  // The login dialog, then one of the procedures; nothing while not Enable.
  void Login(std::function<void()> SuccessProc, std::function<void()> FailProc);
  // The same dialog, also while not Enable.
  void RegisterUsers(std::function<void()> SuccessProc, std::function<void()> FailProc);
  void Logout();
  void ResetLoginModeSetting() { FLoginSetting.ResetLoginModeSetting(); }

  // Requests of the account service. Component owns the request: when it is
  // destroyed first, nothing is called back. The user stays alive with the request.
  QPointer<THttpRequest> LoginRequest(QObject* Component, std::shared_ptr<TUserInfo> UserInfo,
                                      TUserProc ASuccessProc, TLoginFailProc AFailProc);
  void RefreshUserInfo(QObject* AObject, std::function<void()> ASuccessProc, TFailProc AFailProc);
  void RegisterRequest(QObject* AObject, std::shared_ptr<TUserInfo> UserInfo, TUserProc ASuccessProc,
                       TFailProc AFailProc);
  void ResetUserNickName(QObject* AObj, const QString& ANewName, std::function<void()> ASuccessProc,
                         TFailProc AFailProc);
  void RefreshUserAvatar();

  // Pages of the web site in the default browser.
  void OpenPrivacyPolicyUrl();
  void OpenRegisterProtocolUrl();
  void OpenQQGroupUrl();
  void OpenForgotPasswordUrl();
  void OpenPersonInfoUrl();

  // The single place where the current user changes.
  void SetCurrentUser(TUserInfo* AUser);

 private:
  void NotifyUserChanged(TUserChangeKind AKind, TLoginStatus AStatus = TLoginStatus::LsAlreadyLoggedIn);
  bool CheckLoginState(bool APrompt, bool AAlert);
  void DoLogin(std::function<void()> SuccessProc, std::function<void()> FailProc);
  void OfflineLoginUser();
  void OnlineLogin();
  // The online login of a user restored without a password: the stored token
  // is confirmed through the user information request.
  QPointer<THttpRequest> TokenLoginRequest();
  void OnlineLoginTimer();
  void CancelOnlineLogin();
  void AvatarDownloaded(const QString& AEmail, const QString& ADigest, const QString& AFile);
  void TellInstances(bool ALoggedIn);
  IUserDisplay* Display();
  // Read on first use, so a run without accounts leaves the file alone.
  TUserProfile& Profile() const;

  TUserManagerEvents FEvents;
  TLoginSetting FLoginSetting;
  TUserOptions FUserOptions{TUserOption::opUserInfo, TUserOption::opLogin, TUserOption::opWelcome};
  QTimer FTimer;
  mutable std::unique_ptr<TUserProfile> FUserProfile;
  bool FIsOnlineLoging = false;
  QPointer<THttpRequest> FOnlineLogin;
  QPointer<TFileDownloader> FDownloader;
  QPointer<QWidget> FUserInfoPresenter;
  std::unique_ptr<IObservable> FObservable;
  bool FEnable = true;
  // Whether accounts were in use in this run: only then is the profile written at the end.
  bool FProfileInUse = false;
  std::unique_ptr<TUserInfo> FCurrentUser;
  std::unique_ptr<IUserDisplay> FUserDisplay;
  std::function<void()> FNoticesListener;
};

namespace account {

// The process-wide manager, made on first use.
TUserManager& GetUserManager();
// The manager when one was made; nullptr otherwise.
TUserManager* ExistingUserManager();
// Makes the manager, registers it as the program's user manager (unless a
// manager is registered already) and with the multi-instance user service.
void RegisterUserManager();
// Takes the registrations back and frees the manager (the profile is saved).
void FreeUserManager();
// The logged-in user's team id; nothing while nobody is logged in.
std::optional<qint32> LoggedInTeamID();

}  // namespace account

}  // namespace tavlo
