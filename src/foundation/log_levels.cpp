#include "foundation/log_levels.h"

#include <algorithm>
#include <cstdint>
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

// "yyyy-MM-dd HH:mm:ss " of the moment, never in the locale's picture: the file is
// read by people and tools alike. Written by hand since every line pays for it; a
// thread's lines of one second share their stamp. `spare` (64 bytes) holds the
// stamps of years the hand-written one cannot show.
QLatin1StringView StampOf(const QDateTime& time, char* spare) {
  thread_local qint64 stampSecond = std::numeric_limits<qint64>::min();
  thread_local char stamp[20];
  const qint64 ms = time.toMSecsSinceEpoch();
  const qint64 second = (ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000)) + time.offsetFromUtc();
  if (second != stampSecond) {
    if (!WriteStamp(second, stamp)) {
      stampSecond = std::numeric_limits<qint64>::min();
      const QDate date = time.date();
      const QTime clock = time.time();
      const int length = std::snprintf(spare, 64, "%04d-%02d-%02d %02d:%02d:%02d ", date.year(), date.month(),
                                       date.day(), clock.hour(), clock.minute(), clock.second());
      return QLatin1StringView(spare, std::clamp(length, 0, 63));
    }
    stampSecond = second;
  }
  return QLatin1StringView(stamp, static_cast<qsizetype>(sizeof stamp));
}

// As QString::toUtf8, which writes '?' for a surrogate without its pair; at most
// three bytes a code unit (a pair of two makes four).
char* EncodeUtf8(QStringView text, char* at) {
  const char16_t* from = text.utf16();
  const char16_t* const end = from + text.size();
  while (from < end) {
    // Runs of ASCII, four code units a time.
    while (end - from >= 4) {
      std::uint64_t four = 0;
      std::memcpy(&four, from, sizeof four);
      if ((four & 0xff80ff80ff80ff80u) != 0) break;
      for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(from[i]);
      at += 4;
      from += 4;
    }
    if (from == end) break;
    const char16_t unit = *from++;
    if (unit < 0x80) {
      *at++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
      *at++ = static_cast<char>(0xc0 | (unit >> 6));
      *at++ = static_cast<char>(0x80 | (unit & 0x3f));
    } else if (!QChar::isSurrogate(unit)) {
      *at++ = static_cast<char>(0xe0 | (unit >> 12));
      *at++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3f));
      *at++ = static_cast<char>(0x80 | (unit & 0x3f));
    } else if (QChar::isHighSurrogate(unit) && from < end && QChar::isLowSurrogate(*from)) {
      const char32_t code = QChar::surrogateToUcs4(unit, *from++);
      *at++ = static_cast<char>(0xf0 | (code >> 18));
      *at++ = static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      *at++ = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      *at++ = static_cast<char>(0x80 | (code & 0x3f));
    } else {
      *at++ = '?';
    }
  }
  return at;
}

}  // namespace

void ILoggingFormat::AppendUtf8(const TLoggingEvent* event, QByteArray& out) const { out += Format(event).toUtf8(); }

QString TNormalFileFormat::Format(const TLoggingEvent* event) const {
  if (event == nullptr) return {};
  char spare[64];
  const QLatin1StringView stamp = StampOf(event->StartTime(), spare);
  char pid[16];
  const int pidLength = event->PID() != 0 ? WritePid(event->PID(), pid) : 0;
  const QString& level = event->Level()->ToString();
  const QString& message = event->Msg();
  QString line;
  // Room for the line end the file adds.
  line.reserve(pidLength + stamp.size() + level.size() + 2 + message.size() + 2);
  line += QLatin1StringView(pid, pidLength);
  line += stamp;
  line += level;
  line += QLatin1StringView(": ");
  line += message;
  return line;
}

void TNormalFileFormat::AppendUtf8(const TLoggingEvent* event, QByteArray& out) const {
  if (event == nullptr) return;
  char spare[64];
  const QLatin1StringView stamp = StampOf(event->StartTime(), spare);
  const QString& level = event->Level()->ToString();
  const QString& message = event->Msg();
  // Sized once for the longest the line can be, then cut to what was written.
  const qsizetype start = out.size();
  out.resize(start + 16 + stamp.size() + 3 * (level.size() + message.size()) + 2);
  char* at = out.data() + start;
  if (event->PID() != 0) at += WritePid(event->PID(), at);
  at = std::copy(stamp.begin(), stamp.end(), at);
  at = EncodeUtf8(level, at);
  *at++ = ':';
  *at++ = ' ';
  at = EncodeUtf8(message, at);
  out.resize(at - out.constData());
}

}  // namespace tavlo
