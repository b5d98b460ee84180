/*
 * Keeps the local side of the design-system client: the library list with its selected library,
 * the queue that fetches resource files, and the lookup that answers from disk or turns to that
 * queue. Load restores the list and then the selected library, which SaveLibs and SaveLib write
 * back. A request that the disk cannot answer goes through Post, StartNext, Run and EndTask, which
 * then takes the next waiting task. CompareLibData sets two copies of a library side by side and
 * yields identifiers in the form that ClearCacheByDelIDs takes.
 */
#include "libraries/designsystem/design_caches.h"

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

// The position in EnumNames is taken as the enum value, the reverse of what SaveLibs writes, so
// names and values must keep the same order from zero. Text not in the list gives rtLogo.
TEntityType EntityFromName(const QString& name) {
  const int i = EnumNames<TEntityType>().indexOf(name);
  return i < 0 ? TEntityType::rtLogo : static_cast<TEntityType>(i);
}

bool IsWebAddress(const QString& url) {
  const QString scheme = QUrl(url).scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

// ---- TDesignResourceCache --------------------------------------------------------

TDesignResourceCache::TDesignResourceCache() = default;
TDesignResourceCache::~TDesignResourceCache() = default;

// Without a readable index the list stays empty, and the library identifier already held in memory
// is tried instead.
void TDesignResourceCache::Load() {
  FLibs.clear();
  const QString path = GetIndexFileName();
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    LoadLib(FSelectedLibID);
    return;
  }
  // Parsing runs with exceptions off, so malformed text gives a discarded value here instead of
  // throwing out of Load.
  const TDesignJson index = TDesignJson::parse(file.readAll().toStdString(), nullptr, false);
  FSelectedLibID = JsonText(index, "lastSelectedID");
  FSelectedEntity = EntityFromName(JsonText(index, "selectedEntity"));
  if (const TDesignJson* libs = FindKey(index, "libs"); libs && libs->is_array()) {
    for (const TDesignJson& item : *libs) {
      TLibRec rec;
      rec.ID = JsonText(item, "id");
      rec.Name = JsonText(item, "name");
      rec.UpdateAt = ParseDesignDate(JsonText(item, "updateAt"));
      rec.IsChecked = rec.ID == FSelectedLibID;
      FLibs.append(rec);
    }
  }
  // With no remembered selection the first library takes its place. Its mark is set by hand
  // because the loop compared identifiers before this choice was made.
  if (FSelectedLibID.isEmpty() && !FLibs.isEmpty()) {
    FSelectedLibID = FLibs.first().ID;
    FLibs.first().IsChecked = true;
  }
  LoadLib(FSelectedLibID);
}

bool TDesignResourceCache::LoadLib(const QString& libID) {
  const QString folder = GetLibCachePath(libID);
  if (folder.isEmpty()) return false;
  const QString path = folder + QStringLiteral("index.json");
  if (!QFileInfo::exists(path)) return false;
  // Parsed into a separate object, so an exception halfway through leaves the present selection as
  // it was instead of half filled.
  auto lib = std::make_unique<TLibData>();
  try {
    lib->Parse(path);
  } catch (const std::exception& e) {
    TLogger::GetInstance().Warn(QStringLiteral("Design-system cache unreadable: %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  SetSelectedLib(std::move(lib));
  return true;
}

// An empty list writes nothing, so an index saved earlier stays on disk. The path is looked up on
// the first save and then reused until Clear empties it.
void TDesignResourceCache::SaveLibs() {
  if (FLibs.isEmpty()) return;
  if (FIndexFile.isEmpty()) FIndexFile = GetIndexFileName();
  if (FIndexFile.isEmpty()) return;
  TDesignJson index = TDesignJson::object();
  TDesignJson libs = TDesignJson::array();
  for (const TLibRec& rec : FLibs) {
    TDesignJson item = TDesignJson::object();
    item["id"] = ToUtf8(rec.ID);
    item["name"] = ToUtf8(rec.Name);
    item["updateAt"] = ToUtf8(DesignDateText(rec.UpdateAt));
    libs.push_back(std::move(item));
  }
  index["libs"] = std::move(libs);
  index["lastSelectedID"] = ToUtf8(FSelectedLibID);
  index["selectedEntity"] = ToUtf8(EnumNames<TEntityType>()[static_cast<int>(FSelectedEntity)]);
  QDir().mkpath(QFileInfo(FIndexFile).absolutePath());
  QString error;
  if (!SaveFileAtomically(FIndexFile, QByteArray::fromStdString(index.dump(2)), &error)) {
    TLogger::GetInstance().Warn(QStringLiteral("Design-system list not saved: %1").arg(error));
  }
}

void TDesignResourceCache::SaveLib() {
  if (!FSelectedLib) return;
  const QString folder = GetLibCachePath(FSelectedLib->FID);
  if (folder.isEmpty()) return;
  try {
    FSelectedLib->Save(folder + QStringLiteral("index.json"));
  } catch (const std::exception& e) {
    TLogger::GetInstance().Warn(QStringLiteral("Design-system library not saved: %1").arg(QString::fromUtf8(e.what())));
  }
}

// Replaces the list and deletes the cache folders of libraries that dropped out of it. Going from
// A, B to B, C removes the folder of A, while B keeps its files.
void TDesignResourceCache::SetLibs(const QList<TLibRec>& libs) {
  QStringList gone;
  for (const TLibRec& old : FLibs) {
    const bool kept = std::any_of(libs.begin(), libs.end(), [&](const TLibRec& r) { return r.ID == old.ID; });
    if (!kept) gone << old.ID;
  }
  FLibs = libs;
  for (const QString& id : gone) {
    // Only a valid identifier names a folder, and only inside the cache root.
    const QString folder = GetLibCachePath(id);
    if (!folder.isEmpty() && IsInsideDesignCache(folder)) QDir(folder).removeRecursively();
  }
}

// Frees the library held before, so pointers into it end here. A null library empties the object
// but keeps FSelectedLibID, which Load and SaveLibs still use.
void TDesignResourceCache::SetSelectedLib(std::unique_ptr<TLibData> lib) {
  FSelectedLib = std::move(lib);
  if (FSelectedLib) FSelectedLibID = FSelectedLib->FID;
}

void TDesignResourceCache::Clear() {
  FLibs.clear();
  FSelectedLib.reset();
  FSelectedLibID.clear();
  FIndexFile.clear();
  FSelectedEntity = TEntityType::rtLogo;
}

// ---- TDownloadQueue ----------------------------------------------------------------

namespace {
TDownloadQueue* g_queue = nullptr;
TDesignImgCache* g_imgCache = nullptr;
}  // namespace

TDownloadQueue& TDownloadQueue::I() {
  if (!g_queue) g_queue = new TDownloadQueue();
  return *g_queue;
}

void TDownloadQueue::DisposeOf() {
  delete g_queue;
  g_queue = nullptr;
}

// The owner must not be null, as its lifetime decides whether the callback still runs. If a task
// is already running, the new one waits until EndTask moves the queue on.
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
  // One owner may post many tasks; the unique connection keeps OwnerDestroyed from being called
  // once for each of them.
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

// Fetches the main file first and the thumbnail after it, whether or not the first download
// worked. FRunningList holds the task meanwhile so that OwnerDestroyed can still reach it.
void TDownloadQueue::Run(std::shared_ptr<TTaskEntity> task) {
  FRunningList.push_back(task);
  const bool needThumb = !task->ThumbURL.isEmpty() && task->ThumbURL != task->URL;
  Download(task->URL, task->Filename, [this, task, needThumb](bool) {
    if (!needThumb) {
      EndTask(task);
      return;
    }
    Download(task->ThumbURL, task->ThumbFilename, [this, task](bool) { EndTask(task); });
  });
}

// The callback gets the target file names even after a failed download, so a name does not prove
// that the file exists.
void TDownloadQueue::EndTask(const std::shared_ptr<TTaskEntity>& task) {
  if (!task->IsRelease && task->Owner && task->Callback) task->Callback(task->Filename, task->ThumbFilename);
  std::erase(FRunningList, task);
  StartNext();
}

// Waiting tasks of the dead owner are removed, but a running one is only marked: EndTask must
// still be reached to start the next task. Owner may already read null when the signal arrives,
// hence the second test.
void TDownloadQueue::OwnerDestroyed(QObject* owner) {
  std::erase_if(FTasks, [owner](const auto& t) { return t->Owner == owner || t->Owner.isNull(); });
  for (const auto& t : FRunningList) {
    if (t->Owner == owner || t->Owner.isNull()) t->IsRelease = true;
  }
}

void TDownloadQueue::Download(const QString& url, const QString& fileName, std::function<void(bool)> done) {
  // Only web addresses, into a file of the cache, written whole or not at all.
  if (!IsWebAddress(url) || fileName.isEmpty() || !IsInsideDesignCache(fileName)) {
    // Reported through the event loop rather than directly. A direct call would run EndTask and
    // StartNext inside Run, and a long row of refused tasks would nest deeper with each one.
    QMetaObject::invokeMethod(this, [done] { done(false); }, Qt::QueuedConnection);
    return;
  }
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  auto* request = new TFileDownloader(url);
  request->SetSavePath(fileName);
  // Callers are told fileName itself, so the data must land under exactly that name.
  request->SetAutoRename(false);
  request->SetMaxSize(kMaxDownloadBytes);
  request->OnCompleteProc = [done] { done(true); };
  request->OnFailedProc = [done] { done(false); };
  request->AddFreeNotifySelf(this);
  request->Start();
}

// Starts at once, beside the queue rather than through it. If the owner is null or has died by the
// end, neither function is called, though the file may still have been stored.
void TDownloadQueue::DoDownloadFile(QObject* owner, const QString& url, const QString& fileName,
                                    std::function<void(const QString&)> success, std::function<void()> failure) {
  QPointer<QObject> guard(owner);
  Download(url, fileName, [guard, fileName, success = std::move(success), failure = std::move(failure)](bool ok) {
    if (!guard) return;
    if (ok && success) success(fileName);
    if (!ok && failure) failure();
  });
}

// ---- TDesignImgCache ---------------------------------------------------------------

TDesignImgCache& TDesignImgCache::I() {
  if (!g_imgCache) g_imgCache = new TDesignImgCache();
  return *g_imgCache;
}

void TDesignImgCache::DisposeOf() {
  delete g_imgCache;
  g_imgCache = nullptr;
}

// Answers before returning when both files exist and FNeedUpdate is not set; otherwise the
// callback comes later from the queue.
void TDesignImgCache::QueryImageCache(QObject* owner, const TImageResData& res, TCacheCallBack callback) {
  const QString file = res.FFileName;
  QString thumb = res.ThumbFile().isEmpty() ? file : res.ThumbFile();
  const QString url = res.FURL;
  const QString thumbURL = res.ThumbURLText();
  if (file.isEmpty()) {
    // A resource whose identifier names no file is shown without one.
    if (callback) callback(QString(), QString());
    return;
  }
  if (QFileInfo::exists(file) && QFileInfo::exists(thumb) && !res.FNeedUpdate) {
    if (callback) callback(file, thumb);
    return;
  }
  // A separate thumbnail address needs a separate file. If thumb stayed equal to file, the second
  // download in Run would replace the full image with its preview.
  if (res.FType != TResDataType::dtSVG && !thumbURL.isEmpty() && (thumb == file || thumb.isEmpty())) {
    thumb = GetThumbFileName(FLibID, res.FResID, QStringLiteral(".png"));
  }
  TDownloadQueue::I().Post(owner, file, thumb, url, thumbURL, std::move(callback));
}

void TDesignImgCache::QueryComCache(QObject* owner, const TComResData& res, TCacheCallBack callback) {
  const QString package = res.FSourceFileName;
  const QString thumb = res.FThumbFile;
  const QString packageURL = res.FSourceURL;
  const QString thumbURL = res.FThumbURL.isEmpty() ? res.FURL : res.FThumbURL;
  if (package.isEmpty()) {
    if (callback) callback(QString(), QString());
    return;
  }
  if (!QFileInfo::exists(package)) {
    TDownloadQueue::I().Post(owner, package, thumb, packageURL, thumbURL, std::move(callback));
    return;
  }
  if ((QFileInfo::exists(thumb) || thumbURL.isEmpty()) && !res.FNeedUpdate) {
    if (callback) callback(package, thumb);
    return;
  }
  TDownloadQueue::I().DoDownloadFile(owner, thumbURL, thumb, [callback, package](const QString& downloaded) {
    if (callback) callback(package, downloaded);
  }, nullptr);
}

// Removes at most one file per identifier from each of the three folders: the first listed
// extension that exists and can be deleted ends the search there.
void TDesignImgCache::ClearCacheByDelIDs(const QStringList& ids) {
  const QString lib = GetLibCachePath(FLibID);
  if (lib.isEmpty()) return;
  auto deleteFirst = [](const QString& folder, const QString& id, std::initializer_list<const char*> extensions) {
    for (const char* ext : extensions) {
      const QString path = folder + id + QString::fromLatin1(ext);
      if (QFileInfo::exists(path) && QFile::remove(path)) return;
    }
  };
  for (const QString& id : ids) {
    if (!IsSafeDesignID(id)) continue;
    deleteFirst(GetComponentCachePath(FLibID), id, {".zip"});
    deleteFirst(GetThumbCachePath(FLibID), id, {".png", ".jpg", ".jpeg"});
    deleteFirst(lib, id, {".png", ".jpg", ".gif", ".jpeg", ".svg"});
  }
}

void TDesignImgCache::Clear() {
  FLibID.clear();
  FUserName.clear();
}

// ---- maintenance ------------------------------------------------------------------

void CompareLibData(const TLibData* oldLib, TLibData* newLib, QStringList& ids) {
  // Both copies must be of the same library. Matching goes section by section, so a resource moved
  // to another section counts as gone from the old one and its identifier is added to ids.
  if (!oldLib || !newLib || oldLib->FID != newLib->FID) return;
  auto addFiles = [&ids](const TSectionData& section) {
    for (const auto& res : section.Resources()) {
      if (res->IsFileBacked()) ids << res->FResID;
    }
  };
  for (TEntityType type : {TEntityType::rtLogo, TEntityType::rtIcon, TEntityType::rtImage, TEntityType::rtComponent}) {
    const TEntity* oldEntity = oldLib->GetEntity(type);
    const TEntity* newEntity = newLib->GetEntity(type);
    if (!oldEntity) continue;
    for (const auto& oldSection : oldEntity->Sections()) {
      const TSectionData* newSection = newEntity ? newEntity->GetSection(oldSection->FID) : nullptr;
      if (!newSection) {
        addFiles(*oldSection);
        continue;
      }
      for (const auto& oldRes : oldSection->Resources()) {
        TResDataBase* newRes = newSection->GetResource(oldRes->FResID);
        if (!newRes) {
          if (oldRes->IsFileBacked()) ids << oldRes->FResID;
          continue;
        }
        auto* newImage = dynamic_cast<TImageResData*>(newRes);
        if (!newImage) continue;
        if (typeid(*newRes) != typeid(*oldRes)) {
          newImage->FNeedUpdate = true;
        } else if (auto* oldImage = dynamic_cast<const TImageResData*>(oldRes.get())) {
          newImage->FNeedUpdate = oldImage->FURL != newImage->FURL;
        }
      }
    }
  }
}

// GetEntity must return an object for each type value below kEntityTypeCount, as the result is
// used directly.
void ResetNeedUpdate(TLibData* lib) {
  if (!lib) return;
  for (int t = 0; t < kEntityTypeCount; ++t) {
    for (const auto& section : lib->GetEntity(static_cast<TEntityType>(t))->Sections()) {
      for (const auto& res : section->Resources()) {
        if (auto* image = dynamic_cast<TImageResData*>(res.get())) image->FNeedUpdate = false;
      }
    }
  }
}

}  // namespace tavlo
