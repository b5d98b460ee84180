#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "core/cache_interface.h"
#include "flowchart/link_area.h"
#include "foundation/observer.h"

class QIODevice;

namespace tavlo {

class TFeskPage;

// Writes a file through a temporary beside it that replaces the file only when
// AWrite succeeded: a failure leaves the old file (or none). AErrorCode gets
// errno of the failing step.
bool WriteFileAtomically(const QString& APath, const std::function<bool(QIODevice&)>& AWrite,
                         int* AErrorCode = nullptr);

struct TCacheQuery {
  QString PageID;
  QString RandomCode;
  float Scale = 1;
  // Same page and code, scales equal within single precision's tolerance.
  bool Matches(const TCacheQuery& AOther) const;
};

struct TPageItem {
  QString PageID;
  QString RandomCode;
  bool IsPage = false;
};

// One cached page preview: its picture file is named by the page ID.
class TFlowChartImageItem {
 public:
  explicit TFlowChartImageItem(QString AFolder) : FFolder(std::move(AFolder)) {}

  TCacheQuery& Query() { return FQuery; }
  const TCacheQuery& Query() const { return FQuery; }
  QList<TPageItem>& List() { return FList; }
  const QList<TPageItem>& List() const { return FList; }
  TLinkAreaList& LinkAreaList() { return FLinkAreaList; }
  const TLinkAreaList& LinkAreaList() const { return FLinkAreaList; }

  // The picture file inside the cache folder; empty for an ID that names no file there.
  QString ImageFileName() const;
  // The decoded picture, null when there is none; a file that does not decode is deleted.
  QImage GetBitmap() const;
  bool PutBitmap(const QImage& ABitmap) const;
  bool IsExists() const;

 private:
  QString FFolder;
  TCacheQuery FQuery;
  QList<TPageItem> FList;
  TLinkAreaList FLinkAreaList;
};

// Page previews kept as PNG files with their link areas, indexed in "Index.xml".
// Entries are keyed by page ID and used while the page's random code is unchanged.
class TFlowChartImageCache : public TCommonInterfaced, public ICache {
 public:
  static constexpr qint64 kMaxIndexBytes = 2097152;
  static constexpr int kIndexVersion = 2;

  // AFolder: the cache folder; empty stands for GetFlowChartImageCachePath().
  explicit TFlowChartImageCache(const QString& AFolder = QString());

  void Clear() override;
  void Load();
  void Save();
  void Put(TFeskPage* APage, const QImage& ABitmap, const TLinkAreaList& ALinkAreaList);
  TFlowChartImageItem* Query(TFeskPage* APage, const TCacheQuery& AQuery);
  TFlowChartImageItem* Query(TFeskPage* APage);
  // A new picture the caller owns; null when the page has no usable entry.
  QImage QueryBitmap(TFeskPage* APage);

  bool IsLoaded() const { return FIsLoaded; }
  const QString& Folder() const { return FFolder; }
  QString IndexFileName() const;
  int Count() const { return static_cast<int>(FCaches.size()); }

 private:
  void ReadIndex(const QString& APath);

  QString FFolder;
  std::map<QString, std::unique_ptr<TFlowChartImageItem>> FCaches;
  bool FIsLoaded = false;
};

}  // namespace tavlo
