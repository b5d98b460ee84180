// The side panel of the real main window loading a selection: one Button, and
// 50 components of mixed kinds, reported per selected component as well, so
// the growth per component shows.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QList>
#include <memory>
#include <vector>

#include "app/main_form.h"
#include "app/panels/prop_panel_container.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_factory.h"
#include "support/app_setup.h"

namespace {

const QStringList& Kinds() {
  static const QStringList kinds{"Button", "Label", "Image", "TextInput", "RadioButtonGroup"};
  return kinds;
}

void BM_SidePanelLoadComProperties(benchmark::State& state) {
  // Comes before the window is built, so that FormCreate finds the program's units initialised and
  // the data folder redirected.
  tavlo::bench::SetUpAppOnce();
  tavlo::app::TFrm_Main window;
  if (!window.FormCreate()) {
    state.SkipWithError("AppInit failed");
    return;
  }
  tavlo::app::TFeskPropPanelContainer* panel = window.PropPanelContainer();
  const int count = static_cast<int>(state.range(0));
  QGraphicsScene scene;
  std::vector<std::unique_ptr<tavlo::TFeskComponent>> coms;
  QList<tavlo::TFeskComponent*> selection;
  for (int i = 0; i < count; ++i) {
    // Kinds repeat every five components: an argument of 1 loads a single Button, while 50 loads
    // ten of each kind.
    coms.emplace_back(tavlo::FeskFactory().CreateComponent(Kinds().at(i % Kinds().size()), nullptr, nullptr, -1));
    // The scene counts as an owner of an item added to it, as does the unique_ptr; the removeItem
    // loop at the end hands ownership back before anything is destroyed.
    scene.addItem(coms.back().get());
    coms.back()->SetPosition(QPointF(10.0 * i, 5.0 * i));
    selection << coms.back().get();
  }
  for (auto _ : state) panel->LoadComProperties(nullptr, selection);
  // Rate and invert together give time divided by components loaded: 100 iterations of 50
  // components in 2 s report 2 / 5000, or 0.4 ms each.
  state.counters["per_component"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The panel was handed raw pointers, so its list is cleared while the components still exist.
  panel->ClearBuilderComListAfterSelComsDelete();
  for (auto& com : coms) scene.removeItem(com.get());
}
BENCHMARK(BM_SidePanelLoadComProperties)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
