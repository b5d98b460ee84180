/*
 * Lists a project's members and lets the project's owner add, remove and rename them; a second
 * dialog offers recently added people to invite. The server calls go through TSyncManager and
 * answer in callbacks, which hold a QPointer to the dialog because it may be gone by then. A
 * successful add reads the whole list again, while a removal edits the local copies. FMemberList
 * stands beside the visible rows and supplies the count and the picker's filter. Set the project
 * before the first show, since that show starts the read.
 */
#include "team/contributors_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "cloud/send_review.h"
#include "core/input_validators.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "foundation/user_manager.h"
#include "team/contributors_name.h"
#include "team/elided_label.h"
#include "team/fit_text.h"
#include "team/sync_manager.h"
#include "team/team_records.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Used for both the row widget's fixed height and the list item's size hint, which have to agree.
constexpr int kRowHeight = 36;

// Gives null for a null item and for an item whose widget is not a member row, so callers can pass
// currentItem or a click's item directly.
TMemberItem* RowOf(QListWidget* AList, QListWidgetItem* AItem) {
  return AItem != nullptr ? qobject_cast<TMemberItem*>(AList->itemWidget(AItem)) : nullptr;
}

// Reads the rows from the list on each call, in display order. The pointers last only as long as
// their rows stay in the list.
QList<TMemberItem*> RowsOf(QListWidget* AList) {
  QList<TMemberItem*> rows;
  for (int i = 0; i < AList->count(); ++i) rows << RowOf(AList, AList->item(i));
  return rows;
}

TMemberItem* AddMemberRow(QListWidget* AList, const TEnterpriseMemberInfo& AInfo, bool AShowsCheck) {
  auto* row = new TMemberItem(AInfo, AShowsCheck);
  // Constructing the item with the list appends it, which setItemWidget needs; that call then
  // hands the row widget to the list.
  auto* item = new QListWidgetItem(AList);
  item->setSizeHint(QSize(row->sizeHint().width(), kRowHeight));
  AList->setItemWidget(item, row);
  return row;
}

// Frees the last row whose e-mail is AEmail.
void RemoveLastRowWith(QListWidget* AList, const QString& AEmail) {
  for (int i = AList->count() - 1; i >= 0; --i) {
    if (TMemberItem* row = RowOf(AList, AList->item(i)); row != nullptr && row->MemberInfo().FEmail == AEmail) {
      // takeItem gives the item's ownership to the caller, hence the delete.
      delete AList->takeItem(i);
      return;
    }
  }
}

}  // namespace

// ---- one person ------------------------------------------------------------------------------

TMemberItem::TMemberItem(const TEnterpriseMemberInfo& AInfo, bool AShowsCheck, QWidget* AParent)
    : QWidget(AParent), FMemberInfo(AInfo), FShowsCheck(AShowsCheck) {
  setObjectName(QStringLiteral("listboxitementerprisecontributor"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 8, 2);
  ColorTag = new QLabel(this);
  ColorTag->setObjectName(QStringLiteral("colortag"));
  ColorTag->setFixedSize(26, 26);
  ColorTag->setAlignment(Qt::AlignCenter);
  Text = new TElidedLabel(this);
  Text->setObjectName(QStringLiteral("text"));
  Role = new QLabel(Msg(M::msgEnterpriseProjectContributorsAuthor), this);
  Role->setObjectName(QStringLiteral("role"));
  Role->setStyleSheet(QStringLiteral("color: #F95555; border: 1px solid #F95555; border-radius: 3px; padding: 0 4px;"));
  Check = new QLabel(QStringLiteral("\u2713"), this);
  Check->setObjectName(QStringLiteral("check"));
  row->addWidget(ColorTag);
  // The stretch gives the text the spare width, and the other labels keep their own size.
  row->addWidget(Text, 1);
  row->addWidget(Role);
  row->addWidget(Check);
  setFixedHeight(kRowHeight);
  // Comes last because ApplyStyle writes to all four labels.
  ApplyStyle();
}

void TMemberItem::SetMemberInfo(const TEnterpriseMemberInfo& AInfo) {
  FMemberInfo = AInfo;
  ApplyStyle();
}

void TMemberItem::SetChecked(bool AValue) {
  FChecked = AValue;
  ApplyStyle();
}

// A name that is empty or only blanks falls back to the e-mail, so a row still has text and a
// source for its tag letter.
QString TMemberItem::ShownText() const {
  const QString name = FMemberInfo.FName.trimmed();
  return name.isEmpty() ? FMemberInfo.FEmail.trimmed() : name;
}

// Rows with a tick belong to the picker, where the owner tag is not shown.
bool TMemberItem::RoleTagVisible() const { return !FShowsCheck && FMemberInfo.FRole == QLatin1String("owner"); }

// Rebuilds the row's whole look from its record and check flag, so each setter only stores its
// value and calls this.
void TMemberItem::ApplyStyle() {
  QString letter;
  // The call also fills letter. Both come from the shown text, so renaming a member can change the
  // tag.
  const TAlphaColor color = GetMemberTagColor(ShownText(), letter);
  ColorTag->setText(letter);
  // A radius of 13 is half of the label's fixed 26 pixels, which makes the tag a circle. name()
  // drops the alpha part of the colour.
  ColorTag->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 13px;")
                              .arg(QColor::fromRgba(color).name()));
  Text->setText(ShownText());
  Role->setVisible(RoleTagVisible());
  // An unticked row keeps a grey tick as a sign that it can be chosen; only the colour and weight
  // change.
  Check->setVisible(FShowsCheck);
  Check->setStyleSheet(FChecked ? QStringLiteral("color: #F95555; font-weight: bold;")
                                : QStringLiteral("color: #DDDDDD;"));
}

// ---- the members dialog ----------------------------------------------------------------------

TFrm_EnterpriseContributorsDlg::TFrm_EnterpriseContributorsDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseContributorsDlg"));
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);
  auto* top = new QHBoxLayout;
  Txt_ProjectInfo = new QLabel(content);
  Txt_ProjectInfo->setObjectName(QStringLiteral("Txt_ProjectInfo"));
  Lay_Action = new QWidget(content);
  Lay_Action->setObjectName(QStringLiteral("Lay_Action"));
  auto* actions = new QHBoxLayout(Lay_Action);
  actions->setContentsMargins(0, 0, 0, 0);
  Btn_Remove = new QPushButton(Msg(M::msgEnterpriseProjectContributorsRemove), Lay_Action);
  Btn_Remove->setObjectName(QStringLiteral("Btn_Remove"));
  Btn_Edit = new QPushButton(Msg(M::msgEnterpriseModifyContributorsName), Lay_Action);
  Btn_Edit->setObjectName(QStringLiteral("Btn_Edit"));
  actions->addWidget(Btn_Remove);
  actions->addWidget(Btn_Edit);
  top->addWidget(Txt_ProjectInfo, 1);
  top->addWidget(Lay_Action);
  column->addLayout(top);
  Lst_Members = new QListWidget(content);
  Lst_Members->setObjectName(QStringLiteral("Lst_Members"));
  column->addWidget(Lst_Members, 1);
  Lay_Input = new QWidget(content);
  Lay_Input->setObjectName(QStringLiteral("Lay_Input"));
  auto* input = new QHBoxLayout(Lay_Input);
  input->setContentsMargins(0, 0, 0, 0);
  Edt_UserEmail = new QLineEdit(Lay_Input);
  Edt_UserEmail->setObjectName(QStringLiteral("Edt_UserEmail"));
  // The prompt is a label lying on top of the edit, shown while the edit is empty. It lets mouse
  // events through, so a click on it still reaches the edit.
  Lab_Prompt = new TElidedLabel(Edt_UserEmail);
  Lab_Prompt->setText(Msg(M::msgEnterpriseProjectContributorsInputUserEmailPrompt));
  Lab_Prompt->setObjectName(QStringLiteral("Lab_Prompt"));
  Lab_Prompt->setStyleSheet(QStringLiteral("color: #999999;"));
  Lab_Prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
  Lab_Prompt->move(6, 4);
  FitEditPrompt(Edt_UserEmail, Lab_Prompt);
  Btn_RecentAdd = new QPushButton(QStringLiteral("\u2630"), Lay_Input);
  Btn_RecentAdd->setObjectName(QStringLiteral("Btn_RecentAdd"));
  Btn_RecentAdd->setToolTip(Msg(M::msgEnterpriseProjectContributorsRecentAdd));
  Btn_Add = new QPushButton(QStringLiteral("+"), Lay_Input);
  Btn_Add->setObjectName(QStringLiteral("Btn_Add"));
  Btn_Add->setToolTip(Msg(M::msgEnterpriseProjectContributorsAdd));
  input->addWidget(Edt_UserEmail, 1);
  input->addWidget(Btn_RecentAdd);
  input->addWidget(Btn_Add);
  column->addWidget(Lay_Input);
  auto* bottom = new QHBoxLayout;
  Btn_Close = new QPushButton(Msg(M::msgClose), content);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  bottom->addStretch();
  bottom->addWidget(Btn_Close);
  column->addLayout(bottom);
  // An auto-default button in a dialog is pressed by Enter. Here Enter means adding the typed
  // e-mail, which EnterReleased handles.
  for (QPushButton* b : {Btn_Remove, Btn_Edit, Btn_RecentAdd, Btn_Add, Btn_Close}) b->setAutoDefault(false);
  Btn_Remove->setEnabled(false);
  Btn_Edit->setEnabled(false);

  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(2); });
  connect(Btn_Add, &QPushButton::clicked, this, [this] { AddByEmail(); });
  connect(Btn_Remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(Btn_Edit, &QPushButton::clicked, this, [this] { EditSelected(); });
  connect(Btn_RecentAdd, &QPushButton::clicked, this, [this] { ShowRecentAdd(); });
  connect(Edt_UserEmail, &QLineEdit::textChanged, this,
          [this](const QString& AText) { Lab_Prompt->setVisible(AText.isEmpty()); });
  connect(Lst_Members, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  // A double click bypasses the Edit button, so EditSelected checks the button's enabled state
  // itself.
  connect(Lst_Members, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { EditSelected(); });
  // The edit and the list both report their keys to eventFilter, so Enter works while either has
  // the focus.
  Edt_UserEmail->installEventFilter(this);
  Lst_Members->installEventFilter(this);
  SetEnterButton(nullptr);
  SetContentSize(460, 480);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  FitDialogTitle(this);
}

// Only the pointer is kept, so the project must stay alive while the dialog uses it. With null the
// title gets an empty name, and the actions and the input row are hidden.
void TFrm_EnterpriseContributorsDlg::SetProjectInfo(const TProjectInfo* AInfo) {
  FProjectInfo = AInfo;
  SetTitle(FormatArgs(Msg(M::msgEnterpriseProjectContributorsTitle), {AInfo != nullptr ? AInfo->FTitle : QString()}));
  Lay_Action->setVisible(IsMine());
  Lay_Input->setVisible(IsMine());
}

// True implies a project is set, which RemoveSelected relies on when it reads the project's id.
bool TFrm_EnterpriseContributorsDlg::IsMine() const { return FProjectInfo != nullptr && FProjectInfo->IsMine(); }

QList<TMemberItem*> TFrm_EnterpriseContributorsDlg::Rows() const { return RowsOf(Lst_Members); }

TMemberItem* TFrm_EnterpriseContributorsDlg::SelectedRow() const {
  QListWidgetItem* item = Lst_Members->currentItem();
  // A list can have a current item that is not selected, so both are checked.
  return item != nullptr && item->isSelected() ? RowOf(Lst_Members, item) : nullptr;
}

void TFrm_EnterpriseContributorsDlg::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  // Show events can come more than once, for example after minimising; only the first one reads
  // the list.
  if (FShownOnce) return;
  FShownOnce = true;
  ReadContributors();
}

// Replaces the rows, FMemberList and the open document's member list with the server's answer. The
// old rows stay in place until that answer arrives, and a failure leaves them as they are.
void TFrm_EnterpriseContributorsDlg::ReadContributors() {
  if (FProjectInfo == nullptr) return;
  QPointer<TFrm_EnterpriseContributorsDlg> self = this;
  TSyncManager::GetContributorsInfo(
      this, FProjectInfo->FID,
      [self](const QList<TEnterpriseMemberInfo>* AMembers) {
        if (self == nullptr) return;
        // A null answer is treated as an empty list.
        const QList<TEnterpriseMemberInfo> members = AMembers != nullptr ? *AMembers : QList<TEnterpriseMemberInfo>();
        if (self->FProjectManager != nullptr && self->FProjectManager->GetDocument() != nullptr)
          self->FProjectManager->GetDocument()->EnterpriseParams().MemberList = members;
        // Signals are blocked while the list is cleared, so SelectionChanged does not run and the
        // buttons are turned off by hand.
        self->Btn_Remove->setEnabled(false);
        self->Btn_Edit->setEnabled(false);
        {
          const QSignalBlocker block(self->Lst_Members);
          self->Lst_Members->clear();
        }
        self->FMemberList.clear();
        for (const TEnterpriseMemberInfo& member : members) {
          // The record and its row are added together, so the count and the picker's filter match
          // what is shown.
          self->FMemberList.append(member);
          AddMemberRow(self->Lst_Members, member, false);
        }
        self->UpdateCount();
        self->Edt_UserEmail->clear();
        self->Edt_UserEmail->setFocus();
      },
      [self](const QString& AText) {
        if (self != nullptr) ShowFailToast(AText);
      });
}

void TFrm_EnterpriseContributorsDlg::UpdateCount() {
  QString text = Msg(M::msgEnterpriseProjectContributorsMemberHint);
  // Puts the count in place of "%d"; with three members the placeholder becomes 3.
  Txt_ProjectInfo->setText(text.replace(QStringLiteral("%d"), QString::number(FMemberList.size())));
}

void TFrm_EnterpriseContributorsDlg::SelectionChanged() {
  TMemberItem* row = SelectedRow();
  // The current user's own row enables neither button, so users cannot remove or rename themselves
  // here.
  const bool other = row != nullptr && row->MemberInfo().FEmail != GetUserManager().CurrentUserEmail();
  Btn_Remove->setEnabled(other);
  Btn_Edit->setEnabled(Btn_Remove->isEnabled());
}

void TFrm_EnterpriseContributorsDlg::AddByEmail() {
  // Enter gets here without the button, so ownership is checked again.
  if (!IsMine() || FProjectInfo == nullptr) return;
  const QString email = Edt_UserEmail->text();
  if (!IsValidEmail(email)) {
    TToast::ShowToast(Msg(M::msgEnterpriseProjectContributorsInputUserEmailErrorHint));
    return;
  }
  QPointer<TFrm_EnterpriseContributorsDlg> self = this;
  // A failure can be thrown by the call itself or arrive later in the second callback; each way
  // shows a toast.
  try {
    TSyncManager::AddProjectContributor(
        this, FProjectInfo->FID, email,
        [self](const QString& AEmail) {
          // An empty e-mail in the answer leaves the list alone. Otherwise the list is read again,
          // which brings the new member's full record.
          if (self != nullptr && !AEmail.isEmpty()) self->ReadContributors();
        },
        [self](const QString& AText) {
          if (self != nullptr) ShowFailToast(AText);
        });
  } catch (const std::exception&) {
    TToast::ShowToast(Msg(M::msgEnterpriseProjectContributorsAddUserFailedHint));
  }
}

void TFrm_EnterpriseContributorsDlg::RemoveSelected() {
  TMemberItem* row = SelectedRow();
  if (!IsMine() || row == nullptr || !Btn_Remove->isEnabled()) return;
  // The address is copied because the row may be gone when the answer arrives.
  const QString email = row->MemberInfo().FEmail;
  QPointer<TFrm_EnterpriseContributorsDlg> self = this;
  TSyncManager::RemoveProjectContributor(
      this, FProjectInfo->FID, email,
      [self](const QString& AEmail) {
        if (self == nullptr) return;
        {
          // Blocking holds back the selection signal while the row and the record disagree.
          // SelectionChanged is called once at the end, when both are up to date.
          const QSignalBlocker block(self->Lst_Members);
          RemoveLastRowWith(self->Lst_Members, AEmail);
        }
        for (qsizetype i = 0; i < self->FMemberList.size(); ++i) {
          if (self->FMemberList[i].FEmail == AEmail) {
            self->FMemberList.removeAt(i);
            // The loop must stop here, since removeAt shifts the later indexes.
            break;
          }
        }
        self->UpdateCount();
        self->SelectionChanged();
      },
      [self](const QString& AText) {
        if (self != nullptr) ShowFailToast(AText);
      });
}

void TFrm_EnterpriseContributorsDlg::EditSelected() {
  TMemberItem* row = SelectedRow();
  if (!IsMine() || !Btn_Edit->isEnabled() || row == nullptr) return;
  // The modal dialog keeps events running, so a pending read may rebuild the list and delete this
  // row. The QPointer then turns null and the update is skipped.
  QPointer<TMemberItem> kept = row;
  TFormSetContributorName dialog(nullptr);
  dialog.SetMember(row->MemberInfo());
  dialog.FOnSuccess = [kept](const TEnterpriseMemberInfo& AMember) {
    if (kept != nullptr) kept->SetMemberInfo(AMember);
  };
  dialog.ShowModal();
}

void TFrm_EnterpriseContributorsDlg::ShowRecentAdd() {
  if (!IsMine() || FProjectInfo == nullptr) return;
  int result = 0;
  {
    // The picker borrows FMemberList to leave out people who are already members. The inner block
    // ends its life before the list is read again.
    TFrm_EnterpriseAddContributorDlg picker(this);
    picker.FProjectID = FProjectInfo->FID;
    picker.FAllMemberInfo = &FMemberList;
    result = picker.ShowModal();
  }
  // Accepted comes from Invite once its count reaches zero; the picker's Close button ends with 2,
  // so nothing is read again.
  if (result == QDialog::Accepted) ReadContributors();
}

void TFrm_EnterpriseContributorsDlg::keyPressEvent(QKeyEvent* AEvent) {
  FIsKeyPressed = true;
  TFrm_Dialog::keyPressEvent(AEvent);
}

// Acts on Enter only if a key press was seen here first. If Enter is pressed in another window
// that closes on it, the release may land here, and it must not send the e-mail. Any release
// clears the flag. While the key is held, auto-repeat releases are ignored, so the address goes
// out once, on the real release.
bool TFrm_EnterpriseContributorsDlg::EnterReleased(QKeyEvent* AEvent) {
  const bool pressedHere = FIsKeyPressed;
  FIsKeyPressed = false;
  if ((AEvent->key() != Qt::Key_Return && AEvent->key() != Qt::Key_Enter) || !pressedHere || !IsMine() ||
      AEvent->isAutoRepeat())
    return false;
  AddByEmail();
  return true;
}

void TFrm_EnterpriseContributorsDlg::keyReleaseEvent(QKeyEvent* AEvent) {
  if (EnterReleased(AEvent)) return;
  TFrm_Dialog::keyReleaseEvent(AEvent);
}

bool TFrm_EnterpriseContributorsDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The edit and the list take the keys before the dialog sees them.
  if (AWatched == Edt_UserEmail || AWatched == Lst_Members) {
    // The press is only noted and still reaches the widget. A release that triggered the add is
    // consumed, so it is not handled further.
    if (AEvent->type() == QEvent::KeyPress) FIsKeyPressed = true;
    if (AEvent->type() == QEvent::KeyRelease && EnterReleased(static_cast<QKeyEvent*>(AEvent))) return true;
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

// ---- latest added ----------------------------------------------------------------------------

TFrm_EnterpriseAddContributorDlg::TFrm_EnterpriseAddContributorDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseAddContributorDlg"));
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);
  Lst_Members = new QListWidget(content);
  Lst_Members->setObjectName(QStringLiteral("Lst_Members"));
  Txt_NoMember = new QLabel(Msg(M::msgEnterpriseProjectNoContributorToAddHint), content);
  Txt_NoMember->setObjectName(QStringLiteral("Txt_NoMember"));
  Txt_NoMember->setAlignment(Qt::AlignCenter);
  column->addWidget(Lst_Members, 1);
  column->addWidget(Txt_NoMember);
  auto* bottom = new QHBoxLayout;
  Btn_Add = new QPushButton(Msg(M::msgEnterpriseProjectAddContributorAdd), content);
  Btn_Add->setObjectName(QStringLiteral("Btn_Add"));
  Btn_Cancel = new QPushButton(Msg(M::msgClose), content);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  for (QPushButton* b : {Btn_Add, Btn_Cancel}) b->setAutoDefault(false);
  bottom->addStretch();
  bottom->addWidget(Btn_Add);
  bottom->addWidget(Btn_Cancel);
  column->addLayout(bottom);
  Btn_Add->setEnabled(false);
  Txt_NoMember->hide();
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(2); });
  connect(Btn_Add, &QPushButton::clicked, this, [this] { Invite(); });
  // A click anywhere on a row flips its tick; the Add button is then worked out again from all
  // rows.
  connect(Lst_Members, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
    if (TMemberItem* row = RowOf(Lst_Members, AItem)) row->SetChecked(!row->IsChecked());
    UpdateState();
  });
  SetEnterButton(nullptr);
  SetTitle(Msg(M::msgEnterpriseProjectAddContributorTitle));
  SetContentSize(420, 420);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

QList<TMemberItem*> TFrm_EnterpriseAddContributorDlg::Rows() const { return RowsOf(Lst_Members); }

void TFrm_EnterpriseAddContributorDlg::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  // The recent people are requested on the first show only.
  if (FShownOnce) return;
  FShownOnce = true;
  QPointer<TFrm_EnterpriseAddContributorDlg> self = this;
  TSyncManager::GetRecentAddContributorsInfo(
      this,
      [self](const QList<TEnterpriseMemberInfo>* AMembers) {
        if (self != nullptr) self->Fill(AMembers != nullptr ? *AMembers : QList<TEnterpriseMemberInfo>());
      },
      [self](const QString& AText) {
        if (self != nullptr) ShowFailToast(AText);
      });
}

// Keeps only people whose e-mail is not in the project yet: with A, B and C recent and B a member,
// A and C are listed. Without a member list nobody is left out.
void TFrm_EnterpriseAddContributorDlg::Fill(const QList<TEnterpriseMemberInfo>& AMembers) {
  Lst_Members->clear();
  for (const TEnterpriseMemberInfo& member : AMembers) {
    bool known = false;
    if (FAllMemberInfo != nullptr)
      for (const TEnterpriseMemberInfo& present : *FAllMemberInfo) known = known || present.FEmail == member.FEmail;
    if (!known) AddMemberRow(Lst_Members, member, true);
  }
  // Also needed when no row was added, since it brings up the "no member" text.
  UpdateState();
}

// Derives the button and the text from the rows themselves, so it has to run after each tick, fill
// or removal.
void TFrm_EnterpriseAddContributorDlg::UpdateState() {
  bool ticked = false;
  for (TMemberItem* row : Rows()) ticked = ticked || row->IsChecked();
  Btn_Add->setEnabled(ticked);
  Txt_NoMember->setVisible(Lst_Members->count() == 0);
}

void TFrm_EnterpriseAddContributorDlg::Invite() {
  const QList<TMemberItem*> rows = Rows();
  // Counted afresh on each click, and fully before the first request goes out, so an early answer
  // cannot bring the count to zero too soon.
  FAddCount = 0;
  for (TMemberItem* row : rows) FAddCount += row->IsChecked() ? 1 : 0;
  QPointer<TFrm_EnterpriseAddContributorDlg> self = this;
  // Going from the last row to the first means that an answer arriving during the loop frees a row
  // already reached, and the pointers still ahead stay valid.
  for (qsizetype i = rows.size() - 1; i >= 0; --i) {
    if (!rows[i]->IsChecked()) continue;
    TSyncManager::AddProjectContributor(
        this, FProjectID, rows[i]->MemberInfo().FEmail,
        [self](const QString& AEmail) {
          if (self == nullptr) return;
          RemoveLastRowWith(self->Lst_Members, AEmail);
          // Each success takes one off. With three ticked the count goes 2, 1, 0, and the last
          // answer closes the dialog as accepted.
          --self->FAddCount;
          self->UpdateState();
          if (self->FAddCount == 0) self->done(QDialog::Accepted);
        },
        [self](const QString& AText) {
          // A failure does not lower the count, so the dialog stays open with that row still
          // ticked for another try.
          if (self != nullptr) ShowFailToast(AText);
        });
  }
}

}  // namespace tavlo
