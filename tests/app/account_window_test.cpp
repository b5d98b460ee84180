// The accounts in the real window: the start-up login and the avatar reach the
// account dialogs (scripted here) through the user manager and the service.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "account/access_manager.h"
#include "app/main_actions.h"
#include "account/user_manager.h"
#include "account/user_profile.h"
#include "foundation/http_call.h"
#include "foundation/http_params.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "foundation/http_test_support.h"
#include "main_window_rig.h"
#include "support/account_replies.h"
#include "support/fake_user_display.h"
#include "support/next_alert.h"
#include "platform/main_thread.h"
#include "toolkit/icon_zoomer.h"

namespace tavlo::app {
namespace {

using test::StandInRequest;
using test::WaitUntil;

class AccountWindowTest : public ::testing::Test, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    ASSERT_TRUE(server_.IsListening());
    test::PointServicesAt(server_);
    server_.SetResponder(QStringLiteral("/v6/user/login"), [](const StandInRequest& r) {
      QString email;
      for (const test::StandInPart& part : r.Parts()) {
        if (part.name == QLatin1String("email")) email = QString::fromUtf8(part.data);
      }
      return test::AccountUser(email, QStringLiteral("tok")).Reply();
    });
    // The program's own user manager instead of the rig's stand-in.
    SetUserManager(&account::GetUserManager());
  }
  void TearDown() override {
    window.reset();
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    EndUnits();
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // A dialog step that logs the user in through the service.
  std::function<bool()> LogsIn(const QString& AEmail) {
    return [AEmail] {
      auto user = std::make_shared<TUserInfo>();
      user->SetEmail(AEmail);
      user->SetPassword(QStringLiteral("secret1"));
      bool done = false;
      account::GetUserManager().LoginRequest(&account::GetUserManager(), user,
                                             [&done](TUserInfo&) { done = true; }, nullptr);
      EXPECT_TRUE(WaitUntil([&done] { return done; }));
      return false;
    };
  }

  test::ServiceStandIn server_;
  test::UserDisplayScript script_;
  test::ScopedUserDisplay display_{script_};
};

TEST_F(AccountWindowTest, TheStartUpLoginAndTheAvatarReachTheAccountDialogs) {
  GetAccessManager().SetUserRoleInfo(TEnterpriseRole::erGuest);
  script_.steps.push_back(LogsIn(QStringLiteral("ann@example.org")));
  TFrm_Main& form = ShownWindow();
  EXPECT_EQ(script_.asked, QStringList{"welcome WtWelcome"});
  test::DrainPostedEvents();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(GetUserManager().CurrentUserEmail(), QStringLiteral("ann@example.org"));
  EXPECT_FALSE(form.Actions()->Action("Act_Login")->isVisible());
  EXPECT_TRUE(form.ShowStartScreenWanted());
  // The team role of the reply went to the access manager.
  EXPECT_EQ(GetAccessManager().UserRole(), TEnterpriseRole::erAdmin);

  // Logged out, a press on the avatar asks for a login.
  account::GetUserManager().Logout();
  EXPECT_TRUE(form.Actions()->Action("Act_Login")->isVisible());
  script_.asked.clear();
  script_.steps.push_back(LogsIn(QStringLiteral("bob@example.org")));
  QTest::mouseClick(form.UserAvatar(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([this] { return !script_.asked.isEmpty(); }));
  EXPECT_EQ(script_.asked.first(), QStringLiteral("login stLogin"));
  ASSERT_TRUE(WaitUntil([] { return GetUserManager().CurrentUserEmail() == QLatin1String("bob@example.org"); }));
  EXPECT_FALSE(form.Actions()->Action("Act_Login")->isVisible());
}

TEST_F(AccountWindowTest, ALogoutWhileTheStartUpLoginRunsStaysLoggedOut) {
  // A remembered user: the window's start confirms it with the service in the background.
  account::FreeUserManager();
  {
    auto profile = TAppOptionBase::Create<TUserProfile>();
    TUserInfo user;
    user.SetEmail(QStringLiteral("ann@example.org"));
    user.SetPassword(QStringLiteral("secret1"));
    user.SetSID(QStringLiteral("stored-token"));
    profile->SetLastUser(&user);
    profile->Save();
  }
  SetUserManager(&account::GetUserManager());
  // The profile keeps no password: the start confirms the stored token.
  server_.SetResponder(QStringLiteral("/v6/user/userinfo"), [](const StandInRequest&) {
    test::StandInReply reply = test::AccountUser(QStringLiteral("ann@example.org"), QStringLiteral("fresh")).Reply();
    reply.held = true;
    return reply;
  });
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(server_.WaitForRequests(1));
  test::DrainPostedEvents();
  const auto confirmations = server_.RequestsTo(QStringLiteral("/v6/user/userinfo"));
  ASSERT_EQ(confirmations.size(), 1);
  EXPECT_EQ(confirmations.at(0).QueryValue(QStringLiteral("Token")), QStringLiteral("stored-token"));
  EXPECT_TRUE(server_.RequestsTo(QStringLiteral("/v6/user/login")).isEmpty());

  account::GetUserManager().Logout();
  EXPECT_TRUE(form.Actions()->Action("Act_Login")->isVisible());
  server_.ReleaseHeldReplies();
  ASSERT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  test::DrainPostedEvents();
  EXPECT_TRUE(GetUserManager().CurrentUserEmail().isEmpty());
  EXPECT_TRUE(form.Actions()->Action("Act_Login")->isVisible());
  EXPECT_TRUE(GetHttpToken().isEmpty());
  ASSERT_NE(account::GetUserManager().LastUser(), nullptr);
  EXPECT_TRUE(account::GetUserManager().LastUser()->SID().isEmpty());
}


// Stands in for every host: requests go to an HTTP proxy on 127.0.0.1 that
// keeps the first line of each ("CONNECT host:443 ..." or "GET http://...").
class RecordingProxy {
 public:
  RecordingProxy() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          if (!socket->canReadLine()) return;
          lines << QString::fromLatin1(socket->readLine(1024)).trimmed();
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  quint16 Port() const { return server_.serverPort(); }
  QStringList lines;

 private:
  QTcpServer server_;
};

// No services.ini (the default addresses name no real service): a start with
// a remembered user and the update check on sends nothing, and the update
// command says why instead of reporting a network failure.
TEST(NoServiceWindowTest, AStartWithoutConfiguredServicesSendsNothingAndTheUpdateCommandSaysWhy) {
  class Rig : public test::MainWindowRig {
   public:
    using MainWindowRig::EndUnits;
    using MainWindowRig::ShownWindow;
    using MainWindowRig::StartUnits;
    using MainWindowRig::window;
  } rig;
  rig.StartUnits();
  GetServiceSettings() = TServiceSettings::Defaults();
  TURLHelper::RefreshURLs();
  RecordingProxy proxy;
  ASSERT_NE(proxy.Port(), 0);
  TProxyData& option = GetAppOption().Proxy();
  option.ProxyType = TProxyType::PtHttpProxy;
  option.ProxyIpAdress = QStringLiteral("127.0.0.1");
  option.ProxyPort = proxy.Port();
  GetAppOption().Update().IsCheckUpdate = true;
  account::FreeUserManager();
  {
    auto profile = TAppOptionBase::Create<TUserProfile>();
    TUserInfo user;
    user.SetEmail(QStringLiteral("ann@example.org"));
    user.SetSID(QStringLiteral("stored-token"));
    profile->SetLastUser(&user);
    profile->Save();
  }
  SetUserManager(&account::GetUserManager());
  test::UserDisplayScript script;
  test::ScopedUserDisplay display{script};

  // The window puts the proxy into the transport; later tests go direct again.
  struct ProxyOff {
    ~ProxyOff() { GetHttpRequestSetting().SetProxyParams(nullptr); }
  } proxyOff;
  TFrm_Main& form = rig.ShownWindow();
  // Timers fire in the order of their deadlines: a request started after the
  // start-up's delayed work reaches the proxy after anything that work sent.
  const QString marker = QStringLiteral("http://marker.test/after-start-up");
  platform::CallLater(nullptr, 3000, [marker] {
    auto* request = new THttpRequest(marker);
    request->Start();
  });
  ASSERT_TRUE(WaitUntil([&] { return proxy.lines.join(u'|').contains(QStringLiteral("marker.test")); }, 30000))
      << "the proxy stands in for the network";
  test::DrainPostedEvents();
  // The network stack may try the marker again; nothing else may come.
  const auto others = [&proxy] {
    QStringList lines = proxy.lines;
    lines.removeIf([](const QString& ALine) { return ALine.contains(QStringLiteral("marker.test")); });
    return lines;
  };
  EXPECT_TRUE(others().isEmpty()) << others().join(u'|').toStdString();

  test::NextAlert alert;
  QAction* check = form.Actions()->Action("Act_CheckForUpdate");
  ASSERT_TRUE(WaitUntil([&] { return check->isEnabled(); }));
  QTest::mouseClick(form.Control(QStringLiteral("Btn_Help")), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return form.HelpPopup()->isVisible(); }));
  QTest::mouseClick(form.HelpPopup(), Qt::LeftButton, {}, form.HelpPopup()->actionGeometry(check).center());
  ASSERT_TRUE(WaitUntil([&] { return alert.Answered(); }));
  EXPECT_TRUE(alert.Text().contains(QStringLiteral("No service is configured"))) << alert.Text().toStdString();
  test::DrainPostedEvents();
  EXPECT_TRUE(others().isEmpty()) << others().join(u'|').toStdString();

  rig.window.reset();
  WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
  rig.EndUnits();
  account::FreeUserManager();
}

}  // namespace
}  // namespace tavlo::app
