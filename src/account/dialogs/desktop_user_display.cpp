/*
 * Shows the login, user information and welcome dialogs over the main form, with a presenter made
 * for the one call. Each of the three methods sets up its presenter, shows it, lets the inner
 * block destroy it and only then runs the caller's callback, if there is one.
 */
#include "account/dialogs/desktop_user_display.h"

#include "account/dialogs/login_register_presenter.h"
#include "account/dialogs/user_info_dialog.h"
#include "account/dialogs/welcome_dialog.h"
#include "account/user_manager.h"
#include "toolkit/main_form.h"

namespace tavlo {

void TDesktopUserDisplay::ShowLogin(TLoginCallFrom ACallForm, TLoginDialogType ALoginType, bool ACloseBeforeAlert,
                                    const std::function<void(bool)>& ABackProc) {
  bool registered = false;
  {
    TLoginRegisterPresenter presenter(&account::GetUserManager());
    presenter.SetLoginCallFrom(ACallForm);
    presenter.SetLoginType(ALoginType);
    presenter.SetCloseBeforeAlert(ACloseBeforeAlert);
    presenter.CreateView(MainForm());
    presenter.Show();
    // Read before the block ends, as the presenter goes with it; this relies on Show returning
    // only once the dialog is finished.
    registered = presenter.IsNewRegisterUser();
  }
  if (ABackProc) ABackProc(registered);
}

void TDesktopUserDisplay::ShowUserInfo(const std::function<void(QWidget*)>& ABeforeProc,
                                       const std::function<void()>& ABackProc) {
  {
    TUserInfoPresenter presenter(&account::GetUserManager());
    // ABeforeProc needs a view that exists but is not yet shown, so it runs between CreateView and
    // Show; it gets null if the view is not a QWidget.
    presenter.CreateView(MainForm());
    // The user manager closes the dialog after a logout.
    if (ABeforeProc) ABeforeProc(dynamic_cast<QWidget*>(presenter.View()));
    presenter.Show();
  }
  if (ABackProc) ABackProc();
}

void TDesktopUserDisplay::ShowWelcome(TWelcomeType AWelcomeType, const std::function<void()>& ABackProc) {
  {
    TWelcomePresenter presenter(&account::GetUserManager());
    presenter.CreateView(MainForm());
    presenter.SetWelcomeType(AWelcomeType);
    presenter.Show();
  }
  if (ABackProc) ABackProc();
}

void RegisterDesktopUserDisplay() {
  RegisterDisplayClass([] { return std::make_unique<TDesktopUserDisplay>(); });
}

}  // namespace tavlo
