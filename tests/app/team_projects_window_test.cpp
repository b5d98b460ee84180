// The team project list and the project members from the real main window,
// against the loopback team service; the other team commands stay switched off.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "account/dialog_steps.h"
#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/panels/startup_frame.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/before_request_callback.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/fake_permission_access.h"
#include "app/main_form_team.h"
#include "support/team_service_stand_in.h"
#include "team/contributors_dialog.h"
#include "team/project_helper.h"
#include "team/project_list_dialog.h"
#include "team/project_list_item.h"
#include "team/team_manager.h"
#include "team/team_services_impl.h"
#include "toolkit/alert_forms.h"

namespace tavlo::app {
namespace {

using test::ModalSteps;

class AcceptingSyncUi final : public ITeamSyncUi {
 public:
  // Answers at once without opening a dialog, so no sync question mixes with the modal dialogs
  // that the steps wait for.
  TSyncAnswer AskSync(TEnterpriseSyncState, const TSyncCheckInfo&, const QString&) override { return {true, true, {}}; }
  bool AskTooLarge(const QString&) override { return true; }
  void Alert(const QString&) override {}
  void Toast(const QString&) override {}
};

class TeamProjectsWindowTest : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    ProjectTreeFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    users.userID = QStringLiteral("11");
    SetHttpToken(QStringLiteral("token-a"));
    server.AddUser(QStringLiteral("token-a"), {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org")});
    // Every request carries what the program adds to it.
    RegisterHttpCallback();
    RegisterTeamServices();
    SetTeamSyncUi(&ui);
    // The singleton outlives a test, so an open project's ID or file name from an earlier one must
    // not be seen here.
    TTeamManager::ResetInstance();
    TMainTeam::SetCommandsAvailable(true);
    const QSet<TOperationName> all{TOperationName::soProjectOpen, TOperationName::soProjectRemove,
                                   TOperationName::soProjectCopyURL};
    // Publishing is left out of the owner's operations; the busy-list test adds it for itself.
    permissions.project[TEnterpriseProjectRole::prOwner] = all;
  }
  // The window and project manager go before the services they use. The wait then lets running
  // requests finish while their callback is still registered.
  void TearDown() override {
    window.reset();
    GetMain().SetProjectManager(nullptr);
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    TTeamManager::ResetInstance();
    TMainTeam::SetCommandsAvailable(false);
    SetTeamSyncUi(nullptr);
    UnRegisterTeamServices();
    GetNetworkServiceGroup().RegisterCallback(nullptr);
    SetHttpToken(QString());
    ProjectTreeFixture::TearDown();
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // An uploaded team project "Team" (its copy is on this computer).
  QString UploadedTeamFile() { return TeamProjectFile(QStringLiteral("Team"), UploadToTeam); }

  // Tells a step when the dialog is ready to be handled. An empty list never counts as ready, so
  // each test needs at least one project on the service.
  static bool Listed(TFormTeamProjectList* d) { return !d->IsBusy() && !d->Rows().isEmpty(); }

  test::TeamServiceStandIn server;
  test::FakePermissionAccess permissions;
  // Registered by address in SetUp, which is why TearDown sets the sync UI to null before this
  // member is destroyed.
  AcceptingSyncUi ui;
};

TEST_F(TeamProjectsWindowTest, TheListOpensFromTheTeamSubmenuAndTheStartPageAndTheChosenProjectOpensAfterwards) {
  const QString path = UploadedTeamFile();
  ASSERT_EQ(server.projects.size(), 1);
  // With exactly one project on the service, the first key is the ID of the upload just made.
  const QString syncID = server.projects.firstKey();
  TFrm_Main& form = ShownWindow();
  auto* teamMenu = form.findChild<QMenu*>(QStringLiteral("Mu_TeamProjectHot"));
  ASSERT_NE(teamMenu, nullptr);
  QAction* projects = form.Actions()->Action("Act_EnterpriseProjects");
  ASSERT_TRUE(teamMenu->actions().contains(projects));
  EXPECT_EQ(projects->text(), "Open collaboration project...");
  ASSERT_TRUE(test::WaitUntil([&] { return projects->isEnabled(); }));

  // From the start page: the list shows the project, and closes untouched.
  ModalSteps steps;
  QStringList fromStart;
  // Registered before the click, because the list is modal and the test body cannot act again
  // until it has closed.
  steps.On<TFormTeamProjectList>(
      [&](TFormTeamProjectList* d) {
        for (TProjectListBoxItem* row : d->Rows()) fromStart << row->ProjectInfo()->FTitle;
        d->Btn_Close->click();
      },
      Listed);
  ASSERT_NE(form.FrameStartup(), nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return form.FrameStartup()->Btn_OpenCollaboration->isEnabled(); }));
  QTest::mouseClick(form.FrameStartup()->Btn_OpenCollaboration, Qt::LeftButton);
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(fromStart, QStringList{"Team"});
  // Closing the list without a choice must leave no project open, which also gives the second half
  // a clean start.
  EXPECT_EQ(form.ProjectManager(), nullptr);

  // From the team submenu: Enter on the row opens the copy once the list closed.
  ModalSteps open;
  bool listGoneWhenOpened = false;
  open.On<TFormTeamProjectList>(
      [&](TFormTeamProjectList* d) {
        // Only one project was uploaded, so row 0 is "Team".
        d->Lst_Project->setCurrentRow(0);
        QTest::keyClick(d->Lst_Project, Qt::Key_Return);
      },
      Listed);
  // The actions run again once the window has seen the list close.
  ASSERT_TRUE(test::WaitUntil([&] { return projects->isEnabled() && !form.Actions()->Suspended(); }));
  projects->activate(QAction::Trigger);
  ASSERT_TRUE(test::WaitUntil([&] { return open.Done(); }));
  ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() != nullptr; }));
  // Taken as soon as a project manager exists: no modal widget at that point means the list closed
  // before the project opened.
  listGoneWhenOpened = QApplication::activeModalWidget() == nullptr;
  EXPECT_TRUE(listGoneWhenOpened);
  // The same path as the upload shows that the copy already on disk was opened, not a second one.
  EXPECT_EQ(form.ProjectManager()->FileName(), path);
  EXPECT_EQ(TTeamManager::Instance().OpenProjectID(), syncID);
  EXPECT_EQ(TTeamManager::Instance().OpenProjectFileName(), path);
}

TEST_F(TeamProjectsWindowTest, MembersLoadAfterTheOpenShowFromTheWindowAndTheOpenProjectValuesFollowRenameAndClose) {
  const QString path = UploadedTeamFile();
  const QString syncID = server.projects.firstKey();
  TFrm_Main& form = ShownWindow();
  // Opened straight from the file, so the team manager has to learn the project's ID without the
  // list being involved.
  form.OpenProjectFromFile(path, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  TFeskDocument* document = form.ProjectManager()->GetDocument();
  // 200 ms after the open the contributors arrive, all as members.
  ASSERT_TRUE(test::WaitUntil([&] { return !document->EnterpriseParams().MemberList.isEmpty(); }));
  EXPECT_EQ(document->EnterpriseParams().MemberList.first().FEmail, "ann@example.org");
  // Compare with the check after the dialog: the load on opening gives Ann the role "member", and
  // the members dialog later turns it into "owner".
  EXPECT_EQ(document->EnterpriseParams().MemberList.first().FRole, "member");
  EXPECT_EQ(TTeamManager::Instance().OpenProjectID(), syncID);

  // "Project members..." is a row of the team submenu, after the revisions.
  QAction* members = form.Actions()->Action("Act_EnterpriseContributors");
  EXPECT_EQ(members->text(), "Project members...");
  auto* teamMenu = form.findChild<QMenu*>(QStringLiteral("Mu_TeamProjectHot"));
  ASSERT_NE(teamMenu, nullptr);
  const QList<QAction*> rows = teamMenu->actions();
  ASSERT_TRUE(rows.contains(members));
  EXPECT_EQ(rows.indexOf(members), rows.indexOf(form.Actions()->Action("Act_EnterpriseRevision")) + 1);
  ASSERT_TRUE(test::WaitUntil([&] { return members->isEnabled() && !form.Actions()->Suspended(); }));
  ModalSteps steps;
  QString title;
  bool mine = false;
  steps.On<TFrm_EnterpriseContributorsDlg>(
      [&](TFrm_EnterpriseContributorsDlg* d) {
        title = d->Title();
        // isVisibleTo asks whether the input row is shown within the dialog, whatever the state of
        // the dialog itself on screen.
        mine = d->Lay_Input->isVisibleTo(d);
        d->Btn_Close->click();
      },
      [](TFrm_EnterpriseContributorsDlg* d) { return !d->Rows().isEmpty(); });
  // popup() returns at once, unlike exec(), so the test can wait for the menu and click in it.
  teamMenu->popup(form.mapToGlobal(QPoint(40, 40)));
  ASSERT_TRUE(test::WaitUntil([&] { return teamMenu->isVisible(); }));
  // Screenshots are optional: with the variable unset or empty, the block is skipped.
  if (const QString shots = qEnvironmentVariable("TAVLO_SHOT_DIR"); !shots.isEmpty()) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(teamMenu));
    QApplication::processEvents();
    form.screen()->grabWindow(0).save(shots + QStringLiteral("/team_menu_members.png"));
  }
  // Clicks the middle of the row's own rectangle, so the menu handles a real mouse press and not a
  // direct trigger of the action.
  QTest::mouseClick(teamMenu, Qt::LeftButton, Qt::NoModifier, teamMenu->actionGeometry(members).center());
  ASSERT_TRUE(test::WaitUntil([&] { return steps.Done(); }));
  EXPECT_EQ(title, "Project member-Team");
  EXPECT_TRUE(mine) << "the author is the user";
  // The dialog wrote the list it read, with the creator's role.
  EXPECT_EQ(document->EnterpriseParams().MemberList.first().FRole, "owner");

  // A new title renames the team copy; the team manager follows the file.
  form.ProjectManager()->GetDocument()->GetMainModule()->SetTitle(QStringLiteral("Renamed"));
  // The title is held in both the main module and the project parameters, so the two are changed
  // together before saving.
  form.ProjectManager()->GetDocument()->ProjectParam().Title = QStringLiteral("Renamed");
  ASSERT_TRUE(form.ProjectManager()->Save());
  // Without a changed file name, the next check could pass on the old value.
  ASSERT_NE(form.ProjectManager()->FileName(), path);
  EXPECT_EQ(TTeamManager::Instance().OpenProjectFileName(), form.ProjectManager()->FileName());

  // Closing asks nothing more: the question about synchronising first has its own tests.
  GetAppOption().IsPromptSyncWithClose = false;
  QAction* close = form.Actions()->Action("Act_ProjectClose");
  ASSERT_TRUE(test::WaitUntil([&] { return close->isEnabled() && !form.Actions()->Suspended(); }));
  close->trigger();
  ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() == nullptr; }));
  // Closing has to clear both values, or the team manager would go on naming a project that is no
  // longer open.
  EXPECT_TRUE(TTeamManager::Instance().OpenProjectID().isEmpty());
  EXPECT_TRUE(TTeamManager::Instance().OpenProjectFileName().isEmpty());
}

// A search typed while a publish or a delete waits for the service cannot take
// the row from under the reply: the busy list refuses it, and the reply lands.
TEST_F(TeamProjectsWindowTest, TheBusyListRefusesASearchAndThePublishOrDeleteReplyLands) {
  // Changes the stored set in place, adding to the three operations granted in SetUp.
  permissions.project[TEnterpriseProjectRole::prOwner] << TOperationName::soProjectPublish;
  TFrm_Main& form = ShownWindow();
  QAction* projects = form.Actions()->Action("Act_EnterpriseProjects");
  struct Case {
    const char* path;
    bool remove;
  };
  // Both rounds share one window and one service, so the delete round starts with the published
  // project still present.
  for (const Case c : {Case{"/v6/coprojectsync/publish", false}, Case{"/v6/coprojectsync/remove", true}}) {
    SCOPED_TRACE(c.path);
    // Keys from before the upload single out the new project. In the second round this holds one
    // ID, the service then has two, and the loop picks the one missing here.
    const QStringList before = server.projects.keys();
    const QString path = UploadedTeamFile();
    QString syncID;
    for (const QString& id : server.projects.keys())
      if (!before.contains(id)) syncID = id;
    ASSERT_FALSE(syncID.isEmpty());
    // Only replies for this path are held back. The list still loads normally, while the publish
    // or delete stays unanswered until it is released.
    server.projectCalls.hold = {QString::fromLatin1(c.path)};
    server.ClearRequests();

    ModalSteps steps;
    ModalSteps confirm;
    QString warning, typedAtStart;
    int rowsBefore = 0;
    bool released = false;
    steps.On<TFormTeamProjectList>(
        [&](TFormTeamProjectList* d) {
          // The row is found by ID, since the second round can list two projects and their order
          // is not assumed.
          int index = -1;
          for (int i = 0; i < d->Rows().size(); ++i)
            if (d->Rows()[i]->ProjectInfo()->FID == syncID) index = i;
          ASSERT_GE(index, 0);
          rowsBefore = d->Rows().size();
          d->Lst_Project->setCurrentRow(index);
          TFrameProjectItemRender* render = d->Rows()[index]->ItemRender();
          // The cast gives both branches of the conditional one common pointer type.
          QWidget* button = c.remove ? static_cast<QWidget*>(render->Btn_Del) : render->Btn_Publish;
          ASSERT_TRUE(test::WaitUntil([&] { return button->isVisible(); }));
          if (c.remove) {
            // Deleting first asks for a typed word in a second modal dialog, so its handler must
            // be in place before the button is clicked.
            confirm.On<TFrm_Input>([&](TFrm_Input* input) {
              warning = input->LabelText();
              typedAtStart = input->Edit()->text();
              if (const QString shots = qEnvironmentVariable("TAVLO_SHOT_DIR"); !shots.isEmpty()) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(input));
                QApplication::processEvents();
                input->screen()->grabWindow(0).save(shots + QStringLiteral("/team_delete_warning.png"));
              }
              QTest::keyClicks(input->Edit(), QStringLiteral("delete"));
              QTest::keyClick(input->Edit(), Qt::Key_Return);
            });
          }
          QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
          // One pending reply means that the request has reached the service and is being held, so
          // the busy state can be examined without a race.
          ASSERT_TRUE(test::WaitUntil([&] { return server.PendingReplies() == 1; }));
          EXPECT_TRUE(d->IsBusy());
          QTest::mouseClick(d->Edt_Search, Qt::LeftButton);
          QTest::keyClicks(d->Edt_Search, QStringLiteral("zz"));
          // A search would start from this timer, so the test lets it run out and drains posted
          // events before judging that nothing happened.
          ASSERT_TRUE(test::WaitUntil([&] { return !d->Tmr_Search->isActive(); }));
          test::DrainPostedEvents();
          // The field itself must stay empty: the typed "zz" is refused, not merely left
          // unsearched.
          EXPECT_TRUE(d->Edt_Search->text().isEmpty());
          EXPECT_EQ(d->Rows().size(), rowsBefore);
          server.ReleaseHeldReplies();
          released = true;
          ASSERT_TRUE(test::WaitUntil([&] { return !d->IsBusy(); })) << "the reply ended the busy state";
          if (c.remove) {
            // The deleted row leaves the list without a reload by the test: two rows before become
            // one.
            EXPECT_EQ(d->Rows().size(), rowsBefore - 1);
          } else {
            // Publishing removes no row, so the index found earlier still points to the same
            // project.
            EXPECT_TRUE(d->Rows()[index]->ProjectInfo()->IsPublished());
          }
          d->Btn_Close->click();
        },
        Listed);
    ASSERT_TRUE(test::WaitUntil([&] { return projects->isEnabled() && !form.Actions()->Suspended(); }));
    projects->activate(QAction::Trigger);
    ASSERT_TRUE(test::WaitUntil([&] { return steps.Done(); }));
    // A failed ASSERT in the handler ends only the handler, so this flag shows that it got as far
    // as releasing the reply.
    EXPECT_TRUE(released);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Close ends the list";
    if (c.remove) {
      EXPECT_TRUE(confirm.Done());
      EXPECT_TRUE(warning.startsWith(QStringLiteral("This collaboration project cannot be restored if deleted.")));
      EXPECT_TRUE(warning.endsWith(QStringLiteral("Please enter \"delete\" to continue")));
      EXPECT_TRUE(typedAtStart.isEmpty());
      // Deletion is checked on the service as well as in the list, since a vanished row alone
      // would not prove it.
      EXPECT_FALSE(server.projects.contains(syncID));
      EXPECT_FALSE(QFile::exists(path)) << "the local copy went too";
    } else {
      // Confirms that the service recorded the change, not just the row in the dialog.
      EXPECT_TRUE(server.projects[syncID].share.published);
    }
  }
}

}  // namespace
}  // namespace tavlo::app
