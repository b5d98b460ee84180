// The anchor picker: sizing, clicks and the arrows probed on its painted
// buttons.

#include "interactions/point_panel.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "foundation/errors.h"

namespace tavlo::test {
namespace {

using P = TPointType;

// A direction in steps of the three by three grid, rows growing downwards: {1, 0} points down, {0,
// -1} left.
struct Arrow {
  int rows;
  int cols;
  bool operator==(const Arrow&) const = default;
};

// What a painted button shows: nothing, the dot, or the arrow's direction.
struct Shown {
  bool dot = false;
  bool arrow = false;
  Arrow direction{0, 0};
};

bool Black(const QImage& image, QPointF box) {
  // The drawing area starts 4 pixels in and spans the box's 20 units.
  const qreal unit = (image.width() - 8) / 20.0;
  // In an image 100 pixels wide a unit is 4.6 pixels, so box point (10, 10) lands on pixel 50. The
  // width scales both axes, so the image has to be square.
  const QPoint at(int(4 + box.x() * unit), int(4 + box.y() * unit));
  // A fully transparent pixel can also have a grey value of 0; the alpha test keeps it from
  // counting as black.
  return qAlpha(image.pixel(at)) > 128 && qGray(image.pixel(at)) < 64;
}

Shown Probe(TPointButton* button) {
  const QImage image = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  Shown shown;
  for (int rows = -1; rows <= 1; ++rows) {
    for (int cols = -1; cols <= 1; ++cols) {
      if (rows == 0 && cols == 0) continue;
      const qreal n = std::hypot(rows, cols);
      const QPointF dir(cols / n, rows / n);
      // A quarter turn of the direction, 2.5 units long. For an arrow to the right the probes are
      // (11.5, 12.5) black, (8.5, 12.5) not black and (18, 10) near the tip black.
      const QPointF side(-dir.y() * 2.5, dir.x() * 2.5);
      const QPointF c(10, 10);
      // The head is wide just past the centre and reaches the tip; the shaft
      // behind the centre is narrow.
      if (Black(image, c + dir * 1.5 + side) && !Black(image, c - dir * 1.5 + side) && Black(image, c + dir * 8) &&
          !shown.arrow) {
        shown.arrow = true;
        shown.direction = {rows, cols};
      }
    }
  }
  // An arrow may cover the centre as well, so a black centre is a dot only when no direction
  // matched.
  shown.dot = !shown.arrow && Black(image, QPointF(10, 10));
  return shown;
}

class PointPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.resize(300, 300);
    // Shown because a child of a hidden window is never visible, and the tests ask the buttons for
    // isVisible().
    panel.show();
  }
  TPointPanel panel;
};

TEST_F(PointPanelTest, SizingKeepsItSquareOnThirds) {
  panel.resize(50, 40);
  // 50 is cut to 48, a multiple of three. The 17 pixel buttons start 16 apart and so overlap by
  // one; the last one ends at 49, a pixel past the panel.
  EXPECT_EQ(panel.size(), QSize(48, 48));
  EXPECT_EQ(panel.Button(P::ptTopLeft)->geometry(), QRect(0, 0, 17, 17));
  EXPECT_EQ(panel.Button(P::ptCenter)->geometry(), QRect(16, 16, 17, 17));
  EXPECT_EQ(panel.Button(P::ptBottomRight)->geometry(), QRect(32, 32, 17, 17));
}

TEST_F(PointPanelTest, ArrowsPointAwayFromTheSelection) {
  struct Case {
    const char* name;
    TPointButtonsLayoutMode layout;
    TPointButtonsMode mode;
    P selected;
    QList<std::pair<P, Arrow>> arrows;  // every other visible button shows nothing
  } cases[] = {
      {"centre",
       TPointButtonsLayoutMode::plAll,
       TPointButtonsMode::pbArrow,
       P::ptCenter,
       {{P::ptTopLeft, {-1, -1}}, {P::ptTop, {-1, 0}}, {P::ptTopRight, {-1, 1}}, {P::ptLeft, {0, -1}},
        {P::ptRight, {0, 1}}, {P::ptBottomLeft, {1, -1}}, {P::ptBottom, {1, 0}}, {P::ptBottomRight, {1, 1}}}},
      {"top left",
       TPointButtonsLayoutMode::plAll,
       TPointButtonsMode::pbArrow,
       P::ptTopLeft,
       {{P::ptTop, {0, 1}}, {P::ptLeft, {1, 0}}, {P::ptCenter, {1, 1}}}},
      {"corner layout, top right",
       TPointButtonsLayoutMode::plCorner,
       TPointButtonsMode::pbArrow,
       P::ptTopRight,
       {{P::ptTopLeft, {0, -1}}, {P::ptBottomRight, {1, 0}}, {P::ptCenter, {1, -1}}}},
      {"rotate mode", TPointButtonsLayoutMode::plAll, TPointButtonsMode::pbRotate, P::ptCenter, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both setters refuse a state that hides the selected point, so all points are shown first,
    // then the selection is moved, and only then the case's layout is applied.
    panel.SetButtonsLayoutMode(TPointButtonsLayoutMode::plAll);
    panel.SetSelPointType(c.selected);
    panel.SetButtonsLayoutMode(c.layout);
    panel.SetButtonsMode(c.mode);
    for (int i = 0; i < 9; ++i) {
      const auto point = static_cast<P>(i);
      TPointButton* button = panel.Button(point);
      if (!button->isVisible()) continue;
      SCOPED_TRACE(i);
      const Shown shown = Probe(button);
      EXPECT_EQ(shown.dot, point == c.selected);
      // A point missing from the list must show no arrow, so the empty list of the rotate case
      // forbids arrows everywhere.
      const auto expected = std::find_if(c.arrows.begin(), c.arrows.end(), [&](const auto& a) { return a.first == point; });
      EXPECT_EQ(shown.arrow, expected != c.arrows.end());
      if (expected != c.arrows.end() && shown.arrow) {
        EXPECT_EQ(shown.direction.rows, expected->second.rows);
        EXPECT_EQ(shown.direction.cols, expected->second.cols);
      }
    }
  }
}

TEST_F(PointPanelTest, AHiddenPointIsRefusedAndTheStateKept) {
  panel.SetSelPointType(P::ptCenter);
  panel.SetButtonsLayoutMode(TPointButtonsLayoutMode::plBorder);
  EXPECT_FALSE(panel.Button(P::ptTopLeft)->isVisible());
  EXPECT_TRUE(panel.Button(P::ptTop)->isVisible());
  try {
    panel.SetSelPointType(P::ptTopRight);
    ADD_FAILURE() << "a corner in the border layout is accepted";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error SelPointType Params"));
  }
  EXPECT_EQ(panel.SelPointType(), P::ptCenter);
  panel.SetSelPointType(P::ptTop);
  // The corner layout would hide the selected top point, so it is refused and the border layout
  // stays.
  EXPECT_THROW(panel.SetButtonsLayoutMode(TPointButtonsLayoutMode::plCorner), EOlvarError);
  EXPECT_EQ(panel.ButtonsLayoutMode(), TPointButtonsLayoutMode::plBorder);
}

TEST_F(PointPanelTest, ClicksChangeTheSelectionAndTakeTheFocus) {
  int changes = 0;
  panel.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &panel);
    ++changes;
  };
  QWidget other;
  other.show();
  other.setFocus();
  panel.SetSelPointType(P::ptCenter);
  QTest::mouseClick(panel.Button(P::ptCenter), Qt::LeftButton);
  EXPECT_EQ(changes, 0);
  // A click on the selected point changes nothing but still takes the focus. The window's own
  // record is asked too, because the application has a focus widget only while one of its windows
  // is active.
  EXPECT_TRUE(panel.hasFocus() || QApplication::focusWidget() == &panel || panel.window()->focusWidget() == &panel);
  QTest::mouseClick(panel.Button(P::ptBottomLeft), Qt::LeftButton);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(panel.SelPointType(), P::ptBottomLeft);
  EXPECT_EQ(panel.Button(P::ptTop)->SelPointType(), P::ptBottomLeft);
}

}  // namespace
}  // namespace tavlo::test
