#include "foundation/log_appenders.h"

#include "foundation/removal_watch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavlo {

TQueuePrintWriter::TQueuePrintWriter(QString filename) : filename_(std::move(filename)) {}

TQueuePrintWriter::~TQueuePrintWriter() {
  Flush();
  CloseFile();
}

void TQueuePrintWriter::Flush() {
  std::lock_guard guard(lock_);
  WriteQueue();
}

namespace {

// One appending write per line, so the line lands whole at the end of the file
// whoever else writes to it. Appending writes at an offset (which they ignore) skip
// the lock on the shared file position that plain writes take in turn.
bool WriteWhole(int fd, QByteArrayView bytes) {
  iovec part{const_cast<char*>(bytes.data()), static_cast<size_t>(bytes.size())};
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

// A file deleted behind our back has no links left: it must be started anew. Only
// the link count is asked for: asking for the times would make the next write
// stamp the file with a fine-grained time, dirtying the inode on every line.
// Kernels from 6.11 take a null path for the descriptor itself, which spares
// copying and looking up an empty name on every line; older ones refuse it.
bool IsLinked(int fd) {
  static std::atomic<bool> nullPathTaken{true};
  struct statx info {};
  int result = -1;
  if (nullPathTaken.load(std::memory_order_relaxed)) {
    // Through syscall(2): the C library's prototype declares the path non-null.
    result = static_cast<int>(::syscall(SYS_statx, fd, nullptr, AT_EMPTY_PATH, STATX_NLINK, &info));
    if (result != 0 && errno == EFAULT) nullPathTaken.store(false, std::memory_order_relaxed);
  }
  if (result != 0) result = ::statx(fd, "", AT_EMPTY_PATH, STATX_NLINK, &info);
  return result == 0 && (info.stx_mask & STATX_NLINK) != 0 && info.stx_nlink > 0;
}

}  // namespace

void TQueuePrintWriter::DoPrint(const QString& message) { DoPrintUtf8(message.toUtf8()); }

void TQueuePrintWriter::DoPrintUtf8(QByteArrayView bytes) {
  // The usual case: the file is open, so threads write side by side.
  const int fd = fd_.load(std::memory_order_acquire);
  if (fd >= 0 && !reopen_.load(std::memory_order_relaxed) && Unremoved(fd)) {
    // A line that cannot be written is dropped; the next one opens the file again.
    if (!WriteWhole(fd, bytes)) reopen_.store(true, std::memory_order_relaxed);
    return;
  }
  std::lock_guard guard(lock_);
  queue_.push_back(bytes.toByteArray());
  WriteQueue();
}

void TQueuePrintWriter::CloseFile() {
  const int fd = fd_.exchange(-1);
  if (fd >= 0) ::close(fd);
}

bool TQueuePrintWriter::Unremoved(int fd) const {
  const TRemovalWatch* watch = watch_.load(std::memory_order_acquire);
  return (watch != nullptr && watch->Untouched()) || IsLinked(fd);
}

void TQueuePrintWriter::WatchOpenFile(int fd) {
  // Each watch stays mapped until the writer goes; a file removed this often is
  // checked line by line instead.
  constexpr size_t kMostWatches = 64;
  // Only once the descriptor's number leads to the new file: a thread still
  // asking the old watch, which closing it may mislead, writes there.
  watch_.store(nullptr, std::memory_order_release);
  if (!watches_.empty()) watches_.back()->Stop();
  if (watches_.size() >= kMostWatches) return;
  std::unique_ptr<TRemovalWatch> watch = TRemovalWatch::Start(fd);
  // A removal before the watch began went unseen by it.
  if (watch == nullptr || !IsLinked(fd)) return;
  watch_.store(watch.get(), std::memory_order_release);
  watches_.push_back(std::move(watch));
}

bool TQueuePrintWriter::EnsureOpen() {
  const int fd = fd_.load(std::memory_order_relaxed);
  if (fd >= 0 && !reopen_.load(std::memory_order_relaxed) && IsLinked(fd)) return true;
  if (!QFileInfo::exists(filename_) && !QDir().mkpath(QFileInfo(filename_).absolutePath())) {
    return false;
  }
  const int opened =
      ::open(QFile::encodeName(filename_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (opened < 0) return false;
  reopen_.store(false, std::memory_order_relaxed);
  if (fd < 0) {
    fd_.store(opened, std::memory_order_release);
    WatchOpenFile(opened);
    return true;
  }
  // The new file takes the old one's number at once, so a thread writing
  // meanwhile never meets a closed or reused descriptor.
  int result = -1;
  do {
    result = ::dup2(opened, fd);
  } while (result < 0 && (errno == EINTR || errno == EBUSY));
  ::close(opened);
  if (result < 0) return false;
  WatchOpenFile(fd);
  return true;
}

void TQueuePrintWriter::WriteQueue() {
  if (queue_.empty()) return;
  bool ok = EnsureOpen();
  while (ok && !queue_.empty()) {
    ok = WriteWhole(fd_.load(std::memory_order_relaxed), queue_.front());
    if (ok) queue_.pop_front();
  }
  // Logging never fails towards its caller: what could not be written is dropped,
  // and the next line starts from a fresh open.
  if (!ok) reopen_.store(true, std::memory_order_relaxed);
  queue_.clear();
}

TFileAppender::TFileAppender(QString filename) : filename_(std::move(filename)) {
  writer_ = CreatePrintWriter();
}

std::unique_ptr<TAbstractPrintWriter> TFileAppender::CreatePrintWriter() {
  return std::make_unique<TQueuePrintWriter>(filename_);
}

namespace {

// Set when this thread's line buffer has been destroyed: the main thread's
// thread-local objects end before the static ones, whose destructors may still
// log. A plain flag stays readable until the thread itself is gone.
thread_local bool lineBufferGone = false;

struct TLineBuffer {
  QByteArray bytes;
  bool inUse = false;
  ~TLineBuffer() { lineBufferGone = true; }
};

thread_local TLineBuffer lineBuffer;

}  // namespace

void TFileAppender::DoAppend(const TLoggingEvent* event) {
  // A thread builds its lines in one buffer that keeps its room from line to line;
  // a format that logs while it formats, or a line logged after the buffer's
  // end, gets one of its own.
  QByteArray spare;
  const bool mine = !lineBufferGone && !lineBuffer.inUse;
  QByteArray& line = mine ? lineBuffer.bytes : spare;
  if (mine) lineBuffer.inUse = true;
  struct TRelease {
    bool mine;
    ~TRelease() {
      if (mine) lineBuffer.inUse = false;
    }
  } release{mine};
  line.resize(0);
  CurrentFormat()->AppendUtf8(event, line);
  line.append("\r\n", 2);
  writer_->PrintUtf8(line);
}

namespace {

std::uint64_t NextGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The list this thread last read, known by its generation. It is replaced only
// outside a reading: a line logged while an appender writes one reads the
// collection's list itself.
// As the line buffer: set once this thread's kept list has been destroyed.
thread_local bool readListGone = false;

struct TReadList {
  std::uint64_t generation = 0;
  std::shared_ptr<const TAppendersCollection::TList> list;
  bool reading = false;
  ~TReadList() { readListGone = true; }
};

thread_local TReadList readList;

}  // namespace

TAppendersCollection::TAppendersCollection()
    : items_(std::make_shared<const TList>()), generation_(NextGeneration()) {}

std::shared_ptr<const TAppendersCollection::TList> TAppendersCollection::List() const {
  std::lock_guard guard(lock_);
  return items_;
}

void TAppendersCollection::Change(const std::function<bool(TList&)>& change) {
  std::lock_guard guard(lock_);
  auto list = std::make_shared<TList>(*items_);
  if (!change(*list)) return;
  items_ = std::move(list);
  generation_.store(NextGeneration(), std::memory_order_release);
}

void TAppendersCollection::ForEach(const std::function<void(IAppender&)>& fn) const {
  if (readListGone || readList.reading) {
    const std::shared_ptr<const TList> list = List();
    for (const auto& item : *list) fn(*item);
    return;
  }
  TReadList& mine = readList;
  if (mine.generation != generation_.load(std::memory_order_acquire)) {
    std::lock_guard guard(lock_);
    mine.list = items_;
    mine.generation = generation_.load(std::memory_order_relaxed);
  }
  struct TReading {
    bool& flag;
    explicit TReading(bool& f) : flag(f) { flag = true; }
    ~TReading() { flag = false; }
  } reading(mine.reading);
  for (const auto& item : *mine.list) fn(*item);
}

void TAppendersCollection::Add(std::shared_ptr<IAppender> appender) {
  Change([&](TList& items) {
    if (std::find(items.begin(), items.end(), appender) != items.end()) return false;
    items.push_back(std::move(appender));
    return true;
  });
}

void TAppendersCollection::Delete(const QString& name) {
  Change([&](TList& items) {
    for (auto it = items.begin(); it != items.end(); ++it) {
      if ((*it)->GetName().compare(name, Qt::CaseInsensitive) == 0) {
        items.erase(it);
        return true;
      }
    }
    return false;
  });
}

std::shared_ptr<IAppender> TAppendersCollection::FindByName(const QString& name) const {
  for (const auto& item : *List()) {
    if (item->GetName().compare(name, Qt::CaseInsensitive) == 0) return item;
  }
  return nullptr;
}

std::shared_ptr<IAppender> TAppendersCollection::GetAppender(int index) const {
  return List()->at(static_cast<size_t>(index));
}

void TAppendersCollection::Clear() {
  Change([](TList& items) {
    if (items.empty()) return false;
    items.clear();
    return true;
  });
}

int TAppendersCollection::Count() const { return static_cast<int>(List()->size()); }

}  // namespace tavlo
