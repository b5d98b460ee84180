#include "interactions/interaction_pictures.h"

#include "platform/resource_manager.h"

// The library's pictures are compiled in; they are registered before the first use.
static void InitInteractionPictureFiles() { Q_INIT_RESOURCE(interaction_pictures); }

namespace tavlo {

QPixmap InteractionPicture(const QString& AName) {
  static const bool loaded = (InitInteractionPictureFiles(), true);
  Q_UNUSED(loaded);
  if (AName.isEmpty()) return {};
  try {
    return platform::ResourceManager().GetPicRes(QStringLiteral("commands/") + AName);
  } catch (const platform::EResourcePictureError&) {
    return {};
  }
}

}  // namespace tavlo
