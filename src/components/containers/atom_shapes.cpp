/*
 * Keeps a vector outline in its own units and stretches it to the control's size each time it is
 * painted. The setters store their value and rebuild the outline when the current shape depends on
 * it; Paint then fills and strokes the stretched copy. Setting a shape type is what switches
 * building on, and values set earlier are picked up at that moment.
 */
#include "components/containers/atom_shapes.h"

#include <QPainter>

#include "core/published_props.h"
#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

// The rotation is held as separate outlines in a 0 to 100 square, so no transform is applied for
// it later.
QString AtomStarData(TRotationAngle AAngle) {
  switch (AAngle) {
    case TRotationAngle::TdZero:
      return QStringLiteral("M50,0 L66,33 L100,38 L75,63 L80,100 L50,86 L20,100 L25,63 L0,38 L34,33 L50,0Z");
    case TRotationAngle::TdNinety:
      return QStringLiteral("M100,50 L67,66 L62,100 L37,75 L0,80 L14,50 L0,20 L37,25 L62,0 L66,33Z");
    case TRotationAngle::TdOneHundredEighty:
      return QStringLiteral("M20,0 L50,14 L80,0 L75,37 L100,62 L66,67 L50,100 L34 67 L0,62 L25,37Z");
    case TRotationAngle::TdTwoHundredSeventy:
      return QStringLiteral("M0,50 L33,34 L38,0 L63,25 L100,20 L86,50 L100,80 L63,75 L38,100 L33,66Z");
  }
  return QString();
}

QString AtomTriangleData(TRotationAngle AAngle) {
  switch (AAngle) {
    case TRotationAngle::TdZero: return QStringLiteral("M1,0 L2,2 L0,2Z");
    case TRotationAngle::TdNinety: return QStringLiteral("M0,0 L2,1 L0,2Z");
    case TRotationAngle::TdOneHundredEighty: return QStringLiteral("M0,0 L2,0 L1,2Z");
    case TRotationAngle::TdTwoHundredSeventy: return QStringLiteral("M0,1 L2,0 L2,2Z");
  }
  return QString();
}

}  // namespace

TBaseShape::TBaseShape(QGraphicsItem* AParent) : TControl(AParent) {
  RegisterPublishedEnums<TShapeType, TFeskStrokeDash, TRotationAngle>();
}

void TBaseShape::BuildPath() {
  FPathData = QPainterPath();
  switch (FShapeType) {
    case TShapeType::SbEllipse:
      FPathData = ParseSvgPathData(QStringLiteral(
          "M0.5,0.5 M0.5,50 C0.5,22.6619052886963 22.6619052886963,0.5 50,0.5 C77.3380966186523,0.5 99.5,"
          "22.6619052886963 99.5,50 C99.5,77.3380966186523 77.3380966186523,99.5 50,99.5 C22.6619052886963,99.5 "
          "0.5,77.3380966186523 0.5,50 Z"));
      break;
    case TShapeType::SbRectangle:
      // The rounded form is built at the control's real size so the corners keep their radius;
      // this is why Resize has to rebuild it. The other outlines are in units of their own and
      // rely on the stretch alone.
      if (FRadius != 0) {
        FPathData.addRoundedRect(LocalRect(), FRadius, FRadius);
      } else {
        FPathData = ParseSvgPathData(QStringLiteral("M0,0 L1,0 L1,1 L0,1Z"));
      }
      break;
    case TShapeType::SbDiamond: FPathData = ParseSvgPathData(QStringLiteral("M1,0 L2,1 L1,2 L0,1Z")); break;
    case TShapeType::SbParallelogram: FPathData = ParseSvgPathData(QStringLiteral("M1,0 L4,0 L3,2 L0,2Z")); break;
    case TShapeType::SbStar: FPathData = ParseSvgPathData(AtomStarData(FRotation)); break;
    case TShapeType::SbTriangle: FPathData = ParseSvgPathData(AtomTriangleData(FRotation)); break;
  }
  Repaint();
}

QPainterPath TBaseShape::StretchedPath() const {
  const QRectF bounds = FPathData.boundingRect();
  // An outline without width or height cannot be scaled and would divide by zero, so the result is
  // empty and Paint draws nothing.
  if (FPathData.isEmpty() || bounds.width() <= 0 || bounds.height() <= 0) return QPainterPath();
  QTransform stretch;
  // QTransform applies the later call to the points first: the outline moves to the origin, then
  // scales. The downward triangle, 2 by 2 units, on an 8 by 6 control is scaled by 4 and 3, which
  // puts its tip at (4,6).
  stretch.scale(Width() / bounds.width(), Height() / bounds.height());
  stretch.translate(-bounds.left(), -bounds.top());
  return stretch.map(FPathData);
}

void TBaseShape::SetShapeType(TShapeType Value) {
  FShapeType = Value;
  // The type field starts as an ellipse, so this flag is what tells a chosen ellipse from no
  // choice at all.
  FTypeSet = true;
  BuildPath();
}

void TBaseShape::SetBorderColor(TAlphaColor Value) {
  FBorderColor = Value;
  Repaint();
}

void TBaseShape::SetBorderVisible(bool Value) {
  FBorderVisible = Value;
  Repaint();
}

void TBaseShape::SetRadius(float Value) {
  FRadius = Value;
  if (FTypeSet && FShapeType == TShapeType::SbRectangle) BuildPath();
}

void TBaseShape::SetColor(TAlphaColor Value) {
  FColor = Value;
  Repaint();
}

void TBaseShape::SetBorderMode(TFeskStrokeDash Value) {
  FBorderMode = Value;
  Repaint();
}

void TBaseShape::SetBorderWidth(float Value) {
  FBorderWidth = Value;
  Repaint();
}

void TBaseShape::SetRotation(TRotationAngle Value) {
  FRotation = Value;
  if (FTypeSet && (FShapeType == TShapeType::SbStar || FShapeType == TShapeType::SbTriangle)) BuildPath();
}

void TBaseShape::Resize() {
  if (FTypeSet && FShapeType == TShapeType::SbRectangle) BuildPath();
}

void TBaseShape::Paint(QPainter* painter) {
  const QPainterPath path = StretchedPath();
  if (path.isEmpty()) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(path, QColor::fromRgba(FColor));
  if (FBorderVisible && FBorderWidth > 0) {
    QPen pen(QColor::fromRgba(FBorderColor), FBorderWidth);
    // Any mode other than solid is drawn with the same dashed style.
    pen.setStyle(GetDashMode(FBorderMode) == TStrokeDash::Solid ? Qt::SolidLine : Qt::DashLine);
    painter->strokePath(path, pen);
  }
  painter->restore();
}

TBaseShape* CreateDownArrow(TControl* AOwner) {
  auto* arrow = new TBaseShape(AOwner);
  // Setting the type builds the upward triangle; the rotation then rebuilds it pointing down.
  arrow->SetShapeType(TShapeType::SbTriangle);
  arrow->SetRotation(TRotationAngle::TdOneHundredEighty);
  arrow->SetBorderVisible(false);
  arrow->SetColor(0xFF000000u);
  return arrow;
}

}  // namespace tavlo
