/*
 * Keeps a process-wide registry of named loggers and the settings they start from, in one object
 * built on first use and guarded by one mutex, except for the atomic pid. GetInstance finds a
 * logger or creates it with a dated file appender; Log then drops events below the logger's level
 * and hands the rest to its appenders. Level and path are taken at creation, so changing the
 * defaults later leaves existing loggers as they were.
 */
#include "foundation/logger.h"

#include <QDate>
#include <QMutex>
#include <atomic>
#include <vector>

#include "foundation/assertions.h"
#include "platform/data_paths.h"

namespace tavlo {

namespace {

struct LoggingSettings {
  QMutex lock;
  const TLevel* defaultLevel = TLevel::ALL();
  QString logPath;
  std::atomic<qint32> pid{0};
  // The registry owns its loggers; names match without regard to case.
  std::vector<std::unique_ptr<TLogger>> registry;
};

LoggingSettings& Settings() {
  static LoggingSettings settings;
  return settings;
}

QString DefaultLogPath() { return platform::DataRoot() + QStringLiteral("/logs"); }

}  // namespace

TLogger::TLogger(QString name) : name_(std::move(name)), level_(DefaultLogLevel()) {
  AssertTrue(!name_.isEmpty(), QStringLiteral("logger name is empty"));
}

TLogger::~TLogger() { appenders_.Clear(); }

TLogger& TLogger::GetInstance() { return GetInstance(QStringLiteral("ROOT")); }

TLogger& TLogger::GetInstance(const QString& name) {
  auto& settings = Settings();
  QMutexLocker guard(&settings.lock);
  for (const auto& logger : settings.registry) {
    if (logger->GetName().compare(name, Qt::CaseInsensitive) == 0) return *logger;
  }
  // The TLogger constructor and LogPath() both take this same non-recursive mutex, so building
  // under the lock would deadlock.
  guard.unlock();
  auto logger = std::make_unique<TLogger>(name);
  QString fileName = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  fileName += name == QLatin1String("ROOT") ? QStringLiteral(".log")
                                            : QStringLiteral("_") + name + QStringLiteral(".log");
  auto appender = std::make_shared<TFileAppender>(LogPath() + QLatin1Char('/') + fileName);
  appender->SetName(fileName);
  appender->SetFormat(std::make_shared<TNormalFileFormat>());
  logger->AddAppender(std::move(appender));
  guard.relock();
  // Another thread may have registered the same name meanwhile; the first one wins.
  for (const auto& existing : settings.registry) {
    if (existing->GetName().compare(name, Qt::CaseInsensitive) == 0) return *existing;
  }
  settings.registry.push_back(std::move(logger));
  return *settings.registry.back();
}

void TLogger::Log(const TLoggingEvent* event) {
  AssertTrue(event != nullptr, QStringLiteral("log event is nil"));
  // A logger at Info (30000) passes Warn (40000) and drops Debug (20000); an equal rank passes.
  if (!event->Level()->IsGreaterOrEqual(GetLevel())) return;
  appenders_.ForEach([event](IAppender& appender) { appender.Append(event); });
}

void TLogger::Log(const TLevel* level, const QString& message) {
  // Tested before the event is built, so a dropped message costs no clock reading or string copy.
  if (!level->IsGreaterOrEqual(GetLevel())) return;
  TLoggingEvent event(level, message);
  event.SetPID(LogProcessID());
  Log(&event);
}

const TLevel* TLogger::GetLevel() const { return level_.load(); }

void TLogger::SetLevel(const TLevel* level) { level_.store(level); }

void SetDefaultLogLevel(const TLevel* level) {
  QMutexLocker guard(&Settings().lock);
  Settings().defaultLevel = level;
}

const TLevel* DefaultLogLevel() {
  QMutexLocker guard(&Settings().lock);
  return Settings().defaultLevel;
}

void SetLogPath(const QString& path) {
  QMutexLocker guard(&Settings().lock);
  Settings().logPath = path;
}

QString LogPath() {
  QMutexLocker guard(&Settings().lock);
  // The mutex is already held here, so neither branch may call anything that locks the settings
  // again.
  return Settings().logPath.isEmpty() ? DefaultLogPath() : Settings().logPath;
}

void SetLogProcessID(qint32 pid) { Settings().pid = pid; }

qint32 LogProcessID() { return Settings().pid; }

void ResetLogging() {
  auto& settings = Settings();
  // Declared outside the locked block so that the loggers are destroyed after the mutex is
  // released. References obtained from GetInstance dangle once this returns.
  std::vector<std::unique_ptr<TLogger>> loggers;
  {
    QMutexLocker guard(&settings.lock);
    loggers.swap(settings.registry);
    settings.defaultLevel = TLevel::ALL();
    settings.logPath.clear();
  }
  settings.pid = 0;
}

}  // namespace tavlo
