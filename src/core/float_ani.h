#pragma once

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <functional>

#include "core/interaction_types.h"

namespace tavlo {

// A property animation whose finish handler can tell an animation that was cut
// short (IsFinishByTernimate) from one that ran to its end. The handler runs
// once per run: at the natural end, or when Stop or Ternimate ends the run.
class TFeskFloatAni : public QPropertyAnimation {
  Q_OBJECT

 public:
  explicit TFeskFloatAni(QObject* owner = nullptr);

  std::function<void(TFeskFloatAni* sender)> OnFinish;

  bool IsFinishByTernimate() const { return FIsFinishByTernimate; }
  bool IsRunning() const { return state() != QAbstractAnimation::Stopped; }

  // Ends a running animation at its final value and calls the finish handler;
  // nothing when it is not running.
  void Stop();
  // Marks the animation as terminated, then stops it; when it is not running,
  // calls the finish handler directly. The mark stays set.
  void Ternimate();

 private:
  void DoFinish();
  bool FIsFinishByTernimate = false;
  int FFinishCount = 0;
};

// The easing curve of an interaction's animation easing, applied at the start
// (in) or at the end (out).
QEasingCurve::Type TransInterpolation2Fmx(TAniInterpolationType type, bool AOut = false);

}  // namespace tavlo
