/*
 * Builds the synchronisation dialog in code and turns a check's result into a choice for the user.
 * The caller feeds it a project name, a state and a TSyncCheckInfo; the stored check info, not the
 * state, decides whether Sync closes the dialog at once or first asks for a typed word. Showing
 * the conflict area and the form's height change together through ShowConflictArea, so the two
 * cannot drift apart. After the dialog closes, the choice and the description are read back from
 * the radio button and the memo.
 */
#include "team/enterprise_sync_dialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/int_text.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/sys_utils.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// A one-pixel line between sections. The caller names it and places it in a layout; AParent owns
// it.
QWidget* SyncDialogRule(QWidget* AParent) {
  auto* rule = new QWidget(AParent);
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
  return rule;
}

}  // namespace

// Builds the controls from top to bottom, then fills in texts and state. The order matters at the
// end: InitStringResource and ShowConflictArea use the members without testing each of them, so
// they run after the last control exists.
TFrm_EnterpriseSyncDlg::TFrm_EnterpriseSyncDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormEnterpriseSyncDlg"));
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(30, 16, 30, 16);
  layout->setSpacing(10);

  auto* top = new QWidget(area);
  top->setObjectName(QStringLiteral("Lay_Top"));
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  auto* upload = new QLabel(top);
  upload->setObjectName(QStringLiteral("Img_Upload"));
  upload->setFixedSize(80, 80);
  upload->setAlignment(Qt::AlignCenter);
  upload->setStyleSheet(QStringLiteral("background: #F2F2F2; border-radius: 40px; color: #E0403A; font-size: 36px;"));
  upload->setText(QStringLiteral("\u21C5"));
  topLayout->addWidget(upload, 0, Qt::AlignHCenter);
  Txt_Sync = new QLabel(top);
  Txt_Sync->setAlignment(Qt::AlignCenter);
  topLayout->addWidget(Txt_Sync);
  Txt_Project = new QLabel(top);
  Txt_Project->setAlignment(Qt::AlignCenter);
  Txt_Project->setStyleSheet(QStringLiteral("color: #808080;"));
  topLayout->addWidget(Txt_Project);
  layout->addWidget(top);
  auto* rectTop = SyncDialogRule(area);
  rectTop->setObjectName(QStringLiteral("Rect_Top"));
  layout->addWidget(rectTop);

  // The conflict area is the part of the form with a stretch factor, so the extra height of the
  // tall form goes to its list. The preview link is inside it too and disappears with it.
  Lay_Conflict = new QWidget(area);
  Lay_Conflict->setObjectName(QStringLiteral("Lay_Conflict"));
  auto* conflictLayout = new QVBoxLayout(Lay_Conflict);
  conflictLayout->setContentsMargins(0, 0, 0, 0);
  auto* preview = new QWidget(Lay_Conflict);
  preview->setObjectName(QStringLiteral("Lay_Preview"));
  auto* previewLayout = new QHBoxLayout(preview);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  Txt_Conflict = new QLabel(preview);
  previewLayout->addWidget(Txt_Conflict, 1);
  Lab_Preview = new QLabel(preview);
  Lab_Preview->setObjectName(QStringLiteral("Lab_Preview"));
  Lab_Preview->setCursor(Qt::PointingHandCursor);
  Lab_Preview->setStyleSheet(QStringLiteral("color: #2A7BE4;"));
  // A QLabel has no clicked signal, so eventFilter picks up the mouse release and opens the link.
  Lab_Preview->installEventFilter(this);
  previewLayout->addWidget(Lab_Preview);
  conflictLayout->addWidget(preview);
  Lst_Conflict = new QListWidget(Lay_Conflict);
  Lst_Conflict->setObjectName(QStringLiteral("Lst_Conflict"));
  conflictLayout->addWidget(Lst_Conflict, 1);
  auto* bottom = new QWidget(Lay_Conflict);
  bottom->setObjectName(QStringLiteral("Lay_Bottom"));
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  Txt_SolveConflict = new QLabel(bottom);
  bottomLayout->addWidget(Txt_SolveConflict, 1);
  Radio_Mine = new QRadioButton(bottom);
  Radio_Mine->setObjectName(QStringLiteral("Radio_Mine"));
  Radio_Theris = new QRadioButton(bottom);
  Radio_Theris->setObjectName(QStringLiteral("Radio_Theris"));
  auto* group = new QButtonGroup(this);
  group->setObjectName(QStringLiteral("Conflict"));
  group->addButton(Radio_Mine);
  group->addButton(Radio_Theris);
  // One button starts checked and the group is exclusive, so there is always an answer: IsUseMine
  // returning false means "theirs".
  Radio_Mine->setChecked(true);
  bottomLayout->addWidget(Radio_Mine);
  bottomLayout->addWidget(Radio_Theris);
  conflictLayout->addWidget(bottom);
  layout->addWidget(Lay_Conflict, 1);
  Rect_Bottom = SyncDialogRule(area);
  Rect_Bottom->setObjectName(QStringLiteral("Rect_Bottom"));
  layout->addWidget(Rect_Bottom);

  auto* comments = new QWidget(area);
  comments->setObjectName(QStringLiteral("Lay_Comments"));
  auto* commentsLayout = new QVBoxLayout(comments);
  commentsLayout->setContentsMargins(0, 0, 0, 0);
  Memo_Comments = new QPlainTextEdit(comments);
  Memo_Comments->setObjectName(QStringLiteral("Memo_Comments"));
  Memo_Comments->setFixedHeight(90);
  commentsLayout->addWidget(Memo_Comments);
  // The hint is a label lying on the memo, not the memo's own placeholder, so CommentsChange has
  // to show and hide it. It lets mouse events through, otherwise a click on the hint would not
  // reach the text field below.
  Txt_Comments = new QLabel(Memo_Comments);
  Txt_Comments->setAttribute(Qt::WA_TransparentForMouseEvents);
  Txt_Comments->setStyleSheet(QStringLiteral("color: #A0A0A0;"));
  Txt_Comments->move(6, 4);
  connect(Memo_Comments, &QPlainTextEdit::textChanged, this, [this] { CommentsChange(); });
  layout->addWidget(comments);

  auto* buttons = new QWidget(area);
  buttons->setObjectName(QStringLiteral("Lay_Button"));
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  buttonsLayout->addStretch(1);
  Btn_Cancel = new QPushButton(buttons);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  Btn_Sync = new QPushButton(buttons);
  Btn_Sync->setObjectName(QStringLiteral("Btn_Sync"));
  Btn_Sync->setProperty("StyleLookup", QStringLiteral("ButtonRedstyle"));
  Btn_Sync->setStyleSheet(QStringLiteral("background: #E0403A; color: white; border-radius: 3px; padding: 5px 18px;"));
  buttonsLayout->addWidget(Btn_Cancel);
  buttonsLayout->addWidget(Btn_Sync);
  layout->addWidget(buttons);
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  connect(Btn_Sync, &QPushButton::clicked, this, [this] { SyncClick(); });

  DoCreateInitia({}, TDialogShortKeyTypes{TDialogShortKeyType::StEscape}, false);
  InitStringResource();
  // ssCheck leaves the layout as it is, so the short form has to be set by the call that follows.
  SetSyncState(TEnterpriseSyncState::ssCheck);
  ShowConflictArea(false);
}

// Sets the texts again from the message table and can be repeated. Txt_Sync stands for all the
// controls in the test below: it is among the first created, so nothing between its creation and
// the end of the constructor's building may call this method.
void TFrm_EnterpriseSyncDlg::InitStringResource() {
  if (Txt_Sync == nullptr) return;
  SetTitle(Msg(M::msgEnterpriseSyncTitle));
  Txt_Sync->setText(Msg(M::msgEnterpriseSyncClickSyncToContinue));
  Txt_Conflict->setText(Msg(M::msgEnterpriseSyncPagesHavaConflictHint));
  Txt_SolveConflict->setText(Msg(M::msgEnterpriseSyncHowToSolveConflictHint));
  Radio_Mine->setText(Msg(M::msgEnterpriseSyncConflictUseMine));
  Radio_Theris->setText(Msg(M::msgEnterpriseSyncConflictUseTheirs));
  Txt_Comments->setText(Msg(M::msgEnterpriseSyncInputComments));
  Txt_Comments->adjustSize();
  Btn_Sync->setText(Msg(M::msgEnterpriseSyncTitle));
  Btn_Cancel->setText(Msg(M::msgCancel));
  Lab_Preview->setText(Msg(M::msgEnterpriseSyncViewLastestVersion));
  // The project line is a message with the name inserted, so it is rebuilt from the stored name.
  SetProjectName(FProjectName);
}

void TFrm_EnterpriseSyncDlg::SetClientHeight(int AHeight) {
  FClientHeight = AHeight;
  SetContentSize(600, AHeight);
}

// Switches the list area, the rule below it and the height as one: 675 with conflicts, 425
// without. SetClientHeight also records the value that ClientHeight returns.
void TFrm_EnterpriseSyncDlg::ShowConflictArea(bool AVisible) {
  Lay_Conflict->setVisible(AVisible);
  Rect_Bottom->setVisible(AVisible);
  SetClientHeight(AVisible ? kTallHeight : kShortHeight);
}

// ssPush and ssSync also set the layout, while ssCheck keeps whatever is shown. SetSyncCheckInfo
// sets the layout as well, so of the two the later call decides what is visible.
void TFrm_EnterpriseSyncDlg::SetSyncState(TEnterpriseSyncState AValue) {
  switch (AValue) {
    case TEnterpriseSyncState::ssPush:
      FSyncState = AValue;
      ShowConflictArea(false);
      return;
    case TEnterpriseSyncState::ssCheck:
      FSyncState = AValue;
      return;
    case TEnterpriseSyncState::ssSync:
      FSyncState = AValue;
      ShowConflictArea(true);
      return;
  }
  // The cases above return, so this is reached with a value outside the enumeration; FSyncState
  // then keeps its former value.
  RaiseOlvarError(QStringLiteral("FormEnterpriseSyncDlg state missed"));
}

// Keeps a copy of the check's result, which SyncClick and the preview link use later, and rebuilds
// the list from it. FSyncState is not touched.
void TFrm_EnterpriseSyncDlg::SetSyncCheckInfo(const TSyncCheckInfo& AInfo) {
  FSyncCheckInfo = AInfo;
  const bool conflict = AInfo.PageHasConflict() || AInfo.MasterHasConflict();
  ShowConflictArea(conflict);
  // Cleared even without conflicts, so that rows of an earlier check do not remain in the hidden
  // list.
  Lst_Conflict->clear();
  if (conflict) {
    Lst_Conflict->setUpdatesEnabled(false);
    // Page messages come first, then master messages: two of the former and one of the latter give
    // three rows. Constructing an item with the list as parent already appends it.
    for (const QString& line : AInfo.PageConflictInfo.ServerMessage + AInfo.MasterConflictInfo.ServerMessage) {
      auto* item = new QListWidgetItem(line, Lst_Conflict);
      item->setSizeHint(QSize(0, 40));
      item->setData(Qt::UserRole, QStringLiteral("listboxitemconflictinfo"));
    }
    Lst_Conflict->setUpdatesEnabled(true);
  }
  // The link needs an address to open. With no conflict it stays unseen even with one, because its
  // parent area is hidden.
  Lab_Preview->setVisible(!AInfo.ShareURL.isEmpty());
}

void TFrm_EnterpriseSyncDlg::SetProjectName(const QString& AName) {
  FProjectName = AName;
  Txt_Project->setText(FormatArgs(Msg(M::msgEnterpriseSyncCurrentProject), {AName}));
}

// Trims with the same function that CommentsChange uses for the hint, so a memo holding nothing
// but blanks shows the hint and yields an empty description.
QString TFrm_EnterpriseSyncDlg::GetSyncComments() const { return TrimBlanks(Memo_Comments->toPlainText()); }

bool TFrm_EnterpriseSyncDlg::IsUseMine() const { return Radio_Mine->isChecked(); }

void TFrm_EnterpriseSyncDlg::CommentsChange() {
  const QString text = Memo_Comments->toPlainText();
  // The limit counts the untrimmed text. Example: 98 characters and a paste of 5 at position 10
  // give 103 with the cursor at 15. The surplus is 3, so characters 12 to 14 go, the text is 100
  // long again and the cursor lands at 12. The text after the paste is kept.
  if (text.size() > kCommentsMaxLength) {
    // Typing stops at the limit: the surplus is taken off where it went in.
    QTextCursor cursor = Memo_Comments->textCursor();
    const int position = cursor.position();
    const int surplus = static_cast<int>(text.size()) - kCommentsMaxLength;
    // Without the blocker, setPlainText would emit textChanged and enter this method again before
    // the cursor is put back.
    QSignalBlocker block(Memo_Comments);
    Memo_Comments->setPlainText(text.left(position - surplus) + text.mid(position));
    cursor = Memo_Comments->textCursor();
    cursor.setPosition(position - surplus);
    Memo_Comments->setTextCursor(cursor);
  }
  Txt_Comments->setVisible(TrimBlanks(Memo_Comments->toPlainText()).isEmpty());
}

bool TFrm_EnterpriseSyncDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Lab_Preview && AEvent->type() == QEvent::MouseButtonRelease) {
    // Only a web address is handed to the desktop.
    if (!FSyncCheckInfo.ShareURL.isEmpty()) OpenURL(FSyncCheckInfo.ShareURL);
    return true;
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

// Without conflicts the dialog closes with mrOk at once. Otherwise the user has to type the word
// that matches the chosen radio button; a wrong word or a cancelled prompt leaves this dialog open
// with its choices unchanged.
void TFrm_EnterpriseSyncDlg::SyncClick() {
  if (!FSyncCheckInfo.PageHasConflict() && !FSyncCheckInfo.MasterHasConflict()) {
    done(modal::mrOk);
    return;
  }
  const bool mine = IsUseMine();
  // The word is fixed and not taken from the message table, so a translated prompt still has to
  // name "mine" or "theirs".
  const QString word = mine ? QStringLiteral("mine") : QStringLiteral("theirs");
  const QString prompt = Msg(mine ? M::msgEnterpriseSyncConflictMineHint : M::msgEnterpriseSyncConflictTheirHint);
  const QString typed = TAlert::InputText(QString(), prompt, word, QString());
  // The comparison ignores case, so "Mine" passes for "mine". ModalResult is shared by all alerts
  // and has to be read right after InputText, before another alert can overwrite it.
  if (typed.toLower() == word && TAlert::ModalResult != modal::mrCancel) done(modal::mrOk);
}

}  // namespace tavlo
