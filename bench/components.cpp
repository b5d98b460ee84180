// Start-up work of the component model: the catalogue (Init plus Load) and the
// filling of the default-value table. Each reports its time as a ratio to
// parsing the same JSON alone, so the cost of building models, loading
// thumbnails and resolving bases shows apart from the JSON reader.
#include <benchmark/benchmark.h>

#include <QFile>
#include <chrono>

#include "components/base/com_default_data.h"
#include "components/base/com_model_manager.h"
#include "components/base/components_resources.h"
#include "components/base/lenient_json.h"

namespace {

using Clock = std::chrono::steady_clock;

QByteArray ResourceBytes(const QString& name) {
  tavlo::InitComponentResources();
  QFile file(name);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Seconds for n parses of the text alone.
double ParseSeconds(const QByteArray& json, benchmark::IterationCount n) {
  const auto start = Clock::now();
  for (benchmark::IterationCount i = 0; i < n; ++i) benchmark::DoNotOptimize(tavlo::ParseLenientJson(json));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_CatalogueInitAndLoad(benchmark::State& state) {
  const QByteArray json = ResourceBytes(tavlo::kComsModelResource);
  tavlo::TFeskComModelManager manager;
  manager.SetLocaleSource([] { return tavlo::TFeskLanguageLocale::mslEnglish; });
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    manager.Init(tavlo::TFeskComponentSkinType::McWireframe);
    if (!manager.Load()) state.SkipWithError("the catalogue did not load");
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["ratio_to_parse"] = seconds / ParseSeconds(json, state.iterations());
}
BENCHMARK(BM_CatalogueInitAndLoad)->Unit(benchmark::kMillisecond);

void BM_DefaultTableFill(benchmark::State& state) {
  const QByteArray json = ResourceBytes(tavlo::kDefaultDataResource);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    tavlo::TFeskComDefaultDataMaps maps;
    maps.LoadFromResource();
    benchmark::DoNotOptimize(maps.Count());
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["ratio_to_parse"] = seconds / ParseSeconds(json, state.iterations());
}
BENCHMARK(BM_DefaultTableFill)->Unit(benchmark::kMicrosecond);

}  // namespace
