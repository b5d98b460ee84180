/*
 * Loads named pictures from the linked-in Qt resources, registering them on the first call and
 * turning a load exception into an empty pixmap.
 */
#include "properties/color_pictures.h"

#include "platform/resource_manager.h"

// Kept outside the namespace, as Q_INIT_RESOURCE requires.
static void InitPropertiesPictureResources() { Q_INIT_RESOURCE(properties_pictures); }

namespace tavlo {

QPixmap ColorBoxPicture(const QString& name) {
  static const bool done = (InitPropertiesPictureResources(), true);
  Q_UNUSED(done);
  try {
    return platform::ResourceManager().GetPicRes(name);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tavlo
