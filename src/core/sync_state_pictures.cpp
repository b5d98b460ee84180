/*
 * Registers the embedded pictures on first use and fetches the two state pictures by resource
 * name.
 */
#include "core/sync_state_pictures.h"

#include "platform/resource_manager.h"

// Stays outside the namespace, because Q_INIT_RESOURCE does not work inside one.
static void InitCorePictureResources() { Q_INIT_RESOURCE(core_pictures); }

namespace tavlo {

void InitCorePictures() {
  static const bool done = (InitCorePictureResources(), true);
  Q_UNUSED(done);
}

QPixmap SyncStateNoneBmp() {
  InitCorePictures();
  return platform::ResourceManager().GetPicRes(QStringLiteral("sync_state_none"));
}

QPixmap SyncStateExceptBmp() {
  InitCorePictures();
  return platform::ResourceManager().GetPicRes(QStringLiteral("sync_state_except"));
}

}  // namespace tavlo
