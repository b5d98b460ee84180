/*
 * Reads and replaces whole files while keeping the errno of the call that failed, and sorts
 * exceptions into kinds of failure. The read and write functions put that errno into an
 * EInOutError, and FailureTypeOf takes it out again, so the cause survives any calls made in
 * between.
 */
#include "document/file_failures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <new>

#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/save_file.h"

namespace tavlo {

namespace {

[[noreturn]] void RaiseIOError(int AErrorCode) {
  throw EInOutError(QString::fromLocal8Bit(std::strerror(AErrorCode)), AErrorCode);
}

struct TFdGuard {
  int fd;
  ~TFdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

QByteArray ReadWholeFile(const QString& AFilename, bool AOpenForWriting) {
  if (!QFileInfo::exists(AFilename)) throw EFileNotFoundError(QFileInfo(AFilename).fileName());
  // Plain system calls: errno then tells why a file could not be read.
  const QByteArray native = QFile::encodeName(AFilename);
  TFdGuard file{::open(native.constData(), (AOpenForWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC)};
  // errno is copied into the argument before the throw unwinds and the guard's close can change
  // it.
  if (file.fd < 0) RaiseIOError(errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) RaiseIOError(errno);
  // Opening a directory read-only succeeds, so it is refused here.
  if (S_ISDIR(info.st_mode)) RaiseIOError(EISDIR);
  QByteArray bytes;
  // The size is fixed here: a file that shrinks meanwhile gives fewer bytes, and growth is
  // ignored.
  bytes.resize(static_cast<qsizetype>(info.st_size));
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseIOError(errno);
    if (n == 0) break;
    done += n;
  }
  bytes.truncate(done);
  return bytes;
}

void WriteWholeFile(const QString& AFilename, const QByteArray& ABytes) {
  QString reason;
  // Cleared so that a failure setting no errno reports 0, not a stale code.
  errno = 0;
  if (!SaveFileAtomically(AFilename, ABytes, &reason)) {
    // Saved before building the message, which may change errno.
    const int errorCode = errno;
    throw EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(AFilename, reason), errorCode);
  }
}

TLastErrorType FailureTypeOf(const std::exception& AError) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&AError)) return LastErrorTypeOf(io->ErrorCode());
  if (dynamic_cast<const std::bad_alloc*>(&AError) != nullptr) return TLastErrorType::ertOutOfMemory;
  return GetLastErrorType();
}

}  // namespace tavlo
