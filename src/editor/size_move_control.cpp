/*
 * Turns a pointer point into a new size and position for the grip being dragged. The edge
 * calculations change nothing themselves: each returns a full size and position with the other
 * axis left as it is, so that a corner can merge one horizontal and one vertical result. Every
 * sizing step then ends in Finish, which applies the outcome and remembers the point.
 * FMouseDownPos must hold the press point before a relative step on the left or top edge, and stay
 * unchanged during the drag. FSizing is set by the first step and is not reset here.
 */
#include "editor/size_move_control.h"

#include <algorithm>

namespace tavlo {

TSizeMoveControl::TSizeMoveControl(QGraphicsItem* parent) : TControl(parent) {}

TSizeMoveControl::~TSizeMoveControl() = default;

void TSizeMoveControl::InflateGripHotRect(QRectF& rect) {
  // With a half grip of 3, a 40 x 30 control gives 30 - 18 = 12, cut to 3; 20 x 20 gives 2; at 18
  // or less the rectangle stays as it is, so that grips on a small control do not crowd each
  // other.
  const qreal v = std::clamp<qreal>(std::min(Width(), Height()) - 6 * GetGripSize2(), 0, 3);
  rect.adjust(-v, -v, v, v);
}

QRectF TSizeMoveControl::GripRectAt(QPointF center) {
  const qreal g = GetGripSize2();
  return QRectF(center.x() - g, center.y() - g, 2 * g, 2 * g);
}

QRectF TSizeMoveControl::GetRestrictRect() const {
  return FRestrictSizeWithParentControl ? ParentRect() : FRestrictSizeRect;
}

void TSizeMoveControl::CalcLeftEdge(QPointF point, bool relative, QSizeF& size,
                                    QPointF& pos) const {
  const qreal x = point.x(), dx = FMouseDownPos.x();
  const qreal X = Position().x(), W = Width();
  // The point is local, so it shifts along with the control. At X 100, W 50, pressed at 2 and now
  // at -8, the left edge goes to 90 and the width to 60; the same pointer then reads 2 again, so
  // repeating the step adds nothing.
  qreal newLeft = relative ? X + (x - dx) : X + x;
  qreal newWidth = relative ? W + (dx - x) : W - x;
  const QRectF restrict = GetRestrictRect();
  if (FRestrictSize && restrict.left() > newLeft) {
    // Stops at the restriction and widens only by the distance really moved, keeping the right
    // edge: from 100 with a limit of 95, a width of 50 becomes 55.
    newLeft = restrict.left();
    newWidth = X > restrict.left() ? W + (X - newLeft) : W;
  } else {
    // Both caps belong together: with a minimum of 4, the left edge stops at 146 and the width at
    // 4, so the right edge stays at 150 instead of being pushed along.
    newLeft = std::min(newLeft, X + W - FMinSize.width());
    newWidth = std::max(newWidth, FMinSize.width());
  }
  size = QSizeF(newWidth, Height());
  pos = QPointF(newLeft, Position().y());
}

// CalcLeftEdge on the vertical axis, with the bottom edge fixed. At Y 80 and H 40 with a limit of
// 70, a pull to 60 gives top 70 and height 50.
void TSizeMoveControl::CalcTopEdge(QPointF point, bool relative, QSizeF& size,
                                   QPointF& pos) const {
  const qreal y = point.y(), dy = FMouseDownPos.y();
  const qreal Y = Position().y(), H = Height();
  qreal newTop = relative ? Y + (y - dy) : Y + y;
  qreal newHeight = relative ? H + (dy - y) : H - y;
  const QRectF restrict = GetRestrictRect();
  if (FRestrictSize && restrict.top() > newTop) {
    newTop = restrict.top();
    newHeight = Y > restrict.top() ? H + (Y - newTop) : H;
  } else {
    newTop = std::min(newTop, Y + H - FMinSize.height());
    newHeight = std::max(newHeight, FMinSize.height());
  }
  size = QSizeF(Width(), newHeight);
  pos = QPointF(Position().x(), newTop);
}

void TSizeMoveControl::CalcRightEdge(QPointF point, bool relative, QSizeF& size,
                                     QPointF& pos) const {
  const qreal x = point.x();
  // The left edge does not move, so the pointer's local x is the new width directly, with no need
  // for the press point.
  qreal newWidth = x;
  if (x < FMinSize.width()) {
    newWidth = FMinSize.width();
  } else if (relative && FRestrictSize) {
    // The pointer itself is the edge; only relative steps are held back. A
    // control already past the restriction may shrink there but not grow.
    const qreal room = std::max<qreal>(GetRestrictRect().right() - Position().x(), Width());
    // At X 100 with the restriction ending at 180 and a width of 50, the room is 80, so a pointer
    // at 95 gives 80. If the width is already 90, the room is 90.
    newWidth = std::max(std::min(x, room), FMinSize.width());
  }
  size = QSizeF(newWidth, Height());
  pos = Position();
}

void TSizeMoveControl::CalcBottomEdge(QPointF point, bool relative, QSizeF& size,
                                      QPointF& pos) const {
  const qreal y = point.y();
  qreal newHeight = y;
  if (y < FMinSize.height()) {
    newHeight = FMinSize.height();
  } else if (relative && FRestrictSize) {
    // The same room rule as in CalcRightEdge, measured downward.
    const qreal room = std::max<qreal>(GetRestrictRect().bottom() - Position().y(), Height());
    newHeight = std::max(std::min(y, room), FMinSize.height());
  }
  size = QSizeF(Width(), newHeight);
  pos = Position();
}

QSizeF TSizeMoveControl::FitSizeToRatio(QSizeF size) const {
  if (FRatio <= 0 || size.height() <= 0) return size;
  // With a ratio of 2, 100 x 40 becomes 100 x 50 and 60 x 40 becomes 80 x 40. Neither side
  // shrinks, so the minimum size still holds afterwards.
  if (size.width() / size.height() > FRatio) return QSizeF(size.width(), size.width() / FRatio);
  return QSizeF(size.height() * FRatio, size.height());
}

void TSizeMoveControl::ApplySizeAndPos(QPointF pos, QSizeF size) {
  // Set before DoSetSize, so an override already sees that sizing is under way.
  FSizing = true;
  DoSetSize(size);
  SetPosition(pos);
}

void TSizeMoveControl::Finish(QPointF point, QPointF pos, QSizeF size) {
  ApplySizeAndPos(pos, size);
  // Only the last point is updated; changing FMouseDownPos here would spoil the relative travel of
  // the left and top edges.
  FOldMouseDownPos = point;
}

void TSizeMoveControl::SizeByL(QPointF point, bool relative) {
  QSizeF size;
  QPointF pos;
  CalcLeftEdge(point, relative, size, pos);
  Finish(point, pos, size);
}

void TSizeMoveControl::SizeByT(QPointF point, bool relative) {
  QSizeF size;
  QPointF pos;
  CalcTopEdge(point, relative, size, pos);
  Finish(point, pos, size);
}

void TSizeMoveControl::SizeByR(QPointF point, bool relative) {
  QSizeF size;
  QPointF pos;
  CalcRightEdge(point, relative, size, pos);
  Finish(point, pos, size);
}

void TSizeMoveControl::SizeByB(QPointF point, bool relative) {
  QSizeF size;
  QPointF pos;
  CalcBottomEdge(point, relative, size, pos);
  Finish(point, pos, size);
}

void TSizeMoveControl::SizeByCorner(TCorner corner, QPointF point, bool relative) {
  const bool left = corner == TCorner::LT || corner == TCorner::LB;
  const bool top = corner == TCorner::LT || corner == TCorner::RT;
  QSizeF hSize, vSize;
  QPointF hPos, vPos;
  if (left) {
    CalcLeftEdge(point, relative, hSize, hPos);
  } else {
    CalcRightEdge(point, relative, hSize, hPos);
  }
  if (top) {
    CalcTopEdge(point, relative, vSize, vPos);
  } else {
    CalcBottomEdge(point, relative, vSize, vPos);
  }
  // The horizontal result supplies width and x, the vertical one height and y; their other halves
  // are just the old values.
  QSizeF size(hSize.width(), vSize.height());
  QPointF pos(hPos.x(), vPos.y());
  if (IsKeepRatio()) {
    // The corner opposite the grip stays where it was.
    const QSizeF fitted = FitSizeToRatio(size);
    // If 100 x 40 grows to 100 x 50 at a top corner, y moves up by 10 and the bottom edge stays.
    // Right and bottom grips need no shift.
    if (left) pos.rx() += size.width() - fitted.width();
    if (top) pos.ry() += size.height() - fitted.height();
    size = fitted;
  }
  Finish(point, pos, size);
}

void TSizeMoveControl::SizeByLT(QPointF point, bool relative) {
  SizeByCorner(TCorner::LT, point, relative);
}

void TSizeMoveControl::SizeByLB(QPointF point, bool relative) {
  SizeByCorner(TCorner::LB, point, relative);
}

void TSizeMoveControl::SizeByRT(QPointF point, bool relative) {
  SizeByCorner(TCorner::RT, point, relative);
}

void TSizeMoveControl::SizeByRB(QPointF point, bool relative) {
  SizeByCorner(TCorner::RB, point, relative);
}

// The steps are not exclusive: with several flags set, each one starts from the size and position
// the previous one left.
void TSizeMoveControl::SizeByActiveGrips(QPointF point, bool relative) {
  if (FCanSize_LT) SizeByLT(point, relative);
  if (FCanSize_LB) SizeByLB(point, relative);
  if (FCanSize_RT) SizeByRT(point, relative);
  if (FCanSize_RB) SizeByRB(point, relative);
  if (FCanSize_L) SizeByL(point, relative);
  if (FCanSize_R) SizeByR(point, relative);
  if (FCanSize_T) SizeByT(point, relative);
  if (FCanSize_B) SizeByB(point, relative);
}

bool TSizeMoveControl::IsAnyGripActive() const {
  return FCanSize_LT || FCanSize_LB || FCanSize_RT || FCanSize_RB || FCanSize_L || FCanSize_B ||
         FCanSize_R || FCanSize_T;
}

// FSizing is left alone, so a release handler can still tell afterwards whether anything was
// resized.
void TSizeMoveControl::ClearActiveGrips() {
  FCanSize_LT = FCanSize_LB = FCanSize_RT = FCanSize_RB = false;
  FCanSize_L = FCanSize_B = FCanSize_R = FCanSize_T = false;
}

}  // namespace tavlo
