// The team project list and the project members from the real main window,
// against the loopback team service; the other team commands stay switched off.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "account/dialog_steps.h"
#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/panels/startup_frame.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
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

namespace tavlo::app {
namespace {

using test::ModalSteps;

class AcceptingSyncUi final : public ITeamSyncUi {
 public:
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
    RegisterTeamServices();
    SetTeamSyncUi(&ui);
    TTeamManager::ResetInstance();
    TMainTeam::SetCommandsAvailable(true);
    const QSet<TOperationName> all{TOperationName::soProjectOpen, TOperationName::soProjectRemove,
                                   TOperationName::soProjectCopyURL};
    permissions.project[TEnterpriseProjectRole::prOwner] = all;
  }
  void TearDown() override {
    window.reset();
    GetMain().SetProjectManager(nullptr);
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    TTeamManager::ResetInstance();
    TMainTeam::SetCommandsAvailable(false);
    SetTeamSyncUi(nullptr);
    UnRegisterTeamServices();
    SetHttpToken(QString());
    ProjectTreeFixture::TearDown();
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // An uploaded team project "Team" (its copy is on this computer).
  QString UploadedTeamFile() {
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
    std::optional<test::FakeProjectDisplays> fakes(std::in_place);
    auto maker = NewManager();
    EXPECT_TRUE(maker->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000))));
    maker->GetDocument()->GetMainModule()->SetTitle(QStringLiteral("Team"));
    maker->GetDocument()->ProjectParam().Title = QStringLiteral("Team");
    auto* helper = TTeamServices::HelperOf(maker.get());
    helper->EnterpriseSync(nullptr, {});
    EXPECT_TRUE(test::WaitUntil([&] {
      return maker->SyncOperationState() == TEnterpriseProjectSyncOperation::psoNone && !helper->IsStateCheckPending();
    }));
    const QString path = maker->FileName();
    maker.reset();
    fakes.reset();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    RegisterProjectTreeDisplay();
    return path;
  }
  static bool Listed(TFormTeamProjectList* d) { return !d->IsBusy() && !d->Rows().isEmpty(); }

  test::TeamServiceStandIn server;
  test::FakePermissionAccess permissions;
  AcceptingSyncUi ui;
};

TEST_F(TeamProjectsWindowTest, TheListOpensFromTheTeamSubmenuAndTheStartPageAndTheChosenProjectOpensAfterwards) {
  const QString path = UploadedTeamFile();
  ASSERT_EQ(server.projects.size(), 1);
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
  EXPECT_EQ(form.ProjectManager(), nullptr);

  // From the team submenu: Enter on the row opens the copy once the list closed.
  ModalSteps open;
  bool listGoneWhenOpened = false;
  open.On<TFormTeamProjectList>(
      [&](TFormTeamProjectList* d) {
        d->Lst_Project->setCurrentRow(0);
        QTest::keyClick(d->Lst_Project, Qt::Key_Return);
      },
      Listed);
  // The actions run again once the window has seen the list close.
  ASSERT_TRUE(test::WaitUntil([&] { return projects->isEnabled() && !form.Actions()->Suspended(); }));
  projects->activate(QAction::Trigger);
  ASSERT_TRUE(test::WaitUntil([&] { return open.Done(); }));
  ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() != nullptr; }));
  listGoneWhenOpened = QApplication::activeModalWidget() == nullptr;
  EXPECT_TRUE(listGoneWhenOpened);
  EXPECT_EQ(form.ProjectManager()->FileName(), path);
  EXPECT_EQ(TTeamManager::Instance().OpenProjectID(), syncID);
  EXPECT_EQ(TTeamManager::Instance().OpenProjectFileName(), path);
}

TEST_F(TeamProjectsWindowTest, MembersLoadAfterTheOpenShowFromTheWindowAndTheOpenProjectValuesFollowRenameAndClose) {
  const QString path = UploadedTeamFile();
  const QString syncID = server.projects.firstKey();
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(path, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  TFeskDocument* document = form.ProjectManager()->GetDocument();
  // 200 ms after the open the contributors arrive, all as members.
  ASSERT_TRUE(test::WaitUntil([&] { return !document->EnterpriseParams().MemberList.isEmpty(); }));
  EXPECT_EQ(document->EnterpriseParams().MemberList.first().FEmail, "ann@example.org");
  EXPECT_EQ(document->EnterpriseParams().MemberList.first().FRole, "member");
  EXPECT_EQ(TTeamManager::Instance().OpenProjectID(), syncID);

  QAction* members = form.Actions()->Action("Act_EnterpriseContributors");
  EXPECT_EQ(members->text(), "Project members...");
  ASSERT_TRUE(test::WaitUntil([&] { return members->isEnabled() && !form.Actions()->Suspended(); }));
  ModalSteps steps;
  QString title;
  bool mine = false;
  steps.On<TFrm_EnterpriseContributorsDlg>(
      [&](TFrm_EnterpriseContributorsDlg* d) {
        title = d->Title();
        mine = d->Lay_Input->isVisibleTo(d);
        d->Btn_Close->click();
      },
      [](TFrm_EnterpriseContributorsDlg* d) { return !d->Rows().isEmpty(); });
  members->activate(QAction::Trigger);
  ASSERT_TRUE(test::WaitUntil([&] { return steps.Done(); }));
  EXPECT_EQ(title, "Project member-Team");
  EXPECT_TRUE(mine) << "the author is the user";
  // The dialog wrote the list it read, with the creator's role.
  EXPECT_EQ(document->EnterpriseParams().MemberList.first().FRole, "owner");

  // A new title renames the team copy; the team manager follows the file.
  form.ProjectManager()->GetDocument()->GetMainModule()->SetTitle(QStringLiteral("Renamed"));
  form.ProjectManager()->GetDocument()->ProjectParam().Title = QStringLiteral("Renamed");
  ASSERT_TRUE(form.ProjectManager()->Save());
  ASSERT_NE(form.ProjectManager()->FileName(), path);
  EXPECT_EQ(TTeamManager::Instance().OpenProjectFileName(), form.ProjectManager()->FileName());

  // Closing asks nothing more: the question about synchronising first has its own tests.
  GetAppOption().IsPromptSyncWithClose = false;
  QAction* close = form.Actions()->Action("Act_ProjectClose");
  ASSERT_TRUE(test::WaitUntil([&] { return close->isEnabled() && !form.Actions()->Suspended(); }));
  close->trigger();
  ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() == nullptr; }));
  EXPECT_TRUE(TTeamManager::Instance().OpenProjectID().isEmpty());
  EXPECT_TRUE(TTeamManager::Instance().OpenProjectFileName().isEmpty());
}

}  // namespace
}  // namespace tavlo::app
