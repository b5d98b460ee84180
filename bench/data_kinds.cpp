// Data grid and tree: parsing, measuring and first paint of N lines, per line,
// against one Label holding the same text (compare the ratios; the time per
// line should stay flat as N grows). Lists hold at most 1,000 items, so the
// largest tree and grid are 1,000 lines.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <memory>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_text_component.h"
#include "components/basic/basic_kinds.h"
#include "components/data/data_kinds.h"
#include "support/com_catalogue.h"

namespace {

constexpr int kDataSurfaceW = 400;
constexpr int kDataSurfaceH = 600;

tavlo::TFeskFactory& DataFactory() {
  static tavlo::TFeskFactory factory = [] {
    tavlo::TFeskFactory f;
    tavlo::RegisterBasicKinds(f);
    tavlo::RegisterDataKinds(f);
    return f;
  }();
  return factory;
}

QString GridLines(int count) {
  QStringList lines{QStringLiteral("Name ^, Age ^v, Date v, Done")};
  for (int i = 1; i < count; ++i)
    lines << QStringLiteral("Person %1, %2, 2001-01-%3, %4").arg(i).arg(i % 90).arg(i % 28 + 1).arg(i % 2 ? "[x]" : "[]");
  return lines.join(QStringLiteral("\r\n"));
}

QString TreeLines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    const int level = i % 4;
    lines << QString(level, u'.') + (level < 3 ? QStringLiteral("[-]Folder %1") : QStringLiteral("File %1")).arg(i);
  }
  return lines.join(QStringLiteral("\r\n"));
}

// Each pass makes the component, sets the text (parsing) and paints it once
// (measuring and drawing).
void RunFirstPaint(benchmark::State& state, const char* type, const QString& text) {
  tavlo::bench::LoadComCatalogue();
  QImage surface(kDataSurfaceW, kDataSurfaceH, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    QGraphicsScene scene;
    std::unique_ptr<tavlo::TFeskComponent> com(
        DataFactory().CreateComponent(QString::fromLatin1(type), nullptr, nullptr, -1));
    scene.addItem(com.get());
    com->SetSize(QSizeF(kDataSurfaceW, kDataSurfaceH));
    state.ResumeTiming();
    static_cast<tavlo::TFeskTextComponent*>(com.get())->SetMultilineText(text);
    QPainter painter(&surface);
    com->paint(&painter, nullptr, nullptr);
    painter.end();
    state.PauseTiming();
    scene.removeItem(com.get());
    com.reset();
    state.ResumeTiming();
  }
  state.counters["time_per_line"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DataGrid(benchmark::State& state) { RunFirstPaint(state, "DataGrid", GridLines(static_cast<int>(state.range(0)))); }
void BM_DataGridTextInLabel(benchmark::State& state) {
  RunFirstPaint(state, "Label", GridLines(static_cast<int>(state.range(0))));
}
void BM_Tree(benchmark::State& state) { RunFirstPaint(state, "Tree", TreeLines(static_cast<int>(state.range(0)))); }
void BM_TreeTextInLabel(benchmark::State& state) {
  RunFirstPaint(state, "Label", TreeLines(static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_DataGrid)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataGridTextInLabel)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tree)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeTextInLabel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
