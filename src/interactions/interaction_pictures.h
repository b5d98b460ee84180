#pragma once

// The pictures of the interaction editing: the command pictures, the target
// tree's marker and the interaction panel's tool-bar icons.

#include <QPixmap>
#include <QString>

namespace tavlo {

// The picture file of that name (without folder and extension); a null pixmap
// when there is none.
QPixmap InteractionPicture(const QString& AName);

}  // namespace tavlo
