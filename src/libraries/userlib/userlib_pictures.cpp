/*
 * Registers the userlib_pictures resource once, from outside the namespace, as Q_INIT_RESOURCE
 * requires.
 */
#include "libraries/userlib/userlib_pictures.h"

#include <QtCore/qglobal.h>

static void InitUserLibPictureResources() { Q_INIT_RESOURCE(userlib_pictures); }

namespace tavlo {

void InitUserLibPictures() {
  static const bool done = (InitUserLibPictureResources(), true);
  Q_UNUSED(done);
}

}  // namespace tavlo
