#pragma once

// Runs an operation and its floor (the same work done with plain calls) once
// per iteration, both returning their seconds; the operation's time is the
// iteration time, and the floor starts once the pool threads are idle.
// Reports the ratio of the summed times as the counter name: operation over
// floor, or with floorOverOperation floor over operation (the operation's
// throughput as a share of the floor's).
#include <benchmark/benchmark.h>

#include <QThread>
#include <QThreadPool>

#include <string>

namespace tavlo::bench {

template <class Op, class Floor>
void RunAgainstFloor(benchmark::State& state, Op&& op, Floor&& floor, const std::string& name = "vs_floor",
                     bool floorOverOperation = false) {
  double measured = 0;
  double underneath = 0;
  for (auto _ : state) {
    const double a = op();
    // Work the operation left to pool threads (pictures looked at late, a
    // replaced file let go) must not land in the floor's time. Not
    // waitForDone: it also ends the threads, which the program keeps.
    while (QThreadPool::globalInstance()->activeThreadCount() > 0) QThread::yieldCurrentThread();
    const double b = floor();
    measured += a;
    underneath += b;
    state.SetIterationTime(a);
  }
  const double ratio = floorOverOperation ? (measured > 0 ? underneath / measured : 0)
                                          : (underneath > 0 ? measured / underneath : 0);
  state.counters[name] = ratio;
  state.counters["floor_ms"] = underneath * 1e3 / static_cast<double>(state.iterations());
}

}  // namespace tavlo::bench
