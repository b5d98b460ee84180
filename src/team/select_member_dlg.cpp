/*
 * Shows the team's members with a tick mark per row and hands the ticked ones to the caller. The
 * constructor builds the widgets, goes busy and asks the model for the members; the answer arrives
 * in MembersRead, which fills the list, or in MembersFailed, which shows the text. InitDlgInfo has
 * to run before that answer, because the rows are filtered by FInfo only once. The tick marks in
 * the rows are the sole record of the choice: GetSelectMembers reads them, and the state of OK
 * follows from it.
 */
#include "team/select_member_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/member_list_item.h"
#include "foundation/message_strs.h"
#include "team/busy_bar.h"
#include "team/member_manager_model.h"
#include "toolkit/list_box.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

}  // namespace

TFrm_EnterpriseSelectMemberDlg::TFrm_EnterpriseSelectMemberDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseSelectMemberDlg"));
  auto* outer = new QVBoxLayout(ContentArea());
  outer->setContentsMargins(0, 0, 0, 0);
  Lay_Background = new QWidget(ContentArea());
  Lay_Background->setObjectName(QStringLiteral("Lay_Background"));
  outer->addWidget(Lay_Background);
  auto* layout = new QVBoxLayout(Lay_Background);
  layout->setContentsMargins(20, 12, 20, 12);
  layout->setSpacing(8);

  Lst_Members = new TLSListBox(Lay_Background);
  Lst_Members->setObjectName(QStringLiteral("Lst_Members"));
  Lst_Members->setItemDelegate(new TMemberItemDelegate(Lst_Members));
  layout->addWidget(Lst_Members, 1);
  Lab_Hint = new QLabel(Lay_Background);
  Lab_Hint->setObjectName(QStringLiteral("Lab_Hint"));
  Lab_Hint->setWordWrap(true);
  Lab_Hint->setStyleSheet(QStringLiteral("color: #E0403A;"));
  Lab_Hint->hide();
  layout->addWidget(Lab_Hint);
  AniIndicator_Progress = NewBusyBar(Lay_Background);
  layout->addWidget(AniIndicator_Progress);

  auto* buttons = new QWidget(Lay_Background);
  buttons->setObjectName(QStringLiteral("Lay_Button"));
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  buttonsLayout->addStretch(1);
  Btn_Cancel = new QPushButton(buttons);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  Btn_OK = new QPushButton(buttons);
  Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
  Btn_OK->setEnabled(false);
  buttonsLayout->addWidget(Btn_Cancel);
  buttonsLayout->addWidget(Btn_OK);
  layout->addWidget(buttons);
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  connect(Btn_OK, &QPushButton::clicked, this, [this] { done(modal::mrOk); });
  connect(Lst_Members, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) { RowClicked(AItem); });

  DoCreateInitia({}, TDialogShortKeyTypes{TDialogShortKeyType::StEscape}, false);
  SetContentSize(420, 460);
  // Default captions, in use until InitDlgInfo puts its own in their place.
  Btn_OK->setText(Msg(M::msgOK));
  Btn_Cancel->setText(Msg(M::msgCancel));

  FMemberModel = new TEnterpriseMemberManagerModel(this);
  // Busy is set before the request goes out, so whichever callback answers finds it set and clears
  // it.
  SetBusy(true);
  FMemberModel->RequestMemberList([this](const QList<TEnterpriseMember>& AMembers) { MembersRead(AMembers); },
                                  [this](const QString& AMessage) { MembersFailed(AMessage); });
}

// Both callbacks of the request capture this and touch its widgets or FInfo. Left to Qt's
// parent-child cleanup, the model would be deleted only in a base class destructor, when FInfo is
// already gone.
TFrm_EnterpriseSelectMemberDlg::~TFrm_EnterpriseSelectMemberDlg() {
  // The model goes first, taking its request with it.
  delete FMemberModel;
  FMemberModel = nullptr;
}

void TFrm_EnterpriseSelectMemberDlg::InitDlgInfo(const TSelectMemberDlgInfo& AInfo) {
  FInfo = AInfo;
  SetTitle(FInfo.FTitle);
  Btn_OK->setText(FInfo.FOKText);
  Btn_Cancel->setText(FInfo.FCancelText);
}

QList<TEnterpriseMember> TFrm_EnterpriseSelectMemberDlg::GetSelectMembers() const {
  return GetSelectedMembers(*Lst_Members);
}

// isHidden tells whether the bar itself was hidden; isVisible would also be false while the dialog
// is not on screen yet, although the read already runs.
bool TFrm_EnterpriseSelectMemberDlg::IsBusy() const { return !AniIndicator_Progress->isHidden(); }

void TFrm_EnterpriseSelectMemberDlg::SetBusy(bool ABusy) {
  AniIndicator_Progress->setVisible(ABusy);
  AniIndicator_Progress->setEnabled(ABusy);
  Lst_Members->setEnabled(!ABusy);
  Btn_OK->setEnabled(!ABusy && !GetSelectMembers().isEmpty());
  // Cancel stays usable, so a slow read never holds the user.
}

void TFrm_EnterpriseSelectMemberDlg::MembersRead(const QList<TEnterpriseMember>& AMembers) {
  SetBusy(false);
  FMemberModel->RefreshMemberList(AMembers);
  const qint32 self = CurrentTeamUserID();
  Lst_Members->setUpdatesEnabled(false);
  Lst_Members->clear();
  for (const TEnterpriseMember& member : AMembers) {
    // With members 3, 7 and 9 read, 7 in FAddMembers, 9 the current user and FIsContainSelf false,
    // only 3 gets a row. A current ID of 0 leaves nobody out as self.
    const bool added = std::any_of(FInfo.FAddMembers.cbegin(), FInfo.FAddMembers.cend(),
                                   [&](const TEnterpriseMember& AOther) { return AOther.FID == member.FID; });
    if (added) continue;
    if (!FInfo.FIsContainSelf && self != 0 && member.FID == self) continue;
    auto* item = new TMemberListBoxItem(Lst_Members);
    // The row toggles on a click anywhere; the item's own check box would toggle twice.
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    item->SetItemType(TMemberItemType::itMember);
    item->SetMemberInfo(member);
  }
  Lst_Members->setUpdatesEnabled(true);
  // SetBusy(false) above judged OK by the rows before the refill, so the new rows need a fresh
  // look.
  UpdateOK();
}

void TFrm_EnterpriseSelectMemberDlg::MembersFailed(const QString& AMessage) {
  Lab_Hint->setText(AMessage);
  Lab_Hint->show();
  SetBusy(false);
}

void TFrm_EnterpriseSelectMemberDlg::RowClicked(QListWidgetItem* AItem) {
  auto* item = dynamic_cast<TMemberListBoxItem*>(AItem);
  if (item == nullptr || IsBusy()) return;
  item->SetIsChecked(!item->IsChecked());
  UpdateOK();
}

// Does not look at IsBusy: its callers get here only once the read is over.
void TFrm_EnterpriseSelectMemberDlg::UpdateOK() { Btn_OK->setEnabled(!GetSelectMembers().isEmpty()); }

}  // namespace tavlo
