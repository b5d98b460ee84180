#pragma once

#include <QImage>
#include <QSizeF>

class QWidget;
class QGraphicsItem;

namespace tavlo {

// Snapshots of a control with its children on a transparent bitmap.
//
// The bitmap is round(width) x round(height) (halves to even), format
// ARGB32_Premultiplied, device pixel ratio 1, cleared to transparent. The
// control is painted at its own size from (0, 0), in its local coordinates;
// its own position, rotation and scale are left out. A null control or an
// empty size gives a null image.
//
// For a scene item the control's size is the size of its boundingRect(), whose
// top-left corner lands on the bitmap's (0, 0).
QImage MakeControlBitmap(QWidget* control);
QImage MakeControlBitmap(QGraphicsItem* control);

// As MakeControlBitmap, with a bitmap of round(width * cx) x round(height * cy)
// that the control fills: it is scaled by bitmapWidth / width horizontally and
// bitmapHeight / height vertically.
QImage MakeControlBitmapScaled(QWidget* control, QSizeF scale);
QImage MakeControlBitmapScaled(QGraphicsItem* control, QSizeF scale);

}  // namespace tavlo
