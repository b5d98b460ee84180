#pragma once

// A folder made to refuse new files for the life of a guard.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tavlo::test {

// A folder that refuses new files: read-only by its mode and, for a user the
// mode does not stop, immutable where the file system allows it.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const QString& APath) : FPath(QFile::encodeName(APath)) {
    QFile::setPermissions(APath, QFile::ReadOwner | QFile::ExeOwner);
    if (!Refuses()) FImmutable = SetImmutable(true);
  }
  ~UnwritableFolder() {
    if (FImmutable) SetImmutable(false);
    QFile::setPermissions(QFile::decodeName(FPath), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool Refuses() const { return ::access(FPath.constData(), W_OK) != 0 || FImmutable; }

 private:
  bool SetImmutable(bool AOn) {
    const int fd = ::open(FPath.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = AOn ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  QByteArray FPath;
  bool FImmutable = false;
};

}  // namespace tavlo::test
