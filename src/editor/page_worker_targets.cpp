// Placeholder bodies so that every branch links; replaced by their owner.
#include "editor/page_worker.h"

#include "editor/page_worker_content.h"

namespace tavlo {

void TFeskPageWorker::ClearInvalidInteractiveTarget(const QList<TFeskComponent*>&) {}
void TFeskPageWorker::ClearMasterChildInvalidTargets() {}
void TFeskPageWorker::RemoveComInteractive(TFeskComponent*) {}

}  // namespace tavlo
