// Following a link during a preview on pages of 300 components (groups of
// five kinds, each group and its children six components): the page editor's
// work for a skip with a transition (a snapshot of the page left, the load of
// the target in preview state, a snapshot of the target) beside LoadPage of the
// same page outside preview (vs_load_page). The end of a preview (leaving the
// state and loading the page for editing again) beside LoadPage alone.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "components/base/fesk_root_group.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/worker_params.h"
#include "support/against_floor.h"
#include "support/page_editor_kinds.h"
#include "toolkit/snapshots.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

constexpr int kPreviewGroups = 50;

double PreviewSeconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

struct PreviewFixture : bench::PageEditorRig {
  PreviewFixture() {
    a = bench::AddWebPage(*document, QStringLiteral("A"), bench::GroupedPageControls(QStringLiteral("a"), kPreviewGroups), QSize(1100, 1400));
    b = bench::AddWebPage(*document, QStringLiteral("B"), bench::GroupedPageControls(QStringLiteral("b"), kPreviewGroups), QSize(1100, 1400));
  }
  QImage Snapshot() {
    TFeskPageWorkerContent* content = worker->Content();
    return CreateControlScreenShotByScale(content, QRectF(), worker->Params()->BackgroundColor(), 1.0f);
  }
  TFeskPage* a = nullptr;
  TFeskPage* b = nullptr;
};

PreviewFixture& ThePreviewFixture() { return bench::Once<PreviewFixture>(); }

// A skip from one page to the other and back, alternating.
void BM_FollowLink(benchmark::State& state) {
  PreviewFixture& f = ThePreviewFixture();
  f.worker->LoadPage(f.a, false, false);
  f.worker->SetIsPreview(true);
  RunAgainstFloor(
      state,
      [&] {
        TFeskPage* target = f.worker->GetCurrentPage() == f.a ? f.b : f.a;
        QElapsedTimer timer;
        timer.start();
        QImage left = f.Snapshot();
        QImage next;
        f.worker->LoadPageInPreviewState(target, [&] { next = f.Snapshot(); }, false, true, 0);
        const double seconds = PreviewSeconds(timer);
        benchmark::DoNotOptimize(left.sizeInBytes() + next.sizeInBytes());
        return seconds;
      },
      [&] {
        f.worker->SetIsPreview(false);
        TFeskPage* target = f.worker->GetCurrentPage() == f.a ? f.b : f.a;
        QElapsedTimer timer;
        timer.start();
        f.worker->LoadPage(target, true, false);
        const double seconds = PreviewSeconds(timer);
        f.worker->SetIsPreview(true);
        return seconds;
      },
      "vs_load_page");
  f.worker->SetIsPreview(false);
}
BENCHMARK(BM_FollowLink)->Unit(benchmark::kMillisecond)->UseManualTime();

// The end of a preview: out of the state, the page loaded for editing again.
void BM_EndReload(benchmark::State& state) {
  PreviewFixture& f = ThePreviewFixture();
  f.worker->LoadPage(f.a, false, false);
  RunAgainstFloor(
      state,
      [&] {
        f.worker->SetIsPreview(true);
        f.worker->LoadPageInPreviewState(f.a, {}, false, false, 0);
        QElapsedTimer timer;
        timer.start();
        f.worker->SetIsPreview(false);
        f.worker->LoadPage(f.a, false, false);
        return PreviewSeconds(timer);
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        f.worker->LoadPage(f.a, false, false);
        return PreviewSeconds(timer);
      },
      "vs_load_page");
}
BENCHMARK(BM_EndReload)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
