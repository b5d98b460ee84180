/*
 * Draws a right-angled or equilateral triangle turned in quarter steps, and keeps its size, border
 * and stored form in step with its settings. BuildTrianglePath gives the outline for both fill and
 * border, so the two share one shape rule. The setters store a value, refit the size where the
 * equilateral form needs it, and repaint. Hit testing uses the plain rectangle, while the painted
 * area grows with the border.
 */
#include "components/basic/triangle_kind.h"

#include <cmath>

#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

void AddTriangle(QPainterPath& APath, QPointF A, QPointF B, QPointF C) {
  APath.moveTo(A);
  APath.lineTo(B);
  APath.lineTo(C);
  APath.closeSubpath();
}

}  // namespace

void BuildTrianglePath(TTriangleType AType, TRotationAngle ADirection, const QRectF& ARect,
                       QPainterPath& APath) {
  APath.clear();
  const qreal L = ARect.left(), T = ARect.top(), R = ARect.right(), B = ARect.bottom();
  const qreal cx = ARect.center().x(), cy = ARect.center().y();
  using D = TRotationAngle;
  // The middle point passed to AddTriangle is the right-angled corner. With y growing downwards it
  // starts bottom left and moves counterclockwise: bottom right at ninety, top right at one
  // hundred eighty, top left at two hundred seventy.
  if (AType == TTriangleType::ttRightAngle) {
    switch (ADirection) {
      case D::TdZero: AddTriangle(APath, {L, T}, {L, B}, {R, B}); break;
      case D::TdNinety: AddTriangle(APath, {L, B}, {R, B}, {R, T}); break;
      case D::TdOneHundredEighty: AddTriangle(APath, {R, B}, {R, T}, {L, T}); break;
      case D::TdTwoHundredSeventy: AddTriangle(APath, {R, T}, {L, T}, {L, B}); break;
    }
    return;
  }
  // The first point is the apex, centred on one side of the rectangle. It also turns
  // counterclockwise: up, left, down, right. For a 40 by 35 rectangle at the origin, TdZero gives
  // (20,0), (40,35), (0,35).
  switch (ADirection) {
    case D::TdZero: AddTriangle(APath, {cx, T}, {R, B}, {L, B}); break;
    case D::TdNinety: AddTriangle(APath, {L, cy}, {R, B}, {R, T}); break;
    case D::TdOneHundredEighty: AddTriangle(APath, {cx, B}, {L, T}, {R, T}); break;
    case D::TdTwoHundredSeventy: AddTriangle(APath, {R, cy}, {L, T}, {L, B}); break;
  }
}

TFeskTriangle::TFeskTriangle(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnums<TTriangleType, TRotationAngle, TFeskStrokeDash>();
  FThickness = std::make_unique<TRange>(1, 1, 16, 1);
}

TFeskTriangle::~TFeskTriangle() = default;

void TFeskTriangle::DoConstruct() {
  TFeskComponent::DoConstruct();
  FTriangleDirection = TRotationAngle::TdZero;
  FTriangleType = TTriangleType::ttRightAngle;
  SetSize(QSizeF(40, 40));
  UpdateProportionAlways();
}

void TFeskTriangle::SetThickness(const TRange* Value) {
  if (Value == nullptr || Value->Value == FThickness->Value) return;
  // boundingRect depends on the thickness, so the scene must be told before the value changes, or
  // its index keeps the old area.
  prepareGeometryChange();
  FThickness->Value = Value->Value;
  Repaint();
}

void TFeskTriangle::SetDashMode(TFeskStrokeDash Value) {
  if (Value == FDashMode) return;
  FDashMode = Value;
  Repaint();
}

void TFeskTriangle::SetTriangleType(TTriangleType Value) {
  if (Value == FTriangleType) return;
  FTriangleType = Value;
  // Going back to the right-angled type leaves the fitted size as it is and just releases the
  // proportion lock.
  if (Value == TTriangleType::ttEquilateral) AdjustEquilateralSize();
  UpdateProportionAlways();
  Repaint();
}

void TFeskTriangle::SetTriangleDirection(TRotationAngle Value) {
  if (Value == FTriangleDirection) return;
  FTriangleDirection = Value;
  AdjustEquilateralSize();
  Repaint();
}

void TFeskTriangle::AdjustEquilateralSize() {
  if (FTriangleType != TTriangleType::ttEquilateral) return;
  // Height of an equilateral triangle over a side s, by Pythagoras on half the base: for s = 40,
  // the root of 1600 - 400 is 34.64, rounded to 35.
  const auto side = [](qreal s) { return static_cast<float>(RoundHalfEven(std::sqrt(s * s - (s / 2) * (s / 2)))); };
  const bool across = FTriangleDirection == TRotationAngle::TdNinety ||
                      FTriangleDirection == TRotationAngle::TdTwoHundredSeventy;
  // When the apex points left or right the base is vertical, so the height is the side and the
  // width is derived; otherwise the width is the side.
  if (across) {
    SetWidth(side(Height()));
  } else {
    SetHeight(side(Width()));
  }
  NotifyPanelOfProperties({QStringLiteral("Width"), QStringLiteral("Height")});
}

void TFeskTriangle::UpdateProportionAlways() {
  SetIsProportionAlways(FTriangleType == TTriangleType::ttEquilateral);
}

QRectF TFeskTriangle::boundingRect() const {
  const QRectF local = TFeskComponent::boundingRect();
  if (!BorderVisible()) return local;
  // The margin scales with the border: a thickness of 2 widens the painted area by 9 on each side.
  const qreal grow = 4.5 * FThickness->Value;
  return local.adjusted(-grow, -grow, grow, grow);
}

QPainterPath TFeskTriangle::shape() const {
  QPainterPath path;
  path.addRect(LocalRect());
  return path;
}

void TFeskTriangle::DoSetBorderVisible(bool Value) {
  TFeskComponent::DoSetBorderVisible(Value);
  prepareGeometryChange();
  Repaint();
}

void TFeskTriangle::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("triangleType"), EnumToStored(FTriangleType));
  WriteXmlString(QStringLiteral("triangleDirection"), EnumToStored(FTriangleDirection));
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
  WriteXmlString(QStringLiteral("dashMode"), EnumToStored(FDashMode));
}

void TFeskTriangle::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  prepareGeometryChange();
  // The fields are written directly instead of through the setters, so loading does not run
  // AdjustEquilateralSize and recompute the size.
  FTriangleDirection = StoredToEnum<TRotationAngle>(ReadXmlString(QStringLiteral("triangleDirection")));
  FTriangleType = StoredToEnum<TTriangleType>(ReadXmlString(QStringLiteral("triangleType")));
  FThickness->Value = FThickness->Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  FDashMode = StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("dashMode")));
  UpdateProportionAlways();
}

void TFeskTriangle::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  QPainterPath path;
  BuildTrianglePath(FTriangleType, FTriangleDirection, local, path);
  canvas->FillPath(path, 1, TBrush(TBrushKind::Solid, Color()));
  if (!BorderVisible()) return;
  TStrokeBrush stroke(TBrushKind::Solid, BorderColor(), FThickness->Value);
  stroke.Dash = GetDashMode(FDashMode);
  // A stroke is centred on its path, so the outline is inset by half the thickness: with 4 on a 40
  // by 40 component it runs from 2 to 38, and the horizontal and vertical edges end flush with the
  // bounds.
  const qreal half = FThickness->Value / 2;
  BuildTrianglePath(FTriangleType, FTriangleDirection, local.adjusted(half, half, -half, -half), path);
  canvas->DrawPath(path, 1, stroke);
}

}  // namespace tavlo
