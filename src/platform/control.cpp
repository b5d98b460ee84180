/*
 * Gives scene items a common base that turns Qt's mouse and hover events into virtual hooks with
 * local points, keeps the item's size and cursor, and tells watchers when it is destroyed. Input
 * flows from the scene through the event overrides into the hooks, which do nothing until a
 * descendant overrides them. Size changes go through SetSize, which keeps the scene's geometry and
 * the Resize hook in step.
 */
#include "platform/control.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

namespace tavlo {

TControl::TControl(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptHoverEvents(true);
}

TControl::~TControl() {
  // Descendants' parts are already gone here, so virtual calls made from a callback reach
  // TControl's own versions.
  FIsDestroying = true;
  // Watchers may remove themselves while being told; work on a copy.
  const QList<TFreeNotify> notifies = FFreeNotifies;
  FFreeNotifies.clear();
  for (const TFreeNotify& notify : notifies) {
    if (!notify.Watcher.isNull() && notify.OnFree) notify.OnFree(this);
  }
}

void TControl::SetSize(const QSizeF& value) {
  if (value == FSize) return;
  // Has to come before FSize changes: boundingRect() is computed from FSize, and the scene must
  // still find the old area.
  prepareGeometryChange();
  FSize = value;
  Resize();
}

void TControl::SetBounds(const QRectF& value) {
  setPos(value.topLeft());
  SetSize(value.size());
}

TControl* TControl::ParentControl() const {
  return qobject_cast<TControl*>(parentObject());
}

QRectF TControl::ParentRect() const {
  if (TControl* parent = ParentControl()) return parent->LocalRect();
  if (parentItem() != nullptr) return parentItem()->boundingRect();
  if (scene() != nullptr) return scene()->sceneRect();
  return {};
}

void TControl::SetHitTest(bool value) {
  FHitTest = value;
  setAcceptedMouseButtons(value ? Qt::AllButtons : Qt::NoButton);
  setAcceptHoverEvents(value);
}

void TControl::SetCursor(Qt::CursorShape value) {
  if (value == FCursor) return;
  FCursor = value;
  if (value == Qt::ArrowCursor) {
    // Without a cursor of its own the item lets one set on an item below show; an explicit arrow
    // would cover it.
    unsetCursor();
  } else {
    setCursor(QCursor(value));
  }
}

void TControl::AddFreeNotify(QObject* watcher, std::function<void(TControl*)> onFree) {
  FIsWatched = true;
  for (TFreeNotify& notify : FFreeNotifies) {
    if (notify.Watcher == watcher) {
      notify.OnFree = std::move(onFree);
      return;
    }
  }
  FFreeNotifies.append({QPointer<QObject>(watcher), std::move(onFree)});
}

void TControl::RemoveFreeNotify(QObject* watcher) {
  // Runs backwards so that removeAt does not shift entries still to be checked.
  for (qsizetype i = FFreeNotifies.size() - 1; i >= 0; --i) {
    if (FFreeNotifies[i].Watcher == watcher) FFreeNotifies.removeAt(i);
  }
}

void TControl::Release() {
  if (FIsReleased) return;
  FIsReleased = true;
  deleteLater();
}

void TControl::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  Paint(painter);
}

void TControl::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // An accepted press makes this item the mouse grabber, so the moves and the release that follow
  // come here too.
  event->accept();
  MouseDown(event->button(), event->modifiers(), event->pos());
}

void TControl::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  MouseMove(event->modifiers(), event->pos());
}

void TControl::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  MouseUp(event->button(), event->modifiers(), event->pos());
}

void TControl::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  // The second press of a double click is a press too, then the double click.
  MouseDown(event->button(), event->modifiers(), event->pos());
  // A full double click thus arrives as MouseDown, MouseUp, MouseDown, DblClick, MouseUp.
  DblClick();
}

void TControl::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  MouseEnter();
  MouseMove(event->modifiers(), event->pos());
}

void TControl::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
  MouseMove(event->modifiers(), event->pos());
}

void TControl::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
  DoMouseLeave();
}

}  // namespace tavlo
