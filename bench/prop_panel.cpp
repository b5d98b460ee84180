// The common property panel: the one-time Initia reported per row it makes,
// and LoadProperties of a selection of 1 and of 50 components, reported per
// selected component as well, so the growth per component shows.
#include <benchmark/benchmark.h>

#include <QList>
#include <memory>
#include <vector>

#include "components/base/com_model_manager.h"
#include "components/base/fesk_component.h"
#include "core/enum_display_texts.h"
#include "core/prop_map.h"
#include "foundation/enum_str_manager.h"
#include "foundation/language_loaders.h"
#include "foundation/message_strs.h"
#include "properties/prop_panels.h"
#include "support/built_in_locale.h"

namespace {

// Both benchmarks call this first. The static initialiser runs the lambda on the first call only,
// so the messages, enum texts, property map and component models are set up once per process and
// later calls cost a single check.
void SetUpOnce() {
  static const bool done = [] {
    BuiltInLocale locale;
    tavlo::TLanguageMessageLoader loader(&locale, &locale);
    const tavlo::TFeskLanguageID english = tavlo::BuiltInLanguages()[2];
    tavlo::InstallMessageStrs(loader.LoadLanguage(english, english));
    tavlo::RegisterCoreEnumTexts(tavlo::EnumStrManager());
    tavlo::TPropMap::Rebuild();
    tavlo::ComModelManager().SetLocaleSource([] { return tavlo::TFeskLanguageLocale::mslEnglish; });
    tavlo::ComModelManager().Init(tavlo::TFeskComponentSkinType::McWireframe);
    return tavlo::ComModelManager().Load();
  }();
  (void)done;
}

// A new panel is built in every iteration because Initia is a one-time step for a panel.
// Constructing, sizing and destroying the panel therefore fall inside the timing too.
void BM_CommonPanelInitia(benchmark::State& state) {
  SetUpOnce();
  std::size_t rows = 0;
  for (auto _ : state) {
    tavlo::TCommonPropertyPanel panel;
    panel.resize(260, 800);
    panel.Initia();
    rows = panel.PropControlCacheList().size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  // The inverted rate turns rows per second into seconds per row: 40 rows over 100 iterations in 2
  // s is 4000 / 2 = 2000 rows a second, shown as 0.5 ms.
  state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommonPanelInitia)->Unit(benchmark::kMillisecond);

const QString kTypes[] = {QStringLiteral("Button"), QStringLiteral("Label"), QStringLiteral("TextInput")};

void BM_CommonPanelLoadProperties(benchmark::State& state) {
  SetUpOnce();
  const int count = static_cast<int>(state.range(0));
  // The vector owns the components and the selection only points at them. Both are declared before
  // the panel, so the panel is destroyed first and does not outlive what it was given.
  std::vector<std::unique_ptr<tavlo::TFeskComponent>> coms;
  QList<tavlo::TFeskComponent*> selection;
  for (int i = 0; i < count; ++i) {
    // The types take turns, so a selection of 50 holds 17 buttons, 17 labels and 16 text inputs,
    // while a selection of 1 is a single button.
    coms.push_back(std::make_unique<tavlo::TFeskComponent>(nullptr, kTypes[i % 3], nullptr, -1));
    coms.back()->AfterConstruction();
    coms.back()->SetPoisition(static_cast<float>(10 * i), static_cast<float>(5 * i));
    selection << coms.back().get();
  }
  tavlo::TCommonPropertyPanel panel;
  panel.resize(260, 800);
  panel.Initia();
  // Initia has already run, so only the reloading of one selection into one panel is timed.
  for (auto _ : state) panel.LoadProperties(selection);
  state.counters["per_component"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommonPanelLoadProperties)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
