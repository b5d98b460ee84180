/*
 * Declares the panel state that derived containers share: brushes, corner radius, background and
 * border switches, and the hover flag. The fields are protected, so a derived class can change
 * them directly, but only the setters ask for a repaint.
 */
#pragma once

#include "components/base/fesk_childable_group.h"
#include "platform/canvas.h"

namespace tavlo {

// The base of the panel-like containers: a filled background with rounded
// corners behind the children, which it clips.
class TFeskPanelGroupBase : public TFeskCreateChildableGroup {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(float Radius READ Radius WRITE SetRadius)

 public:
  TFeskPanelGroupBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                      IPageWorkerLayer* APageLayer, int AZOrder);

  const TStrokeBrush& Stroke() const { return FStroke; }
  void SetStroke(const TStrokeBrush& Value);
  float Radius() const { return FRadius; }
  void SetRadius(float Value);
  bool BackgroundVisible() const { return FBackgroundVisible; }
  void SetBackgroundVisible(bool Value);
  bool VirtualBorderVisible() const { return FVirtualBorderVisible; }
  void SetVirtualBorderVisible(bool Value);
  // Follows MouseEnter and DoMouseLeave; an override of either must call this class's version to
  // keep it right.
  bool IsPanelHovered() const { return FIsHovered; }

  void doSetIsEditing(bool Value) override;

 protected:
  void DrawCom() override;
  void MouseEnter() override;
  void DoMouseLeave() override;

  float FRadius = 0;
  // Its colour is refreshed from Color() on painting, so change the colour through the property
  // and not here.
  TBrush FFill;
  TStrokeBrush FStroke;
  bool FBackgroundVisible = true;
  bool FIsHovered = false;
  bool FVirtualBorderVisible = true;
};

}  // namespace tavlo
