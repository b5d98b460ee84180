/*
 * Converts packed ARGB colours to and from QColor, alpha channel included.
 */
#include "platform/alpha_color.h"

#include <QColor>

namespace tavlo {

QColor ToQColor(TAlphaColor color) { return QColor::fromRgba(color); }

TAlphaColor FromQColor(const QColor& color) { return color.rgba(); }

}  // namespace tavlo
