// Entering and leaving groups for editing in place.

#include "editor/page_worker.h"

namespace tavlo {

void TFeskPageWorker::EditGroup(TFeskGroup*, bool, TFeskGroup*) {
  // Groups are not entered for editing yet.
}

void TFeskPageWorker::EndEditGroup(TFeskGroup*, bool, TFeskGroup*) {
  // No group is ever entered for editing yet, so there is none to end.
}

void TFeskPageWorker::EndEditAllGroup() {}

bool TFeskPageWorker::ActiveGroupIsInEdit() { return false; }

}  // namespace tavlo
