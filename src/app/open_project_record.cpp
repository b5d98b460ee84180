#include "app/open_project_record.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>
#include <algorithm>

#include "foundation/logger.h"
#include "foundation/save_file.h"
#include "platform/data_paths.h"

namespace tavlo::app {

namespace {

const QString kRecordSuffix = QStringLiteral(".project");
const QString kLockSuffix = QStringLiteral(".lock");
// A path is far shorter; anything longer is not a record of ours.
constexpr qint64 kMaxRecordBytes = 64 * 1024;

// Set by the first record this process makes.
bool gFolderWasThere = false;

std::unique_ptr<QLockFile> NewLock(const QString& APath) {
  auto lock = std::make_unique<QLockFile>(APath);
  // Only the owner's end frees it, however long it runs.
  lock->setStaleLockTime(0);
  return lock;
}

QString ReadRecord(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes) return {};
  return QString::fromUtf8(file.readAll()).trimmed();
}

}  // namespace

QString TOpenProjectRecord::DefaultFolder() { return platform::DataRoot() + QStringLiteral("/open-projects"); }

TOpenProjectRecord::TOpenProjectRecord(const QString& AFolder)
    : FFolder(AFolder), FID(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  static const bool folderWasThere = QFileInfo::exists(FFolder);
  gFolderWasThere = folderWasThere;
  if (!QDir().mkpath(FFolder)) {
    TLogger::GetInstance().Error(QStringLiteral("No folder for the open project's record: ") + FFolder);
    return;
  }
  FLock = NewLock(FFolder + QLatin1Char('/') + FID + kLockSuffix);
  if (!FLock->tryLock(0)) {
    TLogger::GetInstance().Error(QStringLiteral("The open project's record cannot be locked in ") + FFolder);
    FLock.reset();
  }
}

TOpenProjectRecord::~TOpenProjectRecord() {
  if (!FLock) return;
  QFile::remove(RecordPath());
  FLock->unlock();  // removes the lock file
}

bool TOpenProjectRecord::SharedSettingApplies() { return !gFolderWasThere; }

QString TOpenProjectRecord::RecordPath() const { return FFolder + QLatin1Char('/') + FID + kRecordSuffix; }

void TOpenProjectRecord::SetProject(const QString& AFileName) {
  FProject = AFileName;
  if (!FLock) return;
  if (AFileName.isEmpty()) {
    QFile::remove(RecordPath());
    return;
  }
  QString error;
  if (!SaveFileAtomically(RecordPath(), AFileName.toUtf8(), &error)) {
    TLogger::GetInstance().Error(QStringLiteral("The open project's record was not written: ") + error);
  }
}

QStringList TOpenProjectRecord::TakeLost(const QString& AFolder) {
  QDir folder(AFolder);
  if (!folder.exists()) return {};
  QStringList lost;
  // Oldest first: the notices come in the order the runs were lost.
  const QFileInfoList records =
      folder.entryInfoList({QStringLiteral("*") + kRecordSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo& record : records) {
    const std::unique_ptr<QLockFile> lock = NewLock(AFolder + QLatin1Char('/') + record.completeBaseName() + kLockSuffix);
    // Held: its instance still runs. Taken: its instance has ended.
    if (!lock->tryLock(0)) continue;
    const QString project = ReadRecord(record.filePath());
    QFile::remove(record.filePath());
    lock->unlock();
    if (!project.isEmpty() && !lost.contains(project)) lost << project;
  }
  // Locks left by instances that ended with nothing open.
  for (const QFileInfo& stale : folder.entryInfoList({QStringLiteral("*") + kLockSuffix}, QDir::Files)) {
    if (QFileInfo::exists(AFolder + QLatin1Char('/') + stale.completeBaseName() + kRecordSuffix)) continue;
    const std::unique_ptr<QLockFile> lock = NewLock(stale.filePath());
    if (lock->tryLock(0)) lock->unlock();
  }
  return lost;
}

}  // namespace tavlo::app
