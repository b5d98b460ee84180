#pragma once

// The clock of the interaction run time and page transitions: one-shot timers
// and animations. By default Qt's timers and animation timer drive them; a test
// installs its own clock to step them at exact virtual milliseconds.

#include <QObject>
#include <QTimer>
#include <functional>

class QAbstractAnimation;

namespace tavlo::platform {

class TRunTimer;

class IRunClock {
 public:
  virtual ~IRunClock() = default;
  // Fires the timer once after ms (0 or less: at the next step); a second
  // call re-arms it.
  virtual void Schedule(TRunTimer* ATimer, int ms) = 0;
  // Forgets the timer; safe for one that is not scheduled.
  virtual void Cancel(TRunTimer* ATimer) = 0;
  // Starts the animation on this clock.
  virtual void StartAnimation(QAbstractAnimation* AAnimation) = 0;
};

// The installed clock, or none for Qt's own. Returns the previous one; the
// caller keeps ownership. Main thread only.
// test seam: a manual clock for tests.
IRunClock* SetRunClock(IRunClock* AClock);
IRunClock* RunClock();

// Starts an animation on the run clock.
void StartRunAnimation(QAbstractAnimation* AAnimation);

// A one-shot timer on the run clock. OnTimeout runs guarded: an exception it
// raises goes to the unhandled-exception handler.
class TRunTimer : public QObject {
  Q_OBJECT

 public:
  explicit TRunTimer(QObject* parent = nullptr);
  ~TRunTimer() override;

  std::function<void()> OnTimeout;

  void Start(int ms);
  void Stop();
  bool IsActive() const { return FActive; }
  int Interval() const { return FInterval; }
  // Called by the clock when the timer is due.
  void Fire();

 private:
  QTimer FTimer;
  IRunClock* FClock = nullptr;  // the clock that holds the timer, when not Qt's
  bool FActive = false;
  int FInterval = 0;
};

}  // namespace tavlo::platform
