#pragma once

#include <QList>
#include <QPointer>
#include <QtGlobal>
#include <vector>

#include "platform/run_clock.h"

class QAbstractAnimation;

namespace tavlo::test {

// A virtual clock for the run clock's timers and animations, installed for its
// lifetime. Advance moves time one millisecond at a time: every animation
// started before that millisecond steps by 1 ms, then the timers due by then
// fire in the order they fall due (ties in the order they were started).
class ManualTimeline final : public platform::IRunClock {
 public:
  ManualTimeline();
  ~ManualTimeline() override;
  ManualTimeline(const ManualTimeline&) = delete;
  ManualTimeline& operator=(const ManualTimeline&) = delete;

  qint64 Now() const { return FNow; }
  void Advance(int ms);
  // Advances to the virtual time.
  void AdvanceTo(qint64 at) { Advance(static_cast<int>(at - FNow)); }
  int PendingTimers() const { return static_cast<int>(FTimers.size()); }
  int RunningAnimations() const;

  void Schedule(platform::TRunTimer* ATimer, int ms) override;
  void Cancel(platform::TRunTimer* ATimer) override;
  void StartAnimation(QAbstractAnimation* AAnimation) override;

 private:
  struct TDue {
    platform::TRunTimer* Timer;
    qint64 At;
    quint64 Seq;
  };
  void FireDue();
  void StepAnimations();

  platform::IRunClock* FPrevious = nullptr;
  qint64 FNow = 0;
  quint64 FSeq = 0;
  std::vector<TDue> FTimers;
  QList<QPointer<QAbstractAnimation>> FAnimations;
};

}  // namespace tavlo::test
