/*
 * Answers requests for a resource's file and thumbnail from disk where it can and otherwise turns
 * to the download queue. The callback may run before a query returns or later, so callers must
 * cope with either. SetLibID has to come before ClearCacheByDelIDs and before queries that build a
 * thumbnail name, because those paths are derived from FLibID.
 */
#include "libraries/designsystem/design_img_cache.h"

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
#include "libraries/designsystem/download_queue.h"

namespace tavlo {

// ---- TDesignImgCache ---------------------------------------------------------------

namespace {
TDesignImgCache* g_imgCache = nullptr;
}  // namespace

// The object lives until DisposeOf; a later call builds a new one with an empty FLibID.
TDesignImgCache& TDesignImgCache::I() {
  if (!g_imgCache) g_imgCache = new TDesignImgCache();
  return *g_imgCache;
}

void TDesignImgCache::DisposeOf() {
  delete g_imgCache;
  g_imgCache = nullptr;
}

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
  // FNeedUpdate forces a new download even though both files exist.
  if (QFileInfo::exists(file) && QFileInfo::exists(thumb) && !res.FNeedUpdate) {
    if (callback) callback(file, thumb);
    return;
  }
  // Gives the thumbnail its own .png name. Left equal to file, the thumbnail download would write
  // over the full image.
  if (res.FType != TResDataType::dtSVG && !thumbURL.isEmpty() && (thumb == file || thumb.isEmpty())) {
    thumb = GetThumbFileName(FLibID, res.FResID, QStringLiteral(".png"));
  }
  TDownloadQueue::I().Post(owner, file, thumb, url, thumbURL, std::move(callback));
}

// A missing package is queued together with its thumbnail. A package already on disk is kept, and
// at most the thumbnail is fetched, outside the queue.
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

void TDesignImgCache::ClearCacheByDelIDs(const QStringList& ids) {
  const QString lib = GetLibCachePath(FLibID);
  if (lib.isEmpty()) return;
  // Stops after the first file it removes; if a removal fails, the next extension is tried.
  auto deleteFirst = [](const QString& folder, const QString& id, std::initializer_list<const char*> extensions) {
    for (const char* ext : extensions) {
      const QString path = folder + id + QString::fromLatin1(ext);
      if (QFileInfo::exists(path) && QFile::remove(path)) return;
    }
  };
  for (const QString& id : ids) {
    // The identifier is joined into a path below, so text such as "../x" must be skipped before it
    // can point to another folder.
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


}  // namespace tavlo
