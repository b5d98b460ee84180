// Opening the flow chart: phone projects of 50 and 500 pages (375 x 667, six a
// row in device frames, three buttons a page linking up to two rows away, a
// shape and a label). One iteration loads the pages into a new chart in a
// shown 1600 x 1000 view until every line is routed and the boxes of the
// first screen show their pictures, then paints that screen once.
// - cold: an empty picture cache, so the first screen's pages are rendered;
//   warm: a cache filled beforehand with every page's picture and links.
// - per_page_ms: the time per page; peak_KiB_per_page: the rise of the
//   process's peak resident size over the iteration, per page.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>

#include "document/fesk_document.h"
#include "flowchart/executor.h"
#include "flowchart/page_flow_content.h"
#include "support/page_editor_kinds.h"
#include "support/process_memory.h"

namespace {

using namespace tavlo;

constexpr QSize kPhone(375, 667);
constexpr int kPerRow = 6;

QByteArray PhoneControls(int index, const QList<QString>& targets) {
  QString xml = QStringLiteral("<controls>");
  xml += QStringLiteral(R"(<control controlID="s%1" controlTypeID="Shape" x="20" y="20" w="335" h="160" zOrder="0"/>)")
             .arg(index);
  xml += QStringLiteral(R"(<control controlID="l%1" controlTypeID="Label" x="20" y="200" w="335" h="30" zOrder="1"/>)")
             .arg(index);
  for (int k = 0; k < targets.size(); ++k) {
    xml += QStringLiteral(
               R"x(<control controlID="b%1_%2" controlTypeID="Button" x="%3" y="%4" w="100" h="40" zOrder="%5">)x"
               R"x(<links><link targetPageID="%6"><area coords="(0,0,100,40)"/></link></links></control>)x")
               .arg(index)
               .arg(k)
               .arg(20 + k * 115)
               .arg(400 + k * 60)
               .arg(k + 2)
               .arg(targets[k]);
  }
  return (xml + QStringLiteral("</controls>")).toUtf8();
}

struct PhoneProject {
  explicit PhoneProject(int pages) {
    bench::RegisterPageEditorKinds();
    TExecutor::Initialise();
    document = std::make_unique<TFeskDocument>();
    document->ProjectParam().Params.FeskPlatform = TFeskPlatform::MtMobile;
    document->ProjectParam().Params.FDefaultPageSize = kPhone;
    for (int i = 0; i < pages; ++i) {
      list.append(bench::AddPlatformPage(*document, TFeskPlatform::MtMobile, kPhone, QStringLiteral("P%1").arg(i),
                                         QByteArray("<controls/>"), kPhone));
    }
    // The links name pages by ID, so the controls go in once every page is there.
    unsigned seed = 12345;
    for (int i = 0; i < pages; ++i) {
      QList<QString> targets;
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        int target = std::clamp(i + int((seed >> 16) % 25) - 12, 0, pages - 1);
        if (target == i) target = (i + 1) % pages;
        targets.append(list[target]->ID());
      }
      pugi::xml_document parsed;
      const QByteArray controls = PhoneControls(i, targets);
      parsed.load_buffer(controls.constData(), static_cast<size_t>(controls.size()));
      pugi::xml_node stored = list[i]->GetPageDocument()->GetControlsData();
      for (const pugi::xml_node& child : parsed.document_element().children()) stored.append_copy(child);
    }
  }
  std::unique_ptr<TFeskDocument> document;
  QList<TFeskPage*> list;
};

PhoneProject& ProjectOf(int pages) {
  static std::map<int, PhoneProject*> made;
  PhoneProject*& project = made[pages];
  if (project == nullptr) project = new PhoneProject(pages);  // lives until the program ends
  return *project;
}

std::unique_ptr<TPageFlowScrollView> ShownView(const QString& cacheFolder) {
  auto view = std::make_unique<TPageFlowScrollView>(nullptr, cacheFolder);
  view->resize(1600, 1000);
  view->show();
  QCoreApplication::processEvents();
  view->Content()->Params().SetPageShowMode(TFlowChartShowMode::smFixedRowPageSize);
  view->Content()->Params().SetFixedRowPageCount(kPerRow);
  return view;
}

void WaitLoaded(TPageFlowChartContent& content) {
  while (!content.IsPagesLoadDone()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_OpenFlowChart(benchmark::State& state) {
  const int pages = int(state.range(0));
  const bool warm = state.range(1) != 0;
  PhoneProject& project = ProjectOf(pages);
  QTemporaryDir caches;
  const QString warmFolder = caches.filePath(QStringLiteral("warm"));
  if (warm) {
    // Every page's picture and links go into the cache, kept when the chart closes.
    auto view = ShownView(warmFolder);
    TPageFlowChartContent& content = *view->Content();
    content.LoadPages(project.document.get(), project.list);
    WaitLoaded(content);
    content.LoadRange(0, int(content.Height()));
    WaitLoaded(content);
  }
  double seconds = 0;
  double peakKiB = 0;
  int round = 0;
  for (auto _ : state) {
    auto view = ShownView(warm ? warmFolder : caches.filePath(QStringLiteral("cold%1").arg(++round)));
    TPageFlowChartContent& content = *view->Content();
    bench::ResetPeak();
    const qint64 before = bench::StatusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    content.LoadPages(project.document.get(), project.list);
    WaitLoaded(content);
    QPixmap screen = view->viewport()->grab();
    benchmark::DoNotOptimize(screen);
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    peakKiB += double(bench::StatusKiB("VmHWM") - before);
    if (content.LinkLines().Count() == 0) state.SkipWithError("no line was routed");
  }
  const double iterations = double(state.iterations());
  state.counters["per_page_ms"] = seconds * 1e3 / iterations / pages;
  state.counters["peak_KiB_per_page"] = peakKiB / iterations / pages;
}
BENCHMARK(BM_OpenFlowChart)
    ->ArgNames({"pages", "warm"})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
