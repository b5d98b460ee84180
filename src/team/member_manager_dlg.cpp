/*
 * Shows the team's members in a list, with a group filter and with editors for group and role
 * inside the selected row. User actions go to the presenter, and results come back through view
 * methods such as InitMemberList, SetMemberInfo and RemoveMember, which change the rows. The group
 * filter works on the presenter's member list without a new request. Permissions decide which
 * controls appear, and for removing and editing the selected member's role counts as well. An
 * overlay blocks the dialog between ShowWaiting and HideWaiting.
 */
#include "team/member_manager_dlg.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "account/access_manager.h"
#include "account/member_list_item.h"
#include "account/user_info.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "team/company_info_dlg.h"
#include "team/group_info_dlg.h"
#include "team/invite_member_dlg.h"
#include "team/member_manager_model.h"
#include "toolkit/list_box.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
using O = TOperationName;

// Shared by both row editors and by the gap left when there is no role editor, so the group box
// keeps its place.
constexpr int kEditorWidth = 110;
const char* const kLinkStyle = "color: #8C8C8C;";
const char* const kLinkHoverStyle = "color: #F95555;";

// Asks about the operation in general, while AllowedTo also takes the role of the member it would
// be done to. Use AllowedTo wherever a particular row is concerned.
bool Allowed(O AOperation) { return GetAccessManager().HaveTeamPermission(AOperation, false); }
bool AllowedTo(TEnterpriseRole ARole, O AOperation) {
  return GetAccessManager().HaveTeamPermisionToOther(ARole, AOperation, false);
}

// A QLabel has no clicked signal, so hover and click are handled by AFilter, whose eventFilter
// must know the label.
QLabel* LinkLabel(QWidget* AParent, const char* AName, QObject* AFilter) {
  auto* label = new QLabel(AParent);
  label->setObjectName(QLatin1String(AName));
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet(QLatin1String(kLinkStyle));
  label->installEventFilter(AFilter);
  return label;
}

// Returns the row widget and hands its layout back through ALayout. Zero margins keep nested rows
// aligned with their surroundings.
QWidget* Row(QWidget* AParent, const char* AName, QHBoxLayout*& ALayout) {
  auto* row = new QWidget(AParent);
  row->setObjectName(QLatin1String(AName));
  ALayout = new QHBoxLayout(row);
  ALayout->setContentsMargins(0, 0, 0, 0);
  return row;
}

}  // namespace

QString TeamManagementHelpURL() {
  // The help page needs no sign-in: the token stays out of the address.
  QUrl url(TURLHelper::EnterpriseURL().FTeamManagerHelper);
  // Only the sid items go and the other parameters stay: a query of "a=1&sid=x" becomes "a=1".
  QUrlQuery query(url);
  query.removeAllQueryItems(QStringLiteral("sid"));
  url.setQuery(query);
  return url.toString();
}

// The order matters: widgets come first, then the connections and texts, then the presenter, and
// last the two requests, whose answers need all of these.
TFrm_EnterpriseMemberManager::TFrm_EnterpriseMemberManager(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseMemberManager"));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(24, 12, 24, 12);
  layout->setSpacing(8);

  QHBoxLayout* top = nullptr;
  auto* header = Row(ContentArea(), "Lay_Header", top);
  QHBoxLayout* companyLayout = nullptr;
  Lay_CompanyInfo = Row(header, "Lay_CompanyInfo", companyLayout);
  Lab_Company = new QLabel(Lay_CompanyInfo);
  Lab_Company->setObjectName(QStringLiteral("Lab_Company"));
  Lab_Company->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
  companyLayout->addWidget(Lab_Company);
  top->addWidget(Lay_CompanyInfo);
  QHBoxLayout* numberLayout = nullptr;
  Lay_MemberNumber = Row(header, "Lay_MemberNumber", numberLayout);
  Lab_MemberNumber = new QLabel(Lay_MemberNumber);
  Lab_MemberNumber->setObjectName(QStringLiteral("Lab_MemberNumber"));
  Lab_MemberNumber->setStyleSheet(QStringLiteral("color: #8C8C8C;"));
  numberLayout->addWidget(Lab_MemberNumber);
  top->addWidget(Lay_MemberNumber);
  top->addStretch(1);
  QHBoxLayout* actionLayout = nullptr;
  Lay_Action = Row(header, "Lay_Action", actionLayout);
  Lab_EditCompanyInfo = LinkLabel(Lay_Action, "Lab_EditCompanyInfo", this);
  Lab_GroupManager = LinkLabel(Lay_Action, "Lab_GroupManager", this);
  actionLayout->addWidget(Lab_EditCompanyInfo);
  actionLayout->addWidget(Lab_GroupManager);
  top->addWidget(Lay_Action);
  Btn_Help = new QPushButton(QStringLiteral("?"), header);
  Btn_Help->setObjectName(QStringLiteral("Btn_Help"));
  Btn_Help->setFixedWidth(28);
  top->addWidget(Btn_Help);
  layout->addWidget(header);

  QHBoxLayout* tools = nullptr;
  auto* toolRow = Row(ContentArea(), "Lay_Tools", tools);
  QHBoxLayout* editLayout = nullptr;
  Lay_Edit = Row(toolRow, "Lay_Edit", editLayout);
  Btn_Invite = new QPushButton(Lay_Edit);
  Btn_Invite->setObjectName(QStringLiteral("Btn_Invite"));
  Btn_Remove = new QPushButton(Lay_Edit);
  Btn_Remove->setObjectName(QStringLiteral("Btn_Remove"));
  Btn_Refresh = new QPushButton(Lay_Edit);
  Btn_Refresh->setObjectName(QStringLiteral("Btn_Refresh"));
  editLayout->addWidget(Btn_Invite);
  editLayout->addWidget(Btn_Remove);
  editLayout->addWidget(Btn_Refresh);
  tools->addWidget(Lay_Edit);
  tools->addStretch(1);
  QHBoxLayout* groupLayout = nullptr;
  Lay_Group = Row(toolRow, "Lay_Group", groupLayout);
  Cmb_Group = new QComboBox(Lay_Group);
  Cmb_Group->setObjectName(QStringLiteral("Cmb_Group"));
  Cmb_Group->setMinimumWidth(140);
  groupLayout->addWidget(Cmb_Group);
  tools->addWidget(Lay_Group);
  layout->addWidget(toolRow);

  auto* members = new QWidget(ContentArea());
  members->setObjectName(QStringLiteral("Lay_Members"));
  auto* membersLayout = new QVBoxLayout(members);
  membersLayout->setContentsMargins(0, 0, 0, 0);
  Lst_Members = new TLSListBox(members);
  Lst_Members->setObjectName(QStringLiteral("Lst_Members"));
  // The list does not take ownership of a delegate; passing the list as its parent is what gets it
  // deleted.
  Lst_Members->setItemDelegate(new TMemberItemDelegate(Lst_Members));
  membersLayout->addWidget(Lst_Members);
  layout->addWidget(members, 1);

  QHBoxLayout* bottomLayout = nullptr;
  auto* bottom = Row(ContentArea(), "Lay_Bottom", bottomLayout);
  bottomLayout->addStretch(1);
  Btn_Close = new QPushButton(bottom);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  bottomLayout->addWidget(Btn_Close);
  layout->addWidget(bottom);

  // Covers the dialog and takes every click while a request runs.
  Lay_Indicator = new QWidget(ContentArea());
  Lay_Indicator->setObjectName(QStringLiteral("Lay_Indicator"));
  Lay_Indicator->setAttribute(Qt::WA_StyledBackground);
  // The name selector limits the translucent background to the overlay itself, so the progress bar
  // inside does not inherit it.
  Lay_Indicator->setStyleSheet(QStringLiteral("#Lay_Indicator { background: rgba(255, 255, 255, 140); }"));
  auto* indicatorLayout = new QVBoxLayout(Lay_Indicator);
  AniIndicator_Progress = new QProgressBar(Lay_Indicator);
  AniIndicator_Progress->setObjectName(QStringLiteral("AniIndicator_Progress"));
  // A range of 0 to 0 shows a running bar without a percentage, as the length of a request is
  // unknown.
  AniIndicator_Progress->setRange(0, 0);
  AniIndicator_Progress->setTextVisible(false);
  AniIndicator_Progress->setFixedSize(160, 6);
  indicatorLayout->addWidget(AniIndicator_Progress, 0, Qt::AlignCenter);
  // The overlay is in no layout, otherwise it would take up space of its own. Its size therefore
  // has to be set by hand, in resizeEvent and ShowWaiting.
  Lay_Indicator->hide();

  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  connect(Btn_Remove, &QPushButton::clicked, this, [this] {
    if (TMemberListBoxItem* row = SelectedRow()) FPresenter->MemberRemove(row->MemberInfo());
  });
  connect(Btn_Invite, &QPushButton::clicked, this, [this] { InviteClick(); });
  connect(Btn_Refresh, &QPushButton::clicked, this, [this] { RefreshClick(); });
  connect(Btn_Help, &QPushButton::clicked, this, [this] { HelpClick(); });
  connect(Cmb_Group, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
  // The editors live in the selected row, and the right to remove depends on that member's role,
  // so both follow the selection.
  connect(Lst_Members, &QListWidget::itemSelectionChanged, this, [this] {
    RebuildEditors();
    UpdateRemove();
  });

  DoCreateInitia({}, TDialogShortKeyTypes{TDialogShortKeyType::StEscape}, false);
  SetEnterButton(nullptr);
  SetContentSize(780, 650);
  SetTitle(Msg(M::msgEnterpriseMemberManagerTitle));
  Btn_Remove->setText(Msg(M::msgDelete));
  Btn_Invite->setText(Msg(M::msgEnterpriseMemberInvite));
  Btn_Refresh->setText(Msg(M::msgRefresh));
  Btn_Close->setText(Msg(M::msgClose));
  Btn_Help->setToolTip(Msg(M::msgHelp));
  Lab_EditCompanyInfo->setText(Msg(M::msgEnterpriseCompanyInfoTitle));
  Lab_GroupManager->setText(Msg(M::msgEnterpriseGroupManagerTilte));

  // UpdateMemberCount and FilterChanged use FPresenter unchecked. The signals connected above
  // cannot reach them earlier, because the group box and the list are still empty.
  FPresenter = new TEnterpriseMemberManagerPresenter(this);
  FPresenter->setParent(this);
  UpdateVisibility();
  Btn_Invite->setEnabled(Allowed(O::soMemberAdd));
  Btn_Remove->setEnabled(false);
  Lab_Company->setText(FPresenter->GetCompanyInfo().FName);
  UpdateMemberCount();
  FPresenter->GetEnterpriseMemberList();
  FPresenter->GroupGetList();
}

TFrm_EnterpriseMemberManager::~TFrm_EnterpriseMemberManager() {
  // Deleted while the form is still whole. Left to the QObject parent, the presenter would outlive
  // this class's members, which its view calls use.
  delete FPresenter;
  FPresenter = nullptr;
}

// Tests the explicit hidden flag, so the answer is also right while the dialog itself is not on
// screen.
bool TFrm_EnterpriseMemberManager::IsWaiting() const { return !Lay_Indicator->isHidden(); }

TMemberListBoxItem* TFrm_EnterpriseMemberManager::SelectedRow() const {
  // Null when nothing is selected or when the item is of another type, so callers must check the
  // result.
  const QList<QListWidgetItem*> selected = Lst_Members->selectedItems();
  return selected.isEmpty() ? nullptr : dynamic_cast<TMemberListBoxItem*>(selected.first());
}

void TFrm_EnterpriseMemberManager::resizeEvent(QResizeEvent* AEvent) {
  TFrm_Dialog::resizeEvent(AEvent);
  Lay_Indicator->setGeometry(ContentArea()->rect());
}

void TFrm_EnterpriseMemberManager::AddRow(const TEnterpriseMember& AMember) {
  auto* item = new TMemberListBoxItem(Lst_Members);
  // New list items can be ticked by the user by default; members are picked by selection instead.
  item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  item->SetItemType(TMemberItemType::itMember);
  item->SetMemberInfo(AMember);
}

void TFrm_EnterpriseMemberManager::InitMemberList(const QList<TEnterpriseMember>& AMembers) {
  // Painting is held back during the refill, so a long list is not redrawn for each row.
  Lst_Members->setUpdatesEnabled(false);
  Lst_Members->clear();
  for (const TEnterpriseMember& member : AMembers) AddRow(member);
  Lst_Members->setUpdatesEnabled(true);
  // The refill drops the selection, so there is no member to remove.
  Btn_Remove->setEnabled(false);
  UpdateMemberCount();
  UpdateVisibility();
}

void TFrm_EnterpriseMemberManager::InitGroupsList(const QList<TEnterpriseGroupInfo>& AGroups) {
  {
    // clear() and the first addItem() change the current index by themselves. Without the blocker
    // FilterChanged would run on a half-filled box.
    const QSignalBlocker block(Cmb_Group);
    Cmb_Group->clear();
    // Entry 0 stands for all groups and carries ID 0, which the filter code treats as no filter.
    Cmb_Group->addItem(Msg(M::msgEnterpriseGroupAll), 0);
    for (const TEnterpriseGroupInfo& group : AGroups) Cmb_Group->addItem(group.FGroupName, group.FGroupID);
    // Set to -1 silently so that the call below is a real change. With three groups the box has
    // four entries and already stands at 0; going from 0 to -1 unseen and then to 0 with signals
    // on runs FilterChanged exactly once.
    Cmb_Group->setCurrentIndex(-1);
  }
  Cmb_Group->setCurrentIndex(0);
}

void TFrm_EnterpriseMemberManager::AddMember(const TEnterpriseMember& AMember) {
  AddRow(AMember);
  UpdateMemberCount();
  UpdateRemove();
}

void TFrm_EnterpriseMemberManager::RemoveMember(const TEnterpriseMember& AMember) {
  for (int i = 0; i < Lst_Members->count(); ++i) {
    auto* item = dynamic_cast<TMemberListBoxItem*>(Lst_Members->item(i));
    // Matched by ID, since the other fields of AMember may differ from what the row holds.
    if (item != nullptr && item->MemberInfo().FID == AMember.FID) {
      // takeItem() hands the item over to the caller, so it must be deleted here.
      delete Lst_Members->takeItem(i);
      break;
    }
  }
  UpdateMemberCount();
  UpdateRemove();
}

void TFrm_EnterpriseMemberManager::SetMemberInfo(const TEnterpriseMember& AMember) {
  // The filter's group ID, or 0 for all groups. An index of 0 or -1, the latter in an empty box,
  // both mean no filter.
  const int filter = Cmb_Group->currentIndex() > 0 ? Cmb_Group->currentData().toInt() : 0;
  // Runs backwards because rows may be taken out: removing row 2 of 4 moves row 3 to position 2,
  // and that row has already been checked.
  for (int i = Lst_Members->count() - 1; i >= 0; --i) {
    auto* item = dynamic_cast<TMemberListBoxItem*>(Lst_Members->item(i));
    if (item == nullptr || item->MemberInfo().FID != AMember.FID) continue;
    item->SetMemberInfo(AMember);
    // A member moved out of the filtered group leaves the list: with filter 5 and new group 7 the
    // row goes, with filter 0 it stays.
    if (filter != 0 && AMember.FGroupInfo.FGroupID != filter) delete Lst_Members->takeItem(i);
  }
  // The editors hold copies of the group and role, so they are built anew from the changed row, or
  // dropped if the selected row is gone.
  RebuildEditors();
  UpdateRemove();
}

void TFrm_EnterpriseMemberManager::SetCompanyInfo(const TEnterpriseCompanyInfo& AInfo) {
  Lab_Company->setText(AInfo.FName);
  // The callback is optional; calling an empty std::function would throw.
  if (FOnInfoChange) FOnInfoChange();
}

void TFrm_EnterpriseMemberManager::ToastHint(const QString& AText) { TToast::ShowToast(AText, false); }

void TFrm_EnterpriseMemberManager::ShowWaiting() {
  // The size is taken again at each showing and the overlay raised, so that it lies over all its
  // siblings and receives their clicks.
  Lay_Indicator->setGeometry(ContentArea()->rect());
  Lay_Indicator->raise();
  Lay_Indicator->show();
  AniIndicator_Progress->setEnabled(true);
}

void TFrm_EnterpriseMemberManager::HideWaiting() {
  AniIndicator_Progress->setEnabled(false);
  Lay_Indicator->hide();
}

// The argument is not needed, as only the selected row has editors. Rebuilding sets them back to
// the stored data: a box switched to group 7 returns to 5 if the row still holds 5.
void TFrm_EnterpriseMemberManager::RefreshMemberRow(const TEnterpriseMember&) { RebuildEditors(); }

void TFrm_EnterpriseMemberManager::SetViewEnable(bool AValue) {
  // Only false has an effect; passing true does not bring hidden parts back.
  if (AValue) return;
  for (QWidget* part : {Lay_CompanyInfo, Lay_MemberNumber, Lay_Edit, Lay_Action, Lay_Group}) part->hide();
}

void TFrm_EnterpriseMemberManager::UpdateVisibility() {
  Lay_Group->setVisible(true);
  Lab_EditCompanyInfo->setVisible(Allowed(O::soCompanyEditInfo));
  Lab_GroupManager->setVisible(Allowed(O::soGroupEditInfo));
  Btn_Invite->setVisible(Allowed(O::soMemberAdd));
  Btn_Remove->setVisible(Allowed(O::soMemberRemove));
  Btn_Refresh->setVisible(true);
  // Uses isHidden(), not isVisible(): the constructor calls this before the dialog is shown, when
  // isVisible() would be false for every button.
  Lay_Edit->setVisible(!Btn_Invite->isHidden() || !Btn_Remove->isHidden() || !Btn_Refresh->isHidden());
}

// The first number is the count of rows in the list at this moment and the second the limit from
// the presenter: 12 rows and a limit of 50 fill the text's marks with 12 and 50, in that order.
void TFrm_EnterpriseMemberManager::UpdateMemberCount() {
  Lab_MemberNumber->setText(FillTextMarks(
      Msg(M::msgEnterpriseMemberCountInfo),
      {QString::number(Lst_Members->count()), QString::number(FPresenter->GetMemberLimit())}));
}

void TFrm_EnterpriseMemberManager::UpdateRemove() {
  const TMemberListBoxItem* row = SelectedRow();
  // The right is checked against the selected member's role, so the button can change from row to
  // row.
  Btn_Remove->setEnabled(row != nullptr && AllowedTo(row->MemberInfo().FRole, O::soMemberRemove));
}

// Builds the rows again from the presenter's list, which holds the members whatever the filter
// shows. With filter 5 only members whose group ID is 5 get a row; with 0 all do.
void TFrm_EnterpriseMemberManager::FilterChanged() {
  const int group = Cmb_Group->currentIndex() > 0 ? Cmb_Group->currentData().toInt() : 0;
  Lst_Members->setUpdatesEnabled(false);
  Lst_Members->clear();
  for (const TEnterpriseMember& member : FPresenter->GetMemberList())
    if (group == 0 || member.FGroupInfo.FGroupID == group) AddRow(member);
  Lst_Members->setUpdatesEnabled(true);
  // The rows are new and none is selected, so the button waits for the next selection.
  Btn_Remove->setEnabled(false);
}

// The roles the signed-in user may hand out: an owner can give admin, member and guest, an admin
// just member and guest, so neither can give their own role. Other roles, or no signed-in user,
// give an empty list.
QList<TEnterpriseRole> TFrm_EnterpriseMemberManager::RolesToGive() const {
  const TUserInfo* user = CurrentTeamUser();
  if (user == nullptr) return {};
  switch (user->EnterpriseInfo().FRole) {
    case TEnterpriseRole::erOwner:
      return {TEnterpriseRole::erAdmin, TEnterpriseRole::erMember, TEnterpriseRole::erGuest};
    case TEnterpriseRole::erAdmin:
      return {TEnterpriseRole::erMember, TEnterpriseRole::erGuest};
    default:
      return {};
  }
}

// Keeps at most one row with editors: it clears them from the whole list, then builds new ones for
// the selected row, as far as the user's rights over that member allow.
void TFrm_EnterpriseMemberManager::RebuildEditors() {
  for (int i = 0; i < Lst_Members->count(); ++i)
    if (Lst_Members->itemWidget(Lst_Members->item(i)) != nullptr) Lst_Members->removeItemWidget(Lst_Members->item(i));
  // The boxes went with the removed row widget. GroupChosen and RoleChosen test these pointers, so
  // they must not keep the old addresses.
  FCmbGroup = nullptr;
  FCmbRole = nullptr;
  TMemberListBoxItem* row = SelectedRow();
  if (row == nullptr) return;
  const TEnterpriseMember& member = row->MemberInfo();
  const bool groupEditor = AllowedTo(member.FRole, O::soGroupEditInfo);
  const bool roleEditor = AllowedTo(member.FRole, O::soMemberSetAdmin);
  if (!groupEditor && !roleEditor) return;

  // Has no parent until setItemWidget at the end gives it to the list; a return added in between
  // would leak it.
  auto* editors = new QWidget();
  editors->setObjectName(QStringLiteral("laygroup"));
  auto* layout = new QHBoxLayout(editors);
  layout->setContentsMargins(0, 8, 4, 8);
  layout->addStretch(1);
  if (groupEditor) {
    FCmbGroup = new QComboBox(editors);
    FCmbGroup->setObjectName(QStringLiteral("comboboxgroup"));
    FCmbGroup->setFixedWidth(kEditorWidth);
    FCmbGroup->setProperty("Tag", member.FGroupInfo.FGroupID);
    FCmbGroup->addItem(Msg(M::msgEnterpriseNoGroup), 0);
    // Entry 0, no group, stays chosen unless the member's group is found. With groups 3 and 7 and
    // a member in 7, the box has three entries when 7 is added, so chosen becomes 2.
    int chosen = 0;
    for (const TEnterpriseGroupInfo& group : FPresenter->GetGroups()) {
      FCmbGroup->addItem(group.FGroupName, group.FGroupID);
      if (group.FGroupID == member.FGroupInfo.FGroupID && member.FGroupInfo.FGroupID != 0)
        chosen = FCmbGroup->count() - 1;
    }
    FCmbGroup->setCurrentIndex(chosen);
    // Connected after the choice, so filling never sends a request.
    connect(FCmbGroup, &QComboBox::activated, this, [this](int AIndex) { GroupChosen(AIndex); });
    layout->addWidget(FCmbGroup);
  }
  if (roleEditor) {
    FCmbRole = new QComboBox(editors);
    FCmbRole->setObjectName(QStringLiteral("comboboxrole"));
    FCmbRole->setFixedWidth(kEditorWidth);
    FCmbRole->setProperty("Tag", static_cast<int>(member.FRole));
    int chosen = 0;
    for (TEnterpriseRole role : RolesToGive()) {
      FCmbRole->addItem(GetEnumStr(role), static_cast<int>(role));
      if (role == member.FRole) chosen = FCmbRole->count() - 1;
    }
    // Without any role to give the box is empty and gets -1. Otherwise the member's role is shown:
    // for an owner looking at a guest the entries are admin, member, guest, and chosen is 2.
    FCmbRole->setCurrentIndex(FCmbRole->count() > 0 ? chosen : -1);
    // activated reports just the user's own choices, not changes made by code, so restoring a
    // value here cannot send a request.
    connect(FCmbRole, &QComboBox::activated, this, [this](int AIndex) { RoleChosen(AIndex); });
    layout->addWidget(FCmbRole);
  } else {
    // The row's role text shows where the role editor does not.
    layout->addSpacing(kEditorWidth);
  }
  // The list takes ownership of the editors and places them over the row.
  Lst_Members->setItemWidget(row, editors);
}

void TFrm_EnterpriseMemberManager::GroupChosen(int AIndex) {
  TMemberListBoxItem* row = SelectedRow();
  if (row == nullptr || FCmbGroup == nullptr || AIndex < 0) return;
  // The entry for no group gives ID 0, so choosing it asks to take the member out of the group.
  const TEnterpriseGroupInfo group{FCmbGroup->itemData(AIndex).toInt(), FCmbGroup->itemText(AIndex)};
  // activated also fires when the user picks the current entry again; that must not cost a
  // request.
  if (group.FGroupID == row->MemberInfo().FGroupInfo.FGroupID) return;
  // The row itself is not changed here; SetMemberInfo does that when it is called with the new
  // data.
  FPresenter->GroupSetMember(row->MemberInfo(), group);
}

void TFrm_EnterpriseMemberManager::RoleChosen(int AIndex) {
  TMemberListBoxItem* row = SelectedRow();
  if (row == nullptr || FCmbRole == nullptr || AIndex < 0) return;
  const auto role = static_cast<TEnterpriseRole>(FCmbRole->itemData(AIndex).toInt());
  // Picking the role the member already has sends nothing.
  if (role == row->MemberInfo().FRole) return;
  FPresenter->SetMemberRole(row->MemberInfo(), role);
}

void TFrm_EnterpriseMemberManager::InviteClick() {
  TFormInviteMember dialog(this);
  dialog.ShowModal();
}

void TFrm_EnterpriseMemberManager::RefreshClick() {
  FPresenter->GetEnterpriseMemberList();
  // The new group list also puts the filter back to all groups, through InitGroupsList.
  FPresenter->GroupGetList();
}

void TFrm_EnterpriseMemberManager::HelpClick() { OpenURL(TeamManagementHelpURL()); }

void TFrm_EnterpriseMemberManager::ShowCompanyInfo() {
  TFrm_EnterpriseCompanyInfoDlg dialog(this);
  // The dialog edits its own information, and only closing it with mrOk passes the result on; any
  // other way out sends nothing.
  dialog.SetInfo(FPresenter->GetCompanyInfo());
  if (dialog.ShowModal() == modal::mrOk) FPresenter->CompanyEditInfo(dialog.GetInfo());
}

void TFrm_EnterpriseMemberManager::ShowGroupInfo() {
  TFrm_EnterpriseGroupInfoDlg dialog(this);
  // Removing a group can also change members who were in it, so both lists are fetched again. The
  // callback may hold this, since the dialog is local and ends before the form.
  dialog.FOnGroupRemove = [this] {
    FPresenter->GetEnterpriseMemberList();
    FPresenter->GroupGetList();
  };
  dialog.ShowModal();
}

bool TFrm_EnterpriseMemberManager::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // This comparison is also what makes the static_cast below valid: both objects are known to be
  // QLabels.
  if (AWatched == Lab_EditCompanyInfo || AWatched == Lab_GroupManager) {
    auto* label = static_cast<QLabel*>(AWatched);
    switch (AEvent->type()) {
      case QEvent::Enter:
        label->setStyleSheet(QLatin1String(kLinkHoverStyle));
        break;
      case QEvent::Leave:
        label->setStyleSheet(QLatin1String(kLinkStyle));
        break;
      case QEvent::MouseButtonRelease:
        // Acts on release of the left button, as a push button does. Returning true ends the
        // handling of the event, while hover events and other buttons go on to the base class.
        if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
          if (AWatched == Lab_EditCompanyInfo) ShowCompanyInfo();
          else ShowGroupInfo();
          return true;
        }
        break;
      default:
        break;
    }
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

}  // namespace tavlo
