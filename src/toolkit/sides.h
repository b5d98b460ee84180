#pragma once

#include "toolkit/toolkit_types.h"

class QPainter;
class QRectF;

namespace tavlo {

// The sides of a rectangle a border is drawn on.
enum class TSide { Top, Left, Bottom, Right };
using TSides = TEnumSet<TSide>;
inline constexpr TSides AllSides() { return TSides{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right}; }

// One straight line with the painter's pen along each chosen side of r.
void DrawSideLines(QPainter& painter, const QRectF& r, TSides sides);

}  // namespace tavlo
