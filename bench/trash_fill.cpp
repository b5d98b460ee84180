// Filling the recycle bin panel: a project with 100 and with 1,000 pages in
// its trash, listed by the panel when it is shown (pages without a thumbnail
// get a white one on the way).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <memory>

#include "app/panels/trash_display.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "support/web_project.h"

namespace {

using namespace tavlo;

struct TrashProject {
  std::unique_ptr<TProjectManager> manager;
  std::unique_ptr<QWidget> host;
  TFrame_TrashDisplay* panel = nullptr;
};

void MakeFullTrash(TrashProject& project, int pages) {
  project.host.reset();
  project.manager = bench::NewWebProject();
  TFeskDocument* document = project.manager->GetDocument();
  TFeskMainModule* main = document->GetMainModule();
  for (int i = 0; i < pages; ++i) document->AddPage(main, QStringLiteral("Page %1").arg(i))->MoveToTrash();
  project.host = std::make_unique<QWidget>();
  project.host->resize(300, 900);
  project.host->show();
  project.panel = new TFrame_TrashDisplay(project.host.get(), project.manager.get());
  // The panel waits 100 ms before it lists; the bench measures the listing.
  project.panel->RefreshTimer()->setInterval(0);
}

void BM_FillTrashPanel(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  TrashProject project;
  for (auto _ : state) {
    state.PauseTiming();
    MakeFullTrash(project, pages);
    state.ResumeTiming();
    project.panel->DisplayTrash();
    while (project.panel->List()->count() < pages) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  if (project.panel->List()->count() != pages) state.SkipWithError("the panel did not list every page");
  state.counters["per_page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillTrashPanel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
