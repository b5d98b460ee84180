#pragma once

#include <QImage>
#include <QMarginsF>
#include <QMutex>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <vector>
#include <QString>
#include <map>
#include <memory>
#include <pugixml.hpp>

namespace tavlo {

class TFeskPage;
class TFeskPageWorker;
class TProjectManager;
class TFeskPageCache;
class TFeskCacheManager;
class TScrollClipManager;

enum class TPageCacheShellOS { SoIOS, SoAndroid };
enum class TPageCacheShellDrawMode { SmNormal, SmWireframe };

// One request for a page picture, and the index entry of a stored one.
class TFeskPageCacheQueryParameter {
 public:
  explicit TFeskPageCacheQueryParameter(const QString& APageID);
  // The page's ID and random code, Android wireframe shell.
  explicit TFeskPageCacheQueryParameter(TFeskPage* APage);
  virtual ~TFeskPageCacheQueryParameter() = default;

  // False when the node lacks its "parameter" child.
  virtual bool LoadFromXML(const pugi::xml_node& ANode);
  virtual void SaveToXML(pugi::xml_node ANode) const;
  void Assign(const TFeskPageCacheQueryParameter& ASource);
  virtual bool IsEqualQuery(const TFeskPageCacheQueryParameter& AQuery) const;

  QString FPageID;
  QString FKey;
  bool FTransparent = false;
  bool FOnlyContent = false;
  float FScale = 1;
  float FWidth = 0;
  bool FIncludeBorder = false;
  bool FIncludeOverBoundsCom = false;
  bool FIncludeOverBoundsCommentCom = false;
  bool FIncludeComment = false;
  bool FIncludeComData = false;
  bool FEncrypt = false;
  bool FIsExportHtml = false;
  bool FIsEffectiveArea = false;
  QMarginsF FMargin;
  TPageCacheShellDrawMode FShellDrawMode = TPageCacheShellDrawMode::SmNormal;
  TPageCacheShellOS FShellOS = TPageCacheShellOS::SoIOS;
};

class TFeskComCache;
class TFeskLinks;
class __TFeskLink;

// One stored page picture; its files live in the manager's folder.
class TFeskPageCache : public TFeskPageCacheQueryParameter {
 public:
  TFeskPageCache(TFeskCacheManager* AManager, const QString& APageID);
  ~TFeskPageCache() override;

  bool LoadFromXML(const pugi::xml_node& ANode) override;
  void SaveToXML(pugi::xml_node ANode) const override;
  // Also needs the image file.
  bool IsEqualQuery(const TFeskPageCacheQueryParameter& AQuery) const override;

  // The picture, read once from the image file; null when unreadable.
  const QImage& GetBitmap();
  // A copy of the kept picture or the image file read anew.
  QImage GetSnapBitmap() const;
  // Keeps the picture and writes the image file (plain PNG).
  bool SetBitmap(const QImage& ABitmap);
  // Keeps the picture only: its file is written by the caller, off the main
  // thread (EncodePng), and the entry indexed after (AddWrittenCache).
  void KeepBitmap(const QImage& ABitmap);
  bool IsUnwritten() const { return FUnwritten; }
  // The image file's bytes for a picture; any thread.
  static QByteArray EncodePng(const QImage& ABitmap);
  bool SaveCacheFile() const;
  // The entry's own file ("<id>-cache.xml"), which AddCache writes.
  QString CacheFilePath() const;
  QByteArray CacheFileBytes() const;
  bool LoadCacheFile();

  // Component entries, of the manager's registered class.
  // test seam: builds component entries by hand.
  TFeskComCache* AddComCache(const QString& AComID);
  const std::vector<std::unique_ptr<TFeskComCache>>& ComCacheItems() const { return FComCacheItems; }
  // Clears every component entry (their pictures go) and empties the list.
  void ClearComData();
  void Update() { ClearComData(); }
  TFeskCacheManager* Manager() const { return FManager; }

  QString FTitle;
  QPointF FBitmapOffset;
  float FActualScale = 1;

 private:
  QByteArray ReadImageBytes() const;
  std::vector<std::unique_ptr<TFeskComCache>> FComCacheItems;
  TFeskCacheManager* FManager;
  QImage FBitmap;
  bool FBitmapRead = false;
  bool FUnwritten = false;
};

// Data of one component of a cached page; its picture is a file of its own.
class TFeskComCache {
 public:
  explicit TFeskComCache(TFeskPageCache* APageCache);
  virtual ~TFeskComCache();

  // The kept picture, else the picture file; null when missing or unreadable.
  virtual QImage GetSnapBitmap();
  const QImage& GetBitmap();
  // Keeps the picture and writes it as the component's picture file.
  void SetBitmap(const QImage& ABitmap);
  // Deletes the picture file.
  void Clear();
  // "pageID-key-comID.png"; empty when an id could leave the folder.
  QString GetFileName() const;
  // The added copy; none for none.
  __TFeskLink* AddLink(const __TFeskLink* ALink);
  // Replaces the links by a copy; none clears them.

  void LoadFromXML(const pugi::xml_node& ANode);
  void SaveToXML(pugi::xml_node ANode) const;

  TFeskPageCache* PageCache() const { return FPageCache; }
  TFeskLinks* Links() const { return FLinks.get(); }
  QString FComBmpID;
  QRectF FBoundsRect;
  QString FComID;
  int FZOrder = 0;
  QString FRemarkText;
  QString FExternalURL;
  bool FIsCommentCom = false;
  bool FIsOverBoundsComment = false;

 protected:
  TFeskPageCache* FPageCache;
  QImage FBitmap;
  std::unique_ptr<TFeskLinks> FLinks;
};

// Renders a missing component picture through the manager's adapter.
class TFeskComCacheAdapter : public TFeskComCache {
 public:
  using TFeskComCache::TFeskComCache;
  QImage GetSnapBitmap() override;
};

class ICacheAdapter {
 public:
  virtual ~ICacheAdapter() = default;
  virtual TFeskPage* GetPage(const QString& APageID) = 0;
  // Renders and stores a picture for the query; null on failure.
  virtual std::unique_ptr<TFeskPageCache> SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) = 0;
  // Renders a picture and keeps it unwritten (KeepBitmap) where it can; else stores it.
  virtual std::unique_ptr<TFeskPageCache> DrawPageBitmap(const TFeskPageCacheQueryParameter& AQuery) {
    return SnapPageBitmap(AQuery);
  }
  // Renders and stores the component's picture; null when it is not found.
  virtual QImage SnapComBitmap(TFeskComCache* AComCache) = 0;
};

// Renders misses from the page editor, opening the page through the project display.
class TFeskCacheAdapter : public ICacheAdapter {
 public:
  // AManager stores the pictures; nullptr stands for GetCacheManager().
  TFeskCacheAdapter(TFeskPageWorker* APageWorker, TProjectManager* AProjectManager,
                    TFeskCacheManager* AManager = nullptr);
  TFeskPage* GetPage(const QString& APageID) override;
  std::unique_ptr<TFeskPageCache> SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) override;
  std::unique_ptr<TFeskPageCache> DrawPageBitmap(const TFeskPageCacheQueryParameter& AQuery) override;
  QImage SnapComBitmap(TFeskComCache* AComCache) override;
  // The clip markers of phone and pad pages, hidden while a picture is taken.
  void SetScrollClipManager(TScrollClipManager* AManager) { FClipManager = AManager; }

 private:
  // Opens the page in the editor unless it is shown; false when it cannot.
  bool ShowPage(const QString& APageID);
  TFeskPageWorker* FPageWorker;
  TProjectManager* FProjectManager;
  TFeskCacheManager* FManager;
  TScrollClipManager* FClipManager = nullptr;
};

// Page pictures on disk, indexed by page ID in "Index.xml".
class TFeskCacheManager {
 public:
  // Empties an oversized folder, then reads the index.
  explicit TFeskCacheManager(const QString& AFolder);

  static constexpr qint64 kMaxFolderBytes = 314572800;
  // Ids that may name files in the folder.
  static bool IsCacheableID(const QString& AID);
  // The file of AName in the folder; empty when it would lie outside.
  QString SafeFilePath(const QString& AName) const;
  // The same rule for any cache folder (created when missing).
  static QString SafeFilePathIn(const QString& AFolder, const QString& AName);
  // A new component entry of a page entry.
  static std::unique_ptr<TFeskComCache> NewComCache(TFeskPageCache* APageCache);
  const QString& Folder() const { return FFolder; }

  // ADrawOnly: a miss is drawn but may come back unwritten (IsUnwritten).
  std::unique_ptr<TFeskPageCache> FindPageCache(TFeskPageCacheQueryParameter& AQuery, bool AIsSnapBitmap,
                                                bool ADrawOnly = false);
  std::unique_ptr<TFeskPageCache> CreatePageCache(TFeskPage* APage);
  bool AddCache(TFeskPageCache* APageCache);
  // Drops a page's index entry, so nothing matches while its file is rewritten.
  void Forget(const QString& APageID) { FDictImage.erase(APageID); }
  // Indexes an unwritten entry once its picture file and its own file were
  // written, unless the page was pictured again meanwhile (then the files may
  // hold either, and the page is dropped).
  bool AddWrittenCache(TFeskPageCache* APageCache);
  void Save();
  void Load();
  void Clear();

  ICacheAdapter* CacheAdapter() const { return FCacheAdapter; }
  void SetCacheAdapter(ICacheAdapter* AAdapter) { FCacheAdapter = AAdapter; }
  // Key of legacy enciphered entries; empty makes them misses.
  void SetLegacyKey(const QString& AKey) { FLegacyKey = AKey; }
  const QString& LegacyKey() const { return FLegacyKey; }
  int Count() const { return static_cast<int>(FDictImage.size()); }
  const TFeskPageCacheQueryParameter* IndexEntry(const QString& APageID) const;
  const QString& Version() const { return FVersion; }

 private:
  void CheckDiskSizeAndClean();
  void IndexCache(const TFeskPageCache* APageCache);
  QString FFolder;
  std::map<QString, std::unique_ptr<TFeskPageCacheQueryParameter>> FDictImage;
  QString FVersion;
  ICacheAdapter* FCacheAdapter = nullptr;
  QString FLegacyKey;
};

// The one manager of the process, on the data root's cache folder; it
// serves the template upload's page thumbnails while it lives.
TFeskCacheManager* GetCacheManager();
// The upload's snapshot of a page through the cache; none on a miss that
// cannot be rendered.
QImage PageThumbnailFromCache(TFeskPage* APage);
// Saves and frees the one manager when it was created (at shutdown).
void SaveAndFreeCacheManager();

}  // namespace tavlo
