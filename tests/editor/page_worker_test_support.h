#pragma once

#include <QSize>
#include <QSizeF>
#include <functional>
#include <memory>

#include "core/editor_records.h"

namespace tavlo {
class TFeskPageWorkContainer;
class TFeskPageWorkScrollArea;
class TFeskPageWorker;
}  // namespace tavlo

namespace tavlo::test {

// Project parameters of a new project of the platform with the given shell size.
TFeskProjectParams ProjectParamsFor(TFeskPlatform platform,
                                    const QSizeF& pageShellSize = QSizeF(1100, 6000));

// A page work container, shown offscreen at the given size, with a page worker
// made in its scroll area for the project parameters and attached as the main
// window does. The worker goes before the container.
class PageWorkerHarness {
 public:
  // Makes the worker; a test that needs a worker class of its own passes one.
  using WorkerMaker = std::function<std::unique_ptr<TFeskPageWorker>(
      TFeskPageWorkScrollArea* owner, const TFeskProjectParams& params, const QSizeF& viewArea)>;

  explicit PageWorkerHarness(const TFeskProjectParams& params, QSize areaSize = QSize(800, 600),
                             const WorkerMaker& make = {});
  ~PageWorkerHarness();
  PageWorkerHarness(const PageWorkerHarness&) = delete;
  PageWorkerHarness& operator=(const PageWorkerHarness&) = delete;

  TFeskPageWorkContainer& Container() { return *container_; }
  TFeskPageWorkScrollArea& ScrollArea();
  TFeskPageWorker& Worker() { return *worker_; }
  // Frees the worker early (it clears its page with saving, as on close).
  void ResetWorker();

 private:
  std::unique_ptr<TFeskPageWorkContainer> container_;
  std::unique_ptr<TFeskPageWorker> worker_;
};

}  // namespace tavlo::test
