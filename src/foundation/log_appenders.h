#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>
#include <shared_mutex>
#include <vector>

#include "foundation/log_levels.h"

namespace tavlo {

class IAppender {
 public:
  virtual ~IAppender() = default;
  virtual void Append(const TLoggingEvent* event) = 0;
  virtual QString GetName() const = 0;
  virtual void SetName(const QString& name) = 0;
  virtual void SetFormat(std::shared_ptr<ILoggingFormat> format) = 0;
  virtual std::shared_ptr<ILoggingFormat> GetFormat() const = 0;
};

class TAppender : public IAppender {
 public:
  void Append(const TLoggingEvent* event) override { DoAppend(event); }
  QString GetName() const override { return name_; }
  void SetName(const QString& name) override { name_ = name; }
  void SetFormat(std::shared_ptr<ILoggingFormat> format) override { format_ = std::move(format); }
  std::shared_ptr<ILoggingFormat> GetFormat() const override { return format_; }

 protected:
  virtual void DoAppend(const TLoggingEvent* event) = 0;

 private:
  QString name_;
  std::shared_ptr<ILoggingFormat> format_;
};

class TAbstractPrintWriter {
 public:
  virtual ~TAbstractPrintWriter() = default;
  void Print(const QString& message) { DoPrint(message); }
  void Println(const QString& message) { Print(message + QStringLiteral("\r\n")); }

 protected:
  virtual void DoPrint(const QString& message) = 0;
};

// Appends each line to a file at once. The file stays open in append mode and each
// line goes out in one appending write, so lines of other threads and processes
// sharing the file never interleave with ours; threads write side by side under a
// shared lock and only opening or closing the file takes it alone. A file deleted
// behind our back is created anew. A line that cannot be written is dropped without
// notice.
class TQueuePrintWriter : public TAbstractPrintWriter {
 public:
  explicit TQueuePrintWriter(QString filename);
  ~TQueuePrintWriter() override;
  void Flush();
  const QString& FileName() const { return filename_; }

 protected:
  void DoPrint(const QString& message) override;

 private:
  void WriteQueue();
  bool EnsureOpen();
  bool IsOpenAndLinked() const;
  void CloseFile();

  alignas(64) std::shared_mutex lock_;
  int fd_ = -1;
  std::deque<QByteArray> queue_;
  QString filename_;
};

class TFileAppender : public TAppender {
 public:
  explicit TFileAppender(QString filename);
  const QString& FileName() const { return filename_; }

 protected:
  void DoAppend(const TLoggingEvent* event) override;
  virtual std::unique_ptr<TAbstractPrintWriter> CreatePrintWriter();

 private:
  QString filename_;
  std::unique_ptr<TAbstractPrintWriter> writer_;
};

// Appenders of one logger; safe to read while another thread adds. Readers share
// the lock, since every logged line reads the list.
class TAppendersCollection {
 public:
  void Add(std::shared_ptr<IAppender> appender);
  void Delete(const QString& name);
  std::shared_ptr<IAppender> FindByName(const QString& name) const;
  std::shared_ptr<IAppender> GetAppender(int index) const;
  void SetAppender(int index, std::shared_ptr<IAppender> appender);
  void Clear();
  int Count() const;
  // Calls `fn` with each appender, first added first, the list held for reading.
  template <typename Fn>
  void ForEach(Fn fn) const {
    std::shared_lock guard(lock_);
    for (const auto& item : items_) fn(*item);
  }

 private:
  // On a line of its own: readers write the lock's count, and nothing else should
  // have to be fetched again because of it.
  alignas(64) mutable std::shared_mutex lock_;
  std::vector<std::shared_ptr<IAppender>> items_;
};

}  // namespace tavlo
