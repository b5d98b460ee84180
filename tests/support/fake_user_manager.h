#pragma once

#include <functional>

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

  bool IsAvailable() const override { return available_; }
  void SetAvailable(bool value) { available_ = value; }
  void SetEvents(const TUserManagerEvents& events) override { events_ = events; }
  const TUserManagerEvents& Events() const { return events_; }
  void AutoLoginUser() override { ++autoLogins_; }
  int AutoLogins() const { return autoLogins_; }
  // What CheckLogin(true) does: the welcome or login dialog's outcome.
  std::function<void()> onAlert;

  bool CheckLogin(bool isAlert) override {
    if (isAlert && onAlert) onAlert();
    lastAlert_ = isAlert;
    return loggedIn_;
  }
  QString CurrentUserEmail() const override { return email_; }
  bool LastAlert() const { return lastAlert_; }

 private:
  QString email_;
  bool loggedIn_ = false;
  bool lastAlert_ = false;
  bool available_ = true;
  int autoLogins_ = 0;
  TUserManagerEvents events_;
};

}  // namespace tavlo::test
