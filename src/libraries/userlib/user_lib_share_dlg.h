/*
 * Splits the dialog into three parts with one direction of ownership: the dialog owns the
 * presenter, and the presenter owns the model. User actions go down that chain as requests, and
 * results come back up through the view interface, which the presenter holds as a bare pointer.
 * The current library and its member list live in the model alone; the other two read them through
 * it.
 */
#pragma once

// The share dialog of a published library: the accounts it is shared with, an
// e-mail box to add one, the team-member picker to add several, and removal
// of ticked members. The view, presenter and model of the dialog.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "account/enterprise_types.h"
#include "toolkit/dialog_form.h"
#include "toolkit/mvp_interface_presenter.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QProgressBar;

namespace tavlo {

class TFeskUserLibAsset;
class TFrm_EnterpriseSelectMemberDlg;
class TLSListBox;

// What the presenter can ask of the dialog. InitMemberList replaces all rows, while AddMember and
// RemoveMember touch just the members given. ShowAddMember is called by the dialog itself, with
// the members already shared.
class IEnterpriseLibShareView : public mvp_new::IMvpView {
 public:
  virtual void InitMemberList(const QList<TEnterpriseMember>& AList) = 0;
  virtual void ShowAddMember(const QList<TEnterpriseMember>& AList) = 0;
  virtual void RemoveMember(const QList<TEnterpriseMember>& AList) = 0;
  virtual void AddMember(const QList<TEnterpriseMember>& AList) = 0;
  // Besides showing the text, this ends the dialog's busy state, so the presenter calls it on
  // failures as well as successes.
  virtual void ToastHint(const QString& AText) = 0;
};

// Holds the shared members and makes the service calls; it owns its requests,
// so closing the dialog cancels them.
class TEnterpriseLibShareModel final : public QObject, public mvp_new::IMvpModel {
  Q_OBJECT
 public:
  using TTextProc = std::function<void(const QString&)>;
  TFeskUserLibAsset* UserLib() const { return FUserLib; }
  void SetUserLib(TFeskUserLibAsset* ALib) { FUserLib = ALib; }
  // Returns a copy, so a caller's list does not follow later changes in the model.
  QList<TEnterpriseMember> Members() const { return FMemberList; }
  void RequestMemberList(std::function<void(const QList<TEnterpriseMember>&)> ASuccess, TTextProc AFail);
  void RequestAddMember(const QList<TEnterpriseMember>& AUserList, TTextProc ASuccess, TTextProc AFail);
  void RequestAddMemberByEmail(const QString& AEmail, TTextProc ASuccess, TTextProc AFail);
  void RequestRemoveMember(const QList<TEnterpriseMember>& AUserList, TTextProc ASuccess, TTextProc AFail);
  // Replaces the whole list as it is, whereas AddMember merges by FID.
  void RefreshMemberList(const QList<TEnterpriseMember>& AList) { FMemberList = AList; }
  void AddMember(const QList<TEnterpriseMember>& AMemberList);
  void RemoveMember(const QList<TEnterpriseMember>& AMemberList);
  int GetShareMemberCount() const { return static_cast<int>(FMemberList.size()); }

 private:
  QString LibID() const;
  // Borrowed: the model does not delete it. The dialog writes the share count through it, so the
  // library must outlive that use.
  TFeskUserLibAsset* FUserLib = nullptr;
  QList<TEnterpriseMember> FMemberList;
};

class TEnterpriseLibSharePresenter final : public mvp_new::TMvpPresenter {
  Q_OBJECT
 public:
  explicit TEnterpriseLibSharePresenter(IEnterpriseLibShareView* AView);
  ~TEnterpriseLibSharePresenter() override;
  TFeskUserLibAsset* UserLib() const { return FModel->UserLib(); }
  void SetUserLib(TFeskUserLibAsset* ALib) { FModel->SetUserLib(ALib); }
  QList<TEnterpriseMember> SharedMembers() const { return FModel->Members(); }
  int ShareMemberCount() const { return FModel->GetShareMemberCount(); }
  void GetMemberList();
  void MemberAdd(const QList<TEnterpriseMember>& AMembers);
  void MemberAddByEmail(const QString& AEmail);
  void MemberRemove(const QList<TEnterpriseMember>& AMembers);

 private:
  // The dialog that owns this presenter, hence valid for as long as the presenter exists.
  IEnterpriseLibShareView* FView;
  // Created without a QObject parent, so this pointer alone deletes it.
  std::unique_ptr<TEnterpriseLibShareModel> FModel;
};

class TFrm_EnterpriseLibShareDlg final : public TFrm_Dialog, public IEnterpriseLibShareView {
  Q_OBJECT
 public:
  explicit TFrm_EnterpriseLibShareDlg(QWidget* AOwner = nullptr);
  ~TFrm_EnterpriseLibShareDlg() override;
  // Also starts the fetch of the members, so calling it again reloads the list.
  void SetUserLib(TFeskUserLibAsset* ALib);

  void InitMemberList(const QList<TEnterpriseMember>& AList) override;
  void ShowAddMember(const QList<TEnterpriseMember>& AList) override;
  void RemoveMember(const QList<TEnterpriseMember>& AList) override;
  void AddMember(const QList<TEnterpriseMember>& AList) override;
  void ToastHint(const QString& AText) override;

  QLineEdit* Edt_UserEmail() const { return FEdtUserEmail; }
  QPushButton* Btn_Add() const { return FBtnAdd; }
  QPushButton* Btn_RecentAdd() const { return FBtnRecentAdd; }
  QPushButton* Btn_Remove() const { return FBtnRemove; }
  QLabel* Lab_ShareCount() const { return FLabShareCount; }
  QLabel* Lab_NoMember() const { return FLabNoMember; }
  TLSListBox* Lst_User() const { return FLstUser; }
  bool IsBusy() const;

 protected:
  void InitStringResource() override;

 private:
  void Btn_AddClick();
  void Btn_RecentAddClick();
  void Btn_RemoveClick();
  void SetBusy(bool AOn);
  void RefreshShareCount();
  void AppendRow(const TEnterpriseMember& AMember);
  void UpdateRemove();

  // Destroyed before the QWidget base deletes the child widgets, so the presenter and its model go
  // while the labels and rows still exist.
  std::unique_ptr<TEnterpriseLibSharePresenter> FPresenter;
  // This and the widgets below belong to their Qt parents and are not deleted by hand.
  QWidget* FLayBackground = nullptr;
  QLineEdit* FEdtUserEmail = nullptr;
  QPushButton* FBtnAdd = nullptr;
  QPushButton* FBtnRecentAdd = nullptr;
  QLabel* FLabName = nullptr;
  QLabel* FLabShareCount = nullptr;
  TLSListBox* FLstUser = nullptr;
  QLabel* FLabNoMember = nullptr;
  QPushButton* FBtnRemove = nullptr;
  QProgressBar* FAniIndicator = nullptr;
};

}  // namespace tavlo
