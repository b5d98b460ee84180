#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace tavlo::bench {

// Turns the event loop until ADone holds; false when ATimeoutMs passed first.
inline bool RunUntil(const std::function<bool()>& ADone, int ATimeoutMs) {
  QDeadlineTimer deadline(ATimeoutMs);
  while (!ADone()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace tavlo::bench
