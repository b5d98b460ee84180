#pragma once

#include <QRectF>
#include <QString>

#include "core/interaction_types.h"

namespace tavlo {

// The clickable area of a page link or interaction entry, in the component's
// local coordinates. Its identity is a GUID in registry form, with braces.
class TFeskLinkArea {
 public:
  TFeskLinkArea();

  QString ID;
  TFeskLinkAreaShape Shape = TFeskLinkAreaShape::StRectangle;
  QRectF Coords;  // left, top, right, bottom as single-precision numbers
  QString Alt;

  // Copies identity, shape, rectangle and alternative text.
  void Assign(const TFeskLinkArea& linkArea);
};

}  // namespace tavlo
