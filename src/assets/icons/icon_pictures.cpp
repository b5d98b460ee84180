/*
 * Looks up a picker picture by its key, registering the picture resources once, on the first call.
 */
#include "assets/icons/icon_pictures.h"

#include <QtCore/qglobal.h>

#include "foundation/resource_utils.h"

// Stays outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitIconPickerResources() { Q_INIT_RESOURCE(icon_pictures); }

namespace tavlo {

std::unique_ptr<QImage> LoadIconPicture(const QString& key) {
  static const bool done = (InitIconPickerResources(), true);
  Q_UNUSED(done);
  return LoadBitmapFromResourceKey(key);
}

}  // namespace tavlo
