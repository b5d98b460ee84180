/*
 * Hands files, folders, links and programs over to the desktop. Opening goes through one helper,
 * which uses an installed replacement opener or else QDesktopServices. Showing an item is queued
 * on the main thread and sent to the file manager over D-Bus, with the folder opened as the
 * fallback. The replacement opener and the bus address are shared state under one mutex.
 */
#include "foundation/shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QUrl>

#include "platform/main_thread.h"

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

QString& FileManagerBusAddress() {
  static QString address;
  return address;
}

// A file manager that is started on demand may take a few seconds to answer.
constexpr int kFileManagerTimeoutMs = 10000;

// The address is copied under the lock and the connection made after its release. Qt identifies
// connections by name, so including the address gives each address a connection of its own and
// reuses it on later calls.
QDBusConnection FileManagerBus() {
  QString address;
  {
    QMutexLocker locker(&OpenerLock());
    address = FileManagerBusAddress();
  }
  if (address.isEmpty()) return QDBusConnection::sessionBus();
  return QDBusConnection::connectToBus(address, QStringLiteral("tavlo-file-manager ") + address);
}

// The opener is called on a copy with the lock released, so it may itself call SetDesktopOpener
// without deadlocking on the mutex.
bool Open(const QUrl& url) {
  DesktopOpener opener;
  {
    QMutexLocker locker(&OpenerLock());
    opener = CurrentOpener();
  }
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

}  // namespace

// A path that is not an existing file, a missing one included, is opened directly on the calling
// thread, without the file manager.
void ShowInExplorer(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    Open(QUrl::fromLocalFile(info.absoluteFilePath()));
    return;
  }
  ShowInExplorer(path, {});
}

void ShowInExplorer(const QString& path, std::function<void()> notShown) {
  const QFileInfo info(path);
  const bool isFile = info.isFile();
  const QUrl item = QUrl::fromLocalFile(info.absoluteFilePath());
  // For "/a/b.txt" the item is the file and the folder is "/a"; for a folder both are the same.
  const QUrl folder = isFile ? QUrl::fromLocalFile(info.absolutePath()) : item;
  // Captured by value, because the work runs after this function may have returned.
  platform::QueueOnMainThread([item, folder, isFile, notShown = std::move(notShown)] {
    const auto fallBack = [folder, notShown] {
      Open(folder);
      if (notShown) notShown();
    };
    QDBusConnection bus = FileManagerBus();
    if (!bus.isConnected()) {
      fallBack();
      return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), isFile ? QStringLiteral("ShowItems") : QStringLiteral("ShowFolders"));
    call << QStringList{item.toString(QUrl::FullyEncoded)} << QString();
    // The watcher has no parent, so its finished handler must release it. A timeout also finishes
    // it, as an error, and so leads to the fallback.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [fallBack](QDBusPendingCallWatcher* done) {
      // No file manager on the bus, or it failed: the folder still opens.
      if (done->isError()) fallBack();
      done->deleteLater();
    });
  });
}

void ShellOpen(const QString& path) { Open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())); }

bool IsOpenableLink(const QString& url) {
  const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
  if (!parsed.isValid()) return false;
  const QString scheme = parsed.scheme().toLower();
  // A mailto link carries its address in the path and has no host, so the host test below would
  // refuse it.
  if (scheme == QLatin1String("mailto")) return !parsed.path().isEmpty();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

bool OpenURL(const QString& url, bool /*maximized*/) {
  if (!IsOpenableLink(url)) return false;
  // Trimmed and parsed exactly as in IsOpenableLink, so the link opened is the one that was
  // checked.
  return Open(QUrl(url.trimmed(), QUrl::TolerantMode));
}

bool RunProgram(const QString& fileName, const QStringList& args, bool /*show*/) {
  return QProcess::startDetached(fileName, args);
}

// Shows already queued but not yet run use the new address, since it is read when they run.
QString SetFileManagerBusAddress(const QString& address) {
  QMutexLocker locker(&OpenerLock());
  QString previous = FileManagerBusAddress();
  FileManagerBusAddress() = address;
  return previous;
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
  QMutexLocker locker(&OpenerLock());
  DesktopOpener previous = std::move(CurrentOpener());
  CurrentOpener() = std::move(opener);
  return previous;
}

}  // namespace tavlo
