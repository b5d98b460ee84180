#pragma once

// Small pieces the web and layout kinds share.

#include <QRectF>

namespace tavlo {

class TFeskComponent;

// Link AIndex takes ARect as its area (an empty rectangle for an item that is
// not drawn) and its interaction entry the same; nothing without that link.
void SetItemArea(TFeskComponent& ACom, int AIndex, const QRectF& ARect);

}  // namespace tavlo
