/*
 * Draws the chosen sides of a rectangle as separate lines, so the caller sets the pen first and an
 * empty set draws nothing.
 */
#include "toolkit/sides.h"

#include <QPainter>

namespace tavlo {

void DrawSideLines(QPainter& painter, const QRectF& r, TSides sides) {
  if (sides.Contains(TSide::Top)) painter.drawLine(r.topLeft(), r.topRight());
  if (sides.Contains(TSide::Bottom)) painter.drawLine(r.bottomLeft(), r.bottomRight());
  if (sides.Contains(TSide::Left)) painter.drawLine(r.topLeft(), r.bottomLeft());
  if (sides.Contains(TSide::Right)) painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace tavlo
