#pragma once

// The icon libraries of one folder (TIconAssetLibGroup) and one library of it
// (TIconAssetLib), over the asset class of their family: TFeskIconAsset for
// PNG packages, TFeskSvgAsset for icon-font packages.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "assets/icons/icon_assets.h"
#include "assets/icons/icon_lib_document.h"
#include "assets/icons/icon_load_strategy.h"
#include "assets/icons/icon_tags.h"
#include "foundation/observer.h"

namespace tavlo {

inline constexpr const char* kIconPackageExt = ".fski2";

template <typename T>
class IIconLibrary {
 public:
  // Called with each library's name right after that library has loaded;
  // raising aborts the load.
  using TLoadCallback = std::function<void(const QString& libName)>;

  virtual ~IIconLibrary() = default;
  virtual const QList<T*>& GetAllAssets() const = 0;
  // None before the first load.
  virtual TIconTags* GetIconTags() const = 0;
  virtual T* FindAsset(const QString& id) const = 0;
  virtual void LoadLibs(const TLoadCallback& callback = {}) = 0;
  virtual void SetRecentFilename(const QString& fileName) = 0;
  virtual void SetWorkerDir(const QString& dir) = 0;
  virtual void SetLoadFiles(const QStringList& names) = 0;
};

template <typename T>
class TIconAssetLibGroup;

template <typename T>
class TIconAssetLib : public TCommonInterfaced, public IIconAssetLib {
 public:
  explicit TIconAssetLib(TIconAssetLibGroup<T>* group) : FIconLibGroup(group) {}

  // Opens the package and builds its assets; raises on a broken package.
  void LoadFromFile(const QString& path);
  virtual std::unique_ptr<IIconLoadStrategy> CreateLoadStrategy();

  QString GetLibName() const override { return FLibName; }
  void AddRecent(TFeskBaseIconAsset* asset) override;
  void CallLoadResource(TFeskBaseIconAsset* asset) override;

  const std::vector<std::unique_ptr<T>>& Assets() const { return FAssetList; }
  TIconOwnerType OwnerType() const { return FOwnerType; }
  TIconSortType SortType() const { return FSortType; }

 private:
  void BuildAssets();

  TIconAssetLibGroup<T>* FIconLibGroup;
  std::vector<std::unique_ptr<T>> FAssetList;
  QString FLibName;
  TIconOwnerType FOwnerType = kUnknownIconEnum<TIconOwnerType>;
  TIconSortType FSortType = kUnknownIconEnum<TIconSortType>;
  std::unique_ptr<IIconLoadStrategy> FLoadStrategy;
};

template <typename T>
class TIconAssetLibGroup : public IIconLibrary<T> {
 public:
  using typename IIconLibrary<T>::TLoadCallback;

  TIconAssetLibGroup();
  // Saves the recent list.
  ~TIconAssetLibGroup() override;
  TIconAssetLibGroup(const TIconAssetLibGroup&) = delete;
  TIconAssetLibGroup& operator=(const TIconAssetLibGroup&) = delete;

  const QList<T*>& GetAllAssets() const override { return FAllAssets; }
  TIconTags* GetIconTags() const override { return FIconTags.get(); }
  T* FindAsset(const QString& id) const override;
  // Raises "Icon resource directory lost." (keeping what was loaded) when
  // the folder or an expected package is missing; any other failure leaves
  // the group empty and propagates.
  void LoadLibs(const TLoadCallback& callback = {}) override;
  void SetRecentFilename(const QString& fileName) override { FRecentFilename = fileName; }
  void SetWorkerDir(const QString& dir) override;
  void SetLoadFiles(const QStringList& names) override { FLoadFiles = names; }

  const QString& WorkerDir() const { return FWorkerDir; }
  const std::vector<std::unique_ptr<TIconAssetLib<T>>>& Libs() const { return FLibList; }
  void SaveRecent();

 private:
  bool CheckLibFiles() const;
  void CleanWorkerDir() const;
  void ClearLibs();
  void SortLibs();
  void BuildAssetMaps();
  void DoCreateTags();
  void LoadRecent();

  std::vector<std::unique_ptr<TIconAssetLib<T>>> FLibList;
  QHash<QString, T*> FAssetMaps;
  QList<T*> FAllAssets;
  QString FWorkerDir;
  QStringList FLoadFiles;
  std::unique_ptr<TIconTags> FIconTags;
  QString FRecentFilename;
};

extern template class TIconAssetLib<TFeskIconAsset>;
extern template class TIconAssetLib<TFeskSvgAsset>;
extern template class TIconAssetLibGroup<TFeskIconAsset>;
extern template class TIconAssetLibGroup<TFeskSvgAsset>;

using TPngIconLibrary = TIconAssetLibGroup<TFeskIconAsset>;
using TSvgIconLibrary = TIconAssetLibGroup<TFeskSvgAsset>;

}  // namespace tavlo
