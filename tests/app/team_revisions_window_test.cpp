// The revision history of the open team project, from the real window's team
// menu against the loopback team service.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_form_team.h"
#include "core/function_modules.h"
#include "document/backup_manager.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/team_index_info.h"
#include "file_dialog_answer.h"
#include "foundation/app_option.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/team_service_stand_in.h"
#include "team/project_helper.h"
#include "team/revisions_dialog.h"
#include "team/team_services_impl.h"

namespace tavlo::app {
namespace {

// What the team layer's conversion makes of a team file: a personal project
// without team data and with a new ID.
std::optional<QByteArray> PersonalCopy(const QByteArray& AStream, bool) {
  // The input is const, so the team data is cleared in a copy. A stream that cannot be cleared
  // gives no result, and the caller gets nullopt in place of a half-converted file.
  QByteArray copy = AStream;
  if (!ClearStreamIndexTeamInfo(copy)) return std::nullopt;
  QMap<QString, QByteArray> entries = test::TeamServiceStandIn::Entries(copy);
  pugi::xml_document index;
  TFeskDocument::ParseIndex(index, entries.value(TFeskDocument::kIndexEntry));
  // A missing node along this path yields a null pugixml handle, on which the calls below do
  // nothing, so such an index is written back with its type unset.
  pugi::xml_node param = index.document_element().child("params").child("projectParam");
  // Removed first because append_attribute does not look for an existing attribute of the same
  // name; without this the element would carry projectType twice.
  param.remove_attribute("projectType");
  param.append_attribute("projectType").set_value("ptPersonalProject");
  entries[TFeskDocument::kIndexEntry] = WritePageXml(index);
  return test::TeamServiceStandIn::Container(entries);
}

// Counts the status updates, so the test can demand exactly one after the saved revision has been
// opened.
class CountingModules final : public IFunctionModules {
 public:
  void UpdateMobilePreviewWebServerStatus() override { ++updates; }
  int updates = 0;
};

// Answers each question at once with fixed values and drops the messages, so no sync window can
// come up beside the revisions dialog that the test drives.
class NoAskSyncUi final : public ITeamSyncUi {
 public:
  TSyncAnswer AskSync(TEnterpriseSyncState, const TSyncCheckInfo&, const QString&) override { return {true, true, {}}; }
  bool AskTooLarge(const QString&) override { return true; }
  void Alert(const QString&) override {}
  void Toast(const QString&) override {}
};

class TeamRevisionsWindowTest : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  // The service address goes in before RefreshURLs, which lets the URLs follow the loopback
  // server. The user ID 11 and the token match the user added to the server, so requests with that
  // token belong to the local user.
  void SetUp() override {
    StartUnits();
    ProjectTreeFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    users.userID = QStringLiteral("11");
    SetHttpToken(QStringLiteral("token-a"));
    server.AddUser(QStringLiteral("token-a"), {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org")});
    // The team layer's conversion, through its registration point; the team
    // services put their own in place when they register one.
    TBackupManager::SetTeamProjectExportProc(&PersonalCopy);
    RegisterTeamServices();
    SetTeamSyncUi(&ui);
    SetFunctionModules(&modules);
    TMainTeam::SetCommandsAvailable(true);
    // Opening the saved copy replaces the team project; with this option on, leaving that project
    // could raise the question about synchronising first.
    GetAppOption().IsPromptSyncWithClose = false;
  }
  // The window and the project go first, then the wait lets running network calls end while the
  // team services are still registered. The global pointers to the fixture's members are cleared
  // here, before those members are destroyed, and the default addresses come back last for the
  // next test.
  void TearDown() override {
    window.reset();
    GetMain().SetProjectManager(nullptr);
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    TMainTeam::SetCommandsAvailable(false);
    SetFunctionModules(nullptr);
    SetTeamSyncUi(nullptr);
    UnRegisterTeamServices();
    TBackupManager::SetTeamProjectExportProc({});
    SetHttpToken(QString());
    ProjectTreeFixture::TearDown();
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // An uploaded team project file.
  QString UploadedTeamFile() {
    // The ID is read after the upload step, from the project that was uploaded, and is later
    // compared with the ID in the saved copy.
    return TeamProjectFile(QStringLiteral("Team"), [this](TProjectManager& AMaker) {
      UploadToTeam(AMaker);
      teamID = AMaker.GetDocument()->ProjectParam().ID;
    });
  }


  test::TeamServiceStandIn server;
  NoAskSyncUi ui;
  CountingModules modules;
  QString teamID;
};

TEST_F(TeamRevisionsWindowTest, ASavedRevisionFromTheTeamMenuOpensAsAPersonalProjectWithANewID) {
  const QString path = UploadedTeamFile();
  ASSERT_EQ(server.projects.size(), 1);
  // The loop below stores the uploaded container again as versions 2 and 3, so with the upload
  // itself the dialog has three rows to show.
  test::TeamStandInProject& project = server.projects.first();
  // Two more revisions of the same pages.
  for (int v = 2; v <= 3; ++v)
    test::TeamProjectCalls::Stored(project.share, v, QStringLiteral("Bo"), QStringLiteral("bo@example.org"),
                                   QStringLiteral("change %1").arg(v), project.container);
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(path, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  ASSERT_EQ(GetCurrentProjectType(), TFeskProjectType::ptTeamProject);

  QAction* revisions = form.Actions()->Action("Act_EnterpriseRevision");
  auto* teamMenu = form.findChild<QMenu*>(QStringLiteral("Mu_TeamProjectHot"));
  ASSERT_NE(teamMenu, nullptr);
  ASSERT_TRUE(teamMenu->actions().contains(revisions));
  ASSERT_TRUE(test::WaitUntil([&] { return revisions->isEnabled() && revisions->isVisible(); }));

  // A fresh folder means a file found at this path can only come from the download.
  const QString saved = test::MakeTempFolder(QStringLiteral("revision")) + QStringLiteral("/Older.tvlp");
  QStringList numbers;
  bool picked = false;
  QTimer driver;
  driver.setInterval(10);
  // The command runs a modal dialog with its own event loop, so the code after activate() cannot
  // reach it. This timer keeps firing inside that loop and does the user's part.
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFormTeamProjectRevisions*>(QApplication::activeModalWidget());
    // The rows arrive from the service, so ticks before all three are there do nothing. The flag
    // stops a later tick from repeating the clicks, as the steps below run event loops themselves.
    if (dialog == nullptr || picked || dialog->Rows().size() != 3) return;
    picked = true;
    for (THistoryVersionListBoxItem* row : dialog->Rows()) numbers << row->ItemRender()->Lab_Version->text();
    // The middle revision, by a click on its row, then its save button.
    QListWidget* list = dialog->Lst_Version;
    // visualItemRect gives viewport coordinates, so the click must go to the viewport and not to
    // the list widget.
    const QRect rect = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
    // Run under an X server with TAVLO_SHOT_DIR set, the dialog as the screen shows it is kept.
    if (const QString shots = qEnvironmentVariable("TAVLO_SHOT_DIR"); !shots.isEmpty()) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
      QApplication::processEvents();
      dialog->screen()->grabWindow(0).save(shots + QStringLiteral("/team_revisions.png"));
      QLabel* comment = dialog->Rows()[0]->ItemRender()->Lab_Comment;
      QTest::mouseMove(list->viewport(), comment->mapTo(list->viewport(), QPoint(10, comment->height() / 2)));
      QApplication::processEvents();
      dialog->screen()->grabWindow(0).save(shots + QStringLiteral("/team_revisions_bubble.png"));
    }
    // Set up before the click, because the file dialog opens while the click is being handled.
    test::FileDialogAnswer answer(saved);
    QTest::mouseClick(dialog->Rows()[1]->ItemRender()->Btn_Download, Qt::LeftButton);
  });
  driver.start();
  // Returns when the dialog has ended, which is why picked can be checked straight after the timer
  // stops.
  revisions->activate(QAction::Trigger);
  driver.stop();
  ASSERT_TRUE(picked);
  EXPECT_EQ(numbers, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));

  // The test never opens the saved file itself; the window has to switch to it as a result of the
  // save.
  ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() != nullptr && form.ProjectManager()->FileName() == saved; }));
  EXPECT_EQ(GetCurrentProjectType(), TFeskProjectType::ptPersonalProject);
  ASSERT_NE(form.ProjectManager()->GetDocument(), nullptr);
  EXPECT_NE(form.ProjectManager()->GetDocument()->ProjectParam().ID, teamID);
  EXPECT_TRUE(form.ProjectManager()->GetDocument()->EnterpriseParams().SyncID.isEmpty());
  // Reads the file on disk as well, since the loaded document alone would not show team data left
  // in the stored index.
  const QByteArray index = test::TeamServiceStandIn::Entries(test::ReadFileBytes(saved)).value(TFeskDocument::kIndexEntry);
  EXPECT_FALSE(index.contains("<enterprise"));
  EXPECT_TRUE(test::WaitUntil([&] { return modules.updates == 1; }));
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/revisionfile")).size(), 1);
}

}  // namespace
}  // namespace tavlo::app
