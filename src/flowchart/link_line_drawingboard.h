#pragma once

#include <QGraphicsObject>
#include <functional>

#include "platform/canvas.h"

namespace tavlo {

class TDocumentLinkLines;
class TFeskPage;
class TFlowChartParams;
class TLinkLinePath;
class TPageLinkLineList;
class TTrunkPointArray;

enum class TClickType { mtClick, mtDbClick };
// The point is in the board's coordinates, which are the chart content's.
using TOnDrawingboardClickEvent = std::function<void(QObject* ASender, QPointF AClickPoint, TClickType AClickType)>;

// The transparent layer over the chart content that paints the routed link
// lines with their start areas, start dots and arrows, and reports clicks.
class TLinkLineDrawingboard : public QGraphicsObject {
  Q_OBJECT

 public:
  static constexpr TAlphaColor kSelectedStartFill = 0x20FF0000;

  TLinkLineDrawingboard(QGraphicsItem* AOwner, TDocumentLinkLines* ADocumentLines);
  ~TLinkLineDrawingboard() override;

  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), FSize); }
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;
  // The size of the chart content it lies over.
  void SetSize(const QSizeF& ASize);

  TFlowChartParams* Params() const { return FParams; }
  void SetParams(TFlowChartParams* AValue);
  TFeskPage* CurrentPage() const { return FCurrentPage; }
  void SetCurrentPage(TFeskPage* AValue);
  TLinkLinePath* SelectedLinkLinePath() const { return FSelectedLinkLinePath; }
  void SetSelectedLinkLinePath(TLinkLinePath* AValue);
  // Kept for the chart; not painted.
  void SetTrunkPoints(const TTrunkPointArray* ATrunkPoints) { FTrunkPoints = ATrunkPoints; }

  TOnDrawingboardClickEvent OnDrawingboardClick;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* AEvent) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* AEvent) override;

 private:
  void PaintList(TCanvas& ACanvas, const TPageLinkLineList& AList, const QRectF& AExposed);
  void PaintLine(TCanvas& ACanvas, const TLinkLinePath& APath, TAlphaColor AColor);

  TStrokeBrush FStroke{TBrushKind::Solid, 0xFFFF0000};
  TBrush FFill{TBrushKind::Solid, 0xFFFF0000};
  TDocumentLinkLines* FDocumentLines;
  const TPageLinkLineList* FCurrentPageLinkList = nullptr;
  const TTrunkPointArray* FTrunkPoints = nullptr;
  TFeskPage* FCurrentPage = nullptr;
  TFlowChartParams* FParams = nullptr;
  TLinkLinePath* FSelectedLinkLinePath = nullptr;
  QSizeF FSize;
};

}  // namespace tavlo
