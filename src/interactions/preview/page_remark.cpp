/*
 * Runs a read-only remark panel that slides in from its parent's right edge and out again.
 * InitBounds parks it just outside that edge, and ShowPageRemark and HidePageRemark then move it.
 * FIsShow holds the wanted state and changes at once, while the slide may still be running. The
 * owner follows the movement through FOnPositionChanged.
 */
#include "interactions/preview/page_remark.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVariantAnimation>

#include "foundation/message_strs.h"
#include "platform/run_clock.h"

namespace tavlo {

TFrm_PageRemark::TFrm_PageRemark(QWidget* AParent) : QFrame(AParent) {
  setObjectName(QStringLiteral("Frm_PageRemark"));
  // Painted here, not by a style sheet: a style sheet makes every move into
  // the next preview's controller polish the whole panel again.
  Lab_Remark = new QLabel(MessageStrs()[TFeskMessageID::msgPagePropertyRemark], this);
  Lab_Remark->setObjectName(QStringLiteral("Lab_Remark"));
  QFont bold = Lab_Remark->font();
  bold.setBold(true);
  Lab_Remark->setFont(bold);
  Lab_Remark->setGeometry(12, 30, kWidth - 60, 20);
  LSSpeedButton1 = new QToolButton(this);
  LSSpeedButton1->setObjectName(QStringLiteral("LSSpeedButton1"));
  LSSpeedButton1->setText(QStringLiteral("\u00D7"));
  LSSpeedButton1->setAutoRaise(true);
  LSSpeedButton1->setGeometry(kWidth - 32, 30, 20, 20);
  connect(LSSpeedButton1, &QToolButton::clicked, this, [this] {
    if (FOnClose) FOnClose();
  });
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setGeometry(0, 79, kWidth, 1);
  Memo_Remark = new QPlainTextEdit(this);
  Memo_Remark->setObjectName(QStringLiteral("Memo_Remark"));
  // A plain-text control: remark texts from project files are never markup.
  Memo_Remark->setReadOnly(true);
  Memo_Remark->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo_Remark->setFrameShape(QFrame::NoFrame);
  Memo_Remark->setStyleSheet(QStringLiteral("background: transparent;"));
  FAni = new QVariantAnimation(this);
  FAni->setDuration(kSlideMs);
  // Only x is animated; y stays. The owner hears of each step and once more at the end.
  connect(FAni, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    move(value.toInt(), y());
    if (FOnPositionChanged) FOnPositionChanged();
  });
  connect(FAni, &QVariantAnimation::finished, this, [this] {
    if (FOnPositionChanged) FOnPositionChanged();
  });
  hide();
}

TFrm_PageRemark::~TFrm_PageRemark() = default;

// Handlers are cleared before the slide is stopped, so the ended preview gets no further calls.
// The text stays.
void TFrm_PageRemark::ResetForReuse() {
  FOnPositionChanged = nullptr;
  FOnClose = nullptr;
  FAni->stop();
  FIsShow = false;
  hide();
}

void TFrm_PageRemark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xF2, 0xF2, 0xF2));
  painter.fillRect(QRect(0, 0, 1, height()), QColor(0xB4, 0xB4, 0xB4));
}

int TFrm_PageRemark::ParentRight() const { return parentWidget() != nullptr ? parentWidget()->width() : 0; }

// Needed again when the parent's size changes. It puts the panel outside the edge even if FIsShow
// is set. The memo leaves 92 px above and 12 below: 600 high gives 496.
void TFrm_PageRemark::InitBounds() {
  const int h = parentWidget() != nullptr ? parentWidget()->height() : height();
  setGeometry(ParentRight(), 0, kWidth, h);
  Memo_Remark->setGeometry(12, 92, kWidth - 24, std::max(0, h - 104));
}

void TFrm_PageRemark::SetText(const QString& AText) {
  // Setting the same text again would lose the reader's scroll position.
  if (AText == FText) return;
  FText = AText;
  Memo_Remark->setPlainText(AText);
}

// Starts from the present x, so a slide can be turned round halfway without a jump.
void TFrm_PageRemark::SlideTo(int AX) {
  FAni->stop();
  FAni->setStartValue(x());
  FAni->setEndValue(AX);
  platform::StartRunAnimation(FAni);
}

void TFrm_PageRemark::ShowPageRemark(bool UseAnimation) {
  if (FIsShow) return;
  FIsShow = true;
  // A hiding slide still running would otherwise carry the panel away again after the direct move
  // below.
  FAni->stop();
  Memo_Remark->setStyleSheet(QStringLiteral("background: transparent;"));
  show();
  const int target = ParentRight() - width();
  if (!UseAnimation) {
    move(target, y());
    if (FOnPositionChanged) FOnPositionChanged();
    return;
  }
  if (x() == target) return;
  SlideTo(target);
}

// The widget is not hidden at the end: it rests beyond the parent's right edge, where it is
// clipped.
void TFrm_PageRemark::HidePageRemark() {
  if (!FIsShow) return;
  FIsShow = false;
  SlideTo(ParentRight());
}

}  // namespace tavlo
