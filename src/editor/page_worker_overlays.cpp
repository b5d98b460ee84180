// Placeholder bodies so that every branch links; replaced by their owner.
#include "editor/page_worker.h"

#include "editor/page_worker_content.h"

namespace tavlo {

void TFeskPageWorker::CreateSelectFrame() {}
IFeskSelectFrame* TFeskPageWorker::GetSelFrame() { return nullptr; }
void TFeskPageWorker::SetComPopupMenu(QMenu* Value) { FComPopupMenu = Value; }

}  // namespace tavlo
