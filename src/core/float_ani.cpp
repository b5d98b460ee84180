#include "core/float_ani.h"

namespace tavlo {

TFeskFloatAni::TFeskFloatAni(QObject* owner) : QPropertyAnimation(owner) {
  connect(this, &QAbstractAnimation::finished, this, &TFeskFloatAni::DoFinish);
}

void TFeskFloatAni::DoFinish() {
  ++FFinishCount;
  if (OnFinish) OnFinish(this);
}

void TFeskFloatAni::Stop() {
  if (!IsRunning()) return;
  if (loopCount() >= 0 && totalDuration() > 0) {
    // Reaching the end finishes the run the ordinary way (finished signal).
    setCurrentTime(totalDuration());
    if (!IsRunning()) return;
  }
  // Qt reports the stop of an endless loop itself; others are reported here.
  const int reported = FFinishCount;
  stop();
  if (FFinishCount == reported) DoFinish();
}

void TFeskFloatAni::Ternimate() {
  FIsFinishByTernimate = true;
  if (IsRunning()) {
    Stop();
  } else {
    DoFinish();
  }
}

QEasingCurve::Type TransInterpolation2Fmx(TAniInterpolationType type, bool AOut) {
  switch (type) {
    case TAniInterpolationType::aiAccelerative:
      return AOut ? QEasingCurve::OutCirc : QEasingCurve::InCirc;
    case TAniInterpolationType::aiBack:
      return AOut ? QEasingCurve::OutBack : QEasingCurve::InBack;
    case TAniInterpolationType::aiElastic:
      return AOut ? QEasingCurve::OutElastic : QEasingCurve::InElastic;
    case TAniInterpolationType::aiBounce:
      return AOut ? QEasingCurve::OutBounce : QEasingCurve::InBounce;
    default:
      return QEasingCurve::Linear;
  }
}

}  // namespace tavlo
