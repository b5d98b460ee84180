#pragma once

// The two panels of the login/register dialog.

#include <QWidget>
#include <functional>
#include <vector>

#include "account/enterprise_types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tavlo {

class TUserInfo;

// The bubble under a field for an input error.
void ShowInputBubble(QWidget* AField, const QString& AMessage);

class TFrame_EnterpriseLogin : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_EnterpriseLogin(QWidget* AOwner);

  // Fills the e-mail list in profile order and selects the last user's entry.
  void InitUserInfo(const std::vector<TUserInfo*>& AUsers, TUserInfo* LastLogin);
  // As a click on Btn_Login.
  void Login();

  std::function<void(const TEnterpriseLoginInfo&)> FOnLogin;
  std::function<void()> FOnRegister;

  QLabel* img_Avatar = nullptr;
  QComboBox* Cbe_Email = nullptr;
  QLabel* Lab_EmailHint = nullptr;
  QLabel* Lab_Register = nullptr;
  QLineEdit* Edt_Password = nullptr;
  QLabel* Lab_PasswordHint = nullptr;
  QLabel* Lab_ForgotPassword = nullptr;
  QLabel* Txt_Slogan = nullptr;
  QPushButton* Btn_Login = nullptr;
  QWidget* Img_Intro = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateHints();
  std::vector<TUserInfo*> FUsers;
  TUserInfo* FLastUser = nullptr;
};

class TFrame_EnterpriseRegister : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCodeSeconds = 60;

  explicit TFrame_EnterpriseRegister(QWidget* AOwner);

  // Enter in the panel: only with the agreement ticked and input that passes.
  void DoRegister();
  // The fields as the register button reads them.
  TEnterpriseRegisterInfo ReadFields() const;

  std::function<void(const TEnterpriseRegisterInfo&)> FOnRegister;
  std::function<void()> FOnLogin;

  QLineEdit* Edt_Email = nullptr;
  QLineEdit* Edt_Password = nullptr;
  QLineEdit* Edt_ConfirmPassword = nullptr;
  QLineEdit* Edt_Company = nullptr;
  QWidget* Lay_Telephone = nullptr;
  QLineEdit* Edt_Telephone = nullptr;
  QComboBox* Edt_Post = nullptr;
  QWidget* Lay_Code = nullptr;
  QLineEdit* Edt_Code = nullptr;
  QPushButton* Btn_SendCode = nullptr;
  QComboBox* Edt_WorkingTime = nullptr;
  QCheckBox* Chk_Agreement = nullptr;
  QLabel* Text_AgreementSecond = nullptr;
  QLabel* Text_AgreementFourth = nullptr;
  QLabel* Lab_Slogan = nullptr;
  QPushButton* btn_Register = nullptr;
  QPushButton* btn_Back = nullptr;
  QTimer* Timer_Code = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RegisterClick();
  void SendCodeClick();
  void CodeTimer();
  void ShowFieldError(int AIndex, const QString& AMessage);

  int FCodeCount = 0;
};

}  // namespace tavlo
