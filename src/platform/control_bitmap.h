#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QGraphicsItem;
class QPainter;
class QWidget;

namespace tavlo {

// Snapshots of a control with its children on a transparent bitmap.
//
// The bitmap is round(width) x round(height) (halves to even), format
// ARGB32_Premultiplied, device pixel ratio 1, cleared to transparent. The
// control is painted at its own size from (0, 0), in its local coordinates;
// its own position, rotation and scale are left out. A null control or an
// empty size gives a null image.
//
// For a scene item the control's rectangle is ControlLocalRect(); its top-left
// corner lands on the bitmap's (0, 0).
QImage MakeControlBitmap(QWidget* control);
QImage MakeControlBitmap(QGraphicsItem* control);

// As MakeControlBitmap, with a bitmap of round(width * cx) x round(height * cy)
// that the control fills: it is scaled by bitmapWidth / width horizontally and
// bitmapHeight / height vertically.
QImage MakeControlBitmapScaled(QWidget* control, QSizeF scale);
QImage MakeControlBitmapScaled(QGraphicsItem* control, QSizeF scale);

// The control's own rectangle in its local coordinates: (0, 0, size) for an
// ISizedControl, else the item's bounding rectangle.
QRectF ControlLocalRect(const QGraphicsItem* control);

// Paints the control with its visible children so that its rectangle fills
// target (in the painter's current coordinates).
void PaintControlTo(QGraphicsItem* control, QPainter& painter, const QRectF& target);
void PaintControlTo(QWidget* control, QPainter& painter, const QRectF& target);

}  // namespace tavlo
