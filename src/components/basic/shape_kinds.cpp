/*
 * Builds and paints the basic shapes, with their border, text and scroll bars. Setters and
 * XMLToProperty change fields, and DrawCom rebuilds the brush and path from them at each paint, so
 * a change needs just a repaint to show. Rectangles take a route of their own: they alone have
 * selectable border sides, a corner radius and scroll bars, while the other shapes fill and stroke
 * one closed path. Each write of the shape type must be followed by ApplyShapeTypeFlags and a
 * matching value in the enum object.
 */
#include "components/basic/shape_kinds.h"

#include <QImage>
#include <algorithm>

#include "components/base/resource_icons.h"
#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"

namespace tavlo {

namespace {


// Needs at least one point, since the first is read without a test. The last edge comes from
// closing the path, so the first point is not repeated.
void AddPolygon(QPainterPath& APath, std::initializer_list<QPointF> APoints) {
  auto it = APoints.begin();
  APath.moveTo(*it);
  for (++it; it != APoints.end(); ++it) APath.lineTo(*it);
  APath.closeSubpath();
}

// QPainterPath's angles grow counter-clockwise; ours grow clockwise on screen.
void ArcAround(QPainterPath& APath, const QPointF& ACenter, qreal ARadius, qreal AStart, qreal ASweep) {
  // In our angles 0 is right, 90 is down and -90 is up. A start of -90 with a sweep of 90 runs
  // from the top to the right, and Qt receives 90 and -90. arcTo also draws a line from the
  // current point to the arc's start.
  const QRectF box(ACenter.x() - ARadius, ACenter.y() - ARadius, 2 * ARadius, 2 * ARadius);
  APath.arcTo(box, -AStart, -ASweep);
}

}  // namespace

// The direction matters to the triangle alone and the radius to the rectangle alone. The path is
// cleared first, so one path object can be reused between paints.
void CreateShapePath(TShapeType AType, const QRectF& ARect, TRotationAngle ADirection,
                     QPainterPath& APath, float ARadius) {
  APath.clear();
  const qreal L = ARect.left(), T = ARect.top(), R = ARect.right(), B = ARect.bottom();
  const qreal W = ARect.width(), H = ARect.height();
  switch (AType) {
    case TShapeType::SbEllipse:
      APath.addEllipse(ARect);
      break;
    case TShapeType::SbRectangle: {
      // Capped at half the shorter side so that neighbouring arcs can meet but not cross: a 100 by
      // 40 rectangle with radius 30 uses 20. At 0 the arcs are skipped and the lines meet in
      // square corners.
      const qreal r = std::min<qreal>(ARadius, std::min(W, H) / 2);
      APath.moveTo(L + r, T);
      APath.lineTo(R - r, T);
      if (r > 0) ArcAround(APath, QPointF(R - r, T + r), r, -90, 90);
      APath.lineTo(R, B - r);
      if (r > 0) ArcAround(APath, QPointF(R - r, B - r), r, 0, 90);
      APath.lineTo(L + r, B);
      if (r > 0) ArcAround(APath, QPointF(L + r, B - r), r, 90, 90);
      APath.lineTo(L, T + r);
      if (r > 0) ArcAround(APath, QPointF(L + r, T + r), r, 180, 90);
      APath.closeSubpath();
      break;
    }
    case TShapeType::SbDiamond:
      AddPolygon(APath, {{L, T + H / 2}, {L + W / 2, T}, {R, T + H / 2}, {L + W / 2, B}});
      break;
    case TShapeType::SbStar:
      // Ten points clockwise from the top, tips and notches in turn. In a 100 by 100 box the first
      // tip is (50, 0) and the notch after it (66, 33).
      AddPolygon(APath, {{L + 0.5 * W, T},
                         {L + 0.66 * W, T + 0.33 * H},
                         {R, T + 0.38 * H},
                         {L + 0.75 * W, T + 0.63 * H},
                         {L + 0.8 * W, B},
                         {L + 0.5 * W, T + 0.83 * H},
                         {L + 0.2 * W, B},
                         {L + 0.25 * W, T + 0.63 * H},
                         {L, T + 0.36 * H},
                         {L + 0.34 * W, T + 0.33 * H}});
      break;
    case TShapeType::SbParallelogram:
      // The slant takes 17% of the width: at 100 wide, the top edge runs from 17 to 100 and the
      // bottom from 0 to 83.
      AddPolygon(APath, {{L + 0.17 * W, T}, {R, T}, {L + 0.83 * W, B}, {L, B}});
      break;
    case TShapeType::SbTriangle:
      // The apex sits at the top, left, bottom and right for 0, 90, 180 and 270 degrees, so the
      // triangle turns counter-clockwise.
      switch (ADirection) {
        case TRotationAngle::TdZero:
          AddPolygon(APath, {{L, B}, {L + W / 2, T}, {R, B}});
          break;
        case TRotationAngle::TdNinety:
          AddPolygon(APath, {{L, T + H / 2}, {R, T}, {R, B}});
          break;
        case TRotationAngle::TdOneHundredEighty:
          AddPolygon(APath, {{L, T}, {R, T}, {L + W / 2, B}});
          break;
        case TRotationAngle::TdTwoHundredSeventy:
          AddPolygon(APath, {{L, T}, {R, T + H / 2}, {L, B}});
          break;
      }
      break;
  }
}

// Walks left, bottom, right, top, counter-clockwise, which is why the arcs sweep by -90. A corner
// is rounded only when both of its sides are drawn; otherwise the side runs right to the corner.
// The radius is not capped here as it is in CreateShapePath, so the caller must pass one that
// fits.
void CreateBorderSidesPath(const QRectF& ARect, float ARadius, const TShapeBorderModes& ASides,
                           QPainterPath& APath) {
  APath.clear();
  const qreal L = ARect.left(), T = ARect.top(), R = ARect.right(), B = ARect.bottom();
  const qreal u = ARadius;
  const bool round = u > 0;
  const bool left = ASides.Contains(TShapeBorderMode::bmLeft);
  const bool top = ASides.Contains(TShapeBorderMode::bmTop);
  const bool right = ASides.Contains(TShapeBorderMode::bmRight);
  const bool bottom = ASides.Contains(TShapeBorderMode::bmBottom);
  if (left) {
    APath.moveTo(L, top && round ? T + u : T);
    APath.lineTo(L, bottom && round ? B - u : B);
  }
  if (bottom) {
    // The arc carries on from where the left side stopped. With left and bottom alone, radius 10
    // and a 100 by 100 box, the path goes (0, 0), (0, 90), round to (10, 100), then to (100, 100).
    // Without the arc, moveTo starts a separate piece.
    if (left && round) {
      ArcAround(APath, QPointF(L + u, B - u), u, 180, -90);
    } else {
      APath.moveTo(L, B);
    }
    APath.lineTo(right && round ? R - u : R, B);
  }
  if (right) {
    if (bottom && round) {
      ArcAround(APath, QPointF(R - u, B - u), u, 90, -90);
    } else {
      APath.moveTo(R, B);
    }
    APath.lineTo(R, top && round ? T + u : T);
  }
  if (top) {
    if (right && round) {
      ArcAround(APath, QPointF(R - u, T + u), u, 0, -90);
    } else {
      APath.moveTo(R, T);
    }
    APath.lineTo(left && round ? L + u : L, T);
    // This last arc ends at the point where the left side began, so four rounded sides meet with
    // no gap.
    if (left && round) ArcAround(APath, QPointF(L + u, T + u), u, -90, -90);
  }
}

TShapeTypeEnum::TShapeTypeEnum(QObject* parent) : TIconEnum(parent) {
  RegisterPublishedEnum<TShapeType>();
  // Every shape carries it: one shared list.
  static const QList<const QImage*> icons =
      ResourceIcons({"ellipse", "rectangle_d", "diamound", "star", "parallelogram", "triangle"});
  Icons = icons;
}

// Shape base.

TFeskShapeBase::TFeskShapeBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnums<TShapeType, TRotationAngle, TFeskStrokeDash, TShapeBorderMode>();
  FRadiusObject = std::make_unique<TRadiusObject>(this);
  FShapeTypeEnum = std::make_unique<TShapeTypeEnum>();
  FThickness = std::make_unique<TRange>(1, 1, 16, 1);
  FBorderStrokeBrush = TStrokeBrush(TBrushKind::Solid, FBorderColor, 1);
}

TFeskShapeBase::~TFeskShapeBase() = default;

// The base runs first because the values set here, such as centred alignment and empty text,
// replace its own.
void TFeskShapeBase::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FBorderColor = 0xFF666666u;
  FTriangleDirection = TRotationAngle::TdZero;
  FTextHAlign = THoriAlign::HaCenter;
  FTextVAlign = TVertAlign::VaMiddle;
  GetTextHAlignEnum();
  GetTextVAlignEnum();
  FText.clear();
  FTextItemsList.clear();
  FBorderStrokeBrush.Thickness = FThickness->Value;
  SetSize(QSizeF(120, 120));
  ApplyShapeTypeFlags();
}

// Only a rectangle clips its children and snaps to its inner rectangle. The result depends on
// FShapeType at the moment of the call, so call it after the type is written.
void TFeskShapeBase::ApplyShapeTypeFlags() {
  const bool isRect = FShapeType == TShapeType::SbRectangle;
  SetIsSnapAlignInnerRect(isRect);
  setFlag(ItemClipsChildrenToShape, isRect);
}

TShapeTypeEnum* TFeskShapeBase::GetShapeTypeEnum() {
  // The enum object is brought up to date before it is handed out. The shape keeps ownership, and
  // an edit to the object takes effect only when it is passed to SetShapeTypeEnum.
  FShapeTypeEnum->ShapeType = FShapeType;
  return FShapeTypeEnum.get();
}

void TFeskShapeBase::SetShapeTypeEnum(const TShapeTypeEnum* Value) {
  if (Value == nullptr) return;
  SetShapeType(Value->ShapeType);
}

void TFeskShapeBase::SetShapeType(TShapeType Value) {
  FShapeType = Value;
  FShapeTypeEnum->ShapeType = Value;
  ApplyShapeTypeFlags();
  // Which properties can be edited depends on the shape type, so they are refreshed with it.
  UpdatePropsEnabled();
  Repaint();
}

void TFeskShapeBase::SetTriangleDirection(TRotationAngle Value) {
  // Ignored for other shapes, so a caller that sets both must set the shape type first.
  if (FShapeType != TShapeType::SbTriangle) return;
  FTriangleDirection = Value;
  Repaint();
}

void TFeskShapeBase::SetBorderMode(const TShapeBorderModes& Value) {
  if (Value == FBorderModes) return;
  FBorderModes = Value;
  Repaint();
}

void TFeskShapeBase::SetDashMode(TFeskStrokeDash Value) {
  if (Value == FDashMode) return;
  FDashMode = Value;
  Repaint();
}

void TFeskShapeBase::SetRadius(const TRange* Value) {
  FRadiusObject->SetRadius(Value);
  Repaint();
}

void TFeskShapeBase::SetRadiusIsPercent(bool Value) {
  FRadiusObject->SetIsPercent(Value);
  Repaint();
}

void TFeskShapeBase::SetThickness(const TRange* Value) {
  FThickness->CopyFrom(Value);
  Repaint();
}

void TFeskShapeBase::NotifyRadiusVerified() {
  NotifyPanelOfPublishedProperty("Radius");
}

void TFeskShapeBase::Resize() {
  TFeskTextComponent::Resize();
  // The radius is verified after the base has resized, as one that fitted the old size may not fit
  // the new one.
  if (FRadiusObject) FRadiusObject->VerifyRadius();
}

void TFeskShapeBase::UpdatePropsEnabled() {
  TFeskTextComponent::UpdatePropsEnabled();
  const bool isRect = FShapeType == TShapeType::SbRectangle;
  SetPropEnabled(QStringLiteral("TriangleDirection"), FShapeType == TShapeType::SbTriangle);
  for (const char* name : {"BorderMode", "ShowHorizontalScrollBar", "ShowVerticalScrollBar", "Radius",
                           "RadiusIsPercent"}) {
    SetPropEnabled(QString::fromLatin1(name), isRect);
  }
  // A progress value needs both a rectangle and its visible bar.
  SetPropEnabled(QStringLiteral("HScrollProgress"), isRect && ShowHorizontalScrollBar());
  SetPropEnabled(QStringLiteral("VScrollProgress"), isRect && ShowVerticalScrollBar());
}

void TFeskShapeBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  // These keys are the stored format and differ from the property names, as with triangleType for
  // TriangleDirection. XMLToProperty must read the same spellings.
  WriteXmlString(QStringLiteral("shapeBorderType"), EnumToStored(FShapeType));
  WriteXmlString(QStringLiteral("triangleType"), EnumToStored(FTriangleDirection));
  WriteXmlString(QStringLiteral("dashMode"), EnumToStored(FDashMode));
  WriteXmlString(QStringLiteral("borderMode"), SetToStored(FBorderModes));
  WriteXmlFloat(QStringLiteral("radius"), FRadiusObject->Radius()->Value);
  WriteXmlBoolean(QStringLiteral("radiusIsPercent"), FRadiusObject->IsPercent());
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
}

void TFeskShapeBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // The shape's text is not split into items, so the stored selection has
  // nothing to be held to: it stays as stored.
  if (FTextItemsList.isEmpty()) FSelectedIndex = static_cast<int>(ReadXmlInteger(QStringLiteral("selectedIndex")));
  // A stored thickness outside the range is brought back within its limits before use.
  FThickness->Value = FThickness->Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  SetThickness(FThickness.get());
  const float radius = ReadXmlFloat(QStringLiteral("radius"));
  FRadiusObject->InitValue(radius, ReadXmlBoolean(QStringLiteral("radiusIsPercent")));
  FRadiusObject->VerifyRadius();
  // The fields are written directly: SetTriangleDirection would drop the direction stored for a
  // shape that is not a triangle. The enum object and the flags are therefore brought into step by
  // hand.
  FDashMode = StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("dashMode")));
  FShapeType = StoredToEnum<TShapeType>(ReadXmlString(QStringLiteral("shapeBorderType")));
  FShapeTypeEnum->ShapeType = FShapeType;
  FTriangleDirection = StoredToEnum<TRotationAngle>(ReadXmlString(QStringLiteral("triangleType")));
  FBorderModes = StoredToSet<TShapeBorderMode>(ReadXmlString(QStringLiteral("borderMode")));
  ApplyShapeTypeFlags();
}

void TFeskShapeBase::doTextWordWrapChanged(bool Value) {
  TFeskTextComponent::doTextWordWrapChanged(Value);
  Repaint();
}

void TFeskShapeBase::doTextChanged(const QString& Value) {
  // Keeps the text whole and does not call the base, so no item list is built from it.
  FText = Value;
  Repaint();
}

// Does not call the base's DrawCom; the fill, border and text are all drawn here, in that order.
void TFeskShapeBase::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  const qreal R = local.right(), B = local.bottom();
  const bool isRect = FShapeType == TShapeType::SbRectangle;
  const bool hBar = isRect && ShowHorizontalScrollBar();
  const bool vBar = isRect && ShowVerticalScrollBar();
  const float w = GetScrollBarWidth();
  // When both bars show, each stops short of the shared corner. In a 100 by 100 shape with bars 10
  // wide, both run from 0 to 90.
  if (hBar) SetHorizontalScrollBarRect(QRectF(QPointF(0, B - w), QPointF(vBar ? R - w : R, B)));
  if (vBar) SetVerticalScrollBarRect(QRectF(QPointF(R - w, 0), QPointF(R, hBar ? B - w : B)));

  const TBrush fill(TBrushKind::Solid, Color());
  FBorderStrokeBrush = TStrokeBrush(TBrushKind::Solid, FBorderColor, FThickness->Value);
  FBorderStrokeBrush.Dash = GetDashMode(FDashMode);
  FBorderStrokeBrush.Join = TStrokeJoin::Miter;
  const bool border = BorderVisible();
  // A stroke is centred on its path, so the path moves in by half the thickness to stay inside the
  // shape. At 120 wide and thickness 4 it runs from 2 to 118, and the stroke covers 0 to 4.
  const qreal half = border ? FThickness->Value / 2 : 0;
  const QRectF drawRect = local.adjusted(half, half, -half, -half);
  const float used = FRadiusObject->UsedRadiusValue();

  if (isRect) {
    TCorners corners;
    const auto has = [this](TShapeBorderMode m) { return FBorderModes.Contains(m); };
    using M = TShapeBorderMode;
    // The same rule as in CreateBorderSidesPath: the fill rounds a corner only where both sides
    // are present, so the two outlines agree.
    if (has(M::bmLeft) && has(M::bmTop)) corners |= TCorner::TopLeft;
    if (has(M::bmTop) && has(M::bmRight)) corners |= TCorner::TopRight;
    if (has(M::bmLeft) && has(M::bmBottom)) corners |= TCorner::BottomLeft;
    if (has(M::bmRight) && has(M::bmBottom)) corners |= TCorner::BottomRight;
    // The fill covers the full local rectangle, so its corners need a larger radius than the
    // border's path to stay under the stroke. Radius 10 and thickness 4 give 18, while the
    // stroke's outer edge has radius 12. The cap is half the shorter side.
    const qreal fillRadius =
        used <= 0 ? 0 : std::min<qreal>(used + 2 * FThickness->Value, std::min(local.width(), local.height()) / 2);
    canvas->FillRect(local, fillRadius, fillRadius, corners, 1, fill);
    if (border) {
      // The flat cap is set on a copy, so FBorderStrokeBrush keeps its own. Open ends then stop
      // exactly at the end of a side.
      TStrokeBrush stroke = FBorderStrokeBrush;
      stroke.Cap = TStrokeCap::Flat;
      CreateBorderSidesPath(drawRect, used, FBorderModes, FPathData);
      canvas->DrawPath(FPathData, 1, stroke);
    }
  } else {
    CreateShapePath(FShapeType, drawRect, FTriangleDirection, FPathData, used);
    canvas->FillPath(FPathData, 1, fill);
    if (border) canvas->DrawPath(FPathData, 1, FBorderStrokeBrush);
  }

  // drawRect is already in by half the thickness, and a second half clears the whole stroke: at
  // thickness 4 the text area starts at 4.
  QRectF textRect = drawRect.adjusted(half, half, -half, -half);
  if (vBar) textRect.setRight(textRect.right() - w);
  if (hBar) textRect.setBottom(textRect.bottom() - w);
  if (FText.isEmpty()) return;
  canvas->Font() = GetTextFont();
  canvas->Fill() = TBrush(TBrushKind::Solid, FTextColor);
  canvas->FillText(textRect, FText, GetTextWordWrap(), 1, {}, TransTextHAlign(GetTextHAlign()),
                   TransTextVAlign(GetTextVAlign()));
}

// Circle.

void TFeskCircle::DoConstruct() {
  TFeskShapeBase::DoConstruct();
  FShapeType = TShapeType::SbEllipse;
  FShapeTypeEnum->ShapeType = FShapeType;
  // The base applied the flags for its own shape type, so they must be applied again once the type
  // is an ellipse.
  ApplyShapeTypeFlags();
}

}  // namespace tavlo
