#pragma once

// The project members dialog of a team project: contributors by name or
// e-mail; the project's owner adds people by e-mail or from those added
// lately, removes them and changes the name shown for them. For the open
// project the list read also becomes the project's team member list.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/document_params.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace tavlo {

class TProjectInfo;
class TProjectManager;

// One person: colour tag with the initial, the name (or e-mail), an optional
// check mark and the creator tag.
class TMemberItem : public QWidget {
  Q_OBJECT
 public:
  explicit TMemberItem(const TEnterpriseMemberInfo& AInfo, bool AShowsCheck, QWidget* AParent = nullptr);

  const TEnterpriseMemberInfo& MemberInfo() const { return FMemberInfo; }
  void SetMemberInfo(const TEnterpriseMemberInfo& AInfo);
  bool IsChecked() const { return FChecked; }
  void SetChecked(bool AValue);
  // The shown text: the trimmed name, or the trimmed e-mail when the name is blank.
  QString ShownText() const;
  bool RoleTagVisible() const;

  QLabel* ColorTag = nullptr;
  QLabel* Text = nullptr;
  QLabel* Check = nullptr;
  QLabel* Role = nullptr;

 private:
  void ApplyStyle();
  TEnterpriseMemberInfo FMemberInfo;
  bool FShowsCheck = false;
  bool FChecked = false;
};

class TFrm_EnterpriseContributorsDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_EnterpriseContributorsDlg(QWidget* AOwner = nullptr);

  // Not owned; must outlive the dialog.
  void SetProjectInfo(const TProjectInfo* AInfo);
  void SetProjectManager(TProjectManager* AManager) { FProjectManager = AManager; }
  const QList<TEnterpriseMemberInfo>& MemberList() const { return FMemberList; }
  QList<TMemberItem*> Rows() const;
  TMemberItem* SelectedRow() const;
  // Asks the service for the contributors and shows them.
  void ReadContributors();

  QLabel* Txt_ProjectInfo = nullptr;
  QWidget* Lay_Action = nullptr;
  QPushButton* Btn_Remove = nullptr;
  QPushButton* Btn_Edit = nullptr;
  QListWidget* Lst_Members = nullptr;
  QWidget* Lay_Input = nullptr;
  QLineEdit* Edt_UserEmail = nullptr;
  QLabel* Lab_Prompt = nullptr;
  QPushButton* Btn_RecentAdd = nullptr;
  QPushButton* Btn_Add = nullptr;
  QPushButton* Btn_Close = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  bool IsMine() const;
  // Enter released after it was pressed inside the dialog adds the address.
  bool EnterReleased(QKeyEvent* AEvent);
  void SelectionChanged();
  void AddByEmail();
  void RemoveSelected();
  void EditSelected();
  void ShowRecentAdd();
  void UpdateCount();

  const TProjectInfo* FProjectInfo = nullptr;
  TProjectManager* FProjectManager = nullptr;  // not owned; outlives the modal dialog
  QList<TEnterpriseMemberInfo> FMemberList;
  bool FIsKeyPressed = false;
  bool FShownOnce = false;
};

// Picks people added lately to other projects and invites the ticked ones.
class TFrm_EnterpriseAddContributorDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_EnterpriseAddContributorDlg(QWidget* AOwner = nullptr);

  const QList<TEnterpriseMemberInfo>* FAllMemberInfo = nullptr;
  QString FProjectID;
  int AddCount() const { return FAddCount; }
  QList<TMemberItem*> Rows() const;

  QListWidget* Lst_Members = nullptr;
  QLabel* Txt_NoMember = nullptr;
  QPushButton* Btn_Add = nullptr;
  QPushButton* Btn_Cancel = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void Fill(const QList<TEnterpriseMemberInfo>& AMembers);
  void UpdateState();
  void Invite();

  int FAddCount = 0;
  bool FShownOnce = false;
};

}  // namespace tavlo
