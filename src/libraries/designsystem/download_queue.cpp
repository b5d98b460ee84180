/*
 * Downloads resource files and their thumbnails into the design cache and reports back to the
 * objects that asked. Post appends a task, StartNext takes the oldest one, Run fetches the main
 * file and then the thumbnail, and EndTask calls back and moves on to the next. Each step is set
 * off by the completion of the one before, so callers do not wait. DoDownloadFile shares the
 * Download step but bypasses the task lists.
 */
#include "libraries/designsystem/download_queue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "foundation/errors.h"
#include "foundation/http_downloader.h"
#include "foundation/logger.h"
#include "foundation/save_file.h"
#include "libraries/designsystem/design_cache_paths.h"
#include "libraries/designsystem/lib_data.h"

namespace tavlo {

namespace {

bool IsWebAddress(const QString& url) {
  const QString scheme = QUrl(url).scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

// ---- TDownloadQueue ----------------------------------------------------------------

namespace {
TDownloadQueue* g_queue = nullptr;
}  // namespace

TDownloadQueue& TDownloadQueue::I() {
  if (!g_queue) g_queue = new TDownloadQueue();
  return *g_queue;
}

void TDownloadQueue::DisposeOf() {
  delete g_queue;
  g_queue = nullptr;
}

void TDownloadQueue::Post(QObject* owner, const QString& fileName, const QString& thumbFileName, const QString& url,
                          const QString& thumbURL, TCacheCallBack callback) {
  if (!owner) throw EOlvarError(QStringLiteral("UnKnown Error."));
  auto task = std::make_shared<TTaskEntity>();
  task->Owner = owner;
  task->Filename = fileName;
  task->ThumbFilename = thumbFileName;
  task->URL = url;
  task->ThumbURL = thumbURL;
  task->Callback = std::move(callback);
  // An owner may post many tasks; the unique connection keeps OwnerDestroyed at one call per
  // owner.
  connect(owner, &QObject::destroyed, this, &TDownloadQueue::OwnerDestroyed, Qt::UniqueConnection);
  FTasks.push_back(std::move(task));
  if (!FIsRunning) StartNext();
}

void TDownloadQueue::Clear() {
  FTasks.clear();
  FIsRunning = false;
}

void TDownloadQueue::StartNext() {
  if (FTasks.empty()) {
    FIsRunning = false;
    return;
  }
  FIsRunning = true;
  std::shared_ptr<TTaskEntity> task = FTasks.front();
  FTasks.pop_front();
  Run(std::move(task));
}

void TDownloadQueue::Run(std::shared_ptr<TTaskEntity> task) {
  FRunningList.push_back(task);
  const bool needThumb = !task->ThumbURL.isEmpty() && task->ThumbURL != task->URL;
  // The outcome is ignored here: a failed main file still leads to the thumbnail and to the
  // callback, so receiving the names does not prove that the files exist.
  Download(task->URL, task->Filename, [this, task, needThumb](bool) {
    if (!needThumb) {
      EndTask(task);
      return;
    }
    Download(task->ThumbURL, task->ThumbFilename, [this, task](bool) { EndTask(task); });
  });
}

void TDownloadQueue::EndTask(const std::shared_ptr<TTaskEntity>& task) {
  if (!task->IsRelease && task->Owner && task->Callback) task->Callback(task->Filename, task->ThumbFilename);
  std::erase(FRunningList, task);
  StartNext();
}

// QPointer already reads null when destroyed is emitted, hence the isNull tests. Waiting tasks are
// dropped; running ones are only marked, because their download callbacks still hold them.
void TDownloadQueue::OwnerDestroyed(QObject* owner) {
  std::erase_if(FTasks, [owner](const auto& t) { return t->Owner == owner || t->Owner.isNull(); });
  for (const auto& t : FRunningList) {
    if (t->Owner == owner || t->Owner.isNull()) t->IsRelease = true;
  }
}

void TDownloadQueue::Download(const QString& url, const QString& fileName, std::function<void(bool)> done) {
  // Only web addresses, into a file of the cache, written whole or not at all.
  if (!IsWebAddress(url) || fileName.isEmpty() || !IsInsideDesignCache(fileName)) {
    // Queued so that done runs after Download has returned. A direct call would nest EndTask,
    // StartNext and Run once more for each rejected task in a row.
    QMetaObject::invokeMethod(this, [done] { done(false); }, Qt::QueuedConnection);
    return;
  }
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  auto* request = new TFileDownloader(url);
  request->SetSavePath(fileName);
  request->SetAutoRename(false);
  request->SetMaxSize(kMaxDownloadBytes);
  request->OnCompleteProc = [done] { done(true); };
  request->OnFailedProc = [done] { done(false); };
  request->AddFreeNotifySelf(this);
  request->Start();
}

void TDownloadQueue::DoDownloadFile(QObject* owner, const QString& url, const QString& fileName,
                                    std::function<void(const QString&)> success, std::function<void()> failure) {
  QPointer<QObject> guard(owner);
  Download(url, fileName, [guard, fileName, success = std::move(success), failure = std::move(failure)](bool ok) {
    // An owner that died meanwhile, or was nil from the start, gets neither callback.
    if (!guard) return;
    if (ok && success) success(fileName);
    if (!ok && failure) failure();
  });
}


}  // namespace tavlo
