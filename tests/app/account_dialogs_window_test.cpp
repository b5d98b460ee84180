// The account dialogs from the real window: the login required at start, the
// proxy from the login's title bar, the avatar's user information and the
// main menu's login, with the program's own dialogs against the stand-in.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "account/dialog_steps.h"
#include "account/dialogs/desktop_user_display.h"
#include "account/dialogs/login_frames.h"
#include "account/dialogs/login_register_view.h"
#include "account/dialogs/notice_frames.h"
#include "account/dialogs/user_info_dialog.h"
#include "account/dialogs/welcome_dialog.h"
#include "account/proxy_dialog.h"
#include "account/user_manager.h"
#include "app/main_actions.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "foundation/message_strs.h"
#include "foundation/security_option.h"
#include "main_window_rig.h"
#include "support/account_replies.h"
#include "toolkit/icon_zoomer.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {
namespace {

using test::ModalSteps;
using test::StandInRequest;
using test::WaitUntil;
using TLogin = TFrm_EnterpriseLoginRegister;

// Returns the first part of that name decoded as UTF-8, or a null string when the request has
// none. The login responder uses it to answer as whoever is logging in.
QString FormField(const StandInRequest& ARequest, const QString& AName) {
  for (const test::StandInPart& part : ARequest.Parts()) {
    if (part.name == AName) return QString::fromUtf8(part.data);
  }
  return QString();
}

// Presses near the top left corner instead of at the centre QTest takes by default, so the control
// must reach beyond 6 pixels both ways.
void Click(QWidget* AControl) { QTest::mouseClick(AControl, Qt::LeftButton, {}, QPoint(6, 6)); }

// Logs AEmail in through the login dialog's own boxes and its Return key.
void LogInThrough(TLogin* ADialog, const QString& AEmail) {
  TFrame_EnterpriseLogin* login = ADialog->LoginFrame();
  // Clears the box first: keyClicks types into the text already there, and an address left from an
  // earlier login would run together with the new one.
  login->Cbe_Email->setEditText(QString());
  login->Cbe_Email->lineEdit()->setFocus();
  QTest::keyClicks(login->Cbe_Email->lineEdit(), AEmail);
  login->Edt_Password->setFocus();
  QTest::keyClicks(login->Edt_Password, QStringLiteral("secret1"));
  // Return in the password box submits the form, so no button is pressed.
  QTest::keyClick(login->Edt_Password, Qt::Key_Return);
}

class AccountDialogsWindowTest : public ::testing::Test, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(server_.IsListening());
    test::PointServicesAt(server_);
    server_.SetResponder(QStringLiteral("/v6/user/login"), [](const StandInRequest& r) {
      const QString email = FormField(r, QStringLiteral("email"));
      return test::AccountUser(email, QStringLiteral("tok-") + email).Reply();
    });
    // Looks up the current user at the time of each request, so the same responder serves ann
    // first and bob after the switch.
    server_.SetResponder(QStringLiteral("/v6/user/userinfo"), [](const StandInRequest&) {
      return test::AccountUser(account::GetUserManager().CurrentUserEmail()).Reply();
    });
    RegisterDesktopUserDisplay();
    // The program's own user manager instead of the rig's stand-in.
    SetUserManager(&account::GetUserManager());
  }
  void TearDown() override {
    // The window goes first so that it starts nothing new, then the requests still running get
    // time to end, and only then are the units taken down.
    window.reset();
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    EndUnits();
    // Token, settings and addresses are global and would reach the next test. The addresses are
    // refreshed after the settings are back at their defaults.
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }

  test::ServiceStandIn server_;
};

TEST_F(AccountDialogsWindowTest, EveryAccountDialogOpensFromItsWindowEntry) {
  QString proxyTitle;
  ModalSteps steps;
  // The login required at start: nobody is remembered, so the welcome dialog leads to it.
  steps.On<TFormWelcome1>([](TFormWelcome1* ADialog) { Click(ADialog->Btn_Login); });
  // The proxy dialog opens on top of the login. Escape closes only the proxy dialog, and the
  // second TLogin step goes on in the login underneath.
  steps.On<TLogin>([](TLogin* ADialog) { Click(ADialog->BtnAddition()); });
  steps.On<TFrmNetworkProxy>([&proxyTitle](TFrmNetworkProxy* ADialog) {
    proxyTitle = ADialog->Title();
    QTest::keyClick(ADialog, Qt::Key_Escape);
  });
  steps.On<TLogin>([](TLogin* ADialog) { LogInThrough(ADialog, QStringLiteral("ann@example.org")); });
  // Showing the window starts the required login, so every step above has to be queued before this
  // call.
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(WaitUntil([&steps] { return steps.Done(); })) << steps.Left() << " steps left";
  ASSERT_TRUE(WaitUntil([] { return GetUserManager().CurrentUserEmail() == QLatin1String("ann@example.org"); }));
  EXPECT_EQ(proxyTitle, Msg(TFeskMessageID::msgProxyCaption));
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.Actions()->Action("Act_Login")->isVisible());
  EXPECT_TRUE(form.ShowStartScreenWanted());

  // The avatar opens the user information; its logout closes it and the login asked next takes bob.
  QString shownEmail;
  bool noticesTab = false;
  // The second callable holds the step back until Btn_Refresh is enabled; before that the label
  // might not show the loaded user yet.
  steps.On<TFormUserInfo1>(
      [&shownEmail, &noticesTab](TFormUserInfo1* ADialog) {
        shownEmail = ADialog->Lab_Email->text();
        // The null test comes first, so a missing panel gives false rather than a crash.
        noticesTab = ADialog->NoticePanel() != nullptr && ADialog->Lay_Notices->isAncestorOf(ADialog->NoticePanel());
        Click(ADialog->Lab_SwitchUser);
      },
      [](TFormUserInfo1* ADialog) { return ADialog->Btn_Refresh->isEnabled(); });
  // Queued before the avatar is pressed, since the login follows directly from the logout inside
  // the user information.
  steps.On<TLogin>([](TLogin* ADialog) { LogInThrough(ADialog, QStringLiteral("bob@example.org")); });
  QTest::mouseClick(form.UserAvatar(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&steps] { return steps.Done(); })) << steps.Left() << " steps left";
  EXPECT_EQ(shownEmail, QStringLiteral("ann@example.org"));
  EXPECT_TRUE(noticesTab);
  // The steps are done once the keys are typed, but the user changes only when the reply arrives,
  // hence a second wait.
  ASSERT_TRUE(WaitUntil([] { return GetUserManager().CurrentUserEmail() == QLatin1String("bob@example.org"); }));

  // Logged out, the main menu offers the login.
  account::GetUserManager().Logout();
  // The action is kept in a pointer because its visibility is checked twice: shown after the
  // logout, hidden again after cy's login.
  QAction* login = form.Actions()->Action("Act_Login");
  ASSERT_TRUE(login->isVisible());
  auto* button = form.Control<TLSSpeedButton>(QStringLiteral("Btn_Tavlo"));
  ASSERT_NE(button, nullptr);
  Click(button);
  QMenu* menu = form.MainHotPopup();
  ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
  steps.On<TLogin>([](TLogin* ADialog) { LogInThrough(ADialog, QStringLiteral("cy@example.org")); });
  // A menu entry is no widget of its own, so the click goes to the menu at the centre of the
  // entry's rectangle.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(login).center());
  ASSERT_TRUE(WaitUntil([&steps] { return steps.Done(); })) << steps.Left() << " steps left";
  ASSERT_TRUE(WaitUntil([] { return GetUserManager().CurrentUserEmail() == QLatin1String("cy@example.org"); }));
  EXPECT_FALSE(login->isVisible());
}

TEST_F(AccountDialogsWindowTest, TheWindowHandsTheDecipheredProxyPasswordToTheRequests) {
  GetServiceSettings() = TServiceSettings::Defaults();
  TURLHelper::RefreshURLs();
  // Two rounds with the same expected result: the password stored enciphered, and the same
  // password stored as plain text. Either way the requests must get "pw-1".
  for (const QString& stored : {TSecurityOptionBase::EncryptValue(QStringLiteral("pw-1")), QStringLiteral("pw-1")}) {
    TProxyData& proxy = GetAppOption().Proxy();
    proxy.ProxyType = TProxyType::PtHttpProxy;
    proxy.ProxyIpAdress = QStringLiteral("127.0.0.1");
    proxy.ProxyPort = 3128;
    proxy.ProxyPassword = stored;
    TFrm_Main& form = NewWindow();
    ASSERT_TRUE(form.FormCreate());
    // Read right after FormCreate, which has to put the proxy of the options in force.
    const TProxyParams* inForce = GetHttpRequestSetting().ProxyParams();
    ASSERT_NE(inForce, nullptr);
    EXPECT_EQ(inForce->Password, QStringLiteral("pw-1"));
    // A plain value of an older version is enciphered for the next save.
    EXPECT_EQ(TSecurityOptionBase::DecryptValue(GetAppOption().Proxy().ProxyPassword), QStringLiteral("pw-1"));
    // The window goes before the parameters are cleared. Clearing them keeps the second round from
    // passing on the password the first one left behind.
    window.reset();
    GetHttpRequestSetting().SetProxyParams(nullptr);
  }
}

}  // namespace
}  // namespace tavlo::app
