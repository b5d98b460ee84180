/*
 * Routes one-shot timers and animations through an installed clock, or through Qt when none is
 * set. A TRunTimer remembers the clock it was scheduled on, and both that clock and the inner
 * QTimer report back through Fire.
 */
#include "platform/run_clock.h"

#include <QAbstractAnimation>

#include "platform/application.h"

namespace tavlo::platform {

namespace {
IRunClock* gClock = nullptr;
}  // namespace

IRunClock* SetRunClock(IRunClock* AClock) {
  IRunClock* previous = gClock;
  gClock = AClock;
  return previous;
}

IRunClock* RunClock() { return gClock; }

void StartRunAnimation(QAbstractAnimation* AAnimation) {
  if (AAnimation == nullptr) return;
  if (gClock != nullptr) {
    gClock->StartAnimation(AAnimation);
  } else {
    AAnimation->start();
  }
}

TRunTimer::TRunTimer(QObject* parent) : QObject(parent) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TRunTimer::Fire);
}

TRunTimer::~TRunTimer() {
  // A clock that has since been replaced may be gone, so it is called only while still installed.
  if (FClock != nullptr && FClock == gClock) FClock->Cancel(this);
}

void TRunTimer::Start(int ms) {
  Stop();
  FInterval = ms < 0 ? 0 : ms;
  FActive = true;
  FClock = gClock;
  if (FClock != nullptr) {
    FClock->Schedule(this, FInterval);
  } else {
    FTimer.start(FInterval);
  }
}

void TRunTimer::Stop() {
  FActive = false;
  FTimer.stop();
  if (FClock != nullptr && FClock == gClock) FClock->Cancel(this);
  FClock = nullptr;
}

void TRunTimer::Fire() {
  if (!FActive) return;
  // State is cleared before the handler runs, so the handler can start the timer again.
  FActive = false;
  FClock = nullptr;
  // A copy: the handler may free this timer.
  const std::function<void()> handler = OnTimeout;
  if (handler) Guarded(handler);
}

}  // namespace tavlo::platform
