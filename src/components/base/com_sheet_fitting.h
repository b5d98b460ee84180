#pragma once

// Fitting a component sheet into the page editor's visible work area: pasted
// sheets and sheets a group imports (from a library, a fragment) both land in
// view this way.

#include <QPoint>
#include <QRectF>
#include <QString>

namespace tavlo {

class IFeskPageWorker;

// The joint rectangle of the sheet's top-level components, from their whole
// "x", "y", "w" and "h" (a missing one counts as 0); empty for a damaged
// sheet, one without top-level components, or an unreadable place.
QRectF ComsSheetBounds(const QString& ASheet);

// The sheet with its top-level components moved together so that their joint
// rectangle starts at ATopLeft; the sheet as given when it cannot be read.
QString MoveComsSheetTo(const QString& ASheet, QPointF ATopLeft);

// The sheet with the "x" and "y" of its top-level components moved so that
// they land in the editor's work area. With IgnorePoistionInXML the sheet's
// top-left corner goes to OffsetPos, else OffsetPos is added to the sheet's
// places. A sheet wider or higher than the room it has is fitted component
// by component. Empty for an empty or damaged sheet, one whose components
// cover no area, or an editor that shows no work area.
QString AdjustComsSheetToWorkSpace(const QString& Data, IFeskPageWorker* PageWorker, bool IgnorePoistionInXML,
                                   QPoint OffsetPos);

}  // namespace tavlo
