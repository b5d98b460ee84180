#pragma once

#include <QPixmap>
#include <QString>

namespace tavlo {

// One of the colour controls' 16 x 16 pictures by name ("color_box_copy" ...);
// an empty picture when it cannot be loaded.
QPixmap ColorBoxPicture(const QString& name);

}  // namespace tavlo
