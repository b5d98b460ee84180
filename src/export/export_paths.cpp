/*
 * Compares paths as text, without looking at the disk, and gives each planned file or folder of an
 * export a name of its own.
 */
#include "export/export_paths.h"

#include <QDir>

namespace tavlo {

bool IsPathInside(const QString& AFolder, const QString& APath) {
  const QString folder = QDir::cleanPath(AFolder);
  const QString path = QDir::cleanPath(APath);
  if (folder.isEmpty() || path.size() <= folder.size()) return false;
  const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
  if (!path.startsWith(prefix)) return false;
  const QStringList parts = path.mid(prefix.size()).split(u'/');
  // Cleaning leaves ".." at the start of a relative path: with folder "..", the path "../../x"
  // passes the prefix test and is refused here.
  return !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
}

QString TExportNameCounter::GetUniqueName(const QString& APath, const QString& AExtension) {
  auto found = FCounts.find(APath);
  if (found == FCounts.end() && !FHandedOut.contains(APath)) {
    FCounts.insert(APath, 1);
    FHandedOut.insert(APath);
    return APath;
  }
  // A path first handed out as a numbered result has no count yet; it starts at 1, so asking for
  // "x(1)" then gives "x(1)(1)".
  if (found == FCounts.end()) found = FCounts.insert(APath, 1);
  const int slash = APath.lastIndexOf(u'/');
  const QString folder = APath.left(slash + 1);
  QString name = APath.mid(slash + 1);
  if (!AExtension.isEmpty()) name.remove(AExtension);
  QString result;
  // A name some other title asked for plainly is skipped, so no file is written twice.
  do {
    const int count = found.value();
    found.value() = count + 1;
    result = folder + name + u'(' + QString::number(count) + u')' + AExtension;
  } while (FHandedOut.contains(result));
  FHandedOut.insert(result);
  return result;
}

}  // namespace tavlo
