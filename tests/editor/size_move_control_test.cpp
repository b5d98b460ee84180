#include <gtest/gtest.h>

#include "editor/size_move_control.h"

namespace tavlo {
namespace {

// A size-move control whose grip size and ratio keeping the test sets.
class TestSizeMove : public TSizeMoveControl {
 public:
  using TSizeMoveControl::TSizeMoveControl;
  float grip = 3;
  bool keepRatio = false;

  void Press(QPointF point, float ratio = 0) {
    FMouseDownPos = point;
    FOldMouseDownPos = point;
    FRatio = ratio;
  }
  void ActivateLeft() { FCanSize_L = true; }

 protected:
  float GetGripSize2() override { return grip; }
  bool ConfirmActiveGrip() override { return false; }
  void UpdateHotGrips(QPointF) override {}
  bool IsKeepRatio() override { return keepRatio; }
};

struct SizeMoveFixture {
  SizeMoveFixture(QRectF bounds) : control(&parent) {
    parent.SetSize(QSizeF(1000, 800));
    control.SetBounds(bounds);
  }
  TControl parent;
  TestSizeMove control;
};

TEST(SizeMoveControl, GripHitRectanglesGrowOnlyOnLargeControls) {
  struct Case {
    QSizeF size;
    qreal grow;
  };
  // v = min(W, H) - 6 * 3, clamped to 0..3.
  for (const Case& c : {Case{{18, 40}, 0}, Case{{40, 10}, 0}, Case{{20, 40}, 2}, Case{{200, 100}, 3}}) {
    SizeMoveFixture f(QRectF(QPointF(10, 10), c.size));
    QRectF grip = f.control.GripRectAt(QPointF(0, c.size.height() / 2));
    EXPECT_EQ(grip, QRectF(-3, c.size.height() / 2 - 3, 6, 6));
    f.control.InflateGripHotRect(grip);
    EXPECT_EQ(grip.width(), 6 + 2 * c.grow) << c.size.width() << "x" << c.size.height();
  }
}

TEST(SizeMoveControl, EdgeStepsKeepMinimumAndRestriction) {
  struct Case {
    const char* name;
    QRectF before;
    char edge;
    QPointF press, point;
    bool relative;
    QRectF after;
  };
  const std::vector<Case> cases = {
      // The left grip dragged past the right edge stops there less the minimum.
      {"left past right", {100, 50, 200, 100}, 'L', {0, 50}, {300, 50}, true, {296, 50, 4, 100}},
      // Past the parent's left edge: on it, wider only by what it moved.
      {"left past restriction", {20, 50, 200, 100}, 'L', {0, 50}, {-50, 50}, true, {0, 50, 220, 100}},
      {"left already at restriction", {0, 50, 200, 100}, 'L', {0, 50}, {-50, 50}, true, {0, 50, 200, 100}},
      {"left absolute", {100, 50, 200, 100}, 'L', {0, 50}, {30, 50}, false, {130, 50, 170, 100}},
      {"top relative", {100, 50, 200, 100}, 'T', {100, 0}, {100, 20}, true, {100, 70, 200, 80}},
      // The right grip ends at the restriction only in relative mode.
      {"right relative past restriction", {100, 50, 200, 100}, 'R', {200, 50}, {950, 50}, true, {100, 50, 900, 100}},
      {"right absolute past restriction", {100, 50, 200, 100}, 'R', {200, 50}, {950, 50}, false, {100, 50, 950, 100}},
      {"right below minimum", {100, 50, 200, 100}, 'R', {200, 50}, {2, 50}, true, {100, 50, 4, 100}},
      {"bottom below minimum", {100, 50, 200, 100}, 'B', {100, 100}, {100, -30}, false, {100, 50, 200, 4}},
      {"bottom relative past restriction", {100, 50, 200, 100}, 'B', {100, 100}, {100, 900}, true, {100, 50, 200, 750}},
      // Already past the restriction: it may shrink but never grows or turns negative.
      {"right beyond restriction grows", {1100, 50, 200, 100}, 'R', {200, 50}, {260, 50}, true, {1100, 50, 200, 100}},
      {"right beyond restriction shrinks", {1100, 50, 200, 100}, 'R', {200, 50}, {150, 50}, true, {1100, 50, 150, 100}},
      {"bottom beyond restriction", {100, 900, 200, 100}, 'B', {100, 100}, {100, 130}, true, {100, 900, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SizeMoveFixture f(c.before);
    f.control.Press(c.press);
    switch (c.edge) {
      case 'L': f.control.SizeByL(c.point, c.relative); break;
      case 'T': f.control.SizeByT(c.point, c.relative); break;
      case 'R': f.control.SizeByR(c.point, c.relative); break;
      default: f.control.SizeByB(c.point, c.relative); break;
    }
    EXPECT_EQ(QRectF(f.control.Position(), f.control.Size()), c.after);
    EXPECT_TRUE(f.control.Sizing());
  }
}

TEST(SizeMoveControl, CornersKeepTheRatioAroundTheOppositeCorner) {
  struct Case {
    const char* name;
    void (TSizeMoveControl::*step)(QPointF, bool);
    QPointF press, point;
    QRectF after;
  };
  // A 200 x 100 control at (100, 100); ratio 2.
  const std::vector<Case> cases = {
      // Left +50, top +10: 150 x 90 fits to 180 x 90, right-bottom stays at (300, 200).
      {"LT", &TSizeMoveControl::SizeByLT, {0, 0}, {50, 10}, {120, 110, 180, 90}},
      // Right to 300, bottom to 100: 300 x 150, left-top stays.
      {"RB", &TSizeMoveControl::SizeByRB, {200, 100}, {300, 100}, {100, 100, 300, 150}},
      // Right to 220, top -100: 220 x 200 fits to 400 x 200, left-bottom stays.
      {"RT", &TSizeMoveControl::SizeByRT, {200, 0}, {220, -100}, {100, 0, 400, 200}},
      // Left -20, bottom stays: 220 x 100 fits to 220 x 110, right-top stays.
      {"LB", &TSizeMoveControl::SizeByLB, {0, 100}, {-20, 100}, {80, 100, 220, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SizeMoveFixture f(QRectF(100, 100, 200, 100));
    f.control.keepRatio = true;
    f.control.Press(c.press, 2);
    (f.control.*c.step)(c.point, true);
    EXPECT_EQ(QRectF(f.control.Position(), f.control.Size()), c.after);
  }
  // Without ratio keeping the corner takes both edges as they come.
  SizeMoveFixture f(QRectF(100, 100, 200, 100));
  f.control.Press({0, 0}, 2);
  f.control.SizeByLT({50, 10}, true);
  EXPECT_EQ(QRectF(f.control.Position(), f.control.Size()), QRectF(150, 110, 150, 90));
}

TEST(SizeMoveControl, FitSizeToRatioGrowsTheSmallerSide) {
  SizeMoveFixture f(QRectF(0, 0, 200, 100));
  f.control.Press({0, 0}, 2);
  EXPECT_EQ(f.control.FitSizeToRatio({300, 100}), QSizeF(300, 150));
  EXPECT_EQ(f.control.FitSizeToRatio({220, 200}), QSizeF(400, 200));
  f.control.Press({0, 0}, 0);
  EXPECT_EQ(f.control.FitSizeToRatio({220, 200}), QSizeF(220, 200));
}

TEST(SizeMoveControl, ActiveGripsDriveTheSteps) {
  SizeMoveFixture f(QRectF(100, 50, 200, 100));
  f.control.Press({0, 50});
  f.control.SizeByActiveGrips({40, 50}, true);
  EXPECT_FALSE(f.control.Sizing());
  EXPECT_EQ(f.control.Position(), QPointF(100, 50));
  f.control.ActivateLeft();
  EXPECT_TRUE(f.control.IsAnyGripActive());
  f.control.SizeByActiveGrips({40, 50}, true);
  EXPECT_EQ(QRectF(f.control.Position(), f.control.Size()), QRectF(140, 50, 160, 100));
  f.control.ClearActiveGrips();
  EXPECT_FALSE(f.control.IsAnyGripActive());
  // An explicit restriction rectangle replaces the parent's.
  f.control.SetRestrictSizeWithParentControl(false);
  f.control.SetRestrictSizeRect(QRectF(120, 0, 500, 500));
  EXPECT_EQ(f.control.GetRestrictRect(), QRectF(120, 0, 500, 500));
}

}  // namespace
}  // namespace tavlo
