// Shared main of the benchmark programs: a Qt application object for the code
// that needs one (widgets included, off screen unless told otherwise), then
// Google Benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "foundation/side_work.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // As the program does.
  tavlo::KeepPoolThreads();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
