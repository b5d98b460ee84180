#pragma once

// The account dialogs of the desktop program, as the user manager shows them.

#include "account/user_display.h"

namespace tavlo {

class TDesktopUserDisplay final : public IUserDisplay {
 public:
  void ShowUserInfo(const std::function<void(QWidget* presenter)>& ABeforeProc,
                    const std::function<void()>& ABackProc) override;
  void ShowLogin(TLoginCallFrom ACallForm, TLoginDialogType ALoginType, bool ACloseBeforeAlert,
                 const std::function<void(bool registered)>& ABackProc) override;
  void ShowWelcome(TWelcomeType AWelcomeType, const std::function<void()>& ABackProc) override;
};

// Registers TDesktopUserDisplay as the user manager's display class.
void RegisterDesktopUserDisplay();

}  // namespace tavlo
