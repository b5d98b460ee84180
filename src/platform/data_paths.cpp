#include "platform/data_paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo::platform {

QString DataRoot() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir::cleanPath(base + QStringLiteral("/Tavlo2"));
}

QString DocumentsFolder() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) docs = QDir::homePath();
  return QDir::cleanPath(docs);
}

void EnsureRuntimeFolder() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const passwd* user = getpwuid(geteuid());
  if (user == nullptr || user->pw_name == nullptr) return;
  const QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-") +
                                              QString::fromLocal8Bit(user->pw_name));
  // Only a folder of this user's that no one else may enter is named; anything
  // else is left to the toolkit's own checks and warnings.
  if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return;
  struct stat info {};
  if (lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 0077) != 0) {
    return;
  }
  qputenv("XDG_RUNTIME_DIR", folder);
}

}  // namespace tavlo::platform
