#pragma once

#include <QPainterPath>
#include <QRectF>
#include <memory>

#include "components/base/fesk_text_component.h"
#include "core/editor_records.h"
#include "core/editor_types.h"
#include "core/radius_object.h"
#include "platform/canvas.h"

namespace tavlo {

TAVLO_ENUM(TShapeType, SbEllipse, SbRectangle, SbDiamond, SbStar, SbParallelogram, SbTriangle)

// Clears APath and fills it with the closed outline of AType inside ARect.
// ADirection is used by SbTriangle only, ARadius by SbRectangle only; a type
// or a triangle direction outside its enumeration leaves the path empty.
void CreateShapePath(TShapeType AType, const QRectF& ARect, TRotationAngle ADirection,
                     QPainterPath& APath, float ARadius);

// The border of a rectangle with only the shown sides, visited left, bottom,
// right, top; each side starts with a move unless it continues the previous
// one through a rounded corner. Not closed.
void CreateBorderSidesPath(const QRectF& ARect, float ARadius, const TShapeBorderModes& ASides,
                           QPainterPath& APath);

// The shape type as a picture choice of the property panel: one picture per
// value in enumeration order.
class TShapeTypeEnum : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::TShapeType ShapeType MEMBER ShapeType)

 public:
  explicit TShapeTypeEnum(QObject* parent = nullptr);
  TShapeType ShapeType = TShapeType::SbRectangle;
};

// The common class of the shape and the circle: an outline with text, a
// dashed border of its own width, per-side borders and a corner radius.
class TFeskShapeBase : public TFeskTextComponent, public IRadiusOwner {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")

 public:
  TFeskShapeBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);
  ~TFeskShapeBase() override;

  TShapeType ShapeType() const { return FShapeType; }
  TShapeTypeEnum* GetShapeTypeEnum();
  void SetShapeTypeEnum(const TShapeTypeEnum* Value);
  void SetShapeType(TShapeType Value);
  TRotationAngle TriangleDirection() const { return FTriangleDirection; }
  void SetTriangleDirection(TRotationAngle Value);
  TShapeBorderModes BorderMode() const { return FBorderModes; }
  void SetBorderMode(const TShapeBorderModes& Value);
  TFeskStrokeDash DashMode() const { return FDashMode; }
  void SetDashMode(TFeskStrokeDash Value);
  TRange* GetRadius() const { return FRadiusObject->Radius(); }
  void SetRadius(const TRange* Value);
  bool RadiusIsPercent() const { return FRadiusObject->IsPercent(); }
  void SetRadiusIsPercent(bool Value);
  TRadiusObject* RadiusObject() const { return FRadiusObject.get(); }
  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  const QPainterPath& PathData() const { return FPathData; }

  // IRadiusOwner
  QSizeF GetRadiusOwnerSize() const override { return Size(); }
  void NotifyRadiusVerified() override;

  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doTextWordWrapChanged(bool Value) override;
  void doTextChanged(const QString& Value) override;

 protected:
  void DoConstruct() override;
  void Resize() override;
  void DrawCom() override;
  // Clipping of children and snapping to the inner rectangle hold for
  // rectangles only.
  void ApplyShapeTypeFlags();

  std::unique_ptr<TShapeTypeEnum> FShapeTypeEnum;
  TShapeType FShapeType = TShapeType::SbRectangle;
  TRotationAngle FTriangleDirection = TRotationAngle::TdZero;
  TStrokeBrush FBorderStrokeBrush;
  std::unique_ptr<TRange> FThickness;
  TFeskStrokeDash FDashMode = TFeskStrokeDash::SdSolid;
  std::unique_ptr<TRadiusObject> FRadiusObject;
  TShapeBorderModes FBorderModes{TShapeBorderMode::bmLeft, TShapeBorderMode::bmTop,
                                 TShapeBorderMode::bmRight, TShapeBorderMode::bmBottom};
  QPainterPath FPathData;
};

// "Shape": any of the six outlines.
class TFeskShape : public TFeskShapeBase {
  Q_OBJECT
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(int TextSize READ TextSize WRITE SetTextSize)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TTextVAlignEnum* TextVAlignEnum READ GetTextVAlignEnum WRITE SetTextVAlignEnum)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(QStringList Items READ Items)
  Q_PROPERTY(QString TextFontFamily READ GetTextFontFamily WRITE SetTextFontFamily)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(tavlo::TFontStylesEnum* StylesEnum READ GetStylesEnum WRITE SetStylesEnum)
  Q_PROPERTY(QString FontWeightStyle READ GetFontWeightStyle WRITE SetFontWeightStyle)
  Q_PROPERTY(tavlo::TShapeTypeEnum* ShapeTypeEnum READ GetShapeTypeEnum WRITE SetShapeTypeEnum)
  Q_PROPERTY(tavlo::TRotationAngle TriangleDirection READ TriangleDirection WRITE SetTriangleDirection)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)
  Q_PROPERTY(bool ShowHorizontalScrollBar READ ShowHorizontalScrollBar WRITE SetShowHorizontalScrollBar)
  Q_PROPERTY(tavlo::TRange* HScrollProgress READ HScrollProgress WRITE SetHScrollProgress)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)
  Q_PROPERTY(tavlo::TRange* Radius READ GetRadius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ RadiusIsPercent WRITE SetRadiusIsPercent)
  Q_PROPERTY(tavlo::TShapeBorderModes BorderMode READ BorderMode WRITE SetBorderMode)

 public:
  using TFeskShapeBase::TFeskShapeBase;
};

// "Circle": the shape as an ellipse; the panel offers no shape type.
class TFeskCircle : public TFeskShapeBase {
  Q_OBJECT
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(int TextSize READ TextSize WRITE SetTextSize)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TTextVAlignEnum* TextVAlignEnum READ GetTextVAlignEnum WRITE SetTextVAlignEnum)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(QStringList Items READ Items)
  Q_PROPERTY(QString TextFontFamily READ GetTextFontFamily WRITE SetTextFontFamily)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(tavlo::TFontStylesEnum* StylesEnum READ GetStylesEnum WRITE SetStylesEnum)
  Q_PROPERTY(QString FontWeightStyle READ GetFontWeightStyle WRITE SetFontWeightStyle)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)

 public:
  using TFeskShapeBase::TFeskShapeBase;

 protected:
  void DoConstruct() override;
};

}  // namespace tavlo
