/*
 * Turns titles into single path components and tests whether a path lies in a folder by its real
 * location. SafePathComponent works on text only, while IsPathUnder asks the file system through
 * RealPath, so its answer holds for the links present at the time of the call. EnsurePathUnder is
 * the same test as an exception.
 */
#include "export/export_names.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/errors.h"

namespace tavlo {

namespace {

constexpr qsizetype kMaxSafeNameBytes = 200;

// The path with its deepest existing ancestor resolved to its real location.
QString RealPath(const QString& APath) {
  QString path = QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
  QString rest;
  while (!path.isEmpty()) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty()) return rest.isEmpty() ? canonical : canonical + rest;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) break;
    // With /a a link to /c, "/a/new/x.png" moves "/x.png" and then "/new" into rest, and ends as
    // "/c/new/x.png".
    rest = path.mid(slash) + rest;
    path.truncate(slash);
  }
  return QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
}

}  // namespace

QString SafePathComponent(const QString& ATitle) {
  QString name;
  name.reserve(ATitle.size());
  for (const QChar c : ATitle) {
    const char16_t u = c.unicode();
    const bool unsafe = u == u'/' || u == u'\\' || u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
    name += unsafe ? QLatin1Char('_') : c;
  }
  // Trimmed before the dots are replaced, or " .x" would keep its leading dot.
  name = name.trimmed();
  for (qsizetype i = 0; i < name.size() && name[i] == QLatin1Char('.'); ++i) name[i] = QLatin1Char('_');
  // Cut at a character's start so no half character stays.
  if (name.toUtf8().size() > kMaxSafeNameBytes) {
    QString cut;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size();) {
      const qsizetype width = (name[i].isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
      const qsizetype size = name.mid(i, width).toUtf8().size();
      // A hundred characters of 3 bytes stop after 66 (198 bytes), as one more would make 201.
      if (bytes + size > kMaxSafeNameBytes) break;
      cut += name.mid(i, width);
      bytes += size;
      i += width;
    }
    name = cut.trimmed();
  }
  return name.isEmpty() ? QStringLiteral("_") : name;
}

bool IsPathUnder(const QString& AFolder, const QString& APath) {
  const QString folder = RealPath(AFolder);
  const QString path = RealPath(APath);
  // The closing slash keeps "/a/bc" from counting as inside "/a/b".
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  return path.startsWith(prefix) && path.size() > prefix.size();
}

void EnsurePathUnder(const QString& AFolder, const QString& APath) {
  if (!IsPathUnder(AFolder, APath)) {
    throw EOlvarError(QStringLiteral("The path leaves its folder: ") + APath);
  }
}

}  // namespace tavlo
