#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

namespace tavlo {

// What the main window binds to the account service's events; each may be empty.
struct TUserManagerEvents {
  std::function<void()> OnLoginStateChange;
  std::function<void()> OnUserInfoRefreshed;
  std::function<void()> OnQuit;
  std::function<void()> OnNewUserRegistered;
  // Answers whether logout may go on.
  std::function<bool()> OnBeforeLogout;
  std::function<void()> OnAfterLogout;
};

// What a user hands in through the feedback dialog.
struct TUserFeedback {
  QString Description;
  QString Contact;
  QString AttachmentPath;  // empty: no attachment
};

// What the foundation needs of the accounts subsystem: whether a user is logged in
// and the user's e-mail address. The accounts subsystem registers its manager at
// start-up.
class IUserManager {
 public:
  virtual ~IUserManager() = default;
  // False while no account service is present: then nobody can log in, and
  // what needs a login is skipped rather than asked for.
  virtual bool IsAvailable() const = 0;
  // True when a user is logged in; with isAlert false nothing is shown.
  virtual bool CheckLogin(bool isAlert) = 0;
  // The current user's e-mail address; read only after CheckLogin(false) was true.
  virtual QString CurrentUserEmail() const = 0;
  // Binds the events (replacing those bound before); an empty set unbinds them.
  virtual void SetEvents(const TUserManagerEvents& events) = 0;
  // Starts the automatic login of the stored user, if any.
  virtual void AutoLoginUser() = 0;

  // The current user's nick name, picture, identifier and team role; empty
  // (a null picture, role 0) while nobody is logged in.
  virtual QString CurrentUserNickName() const = 0;
  virtual QImage CurrentUserPicture() const = 0;
  virtual QString CurrentUserID() const = 0;
  virtual int CurrentUserTeamRole() const = 0;
  // The company the current user belongs to; empty while nobody is logged in.
  virtual QString CurrentUserCompanyName() const = 0;
  // The current user's account password, for one sign-in to a service that
  // shares the account (the design system); callers neither keep nor log it.
  // Empty when not known.
  virtual QString CurrentUserPasswordForSignIn() const { return QString(); }
  // The same for a sign-in about to be sent: when the password is not held
  // (the profile keeps none between runs), the user is asked for it through
  // the login dialog first. ADone gets the password, empty when none was given.
  virtual void AskPasswordForSignIn(std::function<void(const QString& APassword)> ADone) {
    if (ADone) ADone(CurrentUserPasswordForSignIn());
  }
  // Hands the feedback to the service; done runs on the main thread with
  // whether it was sent (never, while no account service is present).
  virtual void SendUserFeedback(const TUserFeedback& feedback, std::function<void(bool sent)> done) = 0;
  // The user information dialog.
  virtual void ShowUserInfo() = 0;

  // Unread notices: their number and the level (1 to 3) of each; the listener
  // runs on the main thread whenever they change while the notices are started.
  virtual int UnreadNoticeCount() const = 0;
  virtual QList<int> UnreadNoticeLevels() const = 0;
  virtual void SetNoticesListener(std::function<void()> listener) = 0;
  virtual void StartNotices() = 0;
  virtual void StopNotices() = 0;
};

// Not owned; nullptr removes it.
void SetUserManager(IUserManager* manager);
// The registered manager; until one is registered, a manager with nobody logged in.
IUserManager& GetUserManager();
// The registered manager itself; nullptr while none is.
IUserManager* RegisteredUserManager();

}  // namespace tavlo
