// The image side of the container document: pictures travel as keys inside the
// container and as cache paths while a page is loaded.

#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include "core/document_image_list.h"
#include "core/document_interfaces.h"
#include "document/config_files.h"
#include "document/fesk_document.h"
#include "document/index_wrappers.h"
#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "document/project_images.h"
#include "document/upgrade_xml.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/logger.h"

namespace tavlo {

namespace {

using upgrade::SetText;
using upgrade::Text;

// The URL elements of a page document, collected before any is changed.
QList<pugi::xml_node> UrlNodes(TFeskAbstractPageDocument* ADocument) {
  QList<pugi::xml_node> nodes;
  if (ADocument == nullptr) return nodes;
  const pugi::xml_node controls = ADocument->GetControlsData();
  if (!controls) return nodes;
  for (const pugi::xpath_node& hit : controls.root().select_nodes("//URL")) nodes.append(hit.node());
  return nodes;
}

}  // namespace

std::unique_ptr<TImageCacheCheck> TFeskDocument::ReadImagesIndex() {
  if (!FIndexDom) return nullptr;
  // A key that names a path leaving the image folder is a crafted file, not a
  // picture that went missing.
  for (pugi::xml_node image : FIndexDom->document_element().child("images").children()) {
    const QString key = QString::fromUtf8(image.attribute("key").value());
    if (key.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')) || key == QLatin1String(".."))
      throw EOlvarError(QStringLiteral("Invalid project file: image key \"%1\"").arg(key));
  }
  // The reader takes key-shaped keys only.
  TFeskImagesWrapper(FImageList.get(), FIndexDom->document_element()).ReadParams();
  // Which pictures the container holds is found out with the looks, from a
  // copy of its name index; the pages read meanwhile may name those it lacks.
  TImageCacheCheck::TEntryFinder finder;
  if (auto* zip = dynamic_cast<TProjectDefaultDocumentStrategy*>(FDocumentStrategy.get()))
    finder = zip->EntryFinder();
  return std::make_unique<TImageCacheCheck>(*FDocumentStrategy, FImageList->Keys(), std::move(finder));
}

void TFeskDocument::FinishImagesIndex(TImageCacheCheck& ACheck) {
  // A path comes back only for a picture the container holds that was found
  // in the cache or written there.
  const QStringList paths = ACheck.Finish();
  QStringList missing;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString& key = ACheck.Keys()[i];
    if (paths[i].isEmpty()) {
      missing.append(key);
    } else if (TImageCacheEntity* entity = FImageList->GetItems(key)) {
      entity->CachePath = paths[i];
    }
  }
  if (missing.isEmpty()) return;
  // The pages were read meanwhile and may name them.
  for (TFeskAbstractPage* page : AllPagesAndMasters(*this))
    for (const QString& key : std::as_const(missing)) page->ImageList().Remove(key);
  for (const QString& key : std::as_const(missing)) FImageList->Remove(key);
}

void TFeskDocument::SaveImageToZipForLoadXml(TFeskAbstractPage* APage) {
  TFeskAbstractPageDocument* document = APage->GetAbstractPageDocument();
  TDocumentImageList& pageImages = APage->ImageList();
  pageImages.Clear();
  for (pugi::xml_node url : UrlNodes(document)) {
    const QString text = Text(url);
    if (text.isEmpty()) continue;
    QString key;
    TImageCacheEntity* entity = nullptr;
    if (IsImageKey(text) && FImageList->Contain(text)) {
      // Already in container form.
      key = text;
      entity = FImageList->GetItems(key);
      SaveImageEntityToZip(entity);
    } else {
      const QFileInfo info(text);
      const QString file = info.absoluteFilePath();
      // The cache file of a known image carries its key as its name. The key
      // and its entry stay even when the cache copy went missing meanwhile:
      // the container still holds the picture.
      const QString name = info.fileName();
      if (info.isAbsolute() && IsInImageCache(file) && FImageList->Contain(name) &&
          QFileInfo(FImageList->GetItems(name)->CachePath).absoluteFilePath() == file) {
        key = name;
        entity = FImageList->GetItems(key);
        SaveImageEntityToZip(entity);
      } else {
        if (!info.isFile()) continue;
        // Only pictures may be pulled into a project, never any other file.
        if (!IsPullablePicture(file)) {
          TLogger::GetInstance().Warn(QStringLiteral("not a picture, left out of the project: ") + file);
          continue;
        }
        key = MakeImageKey(file);
        if (!IsImageKey(key)) {
          TLogger::GetInstance().Warn(QStringLiteral("picture name cannot make a key: ") + file);
          continue;
        }
        entity = StoreImageFile(file, key);
      }
    }
    SetText(url, key);
    if (!pageImages.Contain(key)) pageImages.Add(key, entity);
  }
}

TImageCacheEntity* TFeskDocument::StoreImageFile(const QString& AFileName, const QString& AKey) {
  if (TImageCacheEntity* known = FImageList->GetItems(AKey)) {
    SaveImageEntityToZip(known);
    return known;
  }
  auto entity = std::make_unique<TImageCacheEntity>();
  entity->Key = AKey;
  entity->CachePath = ImageCacheFile(AKey);
  if (entity->CachePath.isEmpty()) throw EOlvarError(QStringLiteral("Invalid image key: ") + AKey);
  if (QFileInfo(AFileName).absoluteFilePath() != QFileInfo(entity->CachePath).absoluteFilePath()) {
    ForceDirectory(ImageCacheFolder());
    DeleteFileIfExists(entity->CachePath);
    if (!QFile::copy(AFileName, entity->CachePath))
      throw EOlvarError(QStringLiteral("Cannot copy the picture ") + AFileName);
  }
  SaveImageEntityToZip(entity.get());  // a failure frees the entity
  TImageCacheEntity* result = entity.get();
  FImageList->Add(AKey, entity.release());
  return result;
}

void TFeskDocument::SaveImageToZipForNotLoadXml(TFeskAbstractPage* APage) {
  for (const QString& key : APage->ImageList().Keys())
    if (TImageCacheEntity* entity = FImageList->GetItems(key)) SaveImageEntityToZip(entity);
}

void TFeskDocument::SaveImageEntityToZip(TImageCacheEntity* AEntity) {
  // Outside a write the picture is stored by the next one.
  if (AEntity == nullptr || !FContainerOpen) return;
  const QString entry = ImageEntryName(AEntity->Key);
  if (entry.isEmpty() || FDocumentStrategy->IsExist(entry)) return;
  QFile file(AEntity->CachePath);
  if (!file.exists()) {
    TLogger::GetInstance().Error(QStringLiteral("save image file not exist, path = ") + AEntity->CachePath);
    TFeskLogger::Submit(QStringLiteral("SaveImageEntityToZip"),
                        QStringLiteral("file not exist, path = ") + AEntity->CachePath);
    return;
  }
  if (!file.open(QIODevice::ReadOnly))
    throw EOlvarError(QStringLiteral("Cannot read the picture %1: %2").arg(AEntity->CachePath, file.errorString()));
  FDocumentStrategy->AddResource(entry, file.readAll());
}

void TFeskDocument::ResolvePageImagePaths(TFeskAbstractPage* APage) {
  if (APage == nullptr) return;
  for (pugi::xml_node url : UrlNodes(APage->LoadedPageDocument())) {
    const QString text = Text(url);
    if (text.isEmpty()) continue;
    if (!FUpgradePictures.isEmpty()) {
      const QFileInfo info(text);
      if (info.isAbsolute() && FUpgradePictures.contains(info.absoluteFilePath()) && info.isFile()) {
        SetText(url, ImportUpgradePicture(APage, info.absoluteFilePath()));
        continue;
      }
    }
    // Only a key names a picture; a page in memory refers to the project's
    // pictures only, so any other text is cleared.
    QString path;
    if (IsImageKey(text)) {
      if (TImageCacheEntity* entity = FImageList->GetItems(text)) {
        // A project picture whose cache copy went missing keeps its path, so
        // the next save still finds its key; while the container is open the
        // copy is made again from it.
        path = entity->CachePath;
        if (!path.isEmpty() && !QFileInfo::exists(path) && FContainerOpen) RestoreCacheFile(entity);
        if (!path.isEmpty()) {
          SetText(url, path);
          continue;
        }
      } else {
        path = ImageCacheFile(text);
      }
    }
    SetText(url, !path.isEmpty() && QFileInfo(path).isFile() ? path : QString());
  }
}

void TFeskDocument::RestoreCacheFile(TImageCacheEntity* AEntity) {
  try {
    ExtractImageToCache(*FDocumentStrategy, AEntity->Key);
  } catch (const Exception& e) {
    // The page shows no picture until the next open; its key stays.
    TLogger::GetInstance().Error(QStringLiteral("restore image cache file error: ") + e.Message());
  }
}

QString TFeskDocument::ImportUpgradePicture(TFeskAbstractPage* APage, const QString& AFileName) {
  const QString key = MakeImageKey(AFileName);
  if (!IsImageKey(key)) return QString();
  TImageCacheEntity* entity = StoreImageFile(AFileName, key);
  if (!APage->ImageList().Contain(key)) APage->ImageList().Add(key, entity);
  return entity->CachePath;
}

void TFeskDocument::CleanupPageImages() {
  for (TFeskAbstractPage* page : AllPagesAndMasters(*this))
    for (const QString& key : page->ImageList().Keys())
      if (TImageCacheEntity* entity = FImageList->GetItems(key)) ++entity->UseCount;
}

void TFeskDocument::CleanupUnusedImages() {
  FImageList->ResetImageReferenceCount();
  CleanupPageImages();
  FImageList->ClearImagesByReferenceCount([this](const QString& AKey) {
    const QString entry = ImageEntryName(AKey);
    if (FContainerOpen && !entry.isEmpty()) FDocumentStrategy->RemoveResource(entry);
  });
}

}  // namespace tavlo
