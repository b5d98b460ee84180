#pragma once

// The invitation link of the team, fetched anew at every showing, to copy and
// send to people who should join. It cannot be closed while it fetches.

#include "toolkit/dialog_form.h"
#include "toolkit/mvp_interface_presenter.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TEnterpriseMemberManagerModel;

class IInviteMemberView : public mvp_new::IMvpView {
 public:
  virtual void InitURL(const QString& AURL) = 0;
  virtual void HideWaiting() = 0;
  virtual void ShowWaiting() = 0;
  virtual void ShowHintText(const QString& AText) = 0;
};

class TInviteMemberPresenter : public mvp_new::TMvpPresenter {
  Q_OBJECT
 public:
  explicit TInviteMemberPresenter(IInviteMemberView* AView);
  ~TInviteMemberPresenter() override;
  void RequestInviteURL();

 private:
  IInviteMemberView* FView;
  TEnterpriseMemberManagerModel* FModel;  // child
};

class TFormInviteMember : public TFrm_Dialog, public IInviteMemberView {
  Q_OBJECT
 public:
  explicit TFormInviteMember(QWidget* AOwner = nullptr);
  ~TFormInviteMember() override;

  // test seam: whether a request is under way
  bool IsWaiting() const;

  // IInviteMemberView
  void InitURL(const QString& AURL) override;
  void HideWaiting() override;
  void ShowWaiting() override;
  void ShowHintText(const QString& AText) override;

  QLabel* Tx_PromptInfo = nullptr;
  QLineEdit* Edt_URL = nullptr;
  QPushButton* Btn_Copy = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QWidget* Lay_Indicator = nullptr;
  QProgressBar* Ani_Indicator = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void CopyClick();

  TInviteMemberPresenter* FPresenter = nullptr;
};

}  // namespace tavlo
