/*
 * Carries what the user typed from the dialog to the user manager and brings the answer back to
 * the view. The validators report the first failing field through a callback and return false; the
 * request methods run the check again without a callback and assert on it. They then write the
 * input into the one temporary account and send that. Replies reach the dialog through FView,
 * which is set when the view is created.
 */
#include "account/dialogs/login_register_presenter.h"

#include "account/dialogs/login_register_view.h"
#include "account/user_info.h"
#include "account/user_manager.h"
#include "core/input_validators.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

// The result is false in every case, so a validator can report and reject in one return statement.
// An empty AProc makes the check silent, which is how the assertions use it.
bool FailValidation(const TValidateInputProc& AProc, int AIndex, TFeskMessageID AMessage) {
  if (AProc) AProc(AIndex, Msg(AMessage));
  return false;
}

}  // namespace

// Login and registration share this one account object for the presenter's whole life. A field
// that a later request doesn't set keeps its value from an earlier one.
TLoginRegisterPresenter::TLoginRegisterPresenter(QObject* AOwner)
    : TMVPPresenter(AOwner), FTempUserInfo(std::make_shared<TUserInfo>()) {}

TLoginRegisterPresenter::~TLoginRegisterPresenter() = default;

// FView must be set here, because DoAfterCreateView uses it without a null check.
mvp_single::IMVPView* TLoginRegisterPresenter::DoCreateView(QWidget* parent) {
  auto* view = new TFrm_EnterpriseLoginRegister(parent);
  FView = view;
  return view;
}

// The first panel comes from FLoginType, so SetLoginType has to be called before the view is
// created to open on registration.
void TLoginRegisterPresenter::DoAfterCreateView() { FView->SwitchPanel2(FLoginType); }

// The pointers are borrowed from the manager's smart pointers; the returned vector does not keep
// the users alive.
std::vector<TUserInfo*> TLoginRegisterPresenter::GetAllUsers() const {
  std::vector<TUserInfo*> users;
  for (const auto& user : account::GetUserManager().AllUsers()) users.push_back(user.get());
  return users;
}

TUserInfo* TLoginRegisterPresenter::GetLastUser() const { return account::GetUserManager().LastUser(); }

bool TLoginRegisterPresenter::ValidateEnterpriseLogin(const TEnterpriseLoginInfo& ALoginInfo,
                                                      const TValidateInputProc& AValidateProc) const {
  return ValidateLogin(ALoginInfo.FEmail, ALoginInfo.FPassword, AValidateProc);
}

// Checks run in the order e-mail, already logged in, password, and stop at the first failure, so
// one call reports at most one message.
bool TLoginRegisterPresenter::ValidateLogin(const QString& AEmail, const QString& APassword,
                                            const TValidateInputProc& AValidateProc) const {
  if (!IsValidEmail(AEmail)) return FailValidation(AValidateProc, 0, TFeskMessageID::msgUserLoginPleaseInputUsername);
  TUserInfo* current = account::GetUserManager().CurrentUser();
  // A user restored by its token holds no password: logging in as that user
  // again is how the password is given back when something needs it.
  if (current != nullptr && current->Email() == AEmail && !current->Password().isEmpty()) {
    return FailValidation(AValidateProc, 0, TFeskMessageID::msgUserLoginEmailAlreadyLogin);
  }
  // Six characters is the minimum: "abcde" has size 5 and fails, "abcdef" passes.
  if (APassword.size() <= 5) return FailValidation(AValidateProc, 1, TFeskMessageID::msgUserLoginPasswordLengthError);
  return true;
}

// The confirmation is compared before the length. "abc" with "abd" therefore reports field 2,
// while "abc" entered twice reports field 1.
bool TLoginRegisterPresenter::ValidateRegister(const QString& AEmail, const QString& APassword,
                                               const QString& AAffrimPassword,
                                               const TValidateInputProc& AValidateProc) const {
  if (!IsValidEmail(AEmail)) return FailValidation(AValidateProc, 0, TFeskMessageID::msgUserPleaseInputCorrectEmail);
  if (APassword != AAffrimPassword) return FailValidation(AValidateProc, 2, TFeskMessageID::msgUserPasswordNotSame);
  if (APassword.size() <= 5) return FailValidation(AValidateProc, 1, TFeskMessageID::msgUserLoginPasswordLengthError);
  return true;
}

// Looks only at the e-mail and the password length. These are the same tests ValidateRegister
// makes when both passwords are equal, so input accepted here also passes the assertion in
// EnterpriseUserRegister.
bool TLoginRegisterPresenter::ValidateEnterpriseRegister(const TEnterpriseRegisterInfo& ARegisterInfo,
                                                         const TValidateInputProc& AValidateProc) const {
  if (!IsValidEmail(ARegisterInfo.FEmail)) {
    return FailValidation(AValidateProc, 0, TFeskMessageID::msgUserPleaseInputCorrectEmail);
  }
  if (ARegisterInfo.FPassword.size() <= 5) {
    return FailValidation(AValidateProc, 1, TFeskMessageID::msgUserLoginPasswordLengthError);
  }
  return true;
}

void TLoginRegisterPresenter::EnterpriseUserLogin(const TEnterpriseLoginInfo& ALoginInfo) {
  // The caller has to validate with a callback first, since this check shows the user no message.
  AssertTrue(ValidateEnterpriseLogin(ALoginInfo, nullptr), QStringLiteral("Assertion failure"));
  FTempUserInfo->SetEmail(ALoginInfo.FEmail);
  FTempUserInfo->SetPassword(ALoginInfo.FPassword);
  SendLogin();
}

void TLoginRegisterPresenter::UserLogin(const QString& AEmail, const QString& APassword) {
  AssertTrue(ValidateLogin(AEmail, APassword, nullptr), QStringLiteral("Assertion failure"));
  FTempUserInfo->SetEmail(AEmail);
  FTempUserInfo->SetPassword(APassword);
  SendLogin();
}

void TLoginRegisterPresenter::SendLogin() {
  account::GetUserManager().LoginRequest(
      this, FTempUserInfo,
      [this](TUserInfo&) {
        if (FView != nullptr) FView->LoginSuccess();
      },
      [this](const QString& AMessage, TLoginHttpCode ACode) {
        if (FView == nullptr) return;
        // A call without text only enables the button and hides the progress indicator. It comes
        // first so that the login dialog is usable again whichever message follows.
        FView->LoginFailure(QString());
        if (ACode == TLoginHttpCode::lhcAbnormalAccount) {
          ShowAbnormalAccount(AMessage);
        } else {
          FView->LoginFailure(AMessage);
        }
      });
}

// The password is passed as its own confirmation, so the assertion can fail only on the e-mail or
// the length.
void TLoginRegisterPresenter::EnterpriseUserRegister(const TEnterpriseRegisterInfo& ARegisterInfo) {
  AssertTrue(ValidateRegister(ARegisterInfo.FEmail, ARegisterInfo.FPassword, ARegisterInfo.FPassword, nullptr),
             QStringLiteral("Assertion failure"));
  FTempUserInfo->SetEmail(ARegisterInfo.FEmail);
  FTempUserInfo->SetPassword(ARegisterInfo.FPassword);
  FTempUserInfo->EnterpriseInfo().FCompanyInfo.FName = ARegisterInfo.FCompanyInfo.FName;
  FTempUserInfo->SetPhoneNumber(ARegisterInfo.FPhoneNumber);
  FTempUserInfo->SetCode(ARegisterInfo.FCode);
  FTempUserInfo->SetWorkExperience(ARegisterInfo.FWorkExperience);
  FTempUserInfo->SetWorkPost(ARegisterInfo.FPost);
  SendRegister();
}

// Sets a team name where EnterpriseUserRegister sets company name, phone number and code; those
// three stay as the temporary account already holds them.
void TLoginRegisterPresenter::UserRegister(const TRegisterUserRec& RegisterUser) {
  AssertTrue(ValidateRegister(RegisterUser.Email, RegisterUser.Password, RegisterUser.Password, nullptr),
             QStringLiteral("Assertion failure"));
  FTempUserInfo->SetEmail(RegisterUser.Email);
  FTempUserInfo->SetPassword(RegisterUser.Password);
  FTempUserInfo->SetTeamName(RegisterUser.TeamName);
  FTempUserInfo->SetWorkExperience(RegisterUser.WorkExperience);
  FTempUserInfo->SetWorkPost(RegisterUser.Post);
  SendRegister();
}

void TLoginRegisterPresenter::SendRegister() {
  account::GetUserManager().RegisterRequest(
      this, FTempUserInfo,
      [this](TUserInfo&) {
        // Set before the view is told, because RegisterSuccess closes the dialog and
        // IsNewRegisterUser must already be true by then.
        FIsNewRegisterUser = true;
        if (FView != nullptr) FView->RegisterSuccess();
      },
      [this](const QString& AMessage) {
        if (FView != nullptr) FView->RegisterFailure(AMessage);
      });
}

// The view has to exist before SetAlertText, which writes straight into it. ILoginRegisterView is
// not a widget type, so the cast crosses over to the dialog's QWidget side to use it as the
// parent.
void TLoginRegisterPresenter::ShowAbnormalAccount(const QString& AMessage) {
  TAbnormalAccountPresenter presenter(this);
  presenter.CreateView(dynamic_cast<QWidget*>(FView));
  presenter.SetAlertText(AMessage);
  presenter.Show();
}

mvp_single::IMVPView* TAbnormalAccountPresenter::DoCreateView(QWidget* parent) {
  return new TFormAbnormalAccount1(parent);
}

// Without a view of this type the text is dropped, not kept for later.
void TAbnormalAccountPresenter::SetAlertText(const QString& AText) {
  if (auto* view = dynamic_cast<TFormAbnormalAccount1*>(View())) view->SetAlertText(AText);
}

}  // namespace tavlo
