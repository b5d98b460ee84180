/*
 * Paints a colour swatch from its stored colour, gradient, style and arrow flag. The setters store
 * a value and call update, after which Qt calls paintEvent, which passes a painter to PaintBox.
 * SetColor and SetGradient go through virtual methods that also switch the fill kind, so an
 * override sees the changes made through them.
 */
#include "properties/color_box.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {
constexpr TAlphaColor kBorderColor = 0xFF808080u;
constexpr int kArrowSpace = 22;

// Weighted brightness with alpha ignored: pure green gives about 150 and is light, pure red about
// 76 and is not.
bool IsLight(TAlphaColor c) { return 0.299 * RedOf(c) + 0.587 * GreenOf(c) + 0.114 * BlueOf(c) > 128; }
}  // namespace

void FillCheckerboard(QPainter& painter, const QRectF& rect) {
  QPixmap tile(10, 10);
  tile.fill(Qt::white);
  {
    QPainter p(&tile);
    const QColor grey(0xD3, 0xD3, 0xD3);
    p.fillRect(0, 0, 5, 5, grey);
    p.fillRect(5, 5, 5, 5, grey);
  }
  painter.save();
  // Tiles start at the rectangle's corner, so the pattern does not shift with its position; save
  // and restore keep the caller's brush origin.
  painter.setBrushOrigin(rect.topLeft());
  painter.fillRect(rect, QBrush(tile));
  painter.restore();
}

TLsColorBox::TLsColorBox(QWidget* parent) : QWidget(parent) {}

void TLsColorBox::SetColor(TAlphaColor value) {
  if (value != FColor) DoColorChanged(value);
}

void TLsColorBox::SetFillKind(TColorFillKind value) {
  FFillKind = value;
  update();
}

void TLsColorBox::SetGradient(const TFillGradient& value) { DoGradientChanged(value); }

void TLsColorBox::SetBoxStyle(TLsColorBoxInnerStyle value) {
  FStyle = value;
  update();
}

void TLsColorBox::SetShowArrow(bool value) {
  FShowArrow = value;
  update();
}

void TLsColorBox::DoColorChanged(TAlphaColor AColor) {
  FFillKind = TColorFillKind::ftSolid;
  FColor = AColor;
  update();
}

void TLsColorBox::DoGradientChanged(const TFillGradient& AGradient) {
  FFillKind = TColorFillKind::ftGradient;
  FGradient = AGradient;
  update();
}

QRectF TLsColorBox::ColorRect() const {
  const qreal w = width();
  const qreal h = height();
  // In a 100 x 24 box with an arrow, the inner style gives (4, 4) to (78, 20) and the other style
  // (0, 0) to (78, 24).
  if (FStyle == TLsColorBoxInnerStyle::isInner) {
    if (FShowArrow) return QRectF(QPointF(4, 4), QPointF(w - kArrowSpace, h - 4));
    return QRectF(4, 4, w - 8, h - 8);
  }
  if (FShowArrow) return QRectF(0, 0, w - kArrowSpace, h);
  return QRectF(0, 0, w, h);
}

void TLsColorBox::PaintBox(QPainter& painter) const {
  TCanvas canvas(&painter);
  QRectF border(0, 0, width(), height());
  ShrinkRectF(border, 0.5f);
  canvas.DrawRect(border, 0, 0, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, kBorderColor, 1));
  const QRectF rect = ColorRect();
  if (AlphaOf(FColor) != 255) FillCheckerboard(painter, rect);
  if (FFillKind == TColorFillKind::ftGradient) {
    TBrush brush(TBrushKind::Gradient, 0);
    DrawLinearGradient(brush, FGradient);
    canvas.FillRect(rect, 0, 0, AllCorners(), 1, brush);
  } else {
    canvas.FillRect(rect, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, FColor));
  }
  // Without the inner style the fill lies over the border drawn above, so a light colour gets an
  // outline of its own.
  if (IsLight(FColor)) {
    QRectF inner = rect;
    ShrinkRectF(inner, 0.5f);
    canvas.DrawRect(inner, 0, 0, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, kBorderColor, 1));
  }
  if (FShowArrow) {
    // In a 100 x 24 box the arrow's top edge runs from (86, 9) to (94, 9) and its tip is at (90,
    // 15), within the 22 pixels that ColorRect leaves free.
    const qreal x0 = width() - 14;
    const qreal y0 = (height() - 6) / 2.0;
    QPainterPath arrow;
    arrow.moveTo(x0, y0);
    arrow.lineTo(x0 + 8, y0);
    arrow.lineTo(x0 + 4, y0 + 6);
    arrow.closeSubpath();
    canvas.FillPath(arrow, 1, TBrush(TBrushKind::Solid, kAlphaColorBlack));
  }
}

void TLsColorBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBox(painter);
}

}  // namespace tavlo
