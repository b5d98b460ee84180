// The page editor loading a page of 200 and of 2,000 Timer controls (kinds
// that stay on top of the z-order) and, for comparison, of as many Shapes.
// time_per_component is the load time over the number of controls; it should
// stay about the same from 200 to 2,000 (linear load time).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <memory>
#include <pugixml.hpp>

#include "components/base/fesk_factory.h"
#include "components/basic/basic_kinds.h"
#include "components/containers/container_kinds.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager_factory.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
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

struct Fixture {
  Fixture() {
    bench::RegisterPageEditorKinds();
    document = std::make_unique<TFeskDocument>();
    container = std::make_unique<TFeskPageWorkContainer>();
    container->resize(1280, 800);
    container->show();
    worker = std::make_unique<TFeskPageWorker>(
        container->ScrollArea(), TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)),
        container->GetViewAreaSize());
    container->SetWorker(worker.get());
  }

  TFeskPage* AddPage(const char* kind, int count) {
    TFeskPage* page = document->AddPage(document->GetMainModule(), QStringLiteral("%1 %2").arg(kind).arg(count));
    TFeskPageDocument* doc = page->GetPageDocument();
    doc->SetFeskPlatform(TFeskPlatform::MtWeb);
    doc->SetDefaultPageSize(QSize(1100, 6000));
    doc->SetPageSize(QSize(1100, 6000));
    const QByteArray bytes = Controls(kind, count);
    pugi::xml_document parsed;
    parsed.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    pugi::xml_node controls = doc->GetControlsData();
    for (const pugi::xml_node& child : parsed.document_element().children()) controls.append_copy(child);
    return page;
  }

  std::unique_ptr<TFeskDocument> document;
  std::unique_ptr<TFeskPageWorkContainer> container;
  std::unique_ptr<TFeskPageWorker> worker;
};

Fixture& TheFixture() {
  static Fixture* fixture = new Fixture();  // lives until the program ends
  return *fixture;
}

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
