// Page pictures kept on disk so that printing, export and preview render a page
// only when it changed.

#include "editor/page_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sstream>

#include "document/abstract_document.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/worker_params.h"
#include "foundation/app_folders.h"
#include "foundation/cipher.h"
#include "foundation/error_report.h"
#include "foundation/file_utils.h"
#include "foundation/save_file.h"
#include "foundation/xml_utils.h"
#include "toolkit/snapshots.h"

namespace tavlo {

namespace {

constexpr const char* kPageCacheIndexName = "Index.xml";
constexpr const char* kPageCacheVersion = "1.5";

QString PageCacheRectText(const QMarginsF& m) {
  return QStringLiteral("(%1,%2,%3,%4)")
      .arg(QString::number(m.left(), 'g', 15), QString::number(m.top(), 'g', 15),
           QString::number(m.right(), 'g', 15), QString::number(m.bottom(), 'g', 15));
}

// Numbers split at ",()"; none when the text does not hold exactly ACount of them.
QList<double> PageCacheNumbers(const QString& AText, int ACount) {
  static const QRegularExpression separators(QStringLiteral("[,()]"));
  QList<double> result;
  for (const QString& part : AText.split(separators, Qt::SkipEmptyParts)) {
    bool ok = false;
    const double value = part.trimmed().toDouble(&ok);
    if (!ok) return {};
    result.append(value);
  }
  if (result.size() != ACount) return {};
  return result;
}

QMarginsF PageCacheParseRect(const QString& AText) {
  const QList<double> n = PageCacheNumbers(AText, 4);
  return n.isEmpty() ? QMarginsF() : QMarginsF(n[0], n[1], n[2], n[3]);
}

// Versions compare part by part as numbers, so "1.10" follows "1.4".
bool PageCacheVersionBefore(const QString& AVersion, const QString& AOther) {
  const QStringList a = AVersion.split(QLatin1Char('.'));
  const QStringList b = AOther.split(QLatin1Char('.'));
  for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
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

bool PageCacheReadXml(const QString& APath, pugi::xml_document& ADoc) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  return static_cast<bool>(ADoc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
}

TFeskCacheManager* GPageCacheManager = nullptr;

}  // namespace

// ---------------------------------------------------------------------------

TFeskPageCacheQueryParameter::TFeskPageCacheQueryParameter(const QString& APageID) : FPageID(APageID) {}

TFeskPageCacheQueryParameter::TFeskPageCacheQueryParameter(TFeskPage* APage)
    : FPageID(APage->ID()),
      FKey(APage->RandomCode()),
      FShellDrawMode(TPageCacheShellDrawMode::SmWireframe),
      FShellOS(TPageCacheShellOS::SoAndroid) {}

bool TFeskPageCacheQueryParameter::LoadFromXML(const pugi::xml_node& ANode) {
  FPageID = GetAttrStr(ANode, QStringLiteral("ID"));
  FKey = GetAttrStr(ANode, QStringLiteral("key"));
  FEncrypt = GetAttrBool(ANode, QStringLiteral("encrypt"), true);
  const pugi::xml_node p = GetChildNode(ANode, QStringLiteral("parameter"));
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

bool TFeskPageCache::LoadFromXML(const pugi::xml_node& ANode) {
  if (!TFeskPageCacheQueryParameter::LoadFromXML(ANode)) return false;
  FTitle = GetAttrStr(ANode, QStringLiteral("title"));
  const QList<double> offset = PageCacheNumbers(GetAttrStr(ANode, QStringLiteral("offset")), 2);
  FBitmapOffset = offset.isEmpty() ? QPointF() : QPointF(offset[0], offset[1]);
  FActualScale = GetAttrFloat(ANode, QStringLiteral("actualScale"), FScale);
  // Component data is not kept by this program, but an entry that claims it must carry it.
  if (FIncludeComData && !GetChildNode(ANode, QStringLiteral("comData"))) return false;
  return true;
}

void TFeskPageCache::SaveToXML(pugi::xml_node ANode) const {
  TFeskPageCacheQueryParameter::SaveToXML(ANode);
  SetAttrStr(ANode, QStringLiteral("title"), FTitle);
  SetAttrStr(ANode, QStringLiteral("offset"),
             QStringLiteral("(%1,%2)").arg(QString::number(FBitmapOffset.x(), 'g', 15),
                                           QString::number(FBitmapOffset.y(), 'g', 15)));
  SetAttrFloat(ANode, QStringLiteral("actualScale"), FActualScale);
  if (FIncludeComData && !GetChildNode(ANode, QStringLiteral("comData"))) ANode.append_child("comData");
}

bool TFeskPageCache::IsEqualQuery(const TFeskPageCacheQueryParameter& AQuery) const {
  if (!TFeskPageCacheQueryParameter::IsEqualQuery(AQuery)) return false;
  const QString path = FManager->SafeFilePath(FPageID);
  return !path.isEmpty() && QFileInfo(path).isFile();
}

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
  if (!FBitmap.isNull()) return FBitmap.copy();
  QImage image;
  const QByteArray bytes = ReadImageBytes();
  if (bytes.isEmpty() || !image.loadFromData(bytes, "PNG")) return {};
  return image;
}

const QImage& TFeskPageCache::GetBitmap() {
  if (FBitmap.isNull() && !FBitmapRead) {
    FBitmapRead = true;
    FBitmap = GetSnapBitmap();
  }
  return FBitmap;
}

bool TFeskPageCache::SetBitmap(const QImage& ABitmap) {
  FBitmap = ABitmap;
  FBitmapRead = true;
  if (ABitmap.isNull()) return false;
  const QString path = FManager->SafeFilePath(FPageID);
  if (path.isEmpty()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!ABitmap.save(&buffer, "PNG")) return false;
  FEncrypt = false;
  return SaveFileAtomically(path, bytes);
}

bool TFeskPageCache::CopyFileTo(const QString& AFileName) const {
  if (!FBitmap.isNull()) return FBitmap.save(AFileName);
  const QByteArray bytes = ReadImageBytes();
  if (bytes.isEmpty()) return false;
  QImage probe;
  if (!probe.loadFromData(bytes, "PNG")) return false;
  return SaveFileAtomically(AFileName, bytes);
}

bool TFeskPageCache::SaveCacheFile() const {
  const QString path = FManager->SafeFilePath(FPageID + QStringLiteral("-cache.xml"));
  if (path.isEmpty()) return false;
  pugi::xml_document doc;
  SaveToXML(doc.append_child("page"));
  if (SaveFileAtomically(path, PageCacheXmlBytes(doc))) return true;
  DeleteFileIfExists(path);
  return false;
}

bool TFeskPageCache::LoadCacheFile() {
  const QString path = FManager->SafeFilePath(FPageID + QStringLiteral("-cache.xml"));
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  pugi::xml_document doc;
  if (PageCacheReadXml(path, doc) && LoadFromXML(doc.child("page"))) return true;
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

std::unique_ptr<TFeskPageCache> TFeskCacheAdapter::SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) {
  TFeskCacheManager* manager = FManager != nullptr ? FManager : GetCacheManager();
  if (FPageWorker == nullptr) return nullptr;
  TFeskPage* current = FPageWorker->GetCurrentPage();
  if (current == nullptr || current->ID() != AQuery.FPageID) {
    TFeskPage* page = GetPage(AQuery.FPageID);
    if (page == nullptr || FProjectManager->Display() == nullptr) return nullptr;
    FProjectManager->Display()->OpenPage(page);
    current = FPageWorker->GetCurrentPage();
    if (current != page) return nullptr;
  }
  // The page content at the asked zoom, painted from the live items.
  const float scale = AQuery.FScale > 0 ? AQuery.FScale : 1;
  const QImage picture = CreateControlScreenShotByScale(
      FPageWorker->Content(), QRectF(), AQuery.FTransparent ? 0 : FPageWorker->Params()->BackgroundColor(), scale);
  if (picture.isNull()) return nullptr;
  std::unique_ptr<TFeskPageCache> entry = manager->CreatePageCache(current);
  if (entry == nullptr) return nullptr;
  entry->Assign(AQuery);
  entry->FActualScale = scale;
  entry->FTitle = current->Title();
  entry->FBitmapOffset = QPointF();
  if (!entry->SetBitmap(picture)) return nullptr;
  manager->AddCache(entry.get());
  return entry;
}

// ---------------------------------------------------------------------------

TFeskCacheManager::TFeskCacheManager(const QString& AFolder) : FFolder(QDir::cleanPath(AFolder)) {
  // Done before Load rather than on a thread, so the two never touch the folder at once.
  CheckDiskSizeAndClean();
  Load();
}

bool TFeskCacheManager::IsCacheableID(const QString& AID) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return pattern.match(AID).hasMatch();
}

QString TFeskCacheManager::SafeFilePath(const QString& AName) const {
  // File names are built from ids; only plain ids name files.
  QString id = AName;
  if (id.endsWith(QStringLiteral("-cache.xml"))) id.chop(10);
  if (!IsCacheableID(id)) return {};
  ForceDirectory(FFolder);
  const QString folder = QFileInfo(FFolder).canonicalFilePath();
  if (folder.isEmpty()) return {};
  const QString path = QDir(folder).filePath(AName);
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
      total = 0;
    }
    if (total > kMaxFolderBytes) DeleteDirectory(FFolder, false);
  } catch (...) {
    TFeskLogger::Submit(QStringLiteral("TFeskPageCache.CheckDiskSizeAndClean"), FFolder);
  }
}

void TFeskCacheManager::Clear() { FDictImage.clear(); }

void TFeskCacheManager::Load() {
  Clear();
  const QString path = QDir(FFolder).filePath(QLatin1String(kPageCacheIndexName));
  if (!QFileInfo(path).isFile()) return;
  pugi::xml_document doc;
  if (!PageCacheReadXml(path, doc)) return;
  const pugi::xml_node root = doc.document_element();
  FVersion = GetAttrStr(root, QStringLiteral("version"), QStringLiteral("1.0"));
  if (PageCacheVersionBefore(FVersion, QStringLiteral("1.4"))) {
    try {
      DeleteDirectory(FFolder, false);
    } catch (...) {
    }
    return;
  }
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const QString id = GetAttrStr(node, QStringLiteral("ID"));
    if (FDictImage.count(id) != 0) continue;
    auto entry = std::make_unique<TFeskPageCacheQueryParameter>(id);
    if (entry->LoadFromXML(node)) FDictImage.emplace(id, std::move(entry));
  }
}

void TFeskCacheManager::Save() {
  try {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Tavlo");
    SetAttrStr(root, QStringLiteral("version"), QLatin1String(kPageCacheVersion));
    for (const auto& [id, entry] : FDictImage) entry->SaveToXML(root.append_child("page"));
    ForceDirectory(FFolder);
    QString error;
    if (!SaveFileAtomically(QDir(FFolder).filePath(QLatin1String(kPageCacheIndexName)), PageCacheXmlBytes(doc),
                            &error)) {
      throw std::runtime_error(error.toStdString());
    }
  } catch (...) {
    TFeskLogger::Submit(QStringLiteral("TFeskPageCache.Save"), FFolder);
  }
}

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

bool TFeskCacheManager::AddCache(TFeskPageCache* APageCache) {
  if (APageCache == nullptr || !IsCacheableID(APageCache->FPageID)) return false;
  if (!APageCache->SaveCacheFile()) return false;
  auto entry = std::make_unique<TFeskPageCacheQueryParameter>(APageCache->FPageID);
  entry->FKey = APageCache->FKey;
  entry->Assign(*APageCache);
  FDictImage[APageCache->FPageID] = std::move(entry);
  return true;
}

std::unique_ptr<TFeskPageCache> TFeskCacheManager::FindPageCache(TFeskPageCacheQueryParameter& AQuery,
                                                                 bool AIsSnapBitmap) {
  if (AQuery.FKey.isEmpty()) {
    TFeskPage* page = FCacheAdapter != nullptr ? FCacheAdapter->GetPage(AQuery.FPageID) : nullptr;
    if (page == nullptr) return nullptr;
    AQuery.FKey = page->RandomCode();
  }
  std::unique_ptr<TFeskPageCache> found;
  const TFeskPageCacheQueryParameter* indexed = IndexEntry(AQuery.FPageID);
  if (indexed != nullptr && indexed->IsEqualQuery(AQuery)) {
    found = std::make_unique<TFeskPageCache>(this, AQuery.FPageID);
    found->FKey = indexed->FKey;
    found->Assign(*indexed);
    if (found->FIncludeComData && !found->LoadCacheFile()) found.reset();
    if (found != nullptr && !found->IsEqualQuery(AQuery)) found.reset();
    // A legacy picture that cannot be deciphered is rendered again.
    if (found != nullptr && found->FEncrypt && found->GetBitmap().isNull()) found.reset();
  }
  if (found == nullptr && AIsSnapBitmap && FCacheAdapter != nullptr && IsCacheableID(AQuery.FPageID)) {
    return FCacheAdapter->SnapPageBitmap(AQuery);
  }
  return found;
}

TFeskCacheManager* GetCacheManager() {
  if (GPageCacheManager == nullptr) GPageCacheManager = new TFeskCacheManager(GetCachePath());
  return GPageCacheManager;
}

void SaveAndFreeCacheManager() {
  if (GPageCacheManager == nullptr) return;
  GPageCacheManager->Save();
  delete GPageCacheManager;
  GPageCacheManager = nullptr;
}

}  // namespace tavlo
