#pragma once

#include <QLineF>

#include "platform/canvas.h"
#include "foundation/sys_utils.h"
#include "platform/control.h"
#include "toolkit/small_controls.h"

namespace tavlo {

// One snapping candidate: the coordinate an edge or centre of the frame must
// take (content coordinates once the list is complete), and which one.
struct TSnapAlignRec {
  int Value = 0;
  // AlLeft, AlCenter, AlRight: x of the left edge, centre, right edge;
  // AlTop, AlMiddle, AlBottom: the same for y.
  TAlign Align = TAlign::AlLeft;
  // Guide lines are on show already and need no alignment line.
  bool IsShowLine = true;
};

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
