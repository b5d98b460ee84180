#pragma once

// The tags of the icon picker for one library group: "All", "Recent" and one
// tag per group title, with the tag currently shown.

#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "assets/icons/icon_assets.h"

namespace tavlo {

class TIconTags {
 public:
  TIconTags();

  TIconTagSource* GetAll() const { return FAllTag.get(); }
  TIconTagSource* GetRecent() const { return FRecentTag.get(); }
  const QList<TIconTagSource*>& GetTags() const { return FShowTags; }
  // "All" when none is current.
  TIconTagSource* GetCurrent();
  // Ignores a tag that is not offered.
  void SetCurrent(TIconTagSource* tag);
  // The hook runs once the group tags are ordered (it fills "Recent").
  void LoadTags(const QList<TFeskBaseIconAsset*>& assets, const std::function<void()>& hook = {});
  void AddRecent(TFeskBaseIconAsset* asset);

 private:
  std::unique_ptr<TIconTagSource> FAllTag;
  std::unique_ptr<TIconTagSource> FRecentTag;
  TIconTagSource* FCurrentTag = nullptr;
  std::vector<std::unique_ptr<TIconTagSource>> FMaps;
  QList<TIconTagSource*> FShowTags;
};

}  // namespace tavlo
