/*
 * Declares the three parts of the share dialog and how they own each other. The dialog owns the
 * presenter, the presenter owns the model, and the presenter reaches back to the dialog only
 * through the view interface by plain pointer. SetLibInfo has to be called first: it stores the
 * library that the model's requests are made for and loads its members. The model's member list is
 * the reference for the count, and the rows follow it.
 */
#pragma once

// The share dialog of one style library: the members it is shared with, adding
// members chosen in the team's member picker, and removing ticked ones. Model,
// presenter and view.

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

#include "account/enterprise_types.h"
#include "libraries/stylelib/style_library_data.h"
#include "toolkit/dialog_form.h"
#include "toolkit/mvp_interface_presenter.h"

class QLabel;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TLSListBox;

// Holds the library and the members known so far. The Request methods only send and leave the list
// alone; the presenter changes it from the success callback, so after a failure it still matches
// the last confirmed state.
class TComStyleLibraryShareModel : public QObject, public mvp_new::IMvpModel {
  Q_OBJECT
 public:
  using TFail = std::function<void(const QString&)>;
  using TText = std::function<void(const QString&)>;

  const TLibraryRec& Lib() const { return FLib; }
  void SetLib(const TLibraryRec& AValue) { FLib = AValue; }
  int MemberCount() const { return static_cast<int>(FMemberList.size()); }
  // Returns a copy, so a caller can keep it while the list changes.
  QList<TEnterpriseMember> Members() const { return FMemberList; }

  void RefreshMemberList(const QList<TEnterpriseMember>& AList) { FMemberList = AList; }
  void AddMember(const QList<TEnterpriseMember>& AMemberList);
  void RemoveMember(const QList<TEnterpriseMember>& AMemberList);

  void RequestSharedMembers(std::function<void(const QList<TEnterpriseMember>&)> ASuccess, TFail AFail);
  void RequestAddMembers(const QList<TEnterpriseMember>& AMembers, TText ASuccess, TFail AFail);
  void RequestRemoveMember(const QList<TEnterpriseMember>& AMembers, TText ASuccess, TFail AFail);

 private:
  QList<TEnterpriseMember> FMemberList;
  TLibraryRec FLib;  // a copy: the opener's row may go while a request runs
};

// What the presenter may ask of the dialog. AddMember and RemoveMember carry only the changes,
// RefreshMembers the complete list.
class IComStyleLibraryShareView : public mvp_new::IMvpView {
 public:
  virtual void RefreshMembers(const QList<TEnterpriseMember>& AMembers) = 0;
  virtual void AddMember(const QList<TEnterpriseMember>& AMembers) = 0;
  virtual void RemoveMember(const QList<TEnterpriseMember>& AMembers) = 0;
  virtual void SetLibInfo(const TLibraryRec& ALibRec) = 0;
  virtual void ToastHint(const QString& AHintStr) = 0;
};

// Turns each request into a model change followed by a view change. SetLib must come before the
// three request methods, because the model sends whatever library it holds at that moment.
class TComStyleLibrarySharePresenter : public mvp_new::TMvpPresenter {
  Q_OBJECT
 public:
  explicit TComStyleLibrarySharePresenter(IComStyleLibraryShareView* AView);
  ~TComStyleLibrarySharePresenter() override;
  int ShareMemberCount() const { return FModel->MemberCount(); }
  QList<TEnterpriseMember> SharedMembers() const { return FModel->Members(); }
  const TLibraryRec& Lib() const { return FModel->Lib(); }
  void SetLib(const TLibraryRec& AValue) { FModel->SetLib(AValue); }
  TComStyleLibraryShareModel& Model() { return *FModel; }

  void GetMembers();
  void AddMembers(const QList<TEnterpriseMember>& AMembers);
  void RemoveMembers(const QList<TEnterpriseMember>& AMembers);

 private:
  // Not owned, and used in callbacks without a null check, so the view has to outlive the
  // presenter.
  IComStyleLibraryShareView* FView;
  std::unique_ptr<TComStyleLibraryShareModel> FModel;
};

class TFrm_EnterpriseStyleShareDlg : public TFrm_Dialog, public IComStyleLibraryShareView {
  Q_OBJECT
 public:
  // The member picker the Add button opens; the caller owns what it returns.
  // Tests answer it; by default the team's picker.
  using TPickerFactory = std::function<TFrm_Dialog*(QWidget* AOwner, const TSelectMemberDlgInfo& AInfo)>;
  using TPickedMembers = std::function<QList<TEnterpriseMember>(TFrm_Dialog* APicker)>;
  // test seam: a scripted member picker
  static void SetPickerFactory(TPickerFactory AMake, TPickedMembers APicked);

  explicit TFrm_EnterpriseStyleShareDlg(QWidget* AOwner = nullptr);
  ~TFrm_EnterpriseStyleShareDlg() override;
  // The number of members in the model; zero before the first answer.
  int ShareCount() const { return FPresenter->ShareMemberCount(); }
  TComStyleLibrarySharePresenter& Presenter() { return *FPresenter; }

  void RefreshMembers(const QList<TEnterpriseMember>& AMembers) override;
  void AddMember(const QList<TEnterpriseMember>& AMembers) override;
  void RemoveMember(const QList<TEnterpriseMember>& AMembers) override;
  void SetLibInfo(const TLibraryRec& ALibRec) override;
  void ToastHint(const QString& AHintStr) override;
  // True from the start of a request until its answer has been shown.
  bool IsBusy() const { return FBusy; }

  // The widgets belong to their Qt parents, so these pointers are never deleted here. They are
  // null until the constructor makes them, which InitStringResource relies on.
  QLabel* Lab_Name = nullptr;
  QLabel* Lab_ShareCount = nullptr;
  TLSListBox* Lst_User = nullptr;
  QLabel* Lab_NoMember = nullptr;
  QPushButton* Btn_Add = nullptr;
  QPushButton* Btn_Remove = nullptr;
  QPushButton* Btn_Close = nullptr;
  QProgressBar* AniIndicator_Progress = nullptr;

 protected:
  void InitStringResource() override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void SetBusy(bool ABusy);
  void UpdateCount();
  void AddRows(const QList<TEnterpriseMember>& AMembers);
  void RowClicked(QListWidgetItem* AItem);
  void UpdateRemove();
  void Btn_AddClick();
  void Btn_RemoveClick();

  // Made near the end of the constructor, after the widgets it reports to, and reset first in the
  // destructor.
  std::unique_ptr<TComStyleLibrarySharePresenter> FPresenter;
  bool FBusy = false;
};

}  // namespace tavlo
