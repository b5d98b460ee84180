/*
 * Builds paths for files about to be saved. One routine numbers a name until no file is found
 * under it; the other joins a folder with a name that must be plain, and throws otherwise.
 */
#include "foundation/download_paths.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/errors.h"

namespace tavlo {

QString MakeUniqueFileName(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.path();
  const QString fileName = info.fileName();
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // The number goes before the last dot: "a/report.tar.gz" gives "a/report.tar(1).gz" first, even
  // when path itself is free.
  const QString ext = dot >= 0 ? fileName.mid(dot) : QString();
  const QString base = (dot >= 0 ? fileName.left(dot) : fileName).trimmed();
  for (int n = 1;; ++n) {
    const QString candidate =
        folder + QLatin1Char('/') + base + QStringLiteral("(%1)").arg(n) + ext;
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

QString MakeDownloadPath(const QString& trustedFolder, const QString& fileName) {
  auto reject = [&] {
    throw EOlvarError(QStringLiteral("Invalid file name \"%1\".").arg(fileName));
  };
  if (fileName.trimmed().isEmpty() || fileName == QLatin1String(".") ||
      fileName == QLatin1String("..")) {
    reject();
  }
  for (QChar c : fileName) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
        c.unicode() == 0x7F) {
      reject();
    }
  }
  const QString folder = QDir::cleanPath(QDir(trustedFolder).absolutePath());
  const QString path = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
  // Both sides are cleaned absolute paths, so comparing them as text shows whether the result
  // still sits directly in folder.
  if (QFileInfo(path).absolutePath() != folder) reject();
  return path;
}

}  // namespace tavlo
