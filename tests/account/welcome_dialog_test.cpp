// The welcome dialog that a first start shows, against the stand-in.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>

#include "account/account_dialog_fixture.h"
#include "account/dialogs/login_frames.h"
#include "account/dialogs/login_register_view.h"
#include "account/dialogs/welcome_dialog.h"
#include "foundation/message_strs.h"

namespace tavlo::test {
namespace {

// Adds nothing to AccountDialogTest; the name only groups the tests. Each login test queues its
// ModalSteps first and then calls CheckLogin(true), which runs the modal dialogs itself, so the
// steps act from inside that call. What they see goes into locals, which are compared once the
// call has returned. The last test needs no steps, since it only constructs the dialog and reads
// which rows it hides.
class WelcomeDialogTest : public AccountDialogTest {};

TEST_F(WelcomeDialogTest, EscapeAsksBeforeLeavingAndARegistrationTurnsItToTheGreeting) {
  bool startHidden = false;
  QString panelOnRegister;
  QString greeting;
  ModalSteps steps;
  steps.On<TFormWelcome1>([&](TFormWelcome1* ADialog) {
    startHidden = ADialog->Lay_Start->isHidden();
    // Escape does not close the dialog at once: it raises the question that the next step answers
    // with Cancel, and the step after that still finds the welcome dialog to press Btn_Register
    // on.
    QTest::keyClick(ADialog, Qt::Key_Escape);
  });
  steps.Answer(modal::mrCancel);
  steps.On<TFormWelcome1>([&](TFormWelcome1* ADialog) { Click(ADialog->Btn_Register); });
  steps.On<TFrm_EnterpriseLoginRegister>([&](TFrm_EnterpriseLoginRegister* ADialog) {
    TFrame_EnterpriseRegister* form = ADialog->RegisterFrame();
    // A missing frame and a hidden one both read as "login", so the comparison at the end fails
    // with a plain text instead of a null access here.
    panelOnRegister = form != nullptr && form->isVisible() ? QStringLiteral("register") : QStringLiteral("login");
    if (form == nullptr) return;
    Type(form->Edt_Email, QStringLiteral("fresh@example.org"));
    Type(form->Edt_Password, QStringLiteral("secret1"));
    Type(form->Edt_ConfirmPassword, QStringLiteral("secret1"));
    form->Chk_Agreement->setChecked(true);
    Click(form->btn_Register);
  });
  // The same dialog type comes up for the third time, so the second callable tells the states
  // apart: Lay_Start, hidden at first, is visible only after the registration.
  steps.On<TFormWelcome1>(
      [&](TFormWelcome1* ADialog) {
        greeting = ADialog->Lbl_Fourth->text();
        Click(ADialog->Btn_Start);
      },
      [](TFormWelcome1* ADialog) { return ADialog->Lay_Start->isVisible(); });
  // Nobody is remembered: the required login starts with the welcome dialog.
  EXPECT_TRUE(Manager().CheckLogin(true));
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_TRUE(startHidden);
  // Comparing the whole list also catches a second alert, not just a missing one.
  EXPECT_EQ(steps.alerts, QStringList{Msg(TFeskMessageID::msgUserNotLoginAppQuit)});
  EXPECT_EQ(panelOnRegister, QStringLiteral("register"));
  EXPECT_EQ(greeting, QStringLiteral("Welcome, fresh@example.org!"));
  EXPECT_EQ(Manager().CurrentUserEmail(), QStringLiteral("fresh@example.org"));
}

TEST_F(WelcomeDialogTest, OKOfTheQuestionLeavesWithNobodyLoggedIn) {
  ModalSteps steps;
  steps.On<TFormWelcome1>([](TFormWelcome1* ADialog) { QTest::keyClick(ADialog, Qt::Key_Escape); });
  // OK confirms leaving, so CheckLogin returns false and no further dialog is scripted.
  steps.Answer(modal::mrOk);
  EXPECT_FALSE(Manager().CheckLogin(true));
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(steps.alerts, QStringList{Msg(TFeskMessageID::msgUserNotLoginAppQuit)});
}

TEST_F(WelcomeDialogTest, TheChatRowsFollowTheLanguageAndTheSettings) {
  // The inputs of one round and the visibility expected from them. The group row needs zh_CN and a
  // number, the chat button en_US and a path: zh_CN with a path but no number shows neither.
  struct Case {
    TFeskLangCode language;
    QString groupNumber;
    QString chatPath;
    bool groupRow;
    bool chatButton;
  };
  const Case cases[] = {
      {TFeskLangCode::en_US, QStringLiteral("123456"), QStringLiteral("/redirect/jointeamchat"), false, true},
      {TFeskLangCode::en_US, QString(), QString(), false, false},
      {TFeskLangCode::zh_CN, QStringLiteral("123456"), QStringLiteral("/redirect/jointeamchat"), true, false},
      {TFeskLangCode::zh_CN, QString(), QStringLiteral("/redirect/jointeamchat"), false, false},
  };
  for (const Case& c : cases) {
    // Language and settings are set before the dialog is constructed, because the checks read it
    // straight after its constructor.
    ASSERT_TRUE(GetLanguageManager().SwitchLanguage(
        c.language == TFeskLangCode::zh_CN ? QStringLiteral("zh-CN") : QStringLiteral("en-US")));
    GetServiceSettings().ChatGroupNumber = c.groupNumber;
    GetServiceSettings().TeamChatRedirectPath = c.chatPath;
    TFormWelcome1 dialog;
    // The dialog is never shown, so isVisible() would be false for every child; isHidden() tells
    // only whether the widget itself was hidden.
    EXPECT_EQ(!dialog.Layout3->isHidden(), c.groupRow) << int(c.language) << c.groupNumber.toStdString();
    EXPECT_EQ(!dialog.Btn_Attention->isHidden(), c.chatButton) << int(c.language) << c.chatPath.toStdString();
    if (c.groupRow) {
      EXPECT_TRUE(dialog.Text1->text().contains(c.groupNumber));
    }
  }
  // The language manager outlives this test, and the greeting test compares English text.
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
}

}  // namespace
}  // namespace tavlo::test
