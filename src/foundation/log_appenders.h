#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/log_levels.h"

namespace tavlo {

class TRemovalWatch;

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
  // Without GetFormat's copy, whose count all threads would share.
  const ILoggingFormat* CurrentFormat() const { return format_.get(); }

 private:
  QString name_;
  std::shared_ptr<ILoggingFormat> format_;
};

class TAbstractPrintWriter {
 public:
  virtual ~TAbstractPrintWriter() = default;
  void Print(const QString& message) { DoPrint(message); }
  void Println(const QString& message) { Print(message + QStringLiteral("\r\n")); }
  // Text already in UTF-8.
  void PrintUtf8(QByteArrayView bytes) { DoPrintUtf8(bytes); }

 protected:
  virtual void DoPrint(const QString& message) = 0;
  virtual void DoPrintUtf8(QByteArrayView bytes) { DoPrint(QString::fromUtf8(bytes)); }
};

// Appends each line to a file at once. The file stays open in append mode and each
// line goes out in one appending write, so lines of other threads and processes
// sharing the file never interleave with ours. Threads write side by side without a
// lock: the descriptor's number never changes once open, since a file opened anew
// takes the old one's place under the same number. A file deleted behind our back
// is created anew: a watch on the open file tells of a removal without a system
// call per line where it can, the file's link count otherwise. A line that cannot
// be written is dropped without notice.
class TQueuePrintWriter : public TAbstractPrintWriter {
 public:
  explicit TQueuePrintWriter(QString filename);
  ~TQueuePrintWriter() override;
  void Flush();
  const QString& FileName() const { return filename_; }

 protected:
  void DoPrint(const QString& message) override;
  void DoPrintUtf8(QByteArrayView bytes) override;

 private:
  void WriteQueue();
  bool EnsureOpen();
  void CloseFile();
  // Whether the open file still has a name, so a line written to it can be found.
  bool Unremoved(int fd) const;
  void WatchOpenFile(int fd);

  std::mutex lock_;
  std::atomic<int> fd_{-1};
  // Set when a write failed: the next line opens the file again.
  std::atomic<bool> reopen_{false};
  // The open file's watch, if it has one.
  std::atomic<const TRemovalWatch*> watch_{nullptr};
  // Every watch begun, the current one last: a thread may still be asking an
  // older one, so they stay readable until the writer goes.
  std::vector<std::unique_ptr<TRemovalWatch>> watches_;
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

// Appenders of one logger; safe to read while another thread changes it. A change
// puts a new list in place; each thread keeps the list it last read and takes it
// again only after a change, so a logged line shares no lock with other threads.
class TAppendersCollection {
 public:
  TAppendersCollection();
  void Add(std::shared_ptr<IAppender> appender);
  void Delete(const QString& name);
  std::shared_ptr<IAppender> FindByName(const QString& name) const;
  std::shared_ptr<IAppender> GetAppender(int index) const;
  void Clear();
  int Count() const;
  // Calls `fn` with each appender, first added first, on the list as it was when
  // the call began.
  void ForEach(const std::function<void(IAppender&)>& fn) const;

  using TList = std::vector<std::shared_ptr<IAppender>>;

 private:
  std::shared_ptr<const TList> List() const;
  // Puts a changed copy of the list in place when `change` says it changed it.
  void Change(const std::function<bool(TList&)>& change);

  mutable std::mutex lock_;
  std::shared_ptr<const TList> items_;
  // Unique over every list of every collection, so a thread knows its list by it.
  std::atomic<std::uint64_t> generation_;
};

}  // namespace tavlo
