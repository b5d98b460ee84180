#pragma once

#include <QList>
#include <QString>
#include <pugixml.hpp>

#include "flowchart/flow_rect.h"

namespace tavlo {

// A page's area that links to another page, in the page's coordinates.
struct TLinkArea {
  TFlowRect Rect;
  QString PageID;
  bool operator==(const TLinkArea&) const = default;
};
using TLinkAreaList = QList<TLinkArea>;

// Replaces AList with the page's link areas to other pages, in the page's
// coordinates: group members placed by their groups, areas sticking out of the
// page clipped to it, those outside it dropped. ADocument is required.
void ParsePageLinkAreaList(TLinkAreaList& AList, const pugi::xml_document* ADocument);

}  // namespace tavlo
