/*
 * Reads milliseconds from an installed source or from a timer started on first use; unsigned
 * subtraction survives the wrap: 10 minus 4294967290 gives 16.
 */
#include "platform/tick_count.h"

#include <QElapsedTimer>
#include <utility>

namespace tavlo::platform {

namespace {

quint32 SystemTicks() {
  static const QElapsedTimer started = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return static_cast<quint32>(started.elapsed());
}

TickSource& Source() {
  static TickSource source;
  return source;
}

}  // namespace

TickSource SetTickSource(TickSource source) { return std::exchange(Source(), std::move(source)); }

quint32 GetTickCount() { return Source() ? Source()() : SystemTicks(); }

}  // namespace tavlo::platform
