/*
 * Collects the areas of a page's XML that link to other pages. ParsePageLinkAreaList reads the
 * page size from the root element and walks the tree under its "controls" child; the walk moves
 * the areas into page coordinates and keeps those that touch the page widened by 1. What was
 * collected is then taken over whole or clipped, in document order.
 */
#include "flowchart/link_area.h"

#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

void TraversalXmlNode(const pugi::xml_node& AParent, QPoint AOffset, const TFlowRect& AWidenedPage,
                      TLinkAreaList& ACollected) {
  for (pugi::xml_node node = AParent.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const QPoint position(GetAttrInt(node, QStringLiteral("x"), 0), GetAttrInt(node, QStringLiteral("y"), 0));
    for (pugi::xml_node link = node.child("links").first_child(); link; link = link.next_sibling()) {
      if (link.type() != pugi::node_element) continue;
      const QString target = GetAttrStr(link, QStringLiteral("targetPageID"));
      // An absent or unknown type counts as a page link.
      if (target.isEmpty() || GetAttrStr(link, QStringLiteral("linkType")) == QLatin1String("ltIncludePage")) continue;
      TFlowRect area = TFlowRect::FromQRect(StrToRect(GetAttrStr(link.child("area"), QStringLiteral("coords"))));
      if (area.IsEmpty()) continue;
      // The coords are relative to the node, its x and y to the enclosing group, and AOffset sums
      // the groups above: an area starting at 5 in a node at 10 inside a group at 100 starts at
      // 115.
      area = area.Translated(position.x() + AOffset.x(), position.y() + AOffset.y());
      if (AWidenedPage.Contains(area) || AWidenedPage.Intersects(area)) ACollected.append({area, target});
    }
    const pugi::xml_node group = node.child("groupChildrenDescriptors");
    if (group) TraversalXmlNode(group, AOffset + position, AWidenedPage, ACollected);
  }
}

}  // namespace

void ParsePageLinkAreaList(TLinkAreaList& AList, const pugi::xml_document* ADocument) {
  AssertTrue(ADocument != nullptr);
  AList.clear();
  const pugi::xml_node root = ADocument->document_element();
  const TFlowRect page{0, 0, GetAttrInt(root, QStringLiteral("measureW"), 0),
                       GetAttrInt(root, QStringLiteral("measureH"), 0)};
  // The extra 1 tolerates a slight overhang: on a page 800 wide an area ending at 801 stays whole,
  // while one ending at 810 is cut to 800.
  const TFlowRect widened = page.Inflated(1, 1);
  TLinkAreaList collected;
  TraversalXmlNode(root.child("controls"), QPoint(0, 0), widened, collected);
  for (const TLinkArea& area : collected) {
    if (widened.Contains(area.Rect)) {
      AList.append(area);
      continue;
    }
    // Only the part on the page is kept; a sliver in the widened border alone leaves nothing.
    const TFlowRect clipped = area.Rect.Intersected(page);
    if (!clipped.IsEmpty()) AList.append({clipped, area.PageID});
  }
}

}  // namespace tavlo
