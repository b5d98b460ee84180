#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <cmath>

#include "components/base/fesk_root_group.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/page_worker_sizer.h"
#include "page_worker_test_support.h"
#include "toolkit/image_cursor.h"

namespace tavlo {
namespace {

using test::PageWorkerHarness;
using test::ProjectParamsFor;

// In ascending order, since ZoomIn is expected to move to the right in this list and ZoomOut to
// the left. The ends equal the 0.06 and 4.0 expected of GetMinZoom and GetMaxZoom, and the step
// tables below repeat the entries as fractions.
const QStringList kZoomSteps = {"6%",  "12%", "16%",  "25%",  "33%",  "50%",  "66%",
                                "80%", "100%", "125%", "150%", "200%", "300%", "400%"};

// Stands for the selection frame: a plain control on the content that the
// auto-scroll moves and the view scrolls to.
class StandInSelectFrame : public TControl, public IFeskSelectFrame {
 public:
  using TControl::TControl;
  TControl* AsControl() override { return this; }
  bool HitAvailable(Qt::MouseButton, Qt::KeyboardModifiers) override { return true; }
  void Refresh() override {}
  // The qualified call is needed: a plain SetVisible here would call itself without end.
  void SetVisible(bool AValue) override { TControl::SetVisible(AValue); }
  bool GetIsMouseDownDispatchedFromCom() override { return false; }
  void SetIsMouseDownDispatchedFromCom(bool) override {}
  void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override {}
};

// The frame is made after the base constructor has finished, as it takes Content() for its parent.
// A GetSelFrame call from inside that constructor would therefore still reach the base version,
// not this one.
class FramedWorker : public TFeskPageWorker {
 public:
  FramedWorker(QObject* owner, const TFeskProjectParams& params, const QSizeF& viewArea)
      : TFeskPageWorker(owner, params, viewArea), frame(new StandInSelectFrame(Content())) {
    // Hidden at first, so a test that never calls frameAt runs without a visible frame.
    frame->SetVisible(false);
  }
  IFeskSelectFrame* GetSelFrame() override { return frame; }
  StandInSelectFrame* frame;
};

// An 800 x 600 work area with a visible page worker of the given size at 100 %,
// the zoom box's steps given to it.
struct ZoomFixture {
  // The cast to FramedWorker holds because the maker given to the harness makes nothing else. The
  // harness must stay declared before the worker reference: members are set up in order of
  // declaration, and the reference is taken from the finished harness.
  explicit ZoomFixture(TFeskPlatform platform = TFeskPlatform::MtWeb,
                       QSizeF workerSize = QSizeF(1100, 6000))
      : harness(ProjectParamsFor(platform), QSize(800, 600),
                [](TFeskPageWorkScrollArea* owner, const TFeskProjectParams& params,
                   const QSizeF& viewArea) {
                  return std::make_unique<FramedWorker>(owner, params, viewArea);
                }),
        worker(static_cast<FramedWorker&>(harness.Worker())) {
    worker.SetScaleList(kZoomSteps);
    worker.SetSize(workerSize);
    worker.SetVisible(true);
    area().ReAlign(0, 0);
  }
  TFeskPageWorkScrollArea& area() { return harness.ScrollArea(); }
  QPointF scrollPos() {
    // GetPosValue packs the position into a size: the width is the horizontal offset, the height
    // the vertical one.
    const QSizeF pos = area().GetPosValue();
    return QPointF(pos.width(), pos.height());
  }
  // The centre of the view, absolute.
  QPointF viewCentre() {
    // The client size leaves out the scroll bars. With both shown it is 784 x 584, which gives the
    // point (392, 292) of the client item.
    return area().ClientItem()->mapToScene(
        QPointF(area().ClientWidth() / 2.0, area().ClientHeight() / 2.0));
  }
  TFeskComponent* addCom(QRectF bounds) {
    auto* com = new TFeskComponent(worker.GetRootGroup(), QStringLiteral("Button"), &worker, -1);
    com->AfterConstruction();
    com->SetPosition(bounds.topLeft());
    com->SetSize(bounds.size());
    return com;
  }
  // Shows the frame at the bounds (content coordinates).
  StandInSelectFrame& frameAt(QRectF bounds) {
    worker.frame->SetPosition(bounds.topLeft());
    worker.frame->SetSize(bounds.size());
    worker.frame->SetVisible(true);
    return *worker.frame;
  }
  // A point of the scroll area in the frame's coordinates.
  QPointF inFrame(QPointF areaPoint) {
    // AutoScrollByDrag is given the pointer relative to the frame. With the frame at (300, 300) of
    // the area, the area point (400, 570) becomes (100, 270); after a scroll the same area point
    // maps to another one, so map again before each call.
    return worker.frame->mapFromItem(area().ClientItem(), areaPoint);
  }

  PageWorkerHarness harness;
  FramedWorker& worker;
};

// An angle of 120 is one notch of a common wheel, and the sign gives the direction. sendEvent
// delivers at once, so a test can check the result on the next line without running the event
// loop.
void ZoomWheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers modifiers) {
  const QPointF pos(10, 10);
  QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

// Runs the event loop until the condition holds; generous for loaded machines.
template <typename Condition>
bool WaitFor(Condition condition) {
  // Returns as soon as the condition holds, or false after a minute, which is why callers wrap it
  // in ASSERT_TRUE.
  return QTest::qWaitFor(condition, 60000);
}

TEST(PageZoom, StepsWalkTheZoomBoxAndStopAtTheEnds) {
  struct Case {
    float from;
    bool out;
    std::vector<float> steps;
  };
  // The last value is repeated where the list ends, to show that one more step stays put. From
  // 0.9, which is no entry, a step goes to the nearest entry in its direction: 1.0 when zooming
  // in, 0.8 when zooming out.
  const Case cases[] = {
      {1.0f, false, {1.25f, 1.5f, 2.0f, 3.0f, 4.0f, 4.0f}},
      {1.0f, true, {0.8f, 0.66f, 0.5f, 0.33f, 0.25f, 0.16f, 0.12f, 0.06f, 0.06f}},
      {0.9f, false, {1.0f}},
      {0.9f, true, {0.8f}},
  };
  ZoomFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.out ? " out" : " in"));
    // Each case sets its own start, so the shared fixture carries nothing over from the case
    // before.
    f.worker.SetScaleValue(c.from);
    for (float expected : c.steps) {
      if (c.out)
        f.worker.ZoomOut();
      else
        f.worker.ZoomIn();
      EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), expected);
      // The stored value and the graphics item's own scale have to agree; the first alone would
      // not show that the page is drawn at the new size.
      EXPECT_FLOAT_EQ(static_cast<float>(f.worker.scale()), expected);
    }
  }
  f.worker.ZoomNone();
  EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), 1.0f);
}

TEST(PageZoom, ScaleIsClampedToTheZoomRange) {
  ZoomFixture f;
  EXPECT_FLOAT_EQ(f.worker.GetMinZoom(), 0.06f);
  EXPECT_FLOAT_EQ(f.worker.GetMaxZoom(), 4.0f);
  f.worker.SetScaleValue(10);
  EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), 4.0f);
  f.worker.SetScaleValue(0.01f);
  EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), 0.06f);
  EXPECT_FLOAT_EQ(TFeskPageWorker::PercentTextToScale(QStringLiteral("125%")), 1.25f);
  // Text without a readable number, the empty string included, gives 0 and not an error. The next
  // test relies on such steps.
  EXPECT_FLOAT_EQ(TFeskPageWorker::PercentTextToScale(QStringLiteral("abc%")), 0.0f);
  EXPECT_FLOAT_EQ(TFeskPageWorker::PercentTextToScale(QString()), 0.0f);
}

// The steps here read as 0. That the zoom is still 1.0 afterwards shows that the 0 is not taken as
// a scale, and that an empty list gives ZoomOut nowhere to go.
TEST(PageZoom, UnreadableStepLeavesTheZoom) {
  ZoomFixture f;
  f.worker.SetScaleList({QStringLiteral("x%"), QStringLiteral("y%")});
  f.worker.ZoomIn();
  EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), 1.0f);
  f.worker.SetScaleList({});
  f.worker.ZoomOut();
  EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), 1.0f);
}

TEST(PageZoom, EveryZoomReportsOldAndNewValues) {
  ZoomFixture f;
  QList<std::pair<float, float>> reports;
  f.worker.OnZoomChange = [&](QObject* sender, float oldValue, float newValue) {
    EXPECT_EQ(sender, &f.worker);
    reports.append({oldValue, newValue});
  };
  // A report is expected for every call, even when ZoomTo repeats the current 1.25. The new value
  // is the one after clamping: asking for 9 reports 4.0. The callback is attached after the
  // fixture is ready, so its setup adds no reports.
  f.worker.ZoomIn();
  f.worker.ZoomTo(1.25f);
  f.worker.SetScaleValue(9);
  ASSERT_EQ(reports.size(), 3);
  EXPECT_EQ(reports[0], std::make_pair(1.0f, 1.25f));
  EXPECT_EQ(reports[1], std::make_pair(1.25f, 1.25f));
  EXPECT_EQ(reports[2], std::make_pair(1.25f, 4.0f));
}

TEST(PageZoom, WithoutSelectionThePagePointUnderTheViewCentreStays) {
  // The page is large enough to stay scrollable at each zoom below: at 0.33 it still measures 1320
  // x 1980, more than the view. A page that fitted could not keep an arbitrary point under the
  // centre.
  ZoomFixture f(TFeskPlatform::MtBlank, QSizeF(4000, 6000));
  f.area().ScrollTo(1500, 2500);
  const QPointF centre = f.viewCentre();
  for (float zoom : {2.0f, 0.5f, 1.25f, 0.33f, 3.0f}) {
    SCOPED_TRACE(zoom);
    // Read anew for each zoom, so the rounding of one step does not add to the next.
    const QPointF pagePoint = f.worker.mapFromScene(centre);
    f.worker.ZoomTo(zoom);
    // The editor lies on whole pixels: half a pixel of rounding per axis.
    const QPointF moved = f.worker.mapFromScene(centre) - pagePoint;
    // Half a screen pixel is 0.5 / zoom in page units: 1 unit at zoom 0.5, but 0.25 at zoom 2.
    EXPECT_LE(std::abs(moved.x()), 0.5 / zoom + 1e-3);
    EXPECT_LE(std::abs(moved.y()), 0.5 / zoom + 1e-3);
  }
}

TEST(PageZoom, WithSelectionTheSelectionComesTowardsTheViewCentre) {
  ZoomFixture f(TFeskPlatform::MtBlank, QSizeF(4000, 6000));
  TFeskComponent* com = f.addCom(QRectF(3000, 4500, 100, 80));
  f.worker.GetRootGroup()->SelOneItem(com);
  ASSERT_EQ(f.worker.GetRootGroup()->SelItems().size(), 1);
  auto distance = [&] {
    const QPointF d = com->mapToScene(com->LocalRect().center()) - f.viewCentre();
    return std::hypot(d.x(), d.y());
  };
  const double before = distance();
  // Makes sure the component starts far away, as otherwise the last check could pass without any
  // scrolling. The limit of 100 there asks for closeness, not for exact centring.
  ASSERT_GT(before, 1000);
  f.worker.ZoomTo(1.25f);
  EXPECT_LT(distance(), 100);
}

TEST(PageZoom, CtrlWheelZoomsAndAPlainWheelReportsTheScroll) {
  ZoomFixture f;
  int scrolls = 0;
  f.worker.OnScrollChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &f.worker);
    ++scrolls;
  };
  // Qt delivers the wheel events of a scroll area to its viewport, so the events go there and not
  // to the view itself.
  QWidget* viewport = f.area().View()->viewport();
  ZoomWheel(viewport, QPoint(0, -120), Qt::ControlModifier);
  EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), 0.8f);
  // Two notches up from 0.8 pass through 1.0 and end at 1.25.
  ZoomWheel(viewport, QPoint(0, 120), Qt::ControlModifier);
  ZoomWheel(viewport, QPoint(0, 120), Qt::ControlModifier);
  EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), 1.25f);

  // Drops whatever the zooming reported, so that only the plain wheel is counted.
  scrolls = 0;
  ZoomWheel(viewport, QPoint(0, -120), Qt::NoModifier);
  EXPECT_EQ(scrolls, 1);
  EXPECT_FLOAT_EQ(f.worker.GetScaleValue(), 1.25f);
}

TEST(PageScroll, SelectionFrameOutOfViewIsScrolledToTheTopLeft) {
  ZoomFixture f;
  // The target is within reach of both bars: 1100 - 784 leaves 316 to scroll sideways and 6000 -
  // 584 leaves 5416 downwards. A frame closer to the right or bottom end could not come to the top
  // left.
  StandInSelectFrame& frame = f.frameAt(QRectF(200, 3000, 50, 40));
  f.worker.ScrollToSelFrame();
  EXPECT_EQ(frame.mapToScene(QPointF(0, 0)), QPointF(0, 0));
  EXPECT_EQ(f.scrollPos(), QPointF(200, 3000));

  // A frame already in view stays where it is, and a hidden one is ignored.
  frame.SetPosition(QPointF(300, 3100));
  f.worker.ScrollToSelFrame();
  EXPECT_EQ(f.scrollPos(), QPointF(200, 3000));
  // This place lies above and left of the view, so the call would scroll if the frame were
  // visible.
  frame.SetPosition(QPointF(10, 10));
  frame.SetVisible(false);
  f.worker.ScrollToSelFrame();
  EXPECT_EQ(f.scrollPos(), QPointF(200, 3000));
}

TEST(PageAutoScroll, DirectionsFollowThePlatformAndTheEdgeNear) {
  struct Case {
    TFeskPlatform platform;
    QPointF areaPoint;  // the pointer in the scroll area
    bool result;
    bool hori, vert, forward;
  };
  // Client area 784 x 584 (both bars); the frame lies at (300, 300).
  const Case cases[] = {
      {TFeskPlatform::MtWeb, {400, 570}, true, false, true, true},
      {TFeskPlatform::MtWeb, {770, 300}, false, false, false, false},
      {TFeskPlatform::MtMobile, {400, 570}, false, false, false, false},
      {TFeskPlatform::MtPad, {400, 570}, false, false, false, false},
      {TFeskPlatform::MtDesktop, {400, 570}, false, false, false, false},
      {TFeskPlatform::MtBlank, {770, 300}, true, true, false, true},
      {TFeskPlatform::MtBlank, {770, 570}, true, true, true, true},
      {TFeskPlatform::MtBlank, {400, 300}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.platform) << " at " << c.areaPoint.x() << ","
                                    << c.areaPoint.y());
    ZoomFixture f(c.platform, QSizeF(6000, 6000));
    f.frameAt(QRectF(300, 300, 100, 100));
    // The movement is 0, 5 in every row, also in those at the right edge, so the sideways
    // direction expected there comes from where the pointer is. The points 770 and 570 lie 14 from
    // the edges at 784 and 584.
    EXPECT_EQ(f.worker.AutoScrollByDrag(f.inFrame(c.areaPoint), 0, 5), c.result);
    EXPECT_EQ(f.worker.IsAutoScrolling(), c.result);
    const TAutoScrollDirections& directions = f.worker.AutoScrollDirections();
    EXPECT_EQ(directions.Orientation.Contains(TDirection::SmHori), c.hori);
    EXPECT_EQ(directions.Orientation.Contains(TDirection::SmVert), c.vert);
    // The direction flag is compared only when scrolling has started; in the other rows its value
    // is not checked.
    if (c.result) {
      EXPECT_EQ(directions.IsForward, c.forward);
    }
    f.worker.StopAutoScroll();
    EXPECT_FALSE(f.worker.IsAutoScrolling());
  }
}

TEST(PageAutoScroll, UpwardsAtTheTopOrInAnEditedGroupDoesNothing) {
  ZoomFixture f;
  f.frameAt(QRectF(300, 300, 100, 100));
  // Straight up while the view is at the top.
  EXPECT_FALSE(f.worker.AutoScrollByDrag(f.inFrame(QPointF(400, 10)), 0, -5));
  // A refused drag makes no timer, so on a fresh worker the pointer is still null.
  EXPECT_EQ(f.worker.AutoScrollTimer(), nullptr);
  // Once scrolled down, the top edge scrolls up.
  f.area().ScrollTo(0, 200);
  // The scroll by 200 leaves room to go up. The frame moved up with the content, so the same area
  // point is now (100, -90) in the frame, where it was (100, -290) before.
  EXPECT_TRUE(f.worker.AutoScrollByDrag(f.inFrame(QPointF(400, 10)), 0, -5));
  EXPECT_FALSE(f.worker.AutoScrollDirections().IsForward);
  f.worker.StopAutoScroll();
}

TEST(PageAutoScroll, WebPageScrollsDownWithTheFrameAndStopsAt6000) {
  ZoomFixture f;
  StandInSelectFrame& frame = f.frameAt(QRectF(300, 300, 100, 100));
  ASSERT_TRUE(f.worker.AutoScrollByDrag(f.inFrame(QPointF(400, 570)), 0, 5));
  // The wait may overshoot 100 by some steps, so the checks below work with the distance actually
  // scrolled, read after the timer has stopped.
  ASSERT_TRUE(WaitFor([&] { return f.scrollPos().y() >= 100; }));
  f.worker.StopAutoScroll();
  // Frame and view move together, 10 a step, and only downwards.
  const double scrolled = f.scrollPos().y();
  EXPECT_EQ(frame.Position(), QPointF(300, 300 + scrolled));
  EXPECT_EQ(std::fmod(scrolled, 10.0), 0.0);
  EXPECT_EQ(f.scrollPos().x(), 0);

  // Near the page's end: the view stops at its bottom, the frame at 6000.
  frame.SetPosition(QPointF(300, 5800));
  f.area().ScrollTo(0, 100000);
  // The call before asks for far more than there is and is held at the end of the page. From here
  // the view cannot move, but the frame still has 100 left before its bottom edge reaches 6000.
  const QPointF bottom = f.scrollPos();
  ASSERT_TRUE(f.worker.AutoScrollByDrag(f.inFrame(QPointF(400, 570)), 0, 5));
  ASSERT_TRUE(WaitFor([&] { return frame.Position().y() + frame.Height() >= 6000; }));
  // Created once the frame has arrived, so it counts only ticks that must change nothing. Three of
  // them pass, and scrolling is still on afterwards: reaching the end does not switch it off.
  QSignalSpy ticks(f.worker.AutoScrollTimer(), &QTimer::timeout);
  ASSERT_TRUE(WaitFor([&] { return ticks.count() >= 3; }));
  EXPECT_EQ(frame.Position(), QPointF(300, 5900));
  EXPECT_EQ(f.scrollPos(), bottom);
  EXPECT_TRUE(f.worker.IsAutoScrolling());
  f.worker.StopAutoScroll();
}

TEST(PageAutoScroll, BlankPageScrollsSideways) {
  ZoomFixture f(TFeskPlatform::MtBlank, QSizeF(6000, 6000));
  StandInSelectFrame& frame = f.frameAt(QRectF(300, 300, 100, 100));
  ASSERT_TRUE(f.worker.AutoScrollByDrag(f.inFrame(QPointF(770, 300)), 5, 0));
  ASSERT_TRUE(WaitFor([&] { return f.scrollPos().x() >= 50; }));
  f.worker.StopAutoScroll();
  // At 100 % a unit of the page equals a unit of scrolling, so the frame's shift can be compared
  // directly with the scroll position.
  EXPECT_EQ(frame.Position(), QPointF(300 + f.scrollPos().x(), 300));
  EXPECT_EQ(f.scrollPos().y(), 0);
}

TEST(PageHandDrag, PhonePageMovesOnlyVerticallyWebPageBothWays) {
  struct Case {
    TFeskPlatform platform;
    QPointF expected;
  };
  const Case cases[] = {
      {TFeskPlatform::MtMobile, {300, 480}},
      {TFeskPlatform::MtWeb, {350, 480}},
      {TFeskPlatform::MtBlank, {350, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.platform));
    ZoomFixture f(c.platform, QSizeF(2000, 3000));
    f.area().ScrollTo(300, 400);
    f.worker.SetIsDragging(true);
    ASSERT_TRUE(f.worker.IsDragging());
    QPointF oriPos, basePos;
    // The press fills oriPos and basePos, and each later move is given both back. The view is at
    // (300, 400) here; moving the hand by (-50, -80) should bring it to (350, 480), or to (300,
    // 480) where sideways movement is barred.
    f.worker.HandDragMouseDown(Qt::LeftButton, Qt::NoModifier, QPointF(400, 300), oriPos, basePos);
    EXPECT_EQ(basePos, QPointF(300, 400));
    // The hand moves left and up: the page follows, the view goes right and down.
    f.worker.HandDragMouseMove(Qt::LeftButton, Qt::NoModifier, QPointF(350, 220), oriPos, basePos);
    EXPECT_EQ(f.scrollPos(), c.expected);
    // Without the left button alone nothing moves.
    f.worker.HandDragMouseMove(Qt::RightButton, Qt::NoModifier, QPointF(0, 0), oriPos, basePos);
    // The refused moves point to other places than the accepted one, so obeying one of them would
    // show in the scroll position.
    f.worker.HandDragMouseMove(Qt::LeftButton, Qt::ShiftModifier, QPointF(0, 0), oriPos, basePos);
    EXPECT_EQ(f.scrollPos(), c.expected);
    f.worker.SetIsDragging(false);
    f.worker.HandDragMouseMove(Qt::LeftButton, Qt::NoModifier, QPointF(400, 300), oriPos, basePos);
    EXPECT_EQ(f.scrollPos(), c.expected);
  }
}

TEST(PageHandDrag, NothingOnThePageTakesTheMouseAndLockedComponentsStayWithout) {
  ZoomFixture f(TFeskPlatform::MtMobile, QSizeF(375, 3000));
  TFeskComponent* free = f.addCom(QRectF(10, 10, 50, 50));
  TFeskComponent* locked = f.addCom(QRectF(100, 10, 50, 50));
  locked->SetIsLocked(true, false);
  f.frameAt(QRectF(10, 10, 50, 50));
  TFeskRootGroup* root = f.worker.GetRootGroup();

  // Dragging changes the hit tests, the mouse grabber and the application-wide override cursor.
  // The second half checks that switching it off undoes each of these.
  f.worker.SetIsDragging(true);
  // The open hand follows the mouse in place of the editor's cursor.
  EXPECT_EQ(f.worker.cursor().shape(), Qt::BlankCursor);
  EXPECT_TRUE(TCustomCursor::GetCustomCursor()->Visible());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->hotSpot(), QPoint(16, 16));
  EXPECT_EQ(QApplication::overrideCursor()->pixmap().size(), QSize(32, 32));
  EXPECT_TRUE(f.worker.Content()->HitTest());
  // With the content holding the grab, mouse moves reach it wherever the pointer is on the page.
  EXPECT_EQ(f.worker.scene()->mouseGrabberItem(), f.worker.Content());
  const QList<TControl*> dragging = {&f.worker,      root, free, locked,
                                     f.worker.frame, f.worker.PageWorkerSizer()};
  for (TControl* control : dragging)
    EXPECT_FALSE(control->HitTest()) << control->metaObject()->className();

  f.worker.SetIsDragging(false);
  EXPECT_FALSE(TCustomCursor::GetCustomCursor()->Visible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The worker's own cursor has to be removed, not just replaced by an arrow.
  EXPECT_FALSE(f.worker.hasCursor());
  EXPECT_FALSE(f.worker.Content()->HitTest());
  EXPECT_EQ(f.worker.scene()->mouseGrabberItem(), nullptr);
  const QList<TControl*> after = {&f.worker, root, free, f.worker.frame,
                                  f.worker.PageWorkerSizer()};
  for (TControl* control : after)
    EXPECT_TRUE(control->HitTest()) << control->metaObject()->className();
  // The end of the drag must not simply turn hit testing on for everything: a locked component
  // stays out of reach.
  EXPECT_FALSE(locked->HitTest());
}

TEST(PageHandDrag, PageWithoutScrollBarsCannotBeDragged) {
  // At 375 x 500 the page fits into the 800 x 600 area, so no bar appears. The request is then
  // refused, and the worker keeps taking hits as before.
  ZoomFixture f(TFeskPlatform::MtMobile, QSizeF(375, 500));
  f.worker.SetIsDragging(true);
  EXPECT_FALSE(f.worker.IsDragging());
  EXPECT_TRUE(f.worker.HitTest());
}

TEST(PageClipArea, ComponentInsideTheClipAreaOnly) {
  ZoomFixture f(TFeskPlatform::MtMobile, QSizeF(375, 667));
  TFeskComponent* inside = f.addCom(QRectF(20, 20, 50, 50));
  EXPECT_FALSE(f.worker.ComInClipAreaInPreview(inside));  // no clip area yet
  TFeskComponent* clip = f.addCom(QRectF(0, 0, 200, 300));
  clip->SetAlias(QStringLiteral(
      "__________________________ClidArea_______________________0000000000000000000000"));
  // Spans 150 to 250 across and so passes the clip area's right edge at 200. Overlapping is not
  // enough; the component has to lie inside as a whole, as the one from 20 to 70 does.
  TFeskComponent* across = f.addCom(QRectF(150, 20, 100, 50));
  EXPECT_TRUE(f.worker.ComInClipAreaInPreview(inside));
  EXPECT_FALSE(f.worker.ComInClipAreaInPreview(across));
  EXPECT_FALSE(f.worker.ComInClipAreaInPreview(nullptr));
}

TEST(PageScroll, ScrollViewControllerValuesAreKept) {
  ZoomFixture f;
  f.worker.ScrollViewControllerScrollBefore(12, 34, 1, 2);
  EXPECT_EQ(f.worker.ScrollViewControllerBeforeValue(), QPointF(12, 34));
}

}  // namespace
}  // namespace tavlo
