/*
 * Paints the routed link lines over the chart content and turns mouse input into click callbacks.
 * A paint picks the lists by the show mode, PaintList chooses their colour and skips lines outside
 * the exposed rectangle, and PaintLine draws start area, dot, path and arrow. FCurrentPageLinkList
 * is set only while a paint runs, so that PaintList can tell the current page's list by its
 * address. Params, selection and document lines are held as plain pointers, so their owners must
 * keep them alive or reset them here.
 */
#include "flowchart/link_line_drawingboard.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "flowchart/page_link_lines.h"
#include "foundation/flowchart_params.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {
// How far a line's drawing reaches beyond its hit areas (the arrow's wings).
constexpr int kPaintMargin = 8;
constexpr float kArrowHeadLength = 5;
constexpr float kArrowHeadAngle = 0.5f;
}  // namespace

TLinkLineDrawingboard::TLinkLineDrawingboard(QGraphicsItem* AOwner, TDocumentLinkLines* ADocumentLines)
    : QGraphicsObject(AOwner), FDocumentLines(ADocumentLines) {
  setFlag(ItemIsFocusable);
  // Without this flag Qt passes the whole bounding rectangle as exposedRect, and the culling in
  // PaintList would skip nothing on a partial repaint.
  setFlag(ItemUsesExtendedStyleOption);
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

TLinkLineDrawingboard::~TLinkLineDrawingboard() { FDocumentLines = nullptr; }

void TLinkLineDrawingboard::SetSize(const QSizeF& ASize) {
  if (ASize == FSize) return;
  // Has to come before FSize changes: boundingRect is computed from FSize, and the scene must
  // learn of the change while the old rectangle still holds.
  prepareGeometryChange();
  FSize = ASize;
}

void TLinkLineDrawingboard::SetParams(TFlowChartParams* AValue) {
  FParams = AValue;
  update();
}

void TLinkLineDrawingboard::SetCurrentPage(TFeskPage* AValue) {
  FCurrentPage = AValue;
  update();
}

void TLinkLineDrawingboard::SetSelectedLinkLinePath(TLinkLinePath* AValue) {
  if (AValue == FSelectedLinkLinePath) return;
  FSelectedLinkLinePath = AValue;
  update();
}

void TLinkLineDrawingboard::paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget*) {
  if (FParams == nullptr || FDocumentLines == nullptr) return;
  TCanvas canvas(APainter);
  QRectF exposed = AOption != nullptr ? AOption->exposedRect : QRectF();
  // A missing option or an empty exposed rectangle counts as the whole board.
  if (exposed.isEmpty()) exposed = boundingRect();
  switch (FParams->ShowLinkLineMode()) {
    case TShowLinkLineMode::lmShowAll:
      FCurrentPageLinkList = FDocumentLines->GetLineListByPage(FCurrentPage);
      for (int i = 0; i < FDocumentLines->Count(); ++i) {
        const TPageLinkLineList* list = FDocumentLines->Items(i);
        if (list != FCurrentPageLinkList) PaintList(canvas, *list, exposed);
      }
      // The current page's lines lie on top.
      if (FCurrentPageLinkList != nullptr) PaintList(canvas, *FCurrentPageLinkList, exposed);
      break;
    case TShowLinkLineMode::lmShowSelectPage:
      FCurrentPageLinkList = FDocumentLines->GetLineListByPage(FCurrentPage);
      if (FCurrentPageLinkList != nullptr) PaintList(canvas, *FCurrentPageLinkList, exposed);
      break;
    default:
      break;
  }
  FCurrentPageLinkList = nullptr;
}

void TLinkLineDrawingboard::PaintList(TCanvas& ACanvas, const TPageLinkLineList& AList, const QRectF& AExposed) {
  TAlphaColor color = FParams->LinkLineColor();
  if (FCurrentPage != nullptr) {
    if (&AList == FCurrentPageLinkList) {
      color = FParams->PageSelectedLinkLineColor();
    } else {
      // Colour 0 has no alpha, so the other pages' lines become invisible while a page is current;
      // a selected line still shows, as PaintLine replaces its colour.
      color = FParams->SelectedPageFreezeLinkLine() ? 0 : FParams->NoneSecletedPageLinkLineColor();
    }
  }
  for (int i = 0; i < AList.Count(); ++i) {
    const TLinkLinePath& path = *AList.Items(i);
    bool exposed = false;
    for (const TFlowRect& area : path.LinkArea()) {
      // The hit areas stand in for the line's outline, so a path whose BuildLinkArea has not run
      // has none and is not painted.
      if (area.Inflated(kPaintMargin, kPaintMargin).ToQRectF().intersects(AExposed)) {
        exposed = true;
        break;
      }
    }
    if (exposed) PaintLine(ACanvas, path, color);
  }
}

void TLinkLineDrawingboard::PaintLine(TCanvas& ACanvas, const TLinkLinePath& APath, TAlphaColor AColor) {
  // Selection goes by address: an equal path at another place in memory is not highlighted.
  const bool selected = &APath == FSelectedLinkLinePath;
  const QRectF start = APath.StartRect().ToQRectF();
  FStroke.Thickness = 1;
  FStroke.Color = AColor;
  FFill.Color = AColor;
  if (selected) {
    ACanvas.FillRect(start, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kSelectedStartFill));
    FStroke.Thickness = 2;
    FStroke.Color = FParams->PageSelectedLinkLineColor();
    FFill.Color = FParams->PageSelectedLinkLineColor();
  }
  // DrawRect strokes along the edge, so insetting by half the thickness keeps the frame inside the
  // start rectangle.
  const qreal half = FStroke.Thickness / 2;
  ACanvas.DrawRect(start.adjusted(half, half, -half, -half), 0, 0, AllCorners(), 1, FStroke);
  if (APath.Count() == 0) return;
  const QPointF first = APath.FirstPoint();
  const QRectF dot = selected ? QRectF(first.x() - 4 - 1, first.y() - 4 - 1, 8, 8)
                              : QRectF(first.x() - 3 - 0.5, first.y() - 3 - 0.5, 6, 6);
  ACanvas.FillEllipse(dot, 1, FFill);
  if (APath.Count() < 2) return;
  const QPointF shift(-half, -half);
  if (APath.Count() > 2) {
    QPainterPath figure;
    // Stops at the last point but one; the final segment is left to DrawArrow. With five points
    // the figure covers items 0 to 3 and the arrow runs from 3 to 4, with two points there is only
    // the arrow.
    for (int i = 0; i <= APath.Count() - 2; ++i) {
      const TLinkPathPoint& point = APath.Items(i);
      const QPointF at = QPointF(point.Point) + shift;
      if (point.Kind == TLinkPathPointKind::MoveTo) {
        figure.moveTo(at);
      } else {
        figure.lineTo(at);
      }
    }
    ACanvas.DrawPath(figure, 1, FStroke);
  }
  DrawArrow(ACanvas, QPointF(APath.Items(APath.Count() - 2).Point) + shift,
            QPointF(APath.Items(APath.Count() - 1).Point) + shift, &FStroke, kArrowHeadLength, kArrowHeadAngle);
}

// Accepting the press makes this item the mouse grabber; without it Qt would not deliver the
// release on which the click is reported.
void TLinkLineDrawingboard::mousePressEvent(QGraphicsSceneMouseEvent* AEvent) { AEvent->accept(); }

void TLinkLineDrawingboard::mouseReleaseEvent(QGraphicsSceneMouseEvent* AEvent) {
  AEvent->accept();
  // The grabber gets the release even when the mouse has left the board, so a press dragged
  // outside is dropped here.
  if (OnDrawingboardClick && boundingRect().contains(AEvent->pos())) {
    OnDrawingboardClick(this, AEvent->pos(), TClickType::mtClick);
  }
}

void TLinkLineDrawingboard::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* AEvent) {
  QGraphicsObject::mouseDoubleClickEvent(AEvent);
  AEvent->accept();
  // Qt sends a further release after the double click, so a handler sees mtClick, mtDbClick and
  // mtClick again.
  if (OnDrawingboardClick) OnDrawingboardClick(this, AEvent->pos(), TClickType::mtDbClick);
}

}  // namespace tavlo
