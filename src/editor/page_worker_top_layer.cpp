// The top mouse layer and the mask over everything outside an edited group.

#include "editor/page_worker.h"

namespace tavlo {

void TFeskPageWorker::ShowTopLayer() {
  // No top mouse layer yet; presses go to the editor itself.
}

void TFeskPageWorker::HideTopLayer() {
  // No top mouse layer yet.
}

void TFeskPageWorker::TopLayerMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
  // No top layer yet, so nothing hands presses over from it.
}

void TFeskPageWorker::RefreshEditGroupMaskLayer(bool) {
  // No group-edit mask yet.
}

}  // namespace tavlo
