#include "editor/band_press.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <cmath>

#include "components/base/fesk_component.h"

namespace tavlo {

namespace {

// A parent that clips its children cuts the band off too. (The item's own clip
// path starts from its plain bounds, so the ancestors are asked one by one.)
bool ClippedAway(const QGraphicsItem* AItem, QPointF AScenePoint) {
  for (const QGraphicsItem* parent = AItem->parentItem(); parent != nullptr; parent = parent->parentItem()) {
    if (parent->flags().testFlag(QGraphicsItem::ItemClipsChildrenToShape) &&
        !parent->shape().contains(parent->mapFromScene(AScenePoint))) {
      return true;
    }
  }
  return false;
}

}  // namespace

TFeskComponent* TBandPress::Target(const QGraphicsView* AView, QPoint AViewportPos, Qt::MouseButton AButton,
                                   qreal AScale) {
  QGraphicsScene* scene = AView->scene();
  if (scene == nullptr || scene->mouseGrabberItem() != nullptr) return nullptr;
  const QList<QGraphicsItem*> hit = AView->items(AViewportPos);
  const QPointF at = AView->mapToScene(AViewportPos);
  // Every item whose bounds, grown by the band at this zoom, reach the point.
  const qreal margin = std::ceil(std::max<qreal>(AScale, 1)) + 1;
  const QRectF around(at.x() - margin, at.y() - margin, 2 * margin + 1, 2 * margin + 1);
  for (QGraphicsItem* item : scene->items(around, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder,
                                          AView->viewportTransform())) {
    if (!(item->acceptedMouseButtons() & AButton)) continue;
    if (hit.contains(item)) return nullptr;
    auto* com = qobject_cast<TFeskComponent*>(item->toGraphicsObject());
    if (com == nullptr || !com->isEnabled()) continue;
    const QPointF local = com->mapFromScene(at);
    if (!com->PointInObjectLocal(static_cast<float>(local.x()), static_cast<float>(local.y()))) continue;
    if (ClippedAway(com, at)) continue;
    return com;
  }
  return nullptr;
}

void TBandPress::BeforePress(const QGraphicsView* AView, const QMouseEvent* AEvent, qreal AScale) {
  // A hold an earlier press left behind (its release went elsewhere) ends here.
  if (AEvent->buttons() == AEvent->button()) Drop(AView);
  TFeskComponent* target = Target(AView, AEvent->position().toPoint(), AEvent->button(), AScale);
  if (target == nullptr) return;
  // The scene hands a press to the item holding the mouse.
  target->grabMouse();
  FHolder = target;
}

void TBandPress::AfterRelease(const QGraphicsView* AView, const QMouseEvent* AEvent) {
  if (AEvent->buttons() == Qt::NoButton) Drop(AView);
}

void TBandPress::Drop(const QGraphicsView* AView) {
  if (FHolder == nullptr || AView->scene() == nullptr) return;
  // An item the press handed the drag to holds the mouse over the component
  // until it lets go.
  const QGraphicsItem* grabber = AView->scene()->mouseGrabberItem();
  if (grabber == FHolder) FHolder->ungrabMouse();
  if (grabber == nullptr || grabber == FHolder) FHolder = nullptr;
}

}  // namespace tavlo
