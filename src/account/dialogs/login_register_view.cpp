/*
 * Shows the login and register panels in one dialog and passes their input to the presenter.
 * SwitchPanel2 creates a panel when it is first needed, resizes the dialog and shows that panel
 * alone. A submit is validated, locks the panel's button and shows the progress indicator until
 * the presenter calls back with success or failure. Closing goes through done, which may ask the
 * user first and keep the dialog open. A small second dialog shows the text for an abnormal
 * account.
 */
#include "account/dialogs/login_register_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "account/dialogs/login_frames.h"
#include "account/proxy_dialog.h"
#include "account/user_info.h"
#include "account/user_manager.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/speed_button.h"

namespace tavlo {

// No panel exists yet after construction; the login size is only a starting size until
// SwitchPanel2 runs.
TFrm_EnterpriseLoginRegister::TFrm_EnterpriseLoginRegister(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseLoginRegister"));
  Lay_Main = new QWidget(this);
  Lay_Main->setObjectName(QStringLiteral("Lay_Main"));
  Lay_Main->setGeometry(0, 0, kFormWidth, kLoginHeight);
  resize(kFormWidth, kLoginHeight);
  SetTitle(Msg(TFeskMessageID::msgLogin));
  DoCreateInitia({}, {}, false);
  SetSkin(TDialogSkin::DsDark);
  SetTitleBarMode(TTitleBarMode::tmFloat);
  BtnAddition()->show();
  GetHintManager().SetHint(BtnAddition(), Msg(TFeskMessageID::msgProxySetting));
  LayoutFrame();
}

// The hint is tied to the addition button, so it is cancelled while the button still exists.
// Hiding the indicator covers a dialog destroyed while a request is still running.
TFrm_EnterpriseLoginRegister::~TFrm_EnterpriseLoginRegister() {
  GetHintManager().CancelHint(BtnAddition());
  GetProgressIndicator().Hide();
}

// A presenter of another type leaves FPresenter null, which is why the other methods test it
// before use.
void TFrm_EnterpriseLoginRegister::SetPresenter(mvp_single::IMVPPresenter* APresenter) {
  FPresenter = dynamic_cast<TLoginRegisterPresenter*>(APresenter);
}

void TFrm_EnterpriseLoginRegister::DoAdditionClick() { TFrmNetworkProxy::ShowProxyDialog(this); }

// The panel is built once and then only hidden and shown, so typed input survives a switch to
// registration and back. The user list is likewise read only once, and stays unfilled if no
// presenter is set at that moment.
void TFrm_EnterpriseLoginRegister::DoInitLogin() {
  if (FLogin != nullptr) return;
  FLogin = new TFrame_EnterpriseLogin(Lay_Main);
  FLogin->hide();
  FLogin->FOnLogin = [this](const TEnterpriseLoginInfo& AInfo) { DoLogin(AInfo); };
  FLogin->FOnRegister = [this] { SwitchPanel2(TLoginDialogType::stRegister); };
  if (FPresenter != nullptr) FLogin->InitUserInfo(FPresenter->GetAllUsers(), FPresenter->GetLastUser());
}

void TFrm_EnterpriseLoginRegister::DoInitRegister() {
  if (FRegister != nullptr) return;
  FRegister = new TFrame_EnterpriseRegister(Lay_Main);
  FRegister->hide();
  FRegister->FOnRegister = [this](const TEnterpriseRegisterInfo& AInfo) { DoRegister(AInfo); };
  FRegister->FOnLogin = [this] { SwitchPanel2(TLoginDialogType::stLogin); };
}

void TFrm_EnterpriseLoginRegister::SwitchPanel2(TLoginDialogType LoginType) {
  // The presenter's login type decides which panel the Enter key submits, so it has to follow each
  // switch.
  if (FPresenter != nullptr) FPresenter->SetLoginType(LoginType);
  const bool registering = LoginType == TLoginDialogType::stRegister;
  const int height = registering ? kRegisterHeight : kLoginHeight;
  TPromptMessage::HidePrompt();
  SetContentSize(kFormWidth, height);
  Lay_Main->setGeometry(0, 0, kFormWidth, height);
  if (registering) {
    // The panel must be created before the lines below use it; the other panel may never have been
    // created, hence its null check.
    DoInitRegister();
    SetTitle(Msg(TFeskMessageID::msgRegister));
    if (FLogin != nullptr) FLogin->hide();
    FRegister->setGeometry(Lay_Main->rect());
    FRegister->show();
    FRegister->Edt_Email->setFocus();
  } else {
    DoInitLogin();
    SetTitle(Msg(TFeskMessageID::msgLogin));
    if (FRegister != nullptr) FRegister->hide();
    FLogin->setGeometry(Lay_Main->rect());
    FLogin->show();
    FLogin->Cbe_Email->setFocus();
  }
  LayoutFrame();
}

void TFrm_EnterpriseLoginRegister::ShowBusy(bool AValue) {
  if (AValue) {
    GetProgressIndicator().Show(this);
  } else {
    GetProgressIndicator().Hide();
  }
}

// The presenter asserts the same validation, so input that fails has to stop here, with a toast
// for the user.
void TFrm_EnterpriseLoginRegister::DoLogin(const TEnterpriseLoginInfo& AInfo) {
  if (FPresenter == nullptr) return;
  const bool passed =
      FPresenter->ValidateEnterpriseLogin(AInfo, [](int, const QString& AMessage) { TToast::ShowToast(AMessage); });
  if (!passed) return;
  // Locked before the request goes out, so that the answer is what unlocks it. The Enter key also
  // tests this button, which keeps it from sending a second login meanwhile.
  FLogin->Btn_Login->setEnabled(false);
  ShowBusy(true);
  FPresenter->EnterpriseUserLogin(AInfo);
}

void TFrm_EnterpriseLoginRegister::DoRegister(const TEnterpriseRegisterInfo& AInfo) {
  if (FPresenter == nullptr) return;
  const bool passed =
      FPresenter->ValidateEnterpriseRegister(AInfo, [](int, const QString& AMessage) { TToast::ShowToast(AMessage); });
  if (!passed) return;
  FRegister->btn_Register->setEnabled(false);
  ShowBusy(true);
  FPresenter->EnterpriseUserRegister(AInfo);
}

void TFrm_EnterpriseLoginRegister::LoginSuccess() {
  ShowBusy(false);
  done(modal::mrOk);
}

// Can be called twice for one failure: first without text, which only resets the panel, then with
// the message to show.
void TFrm_EnterpriseLoginRegister::LoginFailure(const QString& AFailure) {
  if (FLogin != nullptr) FLogin->Btn_Login->setEnabled(true);
  ShowBusy(false);
  if (!AFailure.isEmpty()) TAlert::Ok(AFailure);
}

void TFrm_EnterpriseLoginRegister::RegisterSuccess() {
  ShowBusy(false);
  // Enabled again before closing, because done can return with the dialog still open.
  if (FRegister != nullptr) FRegister->btn_Register->setEnabled(true);
  done(modal::mrOk);
}

void TFrm_EnterpriseLoginRegister::RegisterFailure(const QString& AFailure) {
  ShowBusy(false);
  // The button follows the agreement box and is not simply enabled: if the box was unticked during
  // the request, it stays disabled.
  if (FRegister != nullptr) FRegister->btn_Register->setEnabled(FRegister->Chk_Agreement->isChecked());
  TAlert::Ok(AFailure);
}

// Both Enter keys are consumed here even when nothing is submitted, so they never reach the base
// dialog. A disabled login button blocks the login, while the register panel makes its own checks
// in DoRegister.
void TFrm_EnterpriseLoginRegister::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    if (FPresenter == nullptr) return;
    if (FPresenter->LoginType() == TLoginDialogType::stRegister) {
      if (FRegister != nullptr) FRegister->DoRegister();
    } else if (FLogin != nullptr && FLogin->Btn_Login->isEnabled()) {
      FLogin->Login();
    }
    return;
  }
  TFrm_Dialog::keyPressEvent(event);
}

// With CloseBeforeAlert set and no user logged in, the dialog closes only if the user answers yes.
// Any other answer returns early and leaves the dialog, its prompt and the flag as they were.
void TFrm_EnterpriseLoginRegister::done(int result) {
  if (FPresenter != nullptr && FPresenter->CloseBeforeAlert() && !account::GetUserManager().CheckLogin(false)) {
    TAlert::YesNo(Msg(TFeskMessageID::msgUserLogoutCloseApp));
    if (TAlert::ModalResult != modal::mrYes) return;
    // Cleared after a yes so that a further call to done does not ask again.
    FPresenter->SetCloseBeforeAlert(false);
  }
  TPromptMessage::HidePrompt();
  TFrm_Dialog::done(result);
}

// ---------------------------------------------------------------------------

TFormAbnormalAccount1::TFormAbnormalAccount1(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormAbnormalAccount1"));
  Lbl_Title = new QLabel(Msg(TFeskMessageID::msgUserAbnormalAccountTitle), this);
  Lbl_Title->setObjectName(QStringLiteral("Lbl_Title"));
  Lbl_Title->setStyleSheet(QStringLiteral("font-size: 20px;"));
  Lbl_Title->setGeometry(40, 30, 520, 36);
  Text1 = new QLabel(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setWordWrap(true);
  Text1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The text box ends at 80 + 200 = 280 of the 350 pixel height, which leaves 70 pixels below it.
  // Longer text wraps within the 520 pixel width.
  Text1->setGeometry(40, 80, 520, 200);
  resize(600, 350);
  SetTitle(Msg(TFeskMessageID::msgUserAbnormalAccountCaption));
  DoCreateInitia({TDialogButtonType::BtOk}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

void TFormAbnormalAccount1::SetAlertText(const QString& AText) { Text1->setText(AText); }

}  // namespace tavlo
