// The accounts as the program runs them at start-up, for the check from outside:
//   account_peer <email> <password>
// The services come from "services.ini" in the data root. The account dialogs
// log in with the e-mail and password given. Prints what the dialogs were asked
// ("asked <dialog>") and at the end "current <e-mail> <status>" or "nobody".

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

#include "account/user_manager.h"
#include "core/enum_names.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"

namespace {

using namespace tavlo;

constexpr int kWaitMs = 60000;

// Ends and flushes each line at once, so a reader on a pipe sees "asked ..." while the login is
// still going on.
void Say(const QString& ALine) {
  std::fputs(qPrintable(ALine + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

// Keeps the event loop turning while it waits, because the replies arrive as events. The condition
// is tested once more at the end, so one that becomes true in the last pass still counts; false
// means kWaitMs ran out.
bool Wait(const std::function<bool()>& APred) {
  QElapsedTimer timer;
  timer.start();
  while (!APred() && timer.elapsed() < kWaitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return APred();
}

class PeerDisplay final : public IUserDisplay {
 public:
  PeerDisplay(QString AEmail, QString APassword) : email_(std::move(AEmail)), password_(std::move(APassword)) {}
  void ShowUserInfo(const std::function<void(QWidget*)>&, const std::function<void()>& ABackProc) override {
    Say(QStringLiteral("asked userinfo"));
    if (ABackProc) ABackProc();
  }
  void ShowLogin(TLoginCallFrom, TLoginDialogType ALoginType, bool, const std::function<void(bool)>& ABackProc) override {
    // Printed before the login starts, so the order of the "asked" lines is the order in which the
    // dialogs were requested. LogIn blocks until its request is answered or times out, and the
    // callback runs after that.
    Say(QStringLiteral("asked login ") + EnumToName(ALoginType));
    LogIn();
    if (ABackProc) ABackProc(false);
  }
  void ShowWelcome(TWelcomeType AWelcomeType, const std::function<void()>& ABackProc) override {
    Say(QStringLiteral("asked welcome ") + EnumToName(AWelcomeType));
    // Other welcome types are printed and called back without a login.
    if (AWelcomeType == TWelcomeType::WtWelcome) LogIn();
    if (ABackProc) ABackProc();
  }

 private:
  void LogIn() {
    auto user = std::make_shared<TUserInfo>();
    user->SetEmail(email_);
    user->SetPassword(password_);
    bool done = false;
    TUserManager& manager = account::GetUserManager();
    // Success and failure both set done, so a refused login ends the wait as well. The outcome is
    // not kept here; main reads it from CurrentUser.
    manager.LoginRequest(&manager, user, [&done](TUserInfo&) { done = true; },
                         [&done](const QString&, TLoginHttpCode) { done = true; });
    Wait([&done] { return done; });
  }

  QString email_;
  QString password_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // Program name, e-mail and password make three; any other count ends with exit code 2 and no
  // output.
  if (args.size() != 3) return 2;
  LoadServiceSettings();
  GetLanguageManager().LoadDefaultLanguage();
  TURLHelper::RefreshURLs();
  // Registered before the manager is first used, so a dialog requested during the automatic login
  // already finds PeerDisplay.
  RegisterDisplayClass([&args] { return std::make_unique<PeerDisplay>(args[1], args[2]); });
  {
    TUserManager& manager = account::GetUserManager();
    manager.AutoLoginUser();
    manager.CheckLogin(true);
    Wait([&manager] { return !manager.IsOnlineLoging(); });
    TUserInfo* user = manager.CurrentUser();
    Say(user == nullptr ? QStringLiteral("nobody")
                        : QStringLiteral("current %1 %2").arg(user->Email(), EnumToName(user->UserStatus())));
  }
  // Comes after the inner block, where the manager reference and the user pointer have gone out of
  // scope.
  account::FreeUserManager();
  RegisterDisplayClass({});
  return 0;
}
