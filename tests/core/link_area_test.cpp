/*
 * Checks that two new link areas get different upper-case GUIDs in braces and start as rectangles
 * with null coordinates, and that Assign copies the ID with the rest.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/link_area.h"

namespace tavlo {
namespace {

TEST(LinkArea, FreshIdentityAndAssign) {
  TFeskLinkArea a;
  TFeskLinkArea b;
  const QRegularExpression form(QStringLiteral(
      "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  EXPECT_TRUE(form.match(a.ID).hasMatch()) << a.ID.toStdString();
  EXPECT_NE(a.ID, b.ID);
  EXPECT_EQ(a.Shape, TFeskLinkAreaShape::StRectangle);
  EXPECT_TRUE(a.Coords.isNull());
  EXPECT_TRUE(a.Alt.isEmpty());

  a.Shape = TFeskLinkAreaShape::StPath;
  a.Coords = QRectF(QPointF(1.5, 2), QPointF(30, 40.25));
  a.Alt = "Buy";
  b.Assign(a);
  // Assign copies identity too, so the IDs that differed above are now equal.
  EXPECT_EQ(b.ID, a.ID);
  EXPECT_EQ(b.Shape, TFeskLinkAreaShape::StPath);
  EXPECT_EQ(b.Coords, a.Coords);
  EXPECT_EQ(b.Alt, "Buy");
}

}  // namespace
}  // namespace tavlo
