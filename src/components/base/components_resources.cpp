/*
 * Registers two Qt resource collections, once per process.
 */
#include "components/base/components_resources.h"

#include <QtCore/qglobal.h>

// Must stay outside the namespace: Q_INIT_RESOURCE does not work inside one.
static void InitComponentResourceFiles() {
  Q_INIT_RESOURCE(components_resources);
  Q_INIT_RESOURCE(web_picture_kinds);
}

namespace tavlo {

void InitComponentResources() {
  static const bool done = [] {
    InitComponentResourceFiles();
    return true;
  }();
  (void)done;
}

}  // namespace tavlo
