#include "editor/page_worker_sizer.h"

#include "editor/page_worker.h"

namespace tavlo {

TPageWorkerSizer::TPageWorkerSizer(TFeskPageWorker* AOwner)
    : TSizeMoveControl(AOwner), FPageWorker(AOwner) {}

TPageWorkerSizer::~TPageWorkerSizer() = default;

}  // namespace tavlo
