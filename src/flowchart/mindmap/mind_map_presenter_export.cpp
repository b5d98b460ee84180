#include "flowchart/mindmap/mind_map_presenter_export.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <climits>
#include <cmath>

#include "flowchart/mindmap/diagram_worker.h"
#include "flowchart/mindmap/mind_map_node.h"
#include "foundation/errors.h"

namespace tavlo::mindmap {

QRectF MindMapExportArea(TDiagramWorker& AWorker) {
  QRectF nodes;
  AWorker.EnumItems(AWorker.RootNode(), [&nodes](TNode* ANode) {
    if (ANode->isVisible()) nodes |= ANode->sceneBoundingRect();
  });
  if (nodes.isEmpty()) return nodes;
  return nodes.adjusted(-kMindMapExportMargin, -kMindMapExportMargin, kMindMapExportMargin, kMindMapExportMargin)
      .toAlignedRect();
}

namespace {

// The selection's outline is the map's state, not part of its picture.
class TSelectionHidden {
 public:
  explicit TSelectionHidden(TDiagramWorker& AWorker) {
    for (TNode* node : AWorker.SelNodeItems()) {
      if (!node->Selected()) continue;
      FNodes.append(node);
      node->SetSelected(false);
    }
  }
  ~TSelectionHidden() {
    for (TNode* node : FNodes) node->SetSelected(true);
  }
  TSelectionHidden(const TSelectionHidden&) = delete;
  TSelectionHidden& operator=(const TSelectionHidden&) = delete;

 private:
  QList<TNode*> FNodes;
};

}  // namespace

QImage RenderMindMapImage(TDiagramWorker& AWorker, int ATileSize) {
  const QRectF area = MindMapExportArea(AWorker);
  const qint64 width = static_cast<qint64>(std::floor(area.width()));
  const qint64 height = static_cast<qint64>(std::floor(area.height()));
  if (width <= 0 || height <= 0) throw Exception(QStringLiteral("The mind map has nothing to export"));
  // Four bytes a pixel; a QImage holds no more than INT_MAX bytes.
  if (width > INT_MAX / 4 || height > INT_MAX / 4 / width)
    throw Exception(QStringLiteral("The mind map picture of %1 x %2 pixels is too large").arg(width).arg(height));
  QImage target(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
  if (target.isNull())
    throw Exception(QStringLiteral("No memory for a mind map picture of %1 x %2 pixels").arg(width).arg(height));

  const TAlphaColor background =
      AWorker.RootNode() != nullptr ? AWorker.RootNode()->Style().BackgroundColor : AWorker.BackgroundColor();
  QGraphicsScene* scene = AWorker.scene();
  const TSelectionHidden unselected(AWorker);
  QPainter into(&target);
  into.setCompositionMode(QPainter::CompositionMode_Source);
  const int tile = std::max(1, ATileSize);
  for (qint64 left = 0; left < width; left += tile) {
    for (qint64 top = 0; top < height; top += tile) {
      const int w = static_cast<int>(std::min<qint64>(tile, width - left));
      const int h = static_cast<int>(std::min<qint64>(tile, height - top));
      QImage part(w, h, QImage::Format_ARGB32_Premultiplied);
      if (part.isNull()) throw Exception(QStringLiteral("No memory for a tile of the mind map picture"));
      part.fill(QColor::fromRgba(background));
      {
        QPainter painter(&part);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene->render(&painter, QRectF(0, 0, w, h), QRectF(area.left() + left, area.top() + top, w, h),
                      Qt::IgnoreAspectRatio);
      }
      into.drawImage(QPoint(static_cast<int>(left), static_cast<int>(top)), part);
    }
  }
  into.end();
  return target;
}

void TDiagramWorker::ExportImage(const QString& AFileName) {
  const QImage picture = RenderMindMapImage(*this);
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly)) throw EOlvarError(file.errorString());
  // The file name's extension chooses the format.
  if (!picture.save(&file)) {
    file.cancelWriting();
    throw Exception(QStringLiteral("The mind map picture could not be written"));
  }
  if (!file.commit()) throw EOlvarError(file.errorString());
}

}  // namespace tavlo::mindmap
