#pragma once

// The mind map as a picture: the canvas at the current zoom, painted tile by
// tile into one surface.

#include <QImage>
#include <QRectF>

namespace tavlo::mindmap {

class TDiagramWorker;

constexpr int kMindMapExportTileSize = 4000;

// What the export covers, in scene coordinates: the zoomed canvas, or the whole
// view when the canvas fits into it.
QRectF MindMapExportArea(const TDiagramWorker& AWorker);
// The picture of AWorker, painted in tiles of at most ATileSize pixels a side.
// The surface is had first: one that cannot be (or exceeds what a QImage holds)
// raises, before anything is painted.
QImage RenderMindMapImage(TDiagramWorker& AWorker, int ATileSize = kMindMapExportTileSize);

}  // namespace tavlo::mindmap
