/*
 * Draws one straight guide whose ends are worked out from the control's current rectangle, side
 * and stroke width on each paint, so the setters need only store a value and repaint.
 */
#include "editor/overlays/snap_align_line.h"

#include <QPainter>

namespace tavlo {

TSnapAlignLine::TSnapAlignLine(QGraphicsItem* parent) : TControl(parent) {
  SetHitTest(false);
  // Starts hidden, so whoever creates a guide has to show it.
  SetVisible(false);
}

TSnapAlignLine::~TSnapAlignLine() { MarkDestroying(); }

void TSnapAlignLine::SetLineType(TLineType Value) {
  if (Value == FLineType) return;
  FLineType = Value;
  Repaint();
}

void TSnapAlignLine::SetStrokeColor(TAlphaColor Value) {
  FStroke.Color = Value;
  Repaint();
}

void TSnapAlignLine::SetStrokeThickness(float Value) {
  FStroke.Thickness = Value;
  Repaint();
}

QLineF TSnapAlignLine::LinePoints() const { return LsLinePoints(LocalRect(), FLineType, FStroke.Thickness); }

void TSnapAlignLine::Paint(QPainter* painter) {
  TCanvas canvas(painter);
  const QLineF line = LinePoints();
  canvas.DrawLine(line.p1(), line.p2(), 1, FStroke);
}

}  // namespace tavlo
