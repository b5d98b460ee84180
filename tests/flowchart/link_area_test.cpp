/*
 * Feeds small page XML to ParsePageLinkAreaList and compares the rectangles and targets that come
 * back. Link text is nested in control text, and a control can hold further controls as group
 * members, so one table row can describe a nested placement. Each row goes into a fresh 400 x 600
 * page and must yield exactly the expected list.
 */
#include "flowchart/link_area.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/xml_utils.h"

namespace tavlo::test {
namespace {

// The last arg call fills in the links and the inner text together, so a percent marker inside the
// links text is not replaced by the inner text.
QString Control(int x, int y, const QString& links, const QString& inner = QString()) {
  return QStringLiteral(R"(<control x="%1" y="%2" w="10" h="10"><links>%3</links>%4</control>)")
      .arg(x)
      .arg(y)
      .arg(links, inner);
}

QString Link(const QString& target, const QString& coords, const QString& type = QString()) {
  const QString typeAttr = type.isEmpty() ? QString() : QStringLiteral(R"( linkType="%1")").arg(type);
  return QStringLiteral(R"(<link targetPageID="%1"%2><area coords="%3"/></link>)").arg(target, typeAttr, coords);
}

TEST(LinkAreaTest, AreasArePlacedByTheirControlsAndGroupsAndClippedToThePage) {
  // Control offsets add up: 100 + 10 and 50 + 10 put the group member's area at (110, 60). At the
  // right edge, 380 + 50 = 430 is cut to the page width of 400, while 380 + 21 = 401 is kept as it
  // is.
  const struct {
    const char* name;
    QString controls;
    TLinkAreaList expected;
  } cases[] = {
      {"a control's area", Control(100, 50, Link("A", "(0,0,40,20)")), {{{100, 50, 140, 70}, "A"}}},
      {"a group member's area",
       Control(100, 50, QString(),
               "<groupChildrenDescriptors>" + Control(10, 10, Link("B", "(0,0,5,5)")) + "</groupChildrenDescriptors>"),
       {{{110, 60, 115, 65}, "B"}}},
      {"30 px out is clipped", Control(380, 10, Link("A", "(0,0,50,20)")), {{{380, 10, 400, 30}, "A"}}},
      {"1 px out stays", Control(380, 10, Link("A", "(0,0,21,20)")), {{{380, 10, 401, 30}, "A"}}},
      {"wholly out is dropped", Control(500, 10, Link("A", "(0,0,20,20)")), {}},
      {"an empty target gives none", Control(0, 0, Link("", "(0,0,20,20)")), {}},
      {"an include gives none", Control(0, 0, Link("A", "(0,0,20,20)", "ltIncludePage")), {}},
      {"a malformed area gives none", Control(0, 0, Link("A", "(0,0,20)") + Link("A", "abc")), {}},
      {"page links of any other type count, in order",
       Control(0, 0, Link("A", "(0,0,20,20)", "ltPageLink") + Link("B", "(1,1,2,2)", "ltSomethingNew")),
       {{{0, 0, 20, 20}, "A"}, {{1, 1, 2, 2}, "B"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pugi::xml_document doc;
    ASSERT_TRUE(
        LoadXmlText(doc, R"(<page measureW="400" measureH="600"><controls>)" + c.controls + "</controls></page>"));
    // The list starts with an entry so that a parse that appends, or returns early without
    // clearing, fails the comparison.
    TLinkAreaList areas{{{9, 9, 9, 9}, "left over"}};
    ParsePageLinkAreaList(areas, &doc);
    EXPECT_EQ(areas, c.expected);
  }
  TLinkAreaList areas;
  EXPECT_THROW(ParsePageLinkAreaList(areas, nullptr), EAssertionFailed);
}

}  // namespace
}  // namespace tavlo::test
