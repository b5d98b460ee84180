/*
 * Registers the embedded pictures once, through a function outside any namespace, as
 * Q_INIT_RESOURCE needs.
 */
#include "editor/editor_pictures.h"

#include <QtCore/qglobal.h>

static void InitEditorPictureResources() { Q_INIT_RESOURCE(editor_pictures); }

namespace tavlo {

void InitEditorPictures() {
  static const bool done = (InitEditorPictureResources(), true);
  Q_UNUSED(done);
}

}  // namespace tavlo
