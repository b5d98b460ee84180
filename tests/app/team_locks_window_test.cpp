// Page locks and the team entries of the main menu, on the real window
// against the loopback team service.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <optional>
#include <QFile>
#include <QLineEdit>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_form_team.h"
#include "app/panels/project_tree.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "cloud/publish_result.h"
#include "editor/lock_layer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/app_option.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "file_dialog_answer.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/team_service_stand_in.h"
#include "support/test_environment.h"
#include "team/enterprise_sync.h"
#include "team/lock_release.h"
#include "team/project_helper.h"
#include "team/team_services_impl.h"
#include "toolkit/dialog_form.h"

namespace tavlo::app {
namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison means
// something only when one side is known to have content.
QByteArray FileBytes(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the synchronisation's questions with yes at once, so that no dialog blocks a test, and
// keeps the alerts and toasts for the test to read.
class QuietSyncUi final : public ITeamSyncUi {
 public:
  TSyncAnswer AskSync(TEnterpriseSyncState, const TSyncCheckInfo&, const QString&) override { return {true, true, {}}; }
  bool AskTooLarge(const QString&) override { return true; }
  void Alert(const QString& AText) override { alerts << AText; }
  void Toast(const QString& AText) override { toasts << AText; }
  QStringList alerts, toasts;
};

// Answers every "ask again" dialog while it lives, ticking its box when asked to.
class PromptAnswers {
 public:
  PromptAnswers(int AAnswer, bool ATick) {
    timer_.setInterval(10);
    // The timer is a member and dies with this object, so the captured pointer cannot outlast it.
    // Ticks also run inside a modal dialog's event loop, which is how a dialog is answered while
    // the code that opened it is still blocked.
    QObject::connect(&timer_, &QTimer::timeout, [this, AAnswer, ATick] {
      auto* dialog = qobject_cast<TFrm_Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      QStringList texts;
      for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
      // One entry per dialog, in the order they came: the texts of its labels joined by bars, read
      // before the dialog is closed.
      shown << texts.join(u'|');
      // The press lands 4 pixels from the left at half height, on the box itself; the middle of a
      // wide check box may be empty space that takes no click.
      if (ATick)
        if (auto* box = dialog->findChild<QCheckBox*>()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      dialog->SetFormCanClose(true);
      dialog->done(AAnswer);
    });
    timer_.start();
  }
  QStringList shown;

 private:
  QTimer timer_;
};

// Joins the project files of one base with the window of the other, and logs Ann (id 11) in to a
// local team service. A test uploads a project, opens it, and then compares three views of the
// same lock: the service's holder, the page node in the document, and the layer that covers the
// page.
class TeamLocksWindowTest : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    ProjectTreeFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    // Has to equal the id given to the service for this token below: a page counts as the user's
    // when its holder has this id.
    users.userID = QStringLiteral("11");
    SetHttpToken(QStringLiteral("token-a"));
    server.AddUser(QStringLiteral("token-a"), {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org")});
    RegisterTeamServices();
    SetTeamSyncUi(&ui);
    // Taking a page asks first and giving it back does not, so the tests need an answer ready for
    // the first lock alone.
    GetAppOption().IsPromptLockPage = true;
    GetAppOption().IsPromptUnLockPage = false;
  }
  void TearDown() override {
    // The window goes first, since closing its project may still send lock requests. These are
    // waited for while the sync UI, the team services and the token are still in place, and the
    // units end after the fixture that was set up on top of them.
    window.reset();
    GetMain().SetProjectManager(nullptr);
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetTeamSyncUi(nullptr);
    UnRegisterTeamServices();
    SetHttpToken(QString());
    ProjectTreeFixture::TearDown();
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // A team project "Team" uploaded by Ann, who holds its pages since.
  QString UploadedTeamFile() {
    return TeamProjectFile(QStringLiteral("Team"), [this](TProjectManager& AMaker) {
      UploadToTeam(AMaker);
      // Toasts of the upload are dropped, so a test that expects none sees those of its own
      // actions.
      ui.toasts.clear();
      syncID = AMaker.GetDocument()->EnterpriseParams().SyncID;
      // The first page is the one the tests lock. Its id is kept rather than the node, because the
      // document made here is not the one opened later.
      homeID = AMaker.GetDocument()->GetAllPages().value(0)->ID();
    });
  }

  // Opens the file and returns once nothing is under way, so a test starts from locks that have
  // been read. It cannot be used while the service holds back a reply, as the wait for zero
  // requests would then run out.
  TFrm_Main& Open(const QString& APath) {
    TFrm_Main& form = ShownWindow();
    form.resize(1200, 1000);
    form.SetLeftPanelHidden(false);
    form.OpenProjectFromFile(APath, true);
    EXPECT_NE(form.ProjectManager(), nullptr);
    EXPECT_TRUE(test::WaitUntil([&] {
      return !TTeamServices::HelperOf(form.ProjectManager())->IsStateCheckPending() &&
             GetNetworkServiceGroup().Count() == 0;
    })) << "the check and the lock reading after the open";
    tree = dynamic_cast<TFeskProjectTree*>(form.ProjectManager()->Display());
    return form;
  }
  // Looked up on each call, because opening a project again brings a new document; a stored node
  // would belong to the old one. A project must be open.
  TFeskAbstractNode* Home() const {
    return window->ProjectManager()->GetDocument()->GetMainModule()->FindNodeByID(homeID);
  }
  // A page without an entry gives a default holder, which the tests read as 0, nobody.
  int ServerHolder() const { return server.locks.holders.value(syncID).value(homeID).id; }
  TFeskPageWorkerLockLayer* Layer() const { return window->PageWorkContainer()->ScrollArea()->LockLayer(); }
  // The pointer comes over the page's lock icon, then presses it through the window.
  void ClickLockIcon() {
    // An ASSERT in a helper leaves the helper and not the test, so a failure here is followed by
    // the failures of the test's own waits.
    TFeskTreeViewItem* item = tree->FindTreeViewItem(Home());
    ASSERT_NE(item, nullptr);
    const QRect icon = tree->LockImageRect(item);
    ASSERT_FALSE(icon.isEmpty());
    // The first move ends 40 pixels left of the icon, so the second is a real movement onto it,
    // which brings up the hover spot the press needs. The events go to the window, and Qt finds
    // the widget under the point as it does for a real pointer.
    QTest::mouseMove(window->windowHandle(), tree->viewport()->mapTo(window.get(), icon.center() - QPoint(40, 0)));
    QTest::mouseMove(window->windowHandle(), tree->viewport()->mapTo(window.get(), icon.center()));
    ASSERT_TRUE(test::WaitUntil([&] { return tree->LockImageSpot()->isVisible(); }));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      tree->viewport()->mapTo(window.get(), icon.center()));
  }
  void ChooseFromTreeMenu(const char* AEntry) {
    const QPoint at = tree->visualItemRect(tree->FindTreeViewItem(Home())).center();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, tree->viewport()->mapTo(window.get(), at));
    QMenu* menu = window->ProjectsPopup();
    ASSERT_TRUE(test::WaitUntil([&] { return menu->isVisible(); }));
    // The entry is found by object name, which does not depend on the menu's text or language. A
    // hidden or disabled entry fails the next check, since a click on it would do nothing.
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(AEntry));
    ASSERT_NE(action, nullptr) << AEntry;
    ASSERT_TRUE(action->isVisible() && action->isEnabled()) << AEntry;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    // Waiting for the menu to go keeps the next press from landing in the open popup.
    ASSERT_TRUE(test::WaitUntil([&] { return !menu->isVisible(); }));
  }
  // The service may have changed the holder before the program has read the answer, so a test
  // waits for this as well as for ServerHolder().
  bool Settled() const { return GetNetworkServiceGroup().Count() == 0 && !Home()->IsLockRequest(); }
  // Bob (token-b, a member the test adds) asks the service for Home, as his copy would.
  TEnterpriseCallBackInfo BobLocksHome() {
    // The token is global and requests are sent under it, so it is Bob's for this one call and
    // Ann's again afterwards. Call it when no request of Ann's is about to be sent.
    SetHttpToken(QStringLiteral("token-b"));
    QObject owner;
    std::optional<TEnterpriseCallBackInfo> answer;
    TFeskEnterpriseSync().LockPage(&owner, syncID, homeID, [&](const QString&, const TEnterpriseCallBackInfo& AInfo) {
      answer = AInfo;
    });
    // EXPECT, so that Ann's token is put back even when no answer came.
    EXPECT_TRUE(test::WaitUntil([&] { return answer.has_value(); })) << "the service answered Bob";
    SetHttpToken(QStringLiteral("token-a"));
    // The tests take code 0 as success, so a missing answer is turned into -1 and cannot pass for
    // one.
    return answer.value_or(TEnterpriseCallBackInfo{-1, QStringLiteral("no answer")});
  }

  test::TeamServiceStandIn server;
  QuietSyncUi ui;
  TFeskProjectTree* tree = nullptr;
  QString syncID, homeID;
};

// The icon gives the page back and takes it again (the prompt's box switching
// the prompt off), the lock layer's link takes it, the tree's menu too.
TEST_F(TeamLocksWindowTest, TheLockIconTheLayersLinkAndTheTreeMenuTakeAndGiveBackAPage) {
  const QString path = UploadedTeamFile();
  ASSERT_EQ(ServerHolder(), 11);
  TFrm_Main& form = Open(path);
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return Home()->LockEidtorInfo().UserID == 11; })) << "the locks were read";
  EXPECT_FALSE(Layer()->IsLocked());

  // Ann holds the page, so this press gives it back, without a question because the unlock prompt
  // is off.
  ClickLockIcon();
  ASSERT_TRUE(test::WaitUntil([&] { return ServerHolder() == 0 && Settled(); }));
  EXPECT_EQ(Home()->LockEidtorInfo().UserID, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return Layer()->IsLocked(); })) << "a page nobody holds is covered";

  {
    PromptAnswers answers(modal::mrOk, true);
    ClickLockIcon();
    // Three things have to come together: the service gave the page to Ann, the program has read
    // the answer, and the prompt was seen.
    ASSERT_TRUE(test::WaitUntil([&] { return ServerHolder() == 11 && Settled() && !answers.shown.isEmpty(); }));
    EXPECT_TRUE(answers.shown.first().contains(QStringLiteral("You have got the editing permission now.")));
  }
  // The ticked box switched the prompt off, so the later locks through the layer and the menu run
  // without an answerer; a prompt there would block them.
  EXPECT_FALSE(GetAppOption().IsPromptLockPage);
  EXPECT_EQ(Home()->LockEidtorInfo().UserID, 11);
  ASSERT_TRUE(test::WaitUntil([&] { return !Layer()->IsLocked(); }));

  ChooseFromTreeMenu("Mu_ProjectUnLockPage");
  ASSERT_TRUE(test::WaitUntil([&] { return ServerHolder() == 0 && Settled() && Layer()->IsLocked(); }));

  // "Click here to edit." on the covered page asks for it.
  QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Layer()->rect().center());
  ASSERT_TRUE(Layer()->Panel()->isVisible());
  ASSERT_EQ(Layer()->LockText()->text(), QStringLiteral("Click here to edit."));
  QTest::mouseClick(Layer()->LockText(), Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return ServerHolder() == 11 && Settled() && !Layer()->IsLocked(); }));

  ChooseFromTreeMenu("Mu_ProjectUnLockPage");
  ASSERT_TRUE(test::WaitUntil([&] { return ServerHolder() == 0 && Settled(); }));
  ChooseFromTreeMenu("Mu_ProjectLockPage");
  ASSERT_TRUE(test::WaitUntil([&] { return ServerHolder() == 11 && Settled() && !Layer()->IsLocked(); }));
  EXPECT_TRUE(ui.toasts.isEmpty()) << ui.toasts.join(u'|').toStdString();
  (void)form;
}

// Closing the project (Ctrl+W) or the window gives the user's pages back:
// another member then takes the page through the program's own lock request.
TEST_F(TeamLocksWindowTest, ClosingTheProjectOrTheWindowLetsAnotherMemberTakeThePage) {
  const QString path = UploadedTeamFile();
  server.AddUser(QStringLiteral("token-b"), {12, QStringLiteral("Bob"), QStringLiteral("bob@example.org")});
  for (const bool closeWindow : {false, true}) {
    SCOPED_TRACE(closeWindow ? "window closed" : "project closed");
    // Set again in both passes, because the pass before ended with Bob as the holder.
    server.locks.holders[syncID][homeID] = {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org")};
    TFrm_Main& form = Open(path);
    ASSERT_TRUE(test::WaitUntil([&] { return Home()->LockEidtorInfo().UserID == 11; }));
    if (closeWindow) {
      form.close();
    } else {
      QTest::keyClick(form.windowHandle(), Qt::Key_W, Qt::ControlModifier);
      ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() == nullptr; }));
    }
    // Waited for before Bob asks, since the release is sent in the background and his request
    // could otherwise reach the service first.
    ASSERT_TRUE(test::WaitUntil([&] { return ServerHolder() == 0; })) << "Ann's lock was freed";

    const TEnterpriseCallBackInfo answer = BobLocksHome();
    EXPECT_EQ(answer.Code, 0) << answer.ServerMessage.toStdString();
    EXPECT_EQ(ServerHolder(), 12);
    // The next pass begins without this window, whether it was closed or had lost just its
    // project.
    window.reset();
  }
}

// Closed (Ctrl+W) and opened again before the service answered the release of
// its locks: what the reopened copy reads of its locks comes after the release,
// so when another member takes the page, the tree does not show it as the user's.
TEST_F(TeamLocksWindowTest, AProjectReopenedBeforeItsLockReleaseLandedReadsItsLocksAfterIt) {
  const QString path = UploadedTeamFile();
  server.AddUser(QStringLiteral("token-b"), {12, QStringLiteral("Bob"), QStringLiteral("bob@example.org")});
  server.locks.holders[syncID][homeID] = {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org")};
  TFrm_Main& form = Open(path);
  ASSERT_TRUE(test::WaitUntil([&] { return Home()->LockEidtorInfo().UserID == 11; }));

  const QString freeAll = QStringLiteral("/v6/coprojectlock/freeall");
  // The service keeps the release waiting from here on, which stretches the gap between closing
  // and the answer so that the project can be reopened inside it.
  server.projectCalls.hold << freeAll;
  QTest::keyClick(form.windowHandle(), Qt::Key_W, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return form.ProjectManager() == nullptr; }));
  ASSERT_TRUE(test::WaitUntil([&] { return server.RequestsTo(freeAll).size() == 1; }));
  // The request has arrived, yet Ann still holds the page: a lock reading done now would show it
  // as hers.
  ASSERT_EQ(ServerHolder(), 11) << "the release is on its way";

  // The first open made checks too, so the count is noted and the wait below looks for one more.
  const qsizetype checks = server.RequestsTo(QStringLiteral("/v6/coprojectsync/check")).size();
  form.OpenProjectFromFile(path, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  tree = dynamic_cast<TFeskProjectTree*>(form.ProjectManager()->Display());
  // The open's own calls are answered; only the release is left.
  ASSERT_TRUE(test::WaitUntil([&] {
    return server.RequestsTo(QStringLiteral("/v6/coprojectsync/check")).size() > checks &&
           !TTeamServices::HelperOf(form.ProjectManager())->IsStateCheckPending() &&
           GetNetworkServiceGroup().Count() == 1;
  }));

  // The releases take effect on the service before the held replies go out, so the program hears
  // of them when the holder is already gone.
  server.projectCalls.LandHeldFreeAlls();
  server.ReleaseHeldReplies();
  ASSERT_TRUE(test::WaitUntil([&] {
    return ServerHolder() == 0 && GetNetworkServiceGroup().Count() == 0 &&
           !server.RequestsTo(QStringLiteral("/v6/coprojectlock/getlocks")).isEmpty();
  }));
  const TEnterpriseCallBackInfo answer = BobLocksHome();
  ASSERT_EQ(answer.Code, 0) << answer.ServerMessage.toStdString();
  ASSERT_EQ(ServerHolder(), 12);
  // Updates queued for the tree are handled before it is judged; a wrong entry could otherwise
  // appear after the check.
  test::DrainPostedEvents();
  // Both 0 and 12 are right here, depending on when the tree last read the locks. What must not
  // remain is Ann's 11.
  EXPECT_NE(Home()->LockEidtorInfo().UserID, 11) << "Bob holds the page; Ann's tree shows it as hers";
  EXPECT_FALSE(tree->CanUnlockAllPages()) << "Ann holds nothing";
  EXPECT_TRUE(test::WaitUntil([&] { return Layer()->IsLocked(); })) << "the page is covered for Ann";
}

// Quit (Ctrl+Q) before the service answered the release of the locks, and the
// process ended: the next run, opening the project, waits for that release
// (sent again) before it reads its locks, so a member who takes the page after
// it landed is not shown as the user.
TEST_F(TeamLocksWindowTest, AReleaseLeftUnansweredByTheLastRunIsWaitedForByTheNext) {
  const QString path = UploadedTeamFile();
  server.AddUser(QStringLiteral("token-b"), {12, QStringLiteral("Bob"), QStringLiteral("bob@example.org")});
  server.locks.holders[syncID][homeID] = {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org")};
  TFrm_Main& form = Open(path);
  ASSERT_TRUE(test::WaitUntil([&] { return Home()->LockEidtorInfo().UserID == 11; }));

  const QString freeAll = QStringLiteral("/v6/coprojectlock/freeall");
  server.projectCalls.hold << freeAll;
  // Some platforms have no standard key for Quit, in which case the list is empty and Ctrl+Q is
  // used.
  const QKeySequence quit = QKeySequence::keyBindings(QKeySequence::Quit).value(0, QKeySequence(Qt::CTRL | Qt::Key_Q));
  QTest::keySequence(form.windowHandle(), quit);
  ASSERT_TRUE(test::WaitUntil([&] { return !form.isVisible() && server.RequestsTo(freeAll).size() == 1; }));
  ASSERT_EQ(ServerHolder(), 11) << "the release is on its way";
  // The process ends here; its requests' answers reach nobody.
  ForgetLockReleasesInMemory();
  // The rest of the ended run goes as well: its window and its project. What the next run knows
  // about the open release has to come from outside this process's memory.
  window.reset();
  GetMain().SetProjectManager(nullptr);

  const QString getLocks = QStringLiteral("/v6/coprojectlock/getlocks");
  // Lock readings of the first run are counted here, so that the checks below can tell whether the
  // new run has read them.
  const qsizetype readBefore = server.RequestsTo(getLocks).size();
  TFrm_Main& next = ShownWindow();
  next.resize(1200, 1000);
  next.OpenProjectFromFile(path, true);
  ASSERT_NE(next.ProjectManager(), nullptr);
  tree = dynamic_cast<TFeskProjectTree*>(next.ProjectManager()->Display());
  ASSERT_TRUE(test::WaitUntil([&] {
    return !TTeamServices::HelperOf(next.ProjectManager())->IsStateCheckPending() &&
           // The ended run's request still waits in this process beside the new one.
           server.RequestsTo(freeAll).size() == 2 && GetNetworkServiceGroup().Count() == 2;
  })) << "the new run sent the release again and waits for it";
  // This is the order under test: as long as the release is unanswered, a reading would still name
  // Ann as the holder.
  EXPECT_EQ(server.RequestsTo(getLocks).size(), readBefore) << "the new run has not read the locks yet";

  server.projectCalls.LandHeldFreeAlls();
  server.ReleaseHeldReplies();
  ASSERT_TRUE(test::WaitUntil([&] {
    return ServerHolder() == 0 && GetNetworkServiceGroup().Count() == 0 &&
           server.RequestsTo(getLocks).size() > readBefore;
  }));
  const TEnterpriseCallBackInfo answer = BobLocksHome();
  ASSERT_EQ(answer.Code, 0) << answer.ServerMessage.toStdString();
  ASSERT_EQ(ServerHolder(), 12);
  test::DrainPostedEvents();
  EXPECT_NE(Home()->LockEidtorInfo().UserID, 11) << "Bob holds the page; Ann's tree shows it as hers";
  EXPECT_FALSE(tree->CanUnlockAllPages()) << "Ann holds nothing";
}

// Held by Bo: the page stays covered, and its link asks the service nothing.
TEST_F(TeamLocksWindowTest, APageHeldByAnotherStaysCoveredByTheLockLayer) {
  const QString path = UploadedTeamFile();
  // Neither Ann nor a user known to the service by token: the holder is written straight into its
  // table, with id 22.
  server.locks.holders[syncID][homeID] = {22, QStringLiteral("Bo"), QStringLiteral("bo@example.org")};
  Open(path);
  ASSERT_TRUE(test::WaitUntil([&] { return Home()->LockEidtorInfo().UserID == 22; }));
  ASSERT_TRUE(test::WaitUntil([&] { return Layer()->IsLocked() && Layer()->isVisible(); }));
  EXPECT_FALSE(Layer()->IsCanUnLock());
  // Opening made requests of its own, so the list is emptied to leave those caused by the two
  // presses.
  server.ClearRequests();
  QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Layer()->rect().center());
  QTest::mouseClick(Layer()->LockText(), Qt::LeftButton);
  // Runs what the presses queued, so that a lock request would have been sent by now and the empty
  // list is meaningful.
  test::DrainPostedEvents();
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/coprojectlock/lock")).isEmpty());
  EXPECT_EQ(ServerHolder(), 22);
  EXPECT_TRUE(Layer()->IsLocked());
}

// The start-up login can land after the open read the locks: Ann's page was
// compared with nobody and shown as another member's until the login landed.
TEST_F(TeamLocksWindowTest, ALoginLandingAfterTheLocksWereReadShowsTheUsersPagesAsHers) {
  const QString path = UploadedTeamFile();
  server.locks.holders[syncID][homeID] = {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org")};
  // Logged out before the open, while the token stays set, so the locks can still be read but
  // there is no user to compare them with.
  users.LogOut();
  Open(path);
  // The holder's id is right even without a login; what is wrong for the moment is how it is
  // shown.
  ASSERT_TRUE(test::WaitUntil([&] { return Home()->LockEidtorInfo().UserID == 11; }));
  TFeskTreeViewItem* item = tree->FindTreeViewItem(Home());
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->LockType(), TItemLockType::ltLockOthers) << "nobody is logged in yet";

  users.LogIn(QStringLiteral("ann@example.org"));
  // The test raises the event itself after the login, as the tree and the layer learn of the user
  // through it. No project is opened again, so they have to refresh what they already show.
  users.Events().OnLoginStateChange();
  EXPECT_TRUE(test::WaitUntil([&] {
    return Settled() && item->LockType() == TItemLockType::ltLockMine && !Layer()->IsLocked();
  })) << "Ann's page is hers and open for editing once she is logged in";
  // Showing the page as hers must not have changed the holder on the service.
  EXPECT_EQ(ServerHolder(), 11);
}

// A guest's icon asks nothing; sent anyway, the service refuses and nobody's holding changes.
TEST_F(TeamLocksWindowTest, AGuestsTreeRefusesToLock) {
  const QString path = UploadedTeamFile();
  // The upload left Ann holding the pages; with the table empty, a lock that slipped through would
  // show.
  server.locks.holders.clear();
  // The role is set in two places: the service refuses by its own entry, the tree by the one in
  // the user manager.
  server.users[QStringLiteral("token-a")].role = QStringLiteral("guest");
  users.teamRole = 3;
  Open(path);
  ASSERT_TRUE(test::WaitUntil([&] { return Home()->LockEidtorInfo().UserID == 0; }));
  server.ClearRequests();
  ClickLockIcon();
  test::DrainPostedEvents();
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/coprojectlock/lock")).isEmpty());
  // Goes past the tree's own refusal and sends the request, so that the service's answer is tested
  // too.
  TTeamServices::HelperOf(window->ProjectManager())->EnterpriseLockPages(homeID);
  ASSERT_TRUE(test::WaitUntil([&] { return Settled(); }));
  // Exactly one toast: the refusal is reported once, and the press on the icon gave no message.
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("Guests may not edit pages.")});
  EXPECT_TRUE(server.locks.holders.value(syncID).isEmpty());
}

// Outside viewer mode the team commands are on with a team service and an
// account service; the main menu's upgrade entry makes a team copy.
TEST_F(TeamLocksWindowTest, TheMainMenuUpgradesAPersonalProjectIntoATeamCopy) {
  // Switched off by hand first, so that the enabled sync command at the end proves the window
  // turned the commands on itself.
  TMainTeam::SetCommandsAvailable(false);
  // Both questions are switched on, as the test expects two dialogs: one before the upgrade and
  // one after it.
  GetAppOption().IsPromptUpdateToTeamFile = true;
  GetAppOption().IsPromptUpdateToTeamFileSucceed = true;
  SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  const QString personal = MakeProject(QStringLiteral("Shop"));
  RegisterProjectTreeDisplay();
  // The upgrade makes a copy, so the personal file has to be the same byte for byte afterwards.
  const QByteArray before = FileBytes(personal);
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(personal, true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  QAction* upgrade = form.Actions()->Action("Act_EnterpriseUpdateToTeamFile");
  auto* teamMenu = form.findChild<QMenu*>(QStringLiteral("Mu_TeamProjectHot"));
  ASSERT_NE(teamMenu, nullptr);
  ASSERT_TRUE(teamMenu->actions().contains(upgrade));
  // The state of the action is updated some time after the open, so it is waited for and not read
  // at once.
  ASSERT_TRUE(test::WaitUntil([&] { return upgrade->isEnabled() && upgrade->isVisible(); }));
  {
    PromptAnswers answers(modal::mrYes, false);
    upgrade->activate(QAction::Trigger);
    // The first dialog asks and mrYes lets the upgrade go on; the second reports success. The same
    // answerer closes both, so it has to live until the second has been seen.
    ASSERT_TRUE(test::WaitUntil([&] { return answers.shown.size() >= 2; }));
    EXPECT_TRUE(answers.shown[0].contains(QStringLiteral("upgrade this project into a collaboration project")));
    EXPECT_TRUE(answers.shown[1].contains(QStringLiteral("upgraded into a collaboration project successfully")));
  }
  // The window now has another project open, so the manager is asked for again and not kept from
  // before the upgrade.
  ASSERT_NE(form.ProjectManager(), nullptr);
  EXPECT_TRUE(form.ProjectManager()->GetIsTeamProject());
  EXPECT_TRUE(form.ProjectManager()->FileName().endsWith(QStringLiteral("_.tvlt")));
  EXPECT_EQ(FileBytes(personal), before);
  EXPECT_FALSE(TTeamServices::HelperOf(form.ProjectManager())->IsVeilShown());
  // Never uploaded: every page is the user's to edit, the work area uncovered.
  ASSERT_TRUE(test::WaitUntil([&] {
    // One page with another holder, or none, fails the round and the wait tries again.
    for (TFeskPage* page : form.ProjectManager()->GetDocument()->GetAllPages())
      if (page->LockEidtorInfo().UserID != 11) return false;
    return true;
  }));
  ASSERT_TRUE(test::WaitUntil([&] { return !form.PageWorkContainer()->ScrollArea()->LockLayer()->IsLocked(); }));
  ASSERT_TRUE(test::WaitUntil([&] { return !upgrade->isVisible(); })) << "a team project is upgraded already";
  QAction* sync = form.Actions()->Action("Act_EnterpriseSync");
  ASSERT_TRUE(test::WaitUntil([&] { return sync->isEnabled(); })) << "the team commands are on by themselves";
}

// Publishing from the team submenu: the result dialog shows where it lives.
TEST_F(TeamLocksWindowTest, TheTeamSubmenuPublishesAndTheResultDialogShowsWhereItLives) {
  const QString path = UploadedTeamFile();
  TFrm_Main& form = Open(path);
  QAction* share = form.Actions()->Action("Act_EnterpriseShare");
  auto* teamMenu = form.findChild<QMenu*>(QStringLiteral("Mu_TeamProjectHot"));
  ASSERT_NE(teamMenu, nullptr);
  ASSERT_TRUE(teamMenu->actions().contains(share));
  ASSERT_TRUE(test::WaitUntil([&] { return share->isEnabled(); }));
  QString shownURL, shownKey;
  QTimer answer;
  answer.setInterval(10);
  // The texts are read inside the dialog's event loop, because the dialog and its fields may be
  // gone once it has been answered.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrm_ReleaseAlert*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    shownURL = dialog->ShareURL();
    if (auto* key = dialog->findChild<QLineEdit*>(QStringLiteral("Edt_Key"))) shownKey = key->text();
    dialog->SetFormCanClose(true);
    dialog->done(modal::mrOk);
  });
  answer.start();
  share->activate(QAction::Trigger);
  // The address is filled by the timer, so a non-empty one shows that the dialog came up and was
  // answered.
  ASSERT_TRUE(test::WaitUntil([&] { return !shownURL.isEmpty(); }));
  answer.stop();
  const test::TeamStandInShare& published = server.projects[syncID].share;
  EXPECT_TRUE(published.published);
  // The dialog's address and key are compared with what the service stored, so made-up or stale
  // values would fail.
  EXPECT_EQ(shownURL, published.shareURL);
  EXPECT_EQ(shownKey, published.key);
  EXPECT_FALSE(TTeamServices::HelperOf(form.ProjectManager())->IsVeilShown());
}

// The export menu writes the team project as a personal project file.
TEST_F(TeamLocksWindowTest, TheExportMenuWritesAPersonalProjectFile) {
  const QString path = UploadedTeamFile();
  TFrm_Main& form = Open(path);
  QAction* exportTVLP = form.Actions()->Action("Act_EnterpriseExportTVLP");
  auto* exports = form.findChild<QMenu*>(QStringLiteral("Mu_Export"));
  ASSERT_NE(exports, nullptr);
  ASSERT_TRUE(exports->actions().contains(exportTVLP));
  ASSERT_TRUE(test::WaitUntil([&] { return exportTVLP->isEnabled() && exportTVLP->isVisible(); }));
  const QString target = folder + QStringLiteral("/Exported.tvlp");
  // Has to exist before the action is triggered, since the file dialog opens during that call and
  // needs its answer.
  test::FileDialogAnswer file(target);
  exportTVLP->activate(QAction::Trigger);
  // The export gets a longer limit than the other waits. An answered dialog is not enough: the
  // file also has to be on disk.
  ASSERT_TRUE(test::WaitUntil([&] { return file.Answered() && QFile::exists(target); }, 30000));
  // The file is read after the last request has ended, as the export may still be at work while
  // the file already exists.
  ASSERT_TRUE(test::WaitUntil([&] { return GetNetworkServiceGroup().Count() == 0; }));
  const QByteArray bytes = FileBytes(target);
  EXPECT_TRUE(TProjectManager::ValidateFileFormat(bytes));
  // The two checks belong together: the file is a valid project, and it is not recognised as a
  // team project.
  EXPECT_FALSE(TProjectManager::ValidateEnterpriseFileFormat(bytes)) << "no team data in the personal file";
}

}  // namespace
}  // namespace tavlo::app
