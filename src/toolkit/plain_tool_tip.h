#pragma once

#include <QString>

namespace tavlo {

// A tooltip that shows AText as written. Qt reads a tooltip as markup when it
// looks like markup, so names, titles and addresses from users and services
// are escaped and marked as rich text here; lines and blanks are kept.
QString PlainToolTip(const QString& AText);

}  // namespace tavlo
