// Rebuilding the design-system resource panel for 300, 1,500 and 3,000 picture
// resources in one section, beside creating the same number of plain widgets in
// the same run (vs_floor; per resource the ratio should stay flat across the
// sizes). decoded_after_scroll is the largest number of decoded pictures seen
// while stepping a 400-high band through the whole panel (the band holds at most
// five rows of three tiles).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <vector>

#include "libraries/designsystem/design_sections.h"
#include "libraries/designsystem/lib_data.h"
#include "support/against_floor.h"

namespace {

using namespace tavlo;

void BM_DesignPanelRebuild(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("p.png"));
  QImage picture(20, 20, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  picture.save(file);
  TSectionData section(nullptr, TEntityType::rtLogo, QStringLiteral("lib"));
  section.FID = QStringLiteral("s");
  for (int i = 0; i < count; ++i) {
    auto res = std::make_unique<TBitmapResData>();
    res->FResID = QStringLiteral("r%1").arg(i);
    res->FResName = res->FResID;
    res->FNeedUpdate = false;
    res->FFileName = file;
    section.Append(std::move(res));
  }
  std::vector<TResDataBase*> all;
  for (const auto& res : section.Resources()) all.push_back(res.get());
  QWidget viewport;
  viewport.resize(298, 400);
  TResPanel panel(&viewport);
  panel.resize(298, 10);
  tavlo::bench::RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        panel.Clear();
        panel.BuilderSections({{&section, all}});
        panel.Measure();
        panel.LoadResWhenInViewPort(QPointF(0, 0));
        return timer.nsecsElapsed() * 1e-9;
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        QWidget holder;
        for (int i = 0; i < count; ++i) new QWidget(&holder);
        return timer.nsecsElapsed() * 1e-9;
      });
  int largest = 0;
  for (int top = 0; top < panel.height(); top += 50) {
    panel.RecyclingResource(static_cast<float>(top));
    panel.LoadResWhenInViewPort(QPointF(0, top));
    largest = std::max(largest, panel.DecodedCount());
  }
  state.counters["decoded_after_scroll"] = largest;
  state.counters["per_resource_us"] = benchmark::Counter(static_cast<double>(count) * 1e-6,
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_DesignPanelRebuild)->Arg(300)->Arg(1500)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
