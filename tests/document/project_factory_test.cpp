#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "document/project_default_data_store.h"
#include "document/project_default_strategy.h"
#include "document/project_desktop_factory.h"
#include "document/startup_registration.h"
#include "foundation/app_folders.h"
#include "foundation/before_request_callback.h"
#include "foundation/font_manager.h"
#include "foundation/errors.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"
#include "toolkit/alert_forms.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// Returns the path so the call can sit inside an expectation, or an empty string if the file can't
// be opened. QFile closes in its destructor on return, so all bytes are on disk before the
// caller's check reads the size.
QString WriteFileOfSize(const QString& path, qint64 size) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(QByteArray(size, 'x'));
  return path;
}

TEST(ProjectDesktopFactoryTest, RegisteredDesktopFactoryAnswersWithDesktopPrompts) {
  TProjectManagerFactory::Reset();
  // With the registration dropped, asking for the factory throws instead of returning a default.
  EXPECT_THROW(GetProjectManagerFactory(), Exception);
  TProjectManagerFactory::RegisterFactoryClass<TProjectDesktopManagerFactory>();
  TProjectManagerFactory& factory = GetProjectManagerFactory();
  // Both calls must give the same object: the factory is created once and then shared.
  EXPECT_EQ(&factory, &GetProjectManagerFactory());
  EXPECT_NE(dynamic_cast<TProjectDesktopManagerFactory*>(&factory), nullptr);
  // The created object is owned by a temporary that lives until the end of the statement, so the
  // raw pointer is only good inside this expectation.
  EXPECT_NE(dynamic_cast<TProjectDesktopManagerAlert*>(factory.CreateProjectAlert().get()), nullptr);
  EXPECT_NE(dynamic_cast<TProjectDefaultDocumentStrategy*>(factory.CreateDocumentStrategy().get()), nullptr);
  EXPECT_NE(dynamic_cast<TProjectDefaultDocumentDataStore*>(factory.CreateDocumentProxy().get()), nullptr);
  TProjectManagerFactory::Reset();
}

TEST(ProjectDesktopFactoryTest, LoadingPanelFromTwoHundredKibibytesOn) {
  const QString folder = MakeTempFolder();
  TProjectDesktopManagerAlert alert;
  // The limit is 200 * 1024 = 204800 bytes and is inclusive: 204799 gives no panel, 204800 does.
  EXPECT_FALSE(alert.IsOpenProjectShowPrompt(WriteFileOfSize(folder + "/small.tvlp", 204799)));
  EXPECT_TRUE(alert.IsOpenProjectShowPrompt(WriteFileOfSize(folder + "/exact.tvlp", 204800)));
  EXPECT_TRUE(alert.IsOpenProjectShowPrompt(WriteFileOfSize(folder + "/big.tvlp", 300000)));
  // A path that can't be measured as a file, whether missing or a folder, answers false and
  // doesn't throw.
  EXPECT_FALSE(alert.IsOpenProjectShowPrompt(folder + "/missing.tvlp"));
  EXPECT_FALSE(alert.IsOpenProjectShowPrompt(folder));
}

TEST(ProjectDesktopFactoryTest, PanelsAndMessagesOverTheMainForm) {
  QWidget form;
  form.resize(800, 600);
  form.show();
  // The panel takes this form as its parent. The form is a local, so the pointer is cleared at the
  // end of the test before the form is destroyed.
  SetMainForm(&form);
  TProjectDesktopManagerAlert alert;
  alert.ShowOpenPropInfo(QStringLiteral("Loading project. Please wait..."));
  ASSERT_NE(TPopInfo::Current(), nullptr);
  EXPECT_EQ(TPopInfo::Current()->parentWidget(), &form);
  EXPECT_EQ(TPopInfo::Current()->Lab1()->text(), QStringLiteral("Loading project. Please wait..."));
  EXPECT_TRUE(TPopInfo::Current()->isVisible());
  alert.HideOpenPropInfo();
  EXPECT_EQ(TPopInfo::Current(), nullptr);
  alert.HideOpenPropInfo();  // nothing left to hide

  // The desktop alert has no progress panel: asking for one throws.
  EXPECT_THROW(alert.ShowOpenProgressPropInfo(QStringLiteral("x"), 50), Exception);
  // The convert notice must return at once and leave no modal window open.
  alert.ShowProjectConvertAlert(QStringLiteral("/x/old.tvlp"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Answers the message box once it is up; any other modal window is closed
  // too, so a wrong dialog fails the test instead of blocking it.
  QString shown;
  // Alert() blocks in its own event loop, so the answer has to come from a timer that fires inside
  // that loop.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing is up yet: the timer keeps running and looks again 10 ms later.
    if (modal == nullptr) return;
    if (auto* dialog = qobject_cast<TFrm_ConfirmDlg*>(modal)) shown = dialog->Label1()->text();
    // Permission to close is given before done() is called on the same dialog.
    if (auto* dialog = qobject_cast<TFrm_Dialog*>(modal)) dialog->SetFormCanClose(true);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(1);
    closer.stop();
  });
  closer.start(10);
  alert.Alert(QStringLiteral("Failed to create project!"));
  // The text is only recorded from a TFrm_ConfirmDlg, so any other dialog leaves it empty and
  // fails here.
  EXPECT_EQ(shown, QStringLiteral("Failed to create project!"));
  SetMainForm(nullptr);
}

TEST(StartupRegistrationTest, LoggersMadeAfterwardsWriteInfoIntoTheLogsFolder) {
  // Loggers from earlier tests are dropped first, because the level and folder set next are
  // checked on a logger made afterwards.
  ResetLogging();
  InitLoggerLevel();
  EXPECT_EQ(LogPath(), GetTavloPath() + QStringLiteral("/logs"));
  EXPECT_EQ(LogProcessID(), static_cast<qint32>(QCoreApplication::applicationPid()));
  TLogger& logger = TLogger::GetInstance(QStringLiteral("Registration"));
  EXPECT_EQ(logger.GetLevel(), TLevel::Info());
  logger.Debug(QStringLiteral("below the level"));
  logger.Info(QStringLiteral("at the level"));
  ResetLogging();  // closes the files

  QStringList lines;
  const QDir logs(GetTavloPath() + QStringLiteral("/logs"));
  // The log file's name isn't assumed: lines from every file in the folder are gathered, and the
  // info line must appear once in total.
  for (const QString& name : logs.entryList(QDir::Files)) {
    QFile file(logs.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  EXPECT_EQ(lines.filter(QStringLiteral("at the level")).size(), 1);
  EXPECT_TRUE(lines.filter(QStringLiteral("below the level")).isEmpty());
}

TEST(StartupRegistrationTest, RegistersTheDesktopFactoryAndTheRequestHook) {
  TProjectManagerFactory::Reset();
  GetNetworkServiceGroup().RegisterCallback(nullptr);
  InitRegisterClass();
  EXPECT_NE(dynamic_cast<TProjectDesktopManagerFactory*>(&GetProjectManagerFactory()), nullptr);
  EXPECT_FALSE(GetFontManager().AvailableFamilies().isEmpty());
  TProjectManagerFactory::Reset();
  GetNetworkServiceGroup().RegisterCallback(nullptr);
  ResetLogging();
}

// The hook over real HTTP: the stand-in sees what each request carried.
class RequestHookTest : public ::testing::Test {
 protected:
  // The order matters: the API base is set before RefreshURLs(), which rebuilds the addresses from
  // the settings, and the language is loaded before requests that report it.
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server_.ApiBase();
    TURLHelper::RefreshURLs();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    RegisterHttpCallback();
  }
  void TearDown() override {
    GetNetworkServiceGroup().RegisterCallback(nullptr);
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }

  // The query names the stand-in received for url.
  QStringList SentNames(const QString& url) {
    // Earlier requests are cleared so that first() below is the one sent here.
    server_.ClearRequests();
    auto* request = new THttpRequest(url);
    bool done = false;
    request->SuccessProc = [&](const QString&) { done = true; };
    request->FailProc = [&](THttpError) { done = true; };
    request->Start();
    // The marker keeps a request that got no answer or didn't arrive apart from one that arrived
    // without a query, which is a valid expected result.
    if (!WaitUntil([&] { return done; }) || server_.Requests().isEmpty()) return {QStringLiteral("<no request>")};
    return server_.Requests().first().QueryNames();
  }

  ServiceStandIn server_;
};

TEST_F(RequestHookTest, OnlyRequestsUnderTheApiBaseCarryTheClientIdentification) {
  const QString api = server_.ApiBase();  // http://127.0.0.1:<port>/v6
  const QString root = server_.BaseURL();
  const QStringList three{"clientversion", "system", "lang"};
  struct Case {
    QString url;
    QStringList names;
  };
  // A query already present stays in front, so "?a=1" gives a, clientversion, system, lang. The
  // match ends at a path boundary: /v6 and /v6/... qualify, /v6x doesn't.
  const QList<Case> cases{
      {api + "/sync/config", three},
      {api + "/user/login?a=1", QStringList{"a"} + three},
      {api, three},
      // Addresses that merely mention the base are left alone.
      {root + "/elsewhere?next=" + api, {"next"}},
      {root + "/v6x/sync", {}},
      {root + "/other/v6/sync", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    EXPECT_EQ(SentNames(c.url), c.names);
  }

  // Another port on the same host is another service.
  ServiceStandIn elsewhere;
  ASSERT_TRUE(elsewhere.IsListening());
  auto* request = new THttpRequest(elsewhere.ApiBase() + QStringLiteral("/sync/config"));
  bool done = false;
  request->SuccessProc = [&](const QString&) { done = true; };
  request->FailProc = [&](THttpError) { done = true; };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  ASSERT_EQ(elsewhere.Requests().size(), 1);
  EXPECT_TRUE(elsewhere.Requests().first().QueryNames().isEmpty());

  SentNames(api + "/x");
  const auto& seen = server_.Requests().first();
  EXPECT_EQ(seen.QueryValue(QStringLiteral("clientversion")), GetServiceSettings().ClientVersion);
  EXPECT_EQ(seen.QueryValue(QStringLiteral("system")), GetServiceSettings().SystemName);
  EXPECT_EQ(seen.QueryValue(QStringLiteral("lang")), QStringLiteral("en-US"));
}

}  // namespace
}  // namespace tavlo::test
