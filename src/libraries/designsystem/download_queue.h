#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "libraries/designsystem/design_types.h"

namespace tavlo {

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

}  // namespace tavlo
