// The top mouse layer and the mask over everything outside an edited group.

#include <QGraphicsScene>

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "editor/overlays/edit_group_mask_layer.h"
#include "editor/overlays/scroll_view_controller.h"
#include "editor/overlays/top_layer.h"
#include "editor/page_worker.h"

namespace tavlo {

void TFeskPageWorker::CreateEditGroupMaskLayer() {
  FEditGroupMaskLayer = new TFeskEditGroupMaskLayer(this);
  // The mask starts hidden and without a parent item; RefreshEditGroupMaskLayer gives it one when
  // a group is being edited.
  FEditGroupMaskLayer->SetVisible(false);
  // The mask lives in the editor's parent once used; that may go first.
  FEditGroupMaskLayer->AddFreeNotify(this, [this](TControl*) { FEditGroupMaskLayer = nullptr; });
}

void TFeskPageWorker::CreateTopLayer() {
  FTopLayer = new TFeskTopLayer(this);
  FTopLayer->SetVisible(false);
  FTopLayer->AddFreeNotify(this, [this](TControl*) { FTopLayer = nullptr; });
}

void TFeskPageWorker::FreeTopLayerAndMask() {
  TFeskTopLayer* layer = FTopLayer;
  // The field is cleared before the delete, so code reached during destruction finds null instead
  // of a half-destroyed layer. The mask below follows the same order.
  FTopLayer = nullptr;
  delete layer;
  TFeskEditGroupMaskLayer* mask = FEditGroupMaskLayer;
  FEditGroupMaskLayer = nullptr;
  delete mask;
}

void TFeskPageWorker::ShowTopLayer() {
  if (FTopLayer == nullptr) return;
  AttachTopLayerToScrollArea();
  FTopLayer->SetVisible(true);
}

void TFeskPageWorker::HideTopLayer() {
  // Hiding the layer also ends its own hold on the mouse.
  if (FTopLayer != nullptr) FTopLayer->SetVisible(false);
  // Qt allows an item to release the mouse only while it is the grabber, so the scene is asked
  // first.
  if (scene() != nullptr && scene()->mouseGrabberItem() == this) ungrabMouse();
}

void TFeskPageWorker::TopLayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                        QPointF point) {
  if (FTopLayer == nullptr) return;
  // The point arrives in the editor's coordinates and the layer expects its own.
  FTopLayer->MouseDown(button, shift, FTopLayer->mapFromItem(this, point));
}

void TFeskPageWorker::ReAlignTopLayers(QSizeF AClientSize) {
  if (FTopLayer != nullptr) FTopLayer->SetSize(AClientSize);
  // Passing true realigns a mask that is already showing; a resize alone never brings up a hidden
  // one.
  RefreshEditGroupMaskLayer(true);
}

void TFeskPageWorker::RefreshEditGroupMaskLayer(bool IsUpdateOnly) {
  if (FActiveGroup == nullptr) return;
  // An active root group means no inner group is being edited, so nothing is masked.
  if (FActiveGroup == FRootGroup) {
    HideEditGroupMaskLayer();
    return;
  }
  TFeskEditGroupMaskLayer* mask = FEditGroupMaskLayer;
  if (mask == nullptr || (IsUpdateOnly && !mask->Visible()) || !FActiveGroup->IsEditing()) return;
  QGraphicsItem* parent = parentItem();
  if (parent == nullptr) return;
  if (mask->parentItem() != parent) mask->setParentItem(parent);
  mask->AlignToParent();
  mask->SetVisible(true);
  // Directly above the editor among its siblings.
  const QList<QGraphicsItem*> siblings = parent->childItems();
  QGraphicsItem* next = nullptr;
  // The search starts just above the editor and skips the mask itself: with siblings editor, mask,
  // bar it finds bar. If the editor is not in the list, indexOf gives -1, i starts at 0 and the
  // loop does not run.
  for (qsizetype i = siblings.indexOf(this) + 1; i > 0 && i < siblings.size(); ++i) {
    if (siblings[i] != mask) {
      next = siblings[i];
      break;
    }
  }
  if (next != nullptr) {
    mask->stackBefore(next);
  } else if (siblings.indexOf(mask) < siblings.indexOf(this)) {
    stackBefore(mask);
  }
  mask->SetMaskRect(mask->LocalRect());
  const QRectF content = parent->mapRectFromScene(FActiveGroup->GetContentAbsoluteBounds());
  // The hole is one unit smaller on each side, so the mask overlaps the group's edge: a 100 by 50
  // area at (10, 10) leaves a 98 by 48 hole at (11, 11).
  mask->SetHollowRect(content.adjusted(1, 1, -1, -1));
  if (FScrolViewController != nullptr && FScrolViewController->Visible() &&
      FScrolViewController->parentItem() == parent) {
    // The two calls together leave the controller directly above the mask; the second decides the
    // final order, the first brings the controller next to the mask.
    FScrolViewController->stackBefore(mask);
    mask->stackBefore(FScrolViewController);
  }
  // The assist toolbar is a widget over the view, above every scene item.
}

void TFeskPageWorker::HideEditGroupMaskLayer() {
  if (FEditGroupMaskLayer == nullptr) return;
  FEditGroupMaskLayer->SetVisible(false);
  // The hole is reset so that the bounds of the last edited group do not linger in the hidden
  // mask.
  FEditGroupMaskLayer->SetHollowRect(QRectF(0, 0, 0, 0));
}

}  // namespace tavlo
