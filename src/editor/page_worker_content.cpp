#include "editor/page_worker_content.h"

#include "editor/page_worker.h"

namespace tavlo {

TFeskPageWorkerContent::TFeskPageWorkerContent(TFeskPageWorker* AOwner)
    : TControl(AOwner), FPageWorker(AOwner) {}

TFeskPageWorkerContent::~TFeskPageWorkerContent() = default;

}  // namespace tavlo
