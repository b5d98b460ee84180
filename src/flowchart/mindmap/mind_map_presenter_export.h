#pragma once

// The mind map as a picture: its nodes and links at the current zoom with a
// margin around them, painted tile by tile into one surface; and where the
// export's save dialog goes so that the map stays in sight.

#include <QImage>
#include <QRectF>

class QWidget;

namespace tavlo::mindmap {

class TDiagramWorker;

constexpr int kMindMapExportTileSize = 4000;
// Room left around the nodes in the picture, in pixels.
constexpr int kMindMapExportMargin = 24;

// What the export covers, in scene coordinates: every node at the current zoom
// and the margin around them, whatever part of the view the map fills.
QRectF MindMapExportArea(TDiagramWorker& AWorker);
// The picture of AWorker, painted in tiles of at most ATileSize pixels a side,
// without the selection's outline.
// The surface is had first: one that cannot be (or exceeds what a QImage holds)
// raises, before anything is painted.
QImage RenderMindMapImage(TDiagramWorker& AWorker, int ATileSize = kMindMapExportTileSize);

// Where a window of AFrame's size goes, inside ABounds, so that it hides as
// little as it can of AMap: at ACentred (where a dialog goes anyway) unless a
// place beside the map hides less of it. All in screen coordinates.
QPoint MindMapDialogPlace(const QRect& AMap, const QSize& AFrame, const QRect& ABounds, const QPoint& ACentred);
// Moves the not yet shown ADialog, a dialog over AWorker's window, beside the
// nodes AWorker shows, where the screen leaves room for it.
void PlaceBesideMindMap(QWidget& ADialog, TDiagramWorker& AWorker);

}  // namespace tavlo::mindmap
