#pragma once

#include <QElapsedTimer>

namespace tavlo::bench {

// Wall-clock seconds one call of fn takes.
template <class Fn>
double Seconds(Fn&& fn) {
  QElapsedTimer clock;
  clock.start();
  fn();
  return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

}  // namespace tavlo::bench
