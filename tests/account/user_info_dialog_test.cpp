// The user-information dialog with its nickname dialog, against the stand-in.

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "account/account_dialog_fixture.h"
#include "account/dialogs/login_register_view.h"
#include "account/dialogs/user_info_dialog.h"
#include "account/notices_fixture.h"
#include "toolkit/tab_button_bar.h"
#include "foundation/message_strs.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// Plays a user's actions in the modal user-information dialog and compares what it shows and sends
// with what the local server was told to answer. Set-up logs ann in, so a test starts with a
// current user. A test queues its steps first and then calls ShowUserInfo, since the steps act
// while that call is running the dialog; values noted inside them are checked once it returns. The
// predicate given with a step holds it back until the dialog has reached the state that the step
// reads or clicks.
class UserInfoDialogTest : public AccountDialogTest {
 protected:
  void SetUp() override {
    AccountDialogTest::SetUp();
    // Builds the same answer for every request, so the service goes on saying "Ann" even after a
    // successful setname. A test that sees another name after a rename has therefore not got it
    // from a refresh.
    server_.SetResponder(QStringLiteral("/v6/user/userinfo"), [](const StandInRequest&) {
      AccountUser user(QStringLiteral("ann@example.org"));
      user.name = QStringLiteral("Ann");
      return user.Reply();
    });
    server_.SetReply(QStringLiteral("/v6/user/setname"), SignedJson(0));
    // A fatal failure in SetUp keeps the test body from running, so no dialog is opened without a
    // user.
    ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org")));
  }
  // The refresh button is disabled while a refresh runs, so its being enabled stands for settled
  // user information.
  static bool Refreshed(TFormUserInfo1* ADialog) { return ADialog->Btn_Refresh->isEnabled(); }
  // Opens the nickname dialog from the pencil and gives it ANewName.
  void Rename(ModalSteps& ASteps, const QString& ANewName, QString* AOffered = nullptr) {
    // Two steps are needed because the pencil opens a second modal dialog on top of the first, and
    // that one has to be answered by a step of its own.
    ASteps.On<TFormUserInfo1>([](TFormUserInfo1* ADialog) { Click(ADialog->Btn_Edit); }, Refreshed);
    ASteps.On<TFormNickName>([ANewName, AOffered](TFormNickName* ADialog) {
      // Reads the selection rather than the text, which also proves that the old name is
      // preselected and typing would replace it.
      if (AOffered != nullptr) *AOffered = ADialog->Edt_Name->selectedText();
      ADialog->Edt_Name->setText(ANewName);
      QTest::keyClick(ADialog->Edt_Name, Qt::Key_Return);
    });
  }
};

// What a label shows, as a screen reader reads it: markup it renders is gone.
QString Shown(QLabel* ALabel) {
  // QLabel::text() returns the string that was set, whether or not it is rendered as markup. The
  // accessible name gives what is left after rendering, so only it can tell the two cases apart.
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(ALabel);
  return view != nullptr ? view->text(QAccessible::Name) : QString();
}

TEST_F(UserInfoDialogTest, ANicknameThatLooksLikeMarkupShowsAsTyped) {
  const QString name = QStringLiteral("a<b>c</b> <i>d");
  // Replaces the responder from SetUp after the login, so this name reaches the label through the
  // dialog's own refresh.
  server_.SetResponder(QStringLiteral("/v6/user/userinfo"), [name](const StandInRequest&) {
    AccountUser user(QStringLiteral("ann@example.org"));
    user.name = name;
    return user.Reply();
  });
  QString shown;
  ModalSteps steps;
  steps.On<TFormUserInfo1>(
      [&](TFormUserInfo1* ADialog) {
        // Rendered as rich text the label would read "ac d"; as plain text it reads exactly like
        // name. The predicate below compares text(), which matches either way, so the step also
        // runs in the bad case and the final comparison reports it.
        shown = Shown(ADialog->Lab_NickName);
        Click(ADialog->Btn_Close);
      },
      [name](TFormUserInfo1* ADialog) { return Refreshed(ADialog) && ADialog->Lab_NickName->text() == name; });
  Manager().ShowUserInfo();
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(shown, name);
}

TEST_F(UserInfoDialogTest, TheNicknameGoesToTheServiceOnlyWhenItChanged) {
  QString offered;
  QStringList shown;
  // Starts at -1 so that a step that never ran can't pass for a count of zero requests.
  int renamesBeforeNewName = -1;
  ModalSteps steps;
  Rename(steps, QStringLiteral("Ann"), &offered);
  steps.On<TFormUserInfo1>([&](TFormUserInfo1* ADialog) { shown << ADialog->Lab_NickName->text(); }, Refreshed);
  Rename(steps, QStringLiteral("   "));
  steps.On<TFormUserInfo1>([&](TFormUserInfo1* ADialog) {
    shown << ADialog->Lab_NickName->text();
    // Counted before the third rename is made, so a request caused by the unchanged or the blank
    // name shows up here and not in the final total.
    renamesBeforeNewName = static_cast<int>(server_.RequestsTo(QStringLiteral("/v6/user/setname")).size());
  }, Refreshed);
  // The blanks around the name are there to be trimmed: the label and the manager both have to end
  // up with "Bea".
  Rename(steps, QStringLiteral("  Bea "));
  steps.On<TFormUserInfo1>(
      [&](TFormUserInfo1* ADialog) {
        shown << ADialog->Lab_NickName->text();
        Click(ADialog->Btn_Close);
      },
      [](TFormUserInfo1* ADialog) { return ADialog->Lab_NickName->text() == QLatin1String("Bea"); });
  Manager().ShowUserInfo();
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_EQ(offered, QStringLiteral("Ann"));
  EXPECT_EQ(shown, (QStringList{"Ann", "Ann", "Bea"}));
  EXPECT_EQ(renamesBeforeNewName, 0);
  const auto renames = server_.RequestsTo(QStringLiteral("/v6/user/setname"));
  // Three renames were entered, "Ann", blanks and "Bea", and only the last may have produced a
  // request.
  ASSERT_EQ(renames.size(), 1);
  EXPECT_EQ(Manager().CurrentUserNickName(), QStringLiteral("Bea"));
}

TEST_F(UserInfoDialogTest, ARefreshWithoutTheServiceShowsTheToastAndGivesTheButtonBack) {
  QString email;
  QString toast;
  bool refreshBack = false;
  ModalSteps steps;
  steps.On<TFormUserInfo1>([&](TFormUserInfo1* ADialog) {
    email = ADialog->Lab_Email->text();
    // Done inside the step, after the opening refresh has succeeded, so that only the clicked
    // refresh meets a port where nobody listens.
    GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(FreeLoopbackPort());
    // Has to follow the change of ApiBase and precede the click, or the request would still go to
    // the address of the running server.
    TURLHelper::RefreshURLs();
    Click(ADialog->Btn_Refresh);
  }, Refreshed);
  steps.On<TFormUserInfo1>(
      [&](TFormUserInfo1* ADialog) {
        refreshBack = true;
        for (TToast* shown : ADialog->findChildren<TToast*>()) toast = shown->Label()->text();
        QTest::keyClick(ADialog, Qt::Key_Escape);
      },
      [](TFormUserInfo1* ADialog) {
        // The button alone is not enough to wait for: the toast must exist too, or the step could
        // run before the failure has been reported.
        return ADialog->Btn_Refresh->isEnabled() && ADialog->findChild<TToast*>() != nullptr;
      });
  Manager().ShowUserInfo();
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_EQ(email, QStringLiteral("ann@example.org"));
  EXPECT_TRUE(refreshBack);
  EXPECT_EQ(toast, Msg(TFeskMessageID::msgConnectionNetworkError));
}

TEST_F(UserInfoDialogTest, LoggingOutClosesTheDialogAndWithoutANewLoginTheProgramQuits) {
  int quits = 0;
  TUserManagerEvents events;
  // Counts calls instead of setting a flag, so quitting twice fails as well.
  events.OnQuit = [&quits] { ++quits; };
  Manager().SetEvents(events);
  ModalSteps steps;
  steps.On<TFormUserInfo1>([](TFormUserInfo1* ADialog) { Click(ADialog->Lab_SwitchUser); }, Refreshed);
  // The login asked for afterwards is refused by closing it.
  steps.On<TFrm_EnterpriseLoginRegister>([](TFrm_EnterpriseLoginRegister* ADialog) { Click(ADialog->BtnCloseWin()); });
  steps.Answer(modal::mrYes);
  Manager().ShowUserInfo();
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_TRUE(Manager().CurrentUserEmail().isEmpty());
  EXPECT_EQ(quits, 1);
  // The handler refers to the local counter, so it is taken off before the counter goes out of
  // scope.
  Manager().SetEvents({});
}

TEST_F(UserInfoDialogTest, UnreadNoticesSwitchToTheNoticesTabOnceAndLaterOnesOnlyMoveTheBadge) {
  // Levels 3 and 4 never pop up a panel: only the dialog reacts.
  server_.SetReply(kAllNoticesPath, NoticesReply({NoticeJson(QStringLiteral("n1"), 3), NoticeJson(QStringLiteral("n2"), 4)}));
  server_.SetReply(kReadedPath, StandInReply::Json(0));
  // The first poll comes after 1 ms and the next only after an hour, so within the test a poll
  // happens just when Start is called.
  TNoticesManager::PollIntervals().FirstMs = 1;
  TNoticesManager::PollIntervals().NextMs = 3600000;
  QWidget host;
  host.resize(1000, 700);
  TNoticesManager& notices = TNoticesManager::CreateFor(&host);
  notices.Start();
  // Both notices must be in before the dialog opens, because the test is about what it does with
  // unread ones at opening.
  ASSERT_TRUE(WaitUntil([&notices] { return notices.GetNotReadedCount() == 2; }));
  int tabAtOpen = -1;
  bool badgeAtOpen = false;
  int tabLater = -1;
  QString badgeLater;
  ModalSteps steps;
  steps.On<TFormUserInfo1>(
      [&](TFormUserInfo1* ADialog) {
        tabAtOpen = ADialog->Bar()->SelectedIndex();
        badgeAtOpen = ADialog->Rect_NotReadCount->isVisible();
        // Back to the profile; then a third notice arrives with the next poll.
        Click(ADialog->Bar()->ItemAt(0));
        server_.SetReply(kAllNoticesPath,
                         NoticesReply({NoticeJson(QStringLiteral("n1"), 3).Read(), NoticeJson(QStringLiteral("n2"), 4),
                                       NoticeJson(QStringLiteral("n3"), 4)}));
        // Stopping and starting begins again with the short first interval, which fetches the
        // three-notice reply at once instead of an hour later.
        notices.Stop();
        notices.Start();
      },
      Refreshed);
  steps.On<TFormUserInfo1>(
      [&](TFormUserInfo1* ADialog) {
        tabLater = ADialog->Bar()->SelectedIndex();
        badgeLater = ADialog->Txt_NoticeCount->text();
        QTest::keyClick(ADialog, Qt::Key_Escape);
      },
      [&notices](TFormUserInfo1* ADialog) {
        // Waits for the third notice and for the network to fall idle, so that the badge and the
        // manager's count are compared at rest.
        return notices.Notices().Count() == 3 && GetNetworkServiceGroup().Count() == 0 &&
               ADialog->Rect_NotReadCount->isVisible();
      });
  Manager().ShowUserInfo();
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_EQ(tabAtOpen, 1);
  EXPECT_TRUE(badgeAtOpen);
  // Index 1 is the notices tab and 0 the profile. Staying at 0 shows that the late notice did not
  // pull the user away from the tab just chosen.
  EXPECT_EQ(tabLater, 0);
  EXPECT_EQ(badgeLater, QString::number(notices.GetNotReadedCount()));
  // The intervals are shared by the whole process, so the defaults are put back for the tests that
  // follow.
  TNoticesManager::PollIntervals() = TNoticePollIntervals();
}

}  // namespace
}  // namespace tavlo::test
