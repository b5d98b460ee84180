/*
 * Runs timers and animations on virtual time that moves when Advance is called. Schedule and
 * StartAnimation fill two lists, and Advance works through both for each millisecond. Callbacks
 * run during that work and may change either list, so the loops are built to allow it.
 */
#include "support/manual_timeline.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace tavlo::test {

ManualTimeline::ManualTimeline() { FPrevious = platform::SetRunClock(this); }

ManualTimeline::~ManualTimeline() {
  platform::SetRunClock(FPrevious);
  for (const QPointer<QAbstractAnimation>& ani : std::as_const(FAnimations)) {
    if (ani != nullptr) ani->stop();
  }
}

int ManualTimeline::RunningAnimations() const {
  int count = 0;
  for (const QPointer<QAbstractAnimation>& ani : FAnimations) {
    if (ani != nullptr && ani->state() != QAbstractAnimation::Stopped) ++count;
  }
  return count;
}

void ManualTimeline::Schedule(platform::TRunTimer* ATimer, int ms) {
  Cancel(ATimer);
  // Due time is absolute: 50 ms asked at FNow 100 gives 150, and a negative delay counts as 0.
  FTimers.push_back({ATimer, FNow + std::max(ms, 0), ++FSeq});
}

void ManualTimeline::Cancel(platform::TRunTimer* ATimer) {
  std::erase_if(FTimers, [ATimer](const TDue& due) { return due.Timer == ATimer; });
}

void ManualTimeline::StartAnimation(QAbstractAnimation* AAnimation) {
  AAnimation->start();
  // An animation of zero duration finishes inside start(), so it is not tracked.
  if (AAnimation->state() != QAbstractAnimation::Running) return;
  // Held off Qt's own animation timer; Advance moves it.
  AAnimation->pause();
  AAnimation->setCurrentTime(0);
  FAnimations << QPointer<QAbstractAnimation>(AAnimation);
}

void ManualTimeline::FireDue() {
  for (;;) {
    auto next = FTimers.end();
    for (auto it = FTimers.begin(); it != FTimers.end(); ++it) {
      if (it->At > FNow) continue;
      if (next == FTimers.end() || it->At < next->At || (it->At == next->At && it->Seq < next->Seq)) next = it;
    }
    if (next == FTimers.end()) return;
    platform::TRunTimer* timer = next->Timer;
    // Erased before firing, since Fire may schedule this timer again; the scan then restarts
    // because iterators may be stale.
    FTimers.erase(next);
    timer->Fire();
  }
}

void ManualTimeline::StepAnimations() {
  // Iterates a copy: a step can start another animation, which then first moves in the next
  // millisecond.
  const QList<QPointer<QAbstractAnimation>> running = FAnimations;
  for (const QPointer<QAbstractAnimation>& ani : running) {
    if (ani == nullptr || ani->state() == QAbstractAnimation::Stopped) continue;
    ani->setCurrentTime(ani->currentTime() + 1);
  }
  FAnimations.removeIf([](const QPointer<QAbstractAnimation>& ani) {
    return ani == nullptr || ani->state() == QAbstractAnimation::Stopped;
  });
}

void ManualTimeline::Advance(int ms) {
  // Timers already due, such as 0 ms ones, fire before time moves, even for Advance(0).
  FireDue();
  for (int i = 0; i < ms; ++i) {
    ++FNow;
    StepAnimations();
    FireDue();
  }
  // Objects released during the steps go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace tavlo::test
