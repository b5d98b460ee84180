// The page editor loading a page of 200 and of 2,000 Timer controls (kinds
// that stay on top of the z-order) and, for comparison, of as many Shapes.
// time_per_component is the load time over the number of controls; it should
// stay about the same from 200 to 2,000 (linear load time).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <memory>

#include "document/fesk_document.h"
#include "editor/page_work_container.h"
#include "editor/page_worker.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;

QByteArray Controls(const char* kind, int count) {
  QString xml = QStringLiteral("<controls>");
  for (int i = 0; i < count; ++i) {
    xml += QStringLiteral(R"(<control controlID="c%1" controlTypeID="%2" x="%3" y="%4" w="40" h="40" zOrder="%1"/>)")
               .arg(i)
               .arg(QLatin1String(kind))
               .arg(i % 20 * 50)
               .arg(i / 20 * 50);
  }
  return (xml + QStringLiteral("</controls>")).toUtf8();
}

struct Fixture : bench::PageEditorRig {
  TFeskPage* AddPage(const char* kind, int count) {
    return bench::AddWebPage(*document, QStringLiteral("%1 %2").arg(kind).arg(count), Controls(kind, count),
                             QSize(1100, 6000));
  }
};

Fixture& TheFixture() { return bench::Once<Fixture>(); }

// One page loaded into the empty editor; the clearing after it is not timed.
void LoadPage(benchmark::State& state, const char* kind) {
  Fixture& f = TheFixture();
  const int count = static_cast<int>(state.range(0));
  TFeskPage* page = f.AddPage(kind, count);
  f.worker->Clear(false, false);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (!f.worker->LoadPage(page, false, false)) state.SkipWithError("the page did not load");
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    f.worker->Clear(false, false);
  }
  state.counters["time_per_component"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadTimers(benchmark::State& state) { LoadPage(state, "Timer"); }
BENCHMARK(BM_LoadTimers)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LoadShapes(benchmark::State& state) { LoadPage(state, "Shape"); }
BENCHMARK(BM_LoadShapes)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
