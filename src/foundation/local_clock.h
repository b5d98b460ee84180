#pragma once

#include <QDateTime>

namespace tavlo {

// The local time of now, for callers that ask often (every log line, every page
// node made while a project opens). Asking the system for the local time looks
// the zone up again on every call; the offset is kept for the minute it was read
// in, as zone changes fall on whole minutes. Thread-safe.
QDateTime LocalNow();

// While one lives on a thread, LocalNow there gives the time it was made at:
// reading a project's page tree stamps hundreds of nodes within a millisecond.
class TLocalClockHold {
 public:
  TLocalClockHold();
  ~TLocalClockHold();
  TLocalClockHold(const TLocalClockHold&) = delete;
  TLocalClockHold& operator=(const TLocalClockHold&) = delete;

 private:
  friend QDateTime LocalNow();
  QDateTime FNow;
  TLocalClockHold* FOuter;
};

}  // namespace tavlo
