#pragma once

#include <QLineF>

#include "platform/canvas.h"
#include "platform/control.h"
#include "toolkit/small_controls.h"

namespace tavlo {

// One of the alignment guides that snapping shows on the page content: a line
// along the control's left edge (vertical guides) or top edge (horizontal
// guides). It lies on the canvas like the page's components, so it follows zoom
// and scrolling with them; it takes no mouse input.
class TSnapAlignLine : public TControl {
  Q_OBJECT
 public:
  explicit TSnapAlignLine(QGraphicsItem* parent = nullptr);
  ~TSnapAlignLine() override;

  TLineType LineType() const { return FLineType; }
  void SetLineType(TLineType Value);
  const TStrokeBrush& Stroke() const { return FStroke; }
  void SetStrokeColor(TAlphaColor Value);
  void SetStrokeThickness(float Value);
  // The two ends of the line in local coordinates.
  QLineF LinePoints() const;

 protected:
  void Paint(QPainter* painter) override;

 private:
  TLineType FLineType = TLineType::Left;
  TStrokeBrush FStroke{TBrushKind::Solid, 0xFF000000, 1};
};

}  // namespace tavlo
