#pragma once

// The account dialogs as the user manager shows them. Each call returns when
// its modal dialog has closed, after its back procedure ran.

#include <functional>
#include <memory>

#include "foundation/named_enum.h"

class QWidget;

namespace tavlo {

TAVLO_ENUM(TLoginDialogType, stLogin, stRegister)
TAVLO_ENUM(TLoginCallFrom, CfSingleRegist, CfRegistOneMinute)
// WtStartUse greets a user who has just registered; WtWelcome asks a new user
// to register or log in.
TAVLO_ENUM(TWelcomeType, WtStartUse, WtWelcome)

class IUserDisplay {
 public:
  virtual ~IUserDisplay() = default;
  // ABeforeProc receives the dialog before it is shown.
  virtual void ShowUserInfo(const std::function<void(QWidget* presenter)>& ABeforeProc,
                            const std::function<void()>& ABackProc) = 0;
  // ABackProc receives whether a new account was registered in the dialog.
  virtual void ShowLogin(TLoginCallFrom ACallForm, TLoginDialogType ALoginType, bool ACloseBeforeAlert,
                         const std::function<void(bool registered)>& ABackProc) = 0;
  virtual void ShowWelcome(TWelcomeType AWelcomeType, const std::function<void()>& ABackProc) = 0;
};

using TUserDisplayClass = std::function<std::unique_ptr<IUserDisplay>()>;

// Records how the account dialogs are made; an empty factory takes the
// registration back. Without one the accounts stay off (IsAvailable is false).
void RegisterDisplayClass(TUserDisplayClass AClass);

}  // namespace tavlo
