// The login/register dialog as the user manager shows it, against the stand-in.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <optional>

#include "account/account_dialog_fixture.h"
#include "account/dialogs/login_frames.h"
#include "account/dialogs/mobile_phone_code.h"
#include "account/dialogs/login_register_view.h"
#include "foundation/message_strs.h"
#include "foundation/service_reply.h"
#include "foundation/shell.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

using TLogin = TFrm_EnterpriseLoginRegister;

class LoginDialogTest : public AccountDialogTest {};

TEST_F(LoginDialogTest, TheLoginPanelListsTheUsersChecksTheInputAndLogsIn) {
  // The profile is seeded oldest first, while the box is expected to list the last user first and
  // to offer that one.
  SeedProfile({QStringLiteral("old@example.org"), QStringLiteral("last@example.org")});
  QStringList listed;
  QString selected;
  // Each value starts as the opposite of what is expected, or as -1 for the count, so a step that
  // never ran cannot pass for a correct result.
  bool hintWhileEmpty = false;
  bool hintAfterTyping = true;
  QString bubble;
  int loginsAfterShortPassword = -1;
  ModalSteps steps;
  steps.On<TLogin>([&](TLogin* ADialog) {
    TFrame_EnterpriseLogin* login = ADialog->LoginFrame();
    for (int i = 0; i < login->Cbe_Email->count(); ++i) listed << login->Cbe_Email->itemText(i);
    selected = login->Cbe_Email->currentText();
    // The box opens with the last user filled in; it is emptied to bring up the hint and so that
    // the new address is not added to the old one.
    login->Cbe_Email->setEditText(QString());
    hintWhileEmpty = login->Lab_EmailHint->isVisible();
    Type(login->Cbe_Email->lineEdit(), QStringLiteral("new@example.org"));
    hintAfterTyping = login->Lab_EmailHint->isVisible();
    // Five characters are refused at the password box; six are sent.
    Type(login->Edt_Password, QStringLiteral("12345"));
    Click(login->Btn_Login);
    // The prompt is read straight after the click. If none is up, the text stays empty and the
    // comparison with the message below fails, where using a null prompt would crash.
    if (TPromptMessage* prompt = TPromptMessage::Current()) bubble = prompt->TextLabel()->text();
    loginsAfterShortPassword = static_cast<int>(server_.RequestsTo(QStringLiteral("/v6/user/login")).size());
    Type(login->Edt_Password, QStringLiteral("6"));
    // Return in the password box has to send the login just as the button does.
    QTest::keyClick(login->Edt_Password, Qt::Key_Return);
  });
  bool succeeded = false;
  Manager().Login([&] { succeeded = true; }, nullptr);
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(listed, (QStringList{QStringLiteral("last@example.org"), QStringLiteral("old@example.org")}));
  EXPECT_EQ(selected, QStringLiteral("last@example.org"));
  EXPECT_TRUE(hintWhileEmpty);
  EXPECT_FALSE(hintAfterTyping);
  EXPECT_EQ(bubble, Msg(TFeskMessageID::msgUserLoginPasswordLengthError));
  EXPECT_EQ(loginsAfterShortPassword, 0);
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(Manager().CurrentUserEmail(), QStringLiteral("new@example.org"));
  const auto sent = server_.RequestsTo(QStringLiteral("/v6/user/login"));
  // An ASSERT, since the next line reads the first request. A count of one also shows that the
  // attempt with the short password sent nothing.
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Field(sent.at(0), QStringLiteral("password")), QStringLiteral("123456"));
}

TEST_F(LoginDialogTest, RefusalsLeaveTheDialogOpenAndCode1003ShowsTheAbnormalAccountDialogOnly) {
  QStringList modals;
  QString abnormalText;
  bool buttonBack = false;
  ModalSteps steps;
  // Keeps the class names of the windows in the order they were acted on. The names from the meta
  // object include the namespace, so the expected list spells it out too.
  const auto record = [&modals](QWidget* AWidget) { modals << QString::fromLatin1(AWidget->metaObject()->className()); };
  steps.On<TLogin>([&](TLogin* ADialog) {
    record(ADialog);
    Type(ADialog->LoginFrame()->Cbe_Email->lineEdit(), QStringLiteral("ann@example.org"));
    Type(ADialog->LoginFrame()->Edt_Password, QStringLiteral("wrongpw"));
    Click(ADialog->LoginFrame()->Btn_Login);
  });
  steps.Answer(modal::mrOk);
  // This step needs its condition: the dialog has the same class as in the first step and would
  // match as soon as the alert is gone, whether or not the refused login has given its button
  // back.
  steps.On<TLogin>(
      [&](TLogin* ADialog) {
        record(ADialog);
        ADialog->LoginFrame()->Cbe_Email->setEditText(QStringLiteral("held@example.org"));
        ADialog->LoginFrame()->Edt_Password->setText(QStringLiteral("secret1"));
        Click(ADialog->LoginFrame()->Btn_Login);
      },
      [](TLogin* ADialog) { return ADialog->LoginFrame()->Btn_Login->isEnabled(); });
  steps.On<TFormAbnormalAccount1>([&](TFormAbnormalAccount1* ADialog) {
    record(ADialog);
    abnormalText = ADialog->Text1->text();
    QTest::keyClick(ADialog, Qt::Key_Return);
  });
  // Back at the login, whose button works again: its close box asks, No keeps it, the next close asks again.
  steps.On<TLogin>(
      [&](TLogin* ADialog) {
        record(ADialog);
        buttonBack = ADialog->LoginFrame()->Btn_Login->isEnabled();
        Click(ADialog->BtnCloseWin());
      },
      [](TLogin* ADialog) { return ADialog->LoginFrame()->Btn_Login->isEnabled(); });
  // With No the dialog stays open, so the next step finds it again without a condition and a
  // second click on the close box must bring a second question.
  steps.Answer(modal::mrNo);
  steps.On<TLogin>([&](TLogin* ADialog) {
    record(ADialog);
    Click(ADialog->BtnCloseWin());
  });
  steps.Answer(modal::mrYes);
  bool failed = false;
  Manager().Login(nullptr, [&] { failed = true; });
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_EQ(modals, (QStringList{"tavlo::TFrm_EnterpriseLoginRegister", "tavlo::TFrm_EnterpriseLoginRegister",
                                 "tavlo::TFormAbnormalAccount1", "tavlo::TFrm_EnterpriseLoginRegister",
                                 "tavlo::TFrm_EnterpriseLoginRegister"}));
  // The alerts hold one refusal and the two close questions. The answer for the held account adds
  // none, which is how the test knows that its own dialog was the only thing shown for it.
  EXPECT_EQ(steps.alerts, (QStringList{QStringLiteral("Wrong e-mail or password."),
                                       Msg(TFeskMessageID::msgUserLogoutCloseApp),
                                       Msg(TFeskMessageID::msgUserLogoutCloseApp)}));
  EXPECT_EQ(abnormalText, QStringLiteral("Account on hold: mail us."));
  EXPECT_TRUE(buttonBack);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Manager().CurrentUserEmail().isEmpty());
}

TEST_F(LoginDialogTest, AServiceMessageOfTwentyMegabytesIsShownShortened) {
  // The text is 9 characters of prefix and 20 * 1024 * 1024 = 20971520 times "x", far beyond what
  // an alert may show.
  const QString message = QStringLiteral("Refused: ") + QString(20 * 1024 * 1024, QLatin1Char('x'));
  server_.SetResponder(QStringLiteral("/v6/user/login"),
                       [message](const StandInRequest&) { return SignedJson(1001, message); });
  ModalSteps steps;
  steps.On<TLogin>([&](TLogin* ADialog) {
    Type(ADialog->LoginFrame()->Cbe_Email->lineEdit(), QStringLiteral("ann@example.org"));
    Type(ADialog->LoginFrame()->Edt_Password, QStringLiteral("secret1"));
    QTest::keyClick(ADialog->LoginFrame()->Edt_Password, Qt::Key_Return);
  });
  steps.Answer(modal::mrOk);
  steps.On<TLogin>([&](TLogin* ADialog) { Click(ADialog->BtnCloseWin()); },
                   [](TLogin* ADialog) { return ADialog->LoginFrame()->Btn_Login->isEnabled(); });
  steps.Answer(modal::mrYes);
  Manager().Login(nullptr, nullptr);
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  ASSERT_FALSE(steps.alerts.isEmpty());
  const QString shown = steps.alerts.first();
  // The extra character is the ellipsis, U+2026, that replaces the cut part; the last check looks
  // for it at the end.
  EXPECT_LE(shown.size(), kMaxShownPeerText + 1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Refused: xxx"))) << shown.left(40).toStdString();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST_F(LoginDialogTest, ASignInThatNeedsThePasswordAsksForItThroughTheLoginDialog) {
  const QString email = QStringLiteral("ann@example.org");
  SeedProfile({email});  // the file keeps the token, no password
  server_.SetResponder(QStringLiteral("/v6/user/userinfo"),
                       [email](const StandInRequest&) { return AccountUser(email, QStringLiteral("tok")).Reply(); });
  Manager().AutoLoginUser();
  // The automatic login is answered later, so the test waits for the online state and not just for
  // a user to exist.
  ASSERT_TRUE(WaitUntil([] {
    return Manager().CurrentUser() != nullptr && Manager().CurrentUser()->UserStatus() == TUserLoginStatus::OnlineLogin;
  }));
  // A precondition of the whole test: if the manager already held a password, it would be handed
  // out at once and no dialog would open for the steps.
  ASSERT_TRUE(Manager().CurrentUserPasswordForSignIn().isEmpty());
  QString offered;
  ModalSteps steps;
  steps.On<TLogin>([&](TLogin* ADialog) {
    offered = ADialog->LoginFrame()->Cbe_Email->currentText();
    Type(ADialog->LoginFrame()->Edt_Password, QStringLiteral("secret1"));
    QTest::keyClick(ADialog->LoginFrame()->Edt_Password, Qt::Key_Return);
    // A refused login leaves the dialog open: closed, the test fails instead of waiting.
    const QPointer<TLogin> dialog = ADialog;
    // The dialog may be destroyed during the wait, so it is followed through a QPointer and
    // checked again before the click.
    if (!WaitUntil([&dialog] { return dialog == nullptr || !dialog->isVisible(); }) && dialog != nullptr) {
      Click(dialog->BtnCloseWin());
    }
  });
  // Without a value the callback never ran; with an empty text it ran but got no password. The
  // closing case at the end depends on this difference.
  std::optional<QString> given;
  Manager().AskPasswordForSignIn([&given](const QString& APassword) { given = APassword; });
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_EQ(offered, email);
  EXPECT_EQ(given, QStringLiteral("secret1"));
  EXPECT_EQ(Manager().CurrentUserEmail(), email);
  // Held for the rest of the run: no second question.
  given.reset();
  // The queued steps are used up by now, so a dialog opened here would find nobody to answer it.
  // The password has to arrive before the call returns.
  Manager().AskPasswordForSignIn([&given](const QString& APassword) { given = APassword; });
  EXPECT_EQ(given, QStringLiteral("secret1"));
  EXPECT_TRUE(steps.alerts.isEmpty());
  // Now that it holds its password, the same account cannot log in a second time.
  const qsizetype logins = server_.RequestsTo(QStringLiteral("/v6/user/login")).size();
  QStringList toasts;
  ModalSteps again;
  again.On<TLogin>([&](TLogin* ADialog) {
    Type(ADialog->LoginFrame()->Edt_Password, QStringLiteral("secret1"));
    QTest::keyClick(ADialog->LoginFrame()->Edt_Password, Qt::Key_Return);
    // The toasts are children of the dialog, so their texts are collected before it is closed. No
    // answer is queued after the close either, so it must go through without a question.
    for (TToast* toast : ADialog->findChildren<TToast*>()) toasts << toast->Label()->text();
    Click(ADialog->BtnCloseWin());
  });
  Manager().Login(nullptr, nullptr);
  EXPECT_TRUE(again.Done());
  EXPECT_EQ(toasts, QStringList{Msg(TFeskMessageID::msgUserLoginEmailAlreadyLogin)});
  EXPECT_EQ(server_.RequestsTo(QStringLiteral("/v6/user/login")).size(), logins);

  // Closed without a login: nothing is given, and the program goes on.
  account::FreeUserManager();
  // The new manager reads the account from the profile file, which has no password, so the
  // question has to be asked again.
  Manager().AutoLoginUser();
  ASSERT_TRUE(WaitUntil([] { return Manager().CurrentUser() != nullptr; }));
  ModalSteps closing;
  closing.On<TLogin>([&](TLogin* ADialog) { Click(ADialog->BtnCloseWin()); });
  given.reset();
  Manager().AskPasswordForSignIn([&given](const QString& APassword) { given = APassword; });
  EXPECT_TRUE(closing.Done());
  EXPECT_EQ(given, QString());
  EXPECT_TRUE(closing.alerts.isEmpty()) << "closing it quits nothing";
}

TEST_F(LoginDialogTest, TheRegisterPanelWaitsForTheAgreementAndBothPanelsKeepTheirInput) {
  bool registerEnabledAtFirst = true;
  int requestsAfterEarlyEnter = -1;
  QString loginKept;
  QString registerKept;
  QString titleOnRegister;
  QString greeting;
  ModalSteps steps;
  steps.On<TLogin>([&](TLogin* ADialog) {
    Type(ADialog->LoginFrame()->Cbe_Email->lineEdit(), QStringLiteral("keep@example.org"));
    Click(ADialog->LoginFrame()->Lab_Register);
    TFrame_EnterpriseRegister* form = ADialog->RegisterFrame();
    titleOnRegister = ADialog->Title();
    registerEnabledAtFirst = form->btn_Register->isEnabled();
    Type(form->Edt_Email, QStringLiteral("new@example.org"));
    Type(form->Edt_Password, QStringLiteral("secret1"));
    Type(form->Edt_ConfirmPassword, QStringLiteral("secret1"));
    QTest::keyClick(form->Edt_ConfirmPassword, Qt::Key_Return);
    // Counts requests to every path, not just to the register one, so that an early Return that
    // sent anything at all would be noticed.
    requestsAfterEarlyEnter = static_cast<int>(server_.Requests().size());
    // Going back and forth once shows that switching panels clears neither the address typed at
    // the login nor the one in the register form.
    Click(form->btn_Back);
    loginKept = ADialog->LoginFrame()->Cbe_Email->currentText();
    Click(ADialog->LoginFrame()->Lab_Register);
    registerKept = form->Edt_Email->text();
    // The agreement is the only thing that changes between the two presses of Return: the first
    // sent nothing, the second registers.
    form->Chk_Agreement->setChecked(true);
    QTest::keyClick(form->Edt_ConfirmPassword, Qt::Key_Return);
  });
  // A new account is greeted by the welcome dialog's start panel.
  steps.On<QDialog>([&](QDialog* ADialog) {
    // The cast to QDialog alone would accept other dialogs as well, so the object name in the
    // condition is what picks out the welcome window.
    greeting = ADialog->findChild<QLabel*>(QStringLiteral("Lbl_Fourth"))->text();
    Click(ADialog->findChild<QPushButton*>(QStringLiteral("Btn_Start")));
  }, [](QDialog* ADialog) { return ADialog->objectName() == QLatin1String("FormWelcome1"); });
  Manager().Login(nullptr, nullptr);
  EXPECT_TRUE(steps.Done()) << steps.Left() << " steps left";
  EXPECT_EQ(titleOnRegister, Msg(TFeskMessageID::msgRegister));
  EXPECT_FALSE(registerEnabledAtFirst);
  EXPECT_EQ(requestsAfterEarlyEnter, 0);
  EXPECT_EQ(loginKept, QStringLiteral("keep@example.org"));
  EXPECT_EQ(registerKept, QStringLiteral("new@example.org"));
  EXPECT_EQ(greeting, QStringLiteral("Welcome, new@example.org!"));
  EXPECT_EQ(Manager().CurrentUserEmail(), QStringLiteral("new@example.org"));
  // Return was pressed twice but only one registration may arrive.
  ASSERT_EQ(server_.RequestsTo(QStringLiteral("/v6/user/register")).size(), 1);
}

TEST_F(LoginDialogTest, TheVerificationCodeRowsStayHiddenAndTheirRequestFailsClearlyWithoutTheService) {
  SetMobilePhoneCodeRequest(nullptr);
  QString failure;
  // The failure text is checked right after the call, so without a service the callback has to run
  // before the call returns.
  GetMobilePhoneCodeRequest().GetMobilePhoneCode(&owner_, QStringLiteral("13800000000"), nullptr,
                                                 [&failure](const QString& AText) { failure = AText; });
  EXPECT_EQ(failure, Msg(TFeskMessageID::msgUserRegisterSendPhoneCodeFailedHint));
  TFrame_EnterpriseRegister frame(nullptr);
  // The frame is never shown, so isVisible would be false for every row. isHidden tells whether
  // the row itself was hidden.
  EXPECT_TRUE(frame.Lay_Telephone->isHidden());
  EXPECT_TRUE(frame.Lay_Code->isHidden());
  EXPECT_FALSE(frame.Btn_SendCode->isEnabled());
  frame.Edt_Telephone->setText(QStringLiteral("13800000000"));
  EXPECT_TRUE(frame.Btn_SendCode->isEnabled());
  // Uses click() and not a mouse event, because the button sits in a row that is hidden.
  frame.Btn_SendCode->click();
  // The failure gives the button back.
  EXPECT_TRUE(frame.Btn_SendCode->isEnabled());
  // The timer must not be left running after a failed request.
  EXPECT_FALSE(frame.Timer_Code->isActive());
}

TEST_F(LoginDialogTest, TheLinksOpenThePoliciesAndTheForgottenPasswordPage) {
  QStringList opened;
  // Replaces the desktop's opener, so no browser starts, and keeps only the path, which makes the
  // checks independent of the host the settings name.
  const DesktopOpener previous = SetDesktopOpener([&opened](const QUrl& AUrl) {
    opened << AUrl.path();
    return true;
  });
  TFrame_EnterpriseRegister registering(nullptr);
  Click(registering.Text_AgreementSecond);
  Click(registering.Text_AgreementFourth);
  TFrame_EnterpriseLogin login(nullptr);
  Click(login.Lab_ForgotPassword);
  // Put back before the first ASSERT, which may leave the test early; the replacement refers to
  // the local list and must not outlive it.
  SetDesktopOpener(previous);
  ASSERT_EQ(opened.size(), 3);
  EXPECT_TRUE(opened.at(0).endsWith(QLatin1String("/user/policy"))) << opened.at(0).toStdString();
  EXPECT_TRUE(opened.at(1).endsWith(QLatin1String("/user/privacy"))) << opened.at(1).toStdString();
  EXPECT_TRUE(opened.at(2).endsWith(QLatin1String("/user/forgetPassword"))) << opened.at(2).toStdString();
}

}  // namespace
}  // namespace tavlo::test
