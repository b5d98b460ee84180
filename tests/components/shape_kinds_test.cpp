/*
 * Checks the shape components from their geometry up to storage and painting. The path builders
 * are called on bare rectangles first and judged by element counts, exact vertices and points
 * inside or outside. The component tests then create shapes through the factory and read back
 * their properties, written XML or painted pixels. A path handed to a builder is replaced and not
 * added to, so one path object can serve several calls in a test.
 */
#include "components/basic/shape_kinds.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <sstream>

#include "core/range.h"
#include "shape_picture_test_support.h"

namespace tavlo::test {
namespace {

using ShapeKinds = ShapePictureKindsTest;

// QPainterPath stores a curve as three elements, so for rounded shapes the list also holds control
// points. It is a list of corners only for straight-sided paths.
QList<QPointF> Points(const QPainterPath& path) {
  QList<QPointF> points;
  for (int i = 0; i < path.elementCount(); ++i) points << QPointF(path.elementAt(i));
  return points;
}

// The border colour 0xFF666666, give or take antialiasing.
bool NearGrey(QRgb p) {
  // 0x66 is 102, so a channel passes from 91 to 113. Alpha is not looked at.
  return std::abs(qRed(p) - 0x66) < 12 && std::abs(qGreen(p) - 0x66) < 12 && std::abs(qBlue(p) - 0x66) < 12;
}

// A cubic curve counts once as CurveToElement, because its other two points have the type
// CurveToDataElement.
int Count(const QPainterPath& path, QPainterPath::ElementType type) {
  int n = 0;
  for (int i = 0; i < path.elementCount(); ++i) n += path.elementAt(i).type == type ? 1 : 0;
  return n;
}

TEST(CreateShapePath, RectangleRadiusIsHeldToHalfTheShorterSide) {
  QPainterPath path;
  // The radius of 1000 is cut to half of the side of 40, which is 20. The path therefore starts at
  // (20, 0), where the top-left arc meets the top side.
  CreateShapePath(TShapeType::SbRectangle, QRectF(0, 0, 100, 40), TRotationAngle::TdZero, path, 1000);
  EXPECT_GT(Count(path, QPainterPath::CurveToElement), 0);
  EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 40));
  // A stadium: round ends meet the long sides without a straight end.
  EXPECT_FALSE(path.contains(QPointF(1, 1)));
  EXPECT_FALSE(path.contains(QPointF(1, 39)));
  // The left end is an arc about (20, 20) with radius 20. The point (1, 20) is 19 away and so
  // inside, while (1, 1) and (1, 39) are about 27 away and so outside.
  EXPECT_TRUE(path.contains(QPointF(1, 20)));
  EXPECT_TRUE(path.contains(QPointF(50, 1)));
  EXPECT_EQ(Points(path).first(), QPointF(20, 0));

  CreateShapePath(TShapeType::SbRectangle, QRectF(0, 0, 100, 40), TRotationAngle::TdZero, path, 0);
  EXPECT_EQ(Count(path, QPainterPath::CurveToElement), 0);
  EXPECT_TRUE(path.contains(QPointF(0.5, 0.5)));
  // Only the first five points are compared: the corners clockwise from the top left and the
  // return to the start.
  EXPECT_EQ(Points(path).mid(0, 5), (QList<QPointF>{{0, 0}, {100, 0}, {100, 40}, {0, 40}, {0, 0}}));
}

TEST(CreateShapePath, PolygonVerticesAreExact) {
  // The rectangle lies away from the origin and is not square, so a forgotten offset or swapped
  // axes would show in the numbers.
  const QRectF r(10, 20, 100, 200);
  struct Case {
    TShapeType type;
    TRotationAngle direction;
    QList<QPointF> points;  // without the closing point
  };
  // The points follow from shares of the rectangle. The star's second one is 0.66 of the width and
  // 0.33 of the height in, 10 + 66 = 76 and 20 + 66 = 86. The parallelogram leans by 17 at both
  // ends, 10 + 17 = 27 and 110 - 17 = 93. The triangle's tip goes from top to left, bottom and
  // right as the direction grows.
  const Case cases[] = {
      {TShapeType::SbStar, TRotationAngle::TdZero,
       {{60, 20}, {76, 86}, {110, 96}, {85, 146}, {90, 220}, {60, 186}, {30, 220}, {35, 146}, {10, 92}, {44, 86}}},
      {TShapeType::SbParallelogram, TRotationAngle::TdZero, {{27, 20}, {110, 20}, {93, 220}, {10, 220}}},
      {TShapeType::SbDiamond, TRotationAngle::TdZero, {{10, 120}, {60, 20}, {110, 120}, {60, 220}}},
      {TShapeType::SbTriangle, TRotationAngle::TdZero, {{10, 220}, {60, 20}, {110, 220}}},
      {TShapeType::SbTriangle, TRotationAngle::TdNinety, {{10, 120}, {110, 20}, {110, 220}}},
      {TShapeType::SbTriangle, TRotationAngle::TdOneHundredEighty, {{10, 20}, {110, 20}, {60, 220}}},
      {TShapeType::SbTriangle, TRotationAngle::TdTwoHundredSeventy, {{10, 20}, {110, 120}, {10, 220}}},
  };
  for (const Case& c : cases) {
    QPainterPath path;
    // The radius of 5 must not matter to these shapes, as rounding would add elements and break
    // the count below.
    CreateShapePath(c.type, r, c.direction, path, 5);
    const QList<QPointF> points = Points(path);
    // The extra point is the closing one. The loop below indexes by the expected list, so a wrong
    // count has to stop the test here.
    ASSERT_EQ(points.size(), c.points.size() + 1) << EnumToName(c.type).toStdString();
    for (int i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(points[i].x(), c.points[i].x(), 1e-3) << EnumToName(c.type).toStdString() << " " << i;
      EXPECT_NEAR(points[i].y(), c.points[i].y(), 1e-3) << EnumToName(c.type).toStdString() << " " << i;
    }
    EXPECT_EQ(points.last(), points.first());
  }
}

TEST(CreateShapePath, UnknownTypeOrDirectionLeavesThePathEmpty) {
  QPainterPath path;
  // The path starts out filled, so finding it empty shows that the old content is dropped even
  // when nothing can be drawn.
  path.addRect(0, 0, 5, 5);
  CreateShapePath(static_cast<TShapeType>(17), QRectF(0, 0, 10, 10), TRotationAngle::TdZero, path, 0);
  EXPECT_TRUE(path.isEmpty());
  CreateShapePath(TShapeType::SbTriangle, QRectF(0, 0, 10, 10), static_cast<TRotationAngle>(9), path, 0);
  EXPECT_TRUE(path.isEmpty());
  CreateShapePath(TShapeType::SbEllipse, QRectF(0, 0, 10, 20), TRotationAngle::TdZero, path, 0);
  EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 10, 20));
}

TEST(CreateBorderSidesPath, SidesStartWithAMoveUnlessJoinedByACorner) {
  using M = TShapeBorderMode;
  QPainterPath path;
  // Square corners: four separate sides.
  CreateBorderSidesPath(QRectF(0, 0, 100, 50), 0, {M::bmLeft, M::bmTop, M::bmRight, M::bmBottom}, path);
  // With no corner to join them, each side needs its own move, which gives four.
  EXPECT_EQ(Count(path, QPainterPath::MoveToElement), 4);
  EXPECT_EQ(Count(path, QPainterPath::CurveToElement), 0);
  // Rounded: one joined run.
  CreateBorderSidesPath(QRectF(0, 0, 100, 50), 10, {M::bmLeft, M::bmTop, M::bmRight, M::bmBottom}, path);
  // The arcs now link the sides, so the pen is set down once for the whole outline.
  EXPECT_EQ(Count(path, QPainterPath::MoveToElement), 1);
  // Without the top: left, bottom and right only, square at the top.
  CreateBorderSidesPath(QRectF(0, 0, 100, 50), 10, {M::bmLeft, M::bmRight, M::bmBottom}, path);
  // The run goes down the left side, along the bottom and up the right side, from (0, 0) to (100,
  // 0). A corner is rounded only where both of its sides are drawn, so the upper ends stay square.
  EXPECT_EQ(Points(path).first(), QPointF(0, 0));
  EXPECT_EQ(Points(path).last(), QPointF(100, 0));
  EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 50));
  EXPECT_EQ(Count(path, QPainterPath::MoveToElement), 1);
}

TEST_F(ShapeKinds, DefaultsAreNotWrittenAndACircleWritesItsType) {
  auto* shape = Create<TFeskShape>(QStringLiteral("Shape"));
  auto* circle = Create<TFeskCircle>(QStringLiteral("Circle"));
  EXPECT_EQ(shape->ShapeType(), TShapeType::SbRectangle);
  EXPECT_EQ(circle->ShapeType(), TShapeType::SbEllipse);
  EXPECT_EQ(shape->Size(), QSizeF(120, 120));
  EXPECT_TRUE(shape->MultilineText().isEmpty());
  // Clipping and inner alignment go with the shape type: the rectangle has both and the ellipse
  // has neither.
  EXPECT_TRUE(shape->flags() & QGraphicsItem::ItemClipsChildrenToShape);
  EXPECT_FALSE(circle->flags() & QGraphicsItem::ItemClipsChildrenToShape);
  EXPECT_TRUE(shape->IsSnapAlignInnerRect());
  EXPECT_FALSE(circle->IsSnapAlignInnerRect());
  const pugi::xml_node shapeNode = shape->GetXmlNode();
  for (const char* name : {"shapeBorderType", "triangleType", "dashMode", "borderMode", "radius",
                           "radiusIsPercent", "thickness"}) {
    EXPECT_FALSE(shapeNode.child(name)) << name;
  }
  const pugi::xml_node circleNode = circle->GetXmlNode();
  // A shape read without a stored type becomes a rectangle, so the circle has to write its type
  // although it is the circle's own default.
  EXPECT_STREQ(circleNode.child_value("shapeBorderType"), "SbEllipse");
  EXPECT_FALSE(circleNode.child("borderMode"));
}

TEST_F(ShapeKinds, RoundTripIsByteEqual) {
  auto* shape = Create<TFeskShape>(QStringLiteral("Shape"));
  shape->SetMultilineText(QStringLiteral("Hello, wörld 100%"));
  shape->SetShapeType(TShapeType::SbTriangle);
  // The type is set before the direction, because a shape that is not a triangle ignores the
  // direction.
  shape->SetTriangleDirection(TRotationAngle::TdNinety);
  shape->SetDashMode(TFeskStrokeDash::SdDashDot);
  shape->SetBorderMode({TShapeBorderMode::bmLeft, TShapeBorderMode::bmBottom});
  TRange radius(12, 0, 100000, 4);
  shape->SetRadius(&radius);
  shape->SetRadiusIsPercent(true);
  TRange thickness(5, 1, 16, 1);
  shape->SetThickness(&thickness);
  const std::string first = Written(*shape);
  const pugi::xml_node node = shape->GetXmlNode();
  EXPECT_STREQ(node.child_value("shapeBorderType"), "SbTriangle");
  EXPECT_STREQ(node.child_value("triangleType"), "TdNinety");
  EXPECT_STREQ(node.child_value("dashMode"), "SdDashDot");
  EXPECT_STREQ(node.child_value("borderMode"), "[bmLeft,bmBottom]");
  EXPECT_STREQ(node.child_value("radius"), "12");
  EXPECT_STREQ(node.child_value("radiusIsPercent"), "True");
  EXPECT_STREQ(node.child_value("thickness"), "5");

  auto* copy = Create<TFeskShape>(QStringLiteral("Shape"));
  copy->ComXMLToProperty(node);
  // The copy takes over the ID of the first shape, so a difference in the ID cannot spoil the
  // comparison of the written texts.
  copy->ResetID(shape->ID());
  EXPECT_EQ(copy->ShapeType(), TShapeType::SbTriangle);
  EXPECT_EQ(copy->TriangleDirection(), TRotationAngle::TdNinety);
  EXPECT_EQ(copy->MultilineText(), shape->MultilineText());
  // A new shape starts as a clipping rectangle, so this shows that loading a type updates the flag
  // as well as the value.
  EXPECT_FALSE(copy->flags() & QGraphicsItem::ItemClipsChildrenToShape);
  EXPECT_EQ(Written(*copy), first);

  auto* circle = Create<TFeskCircle>(QStringLiteral("Circle"));
  circle->SetMultilineText(QStringLiteral("a b"));
  auto* circleCopy = Create<TFeskCircle>(QStringLiteral("Circle"));
  circleCopy->ComXMLToProperty(circle->GetXmlNode());
  circleCopy->ResetID(circle->ID());
  EXPECT_EQ(Written(*circleCopy), Written(*circle));
}

TEST_F(ShapeKinds, StoredShapeTypeReadsFirstValueWhenUnknownAndDefaultWhenMissing) {
  auto* shape = Create<TFeskShape>(QStringLiteral("Shape"));
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("control");
  node.append_attribute("controlTypeID") = "Shape";
  // A name that is not in the enum falls back to its first value and not to the default of the
  // component.
  node.append_child("shapeBorderType").text().set("SbHexagon");
  shape->ComXMLToProperty(node);
  EXPECT_EQ(shape->ShapeType(), TShapeType::SbEllipse);
  // The shape still holds SbEllipse from the first read. Getting the rectangle back shows that an
  // absent element resets the property and does not leave the old value.
  node.remove_child("shapeBorderType");
  shape->ComXMLToProperty(node);
  EXPECT_EQ(shape->ShapeType(), TShapeType::SbRectangle);
  EXPECT_EQ(shape->BorderMode(), (TShapeBorderModes{TShapeBorderMode::bmLeft, TShapeBorderMode::bmTop,
                                                    TShapeBorderMode::bmRight, TShapeBorderMode::bmBottom}));
}

TEST(ShapeTypeEnum, HasOnePicturePerShapeType) {
  TShapeTypeEnum shapes;
  // A new shape type needs a picture too, or the two counts no longer agree.
  ASSERT_EQ(shapes.Icons.size(), EnumNames<TShapeType>().size());
  for (const QImage* icon : shapes.Icons) {
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isNull());
  }
}

TEST_F(ShapeKinds, TriangleDirectionOnlyForTriangles) {
  auto* shape = Create<TFeskShape>(QStringLiteral("Shape"));
  // On a rectangle the call is dropped without an error. The same call works once the type is a
  // triangle, so the order of the two setters matters.
  shape->SetTriangleDirection(TRotationAngle::TdNinety);
  EXPECT_EQ(shape->TriangleDirection(), TRotationAngle::TdZero);
  shape->SetShapeType(TShapeType::SbTriangle);
  shape->SetTriangleDirection(TRotationAngle::TdNinety);
  EXPECT_EQ(shape->TriangleDirection(), TRotationAngle::TdNinety);
}

TEST_F(ShapeKinds, RadiusIsHeldToTheComponentAfterAResize) {
  auto* shape = Create<TFeskShape>(QStringLiteral("Shape"));
  TRange radius(50, 0, 100000, 4);
  shape->SetRadius(&radius);
  EXPECT_EQ(shape->GetRadius()->Value, 50);
  // At the default size of 120 x 120 the limit is 60, so 50 was kept. At 60 x 30 it is half of 30,
  // and the stored radius itself goes down to 15.
  shape->SetSize(QSizeF(60, 30));
  EXPECT_EQ(shape->GetRadius()->Value, 15);
}

TEST_F(ShapeKinds, PaintsAStarAndARectangleWithoutTopCorners) {
  auto* star = Create<TFeskShape>(QStringLiteral("Shape"));
  star->SetShapeType(TShapeType::SbStar);
  star->SetColor(0xFFFF0000u);
  star->SetSize(QSizeF(100, 100));
  // By the proportions of the polygon test the right arm ends near (100, 38) and the left leg near
  // (20, 100). So (95, 5) lies above the arm and (5, 90) beside the leg, both on the white ground.
  const QImage image = PaintAlone(*star, QStringLiteral("shape_star.png"));
  EXPECT_EQ(image.pixel(50, 60), 0xFFFF0000u);  // inside the star
  EXPECT_EQ(image.pixel(5, 90), 0xFFFFFFFFu);   // between the legs' outside
  EXPECT_EQ(image.pixel(95, 5), 0xFFFFFFFFu);   // top-right, outside the arms
  EXPECT_TRUE(NearGrey(image.pixel(50, 1)));     // the border at the top tip

  auto* rect = Create<TFeskShape>(QStringLiteral("Shape"));
  rect->SetColor(0xFF0000FFu);
  rect->SetSize(QSizeF(100, 60));
  // Leaving out the top also makes the two upper corners square, so the left border can be found
  // right up at (0, 1), where a radius of 20 would have left white.
  rect->SetBorderMode({TShapeBorderMode::bmLeft, TShapeBorderMode::bmRight, TShapeBorderMode::bmBottom});
  TRange radius(20, 0, 100000, 4);
  rect->SetRadius(&radius);
  const QImage r = PaintAlone(*rect, QStringLiteral("shape_rect_open_top.png"));
  EXPECT_TRUE(NearGrey(r.pixel(0, 1)));    // square top-left corner: the left border
  EXPECT_EQ(r.pixel(50, 0), 0xFF0000FFu);  // no top border
  // The arc is centred near (20, 40), and this point is about 26 away from it, beyond the radius
  // of 20.
  EXPECT_EQ(r.pixel(1, 58), 0xFFFFFFFFu);  // rounded bottom-left corner
}

}  // namespace
}  // namespace tavlo::test
