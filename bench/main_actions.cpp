// The main window's action update: one whole pass (read the editor's state,
// evaluate the rules, show the states on every action) against one evaluation of
// the rules alone. The counter pass_vs_rules is the pass's time over the
// evaluation's; per_action_vs_pass shows what evaluating the rules once per
// action, instead of once per idle tick, would cost against the pass.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <memory>

#include "elapsed_seconds.h"
#include "app/action_rules.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "support/against_floor.h"
#include "support/app_setup.h"

namespace {

using namespace tavlo::app;

// A project with two of three components selected.
TActionRuleState BusyState() {
  TActionRuleState s = TActionRuleState::AllAvailable();
  s.HasWorker = true;
  s.HasProject = true;
  s.HasDocument = true;
  s.HasPropPanel = true;
  s.CanSave = true;
  s.CanUndo = true;
  s.ItemCount = 3;
  s.SelCount = 2;
  return s;
}

using tavlo::bench::Seconds;

// Times the window's pass against the rules evaluated rounds times.
void RunPassAgainstRules(benchmark::State& state, int rounds, bool passOverRules, const char* counter) {
  tavlo::bench::SetUpAppOnce();
  TFrm_Main window;
  if (!window.FormCreate()) {
    state.SkipWithError("AppInit failed");
    return;
  }
  const TActionRuleState rules = BusyState();
  TMainActionStates previous = TMainActionStates::Initial();
  const auto pass = [&] { return Seconds([&] { window.ActionListUpdate(); }); };
  const auto evaluate = [&] {
    return Seconds([&] {
      for (int i = 0; i < rounds; ++i) {
        previous = EvaluateActionRules(rules, previous);
        benchmark::DoNotOptimize(previous);
      }
    });
  };
  if (passOverRules) {
    tavlo::bench::RunAgainstFloor(state, pass, evaluate, counter);
  } else {
    tavlo::bench::RunAgainstFloor(state, evaluate, pass, counter);
  }
}

void BM_UpdatePassAgainstRules(benchmark::State& state) { RunPassAgainstRules(state, 1, true, "pass_vs_rules"); }
BENCHMARK(BM_UpdatePassAgainstRules)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_PerActionEvaluationAgainstPass(benchmark::State& state) {
  RunPassAgainstRules(state, kMainActionCount, false, "per_action_vs_pass");
}
BENCHMARK(BM_PerActionEvaluationAgainstPass)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
