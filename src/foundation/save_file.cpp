#include "foundation/save_file.h"

#include <QFile>
#include <QSaveFile>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

// The file a save replaces, held open across the replacement: the rename then
// only unlinks it, and freeing its pages and blocks, which for a large file
// costs about as much as writing it, happens when it is let go, on a pool
// thread. Small files are let go at once.
class TReplacedFile {
 public:
  explicit TReplacedFile(const QString& APath) {
    // Anything but a regular file (a pipe could block the open) is left alone.
    const int fd = ::open(QFile::encodeName(APath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kLargeFile)
      FFd = fd;
    else
      ::close(fd);
  }
  ~TReplacedFile() {
    if (FFd < 0) return;
    const int fd = FFd;
    QThreadPool::globalInstance()->start([fd] { ::close(fd); });
  }
  TReplacedFile(const TReplacedFile&) = delete;
  TReplacedFile& operator=(const TReplacedFile&) = delete;

 private:
  static constexpr off_t kLargeFile = 1024 * 1024;
  int FFd = -1;
};

}  // namespace

bool SaveFileAtomically(const QString& Path, const QByteArray& Data, QString* Error,
                        std::optional<QFileDevice::Permissions> Permissions) {
  QSaveFile file(Path);
  auto fail = [&](const QString& reason) {
    if (Error != nullptr) *Error = reason.isEmpty() ? QStringLiteral("write failed") : reason;
    file.cancelWriting();
    return false;
  };
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  if (Permissions && !file.setPermissions(*Permissions)) return fail(file.errorString());
  // QSaveFile buffers; a short write (disk full, size limit) only shows in flush(),
  // and commit() would otherwise rename the truncated file into place.
  if (file.write(Data) != Data.size() || !file.flush()) return fail(file.errorString());
  const TReplacedFile replaced(Path);
  if (!file.commit()) {
    if (Error != nullptr) *Error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace tavlo
