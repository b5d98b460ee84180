#include "foundation/log_appenders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavlo {

TQueuePrintWriter::TQueuePrintWriter(QString filename) : filename_(std::move(filename)) {}

TQueuePrintWriter::~TQueuePrintWriter() { Flush(); }

void TQueuePrintWriter::Flush() {
  QMutexLocker guard(&lock_);
  WriteQueue();
}

void TQueuePrintWriter::DoPrint(const QString& message) {
  QMutexLocker guard(&lock_);
  queue_.push_back(message);
  WriteQueue();
}

void TQueuePrintWriter::WriteQueue() {
  if (queue_.empty()) return;
  QFile file(filename_);
  bool ok = true;
  if (!file.exists()) ok = QDir().mkpath(QFileInfo(filename_).absolutePath());
  ok = ok && file.open(QIODevice::WriteOnly | QIODevice::Append);
  while (ok && !queue_.empty()) {
    const QByteArray bytes = queue_.front().toUtf8();
    ok = file.write(bytes) == bytes.size() && file.flush();
    if (ok) queue_.pop_front();
  }
  // Logging never fails towards its caller: what could not be written is dropped.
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
