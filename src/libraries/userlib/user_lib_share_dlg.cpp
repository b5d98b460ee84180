/*
 * Implements the member sharing of one library as a round trip. A click makes the presenter send a
 * request through the model and puts the dialog into its busy state; the reply changes the model,
 * then the rows, and ends the busy state. The model's member list is the source of the count
 * shown, so it has to be changed before the view is told. Members are matched by FID throughout,
 * both in the model's list and in the rows.
 */
#include "libraries/userlib/user_lib_share_dlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/member_list_item.h"
#include "core/input_validators.h"
#include "foundation/message_strs.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_group.h"
#include "team/enterprise_net_manager.h"
#include "team/select_member_dlg.h"
#include "toolkit/list_box.h"

namespace tavlo {

// ---- model -------------------------------------------------------------------------

QString TEnterpriseLibShareModel::LibID() const { return FUserLib != nullptr ? FUserLib->UserLibInfo().FLibID : QString(); }

// LibID() is read when the call is made, so a later SetUserLib does not redirect a request already
// sent. With no library set the id is empty. The same holds for the three requests below.
void TEnterpriseLibShareModel::RequestMemberList(std::function<void(const QList<TEnterpriseMember>&)> ASuccess,
                                                 TTextProc AFail) {
  GetEnterpriseNetManager().GetLibShareMemberList(this, LibID(), std::move(ASuccess), std::move(AFail));
}

void TEnterpriseLibShareModel::RequestAddMember(const QList<TEnterpriseMember>& AUserList, TTextProc ASuccess,
                                                TTextProc AFail) {
  GetEnterpriseNetManager().LibAddMember(this, LibID(), AUserList, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseLibShareModel::RequestAddMemberByEmail(const QString& AEmail, TTextProc ASuccess, TTextProc AFail) {
  GetEnterpriseNetManager().LibAddMemberByEmail(this, LibID(), AEmail, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseLibShareModel::RequestRemoveMember(const QList<TEnterpriseMember>& AUserList, TTextProc ASuccess,
                                                   TTextProc AFail) {
  GetEnterpriseNetManager().LibRemoveMember(this, LibID(), AUserList, std::move(ASuccess), std::move(AFail));
}

// Removes entries with the same FID before appending, so adding a known member replaces its record
// instead of doubling it. With ids 1, 2, 3 in the list, adding 2 and 4 gives 1, 3, 2, 4.
void TEnterpriseLibShareModel::AddMember(const QList<TEnterpriseMember>& AMemberList) {
  RemoveMember(AMemberList);
  FMemberList << AMemberList;
}

// Compares FID alone, so a record whose other fields have changed still matches. Ids that are not
// in the list are ignored.
void TEnterpriseLibShareModel::RemoveMember(const QList<TEnterpriseMember>& AMemberList) {
  for (const TEnterpriseMember& member : AMemberList) {
    FMemberList.removeIf([&](const TEnterpriseMember& AOld) { return AOld.FID == member.FID; });
  }
}

// ---- presenter ---------------------------------------------------------------------

TEnterpriseLibSharePresenter::TEnterpriseLibSharePresenter(IEnterpriseLibShareView* AView)
    : FView(AView), FModel(std::make_unique<TEnterpriseLibShareModel>()) {}

TEnterpriseLibSharePresenter::~TEnterpriseLibSharePresenter() = default;

// The callbacks hold a bare this. That relies on the requests ending with the model, which the
// presenter owns.
void TEnterpriseLibSharePresenter::GetMemberList() {
  FModel->RequestMemberList(
      [this](const QList<TEnterpriseMember>& AMembers) {
        // Must come before InitMemberList, because the view reads its count back from the model
        // while it fills the rows.
        FModel->RefreshMemberList(AMembers);
        FView->InitMemberList(AMembers);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

// The members are captured by value because the reply arrives after the caller's list has gone out
// of scope.
void TEnterpriseLibSharePresenter::MemberAdd(const QList<TEnterpriseMember>& AMembers) {
  FModel->RequestAddMember(
      AMembers,
      [this, AMembers](const QString& AText) {
        // ToastHint also ends the busy state. The view's AddMember and RemoveMember do not, so
        // without this call the dialog would stay disabled after a success.
        FView->ToastHint(AText);
        FModel->AddMember(AMembers);
        FView->AddMember(AMembers);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

// Only the address is known here, not the member record that belongs to it, so a success fetches
// the whole list again. InitMemberList then ends the busy state, and the reply's own text is not
// shown.
void TEnterpriseLibSharePresenter::MemberAddByEmail(const QString& AEmail) {
  FModel->RequestAddMemberByEmail(
      AEmail, [this](const QString&) { GetMemberList(); }, [this](const QString& AText) { FView->ToastHint(AText); });
}

void TEnterpriseLibSharePresenter::MemberRemove(const QList<TEnterpriseMember>& AMembers) {
  FModel->RequestRemoveMember(
      AMembers,
      [this, AMembers](const QString& AText) {
        FView->ToastHint(AText);
        // The model drops the members first, so that the count the view takes in RemoveMember is
        // already the reduced one.
        FModel->RemoveMember(AMembers);
        FView->RemoveMember(AMembers);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

// ---- view ----------------------------------------------------------------------------

TFrm_EnterpriseLibShareDlg::TFrm_EnterpriseLibShareDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseLibShareDlg"));
  FPresenter = std::make_unique<TEnterpriseLibSharePresenter>(this);
  auto* outer = new QVBoxLayout(ContentArea());
  outer->setContentsMargins(20, 10, 20, 10);
  // Everything the user can edit sits in this one widget, so disabling it blocks all input at
  // once. The progress bar is placed outside it and stays live.
  FLayBackground = new QWidget(ContentArea());
  FLayBackground->setObjectName(QStringLiteral("Lay_Background"));
  auto* layout = new QVBoxLayout(FLayBackground);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* input = new QHBoxLayout;
  input->setSpacing(0);
  FEdtUserEmail = new QLineEdit(FLayBackground);
  FEdtUserEmail->setObjectName(QStringLiteral("Edt_UserEmail"));
  FEdtUserEmail->setFixedHeight(30);
  input->addWidget(FEdtUserEmail, 1);
  FBtnAdd = new QPushButton(QStringLiteral("+"), FLayBackground);
  FBtnAdd->setObjectName(QStringLiteral("Btn_Add"));
  FBtnAdd->setFixedSize(48, 30);
  FBtnRecentAdd = new QPushButton(QStringLiteral("\u25BE"), FLayBackground);
  FBtnRecentAdd->setObjectName(QStringLiteral("Btn_RecentAdd"));
  FBtnRecentAdd->setFixedSize(22, 30);
  for (QPushButton* b : {FBtnAdd, FBtnRecentAdd})
    b->setStyleSheet(QStringLiteral("QPushButton { background: #e5484d; color: white; border: none; "
                                    "border-right: 1px solid white; }"));
  input->addWidget(FBtnAdd);
  input->addWidget(FBtnRecentAdd);
  layout->addLayout(input);
  auto* header = new QHBoxLayout;
  FLabName = new QLabel(FLayBackground);
  FLabName->setObjectName(QStringLiteral("Lab_Name"));
  QFont big = FLabName->font();
  big.setPixelSize(16);
  FLabName->setFont(big);
  FLabShareCount = new QLabel(FLayBackground);
  FLabShareCount->setObjectName(QStringLiteral("Lab_ShareCount"));
  FLabShareCount->setStyleSheet(QStringLiteral("color: #999999;"));
  header->addWidget(FLabName);
  header->addStretch();
  header->addWidget(FLabShareCount);
  layout->addLayout(header);
  FLstUser = new TLSListBox(FLayBackground);
  FLstUser->setObjectName(QStringLiteral("Lst_User"));
  // setItemDelegate does not take ownership; the list as QObject parent is what deletes the
  // delegate.
  FLstUser->setItemDelegate(new TMemberItemDelegate(FLstUser));
  layout->addWidget(FLstUser, 1);
  FLabNoMember = new QLabel(FLstUser);
  FLabNoMember->setObjectName(QStringLiteral("Lab_NoMember"));
  FLabNoMember->setAlignment(Qt::AlignCenter);
  // The label is a child of the list and in no layout, so it needs fixed coordinates. Its width of
  // 480 is the content width of 520 less the two side margins of 20.
  FLabNoMember->setGeometry(0, 150, 480, 30);
  auto* bottom = new QHBoxLayout;
  FBtnRemove = new QPushButton(FLayBackground);
  FBtnRemove->setObjectName(QStringLiteral("Btn_Remove"));
  FBtnRemove->setFixedSize(75, 30);
  FBtnRemove->setEnabled(false);
  bottom->addWidget(FBtnRemove);
  bottom->addStretch();
  layout->addLayout(bottom);
  outer->addWidget(FLayBackground, 1);
  FAniIndicator = new QProgressBar(ContentArea());
  FAniIndicator->setObjectName(QStringLiteral("AniIndicator_Progress"));
  // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a percentage.
  FAniIndicator->setRange(0, 0);
  FAniIndicator->setFixedSize(120, 8);
  FAniIndicator->hide();
  outer->addWidget(FAniIndicator, 0, Qt::AlignCenter);
  SetContentSize(520, 520);
  DoCreateInitia({TDialogButtonType::BtCancel}, {TDialogShortKeyType::StEscape}, false);
  if (ButtonCancel() != nullptr) ButtonCancel()->setObjectName(QStringLiteral("Btn_Close"));
  connect(FBtnAdd, &QPushButton::clicked, this, [this] { Btn_AddClick(); });
  connect(FEdtUserEmail, &QLineEdit::returnPressed, this, [this] { Btn_AddClick(); });
  connect(FBtnRecentAdd, &QPushButton::clicked, this, [this] { Btn_RecentAddClick(); });
  connect(FBtnRemove, &QPushButton::clicked, this, [this] { Btn_RemoveClick(); });
  // A click anywhere on a row flips its tick, and the Remove button follows. Clicks are ignored
  // while a request is running, so the ticks cannot change under it.
  connect(FLstUser, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
    auto* row = dynamic_cast<TMemberListBoxItem*>(AItem);
    if (row == nullptr || IsBusy()) return;
    row->SetIsChecked(!row->IsChecked());
    UpdateRemove();
  });
}

TFrm_EnterpriseLibShareDlg::~TFrm_EnterpriseLibShareDlg() = default;

// Uses the widgets without testing them, so it must not run before the constructor has created
// them. Only the cancel button, which comes from the base class, is tested.
void TFrm_EnterpriseLibShareDlg::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgUserLibShare));
  FBtnRemove->setText(Msg(TFeskMessageID::msgDelete));
  if (ButtonCancel() != nullptr) ButtonCancel()->setText(Msg(TFeskMessageID::msgClose));
  FLabNoMember->setText(Msg(TFeskMessageID::msgEnterpriseLibShareNoMemberHint));
  FEdtUserEmail->setPlaceholderText(Msg(TFeskMessageID::msgEnterpriseProjectContributorsInputUserEmailPrompt));
  FBtnAdd->setToolTip(Msg(TFeskMessageID::msgAdd));
  FBtnRecentAdd->setToolTip(Msg(TFeskMessageID::msgEnterpriseProjectAddTeamMember));
}

// Starts the fetch of the members and then turns busy. The reply callbacks end the busy state, so
// they have to run after this method has returned. A null library is accepted and clears the name.
void TFrm_EnterpriseLibShareDlg::SetUserLib(TFeskUserLibAsset* ALib) {
  FPresenter->SetUserLib(ALib);
  FPresenter->GetMemberList();
  FLabName->setText(ALib != nullptr ? ALib->Name() : QString());
  SetBusy(true);
}

// isVisible is false for a child of a dialog that is not shown yet, even after setVisible(true).
// The disabled background covers that case, so a fetch started before the dialog opens still
// counts as busy.
bool TFrm_EnterpriseLibShareDlg::IsBusy() const { return FAniIndicator->isVisible() || !FLayBackground->isEnabled(); }

void TFrm_EnterpriseLibShareDlg::SetBusy(bool AOn) {
  FAniIndicator->setVisible(AOn);
  FAniIndicator->setEnabled(AOn);
  FLayBackground->setEnabled(!AOn);
}

// All failure callbacks of the presenter end here, which is why it first gives the input back to
// the user. The hook that shows the text is optional.
void TFrm_EnterpriseLibShareDlg::ToastHint(const QString& AText) {
  SetBusy(false);
  if (UserLibPrompts().Toast) UserLibPrompts().Toast(AText);
}

void TFrm_EnterpriseLibShareDlg::AppendRow(const TEnterpriseMember& AMember) {
  // No addItem follows: a QListWidgetItem built with a list as its parent is inserted at the end
  // and owned by that list.
  auto* row = new TMemberListBoxItem(FLstUser);
  // The itemClicked handler flips the tick. If Qt could also toggle the item, one click might
  // change it twice.
  row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
  row->SetItemType(TMemberItemType::itContributor);
  row->SetMemberInfo(AMember);
}

void TFrm_EnterpriseLibShareDlg::InitMemberList(const QList<TEnterpriseMember>& AList) {
  // Repainting is held back so that the list is drawn once after the refill and not after each
  // row.
  FLstUser->setUpdatesEnabled(false);
  // Deletes the old rows and their ticks, so no row pointer may be kept across a refresh.
  FLstUser->clear();
  for (const TEnterpriseMember& member : AList) AppendRow(member);
  FLstUser->setUpdatesEnabled(true);
  RefreshShareCount();
  SetBusy(false);
}

void TFrm_EnterpriseLibShareDlg::RefreshShareCount() {
  const int count = FPresenter->ShareMemberCount();
  // Writes the number back into the library's own record, so other readers of that record see it
  // too.
  if (TFeskUserLibAsset* lib = FPresenter->UserLib()) lib->UserLibInfo().FShareCount = count;
  QString text = Msg(TFeskMessageID::msgUserLibShareCount);
  // Replaces each "%d" in the translated text: with 3 members it becomes 3.
  FLabShareCount->setText(text.replace(QLatin1String("%d"), QString::number(count)));
  FLabNoMember->setVisible(count == 0);
  UpdateRemove();
}

void TFrm_EnterpriseLibShareDlg::UpdateRemove() { FBtnRemove->setEnabled(!GetSelectedMembers(*FLstUser).isEmpty()); }

void TFrm_EnterpriseLibShareDlg::Btn_AddClick() {
  const QString email = FEdtUserEmail->text().trimmed();
  // An invalid address ends here with a hint; no request is sent and the text stays in the box.
  if (!IsValidEmail(email)) {
    ToastHint(Msg(TFeskMessageID::msgEnterpriseProjectContributorsInputUserEmailErrorHint));
    return;
  }
  FPresenter->MemberAddByEmail(email);
  SetBusy(true);
}

void TFrm_EnterpriseLibShareDlg::Btn_RecentAddClick() { ShowAddMember(FPresenter->SharedMembers()); }

void TFrm_EnterpriseLibShareDlg::ShowAddMember(const QList<TEnterpriseMember>& AList) {
  // Declared outside the block so that the picks outlive the picker, which is destroyed before the
  // request is sent.
  QList<TEnterpriseMember> chosen;
  {
    TFrm_EnterpriseSelectMemberDlg picker(this);
    TSelectMemberDlgInfo info;
    info.FTitle = Msg(TFeskMessageID::msgEnterpriseLibAddTitle);
    info.FOKText = Msg(TFeskMessageID::msgOK);
    info.FCancelText = Msg(TFeskMessageID::msgCancel);
    info.FIsContainSelf = false;
    info.FAddMembers = AList;
    picker.InitDlgInfo(info);
    if (picker.exec() != QDialog::Accepted) return;
    chosen = picker.GetSelectMembers();
  }
  // Accepting with nobody chosen must not send a request or turn the dialog busy.
  if (chosen.isEmpty()) return;
  FPresenter->MemberAdd(chosen);
  SetBusy(true);
}

void TFrm_EnterpriseLibShareDlg::AddMember(const QList<TEnterpriseMember>& AList) {
  for (const TEnterpriseMember& member : AList) AppendRow(member);
  RefreshShareCount();
}

void TFrm_EnterpriseLibShareDlg::Btn_RemoveClick() {
  if (FLstUser->currentItem() == nullptr) return;
  const QList<TEnterpriseMember> members = GetSelectedMembers(*FLstUser);
  if (members.isEmpty()) return;
  FPresenter->MemberRemove(members);
  SetBusy(true);
}

void TFrm_EnterpriseLibShareDlg::RemoveMember(const QList<TEnterpriseMember>& AList) {
  for (const TEnterpriseMember& member : AList) {
    // Looks from the bottom up and removes the last row with this FID. The search stops there
    // because taking a row shifts the indexes.
    for (int i = FLstUser->count() - 1; i >= 0; --i) {
      auto* row = dynamic_cast<TMemberListBoxItem*>(FLstUser->item(i));
      if (row != nullptr && row->MemberInfo().FID == member.FID) {
        // takeItem gives ownership back to the caller, so the row would leak without the delete.
        delete FLstUser->takeItem(i);
        break;
      }
    }
  }
  FBtnRemove->setEnabled(false);
  RefreshShareCount();
}

}  // namespace tavlo
