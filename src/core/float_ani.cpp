#include "core/float_ani.h"

namespace tavlo {

TFeskFloatAni::TFeskFloatAni(QObject* owner) : QPropertyAnimation(owner) {
  connect(this, &QAbstractAnimation::finished, this, &TFeskFloatAni::DoFinish);
}

void TFeskFloatAni::DoFinish() {
  if (OnFinish) OnFinish(this);
}

void TFeskFloatAni::Stop() {
  if (!IsRunning()) return;
  if (loopCount() >= 0 && totalDuration() > 0) {
    // Reaching the end finishes the run the ordinary way (finished signal).
    setCurrentTime(totalDuration());
    if (!IsRunning()) return;
  }
  stop();
  DoFinish();
}

void TFeskFloatAni::Ternimate() {
  FIsFinishByTernimate = true;
  if (IsRunning()) {
    Stop();
  } else {
    DoFinish();
  }
}

QEasingCurve::Type TransInterpolation2Fmx(TAniInterpolationType type) {
  switch (type) {
    case TAniInterpolationType::aiAccelerative:
      return QEasingCurve::InCirc;
    case TAniInterpolationType::aiBack:
      return QEasingCurve::InBack;
    case TAniInterpolationType::aiElastic:
      return QEasingCurve::InElastic;
    case TAniInterpolationType::aiBounce:
      return QEasingCurve::InBounce;
    default:
      return QEasingCurve::Linear;
  }
}

}  // namespace tavlo
