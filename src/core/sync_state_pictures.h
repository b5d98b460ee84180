#pragma once

#include <QPixmap>

namespace tavlo {

// Makes the component model's embedded pictures known to the resource
// manager; call once at start-up, before any of them is asked for.
void InitCorePictures();

// The cloud synchronisation state pictures, loaded once through the resource
// manager and kept there.
QPixmap SyncStateNoneBmp();
QPixmap SyncStateExceptBmp();

}  // namespace tavlo
