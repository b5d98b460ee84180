#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "libraries/designsystem/design_types.h"

namespace tavlo {

class TLibData;
class TImageResData;
class TComResData;

// The library list and the selected library of one presenter, with their files.
class TDesignResourceCache {
 public:
  TDesignResourceCache();
  ~TDesignResourceCache();

  // The list index, then the selected library.
  void Load();
  // False for an empty ID or a missing or unreadable library file; else the file
  // becomes the selected library.
  bool LoadLib(const QString& libID);
  // The list index; nothing while the list is empty.
  void SaveLibs();
  // The selected library's content file; nothing without one.
  void SaveLib();
  // Replaces the list; the cache folders of libraries gone from it are deleted.
  void SetLibs(const QList<TLibRec>& libs);
  // Takes ownership; frees the previous library.
  void SetSelectedLib(std::unique_ptr<TLibData> lib);
  void SetSelectedLibID(const QString& id) { FSelectedLibID = id; }
  void SetSelectedType(TEntityType type) { FSelectedEntity = type; }
  void Clear();

  const QList<TLibRec>& Libs() const { return FLibs; }
  TLibData* SelectedLib() const { return FSelectedLib.get(); }
  TEntityType SelectedType() const { return FSelectedEntity; }
  const QString& SelectedLibID() const { return FSelectedLibID; }

 private:
  QList<TLibRec> FLibs;
  std::unique_ptr<TLibData> FSelectedLib;
  TEntityType FSelectedEntity = TEntityType::rtLogo;
  QString FSelectedLibID;
  QString FIndexFile;
};

// Fetches resource files one task after another. Owners are the tiles that asked;
// a task of a destroyed owner calls nothing back.
class TDownloadQueue : public QObject {
  Q_OBJECT
 public:
  // Downloads larger than this fail and leave no file.
  static constexpr qint64 kMaxDownloadBytes = 50LL * 1024 * 1024;

  static TDownloadQueue& I();
  // Frees the process-wide queue (tests, program end).
  static void DisposeOf();

  // Raises "UnKnown Error." for a nil owner.
  void Post(QObject* owner, const QString& fileName, const QString& thumbFileName, const QString& url,
            const QString& thumbURL, TCacheCallBack callback);
  // Forgets the waiting tasks; a download under way still ends its task.
  void Clear();
  // One download outside the queue; success receives the file name.
  void DoDownloadFile(QObject* owner, const QString& url, const QString& fileName,
                      std::function<void(const QString&)> success, std::function<void()> failure);

  bool IsRunning() const { return FIsRunning; }
  int WaitingCount() const { return static_cast<int>(FTasks.size()); }
  int RunningCount() const { return static_cast<int>(FRunningList.size()); }

 private:
  struct TTaskEntity {
    QPointer<QObject> Owner;
    QString Filename;
    QString ThumbFilename;
    QString URL;
    QString ThumbURL;
    TCacheCallBack Callback;
    bool IsRelease = false;
  };
  TDownloadQueue() = default;
  void StartNext();
  void Run(std::shared_ptr<TTaskEntity> task);
  void EndTask(const std::shared_ptr<TTaskEntity>& task);
  void OwnerDestroyed(QObject* owner);
  void Download(const QString& url, const QString& fileName, std::function<void(bool ok)> done);

  std::deque<std::shared_ptr<TTaskEntity>> FTasks;
  std::vector<std::shared_ptr<TTaskEntity>> FRunningList;
  bool FIsRunning = false;
};

// Resource files and thumbnails of the shown library.
class TDesignImgCache {
 public:
  static TDesignImgCache& I();
  static void DisposeOf();

  void QueryImageCache(QObject* owner, const TImageResData& res, TCacheCallBack callback);
  void QueryComCache(QObject* owner, const TComResData& res, TCacheCallBack callback);
  // Deletes the cached files of these resources in the folders of LibID.
  void ClearCacheByDelIDs(const QStringList& ids);
  void Clear();

  const QString& LibID() const { return FLibID; }
  void SetLibID(const QString& id) { FLibID = id; }
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& name) { FUserName = name; }

 private:
  QString FLibID;
  QString FUserName;
};

// Fills ids with the cached files to delete and marks what must be fetched again.
void CompareLibData(const TLibData* oldLib, TLibData* newLib, QStringList& ids);
// Every file-backed resource of lib is taken as up to date.
void ResetNeedUpdate(TLibData* lib);

}  // namespace tavlo
