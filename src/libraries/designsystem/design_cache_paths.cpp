/*
 * Builds the paths of the design cache below one folder per signed-in account. Each path is made
 * from the one above it: account root, library, component or thumb folder, then file. An empty
 * string means there is no valid path, and it passes down the chain, so callers must test for it
 * before use.
 */
#include "libraries/designsystem/design_cache_paths.h"

#include <QDir>
#include <QRegularExpression>

#include "foundation/app_folders.h"
#include "foundation/user_manager.h"

namespace tavlo {

// Allows one or more ASCII letters, digits, "_" and "-". IDs become path parts, so "..", "a/b" and
// an empty ID are refused.
bool IsSafeDesignID(const QString& id) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return re.match(id).hasMatch();
}

QString GetPluginCachePath() {
  IUserManager& users = GetUserManager();
  if (!users.CheckLogin(false)) return QString();
  const QString email = users.CurrentUserEmail();
  if (email.isEmpty()) return QString();
  QString name = QString::fromLatin1(email.toUtf8().toBase64());
  // Base64 can contain "/", which would split the account name into two folders.
  name.replace(u'/', u'_');
  return GetTavloPath() + QStringLiteral("/plugin/") + name + u'/';
}

QString GetLibCachePath(const QString& libID) {
  if (!IsSafeDesignID(libID)) return QString();
  const QString root = GetPluginCachePath();
  if (root.isEmpty()) return QString();
  return root + libID + u'/';
}

QString GetComponentCachePath(const QString& libID) {
  const QString lib = GetLibCachePath(libID);
  return lib.isEmpty() ? QString() : lib + QStringLiteral("component/");
}

QString GetThumbCachePath(const QString& libID) {
  const QString lib = GetLibCachePath(libID);
  return lib.isEmpty() ? QString() : lib + QStringLiteral("thumb/");
}

QString GetComponentFileName(const QString& libID, const QString& resID) {
  const QString folder = GetComponentCachePath(libID);
  if (folder.isEmpty() || !IsSafeDesignID(resID)) return QString();
  return folder + resID + QStringLiteral(".zip");
}

// The extension is appended as given, so it must bring its own dot.
QString GetThumbFileName(const QString& libID, const QString& resID, const QString& extension) {
  const QString folder = GetThumbCachePath(libID);
  if (folder.isEmpty() || !IsSafeDesignID(resID)) return QString();
  return folder + resID + extension;
}

QString GetIndexFileName() {
  const QString root = GetPluginCachePath();
  return root.isEmpty() ? QString() : root + QStringLiteral("index.json");
}

bool IsInsideDesignCache(const QString& path) {
  const QString root = GetPluginCachePath();
  if (root.isEmpty() || path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  const QString clean = QDir::cleanPath(path);
  // The slash is put back after cleaning so that a root ending in "abc" does not accept a
  // neighbour "abcd". Cleaning the path first resolves "..", and the root itself does not count as
  // inside.
  const QString cleanRoot = QDir::cleanPath(root) + u'/';
  return clean.startsWith(cleanRoot);
}

}  // namespace tavlo
