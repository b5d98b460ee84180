#pragma once

// The contributors of a team project: who contributes, adding by e-mail or
// from the team, removing, and handing the project to one ticked contributor.
// What the buttons offer follows the permissions; the service decides.

#include <QList>
#include <functional>

#include "team/project_contributors_presenter.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TLSListBox;
class TMemberListBoxItem;

class TFrm_EnterpriseProjectContributors : public TFrm_Dialog, public IEnterpriseProjectContributorsView {
  Q_OBJECT
 public:
  // Told the new owner's user ID.
  using TChangeOwnerProc = std::function<void(qint32 AOwner)>;

  explicit TFrm_EnterpriseProjectContributors(QWidget* AOwner = nullptr);
  ~TFrm_EnterpriseProjectContributors() override;

  // Reads the contributors; the opener calls it before showing the dialog.
  void SetProjectInfo(const TEnterpriseProjectInfo& AInfo);
  TChangeOwnerProc FOnChangeOwner;
  TEnterpriseProjectContributorsPresenter& Presenter() { return *FPresenter; }
  bool IsBusy() const;

  // IEnterpriseProjectContributorsView
  void RefreshMemberList(const QList<TEnterpriseMember>& AMembers) override;
  void AddMembers(const QList<TEnterpriseMember>& AMembers) override;
  void RemoveMembers(const QList<TEnterpriseMember>& AMembers) override;
  void ShowAddMember(const QList<TEnterpriseMember>&) override {}
  void AfterChangeOwner() override;
  void AfterAddMember() override;
  void ToastHint(const QString& AText) override;

  QWidget* Lay_Background = nullptr;
  QLabel* Txt_ProjectInfo = nullptr;
  QWidget* Lay_Action = nullptr;
  QPushButton* Btn_Remove = nullptr;
  QPushButton* Btn_ChangeOwner = nullptr;
  TLSListBox* Lst_Members = nullptr;
  QWidget* Lay_Input = nullptr;
  QLineEdit* Edt_UserEmail = nullptr;
  QLabel* Lab_Prompt = nullptr;
  QPushButton* Btn_RecentAdd = nullptr;
  QPushButton* Btn_Add = nullptr;
  QPushButton* Btn_Close = nullptr;
  QProgressBar* AniIndicator_Progress = nullptr;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void SetBusy(bool ABusy);
  void AddRow(const TEnterpriseMember& AMember);
  void RefreshInfo();
  void UpdateActions();
  QList<TMemberListBoxItem*> TickedRows() const;
  void RowClicked(QListWidgetItem* AItem);
  void AddClick();
  void RecentAddClick();
  void RemoveClick();
  void ChangeOwnerClick();

  TEnterpriseProjectContributorsPresenter* FPresenter = nullptr;  // child
};

}  // namespace tavlo
