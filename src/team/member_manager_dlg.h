#pragma once

// "Team management": the members of the user's team with a group filter, the
// selected row's role and group editors where the permissions allow, invite,
// remove and refresh, and links to the company and group dialogs. The
// service decides every change; a refused one puts the editors back.

#include <QList>
#include <functional>

#include "team/member_manager_presenter.h"
#include "toolkit/dialog_form.h"

class QComboBox;
class QLabel;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TLSListBox;
class TMemberListBoxItem;

class TFrm_EnterpriseMemberManager : public TFrm_Dialog, public IEnterpriseMemberManagerView {
  Q_OBJECT
 public:
  // Reads the members and the groups.
  explicit TFrm_EnterpriseMemberManager(QWidget* AOwner = nullptr);
  ~TFrm_EnterpriseMemberManager() override;

  // Called when the company information changed.
  std::function<void()> FOnInfoChange;
  TEnterpriseMemberManagerPresenter& Presenter() { return *FPresenter; }
  bool IsWaiting() const;
  // The selected row's editors; null where the row has none.
  QComboBox* GroupBox() const { return FCmbGroup; }
  QComboBox* RoleBox() const { return FCmbRole; }
  TMemberListBoxItem* SelectedRow() const;

  // IEnterpriseMemberManagerView
  void ShowGroupInfo() override;
  void ShowCompanyInfo() override;
  void InitMemberList(const QList<TEnterpriseMember>& AMembers) override;
  void InitGroupsList(const QList<TEnterpriseGroupInfo>& AGroups) override;
  void AddMember(const TEnterpriseMember& AMember) override;
  void RemoveMember(const TEnterpriseMember& AMember) override;
  void SetMemberInfo(const TEnterpriseMember& AMember) override;
  void SetCompanyInfo(const TEnterpriseCompanyInfo& AInfo) override;
  void ToastHint(const QString& AText) override;
  void HideWaiting() override;
  void ShowWaiting() override;
  void RefreshMemberRow(const TEnterpriseMember& AMember) override;
  void SetViewEnable(bool AValue) override;

  QWidget* Lay_CompanyInfo = nullptr;
  QLabel* Lab_Company = nullptr;
  QWidget* Lay_MemberNumber = nullptr;
  QLabel* Lab_MemberNumber = nullptr;
  QWidget* Lay_Edit = nullptr;
  QPushButton* Btn_Remove = nullptr;
  QPushButton* Btn_Invite = nullptr;
  QPushButton* Btn_Refresh = nullptr;
  QWidget* Lay_Group = nullptr;
  QComboBox* Cmb_Group = nullptr;
  QWidget* Lay_Action = nullptr;
  QLabel* Lab_EditCompanyInfo = nullptr;
  QLabel* Lab_GroupManager = nullptr;
  TLSListBox* Lst_Members = nullptr;
  QPushButton* Btn_Help = nullptr;
  QPushButton* Btn_Close = nullptr;
  QWidget* Lay_Indicator = nullptr;
  QProgressBar* AniIndicator_Progress = nullptr;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void AddRow(const TEnterpriseMember& AMember);
  void UpdateVisibility();
  void UpdateMemberCount();
  void UpdateRemove();
  void FilterChanged();
  void RebuildEditors();
  void GroupChosen(int AIndex);
  void RoleChosen(int AIndex);
  void InviteClick();
  void RefreshClick();
  void HelpClick();
  QList<TEnterpriseRole> RolesToGive() const;

  TEnterpriseMemberManagerPresenter* FPresenter = nullptr;
  QComboBox* FCmbGroup = nullptr;
  QComboBox* FCmbRole = nullptr;
};

// The team-management help address, without the sign-in token.
QString TeamManagementHelpURL();

}  // namespace tavlo
