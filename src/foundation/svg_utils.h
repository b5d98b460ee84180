#pragma once

#include <QByteArray>

namespace tavlo {

// The SVG saved again in ASCII (characters beyond it as character references)
// after its root element lost "width", "height" and "viewBox", so that the
// drawing scales to whatever shows it. Empty input gives empty output; text
// that is not XML raises Exception.
QByteArray StripSvgSizeAttributes(const QByteArray& svg);

}  // namespace tavlo
