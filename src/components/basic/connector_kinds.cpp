/*
 * Draws and edits a connector: a quadratic curve from a start to an end point, bent by a control
 * point, with optional arrow heads and a text box. The three points are local, while an attached
 * adjuster holds them in scene coordinates. A finished change to points, heads or pen width ends
 * in FitBoundsToCurve, which pulls the points from a bound adjuster, wraps the component around
 * the curve and shifts the points to match. Code that sets a point itself must therefore push it
 * to the adjuster before fitting.
 */
#include "components/basic/connector_kinds.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "components/base/com_model.h"
#include "components/base/component_commands.h"
#include "core/dispatcher_messages.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "toolkit/bitmap_ops.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kConnectorHighlight = 0xFF41C7D6u;

QString ConnectorPointText(QPointF APoint) {
  return QLatin1Char('(') + FloatToStrInvariant(APoint.x()) + QLatin1Char(',') +
         FloatToStrInvariant(APoint.y()) + QLatin1Char(')');
}

// Accepts (x,y) with blanks around the text and each number, and writes APoint only on success. A
// text such as (1,2,3) fails, as it splits into three parts.
bool ParseConnectorPoint(const QString& AText, QPointF& APoint) {
  const QString text = AText.trimmed();
  if (!text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')'))) return false;
  const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(','));
  if (parts.size() != 2) return false;
  bool okX = false, okY = false;
  const double x = parts[0].trimmed().toDouble(&okX);
  const double y = parts[1].trimmed().toDouble(&okY);
  if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y)) return false;
  APoint = QPointF(x, y);
  return true;
}

// Stored points: any text that does not parse reads as (0, 0). Held like
// every number read from a page.
QPointF StoredConnectorPoint(const QString& AText) {
  QPointF point;
  if (!ParseConnectorPoint(AText, point)) return QPointF();
  return QPointF(HeldStoredNumber(point.x(), 0), HeldStoredNumber(point.y(), 0));
}

// The points' spread held to half the stored-number limit on each axis, so that
// once the fit moves them next to the local origin they are still numbers the
// next read keeps as they are.
void HoldConnectorSpread(std::initializer_list<QPointF*> APoints) {
  constexpr qreal kSpread = kStoredNumberLimit / 2;
  qreal minX = (*APoints.begin())->x();
  qreal minY = (*APoints.begin())->y();
  for (const QPointF* p : APoints) {
    minX = std::min(minX, p->x());
    minY = std::min(minY, p->y());
  }
  // Only the far side moves: the point with the lowest x keeps its x, and likewise for y.
  for (QPointF* p : APoints) {
    p->setX(std::min(p->x(), minX + kSpread));
    p->setY(std::min(p->y(), minY + kSpread));
  }
}

QPointF HeldStoredPosition(QPointF APos) {
  return QPointF(HeldStoredNumber(APos.x(), 0), HeldStoredNumber(APos.y(), 0));
}

// Points are stored as whole numbers, halves going to the even one: (2.5,3.5) becomes (2,4).
QString StoredPointText(QPointF APoint) {
  return ConnectorPointText(QPointF(RoundHalfEven(APoint.x()), RoundHalfEven(APoint.y())));
}

QPointF MidPoint(QPointF A, QPointF B) {
  return QPointF(std::min(A.x(), B.x()) + (std::max(A.x(), B.x()) - std::min(A.x(), B.x())) / 2,
                 std::min(A.y(), B.y()) + (std::max(A.y(), B.y()) - std::min(A.y(), B.y())) / 2);
}

// Angle in degrees for the head at P, seen from the control point C. With C at (0,0), P at (100,0)
// gives 180 - 0 - 45 = 135, and P at (-100,0) gives 0 - 45 = -45.
float ArrowHeadAngle(QPointF P, QPointF C) {
  constexpr double kDegrees = 180.0 / M_PI;
  double x = P.x();
  // A point straight above or below C would divide by zero, so x is moved aside by 1.
  if (x == C.x()) x = P.x() + 1;
  if (x > C.x()) return static_cast<float>(180 - std::atan((P.y() - C.y()) / (C.x() - x)) * kDegrees - 45);
  return static_cast<float>(std::atan((P.y() - C.y()) / (x - C.x())) * kDegrees - 45);
}

}  // namespace

// The order is control, start, end, position, such as (96,24)|(0,0)|(120,120)|(10,20), and
// ParseConnectorCoordinateText relies on it.
QString ConnectorCoordinateText(QPointF AControl, QPointF AStart, QPointF AEnd, QPointF APos) {
  return ConnectorPointText(AControl) + QLatin1Char('|') + ConnectorPointText(AStart) + QLatin1Char('|') +
         ConnectorPointText(AEnd) + QLatin1Char('|') + ConnectorPointText(APos);
}

bool ParseConnectorCoordinateText(const QString& AText, QPointF& AControl, QPointF& AStart, QPointF& AEnd,
                                  QPointF& APos) {
  const QStringList parts = AText.split(QLatin1Char('|'));
  if (parts.size() != 4) return false;
  // Parsed into temporaries first, so a bad part leaves all four outputs untouched.
  QPointF points[4];
  for (int i = 0; i < 4; ++i) {
    if (!ParseConnectorPoint(parts[i], points[i])) return false;
  }
  AControl = points[0];
  AStart = points[1];
  AEnd = points[2];
  APos = points[3];
  return true;
}

// ---------------------------------------------------------------- TFeskArrowBase

TFeskArrowBase::TFeskArrowBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnums<TFeskStrokeDash, TFeskArrowPointShowMode>();
  FThickness = std::make_unique<TRange>(1, 1, 5, 1);
  // Qt reports position changes to itemChange only with this flag, and the adjuster follows moves
  // through it.
  setFlag(ItemSendsGeometryChanges, true);
}

TFeskArrowBase::~TFeskArrowBase() {
  MarkDestroying();
  if (IsBoundToAdjuster()) {
    Adjuster()->SetOnChanging(nullptr);
    Adjuster()->SetOnChanged(nullptr);
    Adjuster()->SetArrow(nullptr);
  }
}

// The order matters: the head bitmap must be loaded before the curve is built, as its size widens
// the bounds, and the size must be set before InitPoints, which places the points from it.
void TFeskArrowBase::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FIsAutoDrawlSkin = false;
  SetSizeModes(TComSizeModes());
  SetMinSize(QSizeF(1, 1));
  SetColor(0xFF666666u);
  FTextRect = QRectF();
  FTextBorderColor = 0xFF666666u;
  FTextBackgroundColor = 0xFFFFFFFFu;
  FIsTextPosCenter = true;
  SetIsSupportSetAsSource(false);
  SetIsSupportSetAsTarget(false);
  SetSelectionMode(TSelectionMode::SmManual);
  FIsFillSelectedBackground = false;
  FIsDrawTextAllowed = true;
  FArrowPointShowModes = {TFeskArrowPointShowMode::maStartArrow, TFeskArrowPointShowMode::maEndArrow};
  FTextHAlign = THoriAlign::HaCenter;
  GetTextHAlignEnum();
  // A text equal to the model's display name counts as no text.
  if (IsTextModelName()) FText.clear();
  LoadArrowBitmap();
  SetSize(QSizeF(120, 120));
  InitPoints();
  FOldPosx = static_cast<float>(x());
  FOldPosY = static_cast<float>(y());
  BuildCurve();
  UpdateArrowAngles();
  FitBoundsToCurve();
  // Last: until it is set, itemChange ignores moves and FitBoundsToCurve leaves the selection
  // frame alone.
  FIsConstructed = true;
}

// Takes the model's first image and falls back to the wireframe asset when there is none or it is
// null. If both fail, the bitmap stays null and GetArrowHeadRect returns an empty rect.
void TFeskArrowBase::LoadArrowBitmap() {
  const TFeskComModel* model = Model();
  if (model != nullptr && !model->ImageAssetData().empty()) {
    FArrowOriginBmp = model->ImageAssetData().front()->GetResourceBitmap().toImage();
  }
  // Only the wireframe skin ships the head: other skins draw it too.
  if (FArrowOriginBmp.isNull()) {
    const QString head = QStringLiteral("arrowPoint.png");
    FArrowOriginBmp =
        GetResourceBmp(head, GetModelComponentAssetPath2(TFeskComponentSkinType::McWireframe) + QLatin1Char('/') + head)
            .toImage();
  }
  FStartArrowBmpRect = QRect(0, 0, FArrowOriginBmp.width(), FArrowOriginBmp.height());
  FEndArrowBmpRect = FStartArrowBmpRect;
}

void TFeskArrowBase::InitPoints() {
  const qreal W = Width(), H = Height();
  // A size of 120 by 120 puts the control point at (96,24), 200 by 100 at (40,20). A zero width
  // gives x = 0 instead of dividing by it.
  FControlPoint = QPointF(0.8 * H * (W != 0 ? H / W : 0), 0.2 * H);
  FStartPoint = QPointF(0, 0);
  FEndPoint = QPointF(W, H);
  BuildCurve();
}

float TFeskArrowBase::PenWidth() const { return FThickness ? FThickness->Value : 1; }

QPointF TFeskArrowBase::ToAbsolute(QPointF ALocal) const { return mapToScene(ALocal); }
QPointF TFeskArrowBase::FromAbsolute(QPointF AAbsolute) const { return mapFromScene(AAbsolute); }

// FCurveAdjuster is a plain pointer, so it is handed out only while the tracked control is not
// null. Callers must test the result.
ICurvedLineAdujster* TFeskArrowBase::Adjuster() const {
  return FCurveAdjusterControl.isNull() ? nullptr : FCurveAdjuster;
}

// An adjuster can be set here and yet point at another arrow; pulling from that one would give
// this arrow foreign points.
bool TFeskArrowBase::IsBoundToAdjuster() const {
  return Adjuster() != nullptr && Adjuster()->GetArrow() == this;
}

// The bitmap's own size, placed so that APoint lies near three quarters across and down. A 16 by
// 16 head starts at APoint.x - 12 + 2.83, about 9.17 to the left.
QRectF TFeskArrowBase::GetArrowHeadRect(QPointF APoint) const {
  if (FArrowOriginBmp.isNull()) return QRectF();
  const qreal w = FArrowOriginBmp.width(), h = FArrowOriginBmp.height();
  const qreal shift = 4 * std::cos(M_PI / 4);
  return QRectF(APoint.x() - 0.75 * w + shift, APoint.y() - 0.75 * h + shift, w, h);
}

// Samples the curve in local coordinates, picks its centre and works out FCurveRect. boundingRect
// depends on that rect, so Qt must hear of the change before it happens.
void TFeskArrowBase::BuildCurve() {
  prepareGeometryChange();
  FCurvePoints.clear();
  FCurvePoints.reserve(kCurveSampleCount);
  // Start from the two ends: the last sample stops one step short of t = 1, so the end point is
  // not among the samples.
  qreal minX = std::min(FStartPoint.x(), FEndPoint.x()), maxX = std::max(FStartPoint.x(), FEndPoint.x());
  qreal minY = std::min(FStartPoint.y(), FEndPoint.y()), maxY = std::max(FStartPoint.y(), FEndPoint.y());
  const qreal half = PenWidth() / 2.0;
  for (int i = 1; i <= kCurveSampleCount; ++i) {
    const qreal t = (i - 1) / static_cast<qreal>(kCurveSampleCount);
    const QPointF p = (1 - t) * (1 - t) * FStartPoint + 2 * t * (1 - t) * FControlPoint + t * t * FEndPoint;
    FCurvePoints.push_back(p);
    if (i == kCurveSampleCount / 2) FCurveCenterPoint = p;
    minX = std::min(minX, p.x() - half);
    maxX = std::max(maxX, p.x() + half);
    minY = std::min(minY, p.y() - half);
    maxY = std::max(maxY, p.y() + half);
  }
  const auto widen = [&](const QRectF& r) {
    // Without a bitmap the head rect is empty and sits at (0,0); taking it in would stretch the
    // bounds towards that point.
    if (r.isEmpty()) return;
    minX = std::min(minX, r.left());
    maxX = std::max(maxX, r.right());
    minY = std::min(minY, r.top());
    maxY = std::max(maxY, r.bottom());
  };
  if (FArrowPointShowModes.Contains(TFeskArrowPointShowMode::maStartArrow)) widen(GetArrowHeadRect(FStartPoint));
  if (FArrowPointShowModes.Contains(TFeskArrowPointShowMode::maEndArrow)) widen(GetArrowHeadRect(FEndPoint));
  FCurveRect = QRectF(QPointF(RoundHalfEven(minX), RoundHalfEven(minY)), QPointF(maxX, maxY));
  const qreal pen = PenWidth();
  // Rounding the corner can leave less than a pen's width. A headless horizontal line at y = 0
  // with pen 1 spans -0.5 to 0.5, its top rounds to 0, and the height of 0.5 is set back to 1.
  if (FCurveRect.width() < pen) {
    FCurveRect.setWidth(pen);
  } else if (FCurveRect.height() < pen) {
    FCurveRect.setHeight(pen);
  }
}

// Moves and sizes the component to wrap the curve, then shifts the local points so that the curve
// stays put on the page. Does nothing without a parent, since the position is worked out in the
// parent's space.
void TFeskArrowBase::FitBoundsToCurve() {
  if (parentItem() == nullptr) return;
  PullPointsFromAdjuster();
  BuildCurve();
  const QSizeF size(RoundHalfEven(FCurveRect.width()), RoundHalfEven(FCurveRect.height()));
  qreal dx = 0;
  qreal dy = 0;
  {
    // Tells itemChange that the moves below come from the fit; the guard clears the flag on
    // leaving the block.
    FIsFitting = true;
    const auto done = qScopeGuard([this] { FIsFitting = false; });
    if (rotation() == 0 && transform().isIdentity()) {
      // With the component at (100,100) and the curve's corner at (-10,5), P is (90,105) and the
      // points shift by (10,-5).
      const QPointF topLeft = mapToParent(FCurveRect.topLeft());
      const QPointF P = HeldStoredPosition(QPointF(RoundHalfEven(topLeft.x()), RoundHalfEven(topLeft.y())));
      dx = RoundHalfEven(x() - P.x());
      dy = RoundHalfEven(y() - P.y());
      SetBounds(QRectF(P, size));
    } else {
      // Turned or scaled, the parent-space corner mixes the turn into a local
      // shift, and the turn's centre moves with the size: keep the curve's
      // corner where it is on the page instead, so a save moves nothing.
      const QPointF local(RoundHalfEven(FCurveRect.left()), RoundHalfEven(FCurveRect.top()));
      const QPointF anchor = mapToParent(local);
      // Size first, at the old position, so that the turn's new centre is in effect when
      // mapToParent is asked where the local origin falls.
      SetBounds(QRectF(Position(), size));
      const QPointF moved = Position() + anchor - mapToParent(QPointF(0, 0));
      SetBounds(QRectF(HeldStoredPosition(QPointF(RoundHalfEven(moved.x()), RoundHalfEven(moved.y()))), size));
      dx = -local.x();
      dy = -local.y();
    }
  }
  NotifyPanelOfProperties({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"),
                           QStringLiteral("Height")});
  FOldPosx = static_cast<float>(x());
  FOldPosY = static_cast<float>(y());
  const QPointF offset(dx, dy);
  FControlPoint += offset;
  FStartPoint += offset;
  FEndPoint += offset;
  FCoordinateContent = GetCoordinateContent();
  FCurveCenterPoint += offset;
  // The samples and the rect still hold coordinates from before the shift.
  BuildCurve();
  IFeskPageWorker* worker = PageWorker();
  if (worker != nullptr && FIsConstructed && IsSelected()) {
    if (IFeskSelectFrame* frame = worker->GetSelFrame()) {
      frame->SetVisible(true);
      frame->Refresh();
    }
  }
  if (IsBoundToAdjuster()) {
    Adjuster()->SetArrowRect(QRectF(Position(), Size()));
    Adjuster()->ShowSelf();
  }
  UpdateArrowAngles();
}

// The cached heads were turned by the old angles, so they are dropped and doBeforePaint builds new
// ones.
void TFeskArrowBase::UpdateArrowAngles() {
  DropHeadBitmaps();
  FStartRotationAngle = ArrowHeadAngle(FStartPoint, FControlPoint);
  FEndRotationAngle = ArrowHeadAngle(FEndPoint, FControlPoint);
}

void TFeskArrowBase::DropHeadBitmaps() {
  Start_bmp_arrow.reset();
  End_bmp_arrow.reset();
}

void TFeskArrowBase::PushPointsToAdjuster() {
  if (Adjuster() == nullptr) return;
  Adjuster()->SetControlAbsolutePoint(ToAbsolute(FControlPoint));
  Adjuster()->SetStartAbsolutePoint(ToAbsolute(FStartPoint));
  Adjuster()->SetEndAbsolutePoint(ToAbsolute(FEndPoint));
}

void TFeskArrowBase::PullPointsFromAdjuster() {
  if (!IsBoundToAdjuster()) return;
  FControlPoint = FromAbsolute(Adjuster()->GetControlAbsolutePoint());
  FStartPoint = FromAbsolute(Adjuster()->GetStartAbsolutePoint());
  FEndPoint = FromAbsolute(Adjuster()->GetEndAbsolutePoint());
}

void TFeskArrowBase::AdjusterRectFollows() {
  if (IsBoundToAdjuster()) Adjuster()->SetArrowRect(QRectF(Position(), Size()));
}

QString TFeskArrowBase::GetCoordinateContent() const {
  return ConnectorCoordinateText(FControlPoint, FStartPoint, FEndPoint, Position());
}

// Reads the text form that RecordCoordinateChange puts into its command; text that does not parse
// changes nothing.
void TFeskArrowBase::SetCoordinateContent(const QString& Value) {
  QPointF control, start, end, pos;
  if (!ParseConnectorCoordinateText(Value, control, start, end, pos)) return;
  FControlPoint = control;
  FStartPoint = start;
  FEndPoint = end;
  {
    // Keeps itemChange from treating the new position as a move and pushing points.
    FIsFitting = true;
    const auto done = qScopeGuard([this] { FIsFitting = false; });
    SetPosition(pos);
  }
  // Push before fitting, or the fit would pull the adjuster's old points back.
  if (IsBoundToAdjuster()) PushPointsToAdjuster();
  FitBoundsToCurve();
  Repaint();
}

// Editing.

void TFeskArrowBase::SetCurveAdjuster(ICurvedLineAdujster* AAdjuster) {
  FCurveAdjuster = AAdjuster;
  FCurveAdjusterControl = AAdjuster != nullptr ? AAdjuster->AsControl() : nullptr;
  if (AAdjuster == nullptr) return;
  PushPointsToAdjuster();
  AAdjuster->SetArrowRect(QRectF(Position(), Size()));
  // The adjuster may outlive this arrow; QPointer then turns late callbacks into no-ops.
  QPointer<TFeskArrowBase> self(this);
  AAdjuster->SetOnChanging([self] {
    if (self) self->AdjusterChanging();
  });
  AAdjuster->SetOnChanged([self] {
    if (self) self->AdjusterChanged();
  });
  FOldPosx = static_cast<float>(x());
  FOldPosY = static_cast<float>(y());
  FCoordinateContent = GetCoordinateContent();
  AAdjuster->AsControl()->Repaint();
  Repaint();
}

// Runs during a drag: follows the points and hides the selection frame, while the bounds stay
// unfitted until AdjusterChanged. FIsChanging also keeps the text from being drawn.
void TFeskArrowBase::AdjusterChanging() {
  FIsChanging = true;
  if (IFeskPageWorker* worker = PageWorker()) {
    if (IFeskSelectFrame* frame = worker->GetSelFrame()) frame->SetVisible(false);
  }
  PullPointsFromAdjuster();
  BuildCurve();
  UpdateArrowAngles();
  Repaint();
}

void TFeskArrowBase::AdjusterChanged() {
  // Keep the text from before the drag now: FitBoundsToCurve overwrites FCoordinateContent, and
  // RecordCoordinateChange would then find no difference.
  const QString old = FCoordinateContent;
  FIsChanging = false;
  FitBoundsToCurve();
  WHVisibleOnInspector();
  DispatchEvent(std::make_unique<TFeskArrowPointChangedMessage>(FStartPoint, FEndPoint, FControlPoint), false);
  RecordCoordinateChange(old);
  Repaint();
}

// Adds a command with the old and new text only if they differ, so a drag that ends where it began
// leaves none.
void TFeskArrowBase::RecordCoordinateChange(const QString& AOldText) {
  FCoordinateContent = GetCoordinateContent();
  if (FCoordinateContent == AOldText) return;
  AddComponentToPropertyCmd(this, QStringLiteral("CoordinateContent"), AOldText, FCoordinateContent);
}

// Hands the new point over before the fit, which would otherwise pull the previous one from a
// bound adjuster.
void TFeskArrowBase::SetStartPoint(QPointF Value) {
  if (Adjuster() == nullptr) return;
  FStartPoint = Value;
  Adjuster()->SetStartAbsolutePoint(ToAbsolute(Value));
  FitBoundsToCurve();
}

void TFeskArrowBase::SetEndPoint(QPointF Value) {
  if (Adjuster() == nullptr) return;
  FEndPoint = Value;
  Adjuster()->SetEndAbsolutePoint(ToAbsolute(Value));
  FitBoundsToCurve();
}

void TFeskArrowBase::SetControlPoint(QPointF Value) {
  FControlPoint = Value;
  if (IsBoundToAdjuster()) Adjuster()->SetControlAbsolutePoint(ToAbsolute(Value));
  FitBoundsToCurve();
}

// A true value puts the control point midway between the ends, which makes the curve a straight
// line, and hides its handle. A false value shows the handle again and leaves the points as they
// are.
void TFeskArrowBase::SetIsCurved(bool Value) {
  const QString old = GetCoordinateContent();
  FIsCurved = Value;
  if (Value) {
    SetControlPoint(MidPoint(FStartPoint, FEndPoint));
    if (Adjuster() != nullptr) Adjuster()->SetIsControlPointVisible(false);
  } else if (Adjuster() != nullptr) {
    Adjuster()->SetIsControlPointVisible(true);
  }
  RecordCoordinateChange(old);
  Repaint();
}

// For a straight connector, allows only the size that can change without turning it: the height
// when both ends share an x, the width when they share a y, neither when it slants.
void TFeskArrowBase::WHVisibleOnInspector() {
  if (!FIsCurved) return;
  // qFuzzyCompare does not work for values near zero, such as a start at 0, so both sides are
  // raised by 1.
  const auto same = [](qreal a, qreal b) { return qFuzzyCompare(1.0f + static_cast<float>(a), 1.0f + static_cast<float>(b)); };
  if (same(FStartPoint.x(), FEndPoint.x())) {
    SetSizeModes({TDirection::SmVert});
    SetPropEnabled(QStringLiteral("Width"), false);
    SetPropEnabled(QStringLiteral("Height"), true);
  } else if (same(FStartPoint.y(), FEndPoint.y())) {
    SetSizeModes({TDirection::SmHori});
    SetPropEnabled(QStringLiteral("Width"), true);
    SetPropEnabled(QStringLiteral("Height"), false);
  } else {
    SetSizeModes(TComSizeModes());
    SetPropEnabled(QStringLiteral("Width"), false);
    SetPropEnabled(QStringLiteral("Height"), false);
  }
}

void TFeskArrowBase::SetIsDrawTextAllowed(bool Value) {
  FIsDrawTextAllowed = Value;
  Repaint();
}

// Moves the end with the larger x to the new width: a start at (0,0) and an end at (120,0) with
// Value 200 give an end at (200,0). On a straight connector the control point then goes back to
// the middle, or the line could bend.
void TFeskArrowBase::SetWidth(float Value) {
  if (Value == Width()) return;
  TFeskTextComponent::SetWidth(Value);
  if (FStartPoint.x() > FEndPoint.x()) {
    SetStartPoint(QPointF(Value, FStartPoint.y()));
  } else {
    SetEndPoint(QPointF(Value, FEndPoint.y()));
  }
  if (Adjuster() != nullptr && FIsCurved) {
    FControlPoint = (FStartPoint + FEndPoint) / 2;
    Adjuster()->SetControlAbsolutePoint(ToAbsolute(FControlPoint));
    FitBoundsToCurve();
  }
}

void TFeskArrowBase::SetHeight(float Value) {
  if (Value == Height()) return;
  TFeskTextComponent::SetHeight(Value);
  if (FStartPoint.y() > FEndPoint.y()) {
    SetStartPoint(QPointF(FStartPoint.x(), Value));
  } else {
    SetEndPoint(QPointF(FEndPoint.x(), Value));
  }
  if (Adjuster() != nullptr && FIsCurved) {
    FControlPoint = (FStartPoint + FEndPoint) / 2;
    Adjuster()->SetControlAbsolutePoint(ToAbsolute(FControlPoint));
    FitBoundsToCurve();
  }
}

QVariant TFeskArrowBase::itemChange(GraphicsItemChange change, const QVariant& value) {
  const QVariant result = TFeskTextComponent::itemChange(change, value);
  // Moves made by a fit or before construction ends are skipped. For others the scene points have
  // changed with the position, so a bound adjuster gets them anew.
  if (change == ItemPositionHasChanged && !FIsFitting && FIsConstructed) {
    FMoveOffset = QPointF(x() - FOldPosx, y() - FOldPosY);
    FOldPosx = static_cast<float>(x());
    FOldPosY = static_cast<float>(y());
    if (IsBoundToAdjuster()) {
      PushPointsToAdjuster();
      AdjusterRectFollows();
    }
  }
  return result;
}

void TFeskArrowBase::Resize() {
  TFeskTextComponent::Resize();
  AdjusterRectFollows();
}

// Plain setters.

void TFeskArrowBase::SetColor(TAlphaColor Value) {
  TFeskTextComponent::SetColor(Value);
  DropHeadBitmaps();
  Repaint();
}

void TFeskArrowBase::SetArrowPointShowModes(const TFeskArrowPointShowModes& Value) {
  FArrowPointShowModes = Value;
  // Heads widen the curve's bounds, so adding or removing one needs a new fit.
  FitBoundsToCurve();
  Repaint();
}

void TFeskArrowBase::SetThickness(const TRange* Value) {
  if (Value == nullptr) return;
  FThickness->CopyFrom(Value);
  FitBoundsToCurve();
  Repaint();
}

void TFeskArrowBase::SetDashMode(TFeskStrokeDash Value) {
  FDashMode = Value;
  Repaint();
}

void TFeskArrowBase::SetTextBackgroundColor(TAlphaColor Value) {
  FTextBackgroundColor = Value;
  Repaint();
}

void TFeskArrowBase::SetTextBorderColor(TAlphaColor Value) {
  FTextBorderColor = Value;
  Repaint();
}

void TFeskArrowBase::SetIsTextPosCenter(bool Value) {
  FIsTextPosCenter = Value;
  Repaint();
}

bool TFeskArrowBase::IsTextModelName() const {
  TFeskComModel* model = Model();
  const QString name = model != nullptr ? model->GetDisplayName() : QString();
  return FText.compare(name, Qt::CaseInsensitive) == 0;
}

void TFeskArrowBase::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  if (FText.isEmpty() || IsTextModelName()) FText.clear();
  // boundingRect includes FTextRect, so Qt is told before it is emptied. The next draw that shows
  // text measures it again.
  prepareGeometryChange();
  FTextRect = QRectF();
  Repaint();
}

// Storage.

void TFeskArrowBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("controlPoint"), StoredPointText(FControlPoint));
  WriteXmlString(QStringLiteral("startPoint"), StoredPointText(FStartPoint));
  WriteXmlString(QStringLiteral("endPoint"), StoredPointText(FEndPoint));
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
  WriteXmlString(QStringLiteral("dashMode"), EnumToStored(FDashMode));
  WriteXmlString(QStringLiteral("textBackgroundColor"), ColorToStored(FTextBackgroundColor));
  WriteXmlString(QStringLiteral("textBorderColor"), ColorToStored(FTextBorderColor));
  WriteXmlInteger(QStringLiteral("showStartArrow"),
                  FArrowPointShowModes.Contains(TFeskArrowPointShowMode::maStartArrow) ? 1 : 0);
  WriteXmlInteger(QStringLiteral("showEndArrow"),
                  FArrowPointShowModes.Contains(TFeskArrowPointShowMode::maEndArrow) ? 1 : 0);
  WriteXmlBoolean(QStringLiteral("isCurved"), FIsCurved);
  WriteXmlBoolean(QStringLiteral("isTextPosCenter"), FIsTextPosCenter);
}

void TFeskArrowBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  FStartPoint = StoredConnectorPoint(ReadXmlString(QStringLiteral("startPoint")));
  FEndPoint = StoredConnectorPoint(ReadXmlString(QStringLiteral("endPoint")));
  FControlPoint = StoredConnectorPoint(ReadXmlString(QStringLiteral("controlPoint")));
  // All three points must be read first, as the limit is measured from the lowest x and y among
  // them.
  HoldConnectorSpread({&FStartPoint, &FEndPoint, &FControlPoint});
  TRange thickness;
  thickness.CopyFrom(FThickness.get());
  thickness.Value = thickness.Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  FThickness->CopyFrom(&thickness);
  SetDashMode(StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("dashMode"))));
  SetTextBackgroundColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("textBackgroundColor"))));
  SetTextBorderColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("textBorderColor"))));
  FArrowPointShowModes = TFeskArrowPointShowModes();
  if (ReadXmlInteger(QStringLiteral("showStartArrow")) == 1) FArrowPointShowModes.Include(TFeskArrowPointShowMode::maStartArrow);
  if (ReadXmlInteger(QStringLiteral("showEndArrow")) == 1) FArrowPointShowModes.Include(TFeskArrowPointShowMode::maEndArrow);
  FIsCurved = ReadXmlBoolean(QStringLiteral("isCurved"));
  // A straight connector takes its control point from the ends and drops the stored one, which was
  // rounded on its own.
  if (FIsCurved) FControlPoint = MidPoint(FStartPoint, FEndPoint);
  SetIsTextPosCenter(ReadXmlBoolean(QStringLiteral("isTextPosCenter")));
  FitBoundsToCurve();
}

void TFeskArrowBase::Reload(pugi::xml_node ComNode) { XMLToProperty(ComNode); }

// Geometry.

QRectF TFeskArrowBase::boundingRect() const {
  // Has to cover all that DrawCom paints; the text and head rects join once they are known.
  QRectF r = LocalRect().united(FCurveRect);
  if (!FTextRect.isEmpty()) r = r.united(FTextRect);
  if (!FStartArrowRect.isEmpty()) r = r.united(FStartArrowRect);
  if (!FEndArrowRect.isEmpty()) r = r.united(FEndArrowRect);
  return r;
}

QPainterPath TFeskArrowBase::shape() const {
  QPainterPath path;
  path.addRect(LocalRect());
  return path;
}

// Tests a square around each curve sample. A pen of 2 gives half a side of 6, and a thicker pen
// gives a smaller margin.
bool TFeskArrowBase::DoContainSelectionPoint(QPointF APoint) {
  const qreal half = 8 - PenWidth();
  for (const QPointF& p : FCurvePoints) {
    if (std::abs(APoint.x() - p.x()) <= half && std::abs(APoint.y() - p.y()) <= half) return true;
  }
  return FTextRect.contains(APoint) || FStartArrowRect.contains(APoint) || FEndArrowRect.contains(APoint);
}

bool TFeskArrowBase::IntersectsWith(const QRectF& ARect) {
  const qreal half = 8 - PenWidth();
  for (const QPointF& p : FCurvePoints) {
    const QRectF box = mapRectToParent(QRectF(p.x() - half, p.y() - half, 2 * half, 2 * half));
    if (box.intersects(ARect)) return true;
  }
  for (const QRectF& r : {FTextRect, FStartArrowRect, FEndArrowRect}) {
    if (!r.isEmpty() && mapRectToParent(r).intersects(ARect)) return true;
  }
  return false;
}

QRectF TFeskArrowBase::GetValidBound() {
  QRectF bound = TFeskTextComponent::GetValidBound();
  // This may be asked before any paint has measured the text.
  if (FTextRect.isEmpty()) UpdateTextRect();
  const QRectF text = FTextRect.translated(Position());
  if (text.left() < bound.left()) bound.setLeft(text.left());
  if (text.top() < bound.top()) bound.setTop(text.top());
  if (text.right() > bound.right()) bound.setRight(text.right());
  if (text.bottom() > bound.bottom()) bound.setBottom(text.bottom());
  return bound;
}

bool TFeskArrowBase::GetSelectionPath(QPainterPath& APath) {
  APath = QPainterPath();
  APath.moveTo(FStartPoint);
  APath.quadTo(FControlPoint, FEndPoint);
  return true;
}

float TFeskArrowBase::GetSelectionStrokeThickness() { return PenWidth(); }

// Painting.

void TFeskArrowBase::GetDrawPoints(QPointF& AStart, QPointF& AControl, QPointF& AEnd) const {
  AStart = FStartPoint;
  AControl = FControlPoint;
  AEnd = FEndPoint;
  // Only straight connectors with an odd pen width are snapped to half pixels, where a level or
  // upright stroke covers whole pixels: (10.3,20.7) is drawn at (10.5,19.5). The copies change,
  // not the stored points.
  if (!FIsCurved || static_cast<int>(PenWidth()) % 2 == 0) return;
  for (QPointF* p : {&AStart, &AControl, &AEnd}) {
    *p = QPointF(std::trunc(p->x()) + 0.5, std::trunc(p->y()) - 0.5);
  }
}

// Builds the heads that a change of colour or angle has dropped: tinted first, then turned.
// Otherwise the cached images are used again.
void TFeskArrowBase::doBeforePaint() {
  TFeskTextComponent::doBeforePaint();
  if (!Start_bmp_arrow) {
    Start_bmp_arrow = std::make_unique<QImage>(ChangeBitmapColor(FArrowOriginBmp, Color()));
    if (!Start_bmp_arrow->isNull()) RotateBitmap(*Start_bmp_arrow, FStartRotationAngle);
  }
  if (!End_bmp_arrow) {
    End_bmp_arrow = std::make_unique<QImage>(ChangeBitmapColor(FArrowOriginBmp, Color()));
    if (!End_bmp_arrow->isNull()) RotateBitmap(*End_bmp_arrow, FEndRotationAngle);
  }
}

void TFeskArrowBase::UpdateTextRect() {
  const QFontMetricsF metrics(GetTextFont());
  const QSizeF size = metrics.size(0, FText);
  const qreal w = std::ceil(size.width()) + 12;
  const qreal h = std::ceil(size.height()) + 6;
  const QPointF anchor = FIsTextPosCenter ? FCurveCenterPoint : FStartPoint;
  const QRectF rect(RoundHalfEven(anchor.x() - w / 2), RoundHalfEven(anchor.y() - h / 2), w, h);
  if (rect == FTextRect) return;
  prepareGeometryChange();
  FTextRect = rect;
}

void TFeskArrowBase::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr || !FThickness) return;
  TAlphaColor color = Color();
  // The highlight is for editing only: on hover, or when selected while the adjuster is hidden.
  if (!IsPaintingPreview()) {
    const bool adjusterHidden = Adjuster() != nullptr && !Adjuster()->AsControl()->isVisible();
    if (IsHovered() || (IsSelected() && adjusterHidden)) color = kConnectorHighlight;
  }
  TStrokeBrush pen(TBrushKind::Solid, color, PenWidth());
  pen.Dash = GetDashMode(FDashMode);
  pen.Cap = TStrokeCap::Flat;
  QPointF start, control, end;
  GetDrawPoints(start, control, end);
  QPainterPath path;
  path.moveTo(start);
  path.quadTo(control, end);
  canvas->DrawPath(path, 1, pen);

  if (FArrowPointShowModes.Contains(TFeskArrowPointShowMode::maStartArrow) && Start_bmp_arrow &&
      !Start_bmp_arrow->isNull()) {
    // Kept for hit tests and boundingRect, and emptied below when no head is drawn, so a hidden
    // head cannot be hit.
    FStartArrowRect = GetArrowHeadRect(FStartPoint);
    canvas->DrawBitmap(*Start_bmp_arrow, QRectF(Start_bmp_arrow->rect()), FStartArrowRect, 1);
  } else {
    FStartArrowRect = QRectF();
  }
  if (FArrowPointShowModes.Contains(TFeskArrowPointShowMode::maEndArrow) && End_bmp_arrow &&
      !End_bmp_arrow->isNull()) {
    FEndArrowRect = GetArrowHeadRect(FEndPoint);
    canvas->DrawBitmap(*End_bmp_arrow, QRectF(End_bmp_arrow->rect()), FEndArrowRect, 1);
  } else {
    FEndArrowRect = QRectF();
  }

  ApplyCanvasFont();
  // Everything after this belongs to the text box, which is left out during a drag.
  if (!FIsDrawTextAllowed || FText.isEmpty() || IsTextModelName() || FIsChanging) return;
  UpdateTextRect();
  const qreal half = PenWidth() / 2.0;
  const QRectF box = FTextRect.adjusted(half, half, -half, -half);
  canvas->FillRect(box, 5, 5, AllCorners(), 1, TBrush(TBrushKind::Solid, FTextBackgroundColor));
  canvas->DrawRect(box, 5, 5, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, FTextBorderColor, 1));
  canvas->Fill() = TBrush(TBrushKind::Solid, TextColor());
  // The 6 on each side makes up the 12 that UpdateTextRect added to the width.
  canvas->FillText(FTextRect.adjusted(6, 0, -6, 0), FText, false, 1, {}, TransTextHAlign(GetTextHAlign()),
                   TTextAlign::Center);
}

// The editor strokes the selection path; the connector draws no frame.
void TFeskArrowBase::DrawSelectionState() {}

// ---------------------------------------------------------------- TFeskLine

void TFeskLine::DoConstruct() {
  TFeskArrowBase::DoConstruct();
  // Comes after the base construction, which turns both heads on; the setter also refits the
  // bounds without them.
  SetArrowPointShowModes(TFeskArrowPointShowModes());
}

}  // namespace tavlo
