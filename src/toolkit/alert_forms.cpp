/*
 * Builds the dialogs for confirmations, alerts with a link, text input and prompts that can be
 * switched off. Each fills the content area of TFrm_Dialog in its constructor, and the caller then
 * sets texts, buttons and size before showing it. The confirm and alert dialogs keep their message
 * in a scroll area and grow to fit it at show time. Link clicks end in OpenMessageLink, which
 * decides by scheme what may open. Message texts are shown as plain text, and link texts are
 * escaped before they go into rich text.
 */
#include "toolkit/alert_forms.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/message_strs.h"
#include "platform/resource_manager.h"
#include "toolkit/check_box.h"
#include "toolkit/style_book.h"

namespace tavlo {

namespace {

constexpr TDialogShortKeyTypes kAlertKeys{TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape};

// The size is in pixels, not points. The font is a copy, so the caller has to set the result on
// its widget.
QFont WithPointSize(QFont font, int size) {
  font.setPixelSize(size);
  return font;
}

// A message label inside a frameless area that scrolls what the dialog
// cannot show.
QScrollArea* MessageArea(QWidget* parent, QLabel* label) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(QStringLiteral("MessageArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The label follows the width of the area, so its text wraps instead of running out sideways,
  // where there is no scroll bar.
  area->setWidgetResizable(true);
  area->setWidget(label);
  // The dialog's own ground shows through (setWidget turns the fill on).
  area->viewport()->setAutoFillBackground(false);
  label->setAutoFillBackground(false);
  return area;
}

// The highest a message dialog grows: three quarters of its screen.
int MaxMessageDialogHeight(const QWidget* dialog) {
  const QScreen* screen = dialog->screen() != nullptr ? dialog->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry().height() * 3 / 4 : 600;
}

}  // namespace

// Makes the dialog higher by what the wrapped text lacks, and never smaller. If the text needs
// 260, the area has 120 and the dialog is 200 high, 140 is missing and the dialog grows to 340, or
// to the limit if that is lower; the rest scrolls.
void FitMessageDialog(QWidget* dialog, QScrollArea* area) {
  auto* label = qobject_cast<QLabel*>(area->widget());
  if (label == nullptr) return;
  // Before the first show the layout may still be pending, and the area would not have its real
  // width yet.
  if (QLayout* layout = area->parentWidget()->layout()) layout->activate();
  // Measured as wrapped beside a scroll bar: the area may still show one while
  // it decides, and a narrower text must not lose its last line to it.
  const int width = area->width() - area->verticalScrollBar()->sizeHint().width();
  const int missing = label->heightForWidth(width) - area->height();
  if (missing <= 0) return;
  // A dialog already higher than three quarters of the screen keeps its height, as the limit is
  // not below it.
  const int limit = std::max(dialog->height(), MaxMessageDialogHeight(dialog));
  dialog->resize(dialog->width(), std::min(dialog->height() + missing, limit));
}

// Hands the link to the desktop only for web and mail schemes. A file link, or a text without a
// scheme, returns false and opens nothing.
bool OpenMessageLink(const QString& url) {
  const QUrl link(url);
  const QString scheme = link.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")) {
    return false;
  }
  return QDesktopServices::openUrl(link);
}

// ---------------------------------------------------------------------------

TFrm_ConfirmDlg::TFrm_ConfirmDlg(QWidget* owner) : TFrm_Dialog(owner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(50, 20, 50, 0);
  label1_ = new QLabel(ContentArea());
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label1_->setWordWrap(true);
  // Messages carry names from users and services: shown as written.
  label1_->setTextFormat(Qt::PlainText);
  area1_ = MessageArea(ContentArea(), label1_);
  layout->addWidget(area1_);
  resize(500, 200);
  // A default set of buttons; TAlert::ShowConfirm calls this again with the set its caller asked
  // for.
  DoCreateInitia({TDialogButtonType::BtYes, TDialogButtonType::BtNo, TDialogButtonType::BtCancel}, kAlertKeys,
                 false);
  label1_->setText(QStringLiteral("Information Text"));
  SetTitle(QStringLiteral("Confirm"));
}

void TFrm_ConfirmDlg::InitStringResource() { SetTitle(MessageStrs()[TFeskMessageID::msgConfirm]); }

// The fit waits until now because text and width are set after construction. It runs before the
// base handler, which then works with the final height.
void TFrm_ConfirmDlg::showEvent(QShowEvent* event) {
  FitMessageDialog(this, area1_);
  TFrm_Dialog::showEvent(event);
}

// ---------------------------------------------------------------------------

TFrmAlert::TFrmAlert(QWidget* owner) : TFrm_Dialog(owner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(50, 20, 50, 0);
  layout->setSpacing(8);
  labContent_ = new QLabel(ContentArea());
  labContent_->setObjectName(QStringLiteral("Lab_Content"));
  labContent_->setWordWrap(true);
  labContent_->setTextFormat(Qt::PlainText);
  labContent_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  areaContent_ = MessageArea(ContentArea(), labContent_);
  layout->addWidget(areaContent_, 1);
  layout2_ = new QWidget(ContentArea());
  layout2_->setObjectName(QStringLiteral("Layout2"));
  layout2_->setFixedHeight(30);
  auto* row = new QHBoxLayout(layout2_);
  row->setContentsMargins(0, 0, 0, 0);
  textLink_ = new QLabel(layout2_);
  textLink_->setObjectName(QStringLiteral("Text_Link"));
  textLink_->setCursor(Qt::PointingHandCursor);
  QFont font = textLink_->font();
  font.setUnderline(true);
  textLink_->setFont(font);
  textLink_->setWordWrap(false);
  row->addWidget(textLink_);
  row->addStretch();
  layout->addWidget(layout2_);
  textLink_->setTextFormat(Qt::RichText);
  // The target inside the anchor is ignored. linkURL_ is read at the click, so it can be set after
  // construction.
  connect(textLink_, &QLabel::linkActivated, this, [this] { OpenMessageLink(linkURL_); });
  resize(500, 200);
}

void TFrmAlert::showEvent(QShowEvent* event) {
  FitMessageDialog(this, areaContent_);
  TFrm_Dialog::showEvent(event);
}

// ---------------------------------------------------------------------------

TFrm_Input::TFrm_Input(QWidget* owner) : TFrm_Dialog(owner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 20, 20, 0);
  layout->setSpacing(0);
  text1_ = new QLabel(ContentArea());
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setAttribute(Qt::WA_TransparentForMouseEvents);
  text1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text1_->setFixedHeight(20);
  text1_->setTextFormat(Qt::PlainText);
  // The label and both editors start hidden; SetLabelText and SetIsMultiLine bring up the ones
  // that are wanted.
  text1_->hide();
  layout->addWidget(text1_);
  // SetLabelText finds this spacer as layout item 1, so nothing may be inserted before it.
  layout->addSpacing(0);
  edit_ = new QLineEdit(ContentArea());
  edit_->setObjectName(QStringLiteral("Edit"));
  edit_->setFont(WithPointSize(edit_->font(), 14));
  ApplyStyleLookup(edit_, QStringLiteral("editstyle"));
  edit_->hide();
  layout->addWidget(edit_);
  memo_ = new QPlainTextEdit(ContentArea());
  memo_->setObjectName(QStringLiteral("Memo"));
  memo_->setFont(WithPointSize(memo_->font(), 14));
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  ApplyStyleLookup(memo_, QStringLiteral("memostyle"));
  memo_->hide();
  layout->addWidget(memo_, 1);
  layout->addStretch();
  connect(edit_, &QLineEdit::textChanged, this, [this] { CheckTyped(); });
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = memo_->toPlainText();
    // setPlainText() raises textChanged again, but the text is then exactly kMemoMaxLength long,
    // so the nested call stops here. It also puts the cursor at the start, which is why the cursor
    // is moved to the end.
    if (text.size() > kMemoMaxLength) {
      memo_->setPlainText(text.left(kMemoMaxLength));
      memo_->moveCursor(QTextCursor::End);
    }
  });
  SetTitle(MessageStrs()[TFeskMessageID::msgText]);
  resize(580, 410);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel}, kAlertKeys, false);
}

void TFrm_Input::SetIsMultiLine(bool value) {
  isMultiLine_ = value;
  // Sets the form height as well, so a caller that wants another one has to set it after the mode.
  if (!value) SetFormHeight(240);
  memo_->setVisible(value);
  edit_->setVisible(!value);
  auto* layout = static_cast<QVBoxLayout*>(ContentArea()->layout());
  // The memo takes all spare height in multi-line mode; otherwise the stretch at the end takes it
  // and keeps the line edit at the top.
  layout->setStretchFactor(memo_, value ? 1 : 0);
  if (value) {
    memo_->setFocus();
  } else {
    edit_->setFocus();
  }
}

QString TFrm_Input::Text() const { return isMultiLine_ ? memo_->toPlainText() : edit_->text(); }

// Writes to the editor of the current mode only. A later change of mode does not carry the text
// over, so set the mode first.
void TFrm_Input::SetText(const QString& text) {
  if (isMultiLine_) {
    memo_->setPlainText(text);
  } else {
    edit_->setText(text);
  }
}

QString TFrm_Input::LabelText() const { return text1_->text(); }

void TFrm_Input::SetLabelText(const QString& text) {
  text1_->setText(text);
  // Long texts wrap; the label is as high as its lines.
  text1_->setWordWrap(true);
  // The 40 is the left and right margin of the layout, so content 580 wide measures the text at
  // 540. The label gets the larger of two heights: 20 for each line counted by carriage returns,
  // where two returns give 60, and the height of the wrapped text.
  const int width = qMax(ContentArea()->width() - 40, 200);
  const int lines = 20 * static_cast<int>(text.count(QLatin1Char('\r'))) + 20;
  text1_->setFixedHeight(qMax(lines, text1_->heightForWidth(width)));
  text1_->setVisible(true);
  // The gap of 8 is there only with a label. changeSize() takes effect once the layout is
  // invalidated.
  static_cast<QVBoxLayout*>(ContentArea()->layout())->itemAt(1)->spacerItem()->changeSize(0, 8);
  ContentArea()->layout()->invalidate();
}

// OK is enabled exactly when the typed word matches, ignoring case and the blanks
// around it, so that Enter can confirm what the final check accepts.
void TFrm_Input::CheckTyped() {
  // Without a word to match, the button is left as it is, so plain input dialogs accept any text.
  if (resultText_.isEmpty()) return;
  const bool match = edit_->text().trimmed().toLower() == resultText_.trimmed().toLower();
  ButtonOK()->setEnabled(match);
}

// ---------------------------------------------------------------------------

TFrm_PromptAgain::TFrm_PromptAgain(QWidget* owner) : TFrm_Dialog(owner) {
  // This constructor sets neither buttons nor size; TAlert::PromptAgain does that through
  // DoCreateInitia and SetContentSize before showing the dialog.
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  text1_ = new QLabel(ContentArea());
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text1_->setWordWrap(true);
  text1_->setTextFormat(Qt::PlainText);
  text1_->setContentsMargins(36, 20, 50, 6);
  layout->addWidget(text1_, 1);
  layHelp_ = new QWidget(ContentArea());
  layHelp_->setObjectName(QStringLiteral("Lay_Help"));
  layHelp_->setFixedHeight(20);
  auto* help = new QHBoxLayout(layHelp_);
  help->setContentsMargins(15, 0, 20, 0);
  help->setSpacing(0);
  auto* image = new QLabel(layHelp_);
  image->setObjectName(QStringLiteral("Img_help"));
  image->setFixedSize(20, 20);
  image->setAlignment(Qt::AlignCenter);
  image->setPixmap(platform::ResourceManager().GetPicRes(QStringLiteral("tips")).scaled(
      QSize(32, 32), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  image->setScaledContents(false);
  help->addWidget(image);
  help->addSpacing(4);
  labHelp_ = new QLabel(layHelp_);
  labHelp_->setObjectName(QStringLiteral("Lab_Help"));
  labHelp_->setTextFormat(Qt::RichText);
  labHelp_->setCursor(Qt::PointingHandCursor);
  connect(labHelp_, &QLabel::linkActivated, this, [this] { OpenMessageLink(helpUrl_); });
  help->addWidget(labHelp_);
  help->addStretch();
  layout->addWidget(layHelp_);
  layHelp_->hide();
}

void TFrm_PromptAgain::InitStringResource() { SetTitle(MessageStrs()[TFeskMessageID::msgPrompt]); }

void TFrm_PromptAgain::SetMessage(const QString& text) { text1_->setText(text); }

void TFrm_PromptAgain::SetHelpText(const QString& text) {
  helpText_ = text;
  labHelp_->setText(QStringLiteral("<a href=\"#\" style=\"color:#EB6840;\">%1</a>").arg(text.toHtmlEscaped()));
  // An empty help text hides the whole row, icon included.
  layHelp_->setVisible(!text.isEmpty());
}

void TFrm_PromptAgain::AddCheckBox() {
  delete checkBox_;
  checkBox_ = new TLsCheckBox(BottomBar());
  checkBox_->setText(MessageStrs()[TFeskMessageID::msgDontPromptAgain]);
  checkBox_->SetIsAutoSize(true);
  // Set before the signal is connected, so the starting state does not overwrite IsPromptAgain.
  checkBox_->setChecked(false);
  // Centres the box in a strip 30 high that starts at y = 18: a box 20 high goes to 18 + 5 = 23.
  // The text and auto size come earlier because they can change the height.
  checkBox_->move(0, 18 + (30 - checkBox_->height()) / 2);
  checkBox_->show();
  // The meaning is reversed: a tick stops further prompts, and taking it away turns them on again.
  connect(checkBox_, &QCheckBox::toggled, this, [this](bool ticked) { IsPromptAgain = !ticked; });
}

}  // namespace tavlo
