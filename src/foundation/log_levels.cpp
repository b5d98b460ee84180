#include "foundation/log_levels.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/assertions.h"
#include "foundation/local_clock.h"

namespace tavlo {

TLevel::TLevel(qint32 value, QString name) : value_(value), name_(std::move(name)) {
  AssertTrue(!name_.isEmpty(), QStringLiteral("level name is empty"));
}

#define TAVLO_LEVEL(fn, value, name)              \
  const TLevel* TLevel::fn() {                    \
    static const TLevel level(value, QStringLiteral(name)); \
    return &level;                                \
  }
TAVLO_LEVEL(OFF, std::numeric_limits<qint32>::max(), "OFF")
TAVLO_LEVEL(Fatal, 60000, "Fatal")
TAVLO_LEVEL(Error, 50000, "Error")
TAVLO_LEVEL(Warn, 40000, "Warn")
TAVLO_LEVEL(Info, 30000, "Info")
TAVLO_LEVEL(Debug, 20000, "Debug")
TAVLO_LEVEL(Trace, 10000, "Trace")
TAVLO_LEVEL(ALL, std::numeric_limits<qint32>::min(), "ALL")
#undef TAVLO_LEVEL

TLoggingEvent::TLoggingEvent(const TLevel* level, QString message, const std::exception* error)
    : level_(level),
      message_(std::move(message)),
      startTime_(LocalNow()),
      error_(error) {}

namespace {

char* TwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

// "yyyy-MM-dd HH:mm:ss " of a local second count (seconds since the epoch
// plus the offset), 20 characters; false for years outside 0 to 9999.
bool WriteStamp(qint64 localSeconds, char* text) {
  qint64 days = localSeconds / 86400;
  qint64 inDay = localSeconds % 86400;
  if (inDay < 0) {
    inDay += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01, proleptic Gregorian.
  const qint64 z = days + 719468;
  const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  const qint64 doe = z - era * 146097;
  const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const qint64 mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  if (year < 0 || year > 9999) return false;
  char* at = TwoDigits(text, static_cast<int>(year / 100));
  at = TwoDigits(at, static_cast<int>(year % 100));
  *at++ = '-';
  at = TwoDigits(at, month);
  *at++ = '-';
  at = TwoDigits(at, day);
  *at++ = ' ';
  at = TwoDigits(at, static_cast<int>(inDay / 3600));
  *at++ = ':';
  at = TwoDigits(at, static_cast<int>(inDay / 60 % 60));
  *at++ = ':';
  at = TwoDigits(at, static_cast<int>(inDay % 60));
  *at = ' ';
  return true;
}

// The number and a blank.
int WritePid(qint32 pid, char* out) {
  char digits[12];
  int count = 0;
  qint64 value = pid;
  const bool negative = value < 0;
  if (negative) value = -value;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int length = 0;
  if (negative) out[length++] = '-';
  while (count > 0) out[length++] = digits[--count];
  out[length++] = ' ';
  return length;
}

}  // namespace

QString TNormalFileFormat::Format(const TLoggingEvent* event) const {
  if (event == nullptr) return {};
  // Fixed picture "yyyy-MM-dd HH:mm:ss", never the locale's: the file is read by people
  // and tools alike. Written by hand since every line pays for it; a thread's
  // lines of one second share their stamp.
  thread_local qint64 stampSecond = std::numeric_limits<qint64>::min();
  thread_local char stamp[20];
  const QDateTime& time = event->StartTime();
  const qint64 ms = time.toMSecsSinceEpoch();
  const qint64 second = (ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000)) + time.offsetFromUtc();
  if (second != stampSecond) {
    if (WriteStamp(second, stamp)) {
      stampSecond = second;
    } else {
      const QDate date = time.date();
      const QTime clock = time.time();
      char text[64];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d ", date.year(), date.month(), date.day(),
                    clock.hour(), clock.minute(), clock.second());
      stampSecond = std::numeric_limits<qint64>::min();
      QString line = event->PID() != 0 ? QString::number(event->PID()) + QLatin1Char(' ') : QString();
      return line + QLatin1StringView(text) + event->Level()->ToString() + QLatin1StringView(": ") + event->Msg();
    }
  }
  char pid[16];
  const int pidLength = event->PID() != 0 ? WritePid(event->PID(), pid) : 0;
  const QString& level = event->Level()->ToString();
  const QString& message = event->Msg();
  QString line;
  // Room for the line end the file adds.
  line.reserve(pidLength + static_cast<qsizetype>(sizeof stamp) + level.size() + 2 + message.size() + 2);
  line += QLatin1StringView(pid, pidLength);
  line += QLatin1StringView(stamp, static_cast<qsizetype>(sizeof stamp));
  line += level;
  line += QLatin1StringView(": ");
  line += message;
  return line;
}

}  // namespace tavlo
