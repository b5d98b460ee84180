/*
 * Drives a dialog that lists a project's contributors and turns clicks into presenter requests. A
 * click handler raises the busy state and calls FPresenter; the answer comes back through the view
 * methods, which rebuild or patch the rows and lower the busy state again. The rows mirror the
 * model's list by member FID, and the enabled buttons are worked out from the ticked rows and the
 * user's permissions. SetProjectInfo has to run first, since the permissions, the title and the
 * requests read the project record it stores.
 */
#include "team/project_contributors_dlg.h"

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
#include "team/busy_bar.h"
#include "team/elided_label.h"
#include "team/fit_text.h"
#include "team/member_manager_model.h"
#include "team/select_member_dlg.h"
#include "toolkit/alert.h"
#include "toolkit/list_box.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Compared with QString::size() after trimming, so it counts UTF-16 units: 50 still passes, 51 is
// refused.
constexpr int kMaxEmailLength = 50;

// Either mark is enough: a record that carries only the flag or only the role still counts as the
// owner's.
bool IsOwnerRow(const TMemberListBoxItem& AItem) {
  return AItem.MemberInfo().FIsProjectOwner || AItem.MemberInfo().FProjectRole == TEnterpriseProjectRole::prOwner;
}

}  // namespace

// The presenter is created last, so nothing in here may call a method that uses FPresenter. The
// connections do not break this: they wait for user events, and the textChanged handler touches
// Lab_Prompt alone.
TFrm_EnterpriseProjectContributors::TFrm_EnterpriseProjectContributors(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseProjectContributors"));
  auto* outer = new QVBoxLayout(ContentArea());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  Lay_Background = new QWidget(ContentArea());
  Lay_Background->setObjectName(QStringLiteral("Lay_Background"));
  outer->addWidget(Lay_Background, 1);
  auto* layout = new QVBoxLayout(Lay_Background);
  layout->setContentsMargins(20, 12, 20, 4);
  layout->setSpacing(8);

  auto* info = new QWidget(Lay_Background);
  info->setObjectName(QStringLiteral("Lay_ProjectInfo"));
  auto* infoLayout = new QHBoxLayout(info);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  // The member Txt_ProjectInfo is a plain QLabel pointer, so the elide mode is set through this
  // local.
  auto* projectInfo = new TElidedLabel(info);
  // The count at the end stays in sight; a long title gives way in the middle.
  projectInfo->SetElideMode(Qt::ElideMiddle);
  Txt_ProjectInfo = projectInfo;
  Txt_ProjectInfo->setObjectName(QStringLiteral("Txt_ProjectInfo"));
  infoLayout->addWidget(Txt_ProjectInfo, 1);
  Lay_Action = new QWidget(info);
  Lay_Action->setObjectName(QStringLiteral("Lay_Action"));
  auto* actionLayout = new QHBoxLayout(Lay_Action);
  actionLayout->setContentsMargins(0, 0, 0, 0);
  Btn_Remove = new QPushButton(Lay_Action);
  Btn_Remove->setObjectName(QStringLiteral("Btn_Remove"));
  Btn_ChangeOwner = new QPushButton(Lay_Action);
  Btn_ChangeOwner->setObjectName(QStringLiteral("Btn_ChangeOwner"));
  actionLayout->addWidget(Btn_Remove);
  actionLayout->addWidget(Btn_ChangeOwner);
  // Stays hidden until UpdateActions has seen the permission to change the owner.
  Lay_Action->hide();
  infoLayout->addWidget(Lay_Action);
  layout->addWidget(info);

  Lst_Members = new TLSListBox(Lay_Background);
  Lst_Members->setObjectName(QStringLiteral("Lst_Members"));
  // setItemDelegate does not take ownership; the list as parent is what frees the delegate.
  Lst_Members->setItemDelegate(new TMemberItemDelegate(Lst_Members));
  layout->addWidget(Lst_Members, 1);

  Lay_Input = new QWidget(Lay_Background);
  Lay_Input->setObjectName(QStringLiteral("Lay_Input"));
  auto* inputLayout = new QHBoxLayout(Lay_Input);
  inputLayout->setContentsMargins(0, 0, 0, 0);
  Edt_UserEmail = new QLineEdit(Lay_Input);
  Edt_UserEmail->setObjectName(QStringLiteral("Edt_UserEmail"));
  Edt_UserEmail->installEventFilter(this);
  Lab_Prompt = new TElidedLabel(Edt_UserEmail);
  Lab_Prompt->setObjectName(QStringLiteral("Lab_Prompt"));
  // The prompt lies over the edit field. Without this attribute a click on its text would not
  // reach the field and give it the focus.
  Lab_Prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
  Lab_Prompt->setStyleSheet(QStringLiteral("color: #A0A0A0;"));
  Lab_Prompt->move(6, 4);
  FitEditPrompt(Edt_UserEmail, Lab_Prompt);
  inputLayout->addWidget(Edt_UserEmail, 1);
  Btn_RecentAdd = new QPushButton(Lay_Input);
  Btn_RecentAdd->setObjectName(QStringLiteral("Btn_RecentAdd"));
  Btn_RecentAdd->setText(QStringLiteral("\u2630"));
  Btn_Add = new QPushButton(Lay_Input);
  Btn_Add->setObjectName(QStringLiteral("Btn_Add"));
  Btn_Add->setText(QStringLiteral("+"));
  inputLayout->addWidget(Btn_RecentAdd);
  inputLayout->addWidget(Btn_Add);
  layout->addWidget(Lay_Input);

  // Kept outside Lay_Background, which SetBusy disables while this bar is running.
  AniIndicator_Progress = NewBusyBar(ContentArea());
  outer->addWidget(AniIndicator_Progress);
  // Outside the busy layer: the dialog can always be closed, which drops its requests.
  auto* buttons = new QWidget(ContentArea());
  buttons->setObjectName(QStringLiteral("Lay_Button"));
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(20, 4, 20, 12);
  buttonsLayout->addStretch(1);
  Btn_Close = new QPushButton(buttons);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  buttonsLayout->addWidget(Btn_Close);
  outer->addWidget(buttons);

  // The result is mrCancel even after successful changes. An opener learns of a new owner through
  // FOnChangeOwner, not from the dialog's result.
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  connect(Btn_Add, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(Btn_RecentAdd, &QPushButton::clicked, this, [this] { RecentAddClick(); });
  connect(Btn_Remove, &QPushButton::clicked, this, [this] { RemoveClick(); });
  connect(Btn_ChangeOwner, &QPushButton::clicked, this, [this] { ChangeOwnerClick(); });
  connect(Lst_Members, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) { RowClicked(AItem); });
  // Spaces alone count as empty, in line with AddClick, which trims the text before checking it.
  connect(Edt_UserEmail, &QLineEdit::textChanged, this,
          [this](const QString& AText) { Lab_Prompt->setVisible(AText.trimmed().isEmpty()); });

  DoCreateInitia({}, TDialogShortKeyTypes{TDialogShortKeyType::StEscape}, false);
  SetEnterButton(nullptr);
  SetContentSize(580, 480);
  FitDialogTitle(this);
  SetTitle(Msg(M::msgEnterpriseProjectContributors));
  Lab_Prompt->setText(Msg(M::msgEnterpriseProjectContributorsInputUserEmailPrompt));
  Lab_Prompt->adjustSize();
  Btn_ChangeOwner->setText(Msg(M::msgEnterpriseProjectChangeOwner));
  Btn_Remove->setText(Msg(M::msgDelete));
  Btn_Close->setText(Msg(M::msgClose));
  Btn_Add->setToolTip(Msg(M::msgAdd));
  Btn_RecentAdd->setToolTip(Msg(M::msgEnterpriseProjectAddTeamMember));
  FPresenter = new TEnterpriseProjectContributorsPresenter(this);
  // The presenter's constructor takes only the view interface, which is no QObject parent, so the
  // parent is set in a second step.
  FPresenter->setParent(this);
}

// Left to the QObject child cleanup, the presenter would outlive this class's part of the object,
// and its callbacks could reach a half-destroyed view. Deleting it here also takes it off the
// child list, so it is not freed twice.
TFrm_EnterpriseProjectContributors::~TFrm_EnterpriseProjectContributors() {
  delete FPresenter;
  FPresenter = nullptr;
}

void TFrm_EnterpriseProjectContributors::SetProjectInfo(const TEnterpriseProjectInfo& AInfo) {
  FPresenter->SetProjectInfo(AInfo);
  Btn_Add->setEnabled(FPresenter->CheckPermission(TOperationName::soProjectMemberInvite));
  UpdateActions();
  RefreshInfo();
  // Raised before the request goes out, so that even an immediate answer finds the busy state set
  // and lowers it.
  SetBusy(true);
  FPresenter->GetMemberList();
}

// Asks isHidden() and not isVisible(): the latter is false for a child of a window not yet shown,
// and SetProjectInfo starts its request before the dialog is opened.
bool TFrm_EnterpriseProjectContributors::IsBusy() const { return !AniIndicator_Progress->isHidden(); }

// Disabling the one parent blocks its children without touching their own enabled flags. What
// UpdateActions set on the buttons is therefore back in force once the layer is enabled again.
void TFrm_EnterpriseProjectContributors::SetBusy(bool ABusy) {
  AniIndicator_Progress->setVisible(ABusy);
  AniIndicator_Progress->setEnabled(ABusy);
  Lay_Background->setEnabled(!ABusy);
}

void TFrm_EnterpriseProjectContributors::AddRow(const TEnterpriseMember& AMember) {
  auto* item = new TMemberListBoxItem(Lst_Members);
  // A click anywhere on the row toggles it; the row's own box would toggle twice.
  item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  const bool tickable = FPresenter->CheckPermission(TOperationName::soProjectMemberChangeOwner);
  // RowClicked reads this back; a row without it ignores clicks and can never enable the action
  // buttons.
  item->setData(Qt::UserRole, tickable);
  item->SetItemType(TMemberItemType::itContributor);
  item->SetMemberInfo(AMember);
  const TEnterpriseProjectInfo info = FPresenter->GetProjectInfo();
  // The service's list wins over the stored record. With FOwner 7 and a list that marks member 9,
  // the record becomes 9 and FOnChangeOwner(9) is called; when both agree nothing is reported.
  if (AMember.FIsProjectOwner && info.FOwner != AMember.FID) {
    FPresenter->SetProjectOwner(AMember.FID);
    if (FOnChangeOwner) FOnChangeOwner(AMember.FID);
  }
}

// Replaces the rows altogether, so earlier ticks are lost. UpdateActions comes after the rows
// because AddRow may have adopted another owner, which changes what CheckPermission answers.
void TFrm_EnterpriseProjectContributors::RefreshMemberList(const QList<TEnterpriseMember>& AMembers) {
  Lst_Members->setUpdatesEnabled(false);
  Lst_Members->clear();
  for (const TEnterpriseMember& member : AMembers) AddRow(member);
  Lst_Members->setUpdatesEnabled(true);
  RefreshInfo();
  SetBusy(false);
  UpdateActions();
}

// Counts the rows, so call it after the list has changed. It also empties the e-mail field; the
// failure paths do not come through here, which leaves a refused address in place to be corrected.
void TFrm_EnterpriseProjectContributors::RefreshInfo() {
  Txt_ProjectInfo->setText(FillTextMarks(Msg(M::msgEnterpriseProjectContributorInfo),
                                         {FPresenter->GetProjectInfo().FTitle, QString::number(Lst_Members->count())}));
  Edt_UserEmail->clear();
}

// The pointers belong to the list and are valid only until their rows are deleted or rebuilt.
QList<TMemberListBoxItem*> TFrm_EnterpriseProjectContributors::TickedRows() const {
  QList<TMemberListBoxItem*> rows;
  for (int i = 0; i < Lst_Members->count(); ++i) {
    auto* item = dynamic_cast<TMemberListBoxItem*>(Lst_Members->item(i));
    if (item != nullptr && item->IsChecked()) rows << item;
  }
  return rows;
}

// The right to change the owner shows or hides the input and action rows; the invite and remove
// rights only enable single buttons. An owner's row among the ticks disables both actions. Two
// ticked plain members allow removal but no handover, which needs exactly one.
void TFrm_EnterpriseProjectContributors::UpdateActions() {
  const bool manage = FPresenter->CheckPermission(TOperationName::soProjectMemberChangeOwner);
  Lay_Input->setVisible(manage);
  Lay_Action->setVisible(manage);
  Btn_Add->setEnabled(FPresenter->CheckPermission(TOperationName::soProjectMemberInvite));
  const QList<TMemberListBoxItem*> ticked = TickedRows();
  const bool ownerTicked =
      std::any_of(ticked.cbegin(), ticked.cend(), [](const TMemberListBoxItem* AItem) { return IsOwnerRow(*AItem); });
  Btn_Remove->setEnabled(!ticked.isEmpty() && !ownerTicked &&
                         FPresenter->CheckPermission(TOperationName::soProjectMemberRemove));
  Btn_ChangeOwner->setEnabled(ticked.size() == 1 && !ownerTicked && manage);
}

void TFrm_EnterpriseProjectContributors::RowClicked(QListWidgetItem* AItem) {
  auto* item = dynamic_cast<TMemberListBoxItem*>(AItem);
  if (item == nullptr || IsBusy() || !item->data(Qt::UserRole).toBool()) return;
  item->SetIsChecked(!item->IsChecked());
  // With no tick left both buttons are off whatever the permissions say, so they need no new
  // check.
  if (!TickedRows().isEmpty()) {
    UpdateActions();
  } else {
    Btn_Remove->setEnabled(false);
    Btn_ChangeOwner->setEnabled(false);
  }
}

bool TFrm_EnterpriseProjectContributors::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Edt_UserEmail && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (!IsBusy() && Btn_Add->isEnabled()) AddClick();
      // The key is swallowed even when nothing is added, so Enter in this field never travels on
      // to the dialog.
      return true;
    }
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

void TFrm_EnterpriseProjectContributors::AddClick() {
  const QString email = Edt_UserEmail->text().trimmed();
  if (email.size() > kMaxEmailLength || !IsValidEmail(email)) {
    // The text stays in the field after a refusal, and the busy state has not been raised yet.
    TToast::ShowToast(Msg(M::msgEnterpriseProjectContributorsInputUserEmailErrorHint), false);
    return;
  }
  SetBusy(true);
  FPresenter->AddContributor(email);
}

void TFrm_EnterpriseProjectContributors::RecentAddClick() {
  auto picker = std::make_unique<TFrm_EnterpriseSelectMemberDlg>(this);
  picker->InitDlgInfo({Msg(M::msgEnterpriseProjectContributorsAdd), Msg(M::msgOK), Msg(M::msgCancel), true,
                       FPresenter->GetContributors()});
  if (picker->ShowModal() != modal::mrOk) return;
  // Copied out before the picker is freed on the next line.
  const QList<TEnterpriseMember> picked = picker->GetSelectMembers();
  picker.reset();
  if (picked.isEmpty()) return;
  SetBusy(true);
  FPresenter->AddMembers(picked);
}

void TFrm_EnterpriseProjectContributors::RemoveClick() {
  const QList<TEnterpriseMember> members = GetSelectedMembers(*Lst_Members);
  // Checked before SetBusy: without a request no answer would come to lower the bar again.
  if (members.isEmpty()) return;
  SetBusy(true);
  FPresenter->RemoveMembers(members);
}

void TFrm_EnterpriseProjectContributors::ChangeOwnerClick() {
  // The one ticked row enabled the button, so it is the one handed over.
  const QList<TMemberListBoxItem*> ticked = TickedRows();
  if (ticked.size() != 1 || IsOwnerRow(*ticked.first())) return;
  // Copied before the question is shown, because the modal dialog runs its own event loop and the
  // row pointer need not survive it.
  const TEnterpriseMember member = ticked.first()->MemberInfo();
  const QString name = member.FName.isEmpty() ? member.FEmail : member.FName;
  TAlert::YesNo(FillTextMarks(Msg(M::msgEnterpriseProjectChangeOwnerQuery), {name}),
                Msg(M::msgEnterpriseProjectChangeOwner));
  // The answer sits in a static of TAlert, so it has to be read before another alert overwrites
  // it.
  if (TAlert::ModalResult != modal::mrYes) return;
  SetBusy(true);
  FPresenter->ChangeOwner(member);
}

void TFrm_EnterpriseProjectContributors::AddMembers(const QList<TEnterpriseMember>& AMembers) {
  Lst_Members->setUpdatesEnabled(false);
  for (const TEnterpriseMember& member : AMembers) {
    // The model keeps one entry per member; so does the list.
    for (int i = Lst_Members->count() - 1; i >= 0; --i) {
      auto* item = dynamic_cast<TMemberListBoxItem*>(Lst_Members->item(i));
      // takeItem only detaches the row, and the delete frees it. Going from the end keeps the
      // remaining indexes valid after a removal.
      if (item != nullptr && item->MemberInfo().FID == member.FID) delete Lst_Members->takeItem(i);
    }
    AddRow(member);
  }
  Lst_Members->setUpdatesEnabled(true);
  RefreshInfo();
  UpdateActions();
}

// IDs that are not listed are skipped. The ticks of removed rows go with them, so UpdateActions
// has to run afterwards.
void TFrm_EnterpriseProjectContributors::RemoveMembers(const QList<TEnterpriseMember>& AMembers) {
  Lst_Members->setUpdatesEnabled(false);
  for (const TEnterpriseMember& member : AMembers) {
    for (int i = Lst_Members->count() - 1; i >= 0; --i) {
      auto* item = dynamic_cast<TMemberListBoxItem*>(Lst_Members->item(i));
      if (item != nullptr && item->MemberInfo().FID == member.FID) {
        delete Lst_Members->takeItem(i);
        break;
      }
    }
  }
  Lst_Members->setUpdatesEnabled(true);
  RefreshInfo();
  UpdateActions();
}

// Rebuilds from the model, which has already marked the new owner. FOwner then agrees with the
// flagged row, so AddRow reports nothing and the callback below runs once.
void TFrm_EnterpriseProjectContributors::AfterChangeOwner() {
  RefreshMemberList(FPresenter->GetContributors());
  UpdateActions();
  if (FOnChangeOwner) FOnChangeOwner(FPresenter->GetProjectInfo().FOwner);
}

// Serves as the general end of a request: the presenter also calls it after reading the list,
// failed or not.
void TFrm_EnterpriseProjectContributors::AfterAddMember() { SetBusy(false); }

// Lowers the busy state too. AddMembers and RemoveMembers rely on that, as they do not lower it
// themselves.
void TFrm_EnterpriseProjectContributors::ToastHint(const QString& AText) {
  TToast::ShowToast(AText, false);
  SetBusy(false);
}

}  // namespace tavlo
