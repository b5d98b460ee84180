#include "foundation/log_levels.h"

#include <cstdio>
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

QString TNormalFileFormat::Format(const TLoggingEvent* event) const {
  if (event == nullptr) return {};
  QString line;
  if (event->PID() != 0) line += QString::number(event->PID()) + QLatin1Char(' ');
  // Fixed picture "yyyy-MM-dd HH:mm:ss", never the locale's: the file is read by people
  // and tools alike. Written by hand since every line pays for it.
  const QDateTime stamp = event->StartTime();
  const QDate date = stamp.date();
  const QTime time = stamp.time();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d ", date.year(), date.month(),
                date.day(), time.hour(), time.minute(), time.second());
  line += QLatin1StringView(text);
  line += event->Level()->ToString();
  line += QLatin1StringView(": ");
  line += event->Msg();
  return line;
}

}  // namespace tavlo
