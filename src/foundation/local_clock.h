#pragma once

#include <QDateTime>

namespace tavlo {

// The local time of now, for callers that ask often (every log line, every page
// node made while a project opens). Asking the system for the local time looks
// the zone up again on every call; the offset is kept for the minute it was read
// in, as zone changes fall on whole minutes. Thread-safe.
QDateTime LocalNow();

}  // namespace tavlo
