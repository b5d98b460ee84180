/*
 * Implements the page surface, which guards its own size and hands user input to the page worker.
 * Size setters ask the worker through CanChangeSize and raise when a real change is refused. A
 * mouse press and the moves after it pass the same two stored points to the worker, so the drag
 * depends on the press coming first, and the release ends it. Context menu requests go to the
 * worker as well.
 */
#include "editor/page_worker_content.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>

#include "editor/page_worker.h"
#include "foundation/errors.h"
#include "platform/control_bitmap.h"

namespace tavlo {

namespace {

// The two messages differ by a blank; both are the program's own.
const QString kWidthRefused =
    QStringLiteral("Can not change content Size directly,  you should do this via contentSize property.");
const QString kHeightRefused =
    QStringLiteral("Can not change content Size directly, you should do this via contentSize property.");

}  // namespace

TFeskPageWorkerContent::TFeskPageWorkerContent(TFeskPageWorker* AOwner)
    : TControl(AOwner), FPageWorker(AOwner) {}

TFeskPageWorkerContent::~TFeskPageWorkerContent() { MarkDestroying(); }

void TFeskPageWorkerContent::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  // Qt offers an ignored context menu event to the item beneath, so it is accepted only when the
  // worker reports true.
  event->setAccepted(FPageWorker != nullptr && FPageWorker->ShowPagePopupMenu(event->screenPos()));
}

void TFeskPageWorkerContent::SetBackgroundColor(TAlphaColor Value) {
  FBackgroundColor = Value;
  Repaint();
}

bool TFeskPageWorkerContent::CanChangeSize() const {
  return FPageWorker != nullptr && FPageWorker->IsCanChangeContentSize();
}

void TFeskPageWorkerContent::SetWidth(float Value) {
  // Tested before the permission, so setting the present width again never raises.
  if (Value == Width()) return;
  if (!CanChangeSize()) throw Exception(kWidthRefused);
  TControl::SetSize(QSizeF(Value, Height()));
}

void TFeskPageWorkerContent::SetHeight(float Value) {
  if (Value == Height()) return;
  if (!CanChangeSize()) throw Exception(kHeightRefused);
  TControl::SetSize(QSizeF(Width(), Value));
}

void TFeskPageWorkerContent::SetSize(const QSizeF& Value) {
  // Width first, as the platform sets them; nothing changes before a refusal.
  if (!CanChangeSize()) {
    // While changes are refused, an equal size passes silently. At 800 by 600, asking for 800 by
    // 700 raises the height message, and a size with both sides different raises the width one.
    if (Value.width() != Width()) throw Exception(kWidthRefused);
    if (Value.height() != Height()) throw Exception(kHeightRefused);
    return;
  }
  TControl::SetSize(Value);
}

void TFeskPageWorkerContent::SetBounds(const QRectF& Value) {
  // Size goes first: if it raises, the position has not been touched.
  SetSize(Value.size());
  SetPosition(Value.topLeft());
}

QImage TFeskPageWorkerContent::MakeScreenshotWithNotScenceScale() { return MakeControlBitmap(this); }

QImage TFeskPageWorkerContent::MakeScreenshotScaleSize(QSizeF AScale) { return MakeControlBitmapScaled(this, AScale); }

void TFeskPageWorkerContent::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                       QPointF point) {
  TControl::MouseDown(button, shift, point);
  // The point is turned into scene coordinates to match the scenePos that mouseMoveEvent sends.
  // Local points would shift with the surface itself.
  FPageWorker->HandDragMouseDown(button, shift, mapToScene(point), FMouseOriPos,
                                 FDragedBasePosition);
}

void TFeskPageWorkerContent::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  TControl::mouseMoveEvent(event);
  FPageWorker->HandDragMouseMove(event->buttons(), event->modifiers(), event->scenePos(),
                                 FMouseOriPos, FDragedBasePosition);
}

void TFeskPageWorkerContent::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                     QPointF point) {
  TControl::MouseUp(button, shift, point);
  FPageWorker->HandDragMouseUp();
}

}  // namespace tavlo
