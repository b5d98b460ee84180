/*
 * Builds the welcome dialog as a presenter and form pair that shares one right-hand area between
 * two panels, a greeting with register and login buttons and a start panel for a new user. Button
 * clicks go from the form to the presenter, which calls the user manager. A successful login
 * closes the form, while a successful registration switches it to the start panel. The panel
 * choice is stored in the presenter, so it may be set before the form exists and is applied once
 * the form is created. Closing runs through done, which asks the presenter whether somebody is
 * logged in.
 */
#include "account/dialogs/welcome_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "account/user_manager.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

// Width of the coloured side strip; the position and width of both right-hand panels are derived
// from it.
constexpr int kWelcomeSideWidth = 230;

// The label's width comes from the parent's current width, so the parent needs its geometry before
// its labels are made. A panel 398 wide gives 398 - 60 = 338, which leaves 30 pixels on either
// side.
QLabel* NewWelcomeLabel(QWidget* AParent, const char* AName, const QString& AText, int ATop, int AHeight,
                        int AFontSize = 14) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QLatin1String(AName));
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("font-size: %1px; color: #333333;").arg(AFontSize));
  label->setGeometry(30, ATop, AParent->width() - 60, AHeight);
  return label;
}

QPushButton* NewWelcomeButton(QWidget* AParent, const char* AName, const QString& AText, int ALeft, int ATop,
                              int AWidth) {
  auto* button = new QPushButton(AText, AParent);
  button->setObjectName(QLatin1String(AName));
  // Qt makes push buttons inside a dialog auto-default, which lets Enter press one of them; this
  // keeps Enter from choosing between register and login.
  button->setAutoDefault(false);
  button->setGeometry(ALeft, ATop, AWidth, 36);
  return button;
}

// Simplified and traditional Chinese count alike here.
bool IsChineseInterface() {
  const TFeskLangCode code = GetLanguageManager().CurrentLanguageCode();
  return code == TFeskLangCode::zh_CN || code == TFeskLangCode::zh_TW;
}

}  // namespace

// ---------------------------------------------------------------------------
// Presenter

mvp_single::IMVPView* TWelcomePresenter::DoCreateView(QWidget* parent) {
  // One object serves both roles: it is kept as IWelcomeView for later panel switches and returned
  // as IMVPView to the base class.
  auto* view = new TFormWelcome1(parent);
  FView = view;
  return view;
}

// Uses FView unchecked, so DoCreateView must have run. It replaces the panel picked by the form's
// constructor with the one stored in the presenter.
void TWelcomePresenter::DoAfterCreateView() { FView->SwitchPanel(FWelcomeType); }

// Without a view the value is only remembered, and DoAfterCreateView applies it later.
void TWelcomePresenter::SetWelcomeType(TWelcomeType Value) {
  FWelcomeType = Value;
  if (FView != nullptr) FView->SwitchPanel(Value);
}

bool TWelcomePresenter::GetCanClose() const { return account::GetUserManager().CheckLogin(false); }

void TWelcomePresenter::DoUserLoginOrRegister(bool ALogin) {
  TUserManager& manager = account::GetUserManager();
  // The reset comes before any flag is set, because the other order could wipe the flags chosen
  // below.
  manager.ResetLoginModeSetting();
  // The welcome dialog asks itself before it closes without a login.
  manager.LoginSetting().IsCloseBeforeAlert = false;
  if (ALogin) {
    manager.Login(
        [this] {
          if (FView != nullptr) FView->CloseView();
        },
        nullptr);
    return;
  }
  manager.LoginSetting().ShowRegisterPanel = true;
  manager.LoginSetting().RegisterCompleteAlert = false;
  // Registration leaves the dialog open: its success only moves the form to the start panel, where
  // the user ends it with Btn_Start.
  manager.RegisterUsers([this] { SetWelcomeType(TWelcomeType::WtStartUse); }, nullptr);
}

// ---------------------------------------------------------------------------
// View

TFormWelcome1::TFormWelcome1(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormWelcome1"));
  Layout2 = new QWidget(this);
  Layout2->setObjectName(QStringLiteral("Layout2"));
  Layout2->setGeometry(1, 1, kWelcomeSideWidth, kFormHeight - 2);
  Img_Enterprise = new QWidget(Layout2);
  Img_Enterprise->setObjectName(QStringLiteral("Img_Enterprise"));
  Img_Enterprise->setGeometry(Layout2->rect());
  Img_Enterprise->hide();
  Img_Personal = new QWidget(Layout2);
  Img_Personal->setObjectName(QStringLiteral("Img_Personal"));
  Img_Personal->setAttribute(Qt::WA_StyledBackground);
  Img_Personal->setStyleSheet(QStringLiteral("background-color: #E8F7F9;"));
  Img_Personal->setGeometry(Layout2->rect());
  auto* product = new QLabel(QStringLiteral("Tavlo"), Img_Personal);
  product->setObjectName(QStringLiteral("Lbl_Product"));
  product->setAlignment(Qt::AlignCenter);
  product->setStyleSheet(QStringLiteral("color: #41C7D6; font-size: 40px; font-weight: bold; background: transparent;"));
  product->setGeometry(0, 150, kWelcomeSideWidth, 80);

  // The panels start one pixel after the side strip and stop one pixel before the right border:
  // 230 + 1 = 231, and 630 - 231 - 1 = 398 wide.
  const int panelLeft = kWelcomeSideWidth + 1;
  const int panelWidth = kFormWidth - panelLeft - 1;
  Lay_Welcome = new QWidget(this);
  Lay_Welcome->setObjectName(QStringLiteral("Lay_Welcome"));
  Lay_Welcome->setGeometry(panelLeft, 0, panelWidth, kFormHeight);
  Lbl_First = NewWelcomeLabel(Lay_Welcome, "Lbl_First", Msg(TFeskMessageID::msgUserWelcomHomeFirst), 70, 40, 20);
  Lbl_Second = NewWelcomeLabel(Lay_Welcome, "Lbl_Second", Msg(TFeskMessageID::msgUserWelcomeHomeSecond), 130, 50);
  Lbl_Thrid = NewWelcomeLabel(Lay_Welcome, "Lbl_Thrid", Msg(TFeskMessageID::msgUserWelcomeHomeThrid), 190, 50);
  Btn_Register = NewWelcomeButton(Lay_Welcome, "Btn_Register", Msg(TFeskMessageID::msgUserWelcomeRegister), 30,
                                  300, 150);
  Btn_Login = NewWelcomeButton(Lay_Welcome, "Btn_Login", Msg(TFeskMessageID::msgUserWelcomeLogin), 200, 300, 150);

  Lay_Start = new QWidget(this);
  Lay_Start->setObjectName(QStringLiteral("Lay_Start"));
  Lay_Start->setGeometry(panelLeft, 17, panelWidth, kFormHeight - 17 - 40);
  // Stays empty until SwitchPanel fills in the greeting, since the user's address may not be known
  // yet.
  Lbl_Fourth = NewWelcomeLabel(Lay_Start, "Lbl_Fourth", QString(), 50, 40, 20);
  Lbl_Fiveth = NewWelcomeLabel(Lay_Start, "Lbl_Fiveth", Msg(TFeskMessageID::msgUserWelcomeStartSecond), 100, 30);
  Layout3 = new QWidget(Lay_Start);
  Layout3->setObjectName(QStringLiteral("Layout3"));
  Layout3->setGeometry(0, 140, panelWidth, 60);
  // A named copy is needed because replace edits the string in place. The placeholder is %s, which
  // QString::arg would not recognise.
  QString groupText = Msg(TFeskMessageID::msgUserWelcomeStartContent);
  Text1 = NewWelcomeLabel(Layout3, "Text1", groupText.replace(QStringLiteral("%s"), GetServiceSettings().ChatGroupNumber),
                          0, 30);
  Text1->setCursor(Qt::PointingHandCursor);
  // This replaces the whole style sheet set by NewWelcomeLabel, so the font size has to be
  // repeated.
  Text1->setStyleSheet(QStringLiteral("font-size: 14px; color: #41C7D6; text-decoration: underline;"));
  // QLabel has no clicked signal, so eventFilter turns mouse releases on this label into clicks.
  Text1->installEventFilter(this);
  Lbl_Sixth = NewWelcomeLabel(Layout3, "Lbl_Sixth", Msg(TFeskMessageID::msgUserWelcomeStartThrid), 30, 30);
  Btn_Start = NewWelcomeButton(Lay_Start, "Btn_Start", Msg(TFeskMessageID::msgYesIKnow), 30, 300, 150);
  Btn_Attention =
      NewWelcomeButton(Lay_Start, "Btn_Attention", Msg(TFeskMessageID::msgAttentionSlack), 200, 300, 170);
  // The chat-group row speaks to a Chinese interface, and only when a group is named;
  // the team-chat button to an English one, when its page is configured.
  Layout3->setVisible(IsChineseInterface() && !GetServiceSettings().ChatGroupNumber.isEmpty());
  Btn_Attention->setVisible(GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::en_US &&
                            !GetServiceSettings().TeamChatRedirectPath.isEmpty());

  connect(Btn_Login, &QPushButton::clicked, this, [this] {
    if (FPresenter != nullptr) FPresenter->UserLogin();
  });
  connect(Btn_Register, &QPushButton::clicked, this, [this] {
    if (FPresenter != nullptr) FPresenter->UserRegister();
  });
  // Goes through the overridden done, so the login check applies to this button as well.
  connect(Btn_Start, &QPushButton::clicked, this, [this] { done(modal::mrOk); });
  connect(Btn_Attention, &QPushButton::clicked, this, [] { OpenURL(TURLHelper::URLs().FJoinTeamChat); });

  resize(kFormWidth, kFormHeight);
  SetTitle(Msg(TFeskMessageID::msgUserWelcomeCaption));
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  SetSkin(TDialogSkin::DsLight);
  SetTitleBarMode(TTitleBarMode::tmFloat);
  // Both panels cover the same area, so one must be hidden from the start.
  SwitchPanel(TWelcomeType::WtWelcome);
}

// A presenter of another type becomes null here; the register and login buttons then do nothing
// and done closes without asking.
void TFormWelcome1::SetPresenter(mvp_single::IMVPPresenter* APresenter) {
  FPresenter = dynamic_cast<TWelcomePresenter*>(APresenter);
}

void TFormWelcome1::SwitchPanel(TWelcomeType WelcomeType) {
  SetTitle(Msg(TFeskMessageID::msgUserWelcomeCaption));
  const bool start = WelcomeType == TWelcomeType::WtStartUse;
  // Only the outer panels are toggled; Layout3 and Btn_Attention keep the visibility chosen in the
  // constructor.
  Lay_Start->setVisible(start);
  Lay_Welcome->setVisible(!start);
  if (start) {
    // The template is fetched afresh on each switch, so the address of the current user is
    // inserted even if the panel was shown before.
    QString greeting = Msg(TFeskMessageID::msgUserWelcomeStartFirst);
    Lbl_Fourth->setText(greeting.replace(QStringLiteral("%s"), account::GetUserManager().CurrentUserEmail()));
    Btn_Start->setFocus();
  }
}

// Returning before the base call is what keeps the dialog open. After a login GetCanClose is true,
// so CloseView raises no question.
void TFormWelcome1::done(int result) {
  if (FPresenter != nullptr && !FPresenter->GetCanClose()) {
    TAlert::OkCanel(Msg(TFeskMessageID::msgUserNotLoginAppQuit));
    // The answer sits in a static member of TAlert, so it is read directly after the alert, before
    // another one can overwrite it.
    if (TAlert::ModalResult != modal::mrOk) return;
  }
  TFrm_Dialog::done(result);
}

// The event type is tested before the cast, which is valid only for mouse events. A handled
// release returns true and stops there; everything else goes on to the base class.
bool TFormWelcome1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    account::GetUserManager().OpenQQGroupUrl();
    return true;
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
