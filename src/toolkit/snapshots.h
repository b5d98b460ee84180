#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include "platform/alpha_color.h"

class QGraphicsItem;
class QWidget;

namespace tavlo {

// Pictures of controls (widgets or scene items with their children) and
// thumbnails. Every routine returns a new image or a null one.

// The control painted over a bitmap of its size times scale (device pixel
// ratio scale) cleared to background; cut to rect x scale (as a bitmap of
// ratio 1) when rect is given and differs from the control's rectangle.
QImage CreateControlScreenShotByScale(QGraphicsItem* control, const QRectF& rect,
                                      TAlphaColor background, float scale);
QImage CreateControlScreenShotByScale(QWidget* control, const QRectF& rect,
                                      TAlphaColor background, float scale);

// The part scope of the control: fitted into a thumbnail of thumbSize when both
// its sides are positive, else cut out of a snapshot at scale.
QImage CreateThumbnailInScope(QGraphicsItem* control, const QRectF& scope, QSizeF thumbSize,
                              TAlphaColor background, float scale);
QImage CreateThumbnailInScope(QWidget* control, const QRectF& scope, QSizeF thumbSize,
                              TAlphaColor background, float scale);

// The part source of the bitmap fitted into a transparent box.
QImage CreateThumbForBitmap(const QImage& bitmap, const QRectF& source, QSizeF box);
// The whole bitmap shrunk (never enlarged) and centred in a transparent box.
QImage CreateThumbForControl(const QImage& bitmap, QSizeF box);

// One picture of all controls at their places in their parent, at the display
// scale of the first control's window (or scene view).
QImage CreateScreenShotForControls(const QList<QGraphicsItem*>& controls);
QImage CreateScreenShotForControls(const QList<QWidget*>& controls);

}  // namespace tavlo
