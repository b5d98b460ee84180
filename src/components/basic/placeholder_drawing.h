#pragma once

#include <QRectF>
#include <QString>

#include "platform/canvas.h"

namespace tavlo {

// The caption of a picture placeholder in the system font, black, in a box
// grown by 5 around the text and centred in ALocal, filled with AFill with
// corners of radius 2. Drawn only when the box lies within ALocal inset by
// AThickness; answers whether it was.
// The picture placeholder's frame: ARect filled with AFill, crossed by two
// diagonals 3 pixels in from the corners, then outlined one pixel wide.
void DrawCrossedFrame(TCanvas& ACanvas, const QRectF& ARect, TStrokeBrush AStroke, TAlphaColor AFill);

bool DrawCaptionBox(TCanvas& ACanvas, const QRectF& ALocal, const QString& ACaption, qreal AThickness,
                    TAlphaColor AFill);

}  // namespace tavlo
