/*
 * Keeps the current user and moves it between logged out, restored from the profile and confirmed
 * by the service. AutoLoginUser copies the profile's last user, makes it current through
 * SetCurrentUser and then starts the confirmation; a refusal drops the user and brings up the
 * login dialog. SetCurrentUser ties the shared state together: it records the last user, tells
 * events, observers and other instances, saves the profile and sets the HTTP token. Dialog logins
 * end in a callback that asks CheckLogin for the outcome. The manager itself lives in a
 * process-wide slot, filled by GetUserManager and emptied by FreeUserManager.
 */
#include "account/user_manager.h"

#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "account/error_feedback.h"
#include "account/notices_manager.h"
#include "account/user_profile.h"
#include "core/fesk_services.h"
#include "foundation/http_call.h"
#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/ui_hooks.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {

constexpr int kOnlineLoginRetryMs = 100;

// A function-local static is built on first use, so a factory can be registered even while other
// static objects are still being initialised.
TUserDisplayClass& DisplayClass() {
  static TUserDisplayClass displayClass;
  return displayClass;
}

std::unique_ptr<TUserManager>& Instance() {
  static std::unique_ptr<TUserManager> manager;
  return manager;
}

// The pointer stays null when Support finds nothing to put in it, so callers test the result
// before using it.
IMultiInstanceService* Instances() {
  IMultiInstanceService* service = nullptr;
  TFeskServices::Support(service);
  return service;
}

}  // namespace

void RegisterDisplayClass(TUserDisplayClass AClass) { DisplayClass() = std::move(AClass); }

// Codes without a case of their own, 1004 for example, become lhcRefused. The split matters to
// OnlineLogin, which sends the user back to the login dialog for a refusal but not for lhcNoReply.
TLoginHttpCode GetLoginHttpCode(qint64 ACode) {
  switch (ACode) {
    case 0:
      return TLoginHttpCode::lhcSuccess;
    case -1:
      return TLoginHttpCode::lhcNoReply;
    case 1001:
      return TLoginHttpCode::lhcCode1001;
    case 1002:
      return TLoginHttpCode::lhcCode1002;
    case 1003:
      return TLoginHttpCode::lhcAbnormalAccount;
    default:
      return TLoginHttpCode::lhcRefused;
  }
}

TUserManager::TUserManager() : FObservable(CreateObservable()) {
  FTimer.setInterval(kOnlineLoginRetryMs);
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, [this] { OnlineLoginTimer(); });
  ResetLoginModeSetting();
}

TUserManager::~TUserManager() {
  // Cancelled first, so that no login callback reaches a manager that is being taken apart.
  CancelOnlineLogin();
  if (!FProfileInUse) return;
  // The profile reads the user through this pointer, so it is recorded before the reset and saved
  // last.
  Profile().SetLastUser(FCurrentUser.get());
  FCurrentUser.reset();
  Profile().Save();
}

TUserProfile& TUserManager::Profile() const {
  if (!FUserProfile) FUserProfile = TAppOptionBase::Create<TUserProfile>();
  return *FUserProfile;
}

IUserDisplay* TUserManager::Display() {
  if (!FUserDisplay && DisplayClass()) FUserDisplay = DisplayClass()();
  return FUserDisplay.get();
}

bool TUserManager::IsAvailable() const {
  return IsServiceApiConfigured() && static_cast<bool>(DisplayClass());
}

TUserInfo* TUserManager::LastUser() const { return Profile().LastUser(); }

const std::vector<std::unique_ptr<TUserInfo>>& TUserManager::AllUsers() const {
  return Profile().UserList();
}

QString TUserManager::CurrentUserEmail() const { return FCurrentUser ? FCurrentUser->Email() : QString(); }
QString TUserManager::CurrentUserPasswordForSignIn() const {
  return FCurrentUser ? FCurrentUser->Password() : QString();
}

// Answers at once when nobody is logged in (with an empty text) or when the typed password is
// still in memory. A user restored from the profile has none, so the login dialog has to ask for
// it.
void TUserManager::AskPasswordForSignIn(std::function<void(const QString&)> ADone) {
  if (!FCurrentUser || !FCurrentUser->Password().isEmpty()) {
    if (ADone) ADone(CurrentUserPasswordForSignIn());
    return;
  }
  // The login dialog takes the password again; closed without a login, none is
  // given, and closing it quits nothing.
  ResetLoginModeSetting();
  FLoginSetting.IsCloseBeforeAlert = false;
  const auto given = [this, ADone] {
    if (ADone) ADone(CurrentUserPasswordForSignIn());
  };
  // Login returns without calling either procedure while FEnable is off, so that case is answered
  // here; otherwise ADone would never be called.
  if (!FEnable || Display() == nullptr) {
    given();
    return;
  }
  // DoLogin runs one of the two procedures, and both give the same answer: the password is read
  // when the dialog is done, not when it is opened.
  Login(given, given);
}

QString TUserManager::CurrentUserNickName() const { return FCurrentUser ? FCurrentUser->NickName() : QString(); }
QImage TUserManager::CurrentUserPicture() const { return FCurrentUser ? FCurrentUser->AvaterBitmap() : QImage(); }
QString TUserManager::CurrentUserID() const { return FCurrentUser ? FCurrentUser->ID() : QString(); }
int TUserManager::CurrentUserTeamRole() const {
  return FCurrentUser ? static_cast<int>(FCurrentUser->EnterpriseInfo().FRole) : 0;
}
QString TUserManager::CurrentUserCompanyName() const {
  return FCurrentUser ? FCurrentUser->EnterpriseInfo().FCompanyInfo.FName : QString();
}

void TUserManager::SendUserFeedback(const TUserFeedback& feedback, std::function<void(bool)> done) {
  feedback::TFeedbackReport report;
  report.Script = feedback.Description;
  report.Contact = feedback.Contact;
  report.AttachmentPath = feedback.AttachmentPath;
  report.IsUserFeedback = true;
  // Only the service's code 0 counts as sent; its refusal and any other text do not.
  try {
    feedback::SendFeedbackReport(report, this, [done](feedback::TFeedbackAnswer AAnswer, const QString&) {
      if (done) done(AAnswer == feedback::TFeedbackAnswer::Thanks);
    });
  } catch (const std::exception& error) {
    TLogger::GetInstance().Error(QStringLiteral("user feedback not sent: ") + QString::fromUtf8(error.what()));
    if (done) done(false);
  }
}

// Exceptions from handlers and observers end here, so a failing listener cannot stop
// SetCurrentUser before it has saved the profile and set the token. If the event handler throws,
// the observers are not told.
void TUserManager::NotifyUserChanged(TUserChangeKind AKind, TLoginStatus AStatus) {
  try {
    if (AKind == TUserChangeKind::MtLogin) {
      if (FEvents.OnLoginStateChange) FEvents.OnLoginStateChange();
      FObservable->NotifyObservers(new TUserMessage(AStatus), true);
    } else {
      if (FEvents.OnUserInfoRefreshed) FEvents.OnUserInfoRefreshed();
      FObservable->NotifyObservers(new TUserInfoMessage(), true);
    }
  } catch (...) {
    TLogger::GetInstance().Error(AKind == TUserChangeKind::MtLogin
                                     ? QStringLiteral("UserManager.NotifyUserChanged.MtLogin error")
                                     : QStringLiteral("UserManager.NotifyUserChanged.MtUserInfo error"));
  }
}

void TUserManager::TellInstances(bool ALoggedIn) {
  if (IMultiInstanceService* service = Instances()) service->SetUserLogin(ALoggedIn);
}

void TUserManager::CancelOnlineLogin() {
  if (FOnlineLogin) FOnlineLogin->Cancel();
  FOnlineLogin.clear();
  FIsOnlineLoging = false;
}

// Takes a copy of AUser, which stays the caller's; null logs out. Passing the current user itself
// is allowed and publishes changes made to it in place: nothing is copied and no logout is told. A
// different object with the same e-mail overwrites the data, also without a logout notice.
void TUserManager::SetCurrentUser(TUserInfo* AUser) {
  FProfileInUse = true;
  if (AUser != nullptr) {
    // Another account: the pending confirmation of the old one must not land on the new one.
    if (FCurrentUser && FCurrentUser.get() != AUser && FCurrentUser->Email() != AUser->Email()) {
      CancelOnlineLogin();
      Profile().SetLastUser(FCurrentUser.get());
      NotifyUserChanged(TUserChangeKind::MtLogin, TLoginStatus::LsLogout);
    }
    if (!FCurrentUser) FCurrentUser = std::make_unique<TUserInfo>();
    if (FCurrentUser.get() != AUser) FCurrentUser->Assign(*AUser);
    Profile().SetLastUser(FCurrentUser.get());
    // An empty path counts as a missing file too, so a user without a cached avatar gets a refresh
    // each time it is made current.
    if (!QFileInfo::exists(FCurrentUser->AvatarLocalPath())) RefreshUserAvatar();
    NotifyUserChanged(TUserChangeKind::MtLogin, TLoginStatus::LsAlreadyLoggedIn);
    TellInstances(true);
  } else if (FCurrentUser) {
    CancelOnlineLogin();
    Profile().SetLastUser(FCurrentUser.get());
    // Dropped before the notice, so those told see nobody logged in.
    const std::unique_ptr<TUserInfo> dropped = std::move(FCurrentUser);
    NotifyUserChanged(TUserChangeKind::MtLogin, TLoginStatus::LsLogout);
    TellInstances(false);
  }
  Profile().Save();
  // The token follows the current user in every case; after a logout it is set to the empty text.
  SetHttpToken(FCurrentUser ? FCurrentUser->SID() : QString());
}

bool TUserManager::CheckLogin(bool IsAlert) {
  // Without the service and its dialogs nobody can log in, and nothing is shown.
  if (!FCurrentUser && !IsAvailable()) return false;
  // With no last user in the profile this is a first run: the welcome dialog comes first, and
  // unless it ends with somebody logged in, the plain login dialog is not shown after it.
  if (FUserOptions.Contains(TUserOption::opWelcome) && LastUser() == nullptr) {
    if (!IsAlert) return false;
    if (IUserDisplay* display = Display()) display->ShowWelcome(TWelcomeType::WtWelcome, nullptr);
    if (!CheckLoginState(false, false)) return false;
  }
  return CheckLoginState(true, IsAlert);
}

// Logged in means a current user with an e-mail, whatever the confirmation says: OfflineLoginError
// still counts. A user in state OfflineLogin gets its confirmation started here, and the answer is
// true without waiting for it.
bool TUserManager::CheckLoginState(bool APrompt, bool AAlert) {
  const bool result = FCurrentUser && !FCurrentUser->Email().isEmpty();
  if (result && FCurrentUser->UserStatus() == TUserLoginStatus::OfflineLogin) {
    OnlineLogin();
    return true;
  }
  if (!result && APrompt && AAlert) {
    ResetLoginModeSetting();
    Login(nullptr, nullptr);
    // The dialog is modal and has closed by now. Asking again with APrompt off gives the new state
    // and keeps a cancelled login from opening the dialog over and over.
    return CheckLoginState(false, true);
  }
  return result;
}

void TUserManager::Login(std::function<void()> SuccessProc, std::function<void()> FailProc) {
  if (!FEnable) return;
  DoLogin(std::move(SuccessProc), std::move(FailProc));
}

void TUserManager::RegisterUsers(std::function<void()> SuccessProc, std::function<void()> FailProc) {
  DoLogin(std::move(SuccessProc), std::move(FailProc));
}

void TUserManager::DoLogin(std::function<void()> SuccessProc, std::function<void()> FailProc) {
  IUserDisplay* display = Display();
  if (display == nullptr) {
    if (FailProc) FailProc();
    return;
  }
  const bool registerPanel = FLoginSetting.ShowRegisterPanel;
  display->ShowLogin(registerPanel ? TLoginCallFrom::CfRegistOneMinute : TLoginCallFrom::CfSingleRegist,
                     registerPanel ? TLoginDialogType::stRegister : TLoginDialogType::stLogin,
                     FLoginSetting.IsCloseBeforeAlert, [this, SuccessProc, FailProc](bool registered) {
                       // The outcome is taken from the manager's own state, not from the dialog.
                       // The check passes false so that it cannot open another dialog from inside
                       // this callback.
                       if (!CheckLogin(false)) {
                         if (FailProc) FailProc();
                         return;
                       }
                       if (SuccessProc) SuccessProc();
                       if (registered && FLoginSetting.RegisterCompleteAlert) {
                         if (IUserDisplay* shown = Display()) shown->ShowWelcome(TWelcomeType::WtStartUse, nullptr);
                       }
                       if (FEvents.OnNewUserRegistered) FEvents.OnNewUserRegistered();
                     });
}

void TUserManager::AutoLoginUser() {
  // Without a service and its dialogs nobody is logged in, as before accounts existed.
  if (!FEnable || !IsAvailable()) return;
  FProfileInUse = true;
  OfflineLoginUser();
  if (FCurrentUser) OnlineLogin();
}

void TUserManager::OfflineLoginUser() {
  if (FCurrentUser && FCurrentUser->UserStatus() != TUserLoginStatus::None) return;
  TUserInfo* last = LastUser();
  // HasPassword needs an e-mail and either a password or its stored hash. After a logout only the
  // e-mail is left, so that user is not restored at the next start.
  if (last == nullptr || !last->HasPassword()) return;
  if (!FCurrentUser) FCurrentUser = std::make_unique<TUserInfo>();
  FCurrentUser->Assign(*last);
  // Set after Assign, which also copied the status of the stored user.
  FCurrentUser->SetUserStatus(TUserLoginStatus::OfflineLogin);
  SetCurrentUser(FCurrentUser.get());
  NotifyUserChanged(TUserChangeKind::MtLogin, TLoginStatus::LsAlreadyLoggedIn);
}

void TUserManager::OnlineLogin() {
  if (!FCurrentUser) return;
  // One confirmation at a time: a second one would escape the cancel of a logout.
  if (FOnlineLogin && FIsOnlineLoging) return;
  FCurrentUser->SetUserStatus(TUserLoginStatus::OnlineLoging);
  // The profile keeps no password: a restored user is confirmed by its token.
  if (FCurrentUser->Password().isEmpty()) {
    FOnlineLogin = TokenLoginRequest();
    return;
  }
  // The request works on a copy; a change of the current user cancels it.
  auto copy = std::make_shared<TUserInfo>();
  copy->Assign(*FCurrentUser);
  FOnlineLogin = LoginRequest(
      this, copy,
      [this](TUserInfo&) {
        if (!FCurrentUser) return;
        FCurrentUser->SetUserStatus(TUserLoginStatus::OnlineLogin);
        SetCurrentUser(FCurrentUser.get());
      },
      [this, copy](const QString&, TLoginHttpCode ACode) {
        if (FCurrentUser) {
          // The request worked on the copy, so its count has to be carried back by hand.
          FCurrentUser->SetRandCount(copy->RandCount());
          FCurrentUser->SetUserStatus(TUserLoginStatus::OfflineLoginError);
        }
        // Code 1003 gives lhcAbnormalAccount and starts the timer, while code -1 gives lhcNoReply
        // and leaves the user logged in, so being offline locks nobody out. The timer lets this
        // callback return before the user is dropped and a modal dialog opens.
        if (ACode != TLoginHttpCode::lhcSuccess && ACode != TLoginHttpCode::lhcNoReply) FTimer.start();
      });
}

// Drops the refused user before asking for a new login. Closing the dialog without one raises
// OnQuit.
void TUserManager::OnlineLoginTimer() {
  FTimer.stop();
  SetCurrentUser(nullptr);
  ResetLoginModeSetting();
  Login(nullptr, [this] {
    if (FEvents.OnQuit) FEvents.OnQuit();
  });
}

void TUserManager::Logout() {
  if (!CheckLogin(false)) return;
  // The handler can veto the logout by returning false; nothing has been changed up to this point.
  if (FEvents.OnBeforeLogout && !FEvents.OnBeforeLogout()) return;
  if (FEvents.OnLoginStateChange) FEvents.OnLoginStateChange();
  // Must come before SetCurrentUser(nullptr), which records this user as the last one: the profile
  // then keeps the e-mail and avatar but neither token nor password.
  FCurrentUser->ClearKeepEmail();
  SetCurrentUser(nullptr);
  if (FUserInfoPresenter) FUserInfoPresenter->close();
  if (FEvents.OnAfterLogout) FEvents.OnAfterLogout();
}

void TUserManager::ShowUserInfo() {
  IUserDisplay* display = Display();
  if (display == nullptr) return;
  // The dialog is remembered while it is open so that Logout, when called from within it, can
  // close it.
  display->ShowUserInfo([this](QWidget* presenter) { FUserInfoPresenter = presenter; }, nullptr);
  FUserInfoPresenter.clear();
  // The user may have logged out in the dialog. CheckLogin(true) then offers a login, and the
  // program is asked to quit if that fails too.
  if (!CheckLogin(true) && FEvents.OnQuit) FEvents.OnQuit();
}

void TUserManager::SetEnable(bool AValue) {
  FEnable = AValue;
  TNoticesManager::SetViewerMode(!AValue);
}

// Uses Existing() rather than I(), so asking for the count does not create a notices manager;
// without one the count is 0.
int TUserManager::UnreadNoticeCount() const {
  const TNoticesManager* notices = TNoticesManager::Existing();
  return notices != nullptr ? notices->GetNotReadedCount() : 0;
}

QList<int> TUserManager::UnreadNoticeLevels() const {
  QList<int> levels;
  if (const TNoticesManager* notices = TNoticesManager::Existing()) {
    for (const auto& notice : notices->Notices()) {
      // Levels are handed out one higher than their enum value, so value 0 is reported as 1.
      if (!notice->IsReaded()) levels.append(static_cast<int>(notice->Level()) + 1);
    }
  }
  return levels;
}

void TUserManager::SetNoticesListener(std::function<void()> listener) {
  FNoticesListener = std::move(listener);
  TNoticesManager* notices = TNoticesManager::Existing();
  if (!FNoticesListener) {
    if (notices != nullptr) notices->UnRegisterNotification(this);
    return;
  }
  TNoticesManager::I().RegisterNotifiction(this, [this](QObject*) {
    if (FNoticesListener) FNoticesListener();
  });
}

void TUserManager::StartNotices() {
  // No service configured: nothing is polled.
  if (!FEnable || !IsServiceApiConfigured()) return;
  TNoticesManager& notices = TNoticesManager::I();
  // A manager made anew (a new main window) has not heard of the listener yet.
  if (FNoticesListener) SetNoticesListener(FNoticesListener);
  notices.Start();
}

void TUserManager::StopNotices() {
  if (TNoticesManager* notices = TNoticesManager::Existing()) notices->Stop();
}

void TUserManager::ReloadUserInfo() { RefreshUserInfo(MainFormObject(), nullptr, nullptr); }

void TUserManager::OpenPrivacyPolicyUrl() { OpenURL(TURLHelper::URLs().FUserPrivacy); }

void TUserManager::OpenRegisterProtocolUrl() { OpenURL(TURLHelper::URLs().FUserPolicy); }

void TUserManager::OpenQQGroupUrl() { OpenURL(TURLHelper::URLs().FJoinChatGroup); }

void TUserManager::OpenForgotPasswordUrl() {
  OpenURL(TURLHelper::Format(TURLHelper::URLs().FForgetPassword, {GetServiceSettings().SystemName}));
}

// The section call keeps what stands before the first question mark: "page?a=1" becomes "page",
// and an address without one stays whole.
void TUserManager::OpenPersonInfoUrl() {
  // The browser keeps its history in a file: the page is opened without the token.
  OpenURL(TURLHelper::URLs().FAccount.section(QLatin1Char('?'), 0, 0));
}

namespace account {

TUserManager& GetUserManager() {
  if (!Instance()) Instance() = std::make_unique<TUserManager>();
  return *Instance();
}

TUserManager* ExistingUserManager() { return Instance().get(); }

void RegisterUserManager() {
  TUserManager& manager = GetUserManager();
  // A manager registered earlier is kept, which is why FreeUserManager compares before it clears
  // the registration.
  if (RegisteredUserManager() == nullptr) SetUserManager(&manager);
  if (IMultiInstanceService* service = Instances()) service->RegisterUserNotification(&manager);
}

void FreeUserManager() {
  if (!Instance()) return;
  // Both registrations hold a plain pointer to the manager, so they are withdrawn before it is
  // destroyed.
  if (IMultiInstanceService* service = Instances()) service->RegisterUserNotification(nullptr);
  if (RegisteredUserManager() == Instance().get()) SetUserManager(nullptr);
  Instance().reset();
}

// Reads the slot directly instead of calling GetUserManager, so the question alone never creates a
// manager.
std::optional<qint32> LoggedInTeamID() {
  if (!Instance() || Instance()->CurrentUser() == nullptr) return std::nullopt;
  return Instance()->CurrentUser()->EnterpriseInfo().FID;
}

}  // namespace account

}  // namespace tavlo
