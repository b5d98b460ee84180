// A property panel creates some 31 colour boxes at start-up, but the user opens
// one drop-down at a time: construction must stay cheap and the first opening
// pays for the drop-down's 248 swatches, editors and rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "properties/colors_manager.h"
#include "properties/combo_color_box.h"

namespace {

constexpr int kBoxes = 31;

// The panel owns the boxes, so its destruction at the end of the iteration deletes them, and that
// time is counted with the construction.
void BM_Construct31ComboColorBoxes(benchmark::State& state) {
  for (auto _ : state) {
    QWidget panel;
    for (int i = 0; i < kBoxes; ++i) {
      auto* box = new tavlo::TLsComboColorBox(&panel);
      box->SetShowRecentColors(true);
      box->SetShowFavoriteolors(true);
      box->AfterConstruction();
    }
    benchmark::DoNotOptimize(panel.children().size());
  }
  // kIsRate does not scale by iterations, so the product is made here: 100 iterations are 3,100
  // boxes, and the inverted rate is the time for one.
  state.counters["per_box"] =
      benchmark::Counter(kBoxes * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Construct31ComboColorBoxes)->Unit(benchmark::kMicrosecond);

void BM_FirstDropDownOfOneBox(benchmark::State& state) {
  for (auto _ : state) {
    // A new panel and box per iteration make each DropDown a first one; building, closing and
    // deleting them stays off the clock.
    state.PauseTiming();
    auto panel = std::make_unique<QWidget>();
    panel->resize(800, 600);
    auto* box = new tavlo::TLsComboColorBox(panel.get());
    box->SetShowRecentColors(true);
    box->SetShowFavoriteolors(true);
    box->SetLocalRecentColors(&tavlo::GetColorsManager().GlobalRecentColors);
    box->SetLocalFavoriteColors(&tavlo::GetColorsManager().GlobalFavoriteColors);
    panel->show();
    state.ResumeTiming();
    box->DropDown(false);
    state.PauseTiming();
    box->Close(false);
    panel.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstDropDownOfOneBox)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, whose constructor picks the platform plugin; a value already
  // set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavlo::FreeColorsManager();
  return 0;
}
