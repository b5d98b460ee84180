#pragma once

// The mind map as a picture: its nodes and links at the current zoom with a
// margin around them, painted tile by tile into one surface.

#include <QImage>
#include <QRectF>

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

}  // namespace tavlo::mindmap
