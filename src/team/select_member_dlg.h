#pragma once

// The member picker: the team's members, read anew at every opening, with a
// check mark per row; OK is enabled while a row is ticked. Shown modally; the
// caller reads GetSelectMembers only after OK.

#include <QList>

#include "account/enterprise_types.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TEnterpriseMemberManagerModel;
class TLSListBox;

class TFrm_EnterpriseSelectMemberDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  // Starts reading the team's members.
  explicit TFrm_EnterpriseSelectMemberDlg(QWidget* AOwner = nullptr);
  ~TFrm_EnterpriseSelectMemberDlg() override;

  void InitDlgInfo(const TSelectMemberDlgInfo& AInfo);
  const TSelectMemberDlgInfo& DlgInfo() const { return FInfo; }
  // The members of the ticked rows, from the last row to the first.
  QList<TEnterpriseMember> GetSelectMembers() const;
  bool IsBusy() const;

  QWidget* Lay_Background = nullptr;
  TLSListBox* Lst_Members = nullptr;
  QLabel* Lab_Hint = nullptr;
  QPushButton* Btn_OK = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QProgressBar* AniIndicator_Progress = nullptr;

 private:
  void SetBusy(bool ABusy);
  void MembersRead(const QList<TEnterpriseMember>& AMembers);
  void MembersFailed(const QString& AMessage);
  void RowClicked(QListWidgetItem* AItem);
  void UpdateOK();

  TEnterpriseMemberManagerModel* FMemberModel = nullptr;  // child
  TSelectMemberDlgInfo FInfo;
};

}  // namespace tavlo
