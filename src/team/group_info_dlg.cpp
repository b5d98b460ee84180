/*
 * Shows the team's groups and passes additions and removals to a presenter, for which the dialog
 * is the view. A request first sets the dialog busy and then calls the presenter; the presenter
 * answers through InitGroups, AddGroup, RemoveGroup or ToastHint, each of which ends the busy
 * state. The list is rebuilt from the presenter's groups after a change and not edited row by row.
 */
#include "team/group_info_dlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/message_strs.h"
#include "team/busy_bar.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

}  // namespace

TFrm_EnterpriseGroupInfoDlg::TFrm_EnterpriseGroupInfoDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseGroupInfoDlg"));
  auto* outer = new QVBoxLayout(ContentArea());
  outer->setContentsMargins(0, 0, 0, 0);
  Lay_Background = new QWidget(ContentArea());
  Lay_Background->setObjectName(QStringLiteral("Lay_Background"));
  outer->addWidget(Lay_Background, 1);
  auto* layout = new QVBoxLayout(Lay_Background);
  layout->setContentsMargins(20, 12, 20, 4);

  auto* add = new QWidget(Lay_Background);
  add->setObjectName(QStringLiteral("Lay_Add"));
  auto* addLayout = new QHBoxLayout(add);
  addLayout->setContentsMargins(0, 0, 0, 0);
  Lab_Add = new QLabel(add);
  Lab_Add->setObjectName(QStringLiteral("Lab_Add"));
  Edt_Add = new QLineEdit(add);
  Edt_Add->setObjectName(QStringLiteral("Edt_Add"));
  // Counts the text as typed, including outer blanks that AddClick later trims.
  Edt_Add->setMaxLength(kMaxNameLength);
  Edt_Add->installEventFilter(this);
  Btn_Add = new QPushButton(QStringLiteral("+"), add);
  Btn_Add->setObjectName(QStringLiteral("Btn_Add"));
  Btn_Add->setEnabled(false);
  addLayout->addWidget(Lab_Add);
  addLayout->addWidget(Edt_Add, 1);
  addLayout->addWidget(Btn_Add);
  layout->addWidget(add);

  Lst_Members = new QListWidget(Lay_Background);
  Lst_Members->setObjectName(QStringLiteral("Lst_Members"));
  layout->addWidget(Lst_Members, 1);
  auto* action = new QWidget(Lay_Background);
  action->setObjectName(QStringLiteral("Lay_Action"));
  auto* actionLayout = new QHBoxLayout(action);
  actionLayout->setContentsMargins(0, 0, 0, 0);
  Btn_Remove = new QPushButton(action);
  Btn_Remove->setObjectName(QStringLiteral("Btn_Remove"));
  Btn_Remove->setEnabled(false);
  actionLayout->addWidget(Btn_Remove);
  actionLayout->addStretch(1);
  layout->addWidget(action);

  AniIndicator_Progress = NewBusyBar(ContentArea());
  outer->addWidget(AniIndicator_Progress);
  auto* bottom = new QWidget(ContentArea());
  bottom->setObjectName(QStringLiteral("Lay_Bottom"));
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(20, 4, 20, 12);
  bottomLayout->addStretch(1);
  Btn_Close = new QPushButton(bottom);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  bottomLayout->addWidget(Btn_Close);
  outer->addWidget(bottom);

  connect(Edt_Add, &QLineEdit::textChanged, this,
          [this](const QString& AText) { Btn_Add->setEnabled(!AText.trimmed().isEmpty()); });
  connect(Btn_Add, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(Btn_Remove, &QPushButton::clicked, this, [this] { RemoveClick(); });
  connect(Lst_Members, &QListWidget::itemSelectionChanged, this,
          [this] { Btn_Remove->setEnabled(!Lst_Members->selectedItems().isEmpty()); });
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });

  DoCreateInitia({}, TDialogShortKeyTypes{TDialogShortKeyType::StEscape}, false);
  SetEnterButton(nullptr);
  SetContentSize(400, 420);
  SetTitle(Msg(M::msgEnterpriseGroupManagerTilte));
  Lab_Add->setText(Msg(M::msgEnterpriseGroupAdd));
  Btn_Remove->setText(Msg(M::msgDelete));
  Btn_Close->setText(Msg(M::msgClose));

  // Comes last because the presenter's answers use the controls built above. Busy is set before
  // GetGroups, so that an answer arriving during the call is not overwritten by it.
  FPresenter = new TEnterpriseGroupPresenter(this);
  FPresenter->setParent(this);
  SetBusy(true);
  FPresenter->GetGroups();
}

TFrm_EnterpriseGroupInfoDlg::~TFrm_EnterpriseGroupInfoDlg() {
  // Deleted here, while the dialog is still a complete view. Left to its QObject parent, the
  // presenter would outlive this class's members and hold a view that is already gone.
  delete FPresenter;
  FPresenter = nullptr;
}

// The indicator itself is the busy flag. isHidden also answers correctly before the dialog is
// shown, as in the constructor's first request.
bool TFrm_EnterpriseGroupInfoDlg::IsBusy() const { return !AniIndicator_Progress->isHidden(); }

void TFrm_EnterpriseGroupInfoDlg::SetBusy(bool ABusy) {
  AniIndicator_Progress->setVisible(ABusy);
  AniIndicator_Progress->setEnabled(ABusy);
  // Locks the edit, the list and their buttons against a second request. Btn_Close lies outside
  // this widget and stays usable.
  Lay_Background->setEnabled(!ABusy);
}

void TFrm_EnterpriseGroupInfoDlg::InitGroups(const QList<TEnterpriseGroupInfo>& AGroups) {
  Lst_Members->setUpdatesEnabled(false);
  Lst_Members->clear();
  for (const TEnterpriseGroupInfo& group : AGroups) {
    auto* item = new QListWidgetItem(group.FGroupName, Lst_Members);
    // The ID travels with the row, since RemoveClick needs it and the row shows just the name.
    item->setData(Qt::UserRole, group.FGroupID);
    item->setSizeHint(QSize(0, 28));
  }
  Lst_Members->setUpdatesEnabled(true);
  // Clearing the edit emits textChanged, which disables Btn_Add as well.
  Edt_Add->clear();
  SetBusy(false);
}

// The argument is ignored: the rows come from the presenter's list, which must already hold the
// new group when this is called.
void TFrm_EnterpriseGroupInfoDlg::AddGroup(const TEnterpriseGroupInfo&) {
  InitGroups(FPresenter->Groups());
  Btn_Remove->setEnabled(false);
  // Has to follow InitGroups, because a control that is still disabled by the busy state does not
  // take the focus.
  Edt_Add->setFocus();
  if (FOnGroupRemove) FOnGroupRemove();
}

// The opener is told first, so during its callback the list still shows the removed group and the
// dialog is still busy.
void TFrm_EnterpriseGroupInfoDlg::RemoveGroup(const TEnterpriseGroupInfo&) {
  if (FOnGroupRemove) FOnGroupRemove();
  InitGroups(FPresenter->Groups());
  Btn_Remove->setEnabled(false);
}

// Ends the busy state without reloading, so the rows and a typed name stay for another try.
void TFrm_EnterpriseGroupInfoDlg::ToastHint(const QString& AText) {
  TToast::ShowToast(AText, false);
  SetBusy(false);
}

bool TFrm_EnterpriseGroupInfoDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Edt_Add && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (Btn_Add->isEnabled() && !Edt_Add->text().trimmed().isEmpty()) AddClick();
      // Return and Enter are consumed even when there is no name to add, so they do not reach the
      // dialog's own key handling.
      return true;
    }
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

void TFrm_EnterpriseGroupInfoDlg::AddClick() {
  const QString name = Edt_Add->text().trimmed();
  if (name.isEmpty()) return;
  SetBusy(true);
  // The new group has no ID yet and is passed with 0; "  Design " is sent as "Design".
  FPresenter->AddGroup({0, name});
}

void TFrm_EnterpriseGroupInfoDlg::RemoveClick() {
  QListWidgetItem* item = Lst_Members->currentItem();
  // A list can have a current item that is not selected, so both are checked before anything is
  // removed.
  if (item == nullptr || !item->isSelected()) {
    Btn_Remove->setEnabled(false);
    return;
  }
  SetBusy(true);
  FPresenter->RemoveGroup({item->data(Qt::UserRole).toInt(), item->text()});
}

}  // namespace tavlo
