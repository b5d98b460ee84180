/*
 * Builds the dialog in which a user describes an error and sends a report. SetErrorStr stores the
 * message and stack; Btn_submitClick adds them to the typed text and hands the report to
 * SendFeedbackReport. The answer comes back in a callback, which allows for the dialog being gone
 * by then and decides whether it closes or stays open for another try. The progress bar doubles as
 * the busy flag.
 */
#include "account/dialogs/error_feedback_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/error_feedback.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/stack_trace.h"
#include "foundation/url_helper.h"
#include "toolkit/alert.h"
#include "toolkit/small_controls.h"
#include "toolkit/style_book.h"

namespace tavlo {

namespace {

constexpr int kContentWidth = 500;
constexpr int kContentHeight = 330;

// A grey circle with an exclamation mark.
QPixmap ErrorPicture() {
  // At a pixel ratio of 2 the 160 pixels make an 80 by 80 picture, which is the size of Image1,
  // and the coordinates below are in those 80 units.
  QPixmap picture(160, 160);
  picture.setDevicePixelRatio(2);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xEB, 0x68, 0x40));
  painter.drawEllipse(QRectF(8, 8, 64, 64));
  painter.setBrush(Qt::white);
  // The bar and the dot run from 36 to 44, so their middle, 40, is that of the circle, 8 + 64 / 2.
  painter.drawRoundedRect(QRectF(36, 20, 8, 30), 4, 4);
  painter.drawEllipse(QRectF(36, 55, 8, 8));
  return picture;
}

}  // namespace

TFrm_ErrorFeedback::TFrm_ErrorFeedback(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_ErrorFeedback"));
  FormCreate();
}

TFrm_ErrorFeedback::~TFrm_ErrorFeedback() = default;

void TFrm_ErrorFeedback::FormCreate() {
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(24, 10, 24, 16);
  auto* top = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  Lab_Prompt = new QLabel(area);
  Lab_Prompt->setObjectName(QStringLiteral("Lab_Prompt"));
  QFont bold = Lab_Prompt->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  Lab_Prompt->setFont(bold);
  texts->addWidget(Lab_Prompt);
  lab_support = new TLslabel(area);
  lab_support->setObjectName(QStringLiteral("lab_support"));
  lab_support->SetLinkColor(0xFFEB6840);
  lab_support->SetFontNormalColor(0xFFEB6840);
  lab_support->SetIsLink(true);
  lab_support->SetIsUnderLineAlways(true);
  lab_support->setCursor(Qt::PointingHandCursor);
  lab_support->installEventFilter(this);
  texts->addWidget(lab_support, 0, Qt::AlignLeft);
  texts->addStretch();
  top->addLayout(texts, 1);
  Image1 = new QLabel(area);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(80, 80);
  Image1->setPixmap(ErrorPicture());
  top->addWidget(Image1);
  layout->addLayout(top);
  Lab_ErrorScript = new QLabel(area);
  Lab_ErrorScript->setObjectName(QStringLiteral("Lab_ErrorScript"));
  Lab_ErrorScript->setWordWrap(true);
  layout->addWidget(Lab_ErrorScript);
  Mem_ErrorScript = new QPlainTextEdit(area);
  Mem_ErrorScript->setObjectName(QStringLiteral("Mem_ErrorScript"));
  Mem_ErrorScript->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  layout->addWidget(Mem_ErrorScript, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  Btn_submit = new QPushButton(area);
  Btn_submit->setObjectName(QStringLiteral("Btn_submit"));
  Btn_submit->setAutoDefault(false);
  Btn_submit->setMinimumSize(100, 30);
  ApplyStyleLookup(Btn_submit, QStringLiteral("ButtonRedstyle"));
  bottom->addWidget(Btn_submit);
  layout->addLayout(bottom);
  // Left out of the layouts, so it takes no room and floats over the content; showEvent places it.
  // The range 0 to 0 makes Qt show a bar without a known end.
  AniIndicator1 = new QProgressBar(area);
  AniIndicator1->setObjectName(QStringLiteral("AniIndicator1"));
  AniIndicator1->setRange(0, 0);
  AniIndicator1->setTextVisible(false);
  AniIndicator1->setFixedSize(120, 6);
  AniIndicator1->hide();

  connect(Mem_ErrorScript, &QPlainTextEdit::textChanged, this, [this] { LimitScript(); });
  connect(Btn_submit, &QPushButton::clicked, this, [this] { Btn_submitClick(); });
  resize(kContentWidth + kMarginLeft + kMarginRight, kContentHeight + kMarginTop + kMarginBottom);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  // Needs the labels and the button made above. Called during construction, the virtual call
  // reaches this class's version, not one of a subclass.
  InitStringResource();
}

void TFrm_ErrorFeedback::InitStringResource() {
  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgFeedback]);
  Lab_Prompt->setText(texts[TFeskMessageID::msgFeedbackPrompt]);
  lab_support->setText(texts[TFeskMessageID::msgGetSupport]);
  Lab_ErrorScript->setText(texts[TFeskMessageID::msgFeedbackScript]);
  Btn_submit->setText(texts[TFeskMessageID::msgSubmit]);
}

void TFrm_ErrorFeedback::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // The content area has its laid-out size only by the time of showing, so the centring cannot be
  // done in FormCreate.
  AniIndicator1->move((ContentArea()->width() - AniIndicator1->width()) / 2, ContentArea()->height() / 2);
  Mem_ErrorScript->setFocus();
}

// The stack is taken at the moment of this call, so call it before another exception can replace
// the last one.
void TFrm_ErrorFeedback::SetErrorStr(const QString& Value) { SetErrorStr(Value, LastExceptionStack()); }

void TFrm_ErrorFeedback::SetErrorStr(const QString& Value, const QString& AStack) {
  FErrorMessage = Value;
  FJCLErrorMessage = AStack;
}

// Also false while the dialog itself is hidden, because isVisible needs the parents to be visible.
bool TFrm_ErrorFeedback::IsBusy() const { return AniIndicator1->isVisible(); }

void TFrm_ErrorFeedback::LimitScript() {
  const QString text = Mem_ErrorScript->toPlainText();
  if (text.size() <= kMaxScriptLength) return;
  // Without the blocker setPlainText would emit textChanged and enter LimitScript again. A pasted
  // text of 600 characters is cut to its first 512, and the cursor, which setPlainText puts at the
  // start, goes to the end.
  const QSignalBlocker quiet(Mem_ErrorScript);
  Mem_ErrorScript->setPlainText(text.left(kMaxScriptLength));
  Mem_ErrorScript->moveCursor(QTextCursor::End);
}

void TFrm_ErrorFeedback::Btn_submitClick() {
  AniIndicator1->show();
  AniIndicator1->raise();
  feedback::TFeedbackReport report;
  report.Script = Mem_ErrorScript->toPlainText();
  report.Error = FErrorMessage + QStringLiteral(" \r\n") + FJCLErrorMessage;
  // Turns null when the dialog is destroyed, so an answer that arrives later touches nothing.
  QPointer<TFrm_ErrorFeedback> self(this);
  feedback::SendFeedbackReport(report, this, [self](feedback::TFeedbackAnswer AAnswer, const QString& AMessage) {
    if (self == nullptr) return;
    self->AniIndicator1->hide();
    const TFeskMessageStrs& texts = MessageStrs();
    switch (AAnswer) {
      case feedback::TFeedbackAnswer::Thanks:
        TAlert::Ok(texts[TFeskMessageID::msgFeedbackThanks]);
        break;
      case feedback::TFeedbackAnswer::ServiceMessage:
        TAlert::Ok(AMessage);
        break;
      case feedback::TFeedbackAnswer::NotSent: {
        // The dialog stays with the user's text, to send again or write instead.
        QString failure = texts[TFeskMessageID::msgFeedbackBad];
        // replace changes the string in place, hence the local copy of the message.
        TAlert::Ok(failure.replace(QStringLiteral("%s"), GetServiceSettings().SupportMail));
        return;
      }
    }
    // Checked again because the dialog may be destroyed while an alert is open.
    if (self != nullptr) self->done(modal::mrOk);
  });
}

void TFrm_ErrorFeedback::Lab_supportClick() { OpenURL(TURLHelper::URLs().FSupport); }

bool TFrm_ErrorFeedback::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lab_support && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Lab_supportClick();
    // Ends the release here, so the label does not handle it as well.
    return true;
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
