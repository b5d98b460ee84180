// Four threads writing 10,000 Info lines each through the logger, beside the same
// lines appended with plain buffered writes; the ratio of the two is the figure.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

#include "foundation/logger.h"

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

void BM_LoggerFourThreads(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    tavlo::ResetLogging();
    tavlo::SetLogPath(dir.path() + QStringLiteral("/logs"));
    tavlo::SetDefaultLogLevel(tavlo::TLevel::Info());
    tavlo::SetLogProcessID(static_cast<qint32>(QCoreApplication::applicationPid()));
    state.ResumeTiming();
    RunThreads([](int t) {
      auto& logger = tavlo::TLogger::GetInstance();
      for (int i = 0; i < kLinesPerThread; ++i) logger.Info(Line(t, i));
    });
  }
  state.SetItemsProcessed(state.iterations() * kThreads * kLinesPerThread);
}

void BM_PlainBufferedWritesFourThreads(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/plain.log"));
    file.open(QIODevice::WriteOnly | QIODevice::Append);
    QMutex lock;
    state.ResumeTiming();
    RunThreads([&](int t) {
      for (int i = 0; i < kLinesPerThread; ++i) {
        const QByteArray bytes = (Line(t, i) + QStringLiteral("\r\n")).toUtf8();
        QMutexLocker guard(&lock);
        file.write(bytes);
      }
    });
    file.close();
  }
  state.SetItemsProcessed(state.iterations() * kThreads * kLinesPerThread);
}

}  // namespace

BENCHMARK(BM_LoggerFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainBufferedWritesFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
