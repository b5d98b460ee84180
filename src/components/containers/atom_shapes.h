#pragma once

#include <QPainterPath>

#include "components/basic/shape_kinds.h"
#include "core/editor_types.h"
#include "platform/control.h"

namespace tavlo {

// A small vector shape inside composite components: its path data is
// stretched to the control's bounds. Nothing is drawn until a type is set.
class TBaseShape : public TControl {
  Q_OBJECT
  Q_PROPERTY(tavlo::TShapeType ShapeType READ ShapeType WRITE SetShapeType)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(float Radius READ Radius WRITE SetRadius)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TFeskStrokeDash BorderMode READ BorderMode WRITE SetBorderMode)
  Q_PROPERTY(float BorderWidth READ BorderWidth WRITE SetBorderWidth)
  Q_PROPERTY(tavlo::TRotationAngle Rotation READ Rotation WRITE SetRotation)

 public:
  explicit TBaseShape(QGraphicsItem* AParent = nullptr);

  TShapeType ShapeType() const { return FShapeType; }
  void SetShapeType(TShapeType Value);
  TAlphaColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TAlphaColor Value);
  bool BorderVisible() const { return FBorderVisible; }
  void SetBorderVisible(bool Value);
  float Radius() const { return FRadius; }
  void SetRadius(float Value);
  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor Value);
  TFeskStrokeDash BorderMode() const { return FBorderMode; }
  void SetBorderMode(TFeskStrokeDash Value);
  float BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(float Value);
  TRotationAngle Rotation() const { return FRotation; }
  void SetRotation(TRotationAngle Value);

  // The path data as set, before stretching; empty until a type is set.
  const QPainterPath& PathData() const { return FPathData; }
  // The path stretched to the local bounds, as it is drawn.
  QPainterPath StretchedPath() const;

 protected:
  void Paint(QPainter* painter) override;
  void Resize() override;

 private:
  void BuildPath();

  TShapeType FShapeType = TShapeType::SbEllipse;
  bool FTypeSet = false;
  TAlphaColor FBorderColor = 0;
  bool FBorderVisible = false;
  float FRadius = 0;
  TAlphaColor FColor = 0;
  TFeskStrokeDash FBorderMode = TFeskStrokeDash::SdSolid;
  float FBorderWidth = 0;
  TRotationAngle FRotation = TRotationAngle::TdZero;
  QPainterPath FPathData;
};

// The black downward triangle of a combo box's button, owned by AOwner; the
// caller places and colours it.
TBaseShape* CreateDownArrow(TControl* AOwner);

}  // namespace tavlo
