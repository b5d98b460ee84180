#include "libraries/designsystem/design_lib_compare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "foundation/errors.h"
#include "foundation/http_downloader.h"
#include "foundation/logger.h"
#include "foundation/save_file.h"
#include "libraries/designsystem/design_cache_paths.h"
#include "libraries/designsystem/lib_data.h"

namespace tavlo {

// ---- maintenance ------------------------------------------------------------------

void CompareLibData(const TLibData* oldLib, TLibData* newLib, QStringList& ids) {
  if (!oldLib || !newLib || oldLib->FID != newLib->FID) return;
  auto addFiles = [&ids](const TSectionData& section) {
    for (const auto& res : section.Resources()) {
      if (res->IsFileBacked()) ids << res->FResID;
    }
  };
  for (TEntityType type : {TEntityType::rtLogo, TEntityType::rtIcon, TEntityType::rtImage, TEntityType::rtComponent}) {
    const TEntity* oldEntity = oldLib->GetEntity(type);
    const TEntity* newEntity = newLib->GetEntity(type);
    if (!oldEntity) continue;
    for (const auto& oldSection : oldEntity->Sections()) {
      const TSectionData* newSection = newEntity ? newEntity->GetSection(oldSection->FID) : nullptr;
      if (!newSection) {
        addFiles(*oldSection);
        continue;
      }
      for (const auto& oldRes : oldSection->Resources()) {
        TResDataBase* newRes = newSection->GetResource(oldRes->FResID);
        if (!newRes) {
          if (oldRes->IsFileBacked()) ids << oldRes->FResID;
          continue;
        }
        auto* newImage = dynamic_cast<TImageResData*>(newRes);
        if (!newImage) continue;
        if (typeid(*newRes) != typeid(*oldRes)) {
          newImage->FNeedUpdate = true;
        } else if (auto* oldImage = dynamic_cast<const TImageResData*>(oldRes.get())) {
          newImage->FNeedUpdate = oldImage->FURL != newImage->FURL;
        }
      }
    }
  }
}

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
