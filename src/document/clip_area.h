#pragma once

#include <QRectF>
#include <QString>

namespace tavlo {

// The rectangle of a page's "clipArea" text "(left,top,right,bottom)"; empty
// when it does not read.
QRectF ClipAreaFromText(const QString& AText);

}  // namespace tavlo
