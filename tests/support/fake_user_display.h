#pragma once

// The account dialogs for tests: each dialog asked is recorded ("welcome
// WtWelcome", "login stLogin", "userinfo") and then does what the next step of
// the script says (log in, register, or nothing); with no step left it closes.

#include <QStringList>
#include <deque>
#include <functional>

#include "account/user_display.h"
#include "core/enum_names.h"

namespace tavlo::test {

struct UserDisplayScript {
  QStringList asked;
  // A step runs while its dialog is open and answers whether it registered an account.
  std::deque<std::function<bool()>> steps;

  bool RunNext() {
    if (steps.empty()) return false;
    const std::function<bool()> step = std::move(steps.front());
    steps.pop_front();
    return step();
  }
};

class FakeUserDisplay final : public IUserDisplay {
 public:
  explicit FakeUserDisplay(UserDisplayScript& script) : script_(script) {}

  void ShowUserInfo(const std::function<void(QWidget*)>& ABeforeProc, const std::function<void()>& ABackProc) override {
    script_.asked << QStringLiteral("userinfo");
    if (ABeforeProc) ABeforeProc(nullptr);
    script_.RunNext();
    if (ABackProc) ABackProc();
  }
  void ShowLogin(TLoginCallFrom, TLoginDialogType ALoginType, bool,
                 const std::function<void(bool)>& ABackProc) override {
    script_.asked << QStringLiteral("login ") + EnumToName(ALoginType);
    const bool registered = script_.RunNext();
    if (ABackProc) ABackProc(registered);
  }
  void ShowWelcome(TWelcomeType AWelcomeType, const std::function<void()>& ABackProc) override {
    script_.asked << QStringLiteral("welcome ") + EnumToName(AWelcomeType);
    script_.RunNext();
    if (ABackProc) ABackProc();
  }

 private:
  UserDisplayScript& script_;
};

// Registers the fake dialogs over script while it lives.
class ScopedUserDisplay {
 public:
  explicit ScopedUserDisplay(UserDisplayScript& script) {
    RegisterDisplayClass([&script] { return std::make_unique<FakeUserDisplay>(script); });
  }
  ~ScopedUserDisplay() { RegisterDisplayClass({}); }
  ScopedUserDisplay(const ScopedUserDisplay&) = delete;
  ScopedUserDisplay& operator=(const ScopedUserDisplay&) = delete;
};

}  // namespace tavlo::test
