// Four threads writing 10,000 Info lines each through the logger, beside the same
// lines appended with plain buffered writes and with one write(2) per line.
// BM_LoggerThroughputRatio runs all three in each iteration and reports the
// logger's throughput as a share of each: the buffered one is out of the log's
// reach (each line is written when it is logged), the write per line is not.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <vector>

#include "foundation/logger.h"

namespace {

constexpr int kThreads = 4;
constexpr int kLinesPerThread = 10000;

// All three ways of writing build their text here, inside the timed part, so the formatting cost
// is the same on each side.
QString Line(int thread, int i) {
  return QStringLiteral("worker %1 wrote line %2 of the benchmark run").arg(thread).arg(i);
}

// Runs body(0) to body(3) at the same time and returns when all have ended. The threads share one
// body by reference, which holds because of the wait at the end; whatever body touches must cope
// with concurrent calls.
template <typename Fn>
void RunThreads(Fn body) {
  std::vector<std::unique_ptr<QThread>> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop changes it while threads are already
    // running. QThread::create returns a thread that has not started yet.
    threads.emplace_back(QThread::create([t, &body] { body(t); }));
    threads.back()->start();
  }
  // Destroying a QThread that is still running aborts the program, so each one is waited for
  // before the vector goes.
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
  // Comes after the time is read, so it isn't measured, and before dir goes out of scope and
  // deletes the folder holding the logs.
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
      // QFile is not thread-safe, so writes take turns. The line is built before the lock is
      // taken, which leaves only the copy into the buffer serialised.
      QMutexLocker guard(&lock);
      file.write(bytes);
    }
  });
  // Closing flushes what is still buffered, so the time is read afterwards to include it.
  file.close();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Needs no lock: with O_APPEND each write goes to the current end of the file, so lines from
// different threads don't overwrite one another. Returns 0 if the file can't be opened.
double WritePerLineRun() {
  QTemporaryDir dir;
  const QByteArray name = QFile::encodeName(dir.path() + QStringLiteral("/each.log"));
  const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  QElapsedTimer timer;
  timer.start();
  RunThreads([fd](int t) {
    for (int i = 0; i < kLinesPerThread; ++i) {
      const QByteArray bytes = (Line(t, i) + QStringLiteral("\r\n")).toUtf8();
      if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) return;
    }
  });
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  ::close(fd);
  return seconds;
}

void BM_LoggerFourThreads(benchmark::State& state) {
  // Only the seconds the run reports count as the iteration's time, so making and removing the
  // temporary folder stays out.
  for (auto _ : state) state.SetIterationTime(LoggerRun());
  state.SetItemsProcessed(state.iterations() * kThreads * kLinesPerThread);
}

void BM_PlainBufferedWritesFourThreads(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(PlainRun());
  state.SetItemsProcessed(state.iterations() * kThreads * kLinesPerThread);
}

void BM_LoggerThroughputRatio(benchmark::State& state) {
  double logger = 0;
  double plain = 0;
  double perLine = 0;
  for (auto _ : state) {
    const double seconds = LoggerRun();
    logger += seconds;
    plain += PlainRun();
    perLine += WritePerLineRun();
    // The iteration's time is the logger's alone; the other two runs show up only in the counters.
    state.SetIterationTime(seconds);
  }
  if (logger <= 0) return;
  // All runs write the same 40,000 lines, so throughput is the inverse of time and the share is
  // the other's time over the logger's. With 0.02 s plain and 0.1 s for the logger it is 0.2.
  state.counters["throughput_vs_plain"] = plain / logger;
  state.counters["throughput_vs_write_per_line"] = perLine / logger;
  const double runs = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plain * 1e3 / runs;
  state.counters["write_per_line_ms"] = perLine * 1e3 / runs;
}

}  // namespace

BENCHMARK(BM_LoggerFourThreads)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PlainBufferedWritesFourThreads)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoggerThroughputRatio)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
