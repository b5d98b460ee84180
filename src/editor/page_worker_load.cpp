// Placeholder bodies so that every branch links; replaced by their owner.
#include "editor/page_worker.h"

#include "editor/page_worker_content.h"

namespace tavlo {

bool TFeskPageWorker::LoadPage(TFeskPage*, bool, bool) { return false; }
void TFeskPageWorker::doLoad(TFeskPage*, bool, bool) {}
void TFeskPageWorker::Reload() {}
bool TFeskPageWorker::SavePageComsData(bool) { return false; }
void TFeskPageWorker::Clear(bool, bool) {}

}  // namespace tavlo
