/*
 * Gives the local time from a zone offset cached per minute and shared by all threads, unless the
 * calling thread holds its clock.
 */
#include "foundation/local_clock.h"

#include <atomic>

namespace tavlo {

namespace {

thread_local TLocalClockHold* heldClock = nullptr;

}  // namespace

// LocalNow runs before heldClock changes, so a nested hold takes over the outer one's time.
TLocalClockHold::TLocalClockHold() : FNow(LocalNow()), FOuter(heldClock) { heldClock = this; }

TLocalClockHold::~TLocalClockHold() { heldClock = FOuter; }

QDateTime LocalNow() {
  if (heldClock != nullptr) return heldClock->FNow;
  static std::atomic<qint64> cachedMinute{-1};
  static std::atomic<int> cachedOffset{0};
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const qint64 minute = now / 60000;
  int offset = 0;
  if (cachedMinute.load(std::memory_order_acquire) == minute) {
    offset = cachedOffset.load(std::memory_order_relaxed);
  } else {
    offset = QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc();
    // The offset goes first: a thread that sees the new minute then also sees its offset.
    cachedOffset.store(offset, std::memory_order_relaxed);
    cachedMinute.store(minute, std::memory_order_release);
  }
  return QDateTime::fromMSecsSinceEpoch(now, Qt::OffsetFromUTC, offset);
}

}  // namespace tavlo
