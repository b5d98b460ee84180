// The proxy dialog against the stand-in, straight and through the real
// tinyproxy and microsocks programs on loopback.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

#include "account/account_test_support.h"
#include "foundation/http_test_support.h"
#include "toolkit/speed_button.h"
#include "account/dialog_steps.h"
#include "account/proxy_dialog.h"
#include "account/proxy_settings.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/security_option.h"
#include "support/service_stand_in.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// A proxy program on 127.0.0.1 and a free port, for the test's lifetime.
class ProxyPeer {
 public:
  // Asks the program to leave and gives it three seconds before killing it. The last wait collects
  // the ended process, since a QProcess must not be destroyed while its program still runs. A peer
  // that never started returns at once.
  ~ProxyPeer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(3000);
  }
  // A started program is not yet a listening one, so success also needs a connection to the port
  // to be accepted. Each try uses a new socket and waits at most 100 ms. The lambda may run many
  // times until WaitUntil gives up, which makes this return false.
  bool Start(const QString& AProgram, const QStringList& AArguments, quint16 APort) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(AProgram, AArguments);
    if (!process_.waitForStarted(60000)) return false;
    return WaitUntil([APort] {
      QTcpSocket probe;
      probe.connectToHost(QStringLiteral("127.0.0.1"), APort);
      return probe.waitForConnected(100);
    });
  }

 private:
  QProcess process_;
};

// Each test begins with the service answering code 0 on the proxy path, so a test that wants
// another answer has to replace it itself.
class ProxyDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    PointServicesAt(server_);
    ResetAppOption();
    server_.SetReply(QStringLiteral("/v6/test/proxy"), StandInReply::Json(0));
  }
  // The proxy in force is shared by the whole process, so one set by a click on OK would otherwise
  // carry over into the next test.
  void TearDown() override {
    GetHttpRequestSetting().SetProxyParams(nullptr);
    ResetAppOption();
  }
  // Reads the file itself and not the option object, so tests see what really reached the disk. A
  // file that can't be opened gives an empty string, which would satisfy a check that some text is
  // absent; callers must check for that first.
  static QString OptionsText() {
    QFile file(TAppOption::GetFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // Fills the dialog's boxes; the type by its index.
  static void Fill(TFrmNetworkProxy* ADialog, int AType, const QString& AAddress, const QString& APort,
                   const QString& AUser = QString(), const QString& APassword = QString()) {
    // The type comes first because index 0 disables the other fields and a disabled widget drops
    // key presses. Index 1 is the HTTP proxy and index 2 the SOCKS one.
    ADialog->ProxyTypeBox()->setCurrentIndex(AType);
    ADialog->AddressEdit()->setText(AAddress);
    ADialog->PortEdit()->clear();
    // Typed key by key as a user would, since setText passes by a line edit's validator. Typing
    // adds to what is there, hence the clear before it. An empty port types nothing and leaves the
    // box blank.
    QTest::keyClicks(ADialog->PortEdit(), APort);
    ADialog->UserNameEdit()->setText(AUser);
    ADialog->PasswordEdit()->setText(APassword);
  }
  // Runs one connection test in an open dialog; the text of the box it shows.
  static void Test(ModalSteps& ASteps, std::function<void(TFrmNetworkProxy*)> AFill, QString& AResult,
                   bool* AFieldsBack = nullptr) {
    // Only queues two steps; nothing runs until ShowProxyDialog opens the window. AFill is
    // therefore captured by copy, while AResult and AFieldsBack must outlive that call. The dialog
    // stays open after the message box, so several tests can be queued for one dialog.
    ASteps.On<TFrmNetworkProxy>([AFill](TFrmNetworkProxy* ADialog) {
      AFill(ADialog);
      QTest::mouseClick(ADialog->TestButton(), Qt::LeftButton);
    });
    ASteps.On<QMessageBox>([&AResult, AFieldsBack](QMessageBox* ABox) {
      AResult = ABox->text();
      // Looked at while the box is still open, so the dialog has to enable its fields before it
      // shows the result. A box whose parent is not the dialog counts as false.
      if (AFieldsBack != nullptr) {
        auto* dialog = qobject_cast<TFrmNetworkProxy*>(ABox->parentWidget());
        *AFieldsBack = dialog != nullptr && dialog->AddressEdit()->isEnabled() && dialog->TestButton()->isEnabled();
      }
      ABox->accept();
    });
  }

  // Declared before the server so that it is built first and destroyed last.
  AccountEnvironment env_;
  ServiceStandIn server_;
};

TEST_F(ProxyDialogTest, NoProxyDisablesTheFieldsAndOKLeavesRequestsWithoutOne) {
  // A proxy is put in force beforehand, so the null check at the end proves that OK removed it and
  // not that there never was one.
  const TProxyParams before{TProxyType::PtHttpProxy, QStringLiteral("10.0.0.1"), 8080, QString(), QString()};
  GetHttpRequestSetting().SetProxyParams(&before);
  // Starts as true so that the check below fails if the step never runs.
  bool anyEnabled = true;
  ModalSteps steps;
  steps.On<TFrmNetworkProxy>([&](TFrmNetworkProxy* ADialog) {
    // Going to 1 and back to 0 forces a real change: a combo box sends no change signal when it is
    // set to the index it already has.
    ADialog->ProxyTypeBox()->setCurrentIndex(1);
    ADialog->ProxyTypeBox()->setCurrentIndex(0);
    anyEnabled = false;
    // The casts give the braced list one element type, without which the loop would not compile.
    for (QWidget* field : {static_cast<QWidget*>(ADialog->AddressEdit()), static_cast<QWidget*>(ADialog->PortEdit()),
                           static_cast<QWidget*>(ADialog->UserNameEdit()),
                           static_cast<QWidget*>(ADialog->PasswordEdit()), static_cast<QWidget*>(ADialog->TestButton())}) {
      anyEnabled = anyEnabled || field->isEnabled();
    }
    QTest::mouseClick(ADialog->ButtonOK(), Qt::LeftButton);
  });
  TFrmNetworkProxy::ShowProxyDialog(nullptr);
  EXPECT_TRUE(steps.Done());
  EXPECT_FALSE(anyEnabled);
  EXPECT_EQ(GetHttpRequestSetting().ProxyParams(), nullptr);
  EXPECT_EQ(GetAppOption().Proxy().ProxyType, TProxyType::PtNone);
}

TEST_F(ProxyDialogTest, TestsThroughTinyproxyAndMicrosocksReachTheService) {
  const QString tinyproxy = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
  const QString microsocks = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
  ASSERT_FALSE(tinyproxy.isEmpty() || microsocks.isEmpty()) << "scripts/install-deps installs both";
  const QString folder = MakeTempFolder(QStringLiteral("tinyproxy"));
  // Chosen before the configuration is written, because the file has to name the port.
  const quint16 httpPort = FreeLoopbackPort();
  const QString config = folder + QStringLiteral("/tinyproxy.conf");
  {
    // The enclosing block closes the file at its end, so the whole text is on disk before
    // tinyproxy reads it.
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first arg call fills %1 with the port; the second then fills both places of %2 with the
    // folder.
    file.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n"
                              "LogFile \"%2/tinyproxy.log\"\nPidFile \"%2/tinyproxy.pid\"\n")
                   .arg(httpPort)
                   .arg(folder)
                   .toUtf8());
  }
  ProxyPeer http;
  // With -d tinyproxy stays in the foreground. Otherwise it would detach itself and the peer's
  // destructor could not stop it.
  ASSERT_TRUE(http.Start(tinyproxy, {QStringLiteral("-d"), QStringLiteral("-c"), config}, httpPort));
  // Chosen once tinyproxy is listening, so its port is no longer free and the two can't collide.
  const quint16 socksPort = FreeLoopbackPort();
  ProxyPeer socks;
  // With -u and -P the server demands this login, so a success through it also shows that the
  // dialog passes on the user name and password.
  ASSERT_TRUE(socks.Start(microsocks,
                          {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                           QString::number(socksPort), QStringLiteral("-u"), QStringLiteral("tavlo"),
                           QStringLiteral("-P"), QStringLiteral("s3cret")},
                          socksPort));
  QString viaHttp;
  QString viaSocks;
  ModalSteps steps;
  Test(steps, [httpPort](TFrmNetworkProxy* d) { Fill(d, 1, QStringLiteral("127.0.0.1"), QString::number(httpPort)); },
       viaHttp);
  Test(steps, [socksPort](TFrmNetworkProxy* d) {
    Fill(d, 2, QStringLiteral("127.0.0.1"), QString::number(socksPort), QStringLiteral("tavlo"), QStringLiteral("s3cret"));
  }, viaSocks);
  // Both tests leave the dialog open, and ShowProxyDialog returns only when this step closes it.
  steps.On<TFrmNetworkProxy>([](TFrmNetworkProxy* ADialog) { ADialog->done(modal::mrCancel); });
  TFrmNetworkProxy::ShowProxyDialog(nullptr);
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_EQ(viaHttp, Msg(TFeskMessageID::msgProxyConnectSuccess));
  EXPECT_EQ(viaSocks, Msg(TFeskMessageID::msgProxyConnectSuccess));
  // One request for each test shows that the answers came from the service and not merely from a
  // connection to the proxy.
  EXPECT_EQ(server_.RequestsTo(QStringLiteral("/v6/test/proxy")).size(), 2);
  // Cancel stores nothing.
  EXPECT_EQ(GetAppOption().Proxy().ProxyType, TProxyType::PtNone);
}

TEST_F(ProxyDialogTest, AnUnreachableProxyOrAWrongReplyFailsAndTheFieldsWorkAgain) {
  const quint16 socksPort = FreeLoopbackPort();
  ProxyPeer socks;
  const QString microsocks = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
  ASSERT_FALSE(microsocks.isEmpty());
  ASSERT_TRUE(socks.Start(microsocks,
                          {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                           QString::number(socksPort)},
                          socksPort));
  // Nothing listens here. It is picked while microsocks already holds its own port, so the two
  // differ.
  const quint16 closed = FreeLoopbackPort();
  QString unreachable;
  QString notJson;
  QString codeOne;
  bool fieldsBack = false;
  ModalSteps steps;
  Test(steps, [closed](TFrmNetworkProxy* d) { Fill(d, 2, QStringLiteral("127.0.0.1"), QString::number(closed)); },
       unreachable, &fieldsBack);
  Test(steps, [this, socksPort](TFrmNetworkProxy* d) {
    // The reply is set when the step runs, not when it is queued. Set outside the lambda, the
    // later reply would replace this one before the dialog even opened.
    server_.SetReply(QStringLiteral("/v6/test/proxy"), StandInReply::Text("proxy ok", "text/plain"));
    Fill(d, 2, QStringLiteral("127.0.0.1"), QString::number(socksPort));
  }, notJson);
  Test(steps, [this, socksPort](TFrmNetworkProxy* d) {
    // Well-formed JSON reached through a working proxy still counts as a failure when its code is
    // not 0.
    server_.SetReply(QStringLiteral("/v6/test/proxy"), StandInReply::Json(1, QStringLiteral("no")));
    Fill(d, 2, QStringLiteral("127.0.0.1"), QString::number(socksPort));
  }, codeOne);
  steps.On<TFrmNetworkProxy>([](TFrmNetworkProxy* ADialog) { ADialog->done(modal::mrCancel); });
  TFrmNetworkProxy::ShowProxyDialog(nullptr);
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  const QString failed = Msg(TFeskMessageID::msgProxyConnectError);
  EXPECT_EQ(unreachable, failed);
  EXPECT_TRUE(fieldsBack);
  EXPECT_EQ(notJson, failed);
  EXPECT_EQ(codeOne, failed);
  // Only the first reply passes. The others hold the code as a string, an array in place of an
  // object, an object without its closing brace, and nothing at all.
  for (const QString& reply : {QStringLiteral("{\"code\":0}"), QStringLiteral("{\"code\":\"0\"}"),
                               QStringLiteral("[0]"), QStringLiteral("{\"code\":0"), QString()}) {
    EXPECT_EQ(IsProxyTestSuccess(reply), reply == QLatin1String("{\"code\":0}")) << reply.toStdString();
  }
}

TEST_F(ProxyDialogTest, ClosingDuringATestShowsNothing) {
  const QString microsocks = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
  ASSERT_FALSE(microsocks.isEmpty());
  const quint16 socksPort = FreeLoopbackPort();
  ProxyPeer socks;
  ASSERT_TRUE(socks.Start(microsocks,
                          {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                           QString::number(socksPort)},
                          socksPort));
  StandInReply held = StandInReply::Json(0);
  // The request arrives but its answer waits for ReleaseHeldReplies, which keeps the connection
  // test running for as long as needed.
  held.held = true;
  server_.SetReply(QStringLiteral("/v6/test/proxy"), held);
  bool reached = false;
  ModalSteps steps;
  steps.On<TFrmNetworkProxy>([&](TFrmNetworkProxy* ADialog) {
    Fill(ADialog, 2, QStringLiteral("127.0.0.1"), QString::number(socksPort));
    QTest::mouseClick(ADialog->TestButton(), Qt::LeftButton);
    // Waits for the request to reach the service, so that the dialog closes in the middle of a
    // test and not before it began.
    reached = server_.WaitForRequests(1);
    ADialog->done(modal::mrCancel);
  });
  QStringList boxes;
  // This step is expected not to run. Should a box appear, it is noted and closed, so the test
  // fails instead of hanging in a modal window.
  steps.On<QMessageBox>([&boxes](QMessageBox* ABox) {
    boxes << ABox->text();
    ABox->accept();
  });
  TFrmNetworkProxy::ShowProxyDialog(nullptr);
  EXPECT_TRUE(reached);
  // The answer is let go only after the dialog has closed. Waiting until none is pending and then
  // draining the posted events gives a late handler its chance to show a box before the check.
  server_.ReleaseHeldReplies();
  EXPECT_TRUE(WaitUntil([this] { return server_.PendingReplies() == 0; }));
  DrainPostedEvents();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
  // The one step left is the message box that never came.
  EXPECT_EQ(steps.Left(), 1);
}

TEST_F(ProxyDialogTest, PortsOutsideOneTo65535AreRefusedAndBlanksAreNotStored) {
  QStringList bubbles;
  QStringList stillOpen;
  ModalSteps steps;
  // Just below the range, just above it, and blank. Each refusal keeps the dialog open, so the
  // next step meets the same window.
  for (const QString& port : {QStringLiteral("0"), QStringLiteral("65536"), QString()}) {
    // The port is captured by copy because the loop is over by the time the steps run.
    steps.On<TFrmNetworkProxy>([&, port](TFrmNetworkProxy* ADialog) {
      // Removes the bubble of the round before, so the one read below belongs to this click.
      TPromptMessage::HidePrompt();
      Fill(ADialog, 1, QStringLiteral("127.0.0.1"), port);
      QTest::mouseClick(ADialog->ButtonOK(), Qt::LeftButton);
      if (TPromptMessage* prompt = TPromptMessage::Current()) bubbles << prompt->TextLabel()->text();
      if (ADialog->isVisible()) stillOpen << port;
    });
  }
  steps.On<TFrmNetworkProxy>([](TFrmNetworkProxy* ADialog) {
    Fill(ADialog, 2, QStringLiteral("  127.0.0.1\t"), QStringLiteral("65535"), QStringLiteral(" tavlo "),
         QStringLiteral(" s3cret\n"));
    QTest::mouseClick(ADialog->ButtonOK(), Qt::LeftButton);
  });
  TFrmNetworkProxy::ShowProxyDialog(nullptr);
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_EQ(stillOpen, (QStringList{"0", "65536", ""}));
  ASSERT_EQ(bubbles.size(), 3);
  EXPECT_TRUE(bubbles.at(0).contains(QStringLiteral("65535"))) << bubbles.at(0).toStdString();
  const TProxyData& stored = GetAppOption().Proxy();
  EXPECT_EQ(stored.ProxyType, TProxyType::PtSocksProxy);
  EXPECT_EQ(stored.ProxyIpAdress, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(stored.ProxyPort, 65535);
  EXPECT_EQ(stored.ProxyUsername, QStringLiteral("tavlo"));
  // The option holds the password enciphered, while the parameters in force hold it readable for
  // use by requests.
  EXPECT_EQ(TSecurityOptionBase::DecryptValue(stored.ProxyPassword), QStringLiteral("s3cret"));
  const TProxyParams* inForce = GetHttpRequestSetting().ProxyParams();
  ASSERT_NE(inForce, nullptr);
  EXPECT_EQ(inForce->Password, QStringLiteral("s3cret"));
  EXPECT_EQ(inForce->Port, 65535);
}

TEST_F(ProxyDialogTest, ThePasswordIsNeverStoredInTheClearAndALegacyPlainOneIsEnciphered) {
  TAppOption& options = GetAppOption();
  options.Proxy().ProxyType = TProxyType::PtHttpProxy;
  options.Proxy().ProxyIpAdress = QStringLiteral("127.0.0.1");
  options.Proxy().ProxyPort = 3128;
  // Written straight into the option, past the dialog, to produce a file with a readable password.
  options.Proxy().ProxyPassword = QStringLiteral("plainOldPw");
  ASSERT_TRUE(options.Save());
  // Proves that the plain text really was in the file; without this its absence later would mean
  // little.
  ASSERT_TRUE(OptionsText().contains(QStringLiteral("plainOldPw")));
  // Drops the values in memory, so the dialog has to work from the saved file.
  ResetAppOption();

  QString shown;
  ModalSteps steps;
  steps.On<TFrmNetworkProxy>([&](TFrmNetworkProxy* ADialog) {
    shown = ADialog->PasswordEdit()->text();
    // OK without any edit is enough to replace the plain password in the file.
    QTest::mouseClick(ADialog->ButtonOK(), Qt::LeftButton);
  });
  TFrmNetworkProxy::ShowProxyDialog(nullptr);
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(shown, QStringLiteral("plainOldPw"));
  const QString text = OptionsText();
  // An unreadable file also gives an empty text, which would pass the next check for the wrong
  // reason.
  EXPECT_FALSE(text.isEmpty());
  EXPECT_FALSE(text.contains(QStringLiteral("plainOldPw")));
  ResetAppOption();
  EXPECT_EQ(ReadProxySettings(GetAppOption().Proxy()).Password, QStringLiteral("plainOldPw"));
  // Read at start-up, a plain value is enciphered for the next save.
  GetAppOption().Proxy().ProxyPassword = QStringLiteral("plainAgain");
  // The call returns the readable password and also changes the record passed to it, so it has to
  // come before the check of the stored value.
  EXPECT_EQ(ReadProxySettings(GetAppOption().Proxy()).Password, QStringLiteral("plainAgain"));
  EXPECT_EQ(TSecurityOptionBase::DecryptValue(GetAppOption().Proxy().ProxyPassword), QStringLiteral("plainAgain"));
}

}  // namespace
}  // namespace tavlo::test
