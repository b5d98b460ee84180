/*
 * Turns the map into one image, saves that image to a file, and works out where a dialog can stand
 * without covering the map. Both halves start from the area of the visible nodes: the renderer
 * takes the picture's size from it, and the dialog placement maps it to the screen. Saving renders
 * first and opens the file afterwards.
 */
#include "flowchart/mindmap/mind_map_presenter_export.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>
#include <climits>
#include <cmath>

#include "flowchart/mindmap/diagram_worker.h"
#include "flowchart/mindmap/mind_map_node.h"
#include "foundation/errors.h"

namespace tavlo::mindmap {

// Unites the scene rectangles of the visible nodes, widens them by the margin and rounds outward
// to whole coordinates. Nodes spanning 10.5 to 110.2 across become -13.5 to 134.2, then -14 to
// 135, so the picture is 149 pixels wide.
QRectF MindMapExportArea(TDiagramWorker& AWorker) {
  QRectF nodes;
  AWorker.EnumItems(AWorker.RootNode(), [&nodes](TNode* ANode) {
    if (ANode->isVisible()) nodes |= ANode->sceneBoundingRect();
  });
  // Returned before the margin is added, so callers can still recognise a map without visible
  // nodes by its empty area.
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
  // Runs on a throw as well, so a tile that gets no memory still leaves the user's selection as it
  // was.
  ~TSelectionHidden() {
    for (TNode* node : FNodes) node->SetSelected(true);
  }
  TSelectionHidden(const TSelectionHidden&) = delete;
  TSelectionHidden& operator=(const TSelectionHidden&) = delete;

 private:
  QList<TNode*> FNodes;
};

}  // namespace

// The size limit is tested by division, so no product can overflow: at a width of 30000 the height
// may be 17895 at most. An empty area gives a size of 0 and raises.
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
  // Taken after the size checks, so a picture that is refused does not touch the selection.
  const TSelectionHidden unselected(AWorker);
  QPainter into(&target);
  // Source mode copies a tile's pixels instead of blending them with the target, whose fresh
  // memory holds undefined content.
  into.setCompositionMode(QPainter::CompositionMode_Source);
  // A step of 0 or less would keep the loops from ever reaching the end.
  const int tile = std::max(1, ATileSize);
  for (qint64 left = 0; left < width; left += tile) {
    for (qint64 top = 0; top < height; top += tile) {
      // The last column and row take what is left: a width of 9000 in tiles of 4000 gives 4000,
      // 4000 and 1000.
      const int w = static_cast<int>(std::min<qint64>(tile, width - left));
      const int h = static_cast<int>(std::min<qint64>(tile, height - top));
      QImage part(w, h, QImage::Format_ARGB32_Premultiplied);
      if (part.isNull()) throw Exception(QStringLiteral("No memory for a tile of the mind map picture"));
      part.fill(QColor::fromRgba(background));
      {
        // The inner block ends this painter before the tile is drawn into the target.
        QPainter painter(&part);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Source and target have the same size, so one scene unit is one pixel and neighbouring
        // tiles meet without scaling.
        scene->render(&painter, QRectF(0, 0, w, h), QRectF(area.left() + left, area.top() + top, w, h),
                      Qt::IgnoreAspectRatio);
      }
      into.drawImage(QPoint(static_cast<int>(left), static_cast<int>(top)), part);
    }
  }
  // Ends painting before the image is handed out, since the painter object itself outlives the
  // return expression.
  into.end();
  return target;
}

namespace {

// Room between the map and a dialog beside it.
constexpr int kDialogGap = 8;

// AStart moved into the span [ALow, ALow + ASpan) for a window ALength long;
// one longer than the span starts where the span does.
int WithinSpan(int AStart, int ALow, int ASpan, int ALength) {
  // In a span from 0 to 1920, a window 400 long starting at 1700 moves to 1520. One 2000 long
  // would get -80, which the outer max lifts to 0.
  return std::max(ALow, std::min(AStart, ALow + ASpan - ALength));
}

}  // namespace

// Measures how many pixels of AMap each candidate hides, after moving it inside ABounds, and keeps
// the smallest. An empty AMap is hidden by nothing, so the centred place wins at once.
QPoint MindMapDialogPlace(const QRect& AMap, const QSize& AFrame, const QRect& ABounds, const QPoint& ACentred) {
  const auto inside = [&](const QPoint& APlace) {
    return QPoint(WithinSpan(APlace.x(), ABounds.left(), ABounds.width(), AFrame.width()),
                  WithinSpan(APlace.y(), ABounds.top(), ABounds.height(), AFrame.height()));
  };
  const auto hidden = [&](const QPoint& APlace) {
    const QRect covered = QRect(APlace, AFrame) & AMap;
    return covered.isEmpty() ? qint64{0} : qint64{covered.width()} * covered.height();
  };
  QPoint best = inside(ACentred);
  qint64 least = hidden(best);
  if (least == 0) return best;
  // The side candidates are centred on the map along the other axis. QRect's right() and bottom()
  // name the last pixel inside, hence the extra 1 below: a map from 100 with width 300 ends at
  // 399, and the dialog starts at 408.
  const int across = AMap.center().x() - AFrame.width() / 2;
  const int down = AMap.center().y() - AFrame.height() / 2;
  // Right of the map first: its branches grow to the right, its root sits left.
  const QPoint beside[] = {
      {AMap.right() + 1 + kDialogGap, down},
      {AMap.left() - kDialogGap - AFrame.width(), down},
      {across, AMap.bottom() + 1 + kDialogGap},
      {across, AMap.top() - kDialogGap - AFrame.height()},
  };
  for (const QPoint& place : beside) {
    // Moving a candidate inside the bounds can push it back over the map, so coverage is measured
    // on the moved place.
    const QPoint within = inside(place);
    const qint64 covered = hidden(within);
    // A tie keeps the earlier candidate, so the centred place stays unless another is really
    // better.
    if (covered < least) {
      least = covered;
      best = within;
    }
  }
  return best;
}

void PlaceBesideMindMap(QWidget& ADialog, TDiagramWorker& AWorker) {
  QWidget* window = AWorker.window();
  QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRectF area = MindMapExportArea(AWorker);
  QRect map;
  if (!area.isEmpty()) {
    QWidget* viewport = AWorker.viewport();
    // Clipped to the viewport, because nodes scrolled out of sight need no room; if none are in
    // sight, the map stays empty and the dialog is centred.
    const QRect shown = AWorker.mapFromScene(area).boundingRect() & viewport->rect();
    if (!shown.isEmpty()) map = QRect(viewport->mapToGlobal(shown.topLeft()), shown.size());
  }
  // Gives the dialog its size before that size is measured.
  ADialog.adjustSize();
  // The dialog's frame is not known before it shows; the window's stands in for it.
  const QSize frame = ADialog.size() + (window->frameGeometry().size() - window->geometry().size());
  const QPoint centred =
      window->mapToGlobal(window->rect().center()) - QPoint(frame.width() / 2, frame.height() / 2);
  ADialog.move(MindMapDialogPlace(map, frame, screen->availableGeometry(), centred));
}

// QSaveFile writes beside the target and replaces it on commit, so a failure before then leaves an
// existing picture intact.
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
