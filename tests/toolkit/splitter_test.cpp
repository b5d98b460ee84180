/*
 * Drags a splitter with hand-made mouse events and checks the size of the panel next to it, the
 * limits on that size and the shape of the grip. The splitter acts on its neighbour in the aligned
 * layout, so the tests first build a window with aligned children and force a layout pass.
 * Pressing already updates the maximum, moving resizes the panel, and each step is sent
 * synchronously, so results can be read at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "toolkit/splitter.h"

using namespace tavlo;
using platform::TAlignLayout;

namespace {

void Send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

void Drag(QWidget* w, QPointF from, QPointF to) {
  Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
  // Each move is reported in the splitter's coordinates at that moment.
  const QPointF global = w->mapToGlobal(to);
  Send(w, QEvent::MouseMove, w->mapFromGlobal(global), Qt::LeftButton);
  // The move may have shifted the splitter, so the same global point is mapped again; the earlier
  // local point would now mean another place.
  Send(w, QEvent::MouseButtonRelease, w->mapFromGlobal(global), Qt::NoButton);
}

// A left panel, the splitter and a client area that fills the rest. All three are children of the
// window, which frees them.
struct Window {
  explicit Window(int width, int panelWidth) {
    window.resize(width, 400);
    panel = new QWidget(&window);
    panel->resize(panelWidth, 400);
    platform::SetControlAlign(panel, TAlignLayout::Left);
    splitter = new TLSSplitter(&window);
    auto* client = new QWidget(&window);
    platform::SetControlAlign(client, TAlignLayout::Client);
    window.show();
    // Applies the layout now, so positions can be read without running the event loop.
    window.layout()->setGeometry(window.rect());
  }
  QWidget window;
  QWidget* panel;
  TLSSplitter* splitter;
};

}  // namespace

TEST(Splitter, DragClampsTheNeighbourBetweenMinAndMax) {
  Window w(800, 60);
  ASSERT_EQ(w.splitter->x(), 60);
  w.splitter->SetMaxSize(10000);
  int changes = 0;
  w.splitter->OnChange = [&](QObject*) { ++changes; };
  // The pointer moves by -50, which would leave 60 - 50 = 10; the minimum of 20 holds. The whole
  // drag counts as one change.
  Drag(w.splitter, QPointF(2, 10), QPointF(-48, 10));
  EXPECT_EQ(w.panel->width(), 20);
  EXPECT_EQ(w.splitter->x(), 20);
  EXPECT_EQ(changes, 1);
  Drag(w.splitter, QPointF(2, 10), QPointF(102, 10));
  EXPECT_EQ(w.panel->width(), 120);
}

TEST(Splitter, ZeroMaximumHoldsTheNeighbourAtTheMinimum) {
  Window w(800, 60);
  // The drag asks for 60 + 30 = 90, but a maximum below the minimum gives way to the minimum of
  // 20.
  Drag(w.splitter, QPointF(2, 10), QPointF(32, 10));
  EXPECT_EQ(w.panel->width(), 20);
}

TEST(Splitter, MaximumIsLoweredToTheRoomOnceAndNeverRaised) {
  Window w(800, 300);
  w.splitter->SetMaxSize(10000);
  Send(w.splitter, QEvent::MouseButtonPress, QPointF(2, 10), Qt::LeftButton);
  Send(w.splitter, QEvent::MouseButtonRelease, QPointF(2, 10), Qt::NoButton);
  // Window width, less 20 for the client area, less the panel and the 5 pixel splitter, plus the
  // panel again: 775.
  EXPECT_EQ(w.splitter->MaxSize(), 800 - 20 - (300 + 5) + 300);
  w.window.resize(1000, 400);
  w.window.layout()->setGeometry(w.window.rect());
  Send(w.splitter, QEvent::MouseButtonPress, QPointF(2, 10), Qt::LeftButton);
  // The wider window would allow 975, but a press only ever lowers the maximum.
  EXPECT_EQ(w.splitter->MaxSize(), 775);
}

TEST(Splitter, WithoutDraggingTheGripStillRaisesTheDoubleClick) {
  Window w(800, 60);
  w.splitter->SetDragAvailable(false);
  EXPECT_FALSE(w.splitter->testAttribute(Qt::WA_SetCursor));
  Send(w.splitter, QEvent::MouseButtonPress, QPointF(2, 10), Qt::LeftButton);
  EXPECT_FALSE(w.splitter->Pressed());
  int doubleClicks = 0;
  w.splitter->OnDblClick = [&](QObject*) { ++doubleClicks; };
  // A single click on the grip is enough to raise OnDblClick; no double-click event is sent.
  QTest::mouseClick(w.splitter->Grip(), Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_EQ(doubleClicks, 1);
}

TEST(Splitter, GripTriangleFollowsThePanelsPosition) {
  QWidget window;
  window.resize(400, 300);
  auto* splitter = new TLSSplitter(&window);
  auto* panel = new QWidget(&window);
  panel->resize(100, 300);
  platform::SetControlAlign(panel, TAlignLayout::Left);
  window.layout()->setGeometry(window.rect());
  ASSERT_EQ(splitter->x(), 0);
  QPolygonF triangle = splitter->GripTriangle();
  ASSERT_EQ(triangle.size(), 3);
  EXPECT_GT(triangle[1].x(), triangle[0].x());  // tip to the right

  // The order among siblings decides the docking order: the splitter goes below the panel, then
  // the panel to the very bottom, so the panel comes first. The layout has to run again to apply
  // it.
  splitter->stackUnder(panel);  // now docked after the panel
  panel->lower();
  window.layout()->setGeometry(window.rect());
  ASSERT_GT(splitter->x(), 0);
  triangle = splitter->GripTriangle();
  EXPECT_LT(triangle[0].x(), triangle[1].x());  // tip at the left
  EXPECT_EQ(triangle[0].y(), (triangle[1].y() + triangle[2].y()) / 2);

  auto* bottom = new TLSSplitter(&window);
  bottom->SetAlign(TAlignLayout::Bottom);
  EXPECT_EQ(bottom->Grip()->width(), 0);
}
