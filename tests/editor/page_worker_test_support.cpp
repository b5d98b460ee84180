/*
 * Builds the container first, because its scroll area and view size go into the worker's
 * constructor, then hands the worker to the container as a plain pointer. The harness keeps
 * ownership of both. Once ResetWorker has run, Worker() has no object to return and must not be
 * called.
 */
#include "page_worker_test_support.h"

#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"

namespace tavlo::test {

TFeskProjectParams ProjectParamsFor(TFeskPlatform platform, const QSizeF& pageShellSize) {
  return TFeskProjectParams(platform, pageShellSize);
}

PageWorkerHarness::PageWorkerHarness(const TFeskProjectParams& params, QSize areaSize,
                                     const WorkerMaker& make)
    : container_(std::make_unique<TFeskPageWorkContainer>()) {
  container_->resize(areaSize);
  container_->show();
  // An empty maker, which is the default, gives a plain TFeskPageWorker.
  worker_ = make ? make(container_->ScrollArea(), params, container_->GetViewAreaSize())
                 : std::make_unique<TFeskPageWorker>(container_->ScrollArea(), params,
                                                     container_->GetViewAreaSize());
  container_->SetWorker(worker_.get());
}

PageWorkerHarness::~PageWorkerHarness() { ResetWorker(); }

TFeskPageWorkScrollArea& PageWorkerHarness::ScrollArea() { return *container_->ScrollArea(); }

void PageWorkerHarness::ResetWorker() { worker_.reset(); }

}  // namespace tavlo::test
