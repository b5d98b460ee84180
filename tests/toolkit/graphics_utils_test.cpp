/*
 * Pins the numbers that the drawing helpers return for rounding, rectangles, coordinates of
 * widgets and scene items, colours, gradients, text sizes, name badges and SVG path data. The
 * cases are independent of each other, and several run through a table of inputs and expected
 * results. Small differences matter here, such as a half rounded up by one helper and to the even
 * number by another. Painting is done on a small image whose pixels are read back.
 */
#include "toolkit/graphics_utils.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "toolkit/fill_gradient.h"

namespace tavlo {
namespace {

TEST(GraphicsUtils, TwoRoundingRules) {
  // Halves go up, towards positive infinity, as floor(x + 0.5) does: -2.5 gives -2 and not -3.
  struct {
    float x;
    int up;
  } halvesUp[] = {{2.5f, 3}, {-2.5f, -2}, {2.49f, 2}, {3.5f, 4}, {-0.5f, 0}, {7.0f, 7}};
  for (auto c : halvesUp) EXPECT_EQ(Round(c.x), c.up) << c.x;

  QPointF p(2.5, -2.5);
  RoundPointF(p);
  EXPECT_EQ(p, QPointF(3, -2));

  QRectF r = RectFCoords(0.5, 1.5, 3.0, 4.0);  // width and height 2.5
  // Position and size are rounded here, halves to the even number: 0.5 gives 0, 1.5 gives 2, and
  // the 2.5 of width and height gives 2. The right edge becomes 0 + 2 = 2, though 3.0 was whole
  // before.
  RoundRectF(r);
  EXPECT_EQ(r, RectFCoords(0, 2, 2, 4));
}

TEST(GraphicsUtils, RectangleRoutines) {
  EXPECT_EQ(MakeRectF(1, 2, 3, 4), RectFCoords(1, 2, 4, 6));
  const QRect ir = MakeRect(1, 2, 3, 4);
  EXPECT_EQ(QRect(ir.left(), ir.top(), ir.width(), ir.height()), QRect(1, 2, 3, 4));
  EXPECT_EQ(RectZoom(RectFCoords(1, 2, 4, 6), 2), RectFCoords(2, 4, 8, 12));

  QRectF grow = RectFCoords(10, 10, 20, 20);
  // A negative amount grows the rectangle on each side.
  ShrinkRectF(grow, -2);
  EXPECT_EQ(grow, RectFCoords(8, 8, 22, 22));
  // Only the right and bottom edges move: 22 + 1 = 23 and 22 - 4 = 18.
  ResizeRect(grow, 1, -4);
  EXPECT_EQ(grow, RectFCoords(8, 8, 23, 18));

  // A line one pixel wide is sharp when centred on a half coordinate, so left and top are put on
  // one: 10.7 becomes 11 + 0.5, and 10.5 stays. Right and bottom are untouched.
  EXPECT_EQ(GetSingleThinknessRect(RectFCoords(10.7, 3.2, 50, 60)), RectFCoords(11.5, 3.5, 50, 60));
  EXPECT_EQ(GetSingleThinknessRect(RectFCoords(10.5, 0, 50, 60)), RectFCoords(10.5, 0.5, 50, 60));
  // Width and height each lose 1. Horizontally that is 0.5 on each side; vertically the top
  // already lies on a half and stays, so the bottom gives the whole 1.
  const QRectF clear = GetClearDrawRect(RectFCoords(0.3, 0.5, 10.3, 20.5));
  EXPECT_NEAR(clear.left(), 0.8, 1e-6);
  EXPECT_EQ(clear.top(), 0.5);
  EXPECT_NEAR(clear.right(), 9.8, 1e-6);
  EXPECT_EQ(clear.bottom(), 19.5);
}

TEST(GraphicsUtils, ControlGeometryOfWidgetsAndItems) {
  QWidget form;
  form.resize(300, 200);
  auto* panel = new QWidget(&form);
  panel->setGeometry(20, 30, 100, 80);
  auto* child = new QWidget(panel);
  SetCtrlRect(child, MakeRectF(5, 6, 31, 20));
  EXPECT_EQ(GetCtrlRect(child), RectFCoords(5, 6, 36, 26));
  // Half the shorter side: 20 / 2 = 10. For the item below, 21 / 2 = 10.5 also comes out as 10.
  EXPECT_EQ(GetMaxRadius(child), 10);
  EXPECT_EQ(AbsoluteRect2(child), RectFCoords(25, 36, 56, 56));
  EXPECT_EQ(RectLocalToAbsolute(child, MakeRectF(1, 1, 7, 7)), MakeRectF(26, 37, 7, 7));
  EXPECT_EQ(RectAbsoluteToLocal(child, MakeRectF(26, 37, 7, 7)), MakeRectF(1, 1, 7, 7));
  // An ancestor of child that is not its window is refused.
  EXPECT_THROW(TransLocalToScreen(panel, child, QPointF()), EConvertError);
  const QPointF screen = TransLocalToScreen(&form, child, QPointF(1, 2));
  EXPECT_EQ(TransScreenToLocal(&form, child, screen), QPointF(1, 2));

  QGraphicsScene scene;
  auto* group = scene.addRect(0, 0, 50, 50);
  group->setPos(100, 100);
  auto* item = new QGraphicsRectItem(0, 0, 21, 40, group);
  item->setPen(Qt::NoPen);  // the bounding rectangle is the rectangle itself
  item->setPos(10, 20);
  EXPECT_EQ(GetCtrlRect(item), RectFCoords(10, 20, 31, 60));
  EXPECT_EQ(GetMaxRadius(item), 10);
  EXPECT_EQ(AbsoluteRect2(item), RectFCoords(110, 120, 131, 160));
  EXPECT_EQ(RectAbsoluteToLocal(item, MakeRectF(111, 121, 5, 5)), MakeRectF(1, 1, 5, 5));
}

TEST(GraphicsUtils, HeightFromVisibleChildren) {
  QWidget box;
  box.resize(100, 100);
  SetHeightFromChildren(&box);  // no children: unchanged
  EXPECT_EQ(box.height(), 100);
  auto* a = new QWidget(&box);
  a->setGeometry(0, 10, 10, 30);
  auto* b = new QWidget(&box);
  b->setGeometry(0, 50, 10, 30);
  b->hide();
  // The lowest bottom edge of the children that are not hidden counts: 10 + 30 = 40, while b would
  // give 80. The box is never shown, so a counts although isVisible() is false for it.
  SetHeightFromChildren(&box);
  EXPECT_EQ(box.height(), 40);
  a->hide();
  // Having only hidden children differs from having none: the height goes to 0 instead of staying.
  SetHeightFromChildren(&box);
  EXPECT_EQ(box.height(), 0);
}

TEST(GraphicsUtils, RotatedPathStartsAtOriginAndTurnsClockwise) {
  QPainterPath path;
  path.addRect(50, 60, 40, 20);
  // The path is moved to the origin, where it spans 40 by 20. With y pointing down, a clockwise
  // quarter turn takes (x, y) to (-y, x), so x runs from -20 to 0 and y from 0 to 40.
  RotatePathData(path, 90);
  const QRectF b = path.boundingRect();
  EXPECT_NEAR(b.left(), -20, 1e-9);
  EXPECT_NEAR(b.top(), 0, 1e-9);
  EXPECT_NEAR(b.width(), 20, 1e-9);
  EXPECT_NEAR(b.height(), 40, 1e-9);
}

TEST(GraphicsUtils, ColourConversionsAndLightness) {
  // A plain colour holds red in its lowest byte and an alpha colour holds blue there, so each
  // conversion swaps the two. An opacity of 0.5 becomes 0.5 * 255 = 127.5, rounded to 0x80.
  EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x00332211u);
  EXPECT_EQ(GetRValue(0x00332211), 0x11);
  EXPECT_EQ(GetGValue(0x00332211), 0x22);
  EXPECT_EQ(GetBValue(0x00332211), 0x33);
  EXPECT_EQ(Color2AlphaColor(0x000000FF, 0.5f), 0x80FF0000u);
  EXPECT_EQ(Color2AlphaColor(0x00000000, 0.0f), 0x00000000u);
  EXPECT_EQ(AlphaColor2Color(0xFF336699), 0x00996633u);

  struct {
    TAlphaColor c;
    bool light;
  } light[] = {{0xFF808080, false}, {0xFF818181, true}, {0xFFFFFFFF, true},
               {0xFF000000, false}, {0x00FFFFFF, true}};
  // For greys the limit lies between 0x80 and 0x81. Alpha plays no part: fully transparent white
  // counts as light.
  for (auto c : light) EXPECT_EQ(IsLightColor(c.c), c.light) << std::hex << c.c;

  // Each channel goes the given part of the way to 255, or to 0 when the flag is false, and halves
  // round to even: 0xFA gives 250 + 5 * 0.5 = 252.5, so 252 or 0xFC. Alpha stays. The part is kept
  // within 0 to 1, so 1.7 gives white and -3 changes nothing.
  EXPECT_EQ(GetGradientColor(0x80FAC0E0, true, 0.5f), 0x80FCE0F0u);
  EXPECT_EQ(GetGradientColor(0x80FAC0E0, false, 0.25f), 0x80BC90A8u);
  EXPECT_EQ(GetGradientColor(0x80FAC0E0, true, 1.7f), 0x80FFFFFFu);
  EXPECT_EQ(GetGradientColor(0x80FAC0E0, false, -3.0f), 0x80FAC0E0u);

  EXPECT_EQ(GetColorHexText(0xFF41C7D6, 8, false), QStringLiteral("FF41C7D6"));
  EXPECT_EQ(GetColorHexText(0xFF41C7D6, 6, true), QStringLiteral("#41C7D6"));
  EXPECT_EQ(GetColorHexText(0x0A0B0C0D, 6, false), QStringLiteral("0B0C0D"));
  try {
    GetColorHexText(0, 7, false);
    FAIL() << "7 digits accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Digits param error. Must be 6 or 8."));
  }
}

TEST(GraphicsUtils, LinearGradientPositionsByAngle) {
  struct {
    int angle;
    QPointF start, stop;
    bool swapped;
  } cases[] = {
      {0, {0, 0}, {1, 0}, false},     {45, {0, 0}, {1, 1}, false},
      {90, {0, 0}, {0, 1}, false},    {135, {1, 0}, {0, 1}, false},
      {180, {1, 0}, {0, 0}, false},   {120, {1, 0}, {1 - std::tan(M_PI / 6), 1}, false},
      {270, {0, 0}, {0, 1}, true},    {-10, {0, 0}, {0, 0}, false},
      {400, {0, 0}, {0, 0}, true},
  };
  // The points of 270 are those of 90 with the colours reversed. At 120 the line leaves the top
  // right corner and moves tan(30 degrees) = 0.577 to the left over the full height, ending at x
  // 0.423.
  for (const auto& c : cases) {
    TBrush brush(TBrushKind::Solid, 0);
    // A start that no case expects shows that the position is written even for -10 and 400, which
    // get (0, 0) for both ends.
    brush.Gradient.StartPosition = {0.3, 0.3};
    DrawLinearGradient(brush, TFillGradient{0xFF111111, 0xFF222222, 0, 1, c.angle});
    EXPECT_NEAR(brush.Gradient.StartPosition.x(), c.start.x(), 1e-9) << c.angle;
    EXPECT_NEAR(brush.Gradient.StartPosition.y(), c.start.y(), 1e-9) << c.angle;
    EXPECT_NEAR(brush.Gradient.StopPosition.x(), c.stop.x(), 1e-9) << c.angle;
    EXPECT_NEAR(brush.Gradient.StopPosition.y(), c.stop.y(), 1e-9) << c.angle;
    EXPECT_EQ(brush.Gradient.Points.first().Color, c.swapped ? 0xFF222222u : 0xFF111111u);
    EXPECT_EQ(brush.Gradient.Points.last().Color, c.swapped ? 0xFF111111u : 0xFF222222u);
    EXPECT_EQ(brush.Kind, TBrushKind::Solid);  // the kind is the caller's business
  }
}

TEST(GraphicsUtils, DrawingRoutinesOnPixels) {
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    TCanvas canvas(&image);
    DrawRect(canvas, MakeRectF(0, 0, 10, 10), 0xFF0000FF, 0, 1, 0xFFFF0000, true);
    DrawLine(canvas, 0xFF00FF00, true, QPointF(12.4, 15.5), QPointF(18, 15.5), 1);
  }
  EXPECT_EQ(image.pixel(0, 5), 0xFF0000FFu);   // border on the outer pixel column
  EXPECT_EQ(image.pixel(5, 5), 0xFFFF0000u);   // fill inside
  EXPECT_EQ(image.pixel(9, 5), 0xFF0000FFu);
  EXPECT_EQ(image.pixel(5, 9), 0xFF0000FFu);
  // (12.4, 15.5) rounds half up to (12, 16); the horizontal line runs at y 15.5,
  // covering pixel row 15 from x 12.5 to 17.5.
  EXPECT_EQ(image.pixel(14, 15), 0xFF00FF00u);
  EXPECT_EQ(qAlpha(image.pixel(14, 16)), 0);
}

TEST(GraphicsUtils, TextMeasuring) {
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  TCanvas canvas(&image);
  canvas.Font().setPixelSize(12);
  // Empty text gets no margin; other text has its width rounded up and 4 added.
  EXPECT_EQ(TextWidthEx(canvas, QString()), 0);
  EXPECT_EQ(TextWidthEx(canvas, QStringLiteral("abc")),
            std::ceil(canvas.TextWidth(QStringLiteral("abc"))) + 4);

  QSizeF size(5, 5);
  MeasureMultiTextHeight(canvas, QStringLiteral("   "), size, 100);
  EXPECT_EQ(size, QSizeF(0, 0));
  EXPECT_THROW(MeasureMultiTextHeight(canvas, QStringLiteral("a"), size, 0), Exception);

  const qreal line = canvas.TextHeight(QStringLiteral("jp"));
  MeasureMultiTextHeight(canvas, QStringLiteral("first\n\nthird"), size, 200);
  EXPECT_EQ(size.height(), std::ceil(3 * line));  // the empty line counts as "jp"
  MeasureMultiTextHeight(canvas, QStringLiteral("one two three four five six"), size, 60);
  EXPECT_GE(size.height(), std::ceil(2 * line));
  EXPECT_LE(size.width(), 55);
}

TEST(GraphicsUtils, BadgesOfNames) {
  struct {
    QString name;
    QString tag;
    TAlphaColor color;
  } cases[] = {
      {QStringLiteral("alice"), QStringLiteral("A"), 0xFF47BDD8},
      {QStringLiteral("Bo"), QStringLiteral("B"), 0xFF9ACB5B},
      {QStringLiteral("ab"), QStringLiteral("A"), 0xFF9ACB5B},
      {QStringLiteral("abcde"), QStringLiteral("A"), 0xFF47BDD8},
      {QStringLiteral("   "), QString(), 0xFFFF7E59},
      {QString(25, QChar('x')), QStringLiteral("X"), 0xFFFF7E59},
      {QString(30, QChar('y')), QStringLiteral("Y"), 0xFFFF7E59},
      // Wide characters count two to a step: five of them give index 2.
      {QString::fromUtf8("张三李四王"), QString::fromUtf8("张"), 0xFFF4BE48},
  };
  for (const auto& c : cases) {
    // The tag starts filled to show that a blank name empties it. The colour follows the length,
    // not the letters: alice and abcde share one, as do Bo and ab.
    QString tag = QStringLiteral("old");
    EXPECT_EQ(GetTagCfg(c.name, tag), c.color) << c.name.toStdString();
    EXPECT_EQ(tag, c.tag);
  }
  EXPECT_FALSE(IsDoubleByte(QStringLiteral("  plain ascii ")));
  EXPECT_FALSE(IsDoubleByte(QString()));
  EXPECT_TRUE(IsDoubleByte(QString::fromUtf8("中文abc")));
  EXPECT_TRUE(IsDoubleByte(QString::fromUtf8("カタカナ")));
}

TEST(GraphicsUtils, SvgPathDataBounds) {
  struct {
    const char* data;
    QRectF bounds;
    int elements;  // -1: not checked
  } cases[] = {
      {"M1,0 V1 H0 Z", QRectF(0, 0, 1, 1), 4},
      {"M100,0 L700,0 L1000,300 L1000,1100 L100,1100 L100,0 M680,20 L680,320 L980,320",
       QRectF(100, 0, 900, 1100), 9},
      {"M0,208 C0,208,0,117,125,117 H350 C350,117,437,117,437,208 V276 H890 "
       "C890,276,1024,276,1024,365 V826 C1024,826,1024,890,890,890 H125 C125,890,0,890,0,826 "
       "V208",
       QRectF(0, 117, 1024, 773), -1},
      {"M20,0 L50,14 L34 67 L0,62Z", QRectF(0, 0, 50, 67), -1},
      {"M0,0 L1,0 L1,1 L0,1Z", QRectF(0, 0, 1, 1), -1},
      {"M0,0 L2,0 2,3", QRectF(0, 0, 2, 3), 3},       // repeated pair
      {"M0 0 5 5", QRectF(0, 0, 5, 5), 2},            // M's further pairs are lines
      {"  M-1.5,2e1\tH.5,V-0.5  ", QRectF(-1.5, -0.5, 2, 20.5), 3},
      {"M0.5,0.5 M0.5,50 L3,4", QRectF(0.5, 4, 2.5, 46), 2},
  };
  // The count includes the line that Z adds, so the first case has a move, two lines and a closing
  // line. A move right after a move replaces it, so in the last case (0.5, 0.5) does not reach the
  // bounds: y runs from 4 to 50.
  for (const auto& c : cases) {
    const QPainterPath path = ParseSvgPathData(QString::fromLatin1(c.data));
    EXPECT_FALSE(path.isEmpty()) << c.data;
    const QRectF b = path.boundingRect();
    EXPECT_NEAR(b.left(), c.bounds.left(), 1e-6) << c.data;
    EXPECT_NEAR(b.top(), c.bounds.top(), 1e-6) << c.data;
    EXPECT_NEAR(b.width(), c.bounds.width(), 1e-6) << c.data;
    EXPECT_NEAR(b.height(), c.bounds.height(), 1e-6) << c.data;
    if (c.elements >= 0) {
      EXPECT_EQ(path.elementCount(), c.elements) << c.data;
    }
  }

  // Z returns to the subpath's start, from where the next line runs.
  const QPainterPath closed = ParseSvgPathData("M2,2 L4,2 Z L2,9");
  EXPECT_EQ(closed.currentPosition(), QPointF(2, 9));
  // A line after Z begins a new subpath, so a move to (2, 2) comes just before the last element.
  EXPECT_EQ(QPointF(closed.elementAt(closed.elementCount() - 2)), QPointF(2, 2));

  const char* malformed[] = {"M1,x",  "M1",      "L1,1",     "M1,1 L2", "M1,1 Q2,2,3,3",
                             "m1,1",  "M1,1 C1,2,3", "M1,1 H",  "M1,1 #", "M.,1",
                             "M1,1 L2,2 3"};
  // One fault discards the whole path, including the valid part before it: in the last entry the 3
  // lacks its y. A lower-case m and the Q command are refused too.
  for (const char* data : malformed)
    EXPECT_TRUE(ParseSvgPathData(QString::fromLatin1(data)).isEmpty()) << data;
  EXPECT_TRUE(ParseSvgPathData(QString()).isEmpty());
}

}  // namespace
}  // namespace tavlo
