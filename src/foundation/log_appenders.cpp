#include "foundation/log_appenders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace tavlo {

TQueuePrintWriter::TQueuePrintWriter(QString filename) : filename_(std::move(filename)) {}

TQueuePrintWriter::~TQueuePrintWriter() {
  Flush();
  CloseFile();
}

void TQueuePrintWriter::Flush() {
  std::unique_lock guard(lock_);
  WriteQueue();
}

namespace {

// One appending write per line, so the line lands whole at the end of the file
// whoever else writes to it. Appending writes at an offset (which they ignore) skip
// the lock on the shared file position that plain writes take in turn.
bool WriteWhole(int fd, const QByteArray& bytes) {
  iovec part{const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size())};
  // Kernels without per-write flags get a plain write: the file is opened for
  // appending all the same.
  static std::atomic<bool> plainOnly{false};
  bool plain = plainOnly.load(std::memory_order_relaxed);
  for (;;) {
    const ssize_t written = plain ? ::write(fd, part.iov_base, part.iov_len) : ::pwritev2(fd, &part, 1, 0, RWF_APPEND);
    if (written == bytes.size()) return true;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && !plain && (errno == ENOSYS || errno == EOPNOTSUPP)) {
      plainOnly.store(true, std::memory_order_relaxed);
      plain = true;
      continue;
    }
    return false;
  }
}

}  // namespace

void TQueuePrintWriter::DoPrint(const QString& message) {
  QByteArray bytes = message.toUtf8();
  int failedFd = -1;
  {
    // The usual case: the file is open, so threads write side by side.
    std::shared_lock guard(lock_);
    if (IsOpenAndLinked()) {
      if (WriteWhole(fd_, bytes)) return;
      failedFd = fd_;
    }
  }
  std::unique_lock guard(lock_);
  if (failedFd >= 0) {
    // The line is dropped; the next one starts from a fresh open.
    if (fd_ == failedFd) CloseFile();
    return;
  }
  queue_.push_back(std::move(bytes));
  WriteQueue();
}

void TQueuePrintWriter::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TQueuePrintWriter::IsOpenAndLinked() const {
  // A file deleted behind our back has no links left: it must be started anew. Only
  // the link count is asked for: asking for the times would make the next write
  // stamp the file with a fine-grained time, dirtying the inode on every line.
  // Kernels from 6.11 take a null path for the descriptor itself, which spares
  // copying and looking up an empty name on every line; older ones refuse it.
  static std::atomic<bool> nullPathTaken{true};
  if (fd_ < 0) return false;
  struct statx info {};
  int result = -1;
  if (nullPathTaken.load(std::memory_order_relaxed)) {
    // Through syscall(2): the C library's prototype declares the path non-null.
    result = static_cast<int>(::syscall(SYS_statx, fd_, nullptr, AT_EMPTY_PATH, STATX_NLINK, &info));
    if (result != 0 && errno == EFAULT) nullPathTaken.store(false, std::memory_order_relaxed);
  }
  if (result != 0) result = ::statx(fd_, "", AT_EMPTY_PATH, STATX_NLINK, &info);
  return result == 0 && (info.stx_mask & STATX_NLINK) != 0 && info.stx_nlink > 0;
}

bool TQueuePrintWriter::EnsureOpen() {
  if (IsOpenAndLinked()) return true;
  CloseFile();
  if (!QFileInfo::exists(filename_) && !QDir().mkpath(QFileInfo(filename_).absolutePath())) {
    return false;
  }
  fd_ = ::open(QFile::encodeName(filename_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
               0644);
  return fd_ >= 0;
}

void TQueuePrintWriter::WriteQueue() {
  if (queue_.empty()) return;
  bool ok = EnsureOpen();
  while (ok && !queue_.empty()) {
    ok = WriteWhole(fd_, queue_.front());
    if (ok) queue_.pop_front();
  }
  // Logging never fails towards its caller: what could not be written is dropped,
  // and the next line starts from a fresh open.
  if (!ok) CloseFile();
  queue_.clear();
}

TFileAppender::TFileAppender(QString filename) : filename_(std::move(filename)) {
  writer_ = CreatePrintWriter();
}

std::unique_ptr<TAbstractPrintWriter> TFileAppender::CreatePrintWriter() {
  return std::make_unique<TQueuePrintWriter>(filename_);
}

void TFileAppender::DoAppend(const TLoggingEvent* event) {
  // As Println, in the room the format leaves for the line end.
  QString line = GetFormat()->Format(event);
  line += QLatin1StringView("\r\n");
  writer_->Print(line);
}

void TAppendersCollection::Add(std::shared_ptr<IAppender> appender) {
  std::unique_lock guard(lock_);
  for (const auto& item : items_) {
    if (item == appender) return;
  }
  items_.push_back(std::move(appender));
}

void TAppendersCollection::Delete(const QString& name) {
  std::unique_lock guard(lock_);
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->GetName().compare(name, Qt::CaseInsensitive) == 0) {
      items_.erase(it);
      return;
    }
  }
}

std::shared_ptr<IAppender> TAppendersCollection::FindByName(const QString& name) const {
  std::shared_lock guard(lock_);
  for (const auto& item : items_) {
    if (item->GetName().compare(name, Qt::CaseInsensitive) == 0) return item;
  }
  return nullptr;
}

std::shared_ptr<IAppender> TAppendersCollection::GetAppender(int index) const {
  std::shared_lock guard(lock_);
  return items_.at(static_cast<size_t>(index));
}

void TAppendersCollection::SetAppender(int index, std::shared_ptr<IAppender> appender) {
  std::unique_lock guard(lock_);
  items_.at(static_cast<size_t>(index)) = std::move(appender);
}

void TAppendersCollection::Clear() {
  std::unique_lock guard(lock_);
  items_.clear();
}

int TAppendersCollection::Count() const {
  std::shared_lock guard(lock_);
  return static_cast<int>(items_.size());
}

}  // namespace tavlo
