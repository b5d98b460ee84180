/*
 * Checks how the page's scroll area lays out its bars, moves the editor and passes input on to it.
 * ScrollFixture builds an 800 x 600 area around a worker whose zoom and size are set directly,
 * then realigns it so that the bars fit. Scroll values are in editor units and the worker's
 * position is in zoomed pixels, so most expectations multiply or divide by the zoom. Wheel and
 * press events go to the view's viewport, as real ones would.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "page_worker_test_support.h"

namespace tavlo {
namespace {

using test::PageWorkerHarness;
using test::ProjectParamsFor;

// The zoom normally comes from the zoom commands; here it is set directly.
class ZoomedWorker : public TFeskPageWorker {
 public:
  using TFeskPageWorker::TFeskPageWorker;
  void SetZoom(float zoom) {
    // FScaleValue is the number used for calculations and setScale transforms the drawn item. They
    // are set together, as changing one alone would make them disagree.
    FScaleValue = zoom;
    setScale(zoom);
  }
  QList<QPointF> presses;
  QRectF available{10, 20, 300, 200};
  QRectF GetComsAvailablePositionArea() override { return available; }

 protected:
  void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF point) override {
    // The point is only recorded and the base class is not called, so a press has no further
    // effect on the page.
    presses.append(point);
  }
};

// An 800 x 600 work area with a page worker of the given size at the given zoom.
struct ScrollFixture {
  explicit ScrollFixture(QSizeF workerSize, float zoom = 1)
      : harness(ProjectParamsFor(TFeskPlatform::MtWeb), QSize(800, 600),
                [](TFeskPageWorkScrollArea* owner, const TFeskProjectParams& params,
                   const QSizeF& viewArea) {
                  return std::make_unique<ZoomedWorker>(owner, params, viewArea);
                }),
        worker(static_cast<ZoomedWorker&>(harness.Worker())) {
    worker.SetZoom(zoom);
    worker.SetSize(workerSize);
    worker.SetVisible(true);
    // Realigning comes last, because the bars depend on both the zoom and the size set above.
    area().ReAlign(0, 0);
  }
  TFeskPageWorkScrollArea& area() { return harness.ScrollArea(); }

  // Must stay declared before worker: members are initialised in order of declaration, and the
  // reference is taken from the harness.
  PageWorkerHarness harness;
  ZoomedWorker& worker;
};

void Wheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF pos(10, 10);
  // The pixel delta is left empty, so the angle delta is the only scroll distance in the event.
  QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

TEST(PageWorkScrollArea, PageAsWideAsTheAreaHasNoHorizontalBar) {
  // The height of 2000 needs a vertical bar, which takes 16 of the width. Although only 784 are
  // left for a page 800 wide, no horizontal bar may follow from that.
  ScrollFixture f(QSizeF(800, 2000));
  EXPECT_FALSE(f.area().HasHoriScroll());
  EXPECT_TRUE(f.area().HasVertScroll());
  EXPECT_FALSE(f.area().HoriScrollBar()->isVisible());
  EXPECT_EQ(f.area().HoriScrollBar()->Value(), 0);
  EXPECT_EQ(f.area().ClientHeight(), 600);
  EXPECT_EQ(f.area().ClientWidth(), 800 - 16);
  EXPECT_TRUE(f.area().VScrollBarContainer()->isVisible());
}

TEST(PageWorkScrollArea, BothOverflowsAddTheBarWidthInEditorUnits) {
  struct Case {
    float zoom;
    QSizeF size;
    double hMax, vMax;
  };
  // A bar is 16 screen pixels, which is 16 / zoom in editor units: 1000 + 16 = 1016, 2000 + 32 =
  // 2032 and 500 + 8 = 508. On screen each page is 1000 wide and at least 750 high, so both axes
  // overflow.
  const Case cases[] = {
      {1.0f, QSizeF(1000, 900), 1016, 916},
      {0.5f, QSizeF(2000, 1500), 2032, 1532},
      {2.0f, QSizeF(500, 400), 508, 408},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    ScrollFixture f(c.size, c.zoom);
    ASSERT_TRUE(f.area().HasHoriScroll());
    ASSERT_TRUE(f.area().HasVertScroll());
    EXPECT_DOUBLE_EQ(f.area().HoriScrollBar()->Max(), c.hMax);
    EXPECT_DOUBLE_EQ(f.area().VertScrollBar()->Max(), c.vMax);
    // The viewport size is the full width of 800 without taking off the bar, divided by the zoom:
    // 1600 at 50 %.
    EXPECT_DOUBLE_EQ(f.area().HoriScrollBar()->ViewportSize(), 800 / c.zoom);
    EXPECT_EQ(f.area().ClientWidth(), 784);
    EXPECT_EQ(f.area().ClientHeight(), 584);
  }
}

TEST(PageWorkScrollArea, SetPosValueMovesTheEditorAndRefusesValuesBeyondTheMaximum) {
  ScrollFixture f(QSizeF(1000, 900), 0.5f);
  // At 50 % this page does not overflow: both axes stay at 0.
  f.area().SetPosValue(QPointF(100, 100));
  // On screen the page is only 500 x 450, inside the 800 x 600 area.
  EXPECT_EQ(f.area().GetPosValue(), QSizeF(0, 0));

  ScrollFixture g(QSizeF(2000, 1500));
  g.area().SetPosValue(QPointF(150, 70));
  EXPECT_EQ(g.area().GetPosValue(), QSizeF(150, 70));
  EXPECT_EQ(g.worker.Position(), QPointF(-150, -70));

  const double hMax = g.area().HoriScrollBar()->Max();
  // A value past the maximum is not clamped: that axis goes back to 0, while the valid 70 on the
  // other one is still applied.
  g.area().SetPosValue(QPointF(hMax + 1, 70));
  EXPECT_EQ(g.area().GetPosValue(), QSizeF(0, 70));
  EXPECT_EQ(g.worker.Position(), QPointF(0, -70));
}

TEST(PageWorkScrollArea, EditorPositionIsTheRoundedZoomedValue) {
  ScrollFixture f(QSizeF(3000, 3000), 1.5f);
  // 10.3 x 1.5 is 15.45 and becomes 15; 20.5 x 1.5 is 30.75 and becomes 31. The editor moves
  // against the scroll direction, hence the minus signs.
  f.area().SetPosValue(QPointF(10.3, 20.5));
  EXPECT_EQ(f.worker.Position(), QPointF(-15, -31));
}

TEST(PageWorkScrollArea, PlainWheelScrollsHalfTheDeltaOnlyWithOverflow) {
  ScrollFixture f(QSizeF(2000, 1500));
  QWidget* viewport = f.area().View()->viewport();
  Wheel(viewport, QPoint(0, -120));
  EXPECT_DOUBLE_EQ(f.area().VertScrollBar()->Value(), 60);
  EXPECT_DOUBLE_EQ(f.area().HoriScrollBar()->Value(), 0);
  // Shift sends the same wheel step to the horizontal axis. The vertical 60 from before stays, so
  // the editor ends at -60 on both.
  Wheel(viewport, QPoint(0, -120), Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(f.area().HoriScrollBar()->Value(), 60);
  EXPECT_EQ(f.worker.Position(), QPointF(-60, -60));

  // Only vertical overflow: Shift + wheel does nothing, a plain wheel scrolls.
  ScrollFixture g(QSizeF(700, 1500));
  Wheel(g.area().View()->viewport(), QPoint(0, -120), Qt::ShiftModifier);
  EXPECT_EQ(g.area().GetPosValue(), QSizeF(0, 0));
  Wheel(g.area().View()->viewport(), QPoint(0, -60));
  EXPECT_EQ(g.area().GetPosValue(), QSizeF(0, 30));

  // No overflow at all: nothing moves.
  ScrollFixture h(QSizeF(700, 500));
  Wheel(h.area().View()->viewport(), QPoint(0, -120));
  EXPECT_EQ(h.area().GetPosValue(), QSizeF(0, 0));
}

TEST(PageWorkScrollArea, ScrollBarValueStaysWithinTheVisibleRange) {
  ScrollFixture f(QSizeF(2000, 1500));
  // Unlike SetPosValue, ScrollTo clamps. The end is the maximum less the visible part, here 2016 -
  // 800 = 1216, and the negative value becomes 0.
  f.area().ScrollTo(100000, -50);
  EXPECT_DOUBLE_EQ(f.area().HoriScrollBar()->Value(),
                   f.area().HoriScrollBar()->Max() - f.area().HoriScrollBar()->ViewportSize());
  EXPECT_DOUBLE_EQ(f.area().VertScrollBar()->Value(), 0);
}

TEST(PageWorkScrollArea, PressOnTheEmptyWorkAreaReachesTheEditorInItsCoordinates) {
  ScrollFixture f(QSizeF(400, 300), 0.5f);
  // The page covers only 200 x 150 pixels at this zoom, so the press lands far outside it. It
  // still arrives, divided by the zoom: 700 / 0.5 = 1400 and 500 / 0.5 = 1000.
  QTest::mousePress(f.area().View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 500));
  ASSERT_EQ(f.worker.presses.size(), 1);
  EXPECT_EQ(f.worker.presses.first(), QPointF(1400, 1000));
}

TEST(PageWorkScrollArea, LimitOutlineOnlyBelowFullZoom) {
  ScrollFixture f(QSizeF(3000, 3000), 0.5f);
  f.area().SetPosValue(QPointF(40, 60));
  PaintComsLimitArea(&f.worker, &f.harness.Container());
  // The area's place on screen, at the zoomed size.
  const QPointF topLeft = f.worker.Content()->mapToScene(f.worker.available.topLeft());
  // The available area of 300 x 200 is halved to 150 x 100 by the zoom, while its corner is taken
  // through the scene and so includes the scrolling.
  EXPECT_EQ(f.area().ComAvailableArea(), QRectF(topLeft, QSizeF(150, 100)));
  f.worker.SetZoom(1);
  PaintComsLimitArea(&f.worker, &f.harness.Container());
  EXPECT_EQ(f.area().ComAvailableArea(), QRectF(0, 0, 0, 0));
}

}  // namespace
}  // namespace tavlo
