#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "account/dialog_steps.h"
#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "cloud_window_fixture.h"
#include "cloud/cloud_projects.h"
#include "cloud/cloud_state.h"
#include "cloud/publish_result.h"
#include "core/editor_records.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "interactions/preview/qr_code.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/cloud_service_stand_in.h"
#include "support/service_stand_in.h"

namespace tavlo::app {
namespace {

using test::CloudServiceStandIn;
using test::ModalSteps;
using test::StandInReply;
using test::StandInRequest;
using test::WaitUntil;

// Saves the picture as a PNG and has the zbarimg program decode it. The raw option leaves out the
// code type before the text, and trimming drops the line end after it. If the program cannot start
// or finds no code, the result is empty, so a test expecting an address fails.
QString ZbarRead(const QImage& AImage) {
  const QString file = test::MakeTempFolder(QStringLiteral("qrwin")) + QStringLiteral("/qr.png");
  AImage.save(file);
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  zbar.waitForFinished(60000);
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// The real window, its publish and list commands, against the cloud stand-in.
class PublishWindowTest : public CloudWindowFixture {
 protected:
  PublishWindowTest() : CloudWindowFixture(QStringLiteral("tok-publish")) {}
  void SetUp() override {
    CloudWindowFixture::SetUp();
    GetAppOption().IsPromptySyncWithOpenProject = false;
  }
  // The command as its entry in the main menu's cloud submenu runs it.
  static void RunFromCloudMenu(TFrm_Main& AForm, const char* AName) {
    QMenu* cloud = AForm.MainHotPopup()->findChild<QMenu*>(QStringLiteral("Mu_CloudProject_Hot"));
    ASSERT_NE(cloud, nullptr);
    QAction* action = AForm.Actions()->Action(AName);
    // Triggering works on the action wherever it hangs, so this check is what proves that the
    // submenu offers the command.
    ASSERT_TRUE(cloud->actions().contains(action)) << AName;
    // A disabled QAction ignores trigger(), so without this wait the command could be lost
    // silently and the dialog awaited by the test would never come.
    ASSERT_TRUE(WaitUntil([&] { return action->isEnabled() && !AForm.Actions()->Suspended(); })) << AName;
    action->trigger();
  }

  // Built after the base class's services, which it is given, and destroyed before them.
  CloudServiceStandIn cloud{services};
};

// Publishes one project twice. With an empty shareURL the dialog must show the service's base
// address plus /p/c1 and the view button must open it; a script address is shown just the same,
// but nothing may be opened.
TEST_F(PublishWindowTest, PublishingFromTheMenuSendsTheConfigAndShowsTheResult) {
  struct Case {
    const char* name;
    QString shareURL;  // empty: the stand-in's own
    bool opens;
  };
  const Case cases[] = {{"own address", QString(), true}, {"a script address", QStringLiteral("javascript:x"), false}};
  const QString path = MakeProject(QStringLiteral("Shop"));
  RegisterProjectTreeDisplay();
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(path, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  QStringList opened;
  // Records each address and reports success, so the view button starts no browser.
  const DesktopOpener previous = SetDesktopOpener([&](const QUrl& AUrl) {
    opened << AUrl.toString();
    return true;
  });
  // The answer names c1, the ID under which the project is added below and which both expected
  // publish calls carry.
  services.SetResponder(QStringLiteral("/v6/sync/preSync"), [](const StandInRequest&) {
    return StandInReply::Text(R"({"code":0,"ID":"c1","push":null,"pull":null})", "application/json");
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloudServiceStandIn::Project p;
    p.cloudID = QStringLiteral("c1");
    p.title = QStringLiteral("Shop");
    p.shareURL = c.shareURL;
    cloud.AddProject(p);
    // Both records start empty in each round; otherwise the second case would count the first
    // one's calls and addresses too.
    cloud.ClearPublishCalls();
    opened.clear();
    const QString expectedURL = c.shareURL.isEmpty() ? services.BaseURL() + QStringLiteral("/p/c1") : c.shareURL;
    ModalSteps steps;
    QString url, key, decoded;
    // Everything is copied out before Close is clicked. A key field or QR code that is hidden
    // within the dialog leaves its string empty, which is what the checks expect off phones and
    // pads.
    steps.On<TFrm_PublishComplete>([&](TFrm_PublishComplete* d) {
      url = d->Edt_URL->text();
      key = d->Edt_Key->isVisibleTo(d) ? d->Edt_Key->text() : QString();
      if (d->QRCode()->isVisibleTo(d)) decoded = ZbarRead(d->QRCode()->grab().toImage());
      QTest::mouseClick(d->Btn_ViewProject, Qt::LeftButton);
      QTest::mouseClick(d->Btn_Close, Qt::LeftButton);
    });
    RunFromCloudMenu(form, "Act_CloudProjectShare");
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(url, expectedURL);
    // The platform is read from the document, not assumed: a phone or pad expects key Kc1, a QR
    // code holding the address and the iPhone shell; any other platform expects all three empty.
    const bool phone = IsPhoneOrPadPlatform(form.ProjectManager()->GetDocument()->ProjectParam().Params.FeskPlatform);
    EXPECT_EQ(key, phone ? QStringLiteral("Kc1") : QString());
    EXPECT_EQ(decoded, phone ? expectedURL : QString());
    EXPECT_EQ(opened, c.opens ? QStringList{expectedURL} : QStringList{});
    // Waits for the count first, then compares the order: publish before config.
    ASSERT_TRUE(WaitUntil([&] { return cloud.PublishCalls().size() == 2; }));
    EXPECT_EQ(cloud.PublishCalls(), QStringList({"publish:c1", "config:c1"}));
    const QJsonObject config = QJsonDocument::fromJson(cloud.Find(QStringLiteral("c1"))->config).object();
    // A missing logo and an empty one both read as an empty string, so either passes.
    EXPECT_EQ(config.value(QStringLiteral("logo")).toString(), QString());
    EXPECT_EQ(config.value(QStringLiteral("shell")).toString(), phone ? QStringLiteral("iPhone") : QString());
  }
  SetDesktopOpener(previous);
}

// A refused publish must show the service's own text and send no config; once the failure is
// lifted, the same command must go through with both calls.
TEST_F(PublishWindowTest, AFailedPublishAlertsItsTextAndANewRunCanStart) {
  const QString path = MakeProject(QStringLiteral("Shop"));
  RegisterProjectTreeDisplay();
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(path, true);
  services.SetResponder(QStringLiteral("/v6/sync/preSync"), [](const StandInRequest&) {
    return StandInReply::Text(R"({"code":0,"ID":"c1","push":null,"pull":null})", "application/json");
  });
  CloudServiceStandIn::Project p;
  p.cloudID = QStringLiteral("c1");
  p.title = QStringLiteral("Shop");
  cloud.AddProject(p);
  cloud.FailOn(QStringLiteral("publish"), QStringLiteral("Publishing is paused."));
  {
    ModalSteps steps;
    steps.Answer(1);
    RunFromCloudMenu(form, "Act_CloudProjectShare");
    // Waits for the sync manager to be idle as well as for the alert, so the second run starts
    // after the first has ended.
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Publishing is paused.")});
    EXPECT_EQ(cloud.PublishCalls(), QStringList{QStringLiteral("publish:c1")});
  }
  cloud.ClearFailures();
  cloud.ClearPublishCalls();
  ModalSteps steps;
  steps.On<TFrm_PublishComplete>([](TFrm_PublishComplete* d) { d->Btn_Close->click(); });
  RunFromCloudMenu(form, "Act_CloudProjectShare");
  ASSERT_TRUE(WaitUntil([&] { return steps.Done() && cloud.PublishCalls().size() == 2; }));
  EXPECT_EQ(cloud.PublishCalls(), QStringList({"publish:c1", "config:c1"}));
}

TEST_F(PublishWindowTest, TheSampleProjectShowsItsPublishedAddressAndSendsNothing) {
  const QString demo = GetDemoFilename();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(demo).absolutePath()));
  // QFile::copy does not overwrite, so a sample left from before has to go first.
  QFile::remove(demo);
  ASSERT_TRUE(QFile::copy(MakeProject(QStringLiteral("DemoSource")), demo));
  RegisterProjectTreeDisplay();
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(demo, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  GetServiceSettings().PublishBase = QStringLiteral("https://run.example");
  ModalSteps steps;
  QString url, key;
  steps.On<TFrm_PublishComplete>([&](TFrm_PublishComplete* d) {
    url = d->Edt_URL->text();
    // Taken from the dialog's record instead of its key field, so the check does not depend on
    // whether the field is shown.
    key = d->CloudProjectInfo().key;
    d->Btn_Close->click();
  });
  // Opening the project may already have sent requests. Only later ones are checked: with 3
  // recorded here and 5 at the end, those at index 3 and 4.
  const int before = static_cast<int>(services.Requests().size());
  RunFromCloudMenu(form, "Act_CloudProjectShare");
  ASSERT_TRUE(WaitUntil([&] { return steps.Done() && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_EQ(url, QStringLiteral("https://run.example/demo/index.html"));
  EXPECT_EQ(key, QStringLiteral("DEMO"));
  test::DrainPostedEvents();
  for (qsizetype i = before; i < services.Requests().size(); ++i) {
    EXPECT_FALSE(services.Requests()[i].path.startsWith(QStringLiteral("/v6/sync"))) << services.Requests()[i].path.toStdString();
  }
  QFile::remove(demo);
}

// Follows a download through the list, the file dialog and the question whether to open it, up to
// the project being open in the window.
TEST_F(PublishWindowTest, TheProjectListOpensTheDownloadedFileInTheWindow) {
  const QString path = MakeProject(QStringLiteral("Shop"));
  RegisterProjectTreeDisplay();
  TFrm_Main& form = ShownWindow();
  CloudServiceStandIn::Project p;
  p.cloudID = QStringLiteral("c9");
  p.title = QStringLiteral("Cloud shop");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  cloud.AddProject(p);
  // The download serves the project file itself.
  services.SetResponder(QStringLiteral("/v6/sync/download"), [this](const StandInRequest&) {
    // The download takes two steps: this reply only names an address, and the reply set below
    // serves the project's bytes there.
    return StandInReply::Text(("{\"code\":0,\"URL\":\"" + services.BaseURL() + "/files/shop.tvlp\"}").toUtf8(),
                              "application/json");
  });
  services.SetReply(QStringLiteral("/files/shop.tvlp"), StandInReply::Text(bytes, "application/octet-stream"));
  const QString target = test::MakeTempFolder(QStringLiteral("dlwin")) + QStringLiteral("/Cloud shop.tvlp");
  ModalSteps steps;
  steps.On<TFrm_CloudProjects>(
      [](TFrm_CloudProjects* d) {
        d->Lst_Project->setCurrentRow(0);
        QTest::keyClick(d, Qt::Key_Return);
      },
      [](TFrm_CloudProjects* d) { return d->RowCount() == 1; });
  steps.On<QFileDialog>([&](QFileDialog* f) {
    f->selectFile(target);
    // QFileDialog makes accept() protected; through QDialog it is public, and the virtual call
    // still runs the file dialog's own version.
    static_cast<QDialog*>(f)->accept();
  });
  steps.Answer(6);
  RunFromCloudMenu(form, "Act_CloudProjectManage");
  // This test opens no project itself, so a project manager appearing means the downloaded file
  // was opened.
  ASSERT_TRUE(WaitUntil([&] { return steps.Done() && form.ProjectManager() != nullptr; }));
  EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Downloaded. Open it now?")});
  // QFileInfo compares the files meant, not the spelling of their paths.
  EXPECT_EQ(QFileInfo(form.ProjectManager()->FileName()), QFileInfo(target));
}

}  // namespace
}  // namespace tavlo::app
