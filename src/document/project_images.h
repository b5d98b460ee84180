#pragma once

// Pictures of a project: named by the MD5 digest of their bytes plus their
// extension, stored in the container under a fixed folder and extracted into a
// cache folder shared by every open project. Keys come from files others made,
// so only key-shaped texts are ever turned into paths.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/side_work.h"

namespace tavlo {

class IDocumentStrategy;
enum class TCachedCopy;

// The container folder of pictures, also the cache folder's name.
extern const QLatin1String kImageFolderName;

// 32 hexadecimal digits, optionally followed by "." and an extension of at
// most 64 characters that is a single safe file-name part: no "/", "\\" or
// ":", no control character, not "." or "..". Nothing else can name a picture.
bool IsImageKey(const QString& key);
// The key of a picture file: upper-case MD5 of its bytes + its extension.
QString MakeImageKey(const QString& fileName);
// "<folder>/<key>"; empty for a text that is not a key.
QString ImageEntryName(const QString& key);
QString ImageCacheFolder();
// The cache file of a key; empty for a text that is not a key.
QString ImageCacheFile(const QString& key);
// True when fileName lies inside the image cache folder.
bool IsInImageCache(const QString& fileName);

// Puts the container's picture of key into the cache and returns the cache
// path; empty when the container lacks it or the key is not a key. A cached
// copy is reused only when it is at most three whole days old and its bytes
// still match the key; otherwise it is written again. Raises EOlvarError
// "Failed to load image. " + reason when the cache file cannot be written.
QString ExtractImageToCache(IDocumentStrategy& strategy, const QString& key);

// The cache folder and the file clock, read once for many pictures: an open
// extracts every picture of its project. Holds the folder open while it lives.
class TImageCacheScope {
 public:
  TImageCacheScope();
  ~TImageCacheScope();
  TImageCacheScope(const TImageCacheScope&) = delete;
  TImageCacheScope& operator=(const TImageCacheScope&) = delete;
  const QString& Folder() const { return FFolder; }
  qint64 NowMs() const { return FNowMs; }
  // The open folder; -1 when it did not exist yet.
  int FolderFd() const { return FFolderFd; }

 private:
  QString FFolder;
  qint64 FNowMs = 0;
  int FFolderFd = -1;
};
// As above, within the scope: a cached copy found unchanged costs one stat.
QString ExtractImageToCache(IDocumentStrategy& strategy, const QString& key, const TImageCacheScope& scope);
// As above for every key, in order, each result as ExtractImageToCache gives it.
QStringList ExtractImagesToCache(IDocumentStrategy& strategy, const QStringList& keys);  // test seam: kept for the tests.

// The same in two steps, so that the caller can do other work in between:
// making it looks up the cache files of the keys the container holds, side by
// side on pool threads where there are many; Finish does everything else on
// the calling thread, one key after another (a look no thread has finished is
// done there too), and gives each key's path in order. The strategy must not
// change in between. With a finder, which must answer from any thread whether
// the container holds an entry, the looks also find out which keys it holds.
class TImageCacheCheck {
 public:
  using TEntryFinder = std::function<bool(const QString&)>;
  TImageCacheCheck(IDocumentStrategy& strategy, const QStringList& keys, TEntryFinder finder = {});
  ~TImageCacheCheck();
  TImageCacheCheck(const TImageCacheCheck&) = delete;
  TImageCacheCheck& operator=(const TImageCacheCheck&) = delete;
  // The keys asked for, in order.
  const QStringList& Keys() const { return FKeys; }
  QStringList Finish();

 private:
  struct TLooks;
  IDocumentStrategy& FStrategy;
  const QStringList FKeys;
  std::vector<bool> FHeld;  // as far as known on this thread
  std::unique_ptr<TImageCacheScope> FScope;
  std::unique_ptr<TSideWork<TCachedCopy>> FLooks;
};

// Makes the picture files the page converters wrote while upgrading the pages
// pageIds of a container the container's own images, as opening a project
// does: each file is stored under its key, the URL texts naming it become the
// key, and the container's index, when it has one, lists the key for the
// project and for the page. Other texts are left alone.
void ImportUpgradePictures(IDocumentStrategy& strategy, const QStringList& pageIds, const QStringList& pictureFiles);

// Whether a picture a page names may be pulled into the project on save: the
// project's own cache files always; other files only when they read as a
// picture and are not larger than maxBytes.
bool IsPullablePicture(const QString& fileName, qint64 maxBytes = 64ll * 1024 * 1024);

}  // namespace tavlo
