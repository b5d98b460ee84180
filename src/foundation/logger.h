#pragma once

#include <QString>
#include <atomic>
#include <memory>

#include "foundation/log_appenders.h"
#include "foundation/log_levels.h"

namespace tavlo {

// A named logger. The program writes through the root logger, TLogger::GetInstance().
class TLogger {
 public:
  explicit TLogger(QString name);
  ~TLogger();

  // The root logger "ROOT", created on first use.
  static TLogger& GetInstance();
  // The logger of that name (matched without regard to case), created on first use.
  static TLogger& GetInstance(const QString& name);

  void Log(const TLoggingEvent* event);
  void Log(const TLevel* level, const QString& message);
  void Fatal(const QString& message) { Log(TLevel::Fatal(), message); }
  void Error(const QString& message) { Log(TLevel::Error(), message); }
  void Warn(const QString& message) { Log(TLevel::Warn(), message); }
  void Info(const QString& message) { Log(TLevel::Info(), message); }
  void Debug(const QString& message) { Log(TLevel::Debug(), message); }
  void Trace(const QString& message) { Log(TLevel::Trace(), message); }

  const QString& GetName() const { return name_; }
  const TLevel* GetLevel() const;
  void SetLevel(const TLevel* level);
  void AddAppender(std::shared_ptr<IAppender> appender) { appenders_.Add(std::move(appender)); }
  void RemoveAppender(const QString& name) { appenders_.Delete(name); }
  void RemoveAllAppenders() { appenders_.Clear(); }
  std::shared_ptr<IAppender> GetAppender(const QString& name) const {
    return appenders_.FindByName(name);
  }
  TAppendersCollection& GetAllAppenders() { return appenders_; }

 private:
  QString name_;
  std::atomic<const TLevel*> level_;
  TAppendersCollection appenders_;
};

// Process-wide settings read when a logger is created or an event is made.
void SetDefaultLogLevel(const TLevel* level);
const TLevel* DefaultLogLevel();
void SetLogPath(const QString& path);
QString LogPath();
void SetLogProcessID(qint32 pid);
qint32 LogProcessID();

// Frees every logger and restores the settings of a fresh process (tests only).
// test seam: a fresh logger for each test.
void ResetLogging();

}  // namespace tavlo
