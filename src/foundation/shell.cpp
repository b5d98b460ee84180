#include "foundation/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QUrl>

namespace tavlo {

namespace {

QMutex& OpenerLock() {
  static QMutex lock;
  return lock;
}

DesktopOpener& CurrentOpener() {
  static DesktopOpener opener;
  return opener;
}

bool Open(const QUrl& url) {
  DesktopOpener opener;
  {
    QMutexLocker locker(&OpenerLock());
    opener = CurrentOpener();
  }
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

}  // namespace

void ShowInExplorer(const QString& path) {
  const QFileInfo info(path);
  // Revealing a single file is not portable across file managers; its folder opens.
  Open(QUrl::fromLocalFile(info.isFile() ? info.absolutePath() : info.absoluteFilePath()));
}

void ShellOpen(const QString& path) { Open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())); }

bool IsOpenableLink(const QString& url) {
  const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
  if (!parsed.isValid()) return false;
  const QString scheme = parsed.scheme().toLower();
  if (scheme == QLatin1String("mailto")) return !parsed.path().isEmpty();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

bool OpenURL(const QString& url, bool /*maximized*/) {
  if (!IsOpenableLink(url)) return false;
  return Open(QUrl(url.trimmed(), QUrl::TolerantMode));
}

bool RunProgram(const QString& fileName, const QStringList& args, bool /*show*/) {
  return QProcess::startDetached(fileName, args);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
  QMutexLocker locker(&OpenerLock());
  DesktopOpener previous = std::move(CurrentOpener());
  CurrentOpener() = std::move(opener);
  return previous;
}

}  // namespace tavlo
