/*
 * Asks for a project name and lets OK through only while the trimmed text is a valid file name.
 * Edits to the text run Validate, which sets the state of Btn_OK and shows or hides the warning
 * bubble. Both the button and the Enter key end in Accept, which relies on that button state, so
 * the enabled flag is the one record of validity.
 */
#include "app/dialogs/project_rename_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

// Cuts code units up to 32 from both ends and keeps those inside: a tab, "My App" and a line feed
// give "My App". Text of blanks only ends with start equal to end and gives an empty string. A
// no-break space (160) stays.
QString TrimBlanksAndControls(const QString& AText) {
  qsizetype start = 0;
  qsizetype end = AText.size();
  while (start < end && AText[start].unicode() <= 32) ++start;
  while (end > start && AText[end - 1].unicode() <= 32) --end;
  return AText.mid(start, end - start);
}

}  // namespace

TFrm_ProjectRenameDlg::TFrm_ProjectRenameDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  Lay_Background = new QWidget(ContentArea());
  auto* outer = new QVBoxLayout(ContentArea());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Lay_Background);
  auto* layout = new QVBoxLayout(Lay_Background);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(10);
  Txt_InputHint = new QLabel(Lay_Background);
  Txt_InputHint->setFixedHeight(20);
  Txt_InputHint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(Txt_InputHint);
  Edt_ProjectTitle = new QLineEdit(Lay_Background);
  Edt_ProjectTitle->setFixedHeight(22);
  // The limit counts the raw text, so blanks that are trimmed later use it up too.
  Edt_ProjectTitle->setMaxLength(kMaxLength);
  Edt_ProjectTitle->installEventFilter(this);
  layout->addWidget(Edt_ProjectTitle);
  layout->addStretch();
  Lay_Button = new QWidget(Lay_Background);
  Lay_Button->setFixedHeight(30);
  auto* buttons = new QHBoxLayout(Lay_Button);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(20);
  buttons->addStretch();
  Btn_OK = new QPushButton(Lay_Button);
  Btn_OK->setObjectName(QStringLiteral("ButtonRedstyle"));
  Btn_OK->setFixedWidth(66);
  Btn_Cancel = new QPushButton(Lay_Button);
  Btn_Cancel->setFixedWidth(86);
  // An auto-default button could react to Return pressed in the editor; here eventFilter handles
  // that key.
  Btn_OK->setAutoDefault(false);
  Btn_Cancel->setAutoDefault(false);
  buttons->addWidget(Btn_OK);
  buttons->addWidget(Btn_Cancel);
  layout->addWidget(Lay_Button);

  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgEnterpriseProjectTreeProjectRename]);
  Txt_InputHint->setText(texts[TFeskMessageID::msgEnterpriseProjectTreePleaseInputNewProjectName]);
  Btn_OK->setText(texts[TFeskMessageID::msgOK]);
  Btn_Cancel->setText(texts[TFeskMessageID::msgCancel]);
  connect(Edt_ProjectTitle, &QLineEdit::textChanged, this, [this] { Validate(); });
  connect(Btn_OK, &QPushButton::clicked, this, [this] { Accept(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  SetContentSize(500, 200);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  // The editor starts empty and has sent no textChanged yet, so this call is what disables OK at
  // first.
  Validate();
}

// The bubble is managed through static calls, not by this dialog, so it is taken down here in case
// the name was invalid at closing.
TFrm_ProjectRenameDlg::~TFrm_ProjectRenameDlg() { TPromptMessage::HidePrompt(); }

QString TFrm_ProjectRenameDlg::ProjectTilte() const { return TrimBlanksAndControls(Edt_ProjectTitle->text()); }

void TFrm_ProjectRenameDlg::SetProjectTilte(const QString& AValue) {
  Edt_ProjectTitle->setText(AValue);
  Edt_ProjectTitle->setFocus();
}

void TFrm_ProjectRenameDlg::Validate() {
  const QString text = ProjectTilte();
  Btn_OK->setEnabled(!text.isEmpty());
  // Empty text removes the bubble but leaves OK disabled, so a blank editor gives no warning.
  if (text.isEmpty() || CheckFileName(text, false)) {
    TPromptMessage::HidePrompt();
    return;
  }
  Btn_OK->setEnabled(false);
  TPromptMessage::ShowPrompt(Edt_ProjectTitle, MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreeRenameInvalid],
                             0xFF725603, 0xFFFACF4E);
}

void TFrm_ProjectRenameDlg::Accept() {
  // Enter does not pass through the button, so the check is repeated before its state is trusted.
  Validate();
  if (Btn_OK->isEnabled()) done(modal::mrOk);
}

bool TFrm_ProjectRenameDlg::eventFilter(QObject* watched, QEvent* event) {
  // Acts on the release of Return or keypad Enter and consumes it; other events go on to the base
  // class.
  if (watched == Edt_ProjectTitle && event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Accept();
      return true;
    }
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
