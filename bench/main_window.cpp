// The main window's construction sequence (AppInit) off screen: the whole
// sequence per iteration, with each step's share of it as a counter in percent.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QMap>

#include "app/main_form.h"
#include "support/app_setup.h"

namespace {

void BM_AppInit(benchmark::State& state) {
  tavlo::bench::SetUpAppOnce();
  QMap<QString, qint64> spent;  // nanoseconds per step
  QElapsedTimer clock;
  QString running;
  tavlo::app::TFrm_Main::SetAppInitStepHook([&](const QString& step) {
    if (!running.isEmpty()) spent[running] += clock.nsecsElapsed();
    running = step;
    clock.start();
  });
  for (auto _ : state) {
    tavlo::app::TFrm_Main window;
    running.clear();
    if (!window.FormCreate()) {
      state.SkipWithError("AppInit failed");
      break;
    }
    if (!running.isEmpty()) spent[running] += clock.nsecsElapsed();
    running.clear();
  }
  tavlo::app::TFrm_Main::SetAppInitStepHook({});
  qint64 total = 0;
  for (qint64 ns : spent) total += ns;
  const QStringList& steps = tavlo::app::TFrm_Main::AppInitStepNames();
  for (int i = 0; i < steps.size(); ++i) {
    const QString key = QStringLiteral("%1 %2 %").arg(i + 1, 2, 10, QLatin1Char('0')).arg(steps[i]);
    state.counters[key.toStdString()] = total > 0 ? 100.0 * static_cast<double>(spent.value(steps[i])) / total : 0;
  }
}
BENCHMARK(BM_AppInit)->Unit(benchmark::kMillisecond);

}  // namespace
