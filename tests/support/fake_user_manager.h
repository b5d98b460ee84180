#pragma once

#include "foundation/user_manager.h"

namespace tavlo::test {

// A user manager whose login state the test sets; registers itself while it lives.
class FakeUserManager final : public IUserManager {
 public:
  FakeUserManager() { SetUserManager(this); }
  ~FakeUserManager() override { SetUserManager(nullptr); }

  void LogIn(const QString& email) {
    email_ = email;
    loggedIn_ = true;
  }
  void LogOut() {
    email_.clear();
    loggedIn_ = false;
  }

  bool CheckLogin(bool isAlert) override {
    lastAlert_ = isAlert;
    return loggedIn_;
  }
  QString CurrentUserEmail() const override { return email_; }
  bool LastAlert() const { return lastAlert_; }

 private:
  QString email_;
  bool loggedIn_ = false;
  bool lastAlert_ = false;
};

}  // namespace tavlo::test
