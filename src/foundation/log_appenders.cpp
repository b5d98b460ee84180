#include "foundation/log_appenders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavlo {

TQueuePrintWriter::TQueuePrintWriter(QString filename) : filename_(std::move(filename)) {}

TQueuePrintWriter::~TQueuePrintWriter() {
  Flush();
  CloseFile();
}

void TQueuePrintWriter::Flush() {
  QMutexLocker guard(&lock_);
  WriteQueue();
}

void TQueuePrintWriter::DoPrint(const QString& message) {
  QByteArray bytes = message.toUtf8();  // outside the lock: other threads wait less
  QMutexLocker guard(&lock_);
  queue_.push_back(std::move(bytes));
  WriteQueue();
}

void TQueuePrintWriter::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TQueuePrintWriter::EnsureOpen() {
  struct stat info {};
  if (fd_ >= 0) {
    // A file deleted behind our back has no links left: start a new one.
    if (::fstat(fd_, &info) == 0 && info.st_nlink > 0) return true;
    CloseFile();
  }
  if (!QFileInfo::exists(filename_) && !QDir().mkpath(QFileInfo(filename_).absolutePath())) {
    return false;
  }
  fd_ = ::open(QFile::encodeName(filename_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
               0644);
  return fd_ >= 0;
}

namespace {

// One write per line: O_APPEND makes each whole write land at the end as a unit.
bool WriteWhole(int fd, const QByteArray& bytes) {
  for (;;) {
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (written == bytes.size()) return true;
    if (written < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace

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
  writer_->Println(GetFormat()->Format(event));
}

void TAppendersCollection::Add(std::shared_ptr<IAppender> appender) {
  QMutexLocker guard(&lock_);
  for (const auto& item : items_) {
    if (item == appender) return;
  }
  items_.push_back(std::move(appender));
}

void TAppendersCollection::Delete(const QString& name) {
  QMutexLocker guard(&lock_);
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->GetName().compare(name, Qt::CaseInsensitive) == 0) {
      items_.erase(it);
      return;
    }
  }
}

std::shared_ptr<IAppender> TAppendersCollection::FindByName(const QString& name) const {
  QMutexLocker guard(&lock_);
  for (const auto& item : items_) {
    if (item->GetName().compare(name, Qt::CaseInsensitive) == 0) return item;
  }
  return nullptr;
}

std::shared_ptr<IAppender> TAppendersCollection::GetAppender(int index) const {
  QMutexLocker guard(&lock_);
  return items_.at(static_cast<size_t>(index));
}

void TAppendersCollection::SetAppender(int index, std::shared_ptr<IAppender> appender) {
  QMutexLocker guard(&lock_);
  items_.at(static_cast<size_t>(index)) = std::move(appender);
}

void TAppendersCollection::Clear() {
  QMutexLocker guard(&lock_);
  items_.clear();
}

int TAppendersCollection::Count() const {
  QMutexLocker guard(&lock_);
  return static_cast<int>(items_.size());
}

std::vector<std::shared_ptr<IAppender>> TAppendersCollection::Snapshot() const {
  QMutexLocker guard(&lock_);
  return items_;
}

}  // namespace tavlo
