#pragma once

#include <QPainterPath>
#include <QRectF>
#include <memory>

#include "components/base/fesk_component.h"
#include "core/editor_records.h"
#include "core/editor_types.h"

namespace tavlo {

class TRange;


// Clears APath and fills it with the closed triangle of AType pointing in
// ADirection inside ARect.
void BuildTrianglePath(TTriangleType AType, TRotationAngle ADirection, const QRectF& ARect,
                       QPainterPath& APath);

// "Triangle": a filled triangle with an optional border. An equilateral one
// keeps its proportions.
class TFeskTriangle : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)
  Q_PROPERTY(tavlo::TTriangleType TriangleType READ TriangleType WRITE SetTriangleType)
  Q_PROPERTY(tavlo::TRotationAngle TriangleDirection READ TriangleDirection WRITE SetTriangleDirection)

 public:
  TFeskTriangle(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);
  ~TFeskTriangle() override;

  TRange* Thickness() const { return FThickness.get(); }
  // Copies the value only; the bounds and step stay.
  void SetThickness(const TRange* Value);
  TFeskStrokeDash DashMode() const { return FDashMode; }
  void SetDashMode(TFeskStrokeDash Value);
  TTriangleType TriangleType() const { return FTriangleType; }
  void SetTriangleType(TTriangleType Value);
  TRotationAngle TriangleDirection() const { return FTriangleDirection; }
  void SetTriangleDirection(TRotationAngle Value);

  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  // The border is stroked with miter joins: its spikes reach past the bounds.
  QRectF boundingRect() const override;
  // Hits stay on the component's own rectangle.
  QPainterPath shape() const override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void DoSetBorderVisible(bool Value) override;

 private:
  void AdjustEquilateralSize();
  void UpdateProportionAlways();

  std::unique_ptr<TRange> FThickness;
  TFeskStrokeDash FDashMode = TFeskStrokeDash::SdSolid;
  TRotationAngle FTriangleDirection = TRotationAngle::TdZero;
  TTriangleType FTriangleType = TTriangleType::ttRightAngle;
};

}  // namespace tavlo
