// The team commands of the real main window against the loopback team service.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_form_team.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/lock_layer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/app_option.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "file_dialog_answer.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/team_service_stand_in.h"
#include "team/project_helper.h"
#include "team/team_services_impl.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {
namespace {

using test::StandInReply;

// Gives the same fixed answers without a window, but keeps count of the questions and collects the
// texts, so a test can check both what the user was told and that nothing was asked.
class OkSyncUi final : public ITeamSyncUi {
 public:
  TSyncAnswer AskSync(TEnterpriseSyncState, const TSyncCheckInfo&, const QString&) override {
    ++asked;
    return {true, true, {}};
  }
  bool AskTooLarge(const QString&) override { return true; }
  void Alert(const QString& AText) override { alerts << AText; }
  void Toast(const QString& AText) override { toasts << AText; }
  int asked = 0;
  QStringList alerts, toasts;
};

// Answers the next "ask again" question, ticking its box first when asked to.
class PromptAgainAnswer {
 public:
  // Must be created before the action that raises the question, because that action blocks in the
  // dialog's loop and only the timer can still act. AAnswer becomes the dialog's result; the tests
  // below pass 6 for Yes and 7 for No.
  PromptAgainAnswer(int AAnswer, bool ATick) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, AAnswer, ATick] {
      auto* dialog = qobject_cast<TFrm_Dialog*>(QApplication::activeModalWidget());
      // Other modal windows are left alone, and the timer keeps polling until a TFrm_Dialog is the
      // active one.
      if (dialog == nullptr) return;
      for (QLabel* label : dialog->findChildren<QLabel*>()) shown << label->text();
      // The click is aimed at the left edge, where the box is drawn. The default point is the
      // widget's centre, which can lie beyond the label and miss.
      if (ATick)
        if (auto* box = dialog->findChild<QCheckBox*>()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      // Leave to close is given before done() ends the dialog with the chosen result.
      dialog->SetFormCanClose(true);
      dialog->done(AAnswer);
      // The timer is not stopped here, so a second question would be answered too and show up as a
      // count of 2.
      ++answered;
    });
    timer_.start();
  }
  QStringList shown;
  int answered = 0;

 private:
  // Declared last and so destroyed first: the callback writes to the members above and cannot run
  // once they are gone.
  QTimer timer_;
};

class TeamWindowTest : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  // The token and ID 11 are given to both the local user and the server. The URLs are refreshed
  // after the address is set, and the services are registered before the commands are made
  // available.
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
    TMainTeam::SetCommandsAvailable(true);
  }
  // Closes the window and project and waits for open network calls before the services go away.
  // The pointer to ui is cleared while the member still exists.
  void TearDown() override {
    window.reset();
    GetMain().SetProjectManager(nullptr);
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    TMainTeam::SetCommandsAvailable(false);
    SetTeamSyncUi(nullptr);
    UnRegisterTeamServices();
    SetHttpToken(QString());
    ProjectTreeFixture::TearDown();
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // A team project file, uploaded when asked.
  QString TeamFile(bool AUpload) {
    // Without the upload the project exists as a local file only, and the server's project list
    // stays empty.
    return AUpload ? TeamProjectFile(QStringLiteral("Team"), UploadToTeam) : TeamProjectFile(QStringLiteral("Team"));
  }

  // Waits for the state check that follows an open, so that a count of checks taken afterwards is
  // a stable base. It uses EXPECT because the fatal ASSERT macros need a function that returns
  // void.
  TFrm_Main& Open(const QString& APath) {
    TFrm_Main& form = ShownWindow();
    form.OpenProjectFromFile(APath, true);
    EXPECT_NE(form.ProjectManager(), nullptr);
    EXPECT_TRUE(test::WaitUntil([&] { return !Helper()->IsStateCheckPending(); })) << "the check after the open";
    return form;
  }
  // Looked up anew on each call, since the window's project manager can change or go away during a
  // test.
  TProjectHelper* Helper() const { return TTeamServices::HelperOf(window->ProjectManager()); }
  // Counts since the server started, which includes checks made while the test file was being
  // prepared; tests therefore compare with a base value.
  int Checks() const { return static_cast<int>(server.RequestsTo(QStringLiteral("/v6/coprojectsync/check")).size()); }
  // Reads the current project manager, so it is for tests where the project stays open. A test
  // that expects the close waits for a null manager instead.
  bool SyncEnded() const {
    return window->ProjectManager()->SyncOperationState() == TEnterpriseProjectSyncOperation::psoNone;
  }

  test::TeamServiceStandIn server;
  OkSyncUi ui;
};

// With a base of 2 the count goes to 3 for the two key presses together, to 4 for the button and
// to 5 for the menu entry.
TEST_F(TeamWindowTest, CtrlF5TwiceSyncsOnceAndTheButtonAndTheTeamMenuSyncToo) {
  const QString path = TeamFile(true);
  TFrm_Main& form = Open(path);
  // The upload's reload and the open each checked the state once.
  const int base = Checks();
  EXPECT_EQ(base, 2);
  // Drops messages left from the upload and the open, so the list compared below holds those of
  // this sync alone.
  ui.toasts.clear();
  QAction* sync = form.Actions()->Action("Act_EnterpriseSync");
  ASSERT_TRUE(test::WaitUntil([&] { return sync->isEnabled(); }));

  // The held reply keeps the first sync running for as long as the test needs, so the second key
  // press surely falls inside it rather than depending on timing.
  StandInReply held = StandInReply::Json(2, QStringLiteral("Same."));
  held.held = true;
  server.Override(QStringLiteral("check"), held);
  QTest::keyClick(&form, Qt::Key_F5, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return Checks() == base + 1; }, 20000)) << "Ctrl+F5 syncs";
  ASSERT_TRUE(test::WaitUntil([&] { return !sync->isEnabled(); })) << "a running sync disables the command";
  QTest::keyClick(&form, Qt::Key_F5, Qt::ControlModifier);
  server.ReleaseHeldReplies();
  // Both conditions matter: the operation has to be over, and no reply may still be waiting on the
  // server, before the number of checks means anything.
  ASSERT_TRUE(test::WaitUntil([&] { return SyncEnded() && server.PendingReplies() == 0; }));
  // From here on the server answers checks by its own state again.
  server.ClearOverrides();
  EXPECT_EQ(Checks(), base + 1);
  // Comparing the whole list also catches a second success message, which a repeated sync would
  // have added.
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("Sync successfully.")});

  auto* button = form.Control<TLSSpeedButton>(QStringLiteral("Btn_SyncProject"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return button->isEnabled(); }));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return Checks() == base + 2 && SyncEnded(); }));

  auto* teamMenu = form.findChild<QMenu*>(QStringLiteral("Mu_TeamProjectHot"));
  ASSERT_NE(teamMenu, nullptr);
  // The menu holds the very same QAction, so activating it below stands for choosing the menu
  // entry.
  ASSERT_TRUE(teamMenu->actions().contains(sync));
  ASSERT_TRUE(test::WaitUntil([&] { return sync->isEnabled(); }));
  sync->activate(QAction::Trigger);
  ASSERT_TRUE(test::WaitUntil([&] { return Checks() == base + 3 && SyncEnded(); }));
}

TEST_F(TeamWindowTest, AGuestOpensATeamProjectReadOnly) {
  const QString path = TeamFile(true);
  // Set after the upload, so the file is prepared under the ordinary role and only the open sees
  // the guest.
  users.teamRole = 3;
  TFrm_Main& form = Open(path);
  ASSERT_NE(form.ProjectManager()->Display(), nullptr);
  EXPECT_EQ(form.ProjectManager()->Display()->GetProjectStatus(), TProjectStatus::psReadonly);
}

// Never uploaded: Yes uploads and the project stays open.
TEST_F(TeamWindowTest, ClosingANeverUploadedProjectOffersTheUpload) {
  const QString path = TeamFile(false);
  TFrm_Main& form = Open(path);
  // Switched on only after the project is open, so the question can come from the close alone.
  GetAppOption().IsPromptSyncWithClose = true;
  PromptAgainAnswer answer(6, false);
  form.Actions()->Action("Act_ProjectClose")->trigger();
  // SyncEnded() already holds before the question appears, so the answer count is needed to show
  // that the close has got that far.
  ASSERT_TRUE(test::WaitUntil([&] { return answer.answered == 1 && SyncEnded(); }));
  EXPECT_TRUE(answer.shown.join(u'|').contains(QStringLiteral("not been uploaded")));
  EXPECT_NE(form.ProjectManager(), nullptr) << "the project stays open";
  EXPECT_EQ(server.projects.size(), 1);
}

// Modified: Yes synchronises, then the close goes on by itself.
TEST_F(TeamWindowTest, ClosingAModifiedProjectSyncsFirstThenCloses) {
  const QString path = TeamFile(true);
  TFrm_Main& form = Open(path);
  const int base = Checks();
  // Sets the flag directly in place of an edit, which is enough for the close to treat the project
  // as changed.
  form.ProjectManager()->GetDocument()->EnterpriseParams().IsModified = true;
  GetAppOption().IsPromptSyncWithClose = true;
  PromptAgainAnswer answer(6, false);
  form.Actions()->Action("Act_ProjectClose")->trigger();
  // The sync runs after trigger() has returned control, and the project manager disappears once
  // the close that follows it is done.
  ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() == nullptr; }));
  EXPECT_TRUE(answer.shown.join(u'|').contains(QStringLiteral("modified")));
  EXPECT_EQ(Checks(), base + 1);
}

// "Do not ask again": the answer No closes and the question is gone for good.
TEST_F(TeamWindowTest, DoNotAskAgainEndsTheCloseQuestion) {
  const QString path = TeamFile(false);
  TFrm_Main& form = Open(path);
  GetAppOption().IsPromptSyncWithClose = true;
  // Answers No with the box ticked. The test then expects one question, the option switched off
  // and an empty server.
  PromptAgainAnswer answer(7, true);
  form.Actions()->Action("Act_ProjectClose")->trigger();
  ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() == nullptr; }));
  EXPECT_EQ(answer.answered, 1);
  EXPECT_FALSE(GetAppOption().IsPromptSyncWithClose);
  EXPECT_TRUE(server.projects.isEmpty());
}

// No service configured, a team project never uploaded (a colleague's file):
// "Click here to edit." says why nothing happens, and opening another file
// (Ctrl+O) says why the project is not uploaded and opens that file.
TEST_F(TeamWindowTest, WithoutAServiceTheLockLinkAndTheNextOpenSayWhy) {
  // Both files are made while the service is still set up; the lines after them take away the
  // address, the commands and the login.
  const QString path = TeamFile(false);
  const QString other = TeamProjectFile(QStringLiteral("Other"));
  GetServiceSettings() = TServiceSettings::Defaults();
  TURLHelper::RefreshURLs();
  TMainTeam::SetCommandsAvailable(false);
  users.LogOut();
  // Taken after the preparation, so the comparison at the end covers only what the window itself
  // sends.
  const qsizetype before = server.Requests().size();
  TFrm_Main& form = ShownWindow();
  form.resize(1200, 1000);
  form.OpenProjectFromFile(path, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  TFeskPageWorkerLockLayer* layer = form.PageWorkContainer()->ScrollArea()->LockLayer();
  ASSERT_TRUE(test::WaitUntil([&] { return layer->IsLocked() && layer->isVisible(); }));
  // The first click on the layer brings up the text, and the second, on the text itself, asks to
  // edit. The waits between them let the layer react.
  QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, layer->rect().center());
  ASSERT_TRUE(test::WaitUntil([&] { return layer->LockText()->isVisible(); }));
  ASSERT_EQ(layer->LockText()->text(), QStringLiteral("Click here to edit."));
  QTest::mouseClick(layer->LockText(), Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return !ui.toasts.isEmpty(); })) << "the click says why";
  EXPECT_TRUE(ui.toasts.last().contains(QStringLiteral("No collaboration service is configured")))
      << ui.toasts.join(u'|').toStdString();

  // Emptied so that first() below is the message of the next open and not the one from the click.
  ui.toasts.clear();
  form.ProjectManager()->GetDocument()->EnterpriseParams().IsModified = true;
  GetAppOption().IsPromptSyncWithClose = true;
  // No question is expected here. If one came up it would be answered, and the count would fail
  // the test instead of leaving it stuck in a modal dialog.
  PromptAgainAnswer prompt(6, false);
  test::FileDialogAnswer file(other);
  QTest::keyClick(form.windowHandle(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] {
    // The manager may be null for a moment while one project closes and the next opens, hence the
    // check before the file name.
    return form.ProjectManager() != nullptr && form.ProjectManager()->FileName() == other;
  })) << "the open the user asked for goes ahead";
  EXPECT_EQ(prompt.answered, 0) << prompt.shown.join(u'|').toStdString();
  EXPECT_EQ(ui.asked, 0) << "no sync dialog";
  // A fatal check, because first() must not be called on an empty list.
  ASSERT_FALSE(ui.toasts.isEmpty());
  EXPECT_TRUE(ui.toasts.first().contains(QStringLiteral("not uploaded"))) << ui.toasts.join(u'|').toStdString();
  EXPECT_EQ(server.Requests().size(), before) << "nothing was sent";
}

// The help page opens from the team submenu without the sign-in token.
TEST_F(TeamWindowTest, TeamHelpOpensWithoutTheToken) {
  TFrm_Main& form = ShownWindow();
  QList<QUrl> opened;
  // Records the address instead of starting a browser and reports success to the caller. The
  // previous opener is kept to be put back after the click.
  const DesktopOpener previous = SetDesktopOpener([&](const QUrl& AUrl) {
    opened << AUrl;
    return true;
  });
  QAction* help = form.Actions()->Action("Act_EnterpriseHelp");
  auto* teamMenu = form.findChild<QMenu*>(QStringLiteral("Mu_TeamProjectHot"));
  ASSERT_NE(teamMenu, nullptr);
  ASSERT_TRUE(teamMenu->actions().contains(help));
  // No project has been opened in this test, so the help entry has to be usable without one.
  ASSERT_TRUE(test::WaitUntil([&] { return help->isEnabled(); }));
  help->activate(QAction::Trigger);
  SetDesktopOpener(previous);
  ASSERT_EQ(opened.size(), 1);
  // Looks for the token's value anywhere in the address, and the next line for the parameter name
  // in the query.
  EXPECT_FALSE(opened.front().toString().contains(QStringLiteral("token-a")));
  EXPECT_FALSE(opened.front().query().contains(QStringLiteral("sid")));
  EXPECT_TRUE(opened.front().query().contains(QStringLiteral("id=teamhelp")));
}

}  // namespace
}  // namespace tavlo::app
