#pragma once

#include <QString>
#include <functional>

namespace tavlo {

// What the main window binds to the account service's events; each may be empty.
struct TUserManagerEvents {
  std::function<void()> OnLoginStateChange;
  std::function<void()> OnUserInfoRefreshed;
  std::function<void()> OnQuit;
  std::function<void()> OnNewUserRegistered;
  std::function<void()> OnBeforeLogout;
  std::function<void()> OnAfterLogout;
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
};

// Not owned; nullptr removes it.
void SetUserManager(IUserManager* manager);
// The registered manager; until one is registered, a manager with nobody logged in.
IUserManager& GetUserManager();

}  // namespace tavlo
