/*
 * Checks the scroll layer in two settings: on its own, with a hand-built owner and viewport, and
 * inside scroll views in preview, where moves, presses and wheel turns come in through the form
 * manager's hooks. A scroll position of n puts the scrolled content at -n, so the tests often read
 * both sides. The wheel hook takes no point, so the pointer must first be moved over a view to
 * make its layer the one in focus. The hook tests set the preview flag of the shared worker
 * through PreviewView and clear it again at their end.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>
#include <memory>

#include "components/basic/basic_kinds.h"
#include "components/containers/scroll_layer.h"
#include "components/containers/scroll_view.h"
#include "page_kinds_test_support.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo::test {
namespace {

// A layer over a 400 x 400 window onto content 1000 x 1000.
class ScrollLayerTest : public ::testing::Test {
 protected:
  // With a window of 400 and content of 1000, the last offset that still fills the window is 1000
  // - 400 = 600, while the maximum value is the full 1000. The scrolling tests rely on these two
  // limits being different.
  void SetUp() override {
    scene.addItem(&owner);
    owner.SetSize(QSizeF(400, 400));
    viewport = new TControl(&owner);
    viewport->SetSize(QSizeF(1000, 1000));
    layer = new TScrollLay(&owner);
    layer->SetBounds(owner.LocalRect());
    layer->SetViewport(viewport);
    layer->SetMaxValue(QSizeF(1000, 1000));
    layer->SetViewportSize(QSizeF(400, 400));
  }
  // A QGraphicsScene deletes the items it still holds, and owner is a plain member, so it is taken
  // out before the fixture is destroyed.
  void TearDown() override { scene.removeItem(&owner); }

  QGraphicsScene scene;
  TControl owner;
  TControl* viewport = nullptr;
  TScrollLay* layer = nullptr;
};

TEST_F(ScrollLayerTest, ANewLayerIsLockedUntilItsOwnerUnlocksIt) {
  layer->SetIsMobilePlatform(true);
  bool handled = false;
  layer->ScrollBy(0, 100);
  layer->ScrollTo(0, 100);
  layer->HookMouseWheel(nullptr, Qt::NoModifier, -120, handled);
  EXPECT_EQ(layer->GetVPosition(), 0);
  EXPECT_EQ(viewport->Position(), QPointF(0, 0));
  // The call that had no effect above now moves the content, so the zeros came from the lock and
  // not from a lack of room.
  layer->SetIsLocked(false);
  layer->ScrollBy(0, 100);
  EXPECT_EQ(layer->GetVPosition(), 100);
  EXPECT_EQ(viewport->Position(), QPointF(0, -100));
}

TEST_F(ScrollLayerTest, ScrollByStopsAtTheEndOfTheContentAndScrollToAtTheMaximum) {
  for (bool mobile : {true, false}) {
    SCOPED_TRACE(mobile ? "mobile" : "desktop");
    layer->SetIsMobilePlatform(mobile);
    layer->SetIsLocked(false);
    // The second pass starts where the first one ended, at the far end, so the position is reset.
    layer->ScrollTo(0, 0);
    // The step of 2000 is cut to 600, the point where the last 400 of the content fill the window.
    layer->ScrollBy(0, 2000);
    EXPECT_EQ(layer->GetVPosition(), mobile ? 600 : 600);
    EXPECT_EQ(viewport->Position().y(), -600);
    layer->ScrollBy(0, -5000);
    EXPECT_EQ(layer->GetVPosition(), 0);
    // An absolute position is held to the maximum value instead, so the content goes to -1000 and
    // not to -600.
    layer->ScrollTo(0, 2000);
    EXPECT_EQ(viewport->Position().y(), -1000);
    // Horizontal scrolling is off until allowed.
    layer->ScrollBy(300, 0);
    EXPECT_EQ(viewport->Position().x(), 0);
  }
}

TEST_F(ScrollLayerTest, TheMobileIndicatorShowsAtAThirdAndFadesInFiftyTicks) {
  layer->SetIsMobilePlatform(true);
  layer->SetIsLocked(false);
  layer->ScrollBy(0, 50);
  EXPECT_FLOAT_EQ(layer->IndicatorAlpha(), 0.3f);
  EXPECT_FLOAT_EQ(layer->TrackAlpha(), 0.3f);
  ASSERT_NE(layer->FadeTimer(), nullptr);
  EXPECT_EQ(layer->FadeTimer()->interval(), 20);
  EXPECT_TRUE(layer->FadeTimer()->isActive());
  // The ticks are called by hand, without an event loop. Forty-nine leave some alpha, the fiftieth
  // brings it to zero, and the timer is found stopped after one more. At 20 ms a tick the fade
  // takes 50 x 20 = 1000 ms.
  for (int tick = 1; tick <= 49; ++tick) layer->FadeTick();
  EXPECT_GT(layer->IndicatorAlpha(), 0);
  layer->FadeTick();
  EXPECT_FLOAT_EQ(layer->IndicatorAlpha(), 0);
  layer->FadeTick();
  EXPECT_FALSE(layer->FadeTimer()->isActive());

  // Content no taller than the window shows nothing, even scrolled sideways.
  layer->SetMaxValue(QSizeF(1000, 400));
  // Sideways there is still 1000 - 400 = 600 of room, so the step of 100 is taken in full and the
  // zero alpha is not due to a refused scroll.
  layer->SetCanHoriScroll(true);
  layer->ScrollBy(100, 0);
  EXPECT_EQ(layer->GetHPosition(), 100);
  EXPECT_EQ(layer->IndicatorAlpha(), 0);
}

// Scroll views on a page shown in a window, driven through the main window's hooks.
class ScrollLayerHookTest : public PageKindsTest {
 protected:
  ScrollLayerHookTest() {
    RegisterBasicKinds(FeskFactory());
    scene.addItem(root.get());
    view.setFixedSize(700, 700);
    // Without a fixed scene rectangle the view would follow the bounds of its items, and the
    // mapping from scene to window could shift as views are added.
    view.setSceneRect(QRectF(0, 0, 700, 700));
    view.move(0, 0);
    view.show();
  }
  // The scene belongs to this class and is destroyed before the base class that holds root. It
  // would delete root with its other items, so root is taken out first.
  ~ScrollLayerHookTest() override { scene.removeItem(root.get()); }

  // The platform is set before the view is created. The button at (900, 900) gives a 300 x 300
  // view something to scroll to, but the content grows to it only through doChildComMoved, which
  // therefore comes before preview. The caller has to end preview on the view and on the worker.
  TFeskScrollView* PreviewView(TFeskPlatform platform, bool canHori) {
    worker.platform = platform;
    auto* sv = qobject_cast<TFeskScrollView*>(
        root->CreateNewCom(QStringLiteral("ScrollView"), QPointF(100, 100), false, QString()));
    sv->SetPosition(QPointF(100, 100));
    sv->SetSize(QSizeF(300, 300));
    sv->SetCanHoriScroll(canHori);
    TFeskComponent* far = sv->ContentPanelCom()->CreateNewCom(QStringLiteral("Button"), QPointF(), false, QString());
    far->SetPosition(QPointF(900, 900));
    sv->ContentPanelCom()->doChildComMoved(far);
    worker.isPreview = true;
    sv->SetIsPreview(true);
    return sv;
  }
  // A window point over the scene point.
  QPointF Form(QPointF scenePoint) {
    // mapFromScene gives a point in the viewport, while the hooks take points of the window, so
    // the viewport's offset in the window is added.
    return view.viewport()->mapTo(view.window(), view.mapFromScene(scenePoint));
  }
  void Move(QPointF scenePoint, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    const QPointF p = Form(scenePoint);
    GetRootUI().GetManager().ExecHookMouseMove(shift, static_cast<float>(p.x()), static_cast<float>(p.y()));
  }
  void Wheel(int delta, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    bool handled = false;
    GetRootUI().GetManager().ExecHookMouseWheel(shift, delta, handled);
  }

  QGraphicsScene scene;
  QGraphicsView view{&scene};
};

TEST_F(ScrollLayerHookTest, OneWheelNotchScrollsFiftyAndShiftScrollsSidewaysWhenAllowed) {
  TFeskScrollView* sv = PreviewView(TFeskPlatform::MtWeb, true);
  TScrollLay* layer = sv->ScrollLayer();
  ASSERT_NE(layer, nullptr);
  Move(QPointF(200, 200));
  EXPECT_EQ(layer->FocusScrollLayer(), layer);
  // A delta of -120 adds 50 and +120 takes 50 away. The vertical position goes 0, 50, 50, 0, as
  // the Shift notch in between moves the horizontal one alone.
  Wheel(-120);
  EXPECT_EQ(layer->GetVPosition(), 50);
  EXPECT_EQ(sv->ContentPanelCom()->GetY(), -50);
  EXPECT_TRUE(GetRootUI().GetManager().StopMainMouseWheel());
  Wheel(-120, Qt::ShiftModifier);
  EXPECT_EQ(layer->GetHPosition(), 50);
  EXPECT_EQ(layer->GetVPosition(), 50);
  Wheel(120);
  EXPECT_EQ(layer->GetVPosition(), 0);

  // Outside the view the page has the wheel again.
  Move(QPointF(600, 600));
  Wheel(-120);
  EXPECT_FALSE(GetRootUI().GetManager().StopMainMouseWheel());
  EXPECT_EQ(layer->GetVPosition(), 0);

  // Without horizontal scrolling Shift is ignored and the content goes down.
  TFeskScrollView* narrow = PreviewView(TFeskPlatform::MtMobile, false);
  // The new view starts on top of the first one. Moved down it covers y 400 to 700, so the point
  // (200, 500) lies in this view and below the first, which ends at 400.
  narrow->SetPosition(QPointF(100, 400));
  Move(QPointF(200, 500));
  Wheel(-120, Qt::ShiftModifier);
  EXPECT_EQ(narrow->ScrollLayer()->GetHPosition(), 0);
  EXPECT_EQ(narrow->ScrollLayer()->GetVPosition(), 50);
  sv->SetIsPreview(false);
  narrow->SetIsPreview(false);
  worker.isPreview = false;
}

TEST_F(ScrollLayerHookTest, APressOnAVisibleDesktopBarDoesNotDragScroll) {
  TFeskScrollView* sv = PreviewView(TFeskPlatform::MtWeb, true);
  TScrollLay* layer = sv->ScrollLayer();
  // Without a visible bar the press below would land on the content, and the check after it would
  // say nothing about bars.
  ASSERT_TRUE(layer->VScrollBar() != nullptr && layer->VScrollBar()->Visible());
  TFormUIManager& manager = GetRootUI().GetManager();
  // The right edge is at 100 + 300 = 400, so x = 392 falls on the vertical bar.
  const QPointF onBar = Form(QPointF(100 + 300 - 8, 250));
  manager.ExecHookMouseDown(Qt::LeftButton, Qt::NoModifier, static_cast<float>(onBar.x()),
                            static_cast<float>(onBar.y()));
  EXPECT_FALSE(layer->IsPressed());

  // A press inside drags: moving up by 40 scrolls the content down by 40.
  const QPointF inside = Form(QPointF(200, 300));
  manager.ExecHookMouseDown(Qt::LeftButton, Qt::NoModifier, static_cast<float>(inside.x()),
                            static_cast<float>(inside.y()));
  EXPECT_TRUE(layer->IsPressed());
  Move(QPointF(200, 260));
  EXPECT_EQ(layer->GetVPosition(), 40);
  manager.ExecHookMouseUp(Qt::LeftButton, Qt::NoModifier, static_cast<float>(inside.x()),
                          static_cast<float>(inside.y()));
  EXPECT_FALSE(layer->IsPressed());
  sv->SetIsPreview(false);
  worker.isPreview = false;
}

}  // namespace
}  // namespace tavlo::test
