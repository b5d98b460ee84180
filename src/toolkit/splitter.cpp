/*
 * Lets the user resize a docked panel by dragging the bar next to it. A press looks up the
 * neighbouring panel and limits its size, each move turns the pointer's offset into a new size,
 * sets it on the panel and reruns the parent's layout, and a release drops the panel. The parent
 * therefore needs a layout, which is also what carries the bar along with the panel's edge. The
 * grip is a child widget that keeps its own clicks and reports them through the splitter's
 * OnDblClick.
 */
#include "toolkit/splitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "foundation/rounding.h"

namespace tavlo {

using platform::ControlAlign;
using platform::ControlMargins;
using platform::IsLeftRightFamily;
using platform::IsTopBottomFamily;
using platform::TAlignLayout;

// The plain pointer to the splitter stays valid because the splitter is the grip's parent and
// deletes it.
TSplitterGrip::TSplitterGrip(TLSSplitter* splitter) : QWidget(splitter), splitter_(splitter) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void TSplitterGrip::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  setCursor(Qt::ArrowCursor);
  update();
}

void TSplitterGrip::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  splitter_->UpdateCursor();
  update();
}

// Keeping the press here stops it from passing on to the splitter, where it would start a drag.
void TSplitterGrip::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TSplitterGrip::mouseReleaseEvent(QMouseEvent* event) {
  // A click on the grip stands for a double click on the splitter (collapse/restore).
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      splitter_->OnDblClick) {
    splitter_->OnDblClick(splitter_);
  }
}

void TSplitterGrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(splitter_->windowOpacity());
  // A hover colour of 0 means no hover effect: the grip keeps its normal colour.
  const TAlphaColor fill = hovered_ && splitter_->GripHoverColor() != 0 ? splitter_->GripHoverColor()
                                                                      : splitter_->GripColor();
  painter.fillRect(rect(), QColor::fromRgba(fill));
  const QPolygonF triangle = splitter_->GripTriangle();
  if (triangle.isEmpty()) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(0xFFFFFFFF));
  painter.drawPolygon(triangle);
}

// The grip has to exist before SetAlign, which places it. The 5 by 5 size sets the thickness that
// SetAlign carries over.
TLSSplitter::TLSSplitter(QWidget* parent) : QWidget(parent) {
  grip_ = new TSplitterGrip(this);
  resize(5, 5);
  SetAlign(TAlignLayout::Left);
}

void TLSSplitter::SetAlign(TAlignLayout align) {
  // The shorter side is taken as the thickness and survives a change of direction. A bar of 5 by
  // 300 becomes 5 by 5, and stretching it along the new edge is left to the parent's layout.
  const int thickness = std::min(width(), height());
  platform::SetControlAlign(this, align);
  UpdateCursor();
  resize(thickness, thickness);
  Relayout();
  PlaceGrip();
}

void TLSSplitter::SetShowGrip(bool value) {
  if (value == showGrip_) return;
  showGrip_ = value;
  grip_->setVisible(value);
  update();
}

void TLSSplitter::SetGripHeight(int value) {
  gripHeight_ = value;
  PlaceGrip();
}

void TLSSplitter::SetGripWidth(int value) {
  gripWidth_ = value;
  PlaceGrip();
}

void TLSSplitter::SetGripColor(TAlphaColor value) {
  gripColor_ = value;
  grip_->update();
}

void TLSSplitter::SetGripHoverColor(TAlphaColor value) {
  gripHoverColor_ = value;
  grip_->update();
}

void TLSSplitter::SetDragAvailable(bool value) {
  dragAvailable_ = value;
  UpdateCursor();
}

void TLSSplitter::SetFill(TAlphaColor value) {
  fill_ = value;
  update();
}

// Without dragging the bar has no cursor of its own and shows its parent's.
void TLSSplitter::UpdateCursor() {
  if (!dragAvailable_) {
    unsetCursor();
  } else if (IsTopBottomFamily(Align())) {
    setCursor(Qt::SplitVCursor);
  } else {
    setCursor(Qt::SplitHCursor);
  }
}

// The grip spans the bar's thickness and is centred along its length: on a bar of 5 by 300 with a
// grip height of 40 it starts at y = 130. Bars docked to top or bottom use gripWidth_, which
// starts at 0, so their grip has no extent until SetGripWidth is called.
void TLSSplitter::PlaceGrip() {
  if (IsTopBottomFamily(Align())) {
    grip_->setGeometry((width() - gripWidth_) / 2, 0, gripWidth_, height());
  } else {
    grip_->setGeometry(0, (height() - gripHeight_) / 2, width(), gripHeight_);
  }
  grip_->setVisible(showGrip_);
  grip_->update();
}

void TLSSplitter::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceGrip();
}

QPolygonF TLSSplitter::GripTriangle() const {
  const QRectF r = grip_->rect();
  const qreal side = std::min(width(), height());
  // A square as wide as the bar is thick, centred in the grip. For a grip of 5 by 40 the top is
  // 17.5, rounded to 18; the trim below then leaves x from 0.5 to 4.5 and y from 18 to 23.
  QRectF s(RoundHalfEven(r.left() + (r.width() - side) / 2),
           RoundHalfEven(r.top() + (r.height() - side) / 2), RoundHalfEven(side),
           RoundHalfEven(side));
  if (IsTopBottomFamily(Align())) {
    s.adjust(0, 0.5, 0, -0.5);
  } else {
    s.adjust(0.5, 0, -0.5, 0);
  }
  const qreal l = s.left(), t = s.top(), rr = s.right(), b = s.bottom();
  const qreal cx = s.center().x(), cy = s.center().y();
  const QPolygonF right{{l, t}, {rr, cy}, {l, b}};
  const QPolygonF left{{l, cy}, {rr, t}, {rr, b}};
  const QPolygonF down{{cx, b}, {l, t}, {rr, t}};
  const QPolygonF up{{cx, t}, {rr, b}, {l, b}};
  const QWidget* parent = parentWidget();
  // A bar touching the parent's edge is taken to have a collapsed panel, so the triangle points
  // inwards to open it; anywhere else it points at the edge the panel would collapse to. A left
  // bar at x = 0 points right, at x = 200 left.
  switch (Align()) {
    case TAlignLayout::Left:
      return x() == 0 ? right : left;
    case TAlignLayout::Right:
      return parent != nullptr && x() + width() != parent->width() ? right : left;
    case TAlignLayout::Top:
      return y() == 0 ? down : up;
    case TAlignLayout::Bottom:
      return parent != nullptr && y() + height() != parent->height() ? down : up;
    default:
      return {};
  }
}

void TLSSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(fill_));
}

// Probes a point just past the bar's panel side, level with its top left corner, and returns the
// first sibling there that is shown, enabled and docked along the same axis. Null means there is
// nothing to drag.
QWidget* TLSSplitter::FindNeighbour() const {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return nullptr;
  const TAlignLayout align = Align();
  QPointF probe;
  switch (align) {
    case TAlignLayout::Top:
      probe = QPointF(x(), y() - 1);
      break;
    case TAlignLayout::Left:
    case TAlignLayout::MostLeft:
      probe = QPointF(x() - 1, y());
      break;
    case TAlignLayout::Right:
    case TAlignLayout::MostRight:
      probe = QPointF(x() + width() + 1, y());
      break;
    case TAlignLayout::Bottom:
      probe = QPointF(x(), y() + height() + 1);
      break;
    default:
      return nullptr;
  }
  const bool towardsStart =
      align == TAlignLayout::Top || align == TAlignLayout::Left || align == TAlignLayout::MostLeft;
  const bool sideways = IsLeftRightFamily(align);
  for (QObject* child : parent->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control == nullptr || control == this || control->isHidden() || !control->isEnabled()) continue;
    const TAlignLayout other = ControlAlign(control);
    if (sideways ? !IsLeftRightFamily(other) : !IsTopBottomFamily(other)) continue;
    QRectF bounds(control->geometry());
    // A collapsed panel has no area to hit, so it is widened by one unit towards the probe. With
    // panel and left bar both at x = 0, the probe at -1 meets bounds from -1 to 0, and the panel
    // can be pulled open again.
    if (bounds.width() == 0) bounds.adjust(towardsStart ? -1 : 0, 0, towardsStart ? 0 : 1, 0);
    if (bounds.height() == 0) bounds.adjust(0, towardsStart ? -1 : 0, 0, towardsStart ? 0 : 1);
    if (bounds.contains(probe)) return control;
  }
  return nullptr;
}

// Needs control_ to be set. The position is relative to the bar, which moves with the panel, so
// the offset is added to the panel's current size, not its size at the press. Pressed at x = 2 and
// moved to 12, a left panel of 200 becomes 210; once the layout has shifted the bar, the pointer
// is at 2 again and the offset is 0.
float TLSSplitter::CalcNewSize(QPointF pos, float* split) const {
  const TAlignLayout align = Align();
  float s = IsLeftRightFamily(align) ? static_cast<float>(pos.x() - downPos_.x())
                                     : static_cast<float>(pos.y() - downPos_.y());
  float raw = 0;
  switch (align) {
    case TAlignLayout::Top:
      raw = control_->height() + s;
      break;
    case TAlignLayout::Left:
    case TAlignLayout::MostLeft:
      raw = control_->width() + s;
      break;
    case TAlignLayout::Right:
    case TAlignLayout::MostRight:
      raw = control_->width() - s;
      break;
    case TAlignLayout::Bottom:
      raw = control_->height() - s;
      break;
    default:
      break;
  }
  float size = raw;
  if (size < minSize_) {
    size = minSize_;
  } else if (size > maxSize_) {
    size = maxSize_;
  }
  // Trims the offset to the distance really travelled. A left panel of 200 with an offset of -190
  // has a raw size of 10; held at 20, its offset becomes -180.
  if (size != raw) {
    const bool fromEnd = align == TAlignLayout::Right || align == TAlignLayout::Bottom ||
                         align == TAlignLayout::MostRight;
    s += fromEnd ? raw - size : size - raw;
  }
  // Lets the minimum win when the maximum is smaller. With a minimum of 20 and the initial maximum
  // of 0, a raw size of 210 is cut to 0 above and raised to 20 here, so MaxSize must be set before
  // a drag can widen the panel.
  if (size <= minSize_) size = minSize_;
  *split = s;
  return size;
}

void TLSSplitter::mousePressEvent(QMouseEvent* event) {
  QWidget* parent = parentWidget();
  if (event->button() != Qt::LeftButton || !dragAvailable_ || parent == nullptr ||
      parent->layout() == nullptr) {
    return;
  }
  pressed_ = true;
  downPos_ = event->position();
  control_ = FindNeighbour();
  if (control_.isNull()) return;
  float room = 0;
  if (IsLeftRightFamily(Align())) {
    const QMargins padding = parent->layout()->contentsMargins();
    // Leaves minSize_ for the rest of the parent. With a parent of 800, a minimum of 20, a panel
    // of 200, a bar of 5 and no margins, room is 800 - 20 - 205 + 200 = 775.
    room = parent->width() - minSize_ - padding.left() - padding.right();
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w == nullptr || !IsLeftRightFamily(ControlAlign(w))) continue;
      const QMargins m = ControlMargins(w);
      room -= w->width() + m.left() + m.right();
    }
    room += control_->width();
  } else {
    room = control_->height() + parent->height() - minSize_;
  }
  // The maximum only ever shrinks.
  maxSize_ = std::min(maxSize_, room);
  newSize_ = CalcNewSize(downPos_, &split_);
}

void TLSSplitter::mouseMoveEvent(QMouseEvent* event) {
  UpdateCursor();
  // control_ also turns null if the panel is deleted during the drag, which ends the resizing
  // here.
  if (!pressed_ || control_.isNull()) return;
  newSize_ = CalcNewSize(event->position(), &split_);
  if (newSize_ != oldSize_) {
    const int size = RoundHalfEvenInt(newSize_);
    QRect g = control_->geometry();
    switch (Align()) {
      case TAlignLayout::Top:
        g.setHeight(size);
        break;
      case TAlignLayout::Left:
      case TAlignLayout::MostLeft:
        g.setWidth(size);
        break;
      case TAlignLayout::Right:
      case TAlignLayout::MostRight:
        // Panels docked right or bottom keep their outer edge: at x = 600 and 200 wide, a new size
        // of 210 moves x to 590, and the right edge stays at 800.
        g = QRect(g.x() + g.width() - size, g.y(), size, g.height());
        break;
      case TAlignLayout::Bottom:
        g = QRect(g.x(), g.y() + g.height() - size, g.width(), size);
        break;
      default:
        break;
    }
    // The size must be set before Relayout, so that the layout pass works with the new value.
    control_->setGeometry(g);
    oldSize_ = newSize_;
    Relayout();
  }
  if (OnChange) OnChange(this);
}

void TLSSplitter::mouseReleaseEvent(QMouseEvent*) {
  pressed_ = false;
  control_ = nullptr;
}

void TLSSplitter::mouseDoubleClickEvent(QMouseEvent*) {
  if (OnDblClick) OnDblClick(this);
}

// Places the parent's children at once instead of posting a layout request, so the next mouse move
// is measured against the bar's new position. Does nothing without a parent or layout, as may be
// the case during construction.
void TLSSplitter::Relayout() {
  QWidget* parent = parentWidget();
  if (parent == nullptr || parent->layout() == nullptr) return;
  parent->layout()->setGeometry(parent->rect());
  update();
}

}  // namespace tavlo
