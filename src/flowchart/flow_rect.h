/*
 * Gives chart code a rectangle whose right and bottom edges lie just outside it, so widths are
 * plain differences and neighbours sharing an edge do not intersect, with conversions to and from
 * Qt's types.
 */
#pragma once

#include <QPoint>
#include <QRect>
#include <algorithm>

namespace tavlo {

// An integer rectangle by its four edges; a point lies inside when
// Left <= X < Right and Top <= Y < Bottom. Empty when it has no area.
struct TFlowRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(QPoint p) const { return Left <= p.x() && p.x() < Right && Top <= p.y() && p.y() < Bottom; }
  bool Contains(const TFlowRect& r) const {
    return Left <= r.Left && Top <= r.Top && r.Right <= Right && r.Bottom <= Bottom;
  }
  bool Intersects(const TFlowRect& r) const {
    return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom;
  }
  TFlowRect Intersected(const TFlowRect& r) const {
    // Rectangles apart give crossed edges, not zeros: 0 to 10 and 20 to 30 yield Left 20 and Right
    // 10, which IsEmpty reports.
    return {std::max(Left, r.Left), std::max(Top, r.Top), std::min(Right, r.Right), std::min(Bottom, r.Bottom)};
  }
  TFlowRect Inflated(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
  TFlowRect Translated(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  QPoint Center() const { return {Left + (Right - Left) / 2, Top + (Bottom - Top) / 2}; }
  QRect ToQRect() const { return QRect(QPoint(Left, Top), QSize(Right - Left, Bottom - Top)); }
  QRectF ToQRectF() const { return QRectF(Left, Top, Right - Left, Bottom - Top); }
  // Built from width and height because QRect::right() is x + width - 1, one short of Right here.
  static TFlowRect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
  bool operator==(const TFlowRect&) const = default;
};

}  // namespace tavlo
