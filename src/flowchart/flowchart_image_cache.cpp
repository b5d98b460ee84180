/*
 * Keeps page pictures as PNG files in a folder, with an Index.xml that tells which state of a page
 * each one shows. Load fills FCaches from the index, Put stores a picture and its entry, the Query
 * methods return an entry only while page ID, random code and scale still match, and Save writes
 * the index back. FIsLoaded links Load and Save: when an index could not be read properly, Save
 * leaves the file on disk alone. Failures of the disk mostly end as a missing picture, not as an
 * error for the caller.
 */
#include "flowchart/flowchart_image_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <pugixml.hpp>

#include "document/page_tree.h"
#include "editor/page_cache.h"
#include "foundation/app_folders.h"
#include "foundation/conversions.h"
#include "foundation/file_utils.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

// The path of a file about to be written: a symbolic link in its place goes
// first, so the write lands in the folder and not wherever the link points.
void PrepareWrite(const QString& APath) {
  if (QFileInfo(APath).isSymLink()) DeleteFileIfExists(APath, true);
}

bool WriteAtomically(const QString& APath, const std::function<bool(QIODevice&)>& AWrite) {
  PrepareWrite(APath);
  return WriteFileAtomically(APath, AWrite);
}

// Gathers the pieces pugixml hands over in memory, so Save can write them in one call and compare
// the byte count.
struct ByteWriter final : pugi::xml_writer {
  QByteArray bytes;
  void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), qsizetype(size)); }
};

}  // namespace

// Writes through QSaveFile, which fills a temporary file and puts it in place of APath only on
// commit, so a failure leaves the previous file as it was. AErrorCode may be null and is set only
// on failure.
bool WriteFileAtomically(const QString& APath, const std::function<bool(QIODevice&)>& AWrite, int* AErrorCode) {
  // errno is read right after the failing call, before anything else can change it.
  const auto fail = [AErrorCode] {
    if (AErrorCode != nullptr) *AErrorCode = errno;
    return false;
  };
  errno = 0;  // a writer that fails without a system call leaves no stale code behind
  QSaveFile file(APath);
  if (!file.open(QIODevice::WriteOnly)) return fail();
  if (!AWrite(file)) {
    // The code is taken before cancelWriting, whose own system calls could change errno.
    const bool result = fail();
    file.cancelWriting();
    return result;
  }
  return file.commit() || fail();
}

bool TCacheQuery::Matches(const TCacheQuery& AOther) const {
  if (PageID != AOther.PageID || RandomCode != AOther.RandomCode) return false;
  // Single precision's default tolerance: relative 1e-4, at least 1e-4.
  const float tolerance = std::max(std::min(std::fabs(Scale), std::fabs(AOther.Scale)) * 1e-4f, 1e-4f);
  // For scales 1 and 1.00005 the tolerance is 0.0001 and the difference 0.00005, so they match; 1
  // and 1.001 do not. At 20 the tolerance grows to 0.002.
  return std::fabs(Scale - AOther.Scale) <= tolerance;
}

QString TFlowChartImageItem::ImageFileName() const {
  // An ID that may not name a file gives an empty path, which IsExists, GetBitmap and PutBitmap
  // treat as having no picture.
  if (!TFeskCacheManager::IsCacheableID(FQuery.PageID)) return {};
  return TFeskCacheManager::SafeFilePathIn(FFolder, FQuery.PageID + QStringLiteral(".png"));
}

bool TFlowChartImageItem::IsExists() const {
  const QString path = ImageFileName();
  return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage TFlowChartImageItem::GetBitmap() const {
  const QString path = ImageFileName();
  if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
  QFile file(path);
  QImage image;
  if (file.open(QIODevice::ReadOnly) && image.loadFromData(file.readAll(), "PNG")) return image;
  // Reached when the file cannot be opened or decoded. It is closed first, since Windows does not
  // delete an open file, and then removed so that IsExists turns false and Save drops the entry.
  // If the removal fails, the caller still just gets a null image.
  file.close();
  try {
    DeleteFileIfExists(path);
  } catch (...) {
  }
  return {};
}

bool TFlowChartImageItem::PutBitmap(const QImage& ABitmap) const {
  try {
    const QString path = ImageFileName();
    if (path.isEmpty() || ABitmap.isNull()) return false;
    return WriteAtomically(path, [&](QIODevice& device) { return QImageWriter(&device, "png").write(ABitmap); });
  } catch (...) {
    return false;
  }
}

TFlowChartImageCache::TFlowChartImageCache(const QString& AFolder)
    : FFolder(QDir::cleanPath(AFolder.isEmpty() ? GetFlowChartImageCachePath() : AFolder)) {}

// Forgets the entries in memory only; the files stay. Pointers obtained from Query are invalid
// afterwards.
void TFlowChartImageCache::Clear() { FCaches.clear(); }

QString TFlowChartImageCache::IndexFileName() const {
  try {
    // The folder has to exist before the next step, because canonicalFilePath returns an empty
    // string for a missing path. An empty result tells Load and Save that there is no usable
    // folder.
    ForceDirectory(FFolder);
  } catch (...) {
    return {};
  }
  const QString folder = QFileInfo(FFolder).canonicalFilePath();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Index.xml"));
}

void TFlowChartImageCache::Load() {
  FCaches.clear();
  // Set in advance, so a missing index counts as a loaded, empty cache that Save may write.
  // ReadIndex takes it back when reading fails.
  FIsLoaded = true;
  const QString index = IndexFileName();
  if (index.isEmpty() || !QFileInfo(index).isFile()) return;
  // Checked before ReadIndex would bring the whole file into memory. FIsLoaded stays true here, so
  // the next Save starts a new index.
  if (QFileInfo(index).size() > kMaxIndexBytes) {
    // Only the folder's own entries go: links inside it are removed, never followed.
    try {
      DeleteDirectory(FFolder, false);
    } catch (...) {
    }
    return;
  }
  ReadIndex(index);
}

void TFlowChartImageCache::ReadIndex(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) {
    FIsLoaded = false;
    return;
  }
  const QByteArray bytes = file.readAll();
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()))) {
    FIsLoaded = false;
    return;
  }
  const pugi::xml_node root = doc.document_element();
  // Another version, or none, leaves the cache empty but loaded, so the next Save replaces the
  // index with one in the current format.
  if (GetAttrInt(root, QStringLiteral("version"), 0) != kIndexVersion) return;
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const QString id = GetAttrStr(node, QStringLiteral("ID"));
    // Only IDs that may name a file in the folder are kept.
    if (id.isEmpty() || !TFeskCacheManager::IsCacheableID(id)) continue;
    // A repeated ID makes the index doubtful: reading stops, the entries read so far remain
    // usable, and Save is blocked.
    if (FCaches.count(id) != 0) {
      FIsLoaded = false;
      return;
    }
    auto item = std::make_unique<TFlowChartImageItem>(FFolder);
    // A missing scale becomes 0, which differs from the 1 that Query asks for by more than the
    // tolerance, so such an entry is not returned for a page.
    item->Query() = {id, GetAttrStr(node, QStringLiteral("randomCode")),
                     GetAttrFloat(node, QStringLiteral("scale"), 0)};
    // A missing pages element gives a null node, whose loop simply does not run; linkAreas below
    // works the same way.
    for (pugi::xml_node page = node.child("pages").first_child(); page; page = page.next_sibling()) {
      if (page.type() != pugi::node_element) continue;
      item->List().append({GetAttrStr(page, QStringLiteral("ID")), GetAttrStr(page, QStringLiteral("randomCode")),
                           GetAttrBool(page, QStringLiteral("isPage"), false)});
    }
    for (pugi::xml_node area = node.child("linkAreas").first_child(); area; area = area.next_sibling()) {
      if (area.type() != pugi::node_element) continue;
      item->LinkAreaList().append({TFlowRect::FromQRect(StrToRect(GetAttrStr(area, QStringLiteral("rect")))),
                                   GetAttrStr(area, QStringLiteral("pageID"))});
    }
    FCaches.emplace(id, std::move(item));
  }
}

void TFlowChartImageCache::Save() {
  // Without this, an index that could not be read would be overwritten with a partial list.
  if (!FIsLoaded) return;
  try {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("tavlo");
    SetAttrInt(root, QStringLiteral("version"), kIndexVersion);
    for (const auto& [id, item] : FCaches) {
      // Entries whose picture has gone, such as one GetBitmap removed as damaged, are left out of
      // the index.
      if (!item->IsExists()) continue;
      pugi::xml_node node = root.append_child("item");
      SetAttrStr(node, QStringLiteral("ID"), id);
      SetAttrStr(node, QStringLiteral("randomCode"), item->Query().RandomCode);
      SetAttrFloat(node, QStringLiteral("scale"), item->Query().Scale);
      if (!item->List().isEmpty()) {
        pugi::xml_node pages = node.append_child("pages");
        for (const TPageItem& page : item->List()) {
          pugi::xml_node entry = pages.append_child("page");
          SetAttrStr(entry, QStringLiteral("ID"), page.PageID);
          SetAttrStr(entry, QStringLiteral("randomCode"), page.RandomCode);
          SetAttrBool(entry, QStringLiteral("isPage"), page.IsPage);
        }
      }
      if (!item->LinkAreaList().isEmpty()) {
        pugi::xml_node areas = node.append_child("linkAreas");
        for (const TLinkArea& area : item->LinkAreaList()) {
          pugi::xml_node entry = areas.append_child("linkArea");
          SetAttrStr(entry, QStringLiteral("pageID"), area.PageID);
          SetAttrStr(entry, QStringLiteral("rect"), RectToStr(area.Rect.ToQRect()));
        }
      }
    }
    const QString index = IndexFileName();
    if (index.isEmpty()) return;
    ByteWriter writer;
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    // A short write counts as a failure, so the file is not committed and the previous index
    // survives.
    WriteAtomically(index, [&](QIODevice& device) { return device.write(writer.bytes) == writer.bytes.size(); });
  } catch (...) {
  }
}

void TFlowChartImageCache::Put(TFeskPage* APage, const QImage& ABitmap, const TLinkAreaList& ALinkAreaList) {
  if (APage == nullptr || !TFeskCacheManager::IsCacheableID(APage->ID())) return;
  auto item = std::make_unique<TFlowChartImageItem>(FFolder);
  item->Query() = {APage->ID(), APage->RandomCode(), 1};
  item->LinkAreaList() = ALinkAreaList;
  // The picture is written before the entry is changed; if that fails, the earlier entry stays
  // together with its earlier file.
  if (!item->PutBitmap(ABitmap)) return;
  for (TFeskMasterPage* master : APage->GetUsingMasters()) {
    // The masters the page uses are recorded with their random codes, but Matches compares only
    // the page's own ID, code and scale.
    item->List().append({master->ID(), master->RandomCode(), false});
  }
  // Replaces an earlier entry for the page and destroys it, so a pointer Query returned for it
  // must no longer be used.
  FCaches[APage->ID()] = std::move(item);
}

TFlowChartImageItem* TFlowChartImageCache::Query(TFeskPage* APage, const TCacheQuery& AQuery) {
  if (APage == nullptr) return nullptr;
  const auto it = FCaches.find(AQuery.PageID);
  if (it == FCaches.end() || !it->second->Query().Matches(AQuery)) return nullptr;
  // The cache keeps ownership; the pointer is good until the entry is replaced or the cache is
  // cleared or loaded again.
  return it->second.get();
}

TFlowChartImageItem* TFlowChartImageCache::Query(TFeskPage* APage) {
  if (APage == nullptr) return nullptr;
  return Query(APage, {APage->ID(), APage->RandomCode(), 1});
}

QImage TFlowChartImageCache::QueryBitmap(TFeskPage* APage) {
  TFlowChartImageItem* item = Query(APage);
  // A null image covers both a page without a matching entry and an entry whose file is missing or
  // damaged.
  return item == nullptr ? QImage() : item->GetBitmap();
}

}  // namespace tavlo
