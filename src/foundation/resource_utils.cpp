/*
 * Finds files embedded through the Qt resource system and hands them out as decoded images or
 * read-only streams. A name is first tried as a resource path, then as a flattened key in an index
 * shared by all threads under one lock. Image loading reports failure as null, while stream
 * loading throws.
 */
#include "foundation/resource_utils.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>

#include "foundation/errors.h"
#include "platform/main_thread.h"

namespace tavlo {

namespace {

QMutex g_indexLock;

// Key -> resource path of every embedded file; rebuilt when a key is not found,
// since libraries may register their resources late.
QHash<QString, QString>& KeyIndex() {
  static QHash<QString, QString> index;
  return index;
}

// The caller must hold g_indexLock. Dropping the leading ":/" turns ":/icons/ab.png" into the key
// "icons_ab.png"; if two paths flatten to one key, the later one visited stays.
void RebuildIndex() {
  QHash<QString, QString>& index = KeyIndex();
  index.clear();
  QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    index.insert(ConvertResourcePathToResourceKey(path.mid(2)), path);
  }
}

// The resource path for a key or a path; empty when there is none.
QString ResolveResource(const QString& name) {
  if (name.isEmpty()) return QString();
  const QString asPath = name.startsWith(QStringLiteral(":/")) ? name : QStringLiteral(":/") + name;
  if (QFile::exists(asPath)) return asPath;
  const QString key = ConvertResourcePathToResourceKey(name);
  QMutexLocker lock(&g_indexLock);
  auto found = KeyIndex().constFind(key);
  if (found == KeyIndex().cend()) {
    // A miss scans all resources again, so repeated requests for an absent name are costly. The
    // rebuild invalidates the iterator, hence the second search.
    RebuildIndex();
    found = KeyIndex().constFind(key);
    if (found == KeyIndex().cend()) return QString();
  }
  return found.value();
}

}  // namespace

QString ConvertResourcePathToResourceKey(const QString& Path) {
  QString key = Path;
  // Doubled separators go first, so "a//b" becomes "a_b"; the single-character pass alone would
  // give "a__b".
  key.replace(QStringLiteral("//"), QStringLiteral("_"));
  key.replace(QStringLiteral("\\\\"), QStringLiteral("_"));
  for (QChar c : {QChar(u' '), QChar(u'('), QChar(u')'), QChar(u'\\'), QChar(u'/')}) key.replace(c, u'_');
  return key;
}

std::unique_ptr<QImage> LoadBitmapFromResourceKey(const QString& Key) {
  std::unique_ptr<QImage> result;
  try {
    // The lambda writes to the local result by reference, so it must finish before this function
    // returns.
    platform::SyncOnMainThread([&] {
      const QString path = ResolveResource(Key);
      if (path.isEmpty()) return;
      QImage image(path);
      if (!image.isNull()) result = std::make_unique<QImage>(std::move(image));
    });
  } catch (const std::exception&) {
    result.reset();
  }
  return result;
}

std::unique_ptr<QImage> LoadBitmapFromResourcePath(const QString& Path) {
  return LoadBitmapFromResourceKey(ConvertResourcePathToResourceKey(Path));
}

std::unique_ptr<QIODevice> LoadResourceStream(const QString& ResName) {
  const QString path = ResolveResource(ResName);
  auto file = std::make_unique<QFile>(path);
  // The error names what the caller asked for, because the resolved path may be empty.
  if (path.isEmpty() || !file->open(QIODevice::ReadOnly)) {
    throw EFileNotFoundError(QStringLiteral("Resource %1 not found").arg(ResName));
  }
  return file;
}

}  // namespace tavlo
