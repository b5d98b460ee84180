/*
 * Checks the outlines that TBaseShape builds for its types and rotations, mostly as path corners
 * and in two places as painted pixels. StretchedPath() gives the outline fitted to the current
 * size, so the tables state coordinates directly in a box of 40 x 30. Later changes of size,
 * radius or rotation must show in the next path that is read.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <vector>

#include "components/containers/atom_shapes.h"

namespace tavlo::test {
namespace {

// The end points of the stretched path's elements, in order.
std::vector<QPointF> Corners(const QPainterPath& path) {
  // Control points of curves are elements too, so the result equals the corners only for shapes
  // made of straight lines.
  std::vector<QPointF> out;
  for (int i = 0; i < path.elementCount(); ++i) out.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
  return out;
}

int InkedPixels(TBaseShape& shape) {
  QImage image(shape.Size().toSize(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionGraphicsItem option;
  shape.paint(&painter, &option, nullptr);
  painter.end();
  // Counts pixels darker than middle grey on the white ground, so faint antialiased edge pixels
  // are left out.
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return count;
}

TEST(AtomShapesTest, EachTypeAndRotationStretchedToTheBounds) {
  using S = TShapeType;
  using R = TRotationAngle;
  struct Case {
    S type;
    R rotation;
    std::vector<QPointF> corners;
  };
  // The diamond touches the middle of each side, 20 of 40 and 15 of 30, and the parallelogram's
  // top edge starts a quarter of the way across, at 10. Some star rows list only the first
  // corners.
  const Case cases[] = {
      {S::SbRectangle, R::TdZero, {{0, 0}, {40, 0}, {40, 30}, {0, 30}}},
      {S::SbDiamond, R::TdZero, {{20, 0}, {40, 15}, {20, 30}, {0, 15}}},
      {S::SbParallelogram, R::TdZero, {{10, 0}, {40, 0}, {30, 30}, {0, 30}}},
      {S::SbStar, R::TdZero, {{20, 0}, {26.4, 9.9}, {40, 11.4}}},
      {S::SbStar, R::TdNinety, {{40, 15}, {26.8, 19.8}}},
      // "L34 67" lacks its comma and still counts.
      {S::SbStar, R::TdOneHundredEighty, {{8, 0}, {20, 4.2}, {32, 0}, {30, 11.1}, {40, 18.6}, {26.4, 20.1}, {20, 30},
                                          {13.6, 20.1}}},
      {S::SbStar, R::TdTwoHundredSeventy, {{0, 15}, {13.2, 10.2}}},
      {S::SbTriangle, R::TdZero, {{20, 0}, {40, 30}, {0, 30}}},
      {S::SbTriangle, R::TdNinety, {{0, 0}, {40, 15}, {0, 30}}},
      {S::SbTriangle, R::TdOneHundredEighty, {{0, 0}, {40, 0}, {20, 30}}},
      {S::SbTriangle, R::TdTwoHundredSeventy, {{0, 15}, {40, 0}, {40, 30}}},
  };
  for (const Case& c : cases) {
    TBaseShape shape;
    shape.SetSize(QSizeF(40, 30));
    shape.SetRotation(c.rotation);
    shape.SetShapeType(c.type);
    const std::vector<QPointF> got = Corners(shape.StretchedPath());
    // The path may hold more points than the table lists. With fewer, the loop would read past the
    // end of got, so the round must stop here.
    ASSERT_GE(got.size(), c.corners.size()) << static_cast<int>(c.type) << "/" << static_cast<int>(c.rotation);
    for (size_t i = 0; i < c.corners.size(); ++i) {
      EXPECT_NEAR(got[i].x(), c.corners[i].x(), 1e-3) << static_cast<int>(c.type) << "/" << static_cast<int>(c.rotation)
                                                      << " #" << i;
      EXPECT_NEAR(got[i].y(), c.corners[i].y(), 1e-3) << static_cast<int>(c.type) << "/" << static_cast<int>(c.rotation)
                                                      << " #" << i;
    }
  }
  // An ellipse consists of curves, so its bounds are compared instead of its corners.
  TBaseShape ellipse;
  ellipse.SetSize(QSizeF(40, 30));
  ellipse.SetShapeType(S::SbEllipse);
  EXPECT_EQ(ellipse.StretchedPath().boundingRect(), QRectF(0, 0, 40, 30));
}

TEST(AtomShapesTest, TheDownArrowPointsDown) {
  // The arrow becomes a child item of owner and is deleted with it.
  TControl owner;
  TBaseShape* arrow = CreateDownArrow(&owner);
  ASSERT_EQ(arrow->parentItem(), &owner);
  arrow->SetSize(QSizeF(40, 30));
  const std::vector<QPointF> corners = Corners(arrow->StretchedPath());
  ASSERT_GE(corners.size(), 3u);
  // The third corner is the tip: half of the width 40 and the full height 30, as for the triangle
  // turned by 180 degrees.
  EXPECT_EQ(corners[2], QPointF(20, 30));
  EXPECT_EQ(arrow->Color(), 0xFF000000u);
  EXPECT_FALSE(arrow->BorderVisible());
}

TEST(AtomShapesTest, EdgeCases) {
  TBaseShape untyped;
  untyped.SetSize(QSizeF(40, 30));
  untyped.SetColor(0xFF000000u);
  EXPECT_TRUE(untyped.StretchedPath().isEmpty());
  EXPECT_EQ(InkedPixels(untyped), 0);

  TBaseShape rect;
  rect.SetSize(QSizeF(40, 30));
  rect.SetColor(0xFF000000u);
  rect.SetShapeType(TShapeType::SbRectangle);
  // Resizing after the type is set proves that the path follows the size.
  rect.SetSize(QSizeF(80, 20));
  EXPECT_EQ(rect.StretchedPath().boundingRect(), QRectF(0, 0, 80, 20));
  // At least nine tenths of the 1600 pixels, more than 1440, must be dark, which leaves room for
  // soft edges.
  EXPECT_GT(InkedPixels(rect), 80 * 20 * 9 / 10);
  rect.SetRadius(5);
  rect.SetSize(QSizeF(60, 40));
  EXPECT_EQ(rect.StretchedPath().boundingRect(), QRectF(0, 0, 60, 40));

  // These four types keep their outline at a quarter turn, unlike the star and the triangle.
  for (TShapeType type : {TShapeType::SbEllipse, TShapeType::SbRectangle, TShapeType::SbDiamond,
                          TShapeType::SbParallelogram}) {
    TBaseShape shape;
    shape.SetSize(QSizeF(40, 30));
    shape.SetShapeType(type);
    const QPainterPath before = shape.StretchedPath();
    shape.SetRotation(TRotationAngle::TdNinety);
    EXPECT_EQ(shape.StretchedPath(), before) << static_cast<int>(type);
  }
}

}  // namespace
}  // namespace tavlo::test
