// Phone list and pop-over: the first paint of a table view of 1,000 rows
// (the most items a text component's link list holds) against painting 1,000
// Labels, per row; measuring a pop-over of 10 and 1,000 items, per item (the
// cost per item should stay flat).
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <memory>
#include <vector>

#include "components/base/fesk_factory.h"
#include "components/basic/basic_kinds.h"
#include "components/mobile/mobile_kinds.h"
#include "components/mobile/segmented_bar_kinds.h"
#include "components/mobile/table_view_kinds.h"
#include "support/com_catalogue.h"

namespace {

// At 36 per row about 16 whole rows fit on this surface. The other rows are still handed to paint,
// in both the table and the label benchmark.
constexpr int kControlsSurfaceW = 340;
constexpr int kControlsSurfaceH = 600;
constexpr float kControlsRowH = 36;

tavlo::TFeskFactory& ControlsFactory() {
  static tavlo::TFeskFactory factory = [] {
    tavlo::TFeskFactory f;
    tavlo::RegisterBasicKinds(f);
    tavlo::RegisterMobileKinds(f);
    return f;
  }();
  return factory;
}

// The caller owns the control. It must be taken off its scene before it is freed, as every
// benchmark here does.
std::unique_ptr<tavlo::TFeskComponent> MakeControl(const char* type) {
  return std::unique_ptr<tavlo::TFeskComponent>(
      ControlsFactory().CreateComponent(QString::fromLatin1(type), nullptr, nullptr, -1));
}

// The eight endings take turns, so row 3 has none and row 8 starts again with " ->". Lines are
// joined by CR LF without one at the end; a count of 0 gives an empty text.
QString TableRows(int count) {
  static const char* suffixes[] = {" ->", " -p", " -n", "", " -+", " -f", " -r", " -v"};
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("Row %1").arg(i) + QString::fromLatin1(suffixes[i % 8]);
  return lines.join(QStringLiteral("\r\n"));
}

// Each pass paints a table view that was never painted (its accessories are recoloured).
void BM_TableViewFirstPaint(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const int rows = static_cast<int>(state.range(0));
  const QString text = TableRows(rows);
  QImage surface(kControlsSurfaceW, kControlsSurfaceH, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // Creating, sizing and filling the table is kept out of the time. A new table is needed on
    // each pass, because one painted before would no longer show the cost of a first paint.
    state.PauseTiming();
    QGraphicsScene scene;
    auto table = MakeControl("TableView");
    scene.addItem(table.get());
    // The height follows the row count: 1,000 rows make a table 36,000 high.
    table->SetSize(QSizeF(kControlsSurfaceW, rows * kControlsRowH));
    // The cast is unchecked and relies on the factory making a TFeskTableView for the type name
    // "TableView".
    static_cast<tavlo::TFeskTableView*>(table.get())->SetMultilineText(text);
    state.ResumeTiming();
    QPainter painter(&surface);
    table->paint(&painter, nullptr, nullptr);
    // Ended by hand so that finishing the painting still falls inside the timed part.
    painter.end();
    state.PauseTiming();
    scene.removeItem(table.get());
    // Freed while the timer is paused. Left to the end of the loop body, the deletion would run
    // after ResumeTiming and be counted; what remains there is an emptied scene.
    table.reset();
    state.ResumeTiming();
  }
  state.counters["time_per_row"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LabelsFirstPaint(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const int count = static_cast<int>(state.range(0));
  QImage surface(kControlsSurfaceW, kControlsSurfaceH, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    QGraphicsScene scene;
    std::vector<std::unique_ptr<tavlo::TFeskComponent>> labels;
    for (int i = 0; i < count; ++i) {
      auto label = MakeControl("Label");
      scene.addItem(label.get());
      label->SetPosition(QPointF(0, i * kControlsRowH));
      labels.push_back(std::move(label));
    }
    state.ResumeTiming();
    QPainter painter(&surface);
    // Each label is painted directly, without the scene's render, so none is skipped for lying
    // outside the surface. Label 20, at y = 720, is below the 600 high image and still gets its
    // paint call, which matches the table painting all its rows in one call.
    for (auto& label : labels) {
      // paint draws in the item's own coordinates, so the painter is moved to the label first;
      // save and restore keep these shifts from adding up.
      painter.save();
      painter.translate(label->Position());
      label->paint(&painter, nullptr, nullptr);
      painter.restore();
    }
    painter.end();
    state.PauseTiming();
    for (auto& label : labels) scene.removeItem(label.get());
    // As with the table, the labels are deleted before timing resumes.
    labels.clear();
    state.ResumeTiming();
  }
  state.counters["time_per_row"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PopOverMeasure(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const int items = static_cast<int>(state.range(0));
  QStringList words;
  for (int i = 0; i < items; ++i) words << QStringLiteral("item%1").arg(i);
  QGraphicsScene scene;
  auto pop = MakeControl("Control PopOver");
  scene.addItem(pop.get());
  auto* popOver = static_cast<tavlo::TFeskControlPopOver*>(pop.get());
  // The comma-separated text is set once, before the loop, so that the loop times MeasureText
  // alone.
  popOver->SetMultilineText(words.join(QLatin1Char(',')));
  // DoNotOptimize keeps the unused result from letting the compiler drop the call.
  for (auto _ : state) benchmark::DoNotOptimize(popOver->MeasureText());
  state.counters["time_per_item"] = benchmark::Counter(
      static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  scene.removeItem(pop.get());
}

BENCHMARK(BM_TableViewFirstPaint)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelsFirstPaint)->Arg(1000)->Unit(benchmark::kMillisecond);
// Two runs, with 10 and with 1,000 items. If the cost grows in line with the items, time_per_item
// is about equal in both.
BENCHMARK(BM_PopOverMeasure)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
