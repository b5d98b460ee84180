// Team administration and contributors from the real main window: the
// toolbar's team button and the project panel's contributors button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <optional>

#include "account/member_list_item.h"
#include "account/user_info.h"
#include "account/user_manager.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_form_team.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "foundation/before_request_callback.h"
#include "foundation/enum_str_manager.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/next_dialog.h"
#include "support/team_service_stand_in.h"
#include "team/member_manager_dlg.h"
#include "team/project_contributors_dlg.h"
#include "team/project_helper.h"
#include "team/team_services_impl.h"
#include "toolkit/list_box.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::app {
namespace {

class OkSyncUi final : public ITeamSyncUi {
 public:
  TSyncAnswer AskSync(TEnterpriseSyncState, const TSyncCheckInfo&, const QString&) override { return {true, true, {}}; }
  bool AskTooLarge(const QString&) override { return true; }
  void Alert(const QString&) override {}
  void Toast(const QString&) override {}
};

class TeamMembersWindowTest : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    ProjectTreeFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    // The base address has to be in the settings before RefreshURLs runs, or the URLs would still
    // follow the old one.
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    RegisterAccountEnumTexts(EnumStrManager());
    users.userID = QStringLiteral("11");
    server.AddUser(QStringLiteral("token-a"),
                   {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org"), 1, QStringLiteral("owner")});
    // Bob is there to be listed; no test sends his token.
    server.AddUser(QStringLiteral("token-b"),
                   {12, QStringLiteral("Bob"), QStringLiteral("bob@example.org"), 1, QStringLiteral("member")});
    TUserInfo ann;
    ann.SetID(QStringLiteral("11"));
    ann.SetSID(QStringLiteral("token-a"));
    ann.SetEmail(QStringLiteral("ann@example.org"));
    ann.EnterpriseInfo().FID = 1;
    // This limit is the 5 in the "Members: 2 / 5" text checked below.
    ann.EnterpriseInfo().FMemberLimit = 5;
    account::GetUserManager().SetCurrentUser(&ann);
    // Every request carries what the program adds to it.
    RegisterHttpCallback();
    RegisterTeamServices();
    SetTeamSyncUi(&ui);
    TMainTeam::SetCommandsAvailable(true);
  }
  // Runs roughly backwards through SetUp. The window goes first, while the services and the sync
  // answers it may call are still registered.
  void TearDown() override {
    window.reset();
    GetMain().SetProjectManager(nullptr);
    // Requests under way must end before the callback and services are removed. The result is not
    // checked, so a timeout still lets the rest of the clean-up run.
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    TMainTeam::SetCommandsAvailable(false);
    // The pointer refers to a member of this fixture, so it is cleared before the fixture is
    // destroyed.
    SetTeamSyncUi(nullptr);
    UnRegisterTeamServices();
    GetNetworkServiceGroup().RegisterCallback(nullptr);
    account::GetUserManager().SetCurrentUser(nullptr);
    account::FreeUserManager();
    SetHttpToken(QString());
    ProjectTreeFixture::TearDown();
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // A team project file, uploaded when asked.
  QString TeamFile(bool AUpload) {
    // Only the uploaded variant ends up with a sync ID in its document, and that is what the
    // contributors button depends on.
    return AUpload ? TeamProjectFile(QStringLiteral("Team"), UploadToTeam) : TeamProjectFile(QStringLiteral("Team"));
  }

  // Gives the emails in display order, so comparisons check the order too. The cast is unchecked:
  // every row must be a TMemberListBoxItem.
  static QStringList Rows(const TLSListBox* AList) {
    QStringList rows;
    for (int i = 0; i < AList->count(); ++i)
      rows << static_cast<TMemberListBoxItem*>(AList->item(i))->MemberInfo().FEmail;
    return rows;
  }
  // Searches all widgets of the application, because a toast need not be a child of the main
  // window.
  static QStringList Toasts() {
    QStringList texts;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* toast = qobject_cast<TToast*>(widget)) texts << toast->Label()->text();
    return texts;
  }

  test::TeamServiceStandIn server;
  OkSyncUi ui;
};

TEST_F(TeamMembersWindowTest, TheTeamButtonOpensTeamManagementListingTheTeam) {
  SetHttpToken(QStringLiteral("token-a"));
  // Team management concerns the team and not the project, so a file that was never uploaded is
  // enough.
  const QString local = TeamFile(false);
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(local, true);  // the toolbar shows with a project
  QWidget* button = form.findChild<QWidget*>(QStringLiteral("Btn_Enterprise"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return button->isVisible() && button->isEnabled(); }))
      << "the toolbar's team button";
  QString title;
  QStringList rows;
  QString count;
  // An ASSERT in here leaves only the lambda. The values are therefore captured by reference and
  // compared after the click has returned.
  test::NextDialog answer([&](QDialog* ADialog) {
    auto* dialog = qobject_cast<TFrm_EnterpriseMemberManager*>(ADialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &form);
    // Both conditions are needed: the rows must have arrived and the dialog must have finished its
    // waiting state before the texts are read.
    ASSERT_TRUE(test::WaitUntil([&] { return dialog->Lst_Members->count() == 2 && !dialog->IsWaiting(); }));
    title = dialog->Title();
    rows = Rows(dialog->Lst_Members);
    count = dialog->Lab_MemberNumber->text();
    dialog->done(2);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(answer.Answered());
  EXPECT_EQ(title, QStringLiteral("Team management"));
  EXPECT_EQ(rows, (QStringList{"ann@example.org", "bob@example.org"}));
  EXPECT_EQ(count, QStringLiteral("Members: 2 / 5"));
}

TEST_F(TeamMembersWindowTest, TheContributorsButtonOpensTheDialogForASyncedProjectOnly) {
  SetHttpToken(QStringLiteral("token-a"));
  const QString synced = TeamFile(true);
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(synced, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  const QString syncID = form.ProjectManager()->GetDocument()->EnterpriseParams().SyncID;
  ASSERT_FALSE(syncID.isEmpty());
  QWidget* button = form.findChild<QWidget*>(QStringLiteral("Btn_Contributors"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return button->isVisible() && button->isEnabled(); }));
  QString info;
  QStringList rows;
  test::NextDialog answer([&](QDialog* ADialog) {
    auto* dialog = qobject_cast<TFrm_EnterpriseProjectContributors*>(ADialog);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog->IsBusy(); }));
    info = dialog->Txt_ProjectInfo->text();
    rows = Rows(dialog->Lst_Members);
    // Ties the dialog to the open document by its sync ID, not merely by its title.
    EXPECT_EQ(dialog->Presenter().GetProjectInfo().FServerID, syncID);
    dialog->done(2);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(answer.Answered());
  EXPECT_EQ(info, QStringLiteral("Team, 1 member(s) in total."));
  // Bob is in the team but not in this list, so it shows the project's people and not the whole
  // team.
  EXPECT_EQ(rows, QStringList{"ann@example.org"});
}

TEST_F(TeamMembersWindowTest, AProjectNeverSyncedIsToldToSyncFirst) {
  SetHttpToken(QStringLiteral("token-a"));
  const QString local = TeamFile(false);
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(local, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  QWidget* button = form.findChild<QWidget*>(QStringLiteral("Btn_Contributors"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return button->isVisible() && button->isEnabled(); }));
  QTest::mouseClick(button, Qt::LeftButton);
  // Read straight after the click with no wait, so the toast has to appear while the click is
  // being handled.
  EXPECT_TRUE(Toasts().contains(QStringLiteral("Please sync the project before any operation.")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/coprojectsync/contributors")).isEmpty());
}

}  // namespace
}  // namespace tavlo::app
