/*
 * Gives each new link area a fresh braced GUID, while Assign takes over the source's ID too.
 */
#include "core/link_area.h"

#include "foundation/sys_utils.h"

namespace tavlo {

TFeskLinkArea::TFeskLinkArea() : ID(QLatin1Char('{') + GetGUID() + QLatin1Char('}')) {}

void TFeskLinkArea::Assign(const TFeskLinkArea& linkArea) {
  ID = linkArea.ID;
  Shape = linkArea.Shape;
  Coords = linkArea.Coords;
  Alt = linkArea.Alt;
}

}  // namespace tavlo
