/*
 * Keeps the look of a panel and paints its background behind the children. The setters store a
 * value and ask for a repaint, and Paint takes the current colours into the brushes before it
 * fills. Entering the editing state also moves each child component there and back once.
 */
#include "components/base/fesk_panel_group_base.h"

#include <QGraphicsItem>

namespace tavlo {

TFeskPanelGroupBase::TFeskPanelGroupBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskCreateChildableGroup(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  FVirtualBorderVisible = true;
  SetMinSize(QSizeF(4, 4));
  FBackgroundVisible = true;
  FColor = 0xFFFFFFFFu;
  FBorderColor = 0xFF666666u;
  // The brushes copy the colours, so these two lines must follow the assignments of FColor and
  // FBorderColor.
  FFill = TBrush(TBrushKind::Solid, FColor);
  FStroke = TStrokeBrush(TBrushKind::Solid, FBorderColor, 1);
  FRadius = 0;
  SetBorderVisible(true);
  SetClipChildren(true);
  SetChildrenCoordinateMode(TGroupChildCoordinateMode::cmRelative);
  SetIsChildrenLayoutAutoSize(false);
  TControl::SetSize(QSizeF(300, 300));
}

void TFeskPanelGroupBase::SetStroke(const TStrokeBrush& Value) {
  FStroke = Value;
  Repaint();
}

void TFeskPanelGroupBase::SetRadius(float Value) {
  FRadius = Value;
  Repaint();
}

void TFeskPanelGroupBase::SetBackgroundVisible(bool Value) {
  FBackgroundVisible = Value;
  Repaint();
}

void TFeskPanelGroupBase::SetVirtualBorderVisible(bool Value) {
  FVirtualBorderVisible = Value;
  Repaint();
}

void TFeskPanelGroupBase::doSetIsEditing(bool Value) {
  TFeskCreateChildableGroup::doSetIsEditing(Value);
  if (!Value) return;
  // Each child's position handling runs once.
  for (QGraphicsItem* item : childItems()) {
    auto* com = qobject_cast<TFeskComponent*>(item->toGraphicsObject());
    if (com == nullptr) continue;
    // The two steps cancel out: a child at 10 goes to 11 and back to 10. Setting the same position
    // once might count as no change.
    com->SetX(com->GetX() + 1);
    com->SetX(com->GetX() - 1);
  }
}

void TFeskPanelGroupBase::MouseEnter() {
  TFeskCreateChildableGroup::MouseEnter();
  FIsHovered = true;
}

void TFeskPanelGroupBase::DoMouseLeave() {
  TFeskCreateChildableGroup::DoMouseLeave();
  FIsHovered = false;
}

void TFeskPanelGroupBase::Paint(QPainter* painter) {
  TFeskCreateChildableGroup::Paint(painter);
  // The colour properties win over the brushes: a colour passed in with SetStroke is replaced here
  // at the next paint. This runs before the early return, so the brushes are current even when no
  // background is painted.
  FFill.Color = Color();
  FStroke.Color = BorderColor();
  // Colour 0 is fully transparent: nothing to paint.
  if (!FBackgroundVisible || Color() == 0) return;
  TCanvas canvas(painter);
  canvas.FillRect(LocalRect(), FRadius, FRadius, AllCorners(), 1, FFill);
}

}  // namespace tavlo
