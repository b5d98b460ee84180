#include "foundation/log_levels.h"

#include <limits>

#include "foundation/assertions.h"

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
      startTime_(QDateTime::currentDateTime()),
      error_(error) {}

QString TNormalFileFormat::Format(const TLoggingEvent* event) const {
  if (event == nullptr) return {};
  QString line;
  if (event->PID() != 0) line += QString::number(event->PID()) + QLatin1Char(' ');
  // Fixed picture, never the locale's: the file is read by people and tools alike.
  line += event->StartTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  line += QLatin1Char(' ') + event->Level()->ToString() + QStringLiteral(": ") + event->Msg();
  return line;
}

}  // namespace tavlo
