/*
 * Checks moving, one-pixel sizing and text size stepping of selected components. The commands take
 * no component argument and act on the selection, so Select has to come before them. Results are
 * read back from the components, the selection frame, the undo manager and the fixture's list of
 * reports. The recurring rule is that one command on several components gives one undo step, and a
 * command that changes nothing gives none.
 */
#include <gtest/gtest.h>

#include "editor/worker_params.h"
#include "foundation/sys_utils.h"
#include "page_props_test_support.h"

namespace tavlo {
namespace {

using test::PagePropsTest;

// Component a touches the right edge (right - 50 + 50), while b still has 60 pixels of room (right
// - 90 + 30). Both must stay, so the selection moves as a whole or not at all.
TEST_F(PagePropsTest, ArrowAtTheAreasEdgeChangesNothingButStillReports) {
  const float right = static_cast<float>(area.right());
  TFeskComponent* a = AddCom(Root(), QStringLiteral("a"), QRectF(right - 50, 10, 50, 20));
  TFeskComponent* b = AddCom(Root(), QStringLiteral("b"), QRectF(right - 90, 40, 30, 20));
  Select({a, b});
  Worker().MoveCom(TPosDirection::DtRight, false);
  EXPECT_FLOAT_EQ(a->GetX(), right - 50);
  EXPECT_FLOAT_EQ(b->GetX(), right - 90);
  EXPECT_FALSE(Undo().GetCanUndo());
  ASSERT_EQ(reports.size(), 2);
  for (const auto& report : reports) {
    EXPECT_EQ(report.second, QStringList({QStringLiteral("X"), QStringLiteral("Y")}));
  }

  // One pixel to the left moves both and the frame, as one undo step.
  Worker().MoveCom(TPosDirection::DtLeft, false);
  EXPECT_FLOAT_EQ(a->GetX(), right - 51);
  EXPECT_FLOAT_EQ(b->GetX(), right - 91);
  // The frame starts at the leftmost selected component, which is b.
  EXPECT_FLOAT_EQ(static_cast<float>(Frame()->Position().x()), right - 91);
  EXPECT_EQ(UndoCount(), 1);
  Undo().Undo();
  EXPECT_FLOAT_EQ(a->GetX(), right - 50);
  EXPECT_FLOAT_EQ(b->GetX(), right - 90);
}

TEST_F(PagePropsTest, ShiftArrowMovesByTheGridStepWithoutSnapping) {
  Worker().Params()->SetSnapGridSize(10);
  TFeskComponent* com = AddCom(Root(), QStringLiteral("a"), QRectF(3, 7, 20, 20));
  Select({com});
  Worker().MoveCom(TPosDirection::DtRight, true);
  // 3 + 10 = 13: the grid size is added to the position, where snapping would have given a
  // multiple of 10.
  EXPECT_FLOAT_EQ(com->GetX(), 13);
  Worker().MoveCom(TPosDirection::DtDown, true);
  EXPECT_FLOAT_EQ(com->GetY(), 17);
  EXPECT_FLOAT_EQ(com->GetX(), 13);
}

TEST_F(PagePropsTest, OneComponentThatCannotMoveStopsTheSelection) {
  TFeskComponent* a = AddCom(Root(), QStringLiteral("a"), QRectF(20, 20, 20, 20));
  TFeskComponent* b = AddCom(Root(), QStringLiteral("b"), QRectF(60, 20, 20, 20));
  b->SetCanMove(false);
  Select({a, b});
  Worker().MoveCom(TPosDirection::DtDown, false);
  EXPECT_FLOAT_EQ(a->GetY(), 20);
  EXPECT_FLOAT_EQ(b->GetY(), 20);
  EXPECT_FALSE(Undo().GetCanUndo());
  // Unlike a move stopped by the area's edge, this one sends no report either.
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PagePropsTest, TextSizeStepsStopAtTheLimitsAndUndoAsOne) {
  TFeskLabel* big = AddLabel(QStringLiteral("big"));
  TFeskLabel* mid = AddLabel(QStringLiteral("mid"), QRectF(0, 30, 80, 20));
  TFeskLabel* locked = AddLabel(QStringLiteral("locked"), QRectF(0, 60, 80, 20));
  TFeskComponent* plain = AddCom(Root(), QStringLiteral("plain"), QRectF(0, 90, 20, 20));
  big->SetTextSize(72);
  mid->SetTextSize(20);
  locked->SetTextSize(20);
  locked->SetIsLocked(true, false);
  Select({big, mid, locked, plain});

  Worker().SetComPropSizeIncrease();
  // 72 is the upper limit, so big stays while mid still steps from 20 to 21.
  EXPECT_EQ(big->TextSize(), 72);
  EXPECT_EQ(mid->TextSize(), 21);
  EXPECT_EQ(locked->TextSize(), 20);
  EXPECT_EQ(UndoCount(), 1);

  big->SetTextSize(8);
  mid->SetTextSize(9);
  // The first decrease takes mid from 9 to 8 and is recorded. The second finds both labels at the
  // lower limit of 8 and records nothing, so the count ends at 2.
  Worker().SetComPropSizeDecrease();
  EXPECT_EQ(big->TextSize(), 8);
  EXPECT_EQ(mid->TextSize(), 8);
  Worker().SetComPropSizeDecrease();
  EXPECT_EQ(mid->TextSize(), 8);
  EXPECT_EQ(UndoCount(), 2);
  Undo().Undo();
  EXPECT_EQ(mid->TextSize(), 9);

  // Only locked and unsupporting components: nothing is stepped or recorded.
  Select({locked, plain});
  Worker().SetComPropSizeIncrease();
  EXPECT_EQ(locked->TextSize(), 20);
  // This 1 is the increase left over after the undo above.
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(PagePropsTest, OnePixelSizeStepsKeepTheMinimumAndTheAreasEdge) {
  const float right = static_cast<float>(area.right());
  TFeskComponent* small = AddCom(Root(), QStringLiteral("s"), QRectF(10, 10, 20, 20));
  // The minimum equals the current size, so shrinking has no room at all.
  small->SetMinSize(QSizeF(20, 20));
  TFeskComponent* edge = AddCom(Root(), QStringLiteral("e"), QRectF(right - 40, 50, 40, 30));
  Select({small});
  Worker().SizeComByOnePixel(TPosDirection::DtLeft);
  EXPECT_FLOAT_EQ(small->Width(), 20);
  Select({edge});
  Worker().SizeComByOnePixel(TPosDirection::DtRight);
  EXPECT_FLOAT_EQ(edge->Width(), 40);
  EXPECT_FALSE(Undo().GetCanUndo());
  EXPECT_TRUE(reports.isEmpty());

  // Growing and shrinking where there is room, the frame following the size.
  Select({small, edge});
  Worker().SizeComByOnePixel(TPosDirection::DtDown);
  EXPECT_FLOAT_EQ(small->Height(), 21);
  EXPECT_FLOAT_EQ(edge->Height(), 31);
  EXPECT_EQ(ReportsOf(QStringLiteral("Height")), 2);
  // Left narrows: edge goes from 40 to 39 while small is held at its minimum, without stopping the
  // other.
  Worker().SizeComByOnePixel(TPosDirection::DtLeft);
  EXPECT_FLOAT_EQ(small->Width(), 20);
  EXPECT_FLOAT_EQ(edge->Width(), 39);
  // The frame reaches from small's top at 10 to edge's bottom at 50 + 31 = 81, hence 71.
  EXPECT_NEAR(Frame()->Height(), 71, 1e-3);
  EXPECT_EQ(UndoCount(), 2);
  Undo().Undo();
  Undo().Undo();
  EXPECT_FLOAT_EQ(edge->Width(), 40);
  EXPECT_FLOAT_EQ(small->Height(), 20);

  // A size-locked component keeps its size.
  edge->SetSizeLocked(true);
  Select({edge});
  Worker().SizeComByOnePixel(TPosDirection::DtUp);
  EXPECT_FLOAT_EQ(edge->Height(), 30);
}

}  // namespace
}  // namespace tavlo
