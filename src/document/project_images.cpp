#include "document/project_images.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QImageReader>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>
#include <optional>
#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "core/document_interfaces.h"
#include "document/container_limits.h"
#include "document/page_document.h"
#include "document/upgrade_xml.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/side_work.h"

namespace tavlo {

const QLatin1String kImageFolderName("0EDCD3EB-42DB-412B-9411-E5DD751EB4BA");

namespace {

constexpr qint64 kCacheMaxAgeDays = 3;
constexpr qsizetype kMaxExtensionLength = 64;

bool WriteCacheFile(const QString& path, const QByteArray& bytes, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    error = file.errorString();
    return false;
  }
  return true;
}

// What a cache file was like when its bytes were last found to match its key.
// The cache folder is shared with other instances, so a file is trusted again
// without hashing only while it is the same file, unchanged.
struct TCacheFileRecord {
  qint64 Size = -1;
  qint64 ModifiedNs = -1;
  quint64 Inode = 0;
  quint64 Device = 0;
  bool operator==(const TCacheFileRecord&) const = default;
};

// What one stat of a cache file tells, the file itself and not where a link
// would lead.
struct TCacheFileStat {
  bool Regular = false;
  bool Link = false;
  qint64 CreatedMs = 0;  // birth time where the file system keeps one, else modification
  TCacheFileRecord Record;
};

// The file path, or the file name within the open folder folderFd.
std::optional<TCacheFileStat> StatCacheFile(const QString& path, int folderFd = -1, const QString& name = QString()) {
  const QByteArray file = QFile::encodeName(folderFd >= 0 ? name : path);
  const int at = folderFd >= 0 ? folderFd : AT_FDCWD;
  struct statx sx {};
  if (::statx(at, file.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
    const struct statx_timestamp& created = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_mtime;
    return TCacheFileStat{S_ISREG(sx.stx_mode), S_ISLNK(sx.stx_mode), created.tv_sec * 1000LL + created.tv_nsec / 1000000,
                          TCacheFileRecord{static_cast<qint64>(sx.stx_size),
                                           static_cast<qint64>(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec,
                                           static_cast<quint64>(sx.stx_ino),
                                           static_cast<quint64>(makedev(sx.stx_dev_major, sx.stx_dev_minor))}};
  }
  if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
  // Without statx (older kernels, sandboxes that refuse it) the modification
  // time stands in for the birth.
  struct stat st {};
  if (::fstatat(at, file.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  const qint64 modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return TCacheFileStat{S_ISREG(st.st_mode), S_ISLNK(st.st_mode), modifiedNs / 1000000,
                        TCacheFileRecord{static_cast<qint64>(st.st_size), modifiedNs, static_cast<quint64>(st.st_ino),
                                         static_cast<quint64>(st.st_dev)}};
}

QMutex cacheRecordsLock;
QHash<QString, TCacheFileRecord>& CacheRecords() {
  static QHash<QString, TCacheFileRecord> records;
  return records;
}

// The digest part of the key is the MD5 of the picture: a cached copy that no
// longer matches it was changed behind our back. Hashed only when the file,
// as just found (now), is not the one last found to match.
bool CacheFileMatchesKey(const QString& path, const QString& key, const TCacheFileRecord& now) {
  {
    QMutexLocker guard(&cacheRecordsLock);
    const auto known = CacheRecords().constFind(path);
    if (known != CacheRecords().constEnd() && known.value() == now) return true;
  }
  const bool matches = GetFileMD5(path).compare(key.left(32), Qt::CaseInsensitive) == 0;
  // A file changed again within the file system's clock tick would keep its
  // time: only a time safely in the past is trusted.
  const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
  const bool settled = qAbs(nowNs - now.ModifiedNs) > 2000000000LL;
  const std::optional<TCacheFileStat> after = matches && settled ? StatCacheFile(path) : std::nullopt;
  QMutexLocker guard(&cacheRecordsLock);
  if (after && after->Record == now)
    CacheRecords().insert(path, now);
  else
    CacheRecords().remove(path);
  return matches;
}

}  // namespace

bool IsImageKey(const QString& key) {
  // 32 hexadecimal digits first (an MD5 digest).
  if (key.size() < 32) return false;
  for (qsizetype i = 0; i < 32; ++i) {
    const char16_t c = key.at(i).unicode();
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  }
  if (key.size() == 32) return true;
  if (key.at(32) != QLatin1Char('.')) return false;
  // The extension stands as it was in the picture's file name; it only has to
  // stay one harmless part of a file name here and in the container (which
  // refuses ":" in entry names).
  const QStringView extension = QStringView(key).mid(33);
  if (extension.isEmpty() || extension.size() > kMaxExtensionLength || extension == u"." || extension == u"..")
    return false;
  for (const QChar c : extension) {
    const char16_t u = c.unicode();
    if (u == u'/' || u == u'\\' || u == u':' || u < 0x20 || u == 0x7f ||
        (u >= 0x80 && c.category() == QChar::Other_Control))
      return false;
  }
  return true;
}

QString MakeImageKey(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return GetFileMD5(fileName) + (dot >= 0 ? name.mid(dot) : QString());
}

QString ImageEntryName(const QString& key) {
  if (!IsImageKey(key)) return QString();
  return kImageFolderName + QLatin1Char('/') + key;
}

QString ImageCacheFolder() { return GetTempPath() + QLatin1Char('/') + kImageFolderName; }

QString ImageCacheFile(const QString& key) {
  if (!IsImageKey(key)) return QString();
  const QString path = ImageCacheFolder() + QLatin1Char('/') + key;
  return IsInImageCache(path) ? path : QString();
}

bool IsInImageCache(const QString& fileName) {
  if (fileName.isEmpty()) return false;
  const QString folder = QDir::cleanPath(QFileInfo(ImageCacheFolder()).absoluteFilePath());
  const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
  if (!path.startsWith(folder + QLatin1Char('/'))) return false;
  // A link inside the cache could point anywhere.
  return !QFileInfo(path).isSymLink() && !path.mid(folder.size() + 1).contains(QLatin1Char('/'));
}

TImageCacheScope::TImageCacheScope() : FFolder(ImageCacheFolder()), FNowMs(FileClockNow().toMSecsSinceEpoch()) {
  // Each picture is then looked up by its name alone, not by walking the
  // whole path again.
  FFolderFd = ::open(QFile::encodeName(FFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

TImageCacheScope::~TImageCacheScope() {
  if (FFolderFd >= 0) ::close(FFolderFd);
}

QString ExtractImageToCache(IDocumentStrategy& strategy, const QString& key) {
  const TImageCacheScope scope;
  return ExtractImageToCache(strategy, key, scope);
}

// What a look at a key's cache file found, before anything is written.
enum class TCachedCopy { Missing, Link, Fresh, Stale, NotHeld };

namespace {

// The look itself: a stat, and the key check when the file is recent enough
// (a hash only when the file changed since it last matched). It touches
// nothing but the cache, so it can run on any thread, and again.
TCachedCopy LookAtCachedCopy(const QString& folder, int folderFd, qint64 nowMs, const QString& key) {
  const QString path = folder + QLatin1Char('/') + key;
  const std::optional<TCacheFileStat> found = StatCacheFile(path, folderFd, key);
  if (!found) return TCachedCopy::Missing;
  // A link inside the cache could point anywhere.
  if (found->Link) return TCachedCopy::Link;
  bool stale = !found->Regular;
  if (!stale) stale = qAbs((nowMs - found->CreatedMs) / 1000) / (24 * 60 * 60) > kCacheMaxAgeDays;
  if (!stale) stale = !CacheFileMatchesKey(path, key, found->Record);
  return stale ? TCachedCopy::Stale : TCachedCopy::Fresh;
}

// The rest of an extraction of a key the container holds, given the look.
QString ExtractImageLookedAt(IDocumentStrategy& strategy, const QString& key, const TImageCacheScope& scope,
                             TCachedCopy copy) {
  const QString path = scope.Folder() + QLatin1Char('/') + key;
  if (copy == TCachedCopy::Link) return QString();
  if (copy == TCachedCopy::Fresh) return path;
  if (copy == TCachedCopy::Stale) DeleteFileIfExists(path);
  if (!QFileInfo::exists(path)) {
    ForceDirectory(scope.Folder());
    QByteArray bytes;
    strategy.LoadResource(ImageEntryName(key), bytes);
    QString error;
    if (!WriteCacheFile(path, bytes, error)) {
      TLogger::GetInstance().Error(QStringLiteral("ReadImagesIndex ") + error);
      QThread::msleep(1);
      if (!QFileInfo::exists(path) && !WriteCacheFile(path, bytes, error)) {
        TLogger::GetInstance().Error(QStringLiteral("ReadImagesIndex ") + error);
        throw EOlvarError(MessageStrs()[TFeskMessageID::msgProjectOpenErrorByExtractImage] + error);
      }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(FileClockNow(), QFileDevice::FileModificationTime))
      TLogger::GetInstance().Error(QStringLiteral("set file create time error. path = ") + path);
  }
  return path;
}

bool InContainer(IDocumentStrategy& strategy, const QString& key) {
  const QString entry = ImageEntryName(key);
  return !entry.isEmpty() && strategy.IsExist(entry);
}

}  // namespace

QString ExtractImageToCache(IDocumentStrategy& strategy, const QString& key, const TImageCacheScope& scope) {
  // A key is a single safe name part: its file lies directly in the folder.
  if (!InContainer(strategy, key)) return QString();
  return ExtractImageLookedAt(strategy, key, scope,
                              LookAtCachedCopy(scope.Folder(), scope.FolderFd(), scope.NowMs(), key));
}

// What the looks on other threads share; threads that start late keep it,
// the open folder included, alive.
struct TImageCacheCheck::TLooks {
  const QStringList Keys;  // those the container holds, as far as known
  const TEntryFinder Held;  // or else the container holds them all
  const QString Folder;
  const int FolderFd;
  const qint64 NowMs;
  TLooks(const QStringList& keys, TEntryFinder held, const TImageCacheScope& scope)
      : Keys(keys),
        Held(std::move(held)),
        Folder(scope.Folder()),
        FolderFd(scope.FolderFd() >= 0 ? ::fcntl(scope.FolderFd(), F_DUPFD_CLOEXEC, 0) : -1),
        NowMs(scope.NowMs()) {}
  ~TLooks() {
    if (FolderFd >= 0) ::close(FolderFd);
  }
  TLooks(const TLooks&) = delete;
  TLooks& operator=(const TLooks&) = delete;
};

TImageCacheCheck::TImageCacheCheck(IDocumentStrategy& strategy, const QStringList& keys, TEntryFinder finder)
    : FStrategy(strategy), FKeys(keys), FScope(std::make_unique<TImageCacheScope>()) {
  QStringList held;
  if (finder) {
    held = keys;
    FHeld.assign(static_cast<size_t>(keys.size()), true);
  } else {
    held.reserve(keys.size());
    FHeld.reserve(static_cast<size_t>(keys.size()));
    for (const QString& key : keys) {
      FHeld.push_back(InContainer(strategy, key));
      if (FHeld.back()) held.append(key);
    }
  }
  const auto looks = std::make_shared<const TLooks>(held, std::move(finder), *FScope);
  // A look is a stat and a few microseconds of bookkeeping; while an open
  // reads the page tree of a few hundred pages, three threads keep up.
  constexpr qsizetype kKeysPerThread = 48;
  FLooks = std::make_unique<TSideWork<TCachedCopy>>(
      held.size(),
      [looks](qsizetype i) {
        const QString& key = looks->Keys.at(i);
        if (looks->Held && !looks->Held(ImageEntryName(key))) return TCachedCopy::NotHeld;
        return LookAtCachedCopy(looks->Folder, looks->FolderFd, looks->NowMs, key);
      },
      3, kKeysPerThread);
}

TImageCacheCheck::~TImageCacheCheck() = default;

QStringList TImageCacheCheck::Finish() {
  QStringList paths;
  paths.reserve(FKeys.size());
  qsizetype look = 0;
  for (qsizetype i = 0; i < FKeys.size(); ++i) {
    const TCachedCopy copy = FHeld[static_cast<size_t>(i)] ? FLooks->Take(look++) : TCachedCopy::NotHeld;
    paths.append(copy == TCachedCopy::NotHeld ? QString() : ExtractImageLookedAt(FStrategy, FKeys[i], *FScope, copy));
  }
  return paths;
}

QStringList ExtractImagesToCache(IDocumentStrategy& strategy, const QStringList& keys) {
  return TImageCacheCheck(strategy, keys).Finish();
}

void ImportUpgradePictures(IDocumentStrategy& strategy, const QStringList& pageIds, const QStringList& pictureFiles) {
  QSet<QString> files;
  for (const QString& file : pictureFiles) files.insert(QFileInfo(file).absoluteFilePath());
  if (files.isEmpty() || pageIds.isEmpty()) return;
  const QSet<QString> pages(pageIds.begin(), pageIds.end());
  QHash<QString, QString> keyOfFile;
  QHash<QString, QStringList> keysOfPage;
  for (const QString& name : strategy.GetFileNames()) {
    if (!name.endsWith(QLatin1String(".tvlb"), Qt::CaseInsensitive)) continue;
    const QString id = QFileInfo(name).completeBaseName();
    if (!pages.contains(id)) continue;
    QByteArray bytes;
    strategy.LoadResource(name, bytes);
    pugi::xml_document page;
    ReadPageXml(page, bytes);
    bool changed = false;
    for (const pugi::xpath_node& hit : page.select_nodes("//URL")) {
      const QFileInfo info(upgrade::Text(hit.node()));
      if (!info.isAbsolute() || !files.contains(info.absoluteFilePath()) || !info.isFile()) continue;
      const QString file = info.absoluteFilePath();
      QString key = keyOfFile.value(file);
      if (key.isEmpty()) {
        key = MakeImageKey(file);
        if (!IsImageKey(key)) continue;
        const QString entry = ImageEntryName(key);
        if (!strategy.IsExist(entry)) {
          QFile picture(file);
          if (!picture.open(QIODevice::ReadOnly))
            throw EOlvarError(QStringLiteral("Cannot read the picture %1: %2").arg(file, picture.errorString()));
          strategy.AddResource(entry, picture.readAll());
        }
        keyOfFile.insert(file, key);
      }
      upgrade::SetText(hit.node(), key);
      QStringList& keys = keysOfPage[id];
      if (!keys.contains(key)) keys.append(key);
      changed = true;
    }
    if (changed) strategy.AddResource(name, WritePageXml(page));
  }

  const QString indexEntry = QStringLiteral("Main.tvlk");
  if (keysOfPage.isEmpty() || !strategy.IsExist(indexEntry)) return;
  QByteArray bytes;
  strategy.LoadResource(indexEntry, bytes);
  pugi::xml_document index;
  ReadPageXml(index, bytes);
  CheckXmlNestingDepth(index, QStringLiteral("Project index"));
  pugi::xml_node root = index.document_element();
  const auto addKey = [](pugi::xml_node images, const QString& key) {
    const QByteArray text = key.toUtf8();
    if (!images.find_child_by_attribute("image", "key", text.constData()))
      images.append_child("image").append_attribute("key").set_value(text.constData());
  };
  pugi::xml_node projectImages = upgrade::Child(root, "images");
  for (const QStringList& keys : std::as_const(keysOfPage))
    for (const QString& key : keys) addKey(projectImages, key);
  for (const char* section : {"pages", "trash", "masters"}) {
    for (const char* kind : {"page", "master"}) {
      for (pugi::xml_node node : upgrade::Descendants(root.child(section), kind)) {
        const auto it = keysOfPage.constFind(upgrade::Attr(node, "ID").trimmed());
        if (it == keysOfPage.constEnd()) continue;
        pugi::xml_node images = upgrade::Child(node, "images");
        for (const QString& key : *it) addKey(images, key);
      }
    }
  }
  strategy.AddResource(indexEntry, WritePageXml(index));
}

bool IsPullablePicture(const QString& fileName, qint64 maxBytes) {
  const QFileInfo info(fileName);
  if (!info.isFile()) return false;
  if (IsInImageCache(fileName)) return true;
  if (info.size() > maxBytes) return false;
  QImageReader reader(fileName);
  return reader.canRead();
}

}  // namespace tavlo
