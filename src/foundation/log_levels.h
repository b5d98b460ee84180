#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <exception>
#include <memory>

namespace tavlo {

// A log level: its rank (higher is more severe) and its display name. The eight
// levels live for the whole process; everything else refers to them by pointer.
class TLevel {
 public:
  TLevel(qint32 value, QString name);

  static const TLevel* OFF();
  static const TLevel* Fatal();
  static const TLevel* Error();
  static const TLevel* Warn();
  static const TLevel* Info();
  static const TLevel* Debug();
  static const TLevel* Trace();
  static const TLevel* ALL();

  bool Equal(const TLevel* level) const { return level != nullptr && level->value_ == value_; }
  bool IsGreaterOrEqual(const TLevel* level) const { return value_ >= level->value_; }
  qint32 IntValue() const { return value_; }
  const QString& ToString() const { return name_; }

 private:
  qint32 value_;
  QString name_;
};

// One message on its way from a logger to its appenders.
class TLoggingEvent {
 public:
  TLoggingEvent(const TLevel* level, QString message, const std::exception* error = nullptr);

  const TLevel* Level() const { return level_; }
  const QString& Msg() const { return message_; }
  const QDateTime& StartTime() const { return startTime_; }
  void SetStartTime(const QDateTime& time) { startTime_ = time; }
  const std::exception* E() const { return error_; }
  qint32 PID() const { return pid_; }
  void SetPID(qint32 pid) { pid_ = pid; }

 private:
  const TLevel* level_;
  QString message_;
  QDateTime startTime_;
  const std::exception* error_;
  qint32 pid_ = 0;
};

class ILoggingFormat {
 public:
  virtual ~ILoggingFormat() = default;
  virtual QString Format(const TLoggingEvent* event) const = 0;
  // Format's line in UTF-8, appended to `out`.
  virtual void AppendUtf8(const TLoggingEvent* event, QByteArray& out) const;
  virtual QString GetHeader() const = 0;
  virtual QString GetFooter() const = 0;
};

class TLoggingFormat : public ILoggingFormat {
 public:
  QString GetHeader() const override { return {}; }
  QString GetFooter() const override { return {}; }
};

// "<pid> yyyy-MM-dd HH:mm:ss <Level>: <message>"; the pid and its blank only when set.
class TNormalFileFormat : public TLoggingFormat {
 public:
  QString Format(const TLoggingEvent* event) const override;
  // Written straight into `out`: every line pays for this.
  void AppendUtf8(const TLoggingEvent* event, QByteArray& out) const override;
};

}  // namespace tavlo
