/*
 * Splits the user dialog into a presenter, which talks to the user manager, and a view, which
 * holds the widgets. The presenter creates the view and reaches it only through IUserInfoView,
 * while the view calls the concrete presenter it receives in SetPresenter. User data is not copied
 * into either class: GetUserInfo asks the manager for the current user each time.
 */
#pragma once

// The user-information dialog (profile and notices tabs) with its presenter,
// and the small nickname dialog.

#include <QPointer>

#include "foundation/observer.h"
#include "toolkit/dialog_form.h"
#include "toolkit/mvp_single_view.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TFrame_Notices;
class TLsTabButtonBar;
class TUserInfo;

// What the presenter needs from its view. RefreshFailure also reports a failed rename, so an
// implementation must not take it for a refresh error only.
class IUserInfoView {
 public:
  virtual ~IUserInfoView() = default;
  virtual void RefreshSuccess() = 0;
  virtual void RefreshFailure(const QString& AFailureInfo) = 0;
  virtual void HideView() = 0;
  virtual void ShowNickName(const QString& AName) = 0;
  // The owner of the requests the view starts.
  virtual QObject* GetOwnerComponent() = 0;
};

// Observes the user manager from construction to destruction, so user changes reach the view
// without a request from it.
class TUserInfoPresenter : public mvp_single::TMVPPresenter, public IObserver {
  Q_OBJECT
 public:
  explicit TUserInfoPresenter(QObject* AOwner);
  ~TUserInfoPresenter() override;

  TUserInfo* GetUserInfo() const;
  void RefreshUserInfo();
  // A different name goes to the service; the same one is shown at once.
  void UpdateNickName(const QString& ANewName);
  void LogoutUser();
  void Hide();
  void DoObserverNotify(TMessage* msg) override;

 protected:
  mvp_single::IMVPView* DoCreateView(QWidget* parent) override;

 private:
  // Null until DoCreateView has run; calls through it are tested for that.
  IUserInfoView* FView = nullptr;
};

class TFormUserInfo1 : public TFrm_Dialog, public IUserInfoView, public mvp_single::IMVPView {
  Q_OBJECT
 public:
  static constexpr int kFormWidth = 600;
  static constexpr int kFormHeight = 420;

  explicit TFormUserInfo1(QWidget* AOwner = nullptr);
  ~TFormUserInfo1() override;

  void SetPresenter(mvp_single::IMVPPresenter* APresenter) override;
  void RefreshSuccess() override;
  void RefreshFailure(const QString& AFailureInfo) override;
  void HideView() override { close(); }
  void ShowNickName(const QString& AName) override;
  QObject* GetOwnerComponent() override { return this; }

  // The notices changed: the badge, the first switch to the notices tab, the list.
  void NoticesChanged();

  TLsTabButtonBar* Bar() const { return FBar; }
  TFrame_Notices* NoticePanel() const { return FNoticePanel; }
  QWidget* Lay_Bar = nullptr;
  QWidget* Rect_NotReadCount = nullptr;
  QLabel* Txt_NoticeCount = nullptr;
  QWidget* Lay_BaseInfo = nullptr;
  QLabel* Img_Avatar = nullptr;
  QLabel* Lab_SwitchUser = nullptr;
  QLabel* Lab_PersonalInfo = nullptr;
  QLabel* Lab_Email = nullptr;
  QLabel* Lab_NickName = nullptr;
  QPushButton* Btn_Edit = nullptr;
  QLabel* Lab_PhoneNuber = nullptr;
  QWidget* Layout5 = nullptr;
  QPushButton* Btn_Refresh = nullptr;
  QPushButton* Btn_Close = nullptr;
  QWidget* Lay_Notices = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void FitNickName();
  void Refresh();
  void EditNickName();
  void SelectTab(int AIndex);

  // Null until SetPresenter is called, and also after a presenter of another type was passed.
  TUserInfoPresenter* FPresenter = nullptr;
  TFrame_Notices* FNoticePanel = nullptr;
  TLsTabButtonBar* FBar = nullptr;
  // True only during the constructor's first look at the notices; NoticesChanged clears it.
  bool FAutoSwitch = false;
  // Keeps later shows from filling and requesting the profile again.
  bool FShownOnce = false;
};

// Only collects a name; EditNickName in the user dialog reads it after a modal OK and passes it
// on.
class TFormNickName : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFormNickName(QWidget* AOwner = nullptr);
  void SetNickName(const QString& AName);
  QString GetNickName() const;
  QLineEdit* Edt_Name = nullptr;
  QLabel* Lab_Name = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace tavlo
