#pragma once

#include <QList>
#include <QString>

#include "flowchart/flow_rect.h"

namespace tavlo {

// A page's area that links to another page, in the page's coordinates.
struct TLinkArea {
  TFlowRect Rect;
  QString PageID;
  bool operator==(const TLinkArea&) const = default;
};
using TLinkAreaList = QList<TLinkArea>;

}  // namespace tavlo
