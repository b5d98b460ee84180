/*
 * Builds the login and register panels and checks what is typed in them before handing it to their
 * owner. Both work alike: the fields are read into an info record, CheckLogin or CheckRegister
 * reports a bad field by its index, a bubble appears at that field, and the owner's callback runs
 * only when the check passes. Links are labels whose clicks reach the panel's eventFilter. The
 * controls stand at fixed positions in a panel 480 wide. On the register panel a one-second timer
 * also drives the wait before another code can be asked for.
 */
#include "account/dialogs/login_frames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "account/dialogs/mobile_phone_code.h"
#include "account/user_info.h"
#include "account/user_manager.h"
#include "core/input_validators.h"
#include "foundation/message_strs.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kInputBubbleBorder = 0xFF725603;
constexpr TAlphaColor kInputBubbleFill = 0xFFFACF4E;
constexpr int kLoginBoxLeft = 90;
constexpr int kLoginBoxWidth = 300;
constexpr int kLoginBoxHeight = 34;
constexpr int kRegisterLabelLeft = 24;
constexpr int kRegisterInputLeft = 160;
constexpr int kRegisterInputWidth = 280;
constexpr int kRegisterRowHeight = 30;
constexpr int kRegisterRowStep = 40;
constexpr int kRegisterHeaderHeight = 50;
// The first row starts 30 below the dark strip, at 80; with a step of 40 the third is at 160.
constexpr int kRegisterFirstRow = kRegisterHeaderHeight + 30;

// A text that acts as a link: pointing hand and underline; the owner's event
// filter takes its clicks.
QLabel* NewLinkLabel(QWidget* AParent, const char* AName, const QString& AText, QObject* AFilter) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QLatin1String(AName));
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet(QStringLiteral("color: #41C7D6; text-decoration: underline;"));
  // Gives the label its final width now; the panels read it to right-align a link or to place the
  // text after it.
  label->adjustSize();
  label->installEventFilter(AFilter);
  return label;
}

// The grey hint inside an empty box.
QLabel* NewHintLabel(QWidget* ABox, const char* AName, const QString& AText) {
  auto* hint = new QLabel(AText, ABox);
  hint->setObjectName(QLatin1String(AName));
  // Lets a click on the hint reach the box below, which then takes the focus.
  hint->setAttribute(Qt::WA_TransparentForMouseEvents);
  hint->setStyleSheet(QStringLiteral("color: #A0A0A0; background: transparent;"));
  // Taken from the box's size at this moment, so the box must have its geometry first; nothing
  // here follows a later resize.
  hint->setGeometry(8, 0, ABox->width() - 16, ABox->height());
  return hint;
}

QLineEdit* NewEdit(QWidget* AParent, const char* AName, int AMaxLength = 0) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(QLatin1String(AName));
  if (AMaxLength > 0) edit->setMaxLength(AMaxLength);
  return edit;
}

// The grey round picture shown until a remembered user's avatar is known.
QPixmap DefaultLoginAvatar(int ASize) {
  QPixmap picture(ASize, ASize);
  // A new QPixmap has undefined content, so the corners outside the circle must be cleared first.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xC8, 0xC8, 0xC8));
  painter.drawEllipse(picture.rect());
  return picture;
}

// The type is tested first because the cast to QMouseEvent holds only for mouse events.
bool IsClick(QEvent* AEvent) {
  return AEvent->type() == QEvent::MouseButtonRelease &&
         static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton;
}

}  // namespace

void ShowInputBubble(QWidget* AField, const QString& AMessage) {
  TPromptMessage::ShowPrompt(AField, AMessage, kInputBubbleFill, kInputBubbleBorder);
}

// ---------------------------------------------------------------------------
// Login panel

TFrame_EnterpriseLogin::TFrame_EnterpriseLogin(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("Frame_EnterpriseLogin"));
  Img_Intro = new QWidget(this);
  Img_Intro->setObjectName(QStringLiteral("Img_Intro"));
  Img_Intro->setAttribute(Qt::WA_StyledBackground);
  Img_Intro->setStyleSheet(QStringLiteral("background-color: #202020;"));
  Img_Intro->setGeometry(0, 0, 480, 150);
  Txt_Slogan = new QLabel(Msg(TFeskMessageID::msgTavloInfo), Img_Intro);
  Txt_Slogan->setObjectName(QStringLiteral("Txt_Slogan"));
  Txt_Slogan->setAlignment(Qt::AlignCenter);
  Txt_Slogan->setStyleSheet(QStringLiteral("color: #E0E0E0; background: transparent; font-size: 15px;"));
  Txt_Slogan->setGeometry(0, 70, 480, 40);

  img_Avatar = new QLabel(this);
  img_Avatar->setObjectName(QStringLiteral("img_Avatar"));
  // Centred: 208 + 64 / 2 is 240, half of the panel's 480, and the boxes agree with 90 + 300 / 2.
  img_Avatar->setGeometry(208, 162, 64, 64);
  img_Avatar->setScaledContents(true);
  img_Avatar->setPixmap(DefaultLoginAvatar(64));

  Cbe_Email = new QComboBox(this);
  Cbe_Email->setObjectName(QStringLiteral("Cbe_Email"));
  Cbe_Email->setEditable(true);
  // Enter in the box does not add the typed text, so the list holds only what InitUserInfo put in.
  Cbe_Email->setInsertPolicy(QComboBox::NoInsert);
  Cbe_Email->setGeometry(kLoginBoxLeft, 240, kLoginBoxWidth, kLoginBoxHeight);
  Lab_EmailHint = NewHintLabel(Cbe_Email->lineEdit(), "Lab_EmailHint", Msg(TFeskMessageID::msgEnterpriseLoginEmailHint));
  // Replaces the size NewHintLabel took from the inner line edit, which need not have its final
  // size yet: 260 by 28, leaving room for the drop-down arrow.
  Lab_EmailHint->setGeometry(4, 0, kLoginBoxWidth - 40, kLoginBoxHeight - 6);

  Edt_Password = NewEdit(this, "Edt_Password");
  Edt_Password->setEchoMode(QLineEdit::Password);
  Edt_Password->setGeometry(kLoginBoxLeft, 286, kLoginBoxWidth, kLoginBoxHeight);
  Lab_PasswordHint =
      NewHintLabel(Edt_Password, "Lab_PasswordHint", Msg(TFeskMessageID::msgEnterpriseLoginPasswordHint));

  Lab_Register = NewLinkLabel(this, "Lab_Register", Msg(TFeskMessageID::msgUserRegisterAccount), this);
  Lab_Register->move(kLoginBoxLeft, 328);
  Lab_ForgotPassword = NewLinkLabel(this, "Lab_ForgotPassword", Msg(TFeskMessageID::msgUserForgetPassword), this);
  Lab_ForgotPassword->move(kLoginBoxLeft + kLoginBoxWidth - Lab_ForgotPassword->width(), 328);

  Btn_Login = new QPushButton(Msg(TFeskMessageID::msgLogin), this);
  Btn_Login->setObjectName(QStringLiteral("Btn_Login"));
  Btn_Login->setAutoDefault(false);
  Btn_Login->setGeometry(kLoginBoxLeft, 362, kLoginBoxWidth, 38);
  connect(Btn_Login, &QPushButton::clicked, this, [this] { Login(); });
  connect(Cbe_Email, &QComboBox::editTextChanged, this, [this] { UpdateHints(); });
  connect(Edt_Password, &QLineEdit::textChanged, this, [this] { UpdateHints(); });
  // No e-mail selected and an empty password.
  Cbe_Email->setCurrentIndex(-1);
  Cbe_Email->setEditText(QString());
  // Called directly because clearing boxes that are already empty sends no change signal.
  UpdateHints();
}

// Keeps the pointers, not copies of the users, and none in the list may be null, as the loop calls
// Email() on them. A second call replaces the whole list.
void TFrame_EnterpriseLogin::InitUserInfo(const std::vector<TUserInfo*>& AUsers, TUserInfo* LastLogin) {
  FUsers = AUsers;
  FLastUser = LastLogin;
  Cbe_Email->clear();
  for (TUserInfo* user : FUsers) Cbe_Email->addItem(user->Email());
  // Qt selects the first item added to an empty combo box, so the choice is made explicitly; -1
  // stands for no last user or one whose e-mail is not in the list.
  Cbe_Email->setCurrentIndex(LastLogin != nullptr ? Cbe_Email->findText(LastLogin->Email()) : -1);
  if (Cbe_Email->currentIndex() < 0) Cbe_Email->setEditText(QString());
  UpdateHints();
}

void TFrame_EnterpriseLogin::UpdateHints() {
  // Spaces alone count as no e-mail, as Login trims them too, while in a password a space is a
  // character.
  Lab_EmailHint->setVisible(Cbe_Email->currentText().trimmed().isEmpty());
  Lab_PasswordHint->setVisible(Edt_Password->text().isEmpty());
}

void TFrame_EnterpriseLogin::Login() {
  TEnterpriseLoginInfo info;
  info.FEmail = Cbe_Email->currentText().trimmed();
  info.FPassword = Edt_Password->text();
  const bool passed = CheckLogin(info, [this](int AIndex, const QString& AMessage) {
    // CheckLogin names the bad field by index: 0 is the e-mail, another value the password. The
    // cast gives both branches the common type QWidget*.
    ShowInputBubble(AIndex == 0 ? static_cast<QWidget*>(Cbe_Email) : Edt_Password, AMessage);
  });
  if (passed && FOnLogin) FOnLogin(info);
}

bool TFrame_EnterpriseLogin::eventFilter(QObject* watched, QEvent* event) {
  if (IsClick(event)) {
    if (watched == Lab_Register) {
      if (FOnRegister) FOnRegister();
      return true;
    }
    if (watched == Lab_ForgotPassword) {
      account::GetUserManager().OpenForgotPasswordUrl();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Register panel

TFrame_EnterpriseRegister::TFrame_EnterpriseRegister(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("Frame_EnterpriseRegister"));
  // The dark strip under the floating title bar, as on the login panel.
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("Img_Header"));
  header->setAttribute(Qt::WA_StyledBackground);
  header->setStyleSheet(QStringLiteral("background-color: #202020;"));
  header->setGeometry(0, 0, 480, kRegisterHeaderHeight);
  int row = 0;
  // Adds a label and an input as one row. Without a host the row goes on the panel and moves the
  // counter on; inside a host it sits at the top and leaves the counter alone. The label is 160 -
  // 24 - 12 = 124 wide and ends 12 before the input.
  const auto place = [this, &row](const char* ALabelName, TFeskMessageID AText, QWidget* AInput, QWidget* ARowHost) {
    QWidget* host = ARowHost != nullptr ? ARowHost : this;
    const int top = ARowHost != nullptr ? 0 : kRegisterFirstRow + row * kRegisterRowStep;
    auto* label = new QLabel(Msg(AText), host);
    label->setObjectName(QLatin1String(ALabelName));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(kRegisterLabelLeft, top, kRegisterInputLeft - kRegisterLabelLeft - 12, kRegisterRowHeight);
    AInput->setParent(host);
    AInput->setGeometry(kRegisterInputLeft, top, kRegisterInputWidth, kRegisterRowHeight);
    if (ARowHost == nullptr) ++row;
  };
  Edt_Email = NewEdit(this, "Edt_Email");
  place("Lab_Email", TFeskMessageID::msgEmail, Edt_Email, nullptr);
  Edt_Password = NewEdit(this, "Edt_Password", 20);
  Edt_Password->setEchoMode(QLineEdit::Password);
  place("Lab_Password", TFeskMessageID::msgPassword, Edt_Password, nullptr);
  Edt_ConfirmPassword = NewEdit(this, "Edt_ConfirmPassword", 20);
  Edt_ConfirmPassword->setEchoMode(QLineEdit::Password);
  place("Lab_ConfirmPassword", TFeskMessageID::msgUserRegisterConfirmPassword, Edt_ConfirmPassword, nullptr);
  Edt_Company = NewEdit(this, "Edt_Company", 20);
  place("Lab_Company", TFeskMessageID::msgUserRegisterTeamName, Edt_Company, nullptr);

  // The telephone and verification-code rows exist but stay hidden.
  Lay_Telephone = new QWidget(this);
  Lay_Telephone->setObjectName(QStringLiteral("Lay_Telephone"));
  // Stands where the next counted row will go, at 80 + 4 * 40 = 240, because a hosted row does not
  // count. Edt_Post then lands on the same spot, so showing this row would also need the rows
  // below moved down.
  Lay_Telephone->setGeometry(0, kRegisterFirstRow + row * kRegisterRowStep, 480, kRegisterRowHeight);
  Edt_Telephone = NewEdit(Lay_Telephone, "Edt_Telephone", 100);
  place("Lab_Telephone", TFeskMessageID::msgEnterpriseCompanyPhone, Edt_Telephone, Lay_Telephone);
  Lay_Telephone->hide();

  Edt_Post = new QComboBox(this);
  Edt_Post->setObjectName(QStringLiteral("Edt_Post"));
  Edt_Post->setEditable(true);
  place("Lab_Post", TFeskMessageID::msgUserRegisterPost, Edt_Post, nullptr);

  Lay_Code = new QWidget(this);
  Lay_Code->setObjectName(QStringLiteral("Lay_Code"));
  // The same holds here: 80 + 5 * 40 = 280 is also the place of Edt_WorkingTime.
  Lay_Code->setGeometry(0, kRegisterFirstRow + row * kRegisterRowStep, 480, kRegisterRowHeight);
  Edt_Code = NewEdit(Lay_Code, "Edt_Code", 100);
  place("Lab_Code", TFeskMessageID::msgUserRegisterSendCode, Edt_Code, Lay_Code);
  // Narrowed after place gave it the full width: 170 from 160 on ends at 330, 10 before the button
  // at 340.
  Edt_Code->resize(kRegisterInputWidth - 110, kRegisterRowHeight);
  Btn_SendCode = new QPushButton(Msg(TFeskMessageID::msgUserRegisterSendCode), Lay_Code);
  Btn_SendCode->setObjectName(QStringLiteral("Btn_SendCode"));
  Btn_SendCode->setAutoDefault(false);
  Btn_SendCode->setGeometry(kRegisterInputLeft + kRegisterInputWidth - 100, 0, 100, kRegisterRowHeight);
  Btn_SendCode->setEnabled(false);
  Lay_Code->hide();

  Edt_WorkingTime = new QComboBox(this);
  Edt_WorkingTime->setObjectName(QStringLiteral("Edt_WorkingTime"));
  Edt_WorkingTime->setEditable(true);
  place("Lab_WorkingTime", TFeskMessageID::msgUserRegisterWorkExprience, Edt_WorkingTime, nullptr);
  if (Edt_Post->count() == 0) {
    Edt_Post->addItems(Msg(TFeskMessageID::msgUserRegisterPostList).split(QLatin1Char(',')));
    Edt_WorkingTime->addItems(Msg(TFeskMessageID::msgUserRegisterWorkExprienceList).split(QLatin1Char(',')));
  }
  // Filling the lists selected their first items; -1 takes that back, so an untouched box reads as
  // empty.
  Edt_Post->setCurrentIndex(-1);
  Edt_WorkingTime->setCurrentIndex(-1);

  // Six counted rows give 80 + 6 * 40 + 10 = 330; the slogan and the buttons are placed from this
  // value.
  const int agreementTop = kRegisterFirstRow + row * kRegisterRowStep + 10;
  Chk_Agreement = new QCheckBox(Msg(TFeskMessageID::msgUserRegisterAgreementFirst), this);
  Chk_Agreement->setObjectName(QStringLiteral("Chk_Agreement"));
  Chk_Agreement->adjustSize();
  Chk_Agreement->move(kRegisterLabelLeft + 40, agreementTop);
  // x runs along the sentence: the widths of its four parts depend on their texts, so a part
  // starts 4 after the measured end of the one before.
  int x = Chk_Agreement->x() + Chk_Agreement->width() + 4;
  Text_AgreementSecond = NewLinkLabel(this, "Text_AgreementSecond", Msg(TFeskMessageID::msgUserRegisterAgremmentSencod), this);
  Text_AgreementSecond->move(x, agreementTop + 2);
  x += Text_AgreementSecond->width() + 4;
  auto* third = new QLabel(Msg(TFeskMessageID::msgUserRegisterAgremmentThrid), this);
  third->setObjectName(QStringLiteral("Text_AgreementThird"));
  third->adjustSize();
  third->move(x, agreementTop + 2);
  x += third->width() + 4;
  Text_AgreementFourth = NewLinkLabel(this, "Text_AgreementFourth", Msg(TFeskMessageID::msgUserRegisterAgremmentFourth), this);
  Text_AgreementFourth->move(x, agreementTop + 2);

  Lab_Slogan = new QLabel(Msg(TFeskMessageID::msgTavloInfo), this);
  Lab_Slogan->setObjectName(QStringLiteral("Lab_Slogan"));
  Lab_Slogan->setAlignment(Qt::AlignCenter);
  Lab_Slogan->setStyleSheet(QStringLiteral("color: #808080;"));
  Lab_Slogan->setGeometry(0, agreementTop + 36, 480, 24);

  btn_Register = new QPushButton(Msg(TFeskMessageID::msgRegister), this);
  btn_Register->setObjectName(QStringLiteral("btn_Register"));
  btn_Register->setAutoDefault(false);
  btn_Register->setGeometry(kRegisterInputLeft, agreementTop + 76, 130, 36);
  btn_Register->setEnabled(false);
  btn_Back = new QPushButton(Msg(TFeskMessageID::msgReturn), this);
  btn_Back->setObjectName(QStringLiteral("btn_Back"));
  btn_Back->setAutoDefault(false);
  btn_Back->setGeometry(kRegisterInputLeft + 150, agreementTop + 76, 130, 36);

  Timer_Code = new QTimer(this);
  Timer_Code->setInterval(1000);

  // The button starts disabled and follows the tick from here on.
  connect(Chk_Agreement, &QCheckBox::toggled, btn_Register, &QPushButton::setEnabled);
  connect(btn_Register, &QPushButton::clicked, this, [this] { RegisterClick(); });
  connect(btn_Back, &QPushButton::clicked, this, [this] {
    if (FOnLogin) FOnLogin();
  });
  connect(Edt_Telephone, &QLineEdit::textChanged, this, [this](const QString& AText) {
    // While the timer runs, CodeTimer owns the button's state; without the test, typing in the box
    // would switch it on in the middle of the wait.
    if (!Timer_Code->isActive()) Btn_SendCode->setEnabled(IsValidMobileNumber(AText.trimmed()));
  });
  connect(Btn_SendCode, &QPushButton::clicked, this, [this] { SendCodeClick(); });
  connect(Timer_Code, &QTimer::timeout, this, [this] { CodeTimer(); });
}

TEnterpriseRegisterInfo TFrame_EnterpriseRegister::ReadFields() const {
  TEnterpriseRegisterInfo info;
  info.FEmail = Edt_Email->text().trimmed();
  // Passwords go through untrimmed, unlike the other texts, since spaces in them count.
  info.FPassword = Edt_Password->text();
  info.FConfirmPassword = Edt_ConfirmPassword->text();
  info.FCompanyInfo.FName = Edt_Company->text().trimmed();
  info.FPhoneNumber = Edt_Telephone->text().trimmed();
  info.FWorkExperience = Edt_WorkingTime->currentText().trimmed();
  info.FPost = Edt_Post->currentText().trimmed();
  info.FCode = Edt_Code->text().trimmed();
  return info;
}

void TFrame_EnterpriseRegister::ShowFieldError(int AIndex, const QString& AMessage) {
  // The order is that of the indexes CheckRegister reports: 0 e-mail, 1 password, up to 4 for the
  // code. An index outside 0 to 4, such as 7, falls back to the e-mail box.
  QWidget* const fields[] = {Edt_Email, Edt_Password, Edt_ConfirmPassword, Edt_Telephone, Edt_Code};
  ShowInputBubble(fields[AIndex >= 0 && AIndex < 5 ? AIndex : 0], AMessage);
}

void TFrame_EnterpriseRegister::RegisterClick() {
  const TEnterpriseRegisterInfo info = ReadFields();
  const bool passed =
      CheckRegister(info, [this](int AIndex, const QString& AMessage) { ShowFieldError(AIndex, AMessage); });
  if (passed && FOnRegister) FOnRegister(info);
}

void TFrame_EnterpriseRegister::DoRegister() {
  // Repeats the condition the button carries, as it cannot be pressed without the tick. The check
  // gets no callback, so bad input ends here without a bubble; RegisterClick then reads and checks
  // the fields again.
  if (!Chk_Agreement->isChecked() || !CheckRegister(ReadFields())) return;
  RegisterClick();
}

void TFrame_EnterpriseRegister::SendCodeClick() {
  // Switched off before the request, so a second click cannot send another one while the answer is
  // awaited.
  Btn_SendCode->setEnabled(false);
  GetMobilePhoneCodeRequest().GetMobilePhoneCode(
      this, Edt_Telephone->text().trimmed(),
      [this](const QString& AMessage) {
        TToast::ShowToast(AMessage);
        // The count restarts before the timer, and CodeTimer is called directly so that the
        // caption changes at once and not a second later.
        FCodeCount = 0;
        Timer_Code->start();
        CodeTimer();
      },
      [this](const QString& AMessage) {
        Btn_SendCode->setEnabled(true);
        TToast::ShowToast(AMessage);
      });
}

void TFrame_EnterpriseRegister::CodeTimer() {
  // Counts the calls and shows what is left. If kCodeSeconds were 60, the direct call would show
  // 60, the 59th tick 1, and the 60th tick would stop the timer and restore the caption.
  if (FCodeCount < kCodeSeconds) {
    Btn_SendCode->setEnabled(false);
    QString caption = Msg(TFeskMessageID::msgUserRegisterSendCodeLater);
    Btn_SendCode->setText(caption.replace(QStringLiteral("%d"), QString::number(kCodeSeconds - FCodeCount)));
    ++FCodeCount;
    return;
  }
  Timer_Code->stop();
  Btn_SendCode->setEnabled(true);
  Btn_SendCode->setText(Msg(TFeskMessageID::msgUserRegisterSendCode));
}

bool TFrame_EnterpriseRegister::eventFilter(QObject* watched, QEvent* event) {
  if (IsClick(event)) {
    if (watched == Text_AgreementSecond) {
      account::GetUserManager().OpenRegisterProtocolUrl();
      return true;
    }
    if (watched == Text_AgreementFourth) {
      account::GetUserManager().OpenPrivacyPolicyUrl();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavlo
