// The interaction run time against doing its work directly. "ratio" is the run
// time's cost over the direct calls': three targets with two immediate
// commands each from the start to the finish beside the six setters, and one
// frame of 100 parallel "Move" animations beside 100 SetX.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <chrono>
#include <memory>
#include <vector>

#include "components/base/fesk_root_group.h"
#include "core/interaction_model.h"
#include "interactions/command_registry.h"
#include "interactions/interactive_workers.h"
#include "support/fake_page_worker.h"
#include "support/manual_timeline.h"
#include "support/page_editor_kinds.h"

namespace {

using Clock = std::chrono::steady_clock;

// A page in preview with a source button and the targets.
struct TPage {
  // The order matters here: the component kinds are registered before FeskFactory() creates the
  // button and the shapes, the command registry is filled before a caller can add commands by
  // name, and the root exists before it is passed as the parent of each component.
  explicit TPage(int targets) {
    tavlo::bench::RegisterPageEditorKinds();
    tavlo::TInteractiveCommandRegistry::Initialise();
    tavlo::TInteractiveCommandRegistry::Rebuild();
    worker.isPreview = true;
    root = std::make_unique<tavlo::TFeskRootGroup>(nullptr, &worker);
    root->AfterConstruction();
    root->SetSize(QSizeF(2000, 2000));
    scene.addItem(root.get());
    worker.rootGroup = root.get();
    source = tavlo::FeskFactory().CreateComponent(QStringLiteral("Button"), root.get(), &worker, -1);
    for (int i = 0; i < targets; ++i) {
      // The parameter hides the member of the same name, so this-> is needed to reach the vector.
      this->targets.push_back(tavlo::FeskFactory().CreateComponent(QStringLiteral("Shape"), root.get(), &worker, -1));
    }
    tavlo::SetInteractiveManager(&manager);
  }
  // The global manager pointer is cleared before the manager member is destroyed, so it can't
  // dangle. addItem gave the scene ownership of the root; removeItem gives it back, leaving the
  // unique_ptr as the sole owner.
  ~TPage() {
    tavlo::SetInteractiveManager(nullptr);
    scene.removeItem(root.get());
  }
  // Hooks the command to "atClick" on the source's first entry, the same event and entry that
  // Click starts. A command added to another entry would not be started by Click.
  tavlo::TInteractiveCommand* Add(tavlo::TFeskComponent* target, const QString& name) {
    return source->AddInteractiveCmd(source->InteractiveEntries()->Items(0), QStringLiteral("atClick"), true, name, target)
        .Command;
  }
  // The result of Find is used unchecked, so the name must be a parameter that this command has.
  void SetParam(tavlo::TInteractiveCommand* command, const QString& name, const QVariant& value) {
    command->Params().Find(name)->Value = value;
  }
  void Preview() {
    root->SetIsPreview(true);
    for (tavlo::TFeskComponent* com : root->Items()) com->SetIsPreview(true);
  }
  void Click() {
    source->StartInteraction(QStringLiteral("atClick"), source->InteractiveEntries()->Items(0), nullptr);
  }

  // Members are destroyed in reverse order, so the root goes before the scene and the worker it
  // points to, and the manager goes before the timeline. Keep the root below those two when adding
  // fields.
  tavlo::test::ManualTimeline timeline;
  tavlo::TInteractiveManager manager;
  tavlo::test::FakePageWorker worker;
  QGraphicsScene scene;
  std::unique_ptr<tavlo::TFeskRootGroup> root;
  tavlo::TFeskComponent* source = nullptr;
  std::vector<tavlo::TFeskComponent*> targets;
};

void BM_ImmediateCommandsBesideSetters(benchmark::State& state) {
  TPage page(3);
  for (tavlo::TFeskComponent* target : page.targets) {
    page.SetParam(page.Add(target, QStringLiteral("Move")), QStringLiteral("AniInterpolation"), 0);
    page.Add(target, QStringLiteral("Set Color"));
  }
  page.Preview();
  Clock::duration run{}, direct{};
  float x = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    page.Click();
    // The timeline moves only when told to, so the advance belongs inside the timed part: it
    // carries the commands started by the click to their finish without waiting for real time.
    page.timeline.Advance(10);
    const auto t1 = Clock::now();
    for (tavlo::TFeskComponent* target : page.targets) {
      // The running x gives each call a new value: the targets get 1, 2, 3 in the first iteration
      // and 4, 5, 6 in the next. A constant would let a setter that skips equal values do nothing.
      target->SetX(x += 1);
      target->SetY(0);
      target->SetColor(0xFF00FF00u);
    }
    const auto t2 = Clock::now();
    run += t1 - t0;
    direct += t2 - t1;
  }
  // A ratio of the two sums over all iterations, not a mean of ratios. The lower bound keeps the
  // division from dividing by zero.
  state.counters["ratio"] = std::chrono::duration<double>(run).count() /
                            std::max(std::chrono::duration<double>(direct).count(), 1e-12);
}
BENCHMARK(BM_ImmediateCommandsBesideSetters);

void BM_HundredMoveAnimationsOneFrameBesideSetX(benchmark::State& state) {
  TPage page(100);
  for (tavlo::TFeskComponent* target : page.targets) {
    // A short duration would let the moves end while the loop is still running, and later frames
    // would have nothing left to step.
    page.SetParam(page.Add(target, QStringLiteral("Move")), QStringLiteral("AniDuration"), 1000000);
  }
  tavlo::TInteractiveBehaviour* behaviour =
      page.source->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atClick"))->Behaviours().Items(0);
  // Run one after another, the commands would not all be moving in the same frame, and a frame
  // could not be set beside 100 SetX calls.
  behaviour->ExecMode = tavlo::TInteractiveExecuteMode::emParallel;
  page.Preview();
  page.Click();
  // Starting the animations happens before the loop, so its cost stays out of the frame times.
  page.timeline.Advance(10);
  Clock::duration frames{}, direct{};
  float x = 0;
  for (auto _ : state) {
    // One frame: every animation takes one step.
    const auto t0 = Clock::now();
    page.timeline.Advance(1);
    const auto t1 = Clock::now();
    for (tavlo::TFeskComponent* target : page.targets) target->SetX(x += 0.001f);
    const auto t2 = Clock::now();
    frames += t1 - t0;
    direct += t2 - t1;
  }
  state.counters["ratio"] = std::chrono::duration<double>(frames).count() /
                            std::max(std::chrono::duration<double>(direct).count(), 1e-12);
}
BENCHMARK(BM_HundredMoveAnimationsOneFrameBesideSetX);

}  // namespace
