// Phone status bars: repainting 500 bars whose recoloured pictures are kept
// against painting 500 plain filled rectangles of their size, and one bar's
// first paint (which recolours its picture) against a repaint.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "components/base/fesk_factory.h"
#include "components/mobile/bar_kinds.h"
#include "components/mobile/mobile_kinds.h"
#include "support/com_catalogue.h"

namespace {

constexpr int kBarsWide = 5;
constexpr int kBarW = 340;
constexpr int kBarH = 20;

// The static local is filled once, on the first call, and handed out by reference, so the
// registration runs a single time and both bar benchmarks create from the same factory.
tavlo::TFeskFactory& Factory() {
  static tavlo::TFeskFactory factory = [] {
    tavlo::TFeskFactory f;
    tavlo::RegisterMobileKinds(f);
    return f;
  }();
  return factory;
}

// Integer arithmetic lays the bars out row by row: bar 7 is in column 7 % 5 = 2 and row 7 / 5 = 1,
// so its corner is at (680, 20).
QRectF Place(int i) { return QRectF(i % kBarsWide * kBarW, i / kBarsWide * kBarH, kBarW, kBarH); }

void BM_RepaintStatusBars(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const int count = static_cast<int>(state.range(0));
  // The extra row leaves room for a last row that is not full: 500 bars give 101 rows, an area of
  // 1700 x 2020.
  const QRectF area(0, 0, kBarsWide * kBarW, (count / kBarsWide + 1) * kBarH);
  QGraphicsScene scene(area);
  std::vector<std::unique_ptr<tavlo::TFeskComponent>> bars;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<tavlo::TFeskComponent> bar(
        Factory().CreateComponent(QStringLiteral("StatusBar(IOS)"), nullptr, nullptr, -1));
    // The scene takes ownership of an added item while bars holds it too; the removeItem calls at
    // the end undo this before the bars are freed.
    scene.addItem(bar.get());
    bar->SetPosition(Place(i).topLeft());
    bars.push_back(std::move(bar));
  }
  QImage surface(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  {
    // The inner block ends this painter before the loop opens its own, as an image can have just
    // one active painter at a time.
    QPainter first(&surface);
    scene.render(&first, area, area);  // makes the recoloured copies
  }
  for (auto _ : state) {
    QPainter painter(&surface);
    scene.render(&painter, area, area);
  }
  // An inverted rate reads as seconds per bar: a pass of 5 ms over 500 bars shows as 10 us.
  state.counters["time_per_bar"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  for (auto& bar : bars) scene.removeItem(bar.get());
}

void BM_PaintPlainRectangles(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const QRectF area(0, 0, kBarsWide * kBarW, (count / kBarsWide + 1) * kBarH);
  QImage surface(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // The painter is made inside the timed loop, as in the bars' loop, so both results carry its
    // setup.
    QPainter painter(&surface);
    for (int i = 0; i < count; ++i) painter.fillRect(Place(i), Qt::black);
  }
  state.counters["time_per_bar"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One bar painted after a colour change drops its copy (first paint), or again as it is.
void PaintOneBar(benchmark::State& state, bool recolour) {
  tavlo::bench::LoadComCatalogue();
  QGraphicsScene scene(0, 0, kBarW, kBarH);
  std::unique_ptr<tavlo::TFeskComponent> bar(
      Factory().CreateComponent(QStringLiteral("StatusBar(IOS)"), nullptr, nullptr, -1));
  scene.addItem(bar.get());
  QImage surface(kBarW, kBarH, QImage::Format_ARGB32_Premultiplied);
  bool light = false;
  for (auto _ : state) {
    if (recolour) {
      // Flipping first makes each pass set a colour that differs from the previous one: white,
      // black, white and so on.
      light = !light;
      bar->SetColor(light ? 0xFFFFFFFFu : 0xFF000000u);
    }
    QPainter painter(&surface);
    // Painting the item directly leaves the scene's own traversal out of the figure, unlike
    // BM_RepaintStatusBars, which goes through render.
    bar->paint(&painter, nullptr, nullptr);
  }
  scene.removeItem(bar.get());
}

void BM_StatusBarFirstPaint(benchmark::State& state) { PaintOneBar(state, true); }
void BM_StatusBarRepaint(benchmark::State& state) { PaintOneBar(state, false); }

BENCHMARK(BM_RepaintStatusBars)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPlainRectangles)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusBarFirstPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusBarRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
