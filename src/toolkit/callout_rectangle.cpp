/*
 * Paints a rounded panel joined with a triangular pointer on one side. Every setter stores its
 * value and asks for a repaint, and paintEvent then builds the shape anew from the current size
 * and fields. Outline shrinks the body by the pointer's length on the pointer's side and takes the
 * position along that side from CalloutTip.
 */
#include "toolkit/callout_rectangle.h"

#include <QPainter>
#include <QPainterPath>

namespace tavlo {

TCalloutRectangle::TCalloutRectangle(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void TCalloutRectangle::SetCalloutPosition(TCalloutPosition value) { calloutPosition_ = value; update(); }
void TCalloutRectangle::SetCalloutOffset(float value) { calloutOffset_ = value; update(); }
void TCalloutRectangle::SetCalloutLength(float value) { calloutLength_ = value; update(); }
void TCalloutRectangle::SetCalloutWidth(float value) { calloutWidth_ = value; update(); }
void TCalloutRectangle::SetRadius(float value) { radius_ = value; update(); }
void TCalloutRectangle::SetFillColor(TAlphaColor value) { fill_ = value; update(); }
void TCalloutRectangle::SetStrokeColor(TAlphaColor value) { stroke_ = value; update(); }
void TCalloutRectangle::SetStrokeVisible(bool value) { strokeVisible_ = value; update(); }

QPointF TCalloutRectangle::CalloutTip() const {
  const bool horizontal = calloutPosition_ == TCalloutPosition::cpTop || calloutPosition_ == TCalloutPosition::cpBottom;
  const double side = horizontal ? width() : height();
  double start;
  // With a side of 200 and a pointer 23 wide, offset 0 starts it at 88.5 with its tip at 100,
  // offset 10 starts it at 10 with its tip at 21.5, and offset -10 starts it at 167 with its tip
  // at 178.5.
  if (calloutOffset_ == 0) {
    start = (side - calloutWidth_) / 2;
  } else if (calloutOffset_ > 0) {
    start = calloutOffset_;
  } else {
    start = side - calloutWidth_ + calloutOffset_;
  }
  const double middle = start + calloutWidth_ / 2.0;
  switch (calloutPosition_) {
    case TCalloutPosition::cpTop: return {middle, 0};
    case TCalloutPosition::cpBottom: return {middle, double(height())};
    case TCalloutPosition::cpLeft: return {0, middle};
    case TCalloutPosition::cpRight: return {double(width()), middle};
  }
  return {};
}

QPainterPath TCalloutRectangle::Outline() const {
  // The half-pixel inset keeps a stroke one pixel wide inside the widget, since a pen is centred
  // on its path.
  QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  switch (calloutPosition_) {
    case TCalloutPosition::cpTop: body.setTop(body.top() + calloutLength_); break;
    case TCalloutPosition::cpBottom: body.setBottom(body.bottom() - calloutLength_); break;
    case TCalloutPosition::cpLeft: body.setLeft(body.left() + calloutLength_); break;
    case TCalloutPosition::cpRight: body.setRight(body.right() - calloutLength_); break;
  }
  QPainterPath path;
  path.addRoundedRect(body, radius_, radius_);
  const QPointF tip = CalloutTip();
  const double half = calloutWidth_ / 2.0;
  QPainterPath pointer;
  switch (calloutPosition_) {
    // The pointer's base lies one pixel inside the body, so the two shapes overlap and united
    // merges them into one outline without a line between them. Only the position along the side
    // comes from the tip; the other coordinate is measured from the body.
    case TCalloutPosition::cpTop:
      pointer.moveTo(tip.x() - half, body.top() + 1);
      pointer.lineTo(tip.x(), body.top() - calloutLength_);
      pointer.lineTo(tip.x() + half, body.top() + 1);
      break;
    case TCalloutPosition::cpBottom:
      pointer.moveTo(tip.x() - half, body.bottom() - 1);
      pointer.lineTo(tip.x(), body.bottom() + calloutLength_);
      pointer.lineTo(tip.x() + half, body.bottom() - 1);
      break;
    case TCalloutPosition::cpLeft:
      pointer.moveTo(body.left() + 1, tip.y() - half);
      pointer.lineTo(body.left() - calloutLength_, tip.y());
      pointer.lineTo(body.left() + 1, tip.y() + half);
      break;
    case TCalloutPosition::cpRight:
      pointer.moveTo(body.right() - 1, tip.y() - half);
      pointer.lineTo(body.right() + calloutLength_, tip.y());
      pointer.lineTo(body.right() - 1, tip.y() + half);
      break;
  }
  pointer.closeSubpath();
  return path.united(pointer);
}

void TCalloutRectangle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(ToQColor(fill_));
  painter.setPen(strokeVisible_ ? QPen(ToQColor(stroke_), 1) : QPen(Qt::NoPen));
  painter.drawPath(Outline());
}

}  // namespace tavlo
