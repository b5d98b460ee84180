#pragma once

#include <QPoint>
#include <QPointer>

class QGraphicsObject;
class QGraphicsView;
class QMouseEvent;

namespace tavlo {

class TFeskComponent;

// A press on the one-unit band just outside a component's edges reaches the
// component. The scene finds items by their plain bounds (pictures and
// placement rely on them), so the page's view asks here first: the component
// takes the press when its band holds the point and it lies above every item
// the scene itself would hit. It holds the mouse until the release, as the
// scene's own target would.
class TBandPress {
 public:
  // The component whose band takes a press at a point of the view's viewport,
  // or none when the scene's own hit test decides. AScale is the page's zoom.
  static TFeskComponent* Target(const QGraphicsView* AView, QPoint AViewportPos, Qt::MouseButton AButton,
                                qreal AScale);
  // Around the view's own press and double-click handling.
  void BeforePress(const QGraphicsView* AView, const QMouseEvent* AEvent, qreal AScale);
  // After the view's own release handling.
  void AfterRelease(const QGraphicsView* AView, const QMouseEvent* AEvent);

 private:
  void Drop(const QGraphicsView* AView);
  QPointer<QGraphicsObject> FHolder;
};

}  // namespace tavlo
