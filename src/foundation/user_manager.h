#pragma once

#include <QString>

namespace tavlo {

// What the foundation needs of the accounts subsystem: whether a user is logged in
// and the user's e-mail address. The accounts subsystem registers its manager at
// start-up.
class IUserManager {
 public:
  virtual ~IUserManager() = default;
  // True when a user is logged in; with isAlert false nothing is shown.
  virtual bool CheckLogin(bool isAlert) = 0;
  // The current user's e-mail address; read only after CheckLogin(false) was true.
  virtual QString CurrentUserEmail() const = 0;
};

// Not owned; nullptr removes it.
void SetUserManager(IUserManager* manager);
// The registered manager; until one is registered, a manager with nobody logged in.
IUserManager& GetUserManager();

}  // namespace tavlo
