/*
 * Drives the overlay that scrolls and resizes the content panel of a scroll view, by sending mouse
 * events through the page's real QGraphicsView. A test calls Open first, which builds the harness
 * and the scroll view; EnterContent then makes the content panel the active group, and that brings
 * the controller up. The controller measures the content in canvas pixels, zoom included, while
 * the panel keeps page units, so at zoom 2 the same height reads twice as large on the controller.
 */
#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include "components/basic/basic_kinds.h"
#include "components/containers/container_kinds.h"
#include "components/containers/scroll_view.h"
#include "editor/overlays/scroll_view_controller.h"
#include "editor/overlays/select_frame.h"
#include "foundation/rounding.h"
#include "page_coms_test_support.h"

namespace tavlo::test {
namespace {

// A real page editor of the platform whose page holds one scroll view.
class ScrollViewControllerTest : public ComponentTest {
 protected:
  static void SetUpTestSuite() {
    // The tests create "ScrollView" and "Button" by name, so these kinds have to be in the factory
    // before Open runs; the reset first makes the set independent of what earlier suites
    // registered.
    ComponentTest::SetUpTestSuite();
    ResetFeskFactory();
    RegisterBaseKinds(FeskFactory());
    RegisterContainerKinds(FeskFactory());
    RegisterBasicKinds(FeskFactory());
  }
  static void TearDownTestSuite() {
    ResetFeskFactory();
    ComponentTest::TearDownTestSuite();
  }

  // Until this has run, harness and view are null. A failed ASSERT in here ends only Open, not the
  // test that called it.
  void Open(TFeskPlatform platform) {
    harness = std::make_unique<PageWorkerHarness>(
        ProjectParamsFor(platform), QSize(800, 600),
        [](TFeskPageWorkScrollArea* owner, const TFeskProjectParams& params, const QSizeF& view) {
          return std::make_unique<ZoomableWorker>(owner, params, view);
        });
    page->CreateNew();
    Worker().SetCurrentPage(page.get());
    Worker().SetContentSize(QSizeF(1000, 800), false);
    // A loaded page shows the editor; only shown groups are entered.
    Worker().SetVisible(true);
    view = qobject_cast<TFeskScrollView*>(
        Worker().GetRootGroup()->CreateNewCom(QStringLiteral("ScrollView"), QPointF(40, 40), false, QString()));
    ASSERT_NE(view, nullptr);
    view->SetPosition(QPointF(40, 40));
    view->SetSize(QSizeF(200, 300));
  }
  // The worker points at page, so the harness goes first; page lives until the fixture itself is
  // destroyed.
  void TearDown() override {
    harness.reset();
    ComponentTest::TearDown();
  }
  // The cast holds because the factory lambda in Open builds nothing but a ZoomableWorker.
  ZoomableWorker& Worker() { return static_cast<ZoomableWorker&>(harness->Worker()); }
  TScrollViewController* Controller() { return Worker().ScrollViewController(); }
  TFeskScrollViewPanelContent* Content() { return view->ContentPanelCom(); }
  void EnterContent() {
    // Editing the scroll view makes its content panel the active group, not the scroll view
    // itself. On a mismatch the message names the type that became active.
    Worker().EditGroup(view, false, nullptr);
    ASSERT_EQ(Worker().GetActiveGroup(), Content()) << Worker().GetActiveGroup()->TypeID().toStdString();
  }
  // Presses a control of the controller through the page's view.
  void Press(TControl* control, Qt::KeyboardModifiers shift) {
    QGraphicsView* v = harness->ScrollArea().View();
    // A control scrolled out of the viewport could not be hit, so it is brought into view before
    // its centre is mapped from local through scene to viewport coordinates.
    v->ensureVisible(control->mapRectToScene(control->LocalRect()), 5, 5);
    const QPoint at = v->mapFromScene(control->mapToScene(control->LocalRect().center()));
    QTest::mousePress(v->viewport(), Qt::LeftButton, shift, at);
  }
  void Release(TControl* control) {
    QGraphicsView* v = harness->ScrollArea().View();
    // The point is worked out afresh because the press may have moved the control.
    const QPoint at = v->mapFromScene(control->mapToScene(control->LocalRect().center()));
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  QImage PaintController() {
    QImage image(Controller()->Size().toSize(), QImage::Format_ARGB32);
    // paint is called directly, so only the controller's own drawing lands on the image, without
    // its child items. Over black, translucent white leaves its alpha as the grey level.
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    Controller()->paint(&painter, &option, nullptr);
    return image;
  }

  // Declared before harness so that it is destroyed after it; the worker holds only the raw
  // pointer.
  std::unique_ptr<TFeskPage> page = std::make_unique<TFeskPage>(nullptr, QStringLiteral("p1"));
  std::unique_ptr<PageWorkerHarness> harness;
  TFeskScrollView* view = nullptr;
};

TEST_F(ScrollViewControllerTest, EditingTheContentShowsTheControllerAndLeavingHidesIt) {
  Open(TFeskPlatform::MtWeb);
  EXPECT_FALSE(Controller()->Visible());
  EnterContent();
  ASSERT_TRUE(Controller()->Visible());
  const QRectF viewRect = Controller()->parentItem()->mapRectFromScene(view->mapRectToScene(view->LocalRect()));
  // The bound lies one unit inside the view on every side, so a 200 x 300 view gives the 198 x 298
  // shown by Info.
  EXPECT_EQ(Controller()->BoundRect(), viewRect.adjusted(1, 1, -1, -1));
  EXPECT_EQ(Controller()->VScrollBar()->Position().x(), Controller()->BoundRect().right());
  EXPECT_EQ(Controller()->Info(), QStringLiteral("w : 198  h : 298"));
  Worker().EndEditGroup(Content(), false, nullptr);
  EXPECT_EQ(Worker().GetActiveGroup(), Worker().GetRootGroup());
  EXPECT_FALSE(Controller()->Visible());
}

TEST_F(ScrollViewControllerTest, AViewAtTheBottomOfTheAreaGetsItsBarAndLabelAboveIt) {
  Open(TFeskPlatform::MtWeb);
  QGraphicsItem* parent = Worker().parentItem();
  ASSERT_NE(parent, nullptr);
  // The view's bottom 5 pixels above the bottom of the editor's parent.
  const qreal parentHeight = parent->boundingRect().height();
  const QPointF bottom = Worker().GetRootGroup()->mapFromScene(parent->mapToScene(QPointF(0, parentHeight - 5)));
  view->SetPosition(QPointF(40, bottom.y() - view->Height()));
  EnterContent();
  const QRectF bound = Controller()->BoundRect();
  // Five pixels below the view leave no room for the bar, so it goes 16 above the bound's top, and
  // the label must end no lower than the bar begins.
  EXPECT_EQ(Controller()->HScrollBar()->Position().y(), bound.top() - 16);
  EXPECT_LE(Controller()->InfoRect().bottom(), Controller()->HScrollBar()->Position().y());
}

TEST_F(ScrollViewControllerTest, ACtrlHeldLengthenButtonStepsTenThenRepeatsOnItsTimer) {
  Open(TFeskPlatform::MtWeb);
  EnterContent();
  const qreal start = Controller()->ContentSize().height();
  Press(Controller()->BottomBtn(), Qt::ControlModifier);
  EXPECT_EQ(Controller()->ContentSize().height(), start + 10);
  // The controller keeps the exact height and the panel takes the rounded one; at zoom 1 no
  // division comes in between.
  EXPECT_EQ(Content()->Height(), RoundHalfEven(start + 10));
  ASSERT_NE(Controller()->AutoTimer(), nullptr);
  EXPECT_TRUE(Controller()->AutoTimer()->isActive());
  EXPECT_EQ(Controller()->AutoTimer()->interval(), 300);
  // Emitting the signal by hand spares the test the 300 ms wait. The first repeat adds another 10
  // and shortens the interval to 5, so a held button starts slowly and then runs fast.
  emit Controller()->AutoTimer()->timeout({});
  EXPECT_EQ(Controller()->ContentSize().height(), start + 20);
  EXPECT_EQ(Controller()->AutoTimer()->interval(), 5);
  Release(Controller()->BottomBtn());
  EXPECT_FALSE(Controller()->AutoTimer()->isActive());

  // Never beyond 6000 page pixels, 12000 canvas pixels at zoom 2 (a small
  // view keeps the buttons inside the page's view).
  view->SetSize(QSizeF(100, 100));
  Worker().SetZoom(2);
  Worker().RefreshScrollViewController();
  // 11995 + 10 would be 12005, so the step is cut to end at 12000, which is 6000 for the panel at
  // zoom 2.
  Controller()->SetContentSize(QSizeF(400, 11995));
  Press(Controller()->BottomBtn(), Qt::ControlModifier);
  EXPECT_EQ(Controller()->ContentSize().height(), 12000);
  EXPECT_EQ(Content()->Height(), 6000);
  Release(Controller()->BottomBtn());
}

TEST_F(ScrollViewControllerTest, ShorteningStopsAtTheViewsOwnSize) {
  Open(TFeskPlatform::MtWeb);
  EnterContent();
  const QRectF bound = Controller()->BoundRect();
  // Five plain presses are enough to use up the 3 units of slack; the height must then rest
  // exactly on the bound, never below it.
  Controller()->SetContentSize(QSizeF(bound.width(), bound.height() + 3));
  for (int i = 0; i < 5; ++i) {
    Press(Controller()->TopBtn(), Qt::NoModifier);
    Release(Controller()->TopBtn());
  }
  EXPECT_EQ(Controller()->ContentSize().height(), bound.height());
}

TEST_F(ScrollViewControllerTest, ScrollingAtZoomTwoMovesTheContentHalfAsFarWithTheSelection) {
  Open(TFeskPlatform::MtWeb);
  Worker().SetZoom(2);
  EnterContent();
  TFeskComponent* button = Content()->CreateNewCom(QStringLiteral("Button"), QPointF(), false, QString());
  button->SetPosition(QPointF(20, 700));
  Content()->doChildComMoved(button);
  Content()->SelOneItem(button);
  Worker().UpdateSelection(false);
  Worker().RefreshScrollViewController();
  auto* frame = dynamic_cast<TFeskSelectFrame*>(Worker().GetSelFrame());
  ASSERT_NE(frame, nullptr);
  const QPointF frameBefore = frame->Position();
  // Scroll values are canvas pixels: 50 at zoom 2 is 25 page units. The panel moves up to Y -25,
  // GetScrollPos reports the same distance as positive, and the selection frame shifts by 25 too.
  Controller()->SetVScrollValue(50);
  EXPECT_EQ(Content()->GetY(), -25);
  EXPECT_EQ(Content()->GetScrollPos(), QPointF(0, 25));
  EXPECT_EQ(frame->Position(), frameBefore - QPointF(0, 25));
}

TEST_F(ScrollViewControllerTest, OnlyWebAndDesktopProjectsShowTheViewsBarStrips) {
  for (TFeskPlatform platform : {TFeskPlatform::MtMobile, TFeskPlatform::MtWeb}) {
    Open(platform);
    EnterContent();
    // Larger than the 198 x 298 bound in both directions, so there is something to scroll either
    // way.
    Controller()->SetContentSize(QSizeF(600, 900));
    const QImage image = PaintController();
    const QRectF bound = Controller()->BoundRect();
    // Inside the vertical strip, and along its dashed left edge.
    const QPoint inStrip(static_cast<int>(bound.right() - 8), static_cast<int>(bound.top() + 40));
    int red = 0;
    for (int y = static_cast<int>(bound.top()) + 2; y < static_cast<int>(bound.top()) + 100; ++y) {
      const QColor c = image.pixelColor(static_cast<int>(bound.right() - 16), y);
      // The edge is dashed, so only some of the 98 rows are red; requiring more than 20 leaves
      // room for the gaps.
      if (c.red() > c.green() + 40) ++red;
    }
    if (platform == TFeskPlatform::MtMobile) {
      EXPECT_EQ(image.pixel(inStrip), 0xFF000000u);
      EXPECT_EQ(red, 0);
    } else {
      // 0xAAFFFFFF over black.
      EXPECT_EQ(qRed(image.pixel(inStrip)), 0xAA);
      EXPECT_EQ(qGreen(image.pixel(inStrip)), 0xAA);
      EXPECT_GT(red, 20) << "the dashed red edge";
    }
    // Ends this platform's editor before Open builds the next one on the same page object.
    harness.reset();
  }
}

TEST_F(ScrollViewControllerTest, BoundValuesInsideAnEditedViewAreNotHeldToThePage) {
  Open(TFeskPlatform::MtWeb);
  TFeskComponent* outside = Worker().GetRootGroup()->CreateNewCom(QStringLiteral("Button"), QPointF(), false, QString());
  Worker().AssignComPropValue({outside}, QStringLiteral("X"), false, nullptr, nullptr, -500.0);
  EXPECT_GE(outside->GetX(), 0) << "the page holds its own";
  EnterContent();
  TFeskComponent* inside = Content()->CreateNewCom(QStringLiteral("Button"), QPointF(), false, QString());
  // The same -500 goes through the same call as for the outside button; only the group holding the
  // component differs, and here the value is kept as given.
  Worker().AssignComPropValue({inside}, QStringLiteral("X"), false, nullptr, nullptr, -500.0);
  EXPECT_EQ(inside->GetX(), -500);
}

}  // namespace
}  // namespace tavlo::test
