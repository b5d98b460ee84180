#pragma once

// Backups of a project: copies of the whole container with a "Fesk.property"
// entry, made on a timer and before risky operations, listed on a short-lived
// worker thread and restored over the project or as a separate file. All
// backups lie directly in GetBackupPath().

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/document_types.h"

class QObject;
class QTimer;

namespace tavlo {

class TProjectManager;
class TBackupManager;

// How backup files are read when listing: BlNormal opens each archive and reads
// its "Fesk.property"; BlSimple only parses the file name.
TAVLO_ENUM(TBackupLoadMode, BlNormal, BlSimple)

// Works on the bytes of a backup archive (writer: fills them with the project;
// after-backup: the team clean-up).
using TBackupStreamCallback = std::function<void(QByteArray& stream)>;
using TBackupLoadCompleteCallback = std::function<void()>;
// Receives the path of a backup restored as a separate file.
using TBackupRestoreProc = std::function<void(const QString& filename)>;
// Turns a team project's container into a personal one (optionally with a new
// project identifier); a personal container comes back unchanged; empty on error.
// The team layer registers it; until then containers pass through unchanged.
using TTeamProjectExportProc = std::function<std::optional<QByteArray>(const QByteArray& stream, bool newID)>;

// One backup file.
class TBackupEntry {
 public:
  TBackupEntry(TBackupManager* ProjectBackup, const QString& HistoryFilename);
  ~TBackupEntry();
  TBackupEntry(const TBackupEntry&) = delete;
  TBackupEntry& operator=(const TBackupEntry&) = delete;

  // Same manager and file; identity, name, time and project path copied; the
  // type is the effective type of this entry. Null on failure.
  std::unique_ptr<TBackupEntry> Clone() const;
  // The stored type; a personal entry whose project lies among the local team
  // copies counts as a team project.
  TFeskProjectType GetProjectType() const;
  // The backup file exists.
  bool Validate() const;
  // Fills the page thumbnails and page paths; false when the file is missing or
  // cannot be read (the lists are then empty).
  bool LoadProject();
  void Clear();

  TBackupManager* ProjectBackup() const { return FProjectBackup; }
  const QString& ProjectID() const { return FProjectID; }
  void SetProjectID(const QString& Value) { FProjectID = Value; }
  const QString& ProjectName() const { return FProjectName; }
  void SetProjectName(const QString& Value) { FProjectName = Value; }
  const QDateTime& BackupTime() const { return FBackupTime; }
  void SetBackupTime(const QDateTime& Value) { FBackupTime = Value; }
  const QString& BackupFilename() const { return FBackupFilename; }
  const QString& ProjectPath() const { return FProjectPath; }
  void SetProjectPath(const QString& Value) { FProjectPath = Value; }
  TBackupMode BackupMode() const { return FBackupMode; }
  void SetBackupMode(TBackupMode Value) { FBackupMode = Value; }
  const QList<QImage>& ThumbList() const { return FThumbList; }
  const QStringList& NameList() const { return FNameList; }
  void SetProjectType(TFeskProjectType Value) { FProjectType = Value; }

 private:
  TBackupManager* FProjectBackup = nullptr;  // not owned
  QString FProjectID;
  QString FProjectName;
  QDateTime FBackupTime;
  QString FBackupFilename;
  QList<QImage> FThumbList;  // 160 x 160 page thumbnails, parallel to FNameList
  QString FProjectPath;      // the project file; the target of a restore as a file
  TBackupMode FBackupMode = TBackupMode::bmNormal;
  QStringList FNameList;     // page tree paths joined with "/"
  TFeskProjectType FProjectType = TFeskProjectType::ptPersonalProject;
};

using TBackupEntryList = std::vector<std::unique_ptr<TBackupEntry>>;
// Entries of one project, owned by the manager's backup list.
using TBackupGroup = QList<TBackupEntry*>;

// Makes, lists and restores the backups of one project, or (without a project
// manager) lists the backups of all projects. Main thread only.
class TBackupManager {
 public:
  // At most this many backups of a project are kept; the oldest go first.
  static constexpr int kMaxBackupCount = 60;
  static constexpr int kDefaultBackupIntervalMs = 600000;

  // Manager may be null (listing every project); with a manager there is a
  // backup timer, disabled, at the interval of the AutoBackupInternal setting.
  explicit TBackupManager(TProjectManager* Manager);
  ~TBackupManager();
  TBackupManager(const TBackupManager&) = delete;
  TBackupManager& operator=(const TBackupManager&) = delete;

  // Writes the project into a backup's bytes (set by the project manager).
  void SetBackupCallback(TBackupStreamCallback Proc);
  // Runs on the bytes after "Fesk.property" was added (team clean-up).
  void SetBackupAfterCallback(TBackupStreamCallback Proc);
  // Runs on the main thread when a listing ends.
  void SetLoadCompleteCallback(TBackupLoadCompleteCallback Proc);

  // The timer runs exactly when Value and the project manager's IsUseBackup hold.
  void SetBackupEnable(bool Value);
  bool GetBackupEnable() const;
  // Minutes; below 5 or above 60 means 10 minutes.
  void SetBackupInterval(int Minutes);
  // Milliseconds.
  int GetBackupInterval() const;  // test seam: kept for the tests.

  // The timer's tick: a backup when the project is idle and changed since the last one.
  void DoBackupTimer();
  // A backup now, changed or not; null when it failed (the failure is reported).
  TBackupEntry* ForceBackup(TBackupMode ABackupMode);
  // A backup of the file as it lies on disk (before an upgrade); errors pass on.
  TBackupEntry* ForceBackup(const QString& AFileName);
  // Lists the backups on a worker thread; the lists are replaced on the main
  // thread, which then calls the load-complete callback.
  void LoadBackups();
  // Restores a personal project over its file and reloads it.
  void RestoreProject(TBackupEntry* Entry);
  // Restores a backup as the file Entry->ProjectPath() and hands that path to Proc.
  void RestoreProjectByGlobal(TBackupEntry* Entry, const TBackupRestoreProc& Proc);
  // Total bytes of the backup files in the backup folder (deletes nothing).
  static qint64 GetBackupDiskSize();
  // Forgets and frees the entry (its file is the caller's); a group it leaves
  // empty goes from AllBackupList(). False when the entry is not in the list.
  bool RemoveBackupEntry(TBackupEntry* Entry);

  // Where every backup lies, and the name a new backup of a project gets.
  static QString BackupFolder();
  static QString MakeBackupFileName(const QString& ProjectID, const QString& ProjectName,
                                    const QDateTime& Time);

  TBackupLoadMode LoadMode() const { return FLoadMode; }
  void SetLoadMode(TBackupLoadMode Value) { FLoadMode = Value; }
  // Newest first, grouped by project without a project manager. Read only while
  // IsLoading() is false.
  const TBackupEntryList& BackupList() const { return FBackupList; }
  // Without a project manager: one group per project, in BackupList() order.
  const QList<TBackupGroup>& AllBackupList() const { return FAllBackupList; }
  bool IsLoading() const { return FIsProjectLoading; }
  TProjectManager* Manager() const { return FManager; }

  // Registration point of the team layer (see TTeamProjectExportProc).
  static void SetTeamProjectExportProc(TTeamProjectExportProc Proc);
  // The registered proc applied to a container (unchanged while none is).
  static std::optional<QByteArray> TeamProjectExportPersonal(const QByteArray& AStream, bool ANewID);
  // Where "now" comes from (tests); an empty function restores the system clock.
  static void SetClock(std::function<QDateTime()> Source);

 private:
  struct TScanResult;

  // Runs AWork with the timer stopped and starts it again afterwards, also
  // after an error, unless this manager was freed meanwhile.
  template <typename TWork>
  auto WithTimerStopped(TWork&& AWork) -> decltype(AWork());
  TBackupEntry* DoCreateBackupEntry(bool IsForce, TBackupMode ABackupMode);
  std::unique_ptr<TBackupEntry> CreateBackupEntry(const QString& AFileName, TBackupMode ABackupMode);
  void WriteBackupProperty(QByteArray& AStream, const TBackupEntry& AEntry) const;
  TBackupEntry* AddBackupEntry(std::unique_ptr<TBackupEntry> AEntry);
  void RestoreBackupFile(TBackupEntry* Entry);
  void ExportBackupFile(TBackupEntry* Entry);
  void FinishLoading(std::shared_ptr<TScanResult> Result);
  void GroupBackups();
  void WaitForScan();
  QString MainModuleRandomCode() const;

  TBackupStreamCallback FBackupCallback;
  TBackupStreamCallback FBackupSuccessCallback;
  TBackupLoadCompleteCallback FLoadCompleteCallback;
  TProjectManager* FManager = nullptr;  // not owned; null lists all projects
  TBackupEntryList FBackupList;
  QList<TBackupGroup> FAllBackupList;
  bool FIsProjectLoading = false;
  std::unique_ptr<QTimer> FBackupTimer;
  QString FLastBackupMainModuleRandomCode;
  TBackupLoadMode FLoadMode = TBackupLoadMode::BlNormal;
  int FBackupInterval = kDefaultBackupIntervalMs;

  // The listing's worker and what it must not race with.
  std::unique_ptr<QObject> FContext;  // completion calls die with it
  std::thread FScanThread;
  std::shared_ptr<std::atomic_bool> FScanCancel;
  int FScanGeneration = 0;  // a completion of an abandoned listing is dropped
  QStringList FAddedDuringScan;  // files of backups made while a listing ran
};

class TBackupFactory {
 public:
  // A backup manager for the project manager, or for null (all projects).
  static std::unique_ptr<TBackupManager> CreateBackupManager(TProjectManager* Manager);
};

}  // namespace tavlo
