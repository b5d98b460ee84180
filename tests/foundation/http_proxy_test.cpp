#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>

#include "foundation/http_params.h"
#include "foundation/http_request.h"
#include "http_test_support.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::ServiceStandIn;
using test::StandInReply;
using test::WaitUntil;

// A proxy program run by the test on 127.0.0.1 and a free port.
class ProxyProcess {
 public:
  // Also covers tests that an ASSERT ends early, so no proxy program stays behind.
  ~ProxyProcess() { Stop(); }

  // A started process is not yet a listening one, so after the launch this keeps connecting to the
  // port until a probe succeeds. Without that, the first request could arrive too early and fail.
  // A false result means that the program did not start or did not open the port in time.
  bool Start(const QString& program, const QStringList& arguments, quint16 port) {
    port_ = port;
    // Joins standard error to standard output, so Output() catches messages from either stream.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(60000)) return false;
    return WaitUntil([&] {
      QTcpSocket probe;
      probe.connectToHost(QStringLiteral("127.0.0.1"), port_);
      return probe.waitForConnected(100);
    });
  }
  void Stop() {
    // Makes a second call harmless, which is needed because a test may stop the proxy itself
    // before the destructor does.
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    // The program gets three seconds to leave on its own before it is killed.
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }
  QString Output() {
    // Reading drains the process, so the text is accumulated. Otherwise a caller that polls for a
    // message could lose half of it between two reads.
    output_ += QString::fromUtf8(process_.readAll());
    return output_;
  }
  quint16 Port() const { return port_; }

 private:
  QProcess process_;
  QString output_;
  quint16 port_ = 0;
};

class ThroughProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    test::InstallRequestTexts();
    test::PointServicesAt(server_);
    server_.SetReply(QStringLiteral("/v6/test/proxy"), StandInReply::Text("proxy ok", "text/plain"));
  }
  void TearDown() override {
    // The proxy setting outlives the test, so it is cleared here to keep later requests from being
    // sent to a stopped proxy.
    GetHttpRequestSetting().SetProxyParams(nullptr);
    InstallMessageStrs(TFeskMessageStrs());  // the texts SetUp installed
  }

  // Runs one GET of the proxy-test address; the reply text, or "<failed>".
  QString Fetch() {
    auto* request = new THttpRequest(server_.ApiBase() + QStringLiteral("/test/proxy?k=v"));
    // An empty result means still waiting, so the reply must contain text and a failure is turned
    // into a visible marker.
    QString result;
    request->SuccessProc = [&](const QString& text) { result = text; };
    request->FailProc = [&](THttpError) { result = QStringLiteral("<failed>"); };
    request->Start();
    EXPECT_TRUE(WaitUntil([&] { return !result.isEmpty(); }));
    return result;
  }

  static TProxyParams Proxy(TProxyType type, quint16 port, const QString& user = QString(),
                            const QString& password = QString()) {
    TProxyParams proxy;
    proxy.ProxyType = type;
    proxy.IpAddress = QStringLiteral("127.0.0.1");
    proxy.Port = port;
    proxy.UserName = user;
    proxy.Password = password;
    return proxy;
  }

  ServiceStandIn server_;
};

TEST_F(ThroughProxy, HttpProxyCarriesTheRequest) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
  ASSERT_FALSE(program.isEmpty()) << "tinyproxy is installed by scripts/install-deps";
  const QString folder = test::MakeTempFolder(QStringLiteral("tinyproxy"));
  const quint16 port = test::FreeLoopbackPort();
  const QString config = folder + QStringLiteral("/tinyproxy.conf");
  {
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\n"
                              "Allow 127.0.0.1\nLogLevel Info\nLogFile \"%2/tinyproxy.log\"\n"
                              "PidFile \"%2/tinyproxy.pid\"\n")
                   .arg(port)
                   .arg(folder)
                   .toUtf8());
  }
  ProxyProcess proxy;
  // The -d switch keeps tinyproxy in the foreground. As a daemon it would detach from this process
  // object, and Stop() could not end it.
  ASSERT_TRUE(proxy.Start(program, {QStringLiteral("-d"), QStringLiteral("-c"), config}, port))
      << proxy.Output().toStdString();

  const TProxyParams params = Proxy(TProxyType::PtHttpProxy, port);
  GetHttpRequestSetting().SetProxyParams(&params);
  EXPECT_EQ(Fetch(), QStringLiteral("proxy ok"));
  ASSERT_EQ(server_.Requests().size(), 1);
  // The proxy announces itself on what it forwards.
  EXPECT_TRUE(server_.Requests().at(0).Header("Via").contains("tinyproxy"))
      << server_.Requests().at(0).Header("Via").toStdString();
  EXPECT_EQ(server_.Requests().at(0).QueryValue(QStringLiteral("k")), QStringLiteral("v"));

  // With the proxy gone the same request fails, though the stand-in is still up.
  proxy.Stop();
  EXPECT_EQ(Fetch(), QStringLiteral("<failed>"));
  // Still one request: with its proxy gone, the client failed and did not fall back to a direct
  // connection.
  EXPECT_EQ(server_.Requests().size(), 1);
}

TEST_F(ThroughProxy, SocksProxyWithPasswordCarriesTheRequest) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
  ASSERT_FALSE(program.isEmpty()) << "microsocks is installed by scripts/install-deps";
  const quint16 port = test::FreeLoopbackPort();
  ProxyProcess proxy;
  ASSERT_TRUE(proxy.Start(program,
                          {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                           QString::number(port), QStringLiteral("-u"), QStringLiteral("tavlo"),
                           QStringLiteral("-P"), QStringLiteral("s3cret")},
                          port))
      << proxy.Output().toStdString();

  // The wrong password comes first, while the server's log is still empty. That no request arrives
  // shows that the proxy turned the client away and that nothing went around it.
  const TProxyParams wrong = Proxy(TProxyType::PtSocksProxy, port, QStringLiteral("tavlo"),
                                   QStringLiteral("wrong"));
  GetHttpRequestSetting().SetProxyParams(&wrong);
  EXPECT_EQ(Fetch(), QStringLiteral("<failed>"));
  EXPECT_TRUE(server_.Requests().isEmpty());

  const TProxyParams params = Proxy(TProxyType::PtSocksProxy, port, QStringLiteral("tavlo"),
                                    QStringLiteral("s3cret"));
  GetHttpRequestSetting().SetProxyParams(&params);
  EXPECT_EQ(Fetch(), QStringLiteral("proxy ok"));
  ASSERT_EQ(server_.Requests().size(), 1);
  // The program's log line may reach the pipe later than the reply reaches the client, so it is
  // awaited for up to three seconds instead of being read once.
  EXPECT_TRUE(WaitUntil([&] {
    return proxy.Output().contains(QStringLiteral("connected to 127.0.0.1:%1").arg(server_.Port()));
  }, 3000)) << proxy.Output().toStdString();
}

TEST_F(ThroughProxy, ConnectionTestUsesTheGivenProxyOnly) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
  ASSERT_FALSE(program.isEmpty());
  const quint16 port = test::FreeLoopbackPort();
  ProxyProcess proxy;
  ASSERT_TRUE(proxy.Start(program,
                          {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                           QString::number(port)},
                          port));
  const QString url = server_.ApiBase() + QStringLiteral("/test/proxy");
  QStringList results;
  const auto collect = [&](const QString& text) { results << text; };
  QObject owner;
  THttpService::TestProxy(Proxy(TProxyType::PtSocksProxy, port), url, &owner, collect);
  // No proxy listens on this second port, so the check must fail, which it reports as an empty
  // text through the same callback.
  THttpService::TestProxy(Proxy(TProxyType::PtSocksProxy, test::FreeLoopbackPort()), url, &owner,
                          collect);
  ASSERT_TRUE(WaitUntil([&] { return results.size() == 2; }));
  // The two checks run side by side and may finish in either order. Sorting puts the empty text
  // first and makes the comparison stable.
  results.sort();
  EXPECT_EQ(results, (QStringList{QString(), QStringLiteral("proxy ok")}));
  EXPECT_EQ(GetHttpRequestSetting().ProxyParams(), nullptr) << "the settings in force are untouched";
}

}  // namespace
}  // namespace tavlo
