/*
 * Draws the two parts of an empty picture's placeholder, the crossed frame and the caption box
 * over it, straight onto the caller's canvas.
 */
#include "components/basic/placeholder_drawing.h"

#include <QGuiApplication>

namespace tavlo {

void DrawCrossedFrame(TCanvas& ACanvas, const QRectF& ARect, TStrokeBrush AStroke, TAlphaColor AFill) {
  const QRectF& R = ARect;
  ACanvas.FillRect(R, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, AFill));
  ACanvas.DrawLine(QPointF(R.left() + 3, R.top() + 3), QPointF(R.right() - 3, R.bottom() - 3), 1, AStroke);
  ACanvas.DrawLine(QPointF(R.right() - 3, R.top() + 3), QPointF(R.left() + 3, R.bottom() - 3), 1, AStroke);
  // The brush is passed by value, so the caller's thickness is unchanged.
  AStroke.Thickness = 1;
  // Half a pixel inward, a line one wide covers whole pixels.
  ACanvas.DrawRect(R.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, AStroke);
}

bool DrawCaptionBox(TCanvas& ACanvas, const QRectF& ALocal, const QString& ACaption, qreal AThickness,
                    TAlphaColor AFill) {
  // The font must be set before the text is measured.
  ACanvas.Font() = QGuiApplication::font();
  QRectF box(0, 0, ACanvas.TextWidth(ACaption) + 10, ACanvas.TextHeight(ACaption) + 10);
  box.moveCenter(ALocal.center());
  // Rounded to whole pixels first, so the later half-pixel inset is exact.
  box = QRectF(box.toRect());
  if (!ALocal.adjusted(AThickness, AThickness, -AThickness, -AThickness).contains(box)) return false;
  box.adjust(0.5, 0.5, -0.5, -0.5);
  ACanvas.FillRect(box, 2, 2, AllCorners(), 1, TBrush(TBrushKind::Solid, AFill));
  ACanvas.Fill() = TBrush(TBrushKind::Solid, 0xFF000000u);
  ACanvas.FillText(box, ACaption, false, 1, {}, TTextAlign::Center, TTextAlign::Center);
  return true;
}

}  // namespace tavlo
