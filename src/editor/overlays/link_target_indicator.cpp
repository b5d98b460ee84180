/*
 * Paints one arrow from a component to its link target, with positions and target set beforehand
 * and ShowSelf called last. A page target gets a horizontal arrow to its row, or a line ending in
 * a short vertical arrow when the row is out of view; a component target gets a caption, a direct
 * arrow and an outline.
 */
#include "editor/overlays/link_target_indicator.h"

#include <QPainter>

#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

constexpr float kIndicatorHeadLength = 8;
constexpr float kIndicatorHeadAngle = 0.5f;

}  // namespace

TFeskLinkTargetIndicator::TFeskLinkTargetIndicator(QWidget* AForm) : QWidget(AForm) {
  setObjectName(QStringLiteral("LinkTargetIndicator"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void TFeskLinkTargetIndicator::SetLineStartPos(QPointF Value) {
  FLineStartPos = Value;
  update();
}

void TFeskLinkTargetIndicator::SetLineEndPos(QPointF Value) {
  FLineEndPos = Value;
  update();
}

void TFeskLinkTargetIndicator::ShowSelf() {
  QWidget* form = parentWidget();
  // window() is the top-level ancestor, so nothing is shown when the parent is itself nested in
  // another widget.
  if (form == nullptr || form != window()) return;
  setGeometry(0, 0, form->width(), form->height());
  raise();
  show();
  update();
}

void TFeskLinkTargetIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  TCanvas canvas(&painter);
  const TStrokeBrush stroke(TBrushKind::Solid, kLineColor, 2);
  const auto arrow = [&](QPointF from, QPointF to) {
    DrawArrow(canvas, from, to, &stroke, kIndicatorHeadLength, kIndicatorHeadAngle);
  };
  const auto outline = [&] {
    painter.setPen(QPen(QColor::fromRgba(kLineColor), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(FTargetBound);
  };
  // The window is the indicator's own space: both are at (0, 0).
  if (FTargetIsPage) {
    // The start is moved 32 left. With the start at x 200 and the end at (100, 50), the arrow in
    // mode 0 runs level from (168, 51) to (100, 51).
    const QPointF e = FLineEndPos + QPointF(0, 1);
    const QPointF s = FLineStartPos - QPointF(4 * kInflate, 0);
    if (FTargetInTreeViewMode == 0) {
      arrow(QPointF(s.x(), e.y()), e);
      outline();
      return;
    }
    const bool below = FTargetInTreeViewMode == 2;
    // With e.y at 300, a row below gives a line at 260 and an arrow down to 276; one above gives
    // 324 and an arrow up to 308.
    const double y = below ? e.y() - 5 * kInflate : e.y() + 3 * kInflate;
    const double x = e.x() + 2 * kInflate;
    painter.setPen(QPen(QColor::fromRgba(kLineColor), 2));
    painter.drawLine(QPointF(s.x(), y), QPointF(x, y));
    arrow(QPointF(x, y), QPointF(x, below ? y + 2 * kInflate : y - 2 * kInflate));
    return;
  }
  QFont font = painter.font();
  font.setPointSizeF(11);
  painter.setFont(font);
  painter.setPen(QColor::fromRgba(kLineColor));
  painter.drawText(QRectF(FLineStartPos.x() + 30, FLineStartPos.y() - 12, 200, 20),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FInteractiveCmdText);
  arrow(FLineStartPos + QPointF(3 * kInflate, 0), FLineEndPos);
  outline();
}

}  // namespace tavlo
