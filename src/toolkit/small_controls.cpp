/*
 * Small Qt widgets with adjusted behaviour: a label that restyles itself as a link, a line, a
 * number box with a remembered value and a combo box that leaves the wheel alone. The label's link
 * setters and hover events all end in one refresh that derives font and colour from its flags.
 */
#include "toolkit/small_controls.h"

#include <QPainter>
#include <QWheelEvent>

namespace tavlo {

TLslabel::TLslabel(QWidget* parent) : QLabel(parent) {
  fontNormalColor_ = palette().color(QPalette::WindowText).rgba();
  // Both colours have no default in the class, so they must be set here.
  fontColor_ = fontNormalColor_;
  setWordWrap(false);
}

void TLslabel::SetIsLink(bool value) {
  isLink_ = value;
  RefreshLook();
}

void TLslabel::SetIsUnderLineAlways(bool value) {
  isUnderLineAlways_ = value;
  RefreshLook();
}

void TLslabel::SetIsUnderLine(bool value) {
  isUnderLine_ = value;
  RefreshLook();
}

void TLslabel::SetIsShowLinkColor(bool value) {
  isShowLinkColor_ = value;
  RefreshLook();
}

void TLslabel::SetFontNormalColor(TAlphaColor value) {
  fontNormalColor_ = value;
  ApplyFontColor(value);
}

void TLslabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  isHovered_ = true;
  if (isLink_) setCursor(Qt::PointingHandCursor);
  RefreshLook();
}

void TLslabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  isHovered_ = false;
  unsetCursor();
  RefreshLook();
}

void TLslabel::RefreshLook() {
  QFont f = font();
  if (isLink_ && (isUnderLineAlways_ || isHovered_)) {
    if (isUnderLine_) f.setUnderline(true);
    setFont(f);
    // The link colour needs the hover even when the underline is permanent. The early return keeps
    // the normal colour from replacing it.
    if (isShowLinkColor_ && isHovered_) {
      ApplyFontColor(linkColor_);
      return;
    }
  } else {
    f.setUnderline(false);
    setFont(f);
  }
  ApplyFontColor(fontNormalColor_);
}

void TLslabel::ApplyFontColor(TAlphaColor color) {
  fontColor_ = color;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor::fromRgba(color));
  setPalette(p);
}

TLsLine::TLsLine(QWidget* parent) : QWidget(parent) {}

void TLsLine::SetLineType(TLineType value) {
  if (value == lineType_) return;
  lineType_ = value;
  update();
}

QLineF LsLinePoints(const QRectF& rect, TLineType type, float thickness) {
  // The shape's rectangle: the local one less half the stroke.
  const qreal half = thickness / 2;
  // The inset keeps the whole stroke inside: a 100 x 20 rectangle with thickness 2 gives a top
  // line from (1, 1) to (99, 1).
  const QRectF r = rect.adjusted(half, half, -half, -half);
  switch (type) {
    case TLineType::Top:
      return {r.topLeft(), r.topRight()};
    case TLineType::Left:
      return {r.topLeft(), r.bottomLeft()};
    default:
      return {r.topLeft(), r.bottomRight()};
  }
}

QLineF TLsLine::LinePoints() const { return LsLinePoints(QRectF(rect()), lineType_, stroke_.Thickness); }

void TLsLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TCanvas canvas(&painter);
  const QLineF line = LinePoints();
  canvas.DrawLine(line.p1(), line.p2(), windowOpacity(), stroke_);
}

TLsSpinBox::TLsSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

void TLsSpinBox::SetValue(float value) {
  // This may emit valueChanged, whose handlers still see the old PreValue because it is updated
  // afterwards.
  setValue(value);
  SetPreValue(value);
}

void TLsSpinBox::SetPreValue(float value) {
  prevValue_ = value;
  // Overwrites the entries already there; an empty list stays empty.
  for (float& entry : prevList_) entry = value;
}

// An ignored event goes on to the parent, which can then scroll.
void TLsComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace tavlo
