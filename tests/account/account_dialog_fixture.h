/*
 * Base fixture for tests that operate the real account dialogs. SetUp points the services at a
 * local server, scripts its login and registration answers and registers the desktop display;
 * TearDown takes the manager and the display down again. The helpers store a profile, log in
 * without a dialog, or type and click in widgets. All of them work on the one program-wide user
 * manager, which reads the profile when it is created, so SeedProfile belongs before the first use
 * of Manager().
 */
#pragma once

// The program's own account dialogs over the real user manager, against the
// loopback stand-in of the account service.

#include <gtest/gtest.h>

#include <QTest>

#include "account/account_test_support.h"
#include "foundation/http_test_support.h"
#include "toolkit/speed_button.h"
#include "account/dialog_steps.h"
#include "account/dialogs/desktop_user_display.h"
#include "account/user_manager.h"
#include "account/user_profile.h"
#include "foundation/app_option.h"
#include "support/account_replies.h"
#include "support/service_stand_in.h"

namespace tavlo::test {

class AccountDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    PointServicesAt(server_);
    ResetAppOption();
    // A login is refused for the password "wrongpw" and for a suspended account.
    server_.SetResponder(QStringLiteral("/v6/user/login"), [](const StandInRequest& r) {
      const QString email = Field(r, QStringLiteral("email"));
      if (Field(r, QStringLiteral("password")) == QLatin1String("wrongpw")) {
        return SignedJson(1001, QStringLiteral("Wrong e-mail or password."));
      }
      if (email.startsWith(QLatin1String("held@"))) return SignedJson(1003, QStringLiteral("Account on hold: mail us."));
      return AccountUser(email, QStringLiteral("tok-") + email).Reply();
    });
    // Registration accepts any address and gives the fixed token tok-new, which tells it apart
    // from a login.
    server_.SetResponder(QStringLiteral("/v6/user/register"), [](const StandInRequest& r) {
      return AccountUser(Field(r, QStringLiteral("email")), QStringLiteral("tok-new")).Reply();
    });
    RegisterDesktopUserDisplay();
  }
  void TearDown() override {
    // The manager goes first, while the display registration and the options it may use are still
    // in place.
    account::FreeUserManager();
    RegisterDisplayClass({});
    ResetAppOption();
  }

  // Returns the first part of that name; a missing part gives an empty string, the same as an
  // empty field.
  static QString Field(const StandInRequest& ARequest, const QString& AName) {
    for (const StandInPart& part : ARequest.Parts()) {
      if (part.name == AName) return QString::fromUtf8(part.data);
    }
    return QString();
  }
  static TUserManager& Manager() { return account::GetUserManager(); }
  // Remembers the users as earlier runs left them, the last one given last.
  static void SeedProfile(const QStringList& AEmails) {
    auto profile = TAppOptionBase::Create<TUserProfile>();
    for (const QString& email : AEmails) {
      TUserInfo user;
      user.SetEmail(email);
      user.SetPassword(QStringLiteral("secret1"));
      user.SetSID(QStringLiteral("tok"));
      profile->SetLastUser(&user);
    }
    profile->Save();
  }
  // Logs AEmail in through the service, without a dialog.
  bool LogIn(const QString& AEmail) {
    auto user = std::make_shared<TUserInfo>();
    user->SetEmail(AEmail);
    user->SetPassword(QStringLiteral("secret1"));
    bool done = false;
    // A refusal has no callback, so it ends as a wait that runs out. The address is compared as
    // well, so another user being current does not count as success.
    Manager().LoginRequest(&owner_, user, [&done](TUserInfo&) { done = true; }, nullptr);
    return WaitUntil([&done] { return done; }) && Manager().CurrentUserEmail() == AEmail;
  }
  static void Type(QWidget* AField, const QString& AText) {
    // keyClicks sends the keys to the widget without moving the focus, so that is done first.
    AField->setFocus();
    QTest::keyClicks(AField, AText);
  }
  // Clicks near the top left corner instead of the centre, which is the default.
  static void Click(QWidget* AControl) { QTest::mouseClick(AControl, Qt::LeftButton, {}, QPoint(4, 4)); }

  // Members are destroyed in reverse order, so the environment outlasts the server and the request
  // owner.
  AccountEnvironment env_;
  ServiceStandIn server_;
  QObject owner_;
};

}  // namespace tavlo::test
