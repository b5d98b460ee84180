/*
 * Tests the line, arrow, triangle and graffiti kinds from three sides: XML that is loaded, changed
 * and written back, geometry after calls to the setters, and pixels of the painted result.
 * Component tests run on the shared fixture with its root, worker and Render, while the free
 * functions for triangle paths, point texts, stroke painting and border crossings are tested
 * without it. The helpers at the top reduce XML nodes, paths and images to values that compare
 * easily. Several connector tests read points back before computing expected positions, because
 * setting coordinates may move the local origin.
 */
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "components/basic/connector_kinds.h"
#include "components/basic/graffiti_canvas.h"
#include "components/basic/graffiti_kind.h"
#include "components/basic/triangle_kind.h"
#include "core/range.h"
#include "more_kinds_test_support.h"

namespace tavlo::test {
namespace {

using DrawingKinds = MoreKindsTest;

// Flattens a node to child names and texts, so two nodes compare without regard to child order. A
// name that occurs twice keeps the last text, and a child without text gives an empty string.
QMap<QString, QString> DrawingChildren(const pugi::xml_node& node) {
  QMap<QString, QString> children;
  for (const pugi::xml_node child : node.children()) {
    children.insert(QString::fromUtf8(child.name()), QString::fromUtf8(child.child_value()));
  }
  return children;
}

// Lists moves and lines alike as points, so a closed triangle gives four, with the first repeated
// at the end. A curve would add its control points.
QList<QPointF> DrawingVertices(const QPainterPath& path) {
  QList<QPointF> points;
  for (int i = 0; i < path.elementCount(); ++i) points << QPointF(path.elementAt(i));
  return points;
}

// Compares red, green and blue separately and ignores alpha. With a tolerance of 40, 0xFF2828D7
// still passes for 0xFF0000FF, as each channel is off by exactly 40.
bool DrawingNear(QRgb pixel, QRgb expected, int tolerance = 40) {
  return std::abs(qRed(pixel) - qRed(expected)) <= tolerance && std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

// The area must lie inside the image, because pixel() gives no usable value outside it. Its edges
// are inclusive: QRect(0, 0, 400, 300) visits 120000 pixels.
int DrawingCountNear(const QImage& image, const QRect& area, QRgb color, int tolerance = 40) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) n += DrawingNear(image.pixel(x, y), color, tolerance) ? 1 : 0;
  }
  return n;
}

TEST_F(DrawingKinds, AHandWrittenPageLoadsTakesASetterPerKindPaintsAndWritesBackOnlyThatAndTheNormalisedValues) {
  QFile file(FixturePath(QStringLiteral("components/drawing_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The page is also parsed separately, so the written nodes can be compared with the file's own
  // text.
  pugi::xml_document fixture;
  ASSERT_TRUE(fixture.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromUtf8(bytes), &loaded, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual,
                               false);
  ASSERT_EQ(loaded.size(), 6);
  // The components come back in page order: arrow, line, three triangles, graffiti. These indexes
  // and the loop over the controls below depend on it.
  auto* arrow = qobject_cast<TFeskArrow*>(loaded[0]);
  auto* line = qobject_cast<TFeskLine*>(loaded[1]);
  auto* graffiti = qobject_cast<TFeskGraffiti*>(loaded[5]);
  ASSERT_TRUE(arrow && line && graffiti);

  // Readings.
  EXPECT_EQ(arrow->MultilineText(), QStringLiteral("é|x"));
  EXPECT_EQ(arrow->DashMode(), TFeskStrokeDash::SdDot);
  EXPECT_EQ(arrow->Thickness()->Value, 3);
  EXPECT_TRUE(arrow->IsCommentCom());
  EXPECT_FALSE(arrow->GetIsCurved());
  EXPECT_EQ(line->ArrowPointShowModes(), TFeskArrowPointShowModes());
  EXPECT_TRUE(line->GetIsCurved());
  EXPECT_EQ(line->ControlPoint(), (line->StartPoint() + line->EndPoint()) / 2) << "a straight line is drawn straight";
  const struct {
    TTriangleType type;
    TRotationAngle direction;
  } triangles[] = {{TTriangleType::ttNormal, TRotationAngle::TdNinety},
                   {TTriangleType::ttRightAngle, TRotationAngle::TdOneHundredEighty},
                   {TTriangleType::ttEquilateral, TRotationAngle::TdZero}};
  for (int i = 0; i < 3; ++i) {
    auto* triangle = qobject_cast<TFeskTriangle*>(loaded[2 + i]);
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->TriangleType(), triangles[i].type) << i;
    EXPECT_EQ(triangle->TriangleDirection(), triangles[i].direction) << i;
    EXPECT_EQ(triangle->IsProportionAlways(), triangles[i].type == TTriangleType::ttEquilateral) << i;
  }
  EXPECT_EQ(loaded[4]->Size(), QSizeF(60, 52)) << "loading does not re-shape an equilateral triangle";
  EXPECT_EQ(graffiti->StrokeThickness()->Value, 20) << "a stored 35 is held to its range";
  EXPECT_EQ(graffiti->StrokeThickness()->Min, 1);
  EXPECT_EQ(graffiti->StrokeThickness()->Max, 20);
  EXPECT_EQ(graffiti->PointList().size(), 3u);

  // One setter per kind, a paint of each.
  arrow->SetTextBorderColor(0xFF112233u);
  line->SetDashMode(TFeskStrokeDash::SdDash);
  TRange border(5, 1, 16, 1);
  qobject_cast<TFeskTriangle*>(loaded[3])->SetThickness(&border);
  graffiti->SetColor(0xFF0000FFu);
  for (TFeskComponent* com : loaded) Render(com, QStringLiteral("drawing_round_trip_") + com->ID());

  // What may differ from the file, by control ID and child name; an empty text means the child
  // must be gone. Colours are written as unsigned decimals: 0xFF112233 is 4278190080 + 1122867 =
  // 4279312947. L1 gets its midpoint as control point. Its isCurved and T3's direction were read
  // as true and TdZero, which the writer leaves out. In G1, 0.1 passes through a float and comes
  // out as 0.100000001490116.
  const QMap<QString, QMap<QString, QString>> changed{
      {"A1", {{"textBorderColor", "4279312947"}}},
      {"L1", {{"controlPoint", "(100,20)"}, {"dashMode", "SdDash"}, {"isCurved", ""}}},
      {"T2", {{"thickness", "5"}}},
      {"T3", {{"triangleDirection", ""}}},
      {"G1",
       {{"color", "4278190335"},
        {"pointList", "(10,10,1)|(20,20,2)|(0.100000001490116,5.5,2)"},
        {"strokeThickness", "20"}}},
  };
  int index = 0;
  for (const pugi::xml_node control : fixture.first_child().children("control")) {
    TFeskComponent* com = loaded[index++];
    const QString id = QString::fromUtf8(control.attribute("controlID").value());
    SCOPED_TRACE(id.toStdString());
    const pugi::xml_node node = com->GetXmlNode();
    // Geometry is compared as text, so the number format counts too.
    for (const char* attribute : {"x", "y", "w", "h"}) {
      EXPECT_STREQ(node.attribute(attribute).value(), control.attribute(attribute).value()) << attribute;
    }
    QMap<QString, QString> written = DrawingChildren(node);
    QMap<QString, QString> expected = DrawingChildren(control);
    const QMap<QString, QString> edits = changed.value(id);
    for (auto it = edits.begin(); it != edits.end(); ++it) {
      if (it.value().isEmpty()) {
        expected.remove(it.key());
      } else {
        expected.insert(it.key(), it.value());
      }
    }
    // Colour is compared for G1 alone: it leaves the written map here, then is dropped from the
    // expected map for the other controls and put back into the written map for G1.
    written.remove(QStringLiteral("color"));
    if (id != QLatin1String("G1")) expected.remove(QStringLiteral("color"));
    else written.insert(QStringLiteral("color"), DrawingChildren(node).value(QStringLiteral("color")));
    EXPECT_EQ(written, expected);
  }
  // The written form reads back into the same written form.
  for (TFeskComponent* com : loaded) {
    EXPECT_EQ(Text(ReadBack(com)->GetXmlNode()), Text(com->GetXmlNode())) << com->ID().toStdString();
  }
}

TEST_F(DrawingKinds, NewKindsHaveTheirDefaultsAndWriteNoneOfThem) {
  auto* line = Create<TFeskLine>(QStringLiteral("Line"));
  auto* arrow = Create<TFeskArrow>(QStringLiteral("Arrow"));
  auto* triangle = Create<TFeskTriangle>(QStringLiteral("Triangle"));
  auto* graffiti = Create<TFeskGraffiti>(QStringLiteral("Graffiti"));
  ASSERT_TRUE(line && arrow && triangle && graffiti);
  EXPECT_EQ(triangle->Size(), QSizeF(40, 40));
  EXPECT_EQ(triangle->TriangleType(), TTriangleType::ttRightAngle);
  EXPECT_EQ(graffiti->Size(), QSizeF(400, 400));
  EXPECT_EQ(graffiti->Color(), 0xFFFF0000u);
  EXPECT_EQ(graffiti->StrokeThickness()->Value, 6);
  EXPECT_TRUE(graffiti->IsCommentCom());
  EXPECT_TRUE(arrow->MultilineText().isEmpty()) << "the kind's name is no caption";
  EXPECT_EQ(arrow->Color(), 0xFF666666u);
  EXPECT_EQ(arrow->SelectionMode(), TSelectionMode::SmManual);
  EXPECT_FALSE(arrow->IsSupportSetAsSource());
  EXPECT_FALSE(arrow->IsSupportSetAsTarget());

  const QMap<QString, QString> lineWritten = DrawingChildren(line->GetXmlNode());
  for (const char* name : {"showStartArrow", "showEndArrow", "thickness", "dashMode", "isTextPosCenter",
                           "textBackgroundColor", "textBorderColor"}) {
    EXPECT_FALSE(lineWritten.contains(QString::fromLatin1(name))) << name;
  }
  const QMap<QString, QString> arrowWritten = DrawingChildren(arrow->GetXmlNode());
  // An arrow writes both heads although no setter was called, whereas a fresh line writes neither.
  EXPECT_EQ(arrowWritten.value(QStringLiteral("showStartArrow")), QStringLiteral("1"));
  EXPECT_EQ(arrowWritten.value(QStringLiteral("showEndArrow")), QStringLiteral("1"));
  EXPECT_FALSE(arrowWritten.contains(QStringLiteral("isCurved")));
  const QMap<QString, QString> triangleWritten = DrawingChildren(triangle->GetXmlNode());
  // The type is written even for an untouched triangle, unlike direction, thickness and dash mode.
  EXPECT_EQ(triangleWritten.value(QStringLiteral("triangleType")), QStringLiteral("ttRightAngle"));
  for (const char* name : {"triangleDirection", "thickness", "dashMode"}) {
    EXPECT_FALSE(triangleWritten.contains(QString::fromLatin1(name))) << name;
  }
  const QMap<QString, QString> graffitiWritten = DrawingChildren(graffiti->GetXmlNode());
  for (const char* name : {"strokeThickness", "pointList", "color"}) {
    EXPECT_FALSE(graffitiWritten.contains(QString::fromLatin1(name))) << name;
  }
}

// ---------------------------------------------------------------- connectors

TEST_F(DrawingKinds, ConnectorPointsCoordinateTextAndHitTest) {
  auto* arrow = Create<TFeskArrow>(QStringLiteral("Arrow"), QPointF(10, 20));
  ASSERT_NE(arrow, nullptr);
  arrow->SetSize(QSizeF(120, 120));
  // InitPoints spreads the points over the size: start at the top left, end at the bottom right,
  // control at 80% of the width and 20% of the height, here (96, 24), which bows the curve off the
  // diagonal.
  arrow->InitPoints();
  EXPECT_EQ(arrow->StartPoint(), QPointF(0, 0));
  EXPECT_EQ(arrow->EndPoint(), QPointF(120, 120));
  EXPECT_EQ(arrow->ControlPoint(), QPointF(96, 24));
  arrow->SetPosition(QPointF(10, 20));
  // The order is control, start, end, then the component's position.
  EXPECT_EQ(arrow->GetCoordinateContent(), QStringLiteral("(96,24)|(0,0)|(120,120)|(10,20)"));

  // Texts that are not four points change nothing.
  const QString before = arrow->GetCoordinateContent();
  // A text is refused as a whole: in the third one the good pairs before "(x,1)" are dropped too,
  // so the control point stays at (96, 24).
  for (const char* text : {"(1,1)|(2,2)", "(60,60)|(0,0)|(120,120)", "(60,60)|(0,0)|(x,1)|(10,20)", "",
                           "(60,60)|(0,0)|(120,120)|(10,20)|(1,1)", "(nan,1)|(0,0)|(1,1)|(0,0)"}) {
    arrow->SetCoordinateContent(QString::fromLatin1(text));
    EXPECT_EQ(arrow->GetCoordinateContent(), before) << text;
  }
  arrow->SetCoordinateContent(QStringLiteral("(60,60)|(0,0)|(120,120)|(10,20)"));
  // The start was given as (0, 0), so where it is now tells how far the local origin moved, and
  // the control point must have moved with it.
  EXPECT_EQ(arrow->ControlPoint(), QPointF(60, 60) + (arrow->StartPoint() - QPointF(0, 0)));

  // A horizontal line with pen 1: 7 px beside hits, 8 misses.
  auto* line = Create<TFeskLine>(QStringLiteral("Line"), QPointF(0, 0));
  line->SetCoordinateContent(QStringLiteral("(100,50)|(0,50)|(200,50)|(0,0)"));
  const QPointF mid = (line->StartPoint() + line->EndPoint()) / 2;
  EXPECT_TRUE(line->ContainSelectionPoints(mid + QPointF(0, 7)));
  EXPECT_TRUE(line->ContainSelectionPoints(mid - QPointF(0, 7)));
  EXPECT_FALSE(line->ContainSelectionPoints(mid + QPointF(0, 8)));
  EXPECT_FALSE(line->ContainSelectionPoints(mid - QPointF(0, 8)));
  // Thicker pens shrink the box.
  TRange pen3(3, 1, 5, 1);
  line->SetThickness(&pen3);
  // The middle is taken again after the thickness change. The reach drops from 7 at pen 1 to 5 at
  // pen 3.
  const QPointF thickMid = (line->StartPoint() + line->EndPoint()) / 2;
  EXPECT_TRUE(line->ContainSelectionPoints(thickMid + QPointF(0, 5)));
  EXPECT_FALSE(line->ContainSelectionPoints(thickMid + QPointF(0, 6)));
  // The caption box hits too.
  line->SetMultilineText(QStringLiteral("A caption long enough"));
  Render(line, QStringLiteral("line_caption"));
  const QRectF caption = line->TextRect();
  const QPointF captionMid = (line->StartPoint() + line->EndPoint()) / 2;
  ASSERT_FALSE(caption.isEmpty());
  // One pixel inside the corner, clear of the rectangle's edge. The last expectation keeps it more
  // than 5 from the line's height, beyond the reach of pen 3, so the hit comes from the caption.
  const QPointF captionCorner = caption.topLeft() + QPointF(1, 1);
  EXPECT_TRUE(line->ContainSelectionPoints(captionCorner));
  EXPECT_GT(std::abs(captionCorner.y() - captionMid.y()), 5) << "the corner is off the line itself";
}

TEST_F(DrawingKinds, StraightOddPensAreShiftedOntoPixelCentres) {
  auto* line = Create<TFeskLine>(QStringLiteral("Line"));
  // The control point is the exact middle of the ends, (0 + 101) / 2 = 50.5 and (10.75 + 29.75) /
  // 2 = 20.25, so the line is straight even with the curved flag set.
  line->SetCoordinateContent(QStringLiteral("(50.5,20.25)|(0,10.75)|(101,29.75)|(0,0)"));
  struct Case {
    float pen;
    bool curved;
    bool shifted;
  };
  // The shift needs both an odd pen and the curved flag: pen 2 fails the first condition, the last
  // case the second.
  for (const Case c : {Case{3, true, true}, Case{1, true, true}, Case{2, true, false}, Case{3, false, false}}) {
    TRange pen(c.pen, 1, 5, 1);
    line->SetThickness(&pen);
    line->SetIsCurved(c.curved);
    QPointF start, control, end;
    line->GetDrawPoints(start, control, end);
    const QPointF s = line->StartPoint();
    // A start at (0, 10.75) would become (0.5, 9.5): the fraction is cut off, then x moves half a
    // pixel right and y half a pixel up, which centres a pen of odd width on pixels.
    const QPointF expected = c.shifted ? QPointF(std::trunc(s.x()) + 0.5, std::trunc(s.y()) - 0.5) : s;
    EXPECT_EQ(start, expected) << c.pen << " " << c.curved;
  }
}

TEST_F(DrawingKinds, ACaptionThatIsTheKindsNameIsClearedAndAnOverhangingOneWidensTheValidBound) {
  auto* arrow = Create<TFeskArrow>(QStringLiteral("Arrow"));
  const QString name = arrow->GetDisplayName();
  ASSERT_FALSE(name.isEmpty());
  // The name is cleared in upper and in lower case, so the comparison ignores case.
  for (const QString& text : {name.toUpper(), name.toLower()}) {
    arrow->SetMultilineText(text);
    EXPECT_TRUE(arrow->MultilineText().isEmpty()) << text.toStdString();
  }
  // A short line with a long caption on its start point.
  auto* line = Create<TFeskLine>(QStringLiteral("Line"), QPointF(100, 100));
  line->SetCoordinateContent(QStringLiteral("(20,0)|(0,0)|(40,0)|(100,100)"));
  // With centring off the caption sits at the start point and runs past a line that is just 40
  // long.
  line->SetIsTextPosCenter(false);
  line->SetMultilineText(QStringLiteral("A very long caption on the start"));
  Render(line, QStringLiteral("line_overhang"));
  // TextRect is local to the line, so it is moved by the position before it is compared with the
  // valid bound.
  const QRectF text = line->TextRect().translated(line->Position());
  const QRectF base(line->Position(), line->Size());
  const QRectF valid = line->GetValidBound();
  // Without an overhang the bound could equal the line's own rectangle and the checks below would
  // prove nothing.
  ASSERT_GT(text.right(), base.right());
  EXPECT_EQ(valid.right(), text.right());
  EXPECT_EQ(valid.left(), text.left());
  EXPECT_EQ(valid.top(), std::min(text.top(), base.top()));
}

TEST_F(DrawingKinds, ConnectorPixelsTurnedColouredHeadsAndADashedCurve) {
  auto* arrow = Create<TFeskArrow>(QStringLiteral("Arrow"), QPointF(0, 0));
  arrow->SetCoordinateContent(QStringLiteral("(100,20)|(20,20)|(180,20)|(0,0)"));
  arrow->SetColor(0xFF0000FFu);
  // Right-pointing end head, left-pointing start head.
  EXPECT_FLOAT_EQ(arrow->EndRotationAngle(), 135);
  // The heads point opposite ways, so their angles are 180 apart: 135 - 180 = -45.
  EXPECT_FLOAT_EQ(arrow->StartRotationAngle(), -45);
  const QImage image = Render(arrow, QStringLiteral("arrow_heads"));
  const QPointF end = arrow->EndPoint();
  const QPointF start = arrow->StartPoint();
  // The heads are blue around their points and nothing is grey.
  EXPECT_GT(DrawingCountNear(image, QRectF(end - QPointF(6, 6), QSizeF(12, 12)).toRect(), 0xFF0000FFu), 10);
  EXPECT_GT(DrawingCountNear(image, QRectF(start - QPointF(6, 6), QSizeF(12, 12)).toRect(), 0xFF0000FFu), 10);
  EXPECT_EQ(DrawingCountNear(image, image.rect(), 0xFF333333u, 10), 0);
  // The end head is wider across the line than along... its tip points right: more blue right of the point's
  // centre column at the line's row than a head pointing left would give.
  const int y = static_cast<int>(end.y());
  // Counts blue 3 pixels above the line, in the 8 columns before the end point and the 8 from it
  // on. A head pointing right spreads backwards from its tip, so at that height the blue lies on
  // the left. valid() skips columns outside the picture.
  int left = 0, right = 0;
  for (int x = static_cast<int>(end.x()) - 8; x < static_cast<int>(end.x()); ++x) {
    left += image.valid(x, y - 3) && DrawingNear(image.pixel(x, y - 3), 0xFF0000FFu);
  }
  for (int x = static_cast<int>(end.x()); x < static_cast<int>(end.x()) + 8; ++x) {
    right += image.valid(x, y - 3) && DrawingNear(image.pixel(x, y - 3), 0xFF0000FFu);
  }
  EXPECT_GT(left, right) << "the head opens back along the line";

  // A dotted curve: gaps along its middle.
  auto* line = Create<TFeskLine>(QStringLiteral("Line"), QPointF(0, 0));
  line->SetCoordinateContent(QStringLiteral("(100,60)|(0,10)|(200,10)|(0,0)"));
  TRange pen(2, 1, 5, 1);
  line->SetThickness(&pen);
  line->SetDashMode(TFeskStrokeDash::SdDash);
  line->SetColor(0xFF000000u);
  const QImage dashed = Render(line, QStringLiteral("line_dashed_curve"));
  int inked = 0, gaps = 0;
  const auto& samples = line->CurvePoints();
  // Every third sample is taken and 20 are left out at both ends. For both counts to pass 10, at
  // least 22 must be looked at, so the curve needs more than 100 samples.
  for (size_t i = 20; i < samples.size() - 20; i += 3) {
    const QPoint p = samples[i].toPoint();
    if (!dashed.rect().contains(p)) continue;
    (DrawingNear(dashed.pixel(p), 0xFF000000u, 90) ? inked : gaps)++;
  }
  EXPECT_GT(inked, 10);
  EXPECT_GT(gaps, 10);
}

// ---------------------------------------------------------------- triangle

TEST_F(DrawingKinds, StoredStrokeThicknessesAreHeldToTheirRanges) {
  struct Case {
    const char* type;
    const char* stored;
    float expected;
  };
  // A value outside the range moves to the nearer end instead of being rejected: a line takes 1 to
  // 5, so 1000000 gives 5 and 0 gives 1, while triangle, shape and button stop at 16.
  const Case cases[] = {
      {"Line", "1000000", 5},   {"Line", "0", 1},     {"Line", "3", 3},  {"Arrow", "-7", 1},
      {"Triangle", "1000000", 16}, {"Shape", "1000000", 16}, {"Button", "1000000", 16}, {"Shape", "4", 4},
  };
  for (const Case& c : cases) {
    const QString type = QString::fromLatin1(c.type);
    TFeskComponent* made = FeskFactory().CreateComponent(type, root, &worker, -1);
    ASSERT_NE(made, nullptr) << c.type;
    pugi::xml_document doc;
    doc.append_copy(made->GetXmlNode());
    pugi::xml_node node = doc.first_child();
    // The component may have written a thickness itself; removing it first leaves the new child as
    // the single one. If there is none, remove_child changes nothing.
    node.remove_child("thickness");
    node.append_child("thickness").text().set(c.stored);
    TFeskComponent* back = ReadNode(type, node);
    // Read through the property system, because the loop covers kinds of different classes. A
    // property of another type gives a null pointer, which the assertion catches.
    const QVariant value = back->property("Thickness");
    auto* range = value.value<TRange*>();
    ASSERT_NE(range, nullptr) << c.type;
    EXPECT_EQ(range->Value, c.expected) << c.type << " " << c.stored;
  }
}

TEST(BuildTrianglePath, TheTwelveCells) {
  const QRectF r(10, 20, 100, 60);  // L 10, T 20, R 110, B 80, centre (60, 50)
  using T = TTriangleType;
  using D = TRotationAngle;
  struct Case {
    T type;
    D direction;
    QList<QPointF> points;
  };
  // For the first two types the list starts at the apex, which turns counter-clockwise on screen:
  // top, left, bottom, right. For the right-angled type the second point is the right angle,
  // moving from bottom left to bottom right, top right and top left. Equilateral and normal share
  // their points, so the rectangle alone decides whether the sides are equal.
  const Case cases[] = {
      {T::ttNormal, D::TdZero, {{60, 20}, {110, 80}, {10, 80}}},
      {T::ttNormal, D::TdNinety, {{10, 50}, {110, 80}, {110, 20}}},
      {T::ttNormal, D::TdOneHundredEighty, {{60, 80}, {10, 20}, {110, 20}}},
      {T::ttNormal, D::TdTwoHundredSeventy, {{110, 50}, {10, 20}, {10, 80}}},
      {T::ttEquilateral, D::TdZero, {{60, 20}, {110, 80}, {10, 80}}},
      {T::ttEquilateral, D::TdNinety, {{10, 50}, {110, 80}, {110, 20}}},
      {T::ttEquilateral, D::TdOneHundredEighty, {{60, 80}, {10, 20}, {110, 20}}},
      {T::ttEquilateral, D::TdTwoHundredSeventy, {{110, 50}, {10, 20}, {10, 80}}},
      {T::ttRightAngle, D::TdZero, {{10, 20}, {10, 80}, {110, 80}}},
      {T::ttRightAngle, D::TdNinety, {{10, 80}, {110, 80}, {110, 20}}},
      {T::ttRightAngle, D::TdOneHundredEighty, {{110, 80}, {110, 20}, {10, 20}}},
      {T::ttRightAngle, D::TdTwoHundredSeventy, {{110, 20}, {10, 20}, {10, 80}}},
  };
  for (const Case& c : cases) {
    QPainterPath path;
    // The expected points hold nothing of this rectangle, so BuildTrianglePath must empty the path
    // it is given.
    path.addRect(0, 0, 1, 1);
    BuildTrianglePath(c.type, c.direction, r, path);
    QList<QPointF> expected = c.points;
    expected << c.points.first();
    EXPECT_EQ(DrawingVertices(path), expected) << EnumToName(c.type).toStdString() << " " << EnumToName(c.direction).toStdString();
  }
}

TEST_F(DrawingKinds, EquilateralTrianglesKeepTheirProportions) {
  struct Case {
    QSizeF size;
    TRotationAngle direction;
    QSizeF equilateral;
  };
  // The full side lies along the width at 0 and 180 degrees and along the height at 90 and 270.
  // The other dimension becomes side * sqrt(3) / 2: 100 gives 86.6, rounded to 87.
  for (const Case& c : {Case{{100, 100}, TRotationAngle::TdZero, {100, 87}},
                        Case{{100, 100}, TRotationAngle::TdNinety, {87, 100}},
                        Case{{100, 100}, TRotationAngle::TdOneHundredEighty, {100, 87}},
                        Case{{100, 100}, TRotationAngle::TdTwoHundredSeventy, {87, 100}}}) {
    auto* triangle = Create<TFeskTriangle>(QStringLiteral("Triangle"));
    triangle->SetSize(c.size);
    triangle->SetTriangleDirection(c.direction);
    EXPECT_EQ(triangle->Size(), c.size) << "only an equilateral triangle is re-shaped";
    EXPECT_FALSE(triangle->IsProportionAlways());
    triangle->SetTriangleType(TTriangleType::ttEquilateral);
    EXPECT_EQ(triangle->Size(), c.equilateral) << EnumToName(c.direction).toStdString();
    EXPECT_TRUE(triangle->IsProportionAlways());
    triangle->SetTriangleType(TTriangleType::ttNormal);
    EXPECT_FALSE(triangle->IsProportionAlways());
  }
  auto* turned = Create<TFeskTriangle>(QStringLiteral("Triangle"));
  turned->SetSize(QSizeF(100, 100));
  turned->SetTriangleType(TTriangleType::ttEquilateral);
  ASSERT_EQ(turned->Size(), QSizeF(100, 87));
  // Turning re-shapes from the present height instead of swapping the dimensions: 87 becomes the
  // side, and the width is 87 * 0.866 = 75.3, rounded to 75.
  turned->SetTriangleDirection(TRotationAngle::TdNinety);
  EXPECT_EQ(turned->Size(), QSizeF(75, 87));
}

TEST_F(DrawingKinds, TriangleBorderLiesInsideTheFillAndGrowsTheRepaintArea) {
  auto* triangle = Create<TFeskTriangle>(QStringLiteral("Triangle"), QPointF(0, 0));
  triangle->SetSize(QSizeF(100, 100));
  triangle->SetTriangleType(TTriangleType::ttRightAngle);
  triangle->SetColor(0xFFFFFF00u);
  triangle->SetBorderVisible(false);
  EXPECT_EQ(triangle->boundingRect(), QRectF(0, 0, 100, 100));
  triangle->SetBorderVisible(true);
  triangle->SetBorderColor(0xFF0000FFu);
  TRange border(16, 1, 16, 1);
  triangle->SetThickness(&border);
  // At thickness 16 the area grows by 72 on every side: 100 + 2 * 72 = 244.
  EXPECT_EQ(triangle->boundingRect(), QRectF(-72, -72, 244, 244));
  const QImage image = Render(triangle, QStringLiteral("triangle_border"));
  // Along the left edge (x 0..16) the border is blue, just inside it yellow.
  EXPECT_TRUE(DrawingNear(image.pixel(4, 80), 0xFF0000FFu));
  // A pen centred on the edge would put 8 of its 16 pixels inside, and this probe at x 12 would be
  // yellow.
  EXPECT_TRUE(DrawingNear(image.pixel(12, 80), 0xFF0000FFu));
  EXPECT_TRUE(DrawingNear(image.pixel(20, 80), 0xFFFFFF00u));
  // Along the bottom edge likewise, and the far corner stays white.
  EXPECT_TRUE(DrawingNear(image.pixel(50, 95), 0xFF0000FFu));
  EXPECT_TRUE(DrawingNear(image.pixel(50, 80), 0xFFFFFF00u));
  EXPECT_TRUE(DrawingNear(image.pixel(95, 5), 0xFFFFFFFFu));
}

// ---------------------------------------------------------------- graffiti

TEST(GraffitiPoint, TextFormsReadAndWrite) {
  struct Case {
    const char* text;
    bool ok;
    TGraffitiPoint point;
    const char* written;
  };
  // A coordinate that is no number reads as 0 and the text is still accepted, but a type that is
  // no number, missing brackets or a missing part refuse it. So do inf and 1e9, while plus and
  // minus 1000000 are taken.
  const Case cases[] = {
      {"(12.5,40,1)", true, {12.5f, 40, 1}, "(12.5,40,1)"},
      {"(0.1,-3,2)", true, {0.1f, -3, 2}, "(0.100000001490116,-3,2)"},
      {"(a,7,2)", true, {0, 7, 2}, "(0,7,2)"},
      {"(1,2)", false, {0, 0, 1}, nullptr},
      {"1,2,1", false, {0, 0, 1}, nullptr},
      {"(1,2,x)", false, {0, 0, 1}, nullptr},
      {"(1e9,2,1)", false, {0, 0, 1}, nullptr},
      {"(inf,2,1)", false, {0, 0, 1}, nullptr},
      {"(1000000,-1000000,2)", true, {1000000, -1000000, 2}, "(1000000,-1000000,2)"},
  };
  for (const Case& c : cases) {
    // Starts from values that differ from every expected point, so a failed read must visibly
    // reset it to (0, 0, 1).
    TGraffitiPoint point(5, 5, 2);
    EXPECT_EQ(point.ReadString(QString::fromLatin1(c.text)), c.ok) << c.text;
    EXPECT_EQ(point, c.point) << c.text;
    if (c.written != nullptr) {
      EXPECT_EQ(point.WriteString(), QString::fromLatin1(c.written)) << c.text;
    }
  }
  // In a list a bad entry is skipped and its neighbours are kept, unlike the connector text, which
  // is refused as a whole.
  EXPECT_EQ(GraffitiPointListText(ParseGraffitiPointList(QStringLiteral("(10,10,1)|bad|(20,20,2)"))),
            QStringLiteral("(10,10,1)|(20,20,2)"));
  EXPECT_TRUE(ParseGraffitiPointList(QString()).empty());
}

TEST_F(DrawingKinds, GraffitiPaintsDotsCutsAtItsEdgesAndShowsItsEmptyState) {
  auto* graffiti = Create<TFeskGraffiti>(QStringLiteral("Graffiti"), QPointF(0, 0));
  graffiti->SetSize(QSizeF(400, 300));
  const QImage empty = Render(graffiti, QStringLiteral("graffiti_empty"));
  int frame = 0;
  // The frame colour has blue 0xD6 and red 0x41, 149 apart; a threshold of 20 also accepts a frame
  // blended with white, while plain white or grey gives 0.
  for (int x = 0; x < 400; ++x) frame += qBlue(empty.pixel(x, 0)) - qRed(empty.pixel(x, 0)) > 20 ? 1 : 0;
  EXPECT_GT(frame, 300) << "the thin frame in 0xFF41C7D6 along the top";
  EXPECT_GT(DrawingCountNear(empty, QRect(120, 130, 160, 40), 0xFF000000u, 60), 20) << "the hint";
  worker.isPreview = true;
  // In preview an empty drawing shows neither frame nor hint: with tolerance 0 the full 120000
  // pixels must be pure white.
  EXPECT_EQ(DrawingCountNear(Render(graffiti, QStringLiteral("graffiti_empty_preview")), QRect(0, 0, 400, 300), 0xFFFFFFFFu, 0),
            400 * 300);
  worker.isPreview = false;

  // One point of type 1 paints a round dot; a point at x 500 is not drawn and
  // the picture stops at the component's edge.
  graffiti->SetPointListContent(QStringLiteral("(50,50,1)|(390,100,1)|(500,100,2)|(600,900,2)"));
  const QImage dot = Render(graffiti, QStringLiteral("graffiti_dot"));
  ASSERT_NE(graffiti->CachedPicture(), nullptr);
  EXPECT_LE(graffiti->CachedPicture()->width(), 400);
  EXPECT_LE(graffiti->CachedPicture()->height(), 300);
  EXPECT_TRUE(DrawingNear(dot.pixel(50, 50), 0xFFFF0000u));
  EXPECT_TRUE(DrawingNear(dot.pixel(52, 50), 0xFFFF0000u) && DrawingNear(dot.pixel(50, 48), 0xFFFF0000u))
      << "thickness 6 around the point";
  // Thickness 6 reaches 3 from the centre, so 2 away is red and 6 away is not.
  EXPECT_FALSE(DrawingNear(dot.pixel(50, 56), 0xFFFF0000u));
  EXPECT_TRUE(DrawingNear(dot.pixel(395, 100), 0xFFFF0000u)) << "the stroke runs to the edge";
  // A colour change drops the picture; the next paint builds it in the new colour.
  graffiti->SetColor(0xFF00FF00u);
  EXPECT_EQ(graffiti->CachedPicture(), nullptr);
  EXPECT_TRUE(DrawingNear(Render(graffiti, QStringLiteral("graffiti_green")).pixel(50, 50), 0xFF00FF00u));
}

// The drawing stroked as one path with round joins: the picture the segments must give.
QImage GraffitiAsOnePath(const TGraffitiPointList& list, QRgb color, qreal thickness, QSize size) {
  QPainterPath all;
  QPainterPath stroke;
  int count = 0;
  // Ends the current stroke. A lone point gets a line of 0.001, because a path with just a move
  // paints nothing, while a tiny line with round caps paints a dot. With count 0, as before the
  // first point, nothing is added.
  const auto finish = [&] {
    if (count == 1) stroke.lineTo(stroke.currentPosition() + QPointF(0.001, 0));
    if (count > 0) all.addPath(stroke);
    stroke = QPainterPath();
    count = 0;
  };
  for (const TGraffitiPoint& point : list) {
    // Type 1 ends the stroke before it and starts a new one, shifted by half a pixel; other types
    // draw on from the last point, unshifted.
    if (point.CoordinateType == 1) {
      finish();
      stroke.moveTo(point.X + 0.5, point.Y + 0.5);
    } else {
      stroke.lineTo(point.X, point.Y);
    }
    ++count;
  }
  // No type 1 point follows the last stroke, so it is ended here.
  finish();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor::fromRgba(color), thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // One drawPath call blends the whole drawing once, so a translucent colour does not build up
  // where strokes cross.
  painter.drawPath(all);
  return image;
}

TEST(GraffitiStrokes, SegmentsPaintWhatOnePathWithRoundJoinsPaints) {
  const struct {
    const char* name;
    QString points;
    QRgb color;
    qreal thickness;
  } cases[] = {
      {"dots and a stroke", QStringLiteral("(50,50,1)|(390,100,1)|(300,200,2)|(120,180,2)"), 0xFFFF0000u, 6},
      {"zigzag, thick", QStringLiteral("(10,10,1)|(200,30,2)|(20,60,2)|(220,90,2)|(15,140,2)|(10,141,2)"), 0xFF2040C0u, 20},
      {"translucent crossing", QStringLiteral("(20,20,1)|(280,180,2)|(20,180,2)|(280,20,2)|(150,100,1)"), 0x80008000u, 12},
      {"fractions, thin", QStringLiteral("(0.25,3.5,1)|(99.75,3.25,2)|(99.5,90.5,2)|(3,90,2)"), 0xFF000000u, 1},
  };
  for (const auto& c : cases) {
    const TGraffitiPointList list = ParseGraffitiPointList(c.points);
    const QSize size(300, 220);
    const QImage expected = GraffitiAsOnePath(list, c.color, c.thickness, size);
    QImage painted(size, QImage::Format_ARGB32_Premultiplied);
    // Both pictures start transparent, so alpha shows what the strokes cover.
    painted.fill(Qt::transparent);
    {
      QPainter painter(&painted);
      StrokeGraffitiPoints(painter, list, c.color, c.thickness);
    }
    // Antialiased edges of overlapping segments may differ by a few levels; nothing else may.
    int covered = 0, far = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QRgb a = expected.pixel(x, y), b = painted.pixel(x, y);
        covered += qAlpha(a) > 0 ? 1 : 0;
        const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        far += d > 48 ? 1 : 0;
      }
    }
    // Two blank pictures would match, so the reference must have ink.
    EXPECT_GT(covered, 0) << c.name;
    // One covered pixel in a hundred may be far off: 5000 covered pixels allow 50.
    EXPECT_LE(far, covered / 100) << c.name << ": pixels off by more than 48 levels";
  }
}

TEST(GraffitiBorderCrossing, EveryStep) {
  const QRectF r(0, 0, 100, 50);
  struct Case {
    QPointF a, b, expected;
  };
  // A border line counts at its full length: in step 2, B at (100, 70) lies on x = 100 below the
  // rectangle and is returned as it is. From (90, 10) to (130, -10) the top line is met at x 110,
  // outside, so the right side is used: a quarter of the way along, at y 10 - 5 = 5. The result
  // (-1, -1) stands for no crossing.
  const Case cases[] = {
      {{0, 20}, {-10, 30}, {0, 20}},      // 1: A on a border line
      {{20, 20}, {100, 70}, {100, 70}},   // 2: B on a border line
      {{30, 20}, {30, -5}, {30, 0}},      // 3: vertical, above
      {{30, 20}, {30, 60}, {30, 50}},     // 3: vertical, below
      {{30, 20}, {150, 20}, {100, 20}},   // 4: horizontal, right
      {{30, 20}, {-5, 20}, {0, 20}},      // 4: horizontal, left
      {{50, 25}, {70, -25}, {60, 0}},     // 5: above through the top
      {{90, 10}, {130, -10}, {100, 5}},   // 5: above, the top misses, the right fits
      {{10, 40}, {-10, 60}, {0, 50}},     // 5: below through the bottom corner
      {{50, 25}, {150, 35}, {100, 30}},   // 5: level, right
      {{50, 25}, {-50, 15}, {0, 20}},     // 5: level, left
      {{50, 25}, {60, 30}, {-1, -1}},     // none: B is not outside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GraffitiBorderCrossing(c.a, c.b, r), c.expected) << c.a.x() << "," << c.a.y() << " -> " << c.b.x() << "," << c.b.y();
  }
}

}  // namespace
}  // namespace tavlo::test
