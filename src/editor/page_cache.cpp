// Page pictures kept on disk so that printing, export and preview render a page
// only when it changed.

#include "editor/page_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sstream>

#include "components/base/fesk_root_group.h"
#include "core/page_links.h"
#include "document/abstract_document.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/template_upload.h"
#include "editor/export_bitmap_util.h"
#include "editor/export_options.h"
#include "editor/picture_switches.h"
#include "editor/overlays/clip_scrolls.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/worker_params.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/assertions.h"
#include "foundation/error_report.h"
#include "foundation/file_utils.h"
#include "foundation/save_file.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

constexpr const char* kPageCacheIndexName = "Index.xml";
// Written by Save into the index. Load discards only an index older than 1.4, so raising this
// number alone does not throw existing entries away.
constexpr const char* kPageCacheVersion = "1.5";

// Writes four numbers as "(1.5,2,3,4)", the form PageCacheParseRect reads back. The margins type
// only carries the numbers: it serves for real margins and for the four edges of a component's
// bounds.
QString PageCacheRectText(const QMarginsF& m) {
  return QStringLiteral("(%1,%2,%3,%4)")
      .arg(QString::number(m.left(), 'g', 15), QString::number(m.top(), 'g', 15),
           QString::number(m.right(), 'g', 15), QString::number(m.bottom(), 'g', 15));
}

// Numbers split at ",()"; none when the text does not hold exactly ACount of them.
QList<double> PageCacheNumbers(const QString& AText, int ACount) {
  // The brackets leave empty parts at both ends, which are skipped: "(1, 2)" yields "1" and " 2",
  // and the blank is trimmed before conversion.
  static const QRegularExpression separators(QStringLiteral("[,()]"));
  QList<double> result;
  for (const QString& part : AText.split(separators, Qt::SkipEmptyParts)) {
    bool ok = false;
    const double value = part.trimmed().toDouble(&ok);
    // One unreadable part voids the whole list, so a caller gets either all the numbers it asked
    // for or none.
    if (!ok) return {};
    result.append(value);
  }
  if (result.size() != ACount) return {};
  return result;
}

// Text that does not hold four numbers gives all zeros, so callers cannot tell a damaged value
// from a stored zero.
QMarginsF PageCacheParseRect(const QString& AText) {
  const QList<double> n = PageCacheNumbers(AText, 4);
  return n.isEmpty() ? QMarginsF() : QMarginsF(n[0], n[1], n[2], n[3]);
}

// Versions compare part by part as numbers, so "1.10" follows "1.4".
bool PageCacheVersionBefore(const QString& AVersion, const QString& AOther) {
  const QStringList a = AVersion.split(QLatin1Char('.'));
  const QStringList b = AOther.split(QLatin1Char('.'));
  for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
    // A missing part counts as 0, and so does one that is not a number: "1.4" and "1.4.0" are
    // equal, so neither comes before the other.
    const int x = i < a.size() ? a[i].toInt() : 0;
    const int y = i < b.size() ? b[i].toInt() : 0;
    if (x != y) return x < y;
  }
  return false;
}

QByteArray PageCacheXmlBytes(const pugi::xml_document& ADoc) {
  std::ostringstream out;
  ADoc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

// False when the file cannot be opened or parsed. The document keeps its own copy of the text, so
// the byte array may go once this returns.
bool PageCacheReadXml(const QString& APath, pugi::xml_document& ADoc) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  return static_cast<bool>(ADoc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Owned here: GetCacheManager creates it on first use and SaveAndFreeCacheManager deletes it.
TFeskCacheManager* GPageCacheManager = nullptr;

}  // namespace

// ---------------------------------------------------------------------------

TFeskPageCacheQueryParameter::TFeskPageCacheQueryParameter(const QString& APageID) : FPageID(APageID) {}

// Takes the page's present random code as the key, so an entry stored under another code does not
// match this query.
TFeskPageCacheQueryParameter::TFeskPageCacheQueryParameter(TFeskPage* APage)
    : FPageID(APage->ID()),
      FKey(APage->RandomCode()),
      FShellDrawMode(TPageCacheShellDrawMode::SmWireframe),
      FShellOS(TPageCacheShellOS::SoAndroid) {}

bool TFeskPageCacheQueryParameter::LoadFromXML(const pugi::xml_node& ANode) {
  FPageID = GetAttrStr(ANode, QStringLiteral("ID"));
  FKey = GetAttrStr(ANode, QStringLiteral("key"));
  // An entry without the attribute counts as encrypted, and its picture then goes through the
  // legacy key in ReadImageBytes.
  FEncrypt = GetAttrBool(ANode, QStringLiteral("encrypt"), true);
  const pugi::xml_node p = GetChildNode(ANode, QStringLiteral("parameter"));
  // ID, key and encrypt are already overwritten at this point, so an object that failed to load
  // should be dropped, as Load does.
  if (!p) return false;
  FTransparent = GetAttrBool(p, QStringLiteral("transparent"), false);
  FOnlyContent = GetAttrBool(p, QStringLiteral("onlyContent"), false);
  FScale = GetAttrFloat(p, QStringLiteral("scale"), 0);
  FIncludeBorder = GetAttrBool(p, QStringLiteral("includeBorder"), false);
  FIncludeOverBoundsCom = GetAttrBool(p, QStringLiteral("includeOverBoundsCom"), false);
  FIncludeOverBoundsCommentCom = GetAttrBool(p, QStringLiteral("includeOverBoundsCommentCom"), false);
  FIncludeComment = GetAttrBool(p, QStringLiteral("includeComment"), false);
  FIncludeComData = GetAttrBool(p, QStringLiteral("includeComData"), false);
  FIsExportHtml = GetAttrBool(p, QStringLiteral("isExportHtml"), false);
  FIsEffectiveArea = GetAttrBool(p, QStringLiteral("isEffectiveArea"), false);
  FMargin = PageCacheParseRect(GetAttrStr(p, QStringLiteral("margin"), QStringLiteral("(0, 0, 0, 0)")));
  return true;
}

void TFeskPageCacheQueryParameter::SaveToXML(pugi::xml_node ANode) const {
  SetAttrStr(ANode, QStringLiteral("ID"), FPageID);
  SetAttrStr(ANode, QStringLiteral("key"), FKey);
  SetAttrBool(ANode, QStringLiteral("encrypt"), FEncrypt);
  // An existing child is reused, so saving twice into the same node does not leave two parameter
  // elements.
  pugi::xml_node p = GetChildNode(ANode, QStringLiteral("parameter"));
  if (!p) p = ANode.append_child("parameter");
  SetAttrBool(p, QStringLiteral("transparent"), FTransparent);
  SetAttrBool(p, QStringLiteral("onlyContent"), FOnlyContent);
  SetAttrFloat(p, QStringLiteral("scale"), FScale);
  SetAttrBool(p, QStringLiteral("includeBorder"), FIncludeBorder);
  SetAttrBool(p, QStringLiteral("includeOverBoundsCom"), FIncludeOverBoundsCom);
  SetAttrBool(p, QStringLiteral("includeOverBoundsCommentCom"), FIncludeOverBoundsCommentCom);
  SetAttrBool(p, QStringLiteral("includeComment"), FIncludeComment);
  SetAttrBool(p, QStringLiteral("includeComData"), FIncludeComData);
  SetAttrBool(p, QStringLiteral("isExportHtml"), FIsExportHtml);
  SetAttrBool(p, QStringLiteral("isEffectiveArea"), FIsEffectiveArea);
  SetAttrStr(p, QStringLiteral("margin"), PageCacheRectText(FMargin));
}

// Copies the picture options but not the page ID or the key. Callers set those themselves, as
// IndexCache and FindPageCache do; without the key the entry would match no query that carries
// one.
void TFeskPageCacheQueryParameter::Assign(const TFeskPageCacheQueryParameter& S) {
  FTransparent = S.FTransparent;
  FOnlyContent = S.FOnlyContent;
  FScale = S.FScale;
  FWidth = S.FWidth;
  FIncludeBorder = S.FIncludeBorder;
  FIncludeOverBoundsCom = S.FIncludeOverBoundsCom;
  FIncludeComment = S.FIncludeComment;
  FIncludeComData = S.FIncludeComData;
  FIncludeOverBoundsCommentCom = S.FIncludeOverBoundsCommentCom;
  FEncrypt = S.FEncrypt;
  FIsExportHtml = S.FIsExportHtml;
  FIsEffectiveArea = S.FIsEffectiveArea;
  FMargin = S.FMargin;
}

// The encrypt flag is left out because it tells how the file is stored, not what the picture
// shows. Scales are compared exactly, so 1 and 1.01 are different pictures.
bool TFeskPageCacheQueryParameter::IsEqualQuery(const TFeskPageCacheQueryParameter& Q) const {
  return FPageID == Q.FPageID && FKey == Q.FKey && FTransparent == Q.FTransparent &&
         FOnlyContent == Q.FOnlyContent && FScale == Q.FScale && FIncludeBorder == Q.FIncludeBorder &&
         FIncludeOverBoundsCom == Q.FIncludeOverBoundsCom && FIncludeComment == Q.FIncludeComment &&
         FIncludeOverBoundsCommentCom == Q.FIncludeOverBoundsCommentCom &&
         FIsEffectiveArea == Q.FIsEffectiveArea && FMargin == Q.FMargin && FIsExportHtml == Q.FIsExportHtml &&
         FWidth == Q.FWidth;
}

// ---------------------------------------------------------------------------

TFeskPageCache::TFeskPageCache(TFeskCacheManager* AManager, const QString& APageID)
    : TFeskPageCacheQueryParameter(APageID), FManager(AManager) {}

TFeskPageCache::~TFeskPageCache() = default;

// Reads the options first, since the actual scale falls back to FScale and the component items
// need the page ID and key for their file names.
bool TFeskPageCache::LoadFromXML(const pugi::xml_node& ANode) {
  if (!TFeskPageCacheQueryParameter::LoadFromXML(ANode)) return false;
  FTitle = GetAttrStr(ANode, QStringLiteral("title"));
  const QList<double> offset = PageCacheNumbers(GetAttrStr(ANode, QStringLiteral("offset")), 2);
  FBitmapOffset = offset.isEmpty() ? QPointF() : QPointF(offset[0], offset[1]);
  FActualScale = GetAttrFloat(ANode, QStringLiteral("actualScale"), FScale);
  // Loading again replaces the items instead of adding to them. Their picture files stay on disk,
  // unlike in ClearComData.
  FComCacheItems.clear();
  if (!FIncludeComData) return true;
  const pugi::xml_node data = GetChildNode(ANode, QStringLiteral("comData"));
  // The options promise component data, so its absence makes the whole load fail, and
  // LoadCacheFile then deletes the file.
  if (!data) return false;
  for (pugi::xml_node child = data.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    std::unique_ptr<TFeskComCache> item = TFeskCacheManager::NewComCache(this);
    item->LoadFromXML(child);
    FComCacheItems.push_back(std::move(item));
  }
  return true;
}

void TFeskPageCache::SaveToXML(pugi::xml_node ANode) const {
  TFeskPageCacheQueryParameter::SaveToXML(ANode);
  SetAttrStr(ANode, QStringLiteral("title"), FTitle);
  SetAttrStr(ANode, QStringLiteral("offset"),
             QStringLiteral("(%1,%2)").arg(QString::number(FBitmapOffset.x(), 'g', 15),
                                           QString::number(FBitmapOffset.y(), 'g', 15)));
  SetAttrFloat(ANode, QStringLiteral("actualScale"), FActualScale);
  if (!FIncludeComData) return;
  // The element is written even when there are no items, because LoadFromXML treats a missing one
  // as failure. Old children are removed first so that a second save does not double them.
  pugi::xml_node data = GetChildNode(ANode, QStringLiteral("comData"));
  if (data) {
    while (data.first_child()) data.remove_child(data.first_child());
  } else {
    data = ANode.append_child("comData");
  }
  for (const auto& item : FComCacheItems) item->SaveToXML(data.append_child("control"));
}

// The page entry owns the new item. The returned pointer holds until ClearComData or LoadFromXML
// empties the list; adding more items does not move it.
TFeskComCache* TFeskPageCache::AddComCache(const QString& AComID) {
  std::unique_ptr<TFeskComCache> item = TFeskCacheManager::NewComCache(this);
  item->FComID = AComID;
  FComCacheItems.push_back(std::move(item));
  return FComCacheItems.back().get();
}

void TFeskPageCache::ClearComData() {
  // Clearing each item deletes its picture file; emptying the list alone would leave those files
  // behind.
  for (const auto& item : FComCacheItems) item->Clear();
  FComCacheItems.clear();
}

// ---------------------------------------------------------------------------

TFeskComCache::TFeskComCache(TFeskPageCache* APageCache)
    : FPageCache(APageCache), FLinks(std::make_unique<TFeskLinks>()) {}

TFeskComCache::~TFeskComCache() = default;

// Joins page ID, key and component ID: "p1", "k7" and "c3" give "p1-k7-c3.png". Each part must
// pass IsCacheableID, otherwise the name is empty and nothing is stored. Three parts of 64
// characters with two hyphens make 194, within the 200 that SafeFilePathIn accepts.
QString TFeskComCache::GetFileName() const {
  if (FPageCache == nullptr) return {};
  const QStringList parts{FPageCache->FPageID, FPageCache->FKey, FComID};
  for (const QString& part : parts) {
    if (!TFeskCacheManager::IsCacheableID(part)) return {};
  }
  return parts.join(QLatin1Char('-')) + QStringLiteral(".png");
}

// Looks in memory first, then on disk. A picture read from disk is not kept here; GetBitmap does
// that.
QImage TFeskComCache::GetSnapBitmap() {
  if (!FBitmap.isNull()) return FBitmap;
  if (FComBmpID.isEmpty() || FPageCache == nullptr) return {};
  const QString path = FPageCache->Manager()->SafeFilePath(FComBmpID);
  QImage image;
  if (path.isEmpty() || !image.load(path, "PNG")) return {};
  return image;
}

const QImage& TFeskComCache::GetBitmap() {
  // A failed read leaves FBitmap null, so the next call tries again. The page's own GetBitmap
  // tries only once.
  if (FBitmap.isNull()) FBitmap = GetSnapBitmap();
  return FBitmap;
}

// Memory is updated first, so the picture is usable even if writing fails. A null picture, or an
// item without a page entry, leaves the file and its name as they were.
void TFeskComCache::SetBitmap(const QImage& ABitmap) {
  FBitmap = ABitmap;
  if (ABitmap.isNull() || FPageCache == nullptr) return;
  TFeskCacheManager* manager = FPageCache->Manager();
  // The old file may have another name, since the page key is part of it, so it is removed before
  // the new name is taken.
  if (!FComBmpID.isEmpty()) DeleteFileIfExists(manager->SafeFilePath(FComBmpID));
  const QString name = GetFileName();
  const QString path = name.isEmpty() ? QString() : manager->SafeFilePath(name);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The picture is encoded in memory and then written in one atomic step. FComBmpID is set only
  // after that succeeds, so a failed write does not leave it naming a half-made file.
  if (!path.isEmpty() && ABitmap.save(&buffer, "PNG") && SaveFileAtomically(path, bytes)) {
    FComBmpID = name;
    return;
  }
  if (!FComBmpID.isEmpty()) DeleteFileIfExists(manager->SafeFilePath(FComBmpID));
  FComBmpID.clear();
}

// Deletes the stored file and forgets its name; the picture in memory stays. Errors are swallowed,
// so one locked file does not stop ClearComData from going through the rest.
void TFeskComCache::Clear() {
  if (!FComBmpID.isEmpty() && FPageCache != nullptr) {
    const QString path = FPageCache->Manager()->SafeFilePath(FComBmpID);
    try {
      if (!path.isEmpty()) DeleteFileIfExists(path);
    } catch (...) {
    }
  }
  FComBmpID.clear();
}

// Stores a copy, so the caller keeps its own link and may free it. FLinks owns the copy; null adds
// nothing.
__TFeskLink* TFeskComCache::AddLink(const __TFeskLink* ALink) {
  if (ALink == nullptr) return nullptr;
  auto copy = std::make_unique<__TFeskLink>();
  copy->Assign(*ALink);
  return FLinks->Add(std::move(copy));
}

void TFeskComCache::LoadFromXML(const pugi::xml_node& ANode) {
  FComID = GetAttrStr(ANode, QStringLiteral("ID"));
  FZOrder = GetAttrInt(ANode, QStringLiteral("ZOrder"), 0);
  const QMarginsF bounds = PageCacheParseRect(GetAttrStr(ANode, QStringLiteral("boundsRect")));
  // The text holds edges, not a size: "(10,20,110,70)" becomes a rectangle at (10,20), 100 wide
  // and 50 high.
  FBoundsRect = QRectF(QPointF(bounds.left(), bounds.top()), QPointF(bounds.right(), bounds.bottom()));
  const pugi::xml_node props = GetChildNode(ANode, QStringLiteral("controlProperty"));
  FExternalURL = GetAttrStr(props, QStringLiteral("externalUrl"));
  FIsCommentCom = GetAttrBool(props, QStringLiteral("commentCom"), false);
  FIsOverBoundsComment = GetAttrBool(props, QStringLiteral("overBoundsComment"), false);
  // The remark is URL-encoded in the file; SaveToXML encodes it the same way.
  FRemarkText = URLDecodeText(QString::fromUtf8(GetChildNode(props, QStringLiteral("remarkText")).text().get()));
  if (FPageCache != nullptr) {
    // The picture's name is not in the XML. It is built again from the IDs and accepted only if
    // such a file exists, which is why FComID and the page's key must be read before this.
    const QString name = GetFileName();
    if (!name.isEmpty() && QFileInfo(FPageCache->Manager()->SafeFilePath(name)).isFile()) FComBmpID = name;
  }
}

void TFeskComCache::SaveToXML(pugi::xml_node ANode) const {
  SetAttrStr(ANode, QStringLiteral("ID"), FComID);
  SetAttrInt(ANode, QStringLiteral("ZOrder"), FZOrder);
  SetAttrStr(ANode, QStringLiteral("boundsRect"),
             PageCacheRectText(QMarginsF(FBoundsRect.left(), FBoundsRect.top(), FBoundsRect.right(), FBoundsRect.bottom())));
  pugi::xml_node props = ANode.append_child("controlProperty");
  SetAttrStr(props, QStringLiteral("externalUrl"), FExternalURL);
  SetAttrBool(props, QStringLiteral("commentCom"), FIsCommentCom);
  SetAttrBool(props, QStringLiteral("overBoundsComment"), FIsOverBoundsComment);
  props.append_child("remarkText").text().set(URLEncodeText(FRemarkText).toUtf8().constData());
  ANode.append_child("links");
}

// Falls back to drawing the component when neither memory nor disk has its picture. With
// TFeskCacheAdapter that can open another page in the editor and can raise.
QImage TFeskComCacheAdapter::GetSnapBitmap() {
  QImage picture = TFeskComCache::GetSnapBitmap();
  if (!picture.isNull() || FPageCache == nullptr) return picture;
  ICacheAdapter* adapter = FPageCache->Manager()->CacheAdapter();
  return adapter != nullptr ? adapter->SnapComBitmap(this) : QImage();
}

// Equal options are not enough: the picture file must be on disk too. An entry that was only drawn
// therefore does not match before its file is written.
bool TFeskPageCache::IsEqualQuery(const TFeskPageCacheQueryParameter& AQuery) const {
  if (!TFeskPageCacheQueryParameter::IsEqualQuery(AQuery)) return false;
  const QString path = FManager->SafeFilePath(FPageID);
  return !path.isEmpty() && QFileInfo(path).isFile();
}

// Gives the PNG bytes, deciphered if the entry is encrypted. Every failure ends in an empty array:
// no path, no file, no key, or failed decryption.
QByteArray TFeskPageCache::ReadImageBytes() const {
  const QString path = FManager->SafeFilePath(FPageID);
  if (path.isEmpty()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  if (!FEncrypt) return bytes;
  // Legacy entries only; no integrity check, so the bytes count only if they load as PNG.
  QByteArray plain;
  if (FManager->LegacyKey().isEmpty() || !TDesUtil::DecryptBytes(bytes, FManager->LegacyKey(), plain)) return {};
  return plain;
}

QImage TFeskPageCache::GetSnapBitmap() const {
  // A deep copy, so the caller's changes cannot reach the cached picture.
  if (!FBitmap.isNull()) return FBitmap.copy();
  QImage image;
  const QByteArray bytes = ReadImageBytes();
  if (bytes.isEmpty() || !image.loadFromData(bytes, "PNG")) return {};
  return image;
}

const QImage& TFeskPageCache::GetBitmap() {
  if (FBitmap.isNull() && !FBitmapRead) {
    // Set before the read so that a missing or damaged file is tried once; later calls return the
    // null picture without touching the disk.
    FBitmapRead = true;
    FBitmap = GetSnapBitmap();
  }
  return FBitmap;
}

QByteArray TFeskPageCache::EncodePng(const QImage& ABitmap) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (ABitmap.isNull() || !ABitmap.save(&buffer, "PNG")) return {};
  return bytes;
}

// True only when the file was written. The picture in memory is replaced in any case, so after a
// failure the entry still shows it but does not belong in the index.
bool TFeskPageCache::SetBitmap(const QImage& ABitmap) {
  FBitmap = ABitmap;
  FBitmapRead = true;
  FUnwritten = false;
  if (ABitmap.isNull()) return false;
  const QString path = FManager->SafeFilePath(FPageID);
  if (path.isEmpty()) return false;
  const QByteArray bytes = EncodePng(ABitmap);
  if (bytes.isEmpty()) return false;
  // The bytes written are plain PNG; with the flag still set, ReadImageBytes would try to decipher
  // them.
  FEncrypt = false;
  return SaveFileAtomically(path, bytes);
}

// Holds the picture in memory only. FUnwritten marks the entry as one AddWrittenCache will accept,
// and the cleared encrypt flag describes the plain file still to be written.
void TFeskPageCache::KeepBitmap(const QImage& ABitmap) {
  FBitmap = ABitmap;
  FBitmapRead = true;
  FEncrypt = false;
  FUnwritten = true;
}

QString TFeskPageCache::CacheFilePath() const { return FManager->SafeFilePath(FPageID + QStringLiteral("-cache.xml")); }

QByteArray TFeskPageCache::CacheFileBytes() const {
  pugi::xml_document doc;
  SaveToXML(doc.append_child("page"));
  return PageCacheXmlBytes(doc);
}

bool TFeskPageCache::SaveCacheFile() const {
  const QString path = CacheFilePath();
  if (path.isEmpty()) return false;
  if (SaveFileAtomically(path, CacheFileBytes())) return true;
  // An older file left here would describe a former picture and could be loaded as if it belonged
  // to this one.
  DeleteFileIfExists(path);
  return false;
}

bool TFeskPageCache::LoadCacheFile() {
  const QString path = FManager->SafeFilePath(FPageID + QStringLiteral("-cache.xml"));
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  pugi::xml_document doc;
  if (PageCacheReadXml(path, doc) && LoadFromXML(doc.child("page"))) return true;
  // A file that cannot be parsed or lacks required parts is deleted, so the next lookup does not
  // stumble over it again.
  DeleteFileIfExists(path);
  return false;
}

// ---------------------------------------------------------------------------

TFeskCacheAdapter::TFeskCacheAdapter(TFeskPageWorker* APageWorker, TProjectManager* AProjectManager,
                                     TFeskCacheManager* AManager)
    : FPageWorker(APageWorker), FProjectManager(AProjectManager), FManager(AManager) {}

TFeskPage* TFeskCacheAdapter::GetPage(const QString& APageID) {
  if (FProjectManager == nullptr || FProjectManager->GetDocument() == nullptr) return nullptr;
  return FProjectManager->GetDocument()->FindPageByID(APageID);
}

// Draws the page, writes the PNG and then records the entry. If the picture cannot be written,
// null is returned although it was drawn; if only AddCache fails, the entry still comes back, but
// a later lookup will not find it.
std::unique_ptr<TFeskPageCache> TFeskCacheAdapter::SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) {
  std::unique_ptr<TFeskPageCache> entry = DrawPageBitmap(AQuery);
  // KeepBitmap has already put the picture in the entry; passing it back through SetBitmap writes
  // the file and clears the unwritten mark.
  if (entry == nullptr || !entry->SetBitmap(entry->GetBitmap())) return nullptr;
  entry->Update();
  entry->Manager()->AddCache(entry.get());
  return entry;
}

std::unique_ptr<TFeskPageCache> TFeskCacheAdapter::DrawPageBitmap(const TFeskPageCacheQueryParameter& AQuery) {
  TFeskCacheManager* manager = FManager != nullptr ? FManager : GetCacheManager();
  // The export calls below draw whatever page the worker shows, so the right one must be open
  // first. A true result also guarantees a worker and a current page.
  if (!ShowPage(AQuery.FPageID)) return nullptr;
  TFeskPage* current = FPageWorker->GetCurrentPage();
  TExportOptions options;
  options.Scale = AQuery.FScale;
  options.SetIsTransparentBackground(AQuery.FTransparent);
  options.IsIncludeDeviceShell = !AQuery.FOnlyContent;
  options.IsIncludeBorderLine = AQuery.FIncludeBorder;
  options.IsIncludeOverBoundsComs = AQuery.FIncludeOverBoundsCom;
  options.IsIncludeOverBoundsCommentComs = AQuery.FIncludeOverBoundsCommentCom;
  options.IsIncludeCommentComs = AQuery.FIncludeComment;
  options.IsExportValidRect = AQuery.FIsEffectiveArea;
  options.Margin = AQuery.FMargin;
  options.ShellOS = AQuery.FShellOS == TPageCacheShellOS::SoIOS ? TShellOS::SoIOS : TShellOS::SoAndroid;
  options.ShellDrawMode = AQuery.FShellDrawMode == TPageCacheShellDrawMode::SmNormal ? TShellDrawMode::SmNormal
                                                                                       : TShellDrawMode::SmWireframe;
  options.Width = AQuery.FWidth;
  QImage picture;
  QPointF offset;
  // Starts at the requested scale. What it holds after the drawing goes into FActualScale, while
  // FScale keeps the request, which is what lookups compare.
  float scale = AQuery.FScale;
  TPictureSwitches switches;
  // The markers belong to editing, not to the page.
  if (FClipManager != nullptr && FClipManager->IsCtrlPointVisible()) {
    // The restoring step is added only when the markers were on, so markers that were already
    // hidden stay hidden.
    FClipManager->SetIsCtrlPointVisible(false);
    switches.Add([clip = FClipManager] { clip->SetIsCtrlPointVisible(true); });
  }
  try {
    if (AQuery.FIsExportHtml) {
      options.SetUseType(TFeskImageUseType::UsHtml);
      picture = SnapBitmapWithExport(FPageWorker, options, offset);
    } else {
      picture = TExportBitmapUtil::SnapBitmapWithImg(FPageWorker, options, scale);
    }
  } catch (const std::exception&) {
    // A failed export counts as no picture, so FindPageCache returns null instead of passing the
    // exception on.
    return nullptr;
  }
  if (picture.isNull()) return nullptr;
  std::unique_ptr<TFeskPageCache> entry = manager->CreatePageCache(current);
  if (entry == nullptr) return nullptr;
  entry->Assign(AQuery);
  entry->FActualScale = scale;
  entry->FTitle = current->Title();
  entry->FBitmapOffset = offset;
  // Must follow Assign, which copies the query's encrypt flag; KeepBitmap sets it back to false
  // for the new plain picture.
  entry->KeepBitmap(picture);
  return entry;
}

// Leaves the requested page open in the editor; the earlier page is not brought back. Nothing is
// reopened if the page is already current.
bool TFeskCacheAdapter::ShowPage(const QString& APageID) {
  if (FPageWorker == nullptr) return false;
  TFeskPage* current = FPageWorker->GetCurrentPage();
  if (current != nullptr && current->ID() == APageID) return true;
  TFeskPage* page = GetPage(APageID);
  if (page == nullptr || FProjectManager->Display() == nullptr) return false;
  FProjectManager->Display()->OpenPage(page);
  // OpenPage reports no result here, so the worker is asked whether the page really became
  // current.
  return FPageWorker->GetCurrentPage() == page;
}

// Opens the component's page, draws the component at the scale the page entry asked for and stores
// the picture through SetBitmap. A missing page or component gives a null image, but a component
// that draws to nothing raises.
QImage TFeskCacheAdapter::SnapComBitmap(TFeskComCache* AComCache) {
  if (AComCache == nullptr || AComCache->PageCache() == nullptr) return {};
  TFeskPageCache* pageCache = AComCache->PageCache();
  if (!ShowPage(pageCache->FPageID) || FPageWorker->GetRootGroup() == nullptr) return {};
  TFeskComponent* com = FPageWorker->GetRootGroup()->GetComByID(AComCache->FComID, true);
  if (com == nullptr) return {};
  const QImage picture = TExportBitmapUtil::SnapBitmap(com, pageCache->FScale);
  if (picture.isNull()) RaiseErrorText(QStringLiteral("The component picture could not be made."));
  AComCache->SetBitmap(picture);
  return picture;
}

// ---------------------------------------------------------------------------

std::unique_ptr<TFeskComCache> TFeskCacheManager::NewComCache(TFeskPageCache* APageCache) {
  // Both loaded and newly added items come from here, so each of them can draw its picture on
  // demand.
  return std::make_unique<TFeskComCacheAdapter>(APageCache);
}

TFeskCacheManager::TFeskCacheManager(const QString& AFolder) : FFolder(QDir::cleanPath(AFolder)) {
  // Done before Load rather than on a thread, so the two never touch the folder at once.
  CheckDiskSizeAndClean();
  Load();
}

// Slashes and dots do not match, so an ID such as "../x" cannot name a file elsewhere.
bool TFeskCacheManager::IsCacheableID(const QString& AID) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return pattern.match(AID).hasMatch();
}

QString TFeskCacheManager::SafeFilePath(const QString& AName) const { return SafeFilePathIn(FFolder, AName); }

// Accepts three forms: a bare ID for the page picture, an ID with "-cache.xml", and joined IDs
// with ".png". Anything else gives an empty path. "Index.xml" fails too because of its dot, which
// is why Load and Save build that path directly.
QString TFeskCacheManager::SafeFilePathIn(const QString& AFolder, const QString& AName) {
  // File names are built from ids; only plain ids name files. A component
  // picture joins three ids (each checked when it is named).
  static const QRegularExpression joinedIDs(QStringLiteral("^[A-Za-z0-9_-]{1,200}$"));
  QString id = AName;
  bool plain = false;
  if (id.endsWith(QStringLiteral("-cache.xml"))) {
    id.chop(10);
    plain = IsCacheableID(id);
  } else if (id.endsWith(QStringLiteral(".png"))) {
    id.chop(4);
    plain = joinedIDs.match(id).hasMatch();
  } else {
    plain = IsCacheableID(id);
  }
  if (!plain) return {};
  // The folder has to exist, because canonicalFilePath returns an empty string for a missing path.
  // So even asking for a path can create the folder.
  ForceDirectory(AFolder);
  const QString folder = QFileInfo(AFolder).canonicalFilePath();
  if (folder.isEmpty()) return {};
  const QString path = QDir(folder).filePath(AName);
  // The parent is resolved rather than the file, which may not exist yet. It must equal the
  // resolved cache folder, or no path is given.
  const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  if (parent != folder) return {};
  return path;
}

void TFeskCacheManager::CheckDiskSizeAndClean() {
  try {
    qint64 total = 0;
    try {
      total = GetDirectorySize(FFolder);
    } catch (...) {
      // A folder that cannot be measured counts as empty and is therefore kept.
      total = 0;
    }
    if (total > kMaxFolderBytes) DeleteDirectory(FFolder, false);
  } catch (...) {
    TFeskLogger::Submit(QStringLiteral("TFeskPageCache.CheckDiskSizeAndClean"), FFolder);
  }
}

// Empties only the index in memory; the files stay.
void TFeskCacheManager::Clear() { FDictImage.clear(); }

void TFeskCacheManager::Load() {
  Clear();
  const QString path = QDir(FFolder).filePath(QLatin1String(kPageCacheIndexName));
  if (!QFileInfo(path).isFile()) return;
  pugi::xml_document doc;
  if (!PageCacheReadXml(path, doc)) return;
  const pugi::xml_node root = doc.document_element();
  // An index without a version counts as 1.0 and is thus discarded as too old.
  FVersion = GetAttrStr(root, QStringLiteral("version"), QStringLiteral("1.0"));
  if (PageCacheVersionBefore(FVersion, QStringLiteral("1.4"))) {
    try {
      DeleteDirectory(FFolder, false);
    } catch (...) {
    }
    // The index stays empty even if deleting failed, so leftover files are not used.
    return;
  }
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const QString id = GetAttrStr(node, QStringLiteral("ID"));
    // The index holds one entry per page; of several with the same ID, the first that loads wins.
    if (FDictImage.count(id) != 0) continue;
    auto entry = std::make_unique<TFeskPageCacheQueryParameter>(id);
    if (entry->LoadFromXML(node)) FDictImage.emplace(id, std::move(entry));
  }
}

void TFeskCacheManager::Save() {
  try {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Tavlo");
    // The current version is written, not the one read, so an index loaded as 1.4 is saved as 1.5.
    SetAttrStr(root, QStringLiteral("version"), QLatin1String(kPageCacheVersion));
    for (const auto& [id, entry] : FDictImage) entry->SaveToXML(root.append_child("page"));
    ForceDirectory(FFolder);
    QString error;
    if (!SaveFileAtomically(QDir(FFolder).filePath(QLatin1String(kPageCacheIndexName)), PageCacheXmlBytes(doc),
                            &error)) {
      // Caught just below, so a failed write is logged like other errors and Save does not throw.
      throw std::runtime_error(error.toStdString());
    }
  } catch (...) {
    TFeskLogger::Submit(QStringLiteral("TFeskPageCache.Save"), FFolder);
  }
}

// The index owns the result. It dangles once IndexCache stores a new entry for the page or Clear
// runs, so do not keep it.
const TFeskPageCacheQueryParameter* TFeskCacheManager::IndexEntry(const QString& APageID) const {
  const auto it = FDictImage.find(APageID);
  return it == FDictImage.end() ? nullptr : it->second.get();
}

std::unique_ptr<TFeskPageCache> TFeskCacheManager::CreatePageCache(TFeskPage* APage) {
  if (APage == nullptr) return nullptr;
  auto entry = std::make_unique<TFeskPageCache>(this, APage->ID());
  entry->FKey = APage->RandomCode();
  return entry;
}

// The entry's cache file is written before the index is touched, so a failure leaves the index
// unchanged. The index file itself is written only by Save.
bool TFeskCacheManager::AddCache(TFeskPageCache* APageCache) {
  if (APageCache == nullptr || !IsCacheableID(APageCache->FPageID)) return false;
  if (!APageCache->SaveCacheFile()) return false;
  IndexCache(APageCache);
  return true;
}

void TFeskCacheManager::IndexCache(const TFeskPageCache* APageCache) {
  auto entry = std::make_unique<TFeskPageCacheQueryParameter>(APageCache->FPageID);
  entry->FKey = APageCache->FKey;
  entry->Assign(*APageCache);
  // Replaces the page's earlier entry: after scale 1 and then scale 2, only scale 2 is found. Just
  // the options are stored, so the index holds no pictures.
  FDictImage[APageCache->FPageID] = std::move(entry);
}

// Indexes an entry drawn in memory, without writing files itself as AddCache does. If the page is
// already indexed, it is passed to Forget and nothing is added. The unwritten mark stays set, so a
// second call for the same entry ends there too; call it once.
bool TFeskCacheManager::AddWrittenCache(TFeskPageCache* APageCache) {
  if (APageCache == nullptr || !APageCache->IsUnwritten()) return false;
  if (IndexEntry(APageCache->FPageID) != nullptr) {
    Forget(APageCache->FPageID);
    return false;
  }
  if (!IsCacheableID(APageCache->FPageID)) return false;
  IndexCache(APageCache);
  return true;
}

std::unique_ptr<TFeskPageCache> TFeskCacheManager::FindPageCache(TFeskPageCacheQueryParameter& AQuery,
                                                                 bool AIsSnapBitmap, bool ADrawOnly) {
  if (AQuery.FKey.isEmpty()) {
    TFeskPage* page = FCacheAdapter != nullptr ? FCacheAdapter->GetPage(AQuery.FPageID) : nullptr;
    if (page == nullptr) return nullptr;
    // The caller's query is changed too: it now carries the page's present code, which the
    // comparison below needs.
    AQuery.FKey = page->RandomCode();
  }
  std::unique_ptr<TFeskPageCache> found;
  const TFeskPageCacheQueryParameter* indexed = IndexEntry(AQuery.FPageID);
  if (indexed != nullptr && indexed->IsEqualQuery(AQuery)) {
    found = std::make_unique<TFeskPageCache>(this, AQuery.FPageID);
    found->FKey = indexed->FKey;
    found->Assign(*indexed);
    // Loading the cache file overwrites the ID, key and options with those stored there, so the
    // next line compares them with the query once more and also checks that the picture file
    // exists.
    if (found->FIncludeComData && !found->LoadCacheFile()) found.reset();
    if (found != nullptr && !found->IsEqualQuery(AQuery)) found.reset();
    // A legacy picture that cannot be deciphered is rendered again.
    if (found != nullptr && found->FEncrypt && found->GetBitmap().isNull()) found.reset();
  }
  if (found == nullptr && AIsSnapBitmap && FCacheAdapter != nullptr && IsCacheableID(AQuery.FPageID)) {
    // With ADrawOnly the entry is only in memory, and the caller has to write its files and call
    // AddWrittenCache. Otherwise it comes back written.
    return ADrawOnly ? FCacheAdapter->DrawPageBitmap(AQuery) : FCacheAdapter->SnapPageBitmap(AQuery);
  }
  return found;
}

QImage PageThumbnailFromCache(TFeskPage* APage) {
  if (APage == nullptr) return {};
  // Not transparent, the content only, scale 1, no border, comments or parts beyond the page.
  TFeskPageCacheQueryParameter query(APage);
  query.FTransparent = false;
  query.FOnlyContent = true;
  query.FScale = 1;
  // A miss draws the page, which may open it in the editor and replaces its index entry made with
  // other options.
  const std::unique_ptr<TFeskPageCache> entry = GetCacheManager()->FindPageCache(query, true);
  return entry != nullptr ? entry->GetSnapBitmap() : QImage();
}

TFeskCacheManager* GetCacheManager() {
  if (GPageCacheManager == nullptr) {
    GPageCacheManager = new TFeskCacheManager(GetCachePath());
    GPageCacheManager->SetLegacyKey(GetAppOption().Worker().PageCacheKey);
    // Registered after the manager exists, since the thumbnail function calls GetCacheManager
    // itself.
    SetPageThumbnailProc(PageThumbnailFromCache);
  }
  return GPageCacheManager;
}

void SaveAndFreeCacheManager() {
  if (GPageCacheManager == nullptr) return;
  // Unhooked first, because a thumbnail request after the deletion would create a new manager.
  // Saving must also come before the deletion, as the index changes live only in memory until
  // then.
  SetPageThumbnailProc(nullptr);
  GPageCacheManager->Save();
  delete GPageCacheManager;
  GPageCacheManager = nullptr;
}

}  // namespace tavlo
