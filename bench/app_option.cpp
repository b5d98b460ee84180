// Start-up cost of the settings: loading a full settings file and saving it,
// each measured on its own (the start-up path does one of each).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "foundation/app_option.h"

namespace {

void SetUpDataRoot(QTemporaryDir& dir) {
  qputenv("XDG_DATA_HOME", dir.path().toUtf8());
  tavlo::TAppOption option;
  for (int i = 0; i < 50; ++i)
    option.Worker().InteractiveEventType().Push(QStringLiteral("type%1").arg(i), QStringLiteral("OnClick"));
  option.Save();
}

void BM_LoadSettings(benchmark::State& state) {
  QTemporaryDir dir;
  SetUpDataRoot(dir);
  for (auto _ : state) benchmark::DoNotOptimize(tavlo::LoadAppOption());
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

void BM_SaveSettings(benchmark::State& state) {
  QTemporaryDir dir;
  SetUpDataRoot(dir);
  auto option = tavlo::LoadAppOption();
  for (auto _ : state) benchmark::DoNotOptimize(option->Save());
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

