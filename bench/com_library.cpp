// Building the component library's lists off screen, for the whole catalogue
// and for its first half, so the cost per tile shows as the difference.
#include <benchmark/benchmark.h>

#include "app/main_form.h"
#include "components/base/com_model_manager.h"
#include "support/app_setup.h"

namespace {

void BM_BuildComLibraryLists(benchmark::State& state) {
  tavlo::bench::SetUpAppOnce();
  tavlo::app::TFrm_Main window;
  if (!window.FormCreate()) {
    state.SkipWithError("AppInit failed");
    return;
  }
  std::vector<tavlo::TFeskComModel*> models = tavlo::ComModelManager().Models();
  models.resize(models.size() * static_cast<size_t>(state.range(0)) / 100);
  for (auto _ : state) window.BuildComLibraryLists(models);
  state.counters["models"] = static_cast<double>(models.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(models.size()));
}
// Percent of the catalogue's models.
BENCHMARK(BM_BuildComLibraryLists)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
