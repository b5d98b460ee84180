#pragma once

// The welcome dialog: greets a user without an account on this machine and
// leads to registration or login, and greets a newly registered user.

#include "account/user_display.h"
#include "toolkit/dialog_form.h"
#include "toolkit/mvp_single_view.h"

class QLabel;
class QPushButton;

namespace tavlo {

class IWelcomeView {
 public:
  virtual ~IWelcomeView() = default;
  virtual void SwitchPanel(TWelcomeType WelcomeType) = 0;
  virtual void CloseView() = 0;
};

class TWelcomePresenter : public mvp_single::TMVPPresenter {
  Q_OBJECT
 public:
  explicit TWelcomePresenter(QObject* AOwner) : TMVPPresenter(AOwner) {}

  TWelcomeType WelcomeType() const { return FWelcomeType; }
  void SetWelcomeType(TWelcomeType Value);
  // Whether the dialog may close without asking: somebody is logged in.
  bool GetCanClose() const;
  void UserLogin() { DoUserLoginOrRegister(true); }
  void UserRegister() { DoUserLoginOrRegister(false); }

 protected:
  mvp_single::IMVPView* DoCreateView(QWidget* parent) override;
  void DoAfterCreateView() override;

 private:
  void DoUserLoginOrRegister(bool ALogin);

  TWelcomeType FWelcomeType = TWelcomeType::WtWelcome;
  IWelcomeView* FView = nullptr;
};

class TFormWelcome1 : public TFrm_Dialog, public IWelcomeView, public mvp_single::IMVPView {
  Q_OBJECT
 public:
  static constexpr int kFormWidth = 630;
  static constexpr int kFormHeight = 440;

  explicit TFormWelcome1(QWidget* AOwner = nullptr);

  void SetPresenter(mvp_single::IMVPPresenter* APresenter) override;
  void SwitchPanel(TWelcomeType WelcomeType) override;
  void CloseView() override { close(); }
  // The close query: with nobody logged in, only OK of the alert closes.
  void done(int result) override;

  QWidget* Layout2 = nullptr;
  QWidget* Img_Enterprise = nullptr;
  QWidget* Img_Personal = nullptr;
  QWidget* Lay_Welcome = nullptr;
  QLabel* Lbl_First = nullptr;
  QLabel* Lbl_Second = nullptr;
  QLabel* Lbl_Thrid = nullptr;
  QPushButton* Btn_Register = nullptr;
  QPushButton* Btn_Login = nullptr;
  QWidget* Lay_Start = nullptr;
  QLabel* Lbl_Fourth = nullptr;
  QLabel* Lbl_Fiveth = nullptr;
  QPushButton* Btn_Attention = nullptr;
  QPushButton* Btn_Start = nullptr;
  QWidget* Layout3 = nullptr;
  QLabel* Text1 = nullptr;
  QLabel* Lbl_Sixth = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWelcomePresenter* FPresenter = nullptr;
};

}  // namespace tavlo
