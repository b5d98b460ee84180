/*
 * Finds what changed between two copies of one library: identifiers of file-backed resources that
 * are gone are added to a list, and images in the new copy are marked when their file has to be
 * fetched again. ResetNeedUpdate takes those marks away. Neither function touches the disk itself.
 */
#include "libraries/designsystem/design_lib_compare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringView>
#include <unordered_map>
#include <QUrl>

#include "foundation/errors.h"
#include "foundation/http_downloader.h"
#include "foundation/logger.h"
#include "foundation/save_file.h"
#include "libraries/designsystem/design_cache_paths.h"
#include "libraries/designsystem/lib_data.h"

namespace tavlo {

// ---- maintenance ------------------------------------------------------------------

namespace {

struct TViewHash {
  size_t operator()(QStringView AText) const noexcept { return qHash(AText); }
};

}  // namespace

// Null copies or copies of different libraries are left alone, and ids is only added to. Matching
// is per section: a resource moved from section A to B is listed as gone from A.
void CompareLibData(const TLibData* oldLib, TLibData* newLib, QStringList& ids) {
  if (!oldLib || !newLib || oldLib->FID != newLib->FID) return;
  auto addFiles = [&ids](const TSectionData& section) {
    for (const auto& res : section.Resources()) {
      if (res->IsFileBacked()) ids << res->FResID;
    }
  };
  // Looked up by identifier once, the first of equal identifiers winning as
  // in GetSection and GetResource: each resource is then compared at a flat cost.
  std::unordered_map<QStringView, const TSectionData*, TViewHash> newSections;
  // The keys are views of strings owned by newLib, so its identifiers must not change while the
  // maps are in use; setting FNeedUpdate does not affect them.
  std::unordered_map<QStringView, TResDataBase*, TViewHash> newResources;
  for (TEntityType type : {TEntityType::rtLogo, TEntityType::rtIcon, TEntityType::rtImage, TEntityType::rtComponent}) {
    const TEntity* oldEntity = oldLib->GetEntity(type);
    const TEntity* newEntity = newLib->GetEntity(type);
    if (!oldEntity) continue;
    // Cleared for each type, so a section matches only within its own type. With no new entity the
    // map stays empty and every old section counts as gone.
    newSections.clear();
    if (newEntity) {
      for (const auto& section : newEntity->Sections()) newSections.emplace(section->FID, section.get());
    }
    for (const auto& oldSection : oldEntity->Sections()) {
      const auto foundSection = newSections.find(oldSection->FID);
      if (foundSection == newSections.end()) {
        addFiles(*oldSection);
        continue;
      }
      newResources.clear();
      for (const auto& res : foundSection->second->Resources()) newResources.emplace(res->FResID, res.get());
      for (const auto& oldRes : oldSection->Resources()) {
        const auto found = newResources.find(oldRes->FResID);
        if (found == newResources.end()) {
          if (oldRes->IsFileBacked()) ids << oldRes->FResID;
          continue;
        }
        TResDataBase* newRes = found->second;
        auto* newImage = dynamic_cast<TImageResData*>(newRes);
        if (!newImage) continue;
        // A changed concrete type asks for a new download even when the address is the same.
        if (typeid(*newRes) != typeid(*oldRes)) {
          newImage->FNeedUpdate = true;
        } else if (auto* oldImage = dynamic_cast<const TImageResData*>(oldRes.get())) {
          // Assigned rather than only raised, so an equal address also clears an earlier mark.
          newImage->FNeedUpdate = oldImage->FURL != newImage->FURL;
        }
      }
    }
  }
}

// GetEntity must return an object for each type value in the loop, as the result is used directly.
void ResetNeedUpdate(TLibData* lib) {
  if (!lib) return;
  for (int t = 0; t < kEntityTypeCount; ++t) {
    for (const auto& section : lib->GetEntity(static_cast<TEntityType>(t))->Sections()) {
      for (const auto& res : section->Resources()) {
        if (auto* image = dynamic_cast<TImageResData*>(res.get())) image->FNeedUpdate = false;
      }
    }
  }
}


}  // namespace tavlo
