/*
 * Declares a dialog that acts as the view for a presenter: SetPresenter receives the presenter,
 * and the ILoginRegisterView overrides receive the outcome of a login or a registration. It hands
 * out its two frames as pointers and overrides done and keyPressEvent, so closing and key presses
 * reach it before its base. A second, smaller dialog shares the same dialog base and view
 * interface.
 */
#pragma once

// The login/register dialog with its two panels, and the abnormal-account dialog.

#include <QPointer>

#include "account/dialogs/login_register_presenter.h"
#include "toolkit/dialog_form.h"
#include "toolkit/mvp_single_view.h"

class QLabel;

namespace tavlo {

class TFrame_EnterpriseLogin;
class TFrame_EnterpriseRegister;

// TFrm_Dialog has to stay the first base: Qt's moc needs the QObject branch first when a class has
// several bases.
class TFrm_EnterpriseLoginRegister : public TFrm_Dialog, public ILoginRegisterView, public mvp_single::IMVPView {
  Q_OBJECT
 public:
  static constexpr int kFormWidth = 480;
  static constexpr int kLoginHeight = 460;
  static constexpr int kRegisterHeight = 550;

  explicit TFrm_EnterpriseLoginRegister(QWidget* AOwner = nullptr);
  ~TFrm_EnterpriseLoginRegister() override;

  // IMVPView
  void SetPresenter(mvp_single::IMVPPresenter* APresenter) override;
  // ILoginRegisterView
  void LoginSuccess() override;
  void LoginFailure(const QString& AFailure) override;
  void RegisterSuccess() override;
  void RegisterFailure(const QString& AFailure) override;
  void SwitchPanel2(TLoginDialogType LoginType) override;

  // The field starts as nullptr, so this returns null until a frame has been assigned.
  TFrame_EnterpriseLogin* LoginFrame() const { return FLogin; }
  TFrame_EnterpriseRegister* RegisterFrame() const { return FRegister; }
  QWidget* Lay_Main = nullptr;

  // The close query: asks before closing without a login when the presenter says so.
  void done(int result) override;

 protected:
  void DoAdditionClick() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void DoInitLogin();
  void DoInitRegister();
  void DoLogin(const TEnterpriseLoginInfo& AInfo);
  void DoRegister(const TEnterpriseRegisterInfo& AInfo);
  void ShowBusy(bool AValue);

  TLoginRegisterPresenter* FPresenter = nullptr;
  TFrame_EnterpriseLogin* FLogin = nullptr;
  TFrame_EnterpriseRegister* FRegister = nullptr;
};

class TFormAbnormalAccount1 : public TFrm_Dialog, public mvp_single::IMVPView {
  Q_OBJECT
 public:
  explicit TFormAbnormalAccount1(QWidget* AOwner = nullptr);
  // The presenter is dropped here; this dialog keeps no pointer to it.
  void SetPresenter(mvp_single::IMVPPresenter*) override {}
  void SetAlertText(const QString& AText);
  QLabel* Lbl_Title = nullptr;
  QLabel* Text1 = nullptr;
};

}  // namespace tavlo
