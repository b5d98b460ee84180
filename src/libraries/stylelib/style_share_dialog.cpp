/*
 * Shows who a style library is shared with and sends additions and removals to the cloud manager.
 * The dialog calls the presenter, the presenter asks the model, and the model passes the request
 * on to the cloud manager with two callbacks. On success the presenter updates the model's member
 * list first and then the view, because the dialog takes its count from the model. The dialog
 * blocks mouse input from the start of a request until RefreshMembers or ToastHint ends the wait.
 */
#include "libraries/stylelib/style_share_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/member_list_item.h"
#include "foundation/message_strs.h"
#include "libraries/stylelib/style_cloud_manager.h"
#include "libraries/stylelib/style_library_manager.h"
#include "team/select_member_dlg.h"
#include "toolkit/list_box.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

TComStyleLibraryCloudManager& Cloud() { return TComStyleLibraryManager::I().CloudManager(); }

// An empty Make selects the team's picker; an empty Picked makes the dialog read the choice from
// the team's picker type.
struct TPickerHooks {
  TFrm_EnterpriseStyleShareDlg::TPickerFactory Make;
  TFrm_EnterpriseStyleShareDlg::TPickedMembers Picked;
};

// One set of hooks serves every dialog in the process, and it is built on first use.
TPickerHooks& PickerHooks() {
  static TPickerHooks hooks;
  return hooks;
}

}  // namespace

// ---- model

void TComStyleLibraryShareModel::AddMember(const QList<TEnterpriseMember>& AMemberList) {
  // Members held already are taken out first, so an incoming record replaces the old one with the
  // same FID and moves to the end. Holding 1, 2, 3 and adding 2, 4 gives 1, 3, 2, 4.
  RemoveMember(AMemberList);
  FMemberList.append(AMemberList);
}

void TComStyleLibraryShareModel::RemoveMember(const QList<TEnterpriseMember>& AMemberList) {
  for (const TEnterpriseMember& member : AMemberList) {
    FMemberList.removeIf([&member](const TEnterpriseMember& held) { return held.FID == member.FID; });
  }
}

void TComStyleLibraryShareModel::RequestSharedMembers(std::function<void(const QList<TEnterpriseMember>&)> ASuccess,
                                                      TFail AFail) {
  Cloud().GetShareMembers(this, FLib, std::move(ASuccess), std::move(AFail));
}

void TComStyleLibraryShareModel::RequestAddMembers(const QList<TEnterpriseMember>& AMembers, TText ASuccess,
                                                   TFail AFail) {
  Cloud().ShareToMembers(this, FLib, AMembers, std::move(ASuccess), std::move(AFail));
}

void TComStyleLibraryShareModel::RequestRemoveMember(const QList<TEnterpriseMember>& AMembers, TText ASuccess,
                                                     TFail AFail) {
  Cloud().RemoveShareMembers(this, FLib, AMembers, std::move(ASuccess), std::move(AFail));
}

// ---- presenter

TComStyleLibrarySharePresenter::TComStyleLibrarySharePresenter(IComStyleLibraryShareView* AView)
    : FView(AView), FModel(std::make_unique<TComStyleLibraryShareModel>()) {}

TComStyleLibrarySharePresenter::~TComStyleLibrarySharePresenter() = default;

// Replaces the whole list, in the model and in the view. Both callbacks hold the presenter by
// plain pointer and rely on it being alive when they run.
void TComStyleLibrarySharePresenter::GetMembers() {
  FModel->RequestSharedMembers(
      [this](const QList<TEnterpriseMember>& AMembers) {
        FModel->RefreshMemberList(AMembers);
        FView->RefreshMembers(AMembers);
      },
      [this](const QString& AError) { FView->ToastHint(AError); });
}

void TComStyleLibrarySharePresenter::AddMembers(const QList<TEnterpriseMember>& AMembers) {
  FModel->RequestAddMembers(
      AMembers,
      [this, AMembers](const QString& AText) {
        FView->ToastHint(AText);
        // The rows follow the model: a member held already is not added twice.
        QList<TEnterpriseMember> fresh;
        // Must run before the model takes the members; afterwards all of them would count as held
        // and no row would be added. Holding 1, 2 and adding 2, 3 leaves only 3 in fresh.
        for (const TEnterpriseMember& member : AMembers) {
          const QList<TEnterpriseMember> held = FModel->Members();
          if (std::none_of(held.begin(), held.end(), [&member](const TEnterpriseMember& h) { return h.FID == member.FID; })) {
            fresh << member;
          }
        }
        // The model gets the full list, so held records are refreshed too, while the view gets
        // only the new rows. The model goes first because the view's AddMember reads the count
        // from it.
        FModel->AddMember(AMembers);
        FView->AddMember(fresh);
      },
      [this](const QString& AError) { FView->ToastHint(AError); });
}

void TComStyleLibrarySharePresenter::RemoveMembers(const QList<TEnterpriseMember>& AMembers) {
  FModel->RequestRemoveMember(
      AMembers,
      [this, AMembers](const QString& AText) {
        // Besides showing the text, this ends the dialog's busy state; neither AddMember nor
        // RemoveMember of the view does so.
        FView->ToastHint(AText);
        FModel->RemoveMember(AMembers);
        FView->RemoveMember(AMembers);
      },
      [this](const QString& AError) { FView->ToastHint(AError); });
}

// ---- dialog

void TFrm_EnterpriseStyleShareDlg::SetPickerFactory(TPickerFactory AMake, TPickedMembers APicked) {
  // Replaces both hooks together; passing two empty functions brings back the team's picker.
  PickerHooks().Make = std::move(AMake);
  PickerHooks().Picked = std::move(APicked);
}

TFrm_EnterpriseStyleShareDlg::TFrm_EnterpriseStyleShareDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(6);
  Lab_Name = new QLabel(ContentArea());
  Lab_Name->setObjectName(QStringLiteral("Lab_Name"));
  QFont font = Lab_Name->font();
  font.setPointSize(16);
  Lab_Name->setFont(font);
  layout->addWidget(Lab_Name);
  Lab_ShareCount = new QLabel(ContentArea());
  Lab_ShareCount->setObjectName(QStringLiteral("Lab_ShareCount"));
  Lab_ShareCount->setStyleSheet(QStringLiteral("color: #666666;"));
  layout->addWidget(Lab_ShareCount);
  Lst_User = new TLSListBox(ContentArea());
  Lst_User->setObjectName(QStringLiteral("Lst_User"));
  Lst_User->setFocusPolicy(Qt::NoFocus);
  Lst_User->setItemDelegate(new TMemberItemDelegate(Lst_User));
  Lst_User->setStyleSheet(QStringLiteral("QListWidget#Lst_User { border: 1px solid #999999; background: white; }"));
  connect(Lst_User, &QListWidget::itemClicked, this, &TFrm_EnterpriseStyleShareDlg::RowClicked);
  layout->addWidget(Lst_User, 1);
  // A child of the list and in no layout, so it lies over the rows area; resizeEvent keeps it the
  // size of the list.
  Lab_NoMember = new QLabel(Lst_User);
  Lab_NoMember->setObjectName(QStringLiteral("Lab_NoMember"));
  Lab_NoMember->setAlignment(Qt::AlignCenter);
  Lab_NoMember->hide();
  auto* bottom = new QHBoxLayout;
  Btn_Add = new QPushButton(ContentArea());
  Btn_Add->setObjectName(QStringLiteral("Btn_Add"));
  // Stays disabled until RefreshMembers, since the picker is given the current members and they
  // are unknown before the first answer.
  Btn_Add->setEnabled(false);
  connect(Btn_Add, &QPushButton::clicked, this, &TFrm_EnterpriseStyleShareDlg::Btn_AddClick);
  Btn_Remove = new QPushButton(ContentArea());
  Btn_Remove->setObjectName(QStringLiteral("Btn_Remove"));
  Btn_Remove->setEnabled(false);
  connect(Btn_Remove, &QPushButton::clicked, this, &TFrm_EnterpriseStyleShareDlg::Btn_RemoveClick);
  Btn_Close = new QPushButton(ContentArea());
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->setFixedSize(80, 30);
  // Additions and removals are sent as they are made, so closing has nothing left to save and the
  // result is mrCancel in every case.
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  bottom->addWidget(Btn_Add);
  bottom->addSpacing(10);
  bottom->addWidget(Btn_Remove);
  bottom->addStretch();
  bottom->addWidget(Btn_Close);
  layout->addLayout(bottom);
  AniIndicator_Progress = new QProgressBar(ContentArea());
  AniIndicator_Progress->setObjectName(QStringLiteral("AniIndicator_Progress"));
  // An empty range makes Qt show a moving busy bar instead of a percentage.
  AniIndicator_Progress->setRange(0, 0);
  AniIndicator_Progress->setTextVisible(false);
  AniIndicator_Progress->setFixedSize(32, 32);
  AniIndicator_Progress->hide();
  // Set once the widgets exist, because resizeEvent uses the label, the list and the progress bar
  // without checking for null.
  SetContentSize(520, 560);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  FPresenter = std::make_unique<TComStyleLibrarySharePresenter>(this);
  UpdateCount();
  // UpdateCount has just shown the label for a count of zero, but the members have not been asked
  // for yet, so it is hidden again until an answer arrives.
  Lab_NoMember->hide();
}

// The presenter holds a plain pointer to this view, so it goes first, while the dialog and its
// widgets are still whole.
TFrm_EnterpriseStyleShareDlg::~TFrm_EnterpriseStyleShareDlg() { FPresenter.reset(); }

void TFrm_EnterpriseStyleShareDlg::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgComStyleLibraryShareTile));
  // Btn_Close is the last created of the widgets given a text below, so once it is set the others
  // exist too.
  if (Btn_Close == nullptr) return;
  Btn_Close->setText(Msg(TFeskMessageID::msgClose));
  Btn_Add->setText(Msg(TFeskMessageID::msgAdd));
  Btn_Remove->setText(Msg(TFeskMessageID::msgRemove));
  Lab_NoMember->setText(Msg(TFeskMessageID::msgEnterpriseLibShareNoMemberHint));
}

void TFrm_EnterpriseStyleShareDlg::resizeEvent(QResizeEvent* AEvent) {
  TFrm_Dialog::resizeEvent(AEvent);
  Lab_NoMember->setGeometry(Lst_User->rect());
  // The bar is in no layout and is centred by hand; 32 is its fixed size from the constructor. A
  // content area 520 wide and 560 high puts it at 244, 264.
  AniIndicator_Progress->move((ContentArea()->width() - 32) / 2, (ContentArea()->height() - 32) / 2);
}

// Blocks or frees mouse input while a request runs. The enabled state of the buttons is left
// alone, so nothing about Btn_Add or Btn_Remove has to be restored afterwards; the list is also
// disabled.
void TFrm_EnterpriseStyleShareDlg::SetBusy(bool ABusy) {
  FBusy = ABusy;
  AniIndicator_Progress->setVisible(ABusy);
  if (ABusy) AniIndicator_Progress->raise();
  for (QWidget* part : std::initializer_list<QWidget*>{Lst_User, Btn_Add, Btn_Remove, Btn_Close}) {
    part->setAttribute(Qt::WA_TransparentForMouseEvents, ABusy);
  }
  Lst_User->setEnabled(!ABusy);
}

// Takes the number from the model, not from the rows, so the model must be changed before this is
// called. With three members each "%d" in the message becomes "3". Without a presenter, as during
// construction, the count is zero.
void TFrm_EnterpriseStyleShareDlg::UpdateCount() {
  const int count = FPresenter ? FPresenter->ShareMemberCount() : 0;
  Lab_ShareCount->setText(QString(Msg(TFeskMessageID::msgUserLibShareCount)).replace(QStringLiteral("%d"), QString::number(count)));
  Lab_NoMember->setVisible(count == 0);
}

void TFrm_EnterpriseStyleShareDlg::SetLibInfo(const TLibraryRec& ALibRec) {
  // The library must be set before GetMembers, because the model builds the request from its
  // stored copy.
  FPresenter->SetLib(ALibRec);
  FPresenter->GetMembers();
  Lab_Name->setText(ALibRec.Name);
  SetBusy(true);
}

// Appends unticked rows without looking for duplicates; callers clear the list or filter the
// members first. RowClicked, RemoveMember and others cast the rows to TMemberListBoxItem, so no
// other item type may be put into this list.
void TFrm_EnterpriseStyleShareDlg::AddRows(const QList<TEnterpriseMember>& AMembers) {
  for (const TEnterpriseMember& member : AMembers) {
    auto* item = new TMemberListBoxItem(Lst_User);
    item->SetItemType(TMemberItemType::itContributor);
    item->SetMemberInfo(member);
    item->SetIsChecked(false);
    item->setSizeHint(QSize(0, 60));
  }
}

void TFrm_EnterpriseStyleShareDlg::RefreshMembers(const QList<TEnterpriseMember>& AMembers) {
  // Painting is held back until the rows are complete, to avoid a repaint for each change.
  Lst_User->setUpdatesEnabled(false);
  Lst_User->clear();
  AddRows(AMembers);
  Lst_User->setUpdatesEnabled(true);
  UpdateCount();
  SetBusy(false);
  Btn_Add->setEnabled(true);
  // The new rows are all unticked, so this disables the Remove button.
  UpdateRemove();
}

void TFrm_EnterpriseStyleShareDlg::AddMember(const QList<TEnterpriseMember>& AMembers) {
  Lst_User->setUpdatesEnabled(false);
  AddRows(AMembers);
  Lst_User->setUpdatesEnabled(true);
  UpdateCount();
}

void TFrm_EnterpriseStyleShareDlg::RemoveMember(const QList<TEnterpriseMember>& AMembers) {
  Lst_User->setUpdatesEnabled(false);
  for (const TEnterpriseMember& member : AMembers) {
    for (int i = Lst_User->count() - 1; i >= 0; --i) {
      // takeItem hands the item over to the caller, hence the delete. Matching is by FID, and one
      // row is removed for each member; a member without a row is passed over.
      auto* item = static_cast<TMemberListBoxItem*>(Lst_User->item(i));
      if (item->MemberInfo().FID != member.FID) continue;
      delete Lst_User->takeItem(i);
      break;
    }
  }
  Lst_User->setUpdatesEnabled(true);
  Btn_Remove->setEnabled(false);
  UpdateCount();
}

// The end of a failed request and of a successful addition or removal. After a failure the rows
// and their ticks stay, so the user can try again.
void TFrm_EnterpriseStyleShareDlg::ToastHint(const QString& AHintStr) {
  TToast::ShowToast(AHintStr);
  SetBusy(false);
}

void TFrm_EnterpriseStyleShareDlg::RowClicked(QListWidgetItem* AItem) {
  auto* item = static_cast<TMemberListBoxItem*>(AItem);
  item->SetIsChecked(!item->IsChecked());
  UpdateRemove();
}

// Called after a tick changes or the rows are reloaded, so the button is enabled only while at
// least one row is ticked.
void TFrm_EnterpriseStyleShareDlg::UpdateRemove() { Btn_Remove->setEnabled(!GetSelectedMembers(*Lst_User).isEmpty()); }

void TFrm_EnterpriseStyleShareDlg::Btn_RemoveClick() {
  const QList<TEnterpriseMember> members = GetSelectedMembers(*Lst_User);
  if (members.isEmpty()) return;
  SetBusy(true);
  FPresenter->RemoveMembers(members);
}

// Lets the user choose members in a modal picker and sends them as an addition. Cancelling, or
// confirming with nobody chosen, sends no request and leaves the dialog as it was.
void TFrm_EnterpriseStyleShareDlg::Btn_AddClick() {
  TSelectMemberDlgInfo info;
  info.FTitle = Msg(TFeskMessageID::msgEnterpriseProjectContributorsAdd);
  info.FOKText = Msg(TFeskMessageID::msgOK);
  info.FCancelText = Msg(TFeskMessageID::msgCancel);
  info.FIsContainSelf = false;
  info.FAddMembers = FPresenter->SharedMembers();
  std::unique_ptr<TFrm_Dialog> picker;
  QList<TEnterpriseMember> chosen;
  if (PickerHooks().Make) {
    picker.reset(PickerHooks().Make(this, info));
  } else {
    auto* dialog = new TFrm_EnterpriseSelectMemberDlg(this);
    dialog->InitDlgInfo(info);
    picker.reset(dialog);
  }
  const int result = picker->exec();
  if (result == modal::mrOk || result == modal::mrYes) {
    // The choice is read while the picker still exists; chosen is a list of its own and outlives
    // it.
    if (PickerHooks().Picked) {
      chosen = PickerHooks().Picked(picker.get());
    } else if (auto* dialog = qobject_cast<TFrm_EnterpriseSelectMemberDlg*>(picker.get())) {
      chosen = dialog->GetSelectMembers();
    }
  }
  // The picker is destroyed before the request starts, so it is gone by the time the dialog turns
  // busy.
  picker.reset();
  if (chosen.isEmpty()) return;
  SetBusy(true);
  FPresenter->AddMembers(chosen);
}

}  // namespace tavlo
