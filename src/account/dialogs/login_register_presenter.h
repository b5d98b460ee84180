#pragma once

// The login/register dialog's presenter: it keeps the account being logged in
// or registered and talks to the user manager; the abnormal-account dialog's
// presenter.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "account/enterprise_types.h"
#include "account/user_display.h"
#include "toolkit/mvp_single_view.h"

namespace tavlo {

class TUserInfo;

class ILoginRegisterView {
 public:
  virtual ~ILoginRegisterView() = default;
  virtual void LoginSuccess() = 0;
  virtual void LoginFailure(const QString& AFailure) = 0;
  virtual void RegisterSuccess() = 0;
  virtual void RegisterFailure(const QString& AFailure) = 0;
  virtual void SwitchPanel2(TLoginDialogType LoginType) = 0;
};

struct TRegisterUserRec {
  QString Email;
  QString Password;
  QString TeamName;
  QString WorkExperience;
  QString Post;
};

// Told the index of the field that failed (0 e-mail, 1 password, 2
// confirmation, 3 telephone, 4 code) and the message.
using TValidateInputProc = std::function<void(int AIndex, const QString& AMessage)>;

class TLoginRegisterPresenter : public mvp_single::TMVPPresenter {
  Q_OBJECT
 public:
  explicit TLoginRegisterPresenter(QObject* AOwner);
  ~TLoginRegisterPresenter() override;

  TUserInfo& TempUserInfo() const { return *FTempUserInfo; }
  bool IsNewRegisterUser() const { return FIsNewRegisterUser; }
  TLoginCallFrom LoginCallFrom() const { return FLoginCallFrom; }
  void SetLoginCallFrom(TLoginCallFrom AValue) { FLoginCallFrom = AValue; }
  TLoginDialogType LoginType() const { return FLoginType; }
  void SetLoginType(TLoginDialogType AValue) { FLoginType = AValue; }
  bool CloseBeforeAlert() const { return FCloseBeforeAlert; }
  void SetCloseBeforeAlert(bool AValue) { FCloseBeforeAlert = AValue; }

  // The remembered users, most recent first, and the last one (null when none).
  std::vector<TUserInfo*> GetAllUsers() const;
  TUserInfo* GetLastUser() const;

  // The input must pass ValidateEnterpriseLogin / ValidateRegister (an
  // assertion failure otherwise); the answer reaches the view.
  void EnterpriseUserLogin(const TEnterpriseLoginInfo& ALoginInfo);
  void EnterpriseUserRegister(const TEnterpriseRegisterInfo& ARegisterInfo);
  void UserLogin(const QString& AEmail, const QString& APassword);
  void UserRegister(const TRegisterUserRec& RegisterUser);

  bool ValidateEnterpriseLogin(const TEnterpriseLoginInfo& ALoginInfo, const TValidateInputProc& AValidateProc) const;
  bool ValidateLogin(const QString& AEmail, const QString& APassword, const TValidateInputProc& AValidateProc) const;
  bool ValidateRegister(const QString& AEmail, const QString& APassword, const QString& AAffrimPassword,
                        const TValidateInputProc& AValidateProc) const;
  bool ValidateEnterpriseRegister(const TEnterpriseRegisterInfo& ARegisterInfo,
                                  const TValidateInputProc& AValidateProc) const;

  // The abnormal-account dialog with the service's text; the login dialog stays.
  void ShowAbnormalAccount(const QString& AMessage);

 protected:
  mvp_single::IMVPView* DoCreateView(QWidget* parent) override;
  void DoAfterCreateView() override;

 private:
  void SendLogin();
  void SendRegister();

  ILoginRegisterView* FView = nullptr;
  std::shared_ptr<TUserInfo> FTempUserInfo;
  bool FIsNewRegisterUser = false;
  TLoginCallFrom FLoginCallFrom = TLoginCallFrom::CfSingleRegist;
  TLoginDialogType FLoginType = TLoginDialogType::stLogin;
  bool FCloseBeforeAlert = false;
};

class TAbnormalAccountPresenter : public mvp_single::TMVPPresenter {
  Q_OBJECT
 public:
  explicit TAbnormalAccountPresenter(QObject* AOwner) : TMVPPresenter(AOwner) {}
  void SetAlertText(const QString& AText);

 protected:
  mvp_single::IMVPView* DoCreateView(QWidget* parent) override;
};

}  // namespace tavlo
