/*
 * Groups a library's icon assets by title, ranks the groups and keeps the tag currently shown.
 * LoadTags fills the groups and then rebuilds the list of offered tags, which SetCurrent checks
 * its argument against. The list holds plain pointers into tags owned here.
 */
#include "assets/icons/icon_tags.h"

#include <algorithm>

#include "foundation/message_strs.h"

namespace tavlo {

TIconTags::TIconTags() : FAllTag(std::make_unique<TIconTagSource>()), FRecentTag(std::make_unique<TIconTagSource>()) {}

TIconTagSource* TIconTags::GetCurrent() {
  if (!FCurrentTag) FCurrentTag = FAllTag.get();
  return FCurrentTag;
}

void TIconTags::SetCurrent(TIconTagSource* tag) {
  if (FShowTags.contains(tag)) FCurrentTag = tag;
}

void TIconTags::LoadTags(const QList<TFeskBaseIconAsset*>& assets, const std::function<void()>& hook) {
  FCurrentTag = nullptr;
  for (TFeskBaseIconAsset* asset : assets) {
    FAllTag->List().append(asset);
    auto found = std::find_if(FMaps.begin(), FMaps.end(),
                              [&](const auto& tag) { return tag->Title() == asset->ShowTags(); });
    TIconTagSource* tag = nullptr;
    if (found == FMaps.end()) {
      FMaps.push_back(std::make_unique<TIconTagSource>(asset->ShowTags(), asset->Priority()));
      tag = FMaps.back().get();
    } else {
      tag = found->get();
    }
    tag->List().append(asset);
    // A tag ranks by its highest asset: priorities 1, 5 and 3 give 5.
    tag->SetPriority(std::max(tag->Priority(), asset->Priority()));
  }
  // Code-unit order for equal priorities, never the locale's.
  std::stable_sort(FMaps.begin(), FMaps.end(), [](const auto& a, const auto& b) {
    if (a->Priority() != b->Priority()) return a->Priority() > b->Priority();
    return QString::compare(a->Title(), b->Title(), Qt::CaseSensitive) < 0;
  });
  // Runs before the offered list is rebuilt and the two fixed titles are set.
  if (hook) hook();
  FShowTags = {FAllTag.get(), FRecentTag.get()};
  for (const auto& tag : FMaps) FShowTags.append(tag.get());
  FAllTag->SetTitle(Msg(TFeskMessageID::msgAll));
  FRecentTag->SetTitle(Msg(TFeskMessageID::msgRecent));
}

void TIconTags::AddRecent(TFeskBaseIconAsset* asset) {
  // Removing first keeps an asset listed once: adding C to A, B, C gives C, A, B.
  FRecentTag->List().removeAll(asset);
  FRecentTag->List().prepend(asset);
}

}  // namespace tavlo
