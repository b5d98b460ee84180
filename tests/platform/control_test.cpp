/*
 * Drives TControl through a subclass that writes resizes and mouse calls into a string log, so one
 * comparison covers which calls came, in what order and with which values. Geometry is set on
 * controls without a scene, while mouse input goes in as scene events and comes out in local
 * coordinates. The last case follows the end of a control: Release leads to a deferred deletion,
 * and the free-notify callbacks run when that deletion is carried out.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPointer>

#include "platform/control.h"

namespace tavlo {
namespace {

class RecordingControl : public TControl {
 public:
  using TControl::TControl;
  QStringList log;

 protected:
  void Resize() override { log << QStringLiteral("Resize %1x%2").arg(Width()).arg(Height()); }
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override {
    log << QStringLiteral("Down %1 %2,%3%4")
               .arg(button == Qt::LeftButton ? "left" : "other")
               .arg(point.x())
               .arg(point.y())
               .arg(shift & Qt::ShiftModifier ? " shift" : "");
  }
  void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF point) override {
    log << QStringLiteral("Up %1,%2").arg(point.x()).arg(point.y());
  }
};

TEST(Control, GeometryInItsParent) {
  RecordingControl parent;
  parent.SetSize(QSizeF(300, 200));
  auto* child = new RecordingControl(&parent);
  child->SetBounds(QRectF(10, 20, 50, 40));
  child->SetSize(QSizeF(50, 40));  // unchanged: no resize
  EXPECT_EQ(child->log, QStringList({"Resize 50x40"}));
  EXPECT_EQ(child->Position(), QPointF(10, 20));
  EXPECT_EQ(child->boundingRect(), QRectF(0, 0, 50, 40));
  EXPECT_EQ(child->ControlSize(), QSizeF(50, 40));
  EXPECT_EQ(child->ParentControl(), &parent);
  EXPECT_EQ(child->ParentRect(), QRectF(0, 0, 300, 200));
  // The outer control has no parent to measure, which gives an empty rectangle.
  EXPECT_TRUE(parent.ParentRect().isEmpty());
}

TEST(Control, PressesArriveInLocalCoordinatesUnlessHitTestIsOff) {
  QGraphicsScene scene;
  auto* control = new RecordingControl;
  scene.addItem(control);
  control->SetBounds(QRectF(100, 50, 80, 30));
  // SetBounds has logged a Resize, which would otherwise stand before the presses.
  control->log.clear();
  // Sends a hand-made event to the scene and not to the control, so the scene's own item lookup
  // picks the target.
  auto press = [&](QEvent::Type type, QPointF scenePos, Qt::KeyboardModifiers shift) {
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setButton(Qt::LeftButton);
    // buttons() holds the state after the event, so on a release nothing is down any more.
    event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
    event.setModifiers(shift);
    QCoreApplication::sendEvent(&scene, &event);
  };
  press(QEvent::GraphicsSceneMousePress, QPointF(110, 55), Qt::ShiftModifier);
  press(QEvent::GraphicsSceneMouseRelease, QPointF(130, 60), Qt::NoModifier);
  // Scene point (110, 55) less the control's corner (100, 50) is (10, 5), and (130, 60) gives (30,
  // 10).
  EXPECT_EQ(control->log, QStringList({"Down left 10,5 shift", "Up 30,10"}));

  control->log.clear();
  control->SetHitTest(false);
  press(QEvent::GraphicsSceneMousePress, QPointF(110, 55), Qt::NoModifier);
  EXPECT_TRUE(control->log.isEmpty());
}

TEST(Control, WatchersAreToldOnceWhenTheControlGoes) {
  QObject watcher;
  int told = 0;
  TControl* gone = nullptr;
  auto* control = new TControl;
  EXPECT_FALSE(control->IsFreeNotifyWatched());
  control->AddFreeNotify(&watcher, [&](TControl* c) {
    ++told;
    gone = c;
  });
  {
    // A watcher freed before the control is not called.
    QObject shortLived;
    control->AddFreeNotify(&shortLived, [&](TControl*) { ADD_FAILURE() << "dead watcher called"; });
  }
  EXPECT_TRUE(control->IsFreeNotifyWatched());
  QPointer<TControl> guard(control);
  control->Release();
  // A second Release changes nothing: the watcher is still told a single time.
  control->Release();
  EXPECT_TRUE(control->IsReleased());
  EXPECT_EQ(told, 0);
  // Deferred deletes are left pending by a plain sendPostedEvents call, so the event type has to
  // be named.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(told, 1);
  // Compares addresses alone, as the control is deleted by now.
  EXPECT_EQ(gone, control);
}

}  // namespace
}  // namespace tavlo
