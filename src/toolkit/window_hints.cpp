/*
 * Gives the hint manager its colours, then fetches three help button pictures by name; their
 * setters are static, so the pictures do not belong to the instance passed in.
 */
#include "toolkit/window_hints.h"

#include "platform/resource_manager.h"
#include "toolkit/hint_manager.h"

namespace tavlo {

void InitWindowHints(THintManager& hints) {
  hints.Init(-1, -1, false, 0xFFFACF4E, 0xFF725603, 0xFF403102);
  platform::TResourceManager& pictures = platform::ResourceManager();
  THintManager::SetHelpButtonBitmap(pictures.GetPicRes(QStringLiteral("tips")));
  THintManager::SetHelpButtonHoverBitmap(pictures.GetPicRes(QStringLiteral("tips_hover")));
  THintManager::SetHelpButtonDownBitmap(pictures.GetPicRes(QStringLiteral("tips_down")));
}

}  // namespace tavlo
