// Four threads writing 10,000 Info lines each through the logger, beside the same
// lines appended with plain buffered writes. BM_LoggerThroughputRatio runs both in
// each iteration and reports the logger's throughput as a share of the plain one.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

#include "foundation/logger.h"
#include "support/against_floor.h"

namespace {

constexpr int kThreads = 4;
constexpr int kLinesPerThread = 10000;

QString Line(int thread, int i) {
  return QStringLiteral("worker %1 wrote line %2 of the benchmark run").arg(thread).arg(i);
}

template <typename Fn>
void RunThreads(Fn body) {
  std::vector<std::unique_ptr<QThread>> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back(QThread::create([t, &body] { body(t); }));
    threads.back()->start();
  }
  for (auto& thread : threads) thread->wait();
}

// Each returns the seconds its writing took, leaving set-up out.
double LoggerRun() {
  QTemporaryDir dir;
  tavlo::ResetLogging();
  tavlo::SetLogPath(dir.path() + QStringLiteral("/logs"));
  tavlo::SetDefaultLogLevel(tavlo::TLevel::Info());
  tavlo::SetLogProcessID(static_cast<qint32>(QCoreApplication::applicationPid()));
  QElapsedTimer timer;
  timer.start();
  RunThreads([](int t) {
    auto& logger = tavlo::TLogger::GetInstance();
    for (int i = 0; i < kLinesPerThread; ++i) logger.Info(Line(t, i));
  });
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  tavlo::ResetLogging();
  return seconds;
}

double PlainRun() {
  QTemporaryDir dir;
  QFile file(dir.path() + QStringLiteral("/plain.log"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return 0;
  QMutex lock;
  QElapsedTimer timer;
  timer.start();
  RunThreads([&](int t) {
    for (int i = 0; i < kLinesPerThread; ++i) {
      const QByteArray bytes = (Line(t, i) + QStringLiteral("\r\n")).toUtf8();
      QMutexLocker guard(&lock);
      file.write(bytes);
    }
  });
  file.close();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void BM_LoggerFourThreads(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(LoggerRun());
  state.SetItemsProcessed(state.iterations() * kThreads * kLinesPerThread);
}

void BM_PlainBufferedWritesFourThreads(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(PlainRun());
  state.SetItemsProcessed(state.iterations() * kThreads * kLinesPerThread);
}

void BM_LoggerThroughputRatio(benchmark::State& state) {
  tavlo::bench::RunAgainstFloor(state, LoggerRun, PlainRun, "throughput_vs_plain", true);
}

}  // namespace

BENCHMARK(BM_LoggerFourThreads)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PlainBufferedWritesFourThreads)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoggerThroughputRatio)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
