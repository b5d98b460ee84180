/*
 * Loads a folder of icon packages into searchable assets. The group reads the packages into
 * library objects, which own the assets; a sorted flat list, an id map and the tags then borrow
 * raw pointers to them. The sequence is fixed: check the folder, clear, read, sort, map, tag, and
 * a failure after the clear leaves the group empty. A library keeps its package open after the
 * load, because an asset's bytes are fetched from it on request.
 */
#include "assets/icons/icon_lib_group.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "assets/icons/icon_recent.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"

namespace tavlo {

template <typename T>
std::unique_ptr<IIconLoadStrategy> TIconAssetLib<T>::CreateLoadStrategy() {
  return std::make_unique<TIconLoadStrategy>();
}

// The member is replaced after SetFilename has succeeded, so a broken package raises without
// touching it. The parsed index is dropped once the assets have been built from it, while the
// package stays open for CallLoadResource.
template <typename T>
void TIconAssetLib<T>::LoadFromFile(const QString& path) {
  std::unique_ptr<IIconLoadStrategy> strategy = CreateLoadStrategy();
  strategy->SetFilename(path);
  FLoadStrategy = std::move(strategy);
  BuildAssets();
  FLoadStrategy->ReleaseDocument();
}

template <typename T>
void TIconAssetLib<T>::BuildAssets() {
  const TIconLibDocument* document = FLoadStrategy->GetLibDocument();
  FOwnerType = document->LibParams().OwnerType;
  FSortType = document->LibParams().SortType;
  FLibName = document->LibParams().LibName;
  // The locale of the language key: a switch leaves the manager's own locale English.
  TLanguageManager& languages = GetLanguageManager();
  const QString language = languages.CurrentLanguageID().LangKey;
  const bool chinese =
      !language.isEmpty() && languages.GetLanguageLocale(language) == TFeskLanguageLocale::mslChinese;
  for (const TIconLibItem& item : document->LibItems()) {
    auto asset = std::make_unique<T>(this);
    asset->SetID(item.ID);
    asset->SetPriority(item.Priority);
    asset->SetShowTags(item.GroupName);
    // With SearchZn "a", SearchEn "b" and SearchSpell "c" the search key is "a,b,c" and the
    // display key "a,b": the spelling can be matched but stays out of the display key. Other
    // languages get "b" for both.
    if (chinese) {
      asset->SetSearchKey(item.SearchZn + u',' + item.SearchEn + u',' + item.SearchSpell);
      asset->SetDisplaySearchKey(item.SearchZn + u',' + item.SearchEn);
    } else {
      asset->SetSearchKey(item.SearchEn);
      asset->SetDisplaySearchKey(item.SearchEn);
    }
    FAssetList.push_back(std::move(asset));
  }
}

template <typename T>
void TIconAssetLib<T>::AddRecent(TFeskBaseIconAsset* asset) {
  if (!FIconLibGroup) return;
  if (TIconTags* tags = FIconLibGroup->GetIconTags()) tags->AddRecent(asset);
}

// The asset's internal code is its entry name in the package. A missing or oversized entry raises
// EOlvarError through here, before the asset is loaded.
template <typename T>
void TIconAssetLib<T>::CallLoadResource(TFeskBaseIconAsset* asset) {
  if (!FLoadStrategy || !asset) return;
  QByteArray stream;
  FLoadStrategy->ExtractAssetStream(asset->InternalCode(), stream);
  asset->Load(&stream);
}

template <typename T>
TIconAssetLibGroup<T>::TIconAssetLibGroup() {
  FAssetMaps.reserve(500);
}

// Saving comes first because SaveRecent reads the recent list through FIconTags, which ClearLibs
// destroys.
template <typename T>
TIconAssetLibGroup<T>::~TIconAssetLibGroup() {
  SaveRecent();
  ClearLibs();
}

template <typename T>
void TIconAssetLibGroup<T>::SetWorkerDir(const QString& dir) {
  AssertTrue(!dir.isEmpty(), QStringLiteral("icon package folder"));
  FWorkerDir = dir;
}

template <typename T>
T* TIconAssetLibGroup<T>::FindAsset(const QString& id) const {
  return id.isEmpty() ? nullptr : FAssetMaps.value(id);
}

// Runs before anything is cleared, which is how a failed check keeps the loaded icons. For the
// name "free" it looks for "<folder>/free.fski2"; with no names set, the folder alone is tested.
template <typename T>
bool TIconAssetLibGroup<T>::CheckLibFiles() const {
  if (!QFileInfo(FWorkerDir).isDir()) {
    TLogger::GetInstance().Error(FWorkerDir);
    return false;
  }
  for (const QString& name : FLoadFiles) {
    const QString path = FWorkerDir + u'/' + name + QLatin1String(kIconPackageExt);
    if (!QFileInfo::exists(path)) {
      TLogger::GetInstance().Error(path);
      return false;
    }
  }
  return true;
}

// The packages lie in the program's own tree, which is not ours to prune:
// other files are only logged.
template <typename T>
void TIconAssetLibGroup<T>::CleanWorkerDir() const {
  const QStringList files = QDir(FWorkerDir).entryList(QDir::Files, QDir::Name);
  for (const QString& file : files) {
    const bool expected = std::any_of(FLoadFiles.begin(), FLoadFiles.end(), [&](const QString& name) {
      return file.endsWith(name + QLatin1String(kIconPackageExt), Qt::CaseInsensitive);
    });
    if (!expected) TLogger::GetInstance().Info(QStringLiteral("icon folder keeps unexpected file ") + file);
  }
}

template <typename T>
void TIconAssetLibGroup<T>::ClearLibs() {
  // The tags point at the assets about to go.
  FIconTags.reset();
  // Both hold borrowed pointers into FLibList, so they are emptied before their owner.
  FAssetMaps.clear();
  FAllAssets.clear();
  FLibList.clear();
}

// Three stable partitions give most-top, then top, then the rest, with system libraries first
// inside each part. Libraries A (custom), B (system), C (custom, top), D (system, top), E (custom,
// most-top) become B D A C E, then E B D A C, then E D C B A.
template <typename T>
void TIconAssetLibGroup<T>::SortLibs() {
  auto byOwner = [](const auto& lib) { return lib->OwnerType() == TIconOwnerType::CtSystem; };
  std::stable_partition(FLibList.begin(), FLibList.end(), byOwner);
  auto mostTop = std::stable_partition(FLibList.begin(), FLibList.end(), [](const auto& lib) {
    return lib->SortType() == TIconSortType::StMostTop;
  });
  std::stable_partition(mostTop, FLibList.end(),
                        [](const auto& lib) { return lib->SortType() == TIconSortType::StTop; });
}

// Runs after SortLibs, because FAllAssets takes over the library order. Identifiers must be unique
// across the whole group, not just within a package; two empty ones also clash.
template <typename T>
void TIconAssetLibGroup<T>::BuildAssetMaps() {
  FAssetMaps.clear();
  FAllAssets.clear();
  for (const auto& lib : FLibList) {
    for (const auto& asset : lib->Assets()) {
      if (FAssetMaps.contains(asset->ID()))
        throw EOlvarError(QStringLiteral("Duplicate icon identifier %1.").arg(asset->ID()));
      FAssetMaps.insert(asset->ID(), asset.get());
      FAllAssets.append(asset.get());
    }
  }
}

template <typename T>
void TIconAssetLibGroup<T>::DoCreateTags() {
  QList<TFeskBaseIconAsset*> assets;
  assets.reserve(FAllAssets.size());
  for (T* asset : FAllAssets) assets.append(asset);
  // Must exist before LoadTags runs, as the callback's LoadRecent fills this object and returns at
  // once when it is null.
  FIconTags = std::make_unique<TIconTags>();
  FIconTags->LoadTags(assets, [this] { LoadRecent(); });
}

template <typename T>
void TIconAssetLibGroup<T>::LoadRecent() {
  if (!FIconTags || FRecentFilename.isEmpty()) return;
  QList<TIconRecentData> entries;
  TIconRecentImp(FRecentFilename).LoadRecent(entries);
  for (const TIconRecentData& entry : entries)
    if (T* asset = FindAsset(entry.ID)) FIconTags->GetRecent()->List().append(asset);
}

template <typename T>
void TIconAssetLibGroup<T>::SaveRecent() {
  if (!FIconTags || FRecentFilename.isEmpty()) return;
  QList<TIconRecentData> entries;
  for (TFeskBaseIconAsset* asset : FIconTags->GetRecent()->List()) entries.append({asset->ID(), asset->LibName()});
  try {
    TIconRecentImp(FRecentFilename).SaveRecent(entries);
  } catch (const std::exception&) {
    // The recent list is a convenience: losing it must not stop the program.
  }
}

template <typename T>
void TIconAssetLibGroup<T>::LoadLibs(const TLoadCallback& callback) {
  if (!CheckLibFiles()) throw EOlvarError(Msg(TFeskMessageID::msgAssetIconDirectoryNotExist));
  CleanWorkerDir();
  ClearLibs();
  try {
    // The names in FLoadFiles are a required minimum: further packages in the folder are loaded
    // too, in name order.
    const QStringList files =
        QDir(FWorkerDir).entryList({QStringLiteral("*") + QLatin1String(kIconPackageExt)}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
      auto lib = std::make_unique<TIconAssetLib<T>>(this);
      lib->LoadFromFile(FWorkerDir + u'/' + file);
      // Called before the library joins the list, so if the callback raises, the new library goes
      // with its unique_ptr and the handler clears the earlier ones.
      if (callback) callback(lib->GetLibName());
      FLibList.push_back(std::move(lib));
    }
    SortLibs();
    BuildAssetMaps();
    DoCreateTags();
  } catch (...) {
    ClearLibs();
    throw;
  }
}

template class TIconAssetLib<TFeskIconAsset>;
template class TIconAssetLib<TFeskSvgAsset>;
template class TIconAssetLibGroup<TFeskIconAsset>;
template class TIconAssetLibGroup<TFeskSvgAsset>;

}  // namespace tavlo
