/*
 * Turns mouse positions into a value and the value back into a drawn knob, along a horizontal or a
 * vertical track. Entering preview attaches the window hooks and leaving it detaches them; in
 * between, an accepted press stores a value and starts a drag, moves update the value and a
 * release ends the drag. The base class does this along with storage and the choice of colours,
 * while the subclasses supply the formulas for their axis. Pressing, dragging and drawing have
 * separate formulas, so a change to a knob's size means going over all three.
 */
#include "components/basic/slider_kinds.h"

#include <QPainterPath>
#include <cmath>

#include "components/base/fesk_factory.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kSliderDisabledColor = 0xFFCCCCCCu;
// Length of the pointed knob along the track. PressValue, DragValue and the path points spell out
// their 4s and 8s, so they do not follow a change made here.
constexpr float kSliderPointedLength = 8;

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
QPointF SliderRoundedPoint(QPointF p) { return {RoundHalfEven(p.x()), RoundHalfEven(p.y())}; }

// Rounds the two corners, not origin and size, so that both edges land on whole coordinates: a
// knob from 55.8 to 69.8 becomes 56 to 70.
QRectF SliderRoundedRect(const QRectF& r) {
  return QRectF(SliderRoundedPoint(r.topLeft()), SliderRoundedPoint(r.bottomRight()));
}

}  // namespace

// --- Common -----------------------------------------------------------------------

TFeskSliderBase::TFeskSliderBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                 IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FProgress(std::make_unique<TRange>(30, 0, 100, 10)) {
  RegisterPublishedEnums<TFeskComStatus2, TSliderShapeType>();
}

// The hooks are bound to this object's methods, so they are removed before its members are
// destroyed.
TFeskSliderBase::~TFeskSliderBase() { UnHook(); }

void TFeskSliderBase::SetProgress(const TRange* Value) {
  FProgress->CopyFrom(Value);
  Repaint();
}

void TFeskSliderBase::SetTrackColor(TAlphaColor Value) {
  if (FTrackColor == Value) return;
  FTrackColor = Value;
  Repaint();
}

void TFeskSliderBase::SetSliderColor(TAlphaColor Value) {
  if (FSliderColor == Value) return;
  FSliderColor = Value;
  Repaint();
}

void TFeskSliderBase::SetSliderShapeType(TSliderShapeType Value) {
  FSliderShapeType = Value;
  Repaint();
}

// The repaint follows the base call because DrawCom picks the colours from the status.
void TFeskSliderBase::SetStatus(TFeskComStatus2 Value) {
  TFeskComponent::SetStatus(Value);
  Repaint();
}

void TFeskSliderBase::doSetIsPreview(bool Value) {
  TFeskComponent::doSetIsPreview(Value);
  if (Value) {
    Hook();
  } else {
    UnHook();
  }
}

void TFeskSliderBase::Hook() {
  FHooks.Hook(*this, MakeHook<TMouseEvent>(this, &TFeskSliderBase::FormMouseDown),
              MakeHook<TMouseEvent>(this, &TFeskSliderBase::FormMouseUp),
              MakeHook<TMouseMoveEvent>(this, &TFeskSliderBase::FormMouseMove));
}

void TFeskSliderBase::UnHook() {
  FHooks.UnHook();
  // Leaving preview in the middle of a drag must not let the next preview start with the knob
  // following the mouse.
  FMousestate = false;
}

void TFeskSliderBase::FormMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  // The hooks report window coordinates, while the hit test and the value formulas work in the
  // slider's own.
  const QPointF local = TComWindowHooks::FormToLocal(*this, X, Y);
  if (!LocalRect().contains(local) || Status() != TFeskComStatus2::MsEnabled) return;
  FProgress->Value = PressValue(local);
  Repaint();
  FMousestate = true;
  FHooks.SetStopScroll(true);
}

void TFeskSliderBase::FormMouseMove(QObject*, Qt::KeyboardModifiers, float X, float Y) {
  // Moves arrive for the whole window; just those after an accepted press count. There is no hit
  // test, so the drag goes on when the pointer leaves the slider.
  if (!FMousestate) return;
  FProgress->Value = DragValue(TComWindowHooks::FormToLocal(*this, X, Y));
  Repaint();
}

// Neither button nor position is looked at, so a release outside the slider ends the drag too.
void TFeskSliderBase::FormMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float, float) {
  FMousestate = false;
  FHooks.SetStopScroll(false);
}

void TFeskSliderBase::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const bool disabled = Status() == TFeskComStatus2::MsDisabled;
  // Disabling replaces both colours for this drawing alone; the stored ones return with the
  // status.
  DrawSlider(*canvas, disabled ? kSliderDisabledColor : FTrackColor,
             disabled ? kSliderDisabledColor : FSliderColor);
}

void TFeskSliderBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  // The value alone is stored, without the bounds of the range. The names here must match those in
  // XMLToProperty.
  WriteXmlFloat(QStringLiteral("progress"), FProgress->Value);
  WriteXmlString(QStringLiteral("sliderColor"), ColorToStored(FSliderColor));
  WriteXmlString(QStringLiteral("trackColor"), ColorToStored(FTrackColor));
  WriteXmlString(QStringLiteral("sliderShapeType"), EnumToStored(FSliderShapeType));
  WriteXmlString(QStringLiteral("state"), EnumToStored(Status()));
}

void TFeskSliderBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // Clamping keeps a stored number outside the range from placing the knob off its track.
  FProgress->Value = FProgress->Clamped(ReadXmlFloat(QStringLiteral("progress")));
  SetSliderColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("sliderColor"))));
  SetTrackColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("trackColor"))));
  // The qualified call goes past this class's SetStatus and its Repaint.
  TFeskComponent::SetStatus(StoredToEnum<TFeskComStatus2>(ReadXmlString(QStringLiteral("state"))));
  FSliderShapeType = StoredToEnum<TSliderShapeType>(ReadXmlString(QStringLiteral("sliderShapeType")));
}

// --- Horizontal ---------------------------------------------------------------------

TFeskHSliderEx::TFeskHSliderEx(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskSliderBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskHSliderEx::DoConstruct() {
  TFeskSliderBase::DoConstruct();
  SetSizeModes(TComSizeModes{TDirection::SmHori});
  // At this smallest size the divisors of the value formulas, w - 4, w - 8 and w - h, are 46, 42
  // and 36, well above zero.
  SetMinSize(QSizeF(50, 14));
  FIsAutoDrawlSkin = false;
  SetSize(QSizeF(200, 14));
}

float TFeskHSliderEx::PressValue(QPointF APoint) const {
  const float x = static_cast<float>(APoint.x());
  const float w = Width();
  const float h = Height();
  // At width 200 the divisor is 196: x = 98 gives 50, and the last 4 units give 100.
  if (SliderShapeType() == TSliderShapeType::SIncisive) return x <= w - 4 ? x / (w - 4) * 100 : 100;
  // The other knobs are as long as the slider is high. At 200 by 14 the divisor is 186: x = 93
  // gives 50, and from 186 on the result is 100.
  return x <= w - h ? x / (w - h) * 100 : 100;
}

float TFeskHSliderEx::DragValue(QPointF APoint) const {
  const float x = static_cast<float>(APoint.x());
  const float w = Width();
  const float h = Height();
  if (SliderShapeType() == TSliderShapeType::SIncisive) {
    // A drag may run past either end, so both are cut off. At width 200, x = 3 gives 0, x = 96
    // gives 50 and x = 193 gives 100.
    if (x < 4) return 0;
    return x <= w - 8 ? x / (w - 8) * 100 : 100;
  }
  if (x < h / 2) return 0;
  return x <= w - h / 2 ? x / (w - h) * 100 : 100;
}

void TFeskHSliderEx::DrawSlider(TCanvas& ACanvas, TAlphaColor ATrack, TAlphaColor AKnob) {
  const QRectF r = LocalRect();
  const float w = Width();
  const float h = Height();
  const float p = Progress()->Value;
  const qreal cy = RoundHalfEven(r.center().y());
  ACanvas.DrawLine(QPointF(r.left() + 2, cy), QPointF(r.right() - 2, cy), 1,
                   TStrokeBrush(TBrushKind::Solid, ATrack, 2));
  const TBrush knob(TBrushKind::Solid, AKnob);
  switch (SliderShapeType()) {
    case TSliderShapeType::SCircle: {
      // Left edge of the knob, which travels w - h. At 200 by 14 with value 30 it lies 55.8 from
      // the left, rounded to 56 when filled.
      const qreal x = (w - h) / 100 * p + r.left();
      ACanvas.FillEllipse(SliderRoundedRect(QRectF(x, r.top(), h, h)), 1, knob);
      break;
    }
    case TSliderShapeType::SIncisive: {
      // Centre of the knob, hence the added 4, half its length. At width 200 with value 30 this is
      // 57.6 + 4 = 61.6, rounded to 62, and the body spans 58 to 66.
      const qreal x = (w - kSliderPointedLength) / 100 * p + r.left() + 4;
      const QPointF p1 = SliderRoundedPoint(QPointF(x, r.top() + 1));
      const QPointF p2 = SliderRoundedPoint(QPointF(x, r.bottom() - 1));
      // Starts at the tip on top, goes down the right side and back up the left; the shoulders lie
      // 3 below the tip.
      QPainterPath path(p1);
      path.lineTo(p1.x() + 4, p1.y() + 3);
      path.lineTo(p1.x() + 4, p2.y());
      path.lineTo(p1.x() - 4, p2.y());
      path.lineTo(p1.x() - 4, p1.y() + 3);
      path.closeSubpath();
      ACanvas.FillPath(path, 1, knob);
      break;
    }
    case TSliderShapeType::SSquare: {
      const qreal x = (w - h) / 100 * p + r.left();
      ACanvas.FillRect(SliderRoundedRect(QRectF(QPointF(x, r.top()), QPointF(x + h, r.bottom()))), 0, 0,
                       AllCorners(), 1, knob);
      break;
    }
  }
}

// --- Vertical -------------------------------------------------------------------------

TFeskVSliderEx::TFeskVSliderEx(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskSliderBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskVSliderEx::DoConstruct() {
  TFeskSliderBase::DoConstruct();
  SetSizeModes(TComSizeModes{TDirection::SmVert});
  // The horizontal minimum with its sides swapped, which keeps the divisors h - 4, h - 8 and h - w
  // positive in the same way.
  SetMinSize(QSizeF(14, 50));
  FIsAutoDrawlSkin = false;
  SetSize(QSizeF(14, 200));
}

float TFeskVSliderEx::PressValue(QPointF APoint) const {
  const float y = static_cast<float>(APoint.y());
  const float w = Width();
  const float h = Height();
  if (SliderShapeType() == TSliderShapeType::SIncisive) {
    // Measured from the bottom and subtracted from 100, so the value grows downwards. At height
    // 200, y = 102 gives 100 - 98 / 196 * 100 = 50.
    return y < 4 ? 0 : 100 - (h - y) / (h - 4) * 100;
  }
  // At 14 by 200 the first 14 units give 0 and y = 107 gives 100 - 93 / 186 * 100 = 50.
  return y < w ? 0 : 100 - (h - y) / (h - w) * 100;
}

float TFeskVSliderEx::DragValue(QPointF APoint) const {
  const float y = static_cast<float>(APoint.y());
  const float w = Width();
  const float h = Height();
  if (SliderShapeType() == TSliderShapeType::SIncisive) {
    // At height 200, y below 8 gives 0, y = 104 gives 50 and y beyond 196 gives 100.
    if (y < 8) return 0;
    return y <= h - 4 ? 100 - (h - y) / (h - 8) * 100 : 100;
  }
  if (y < w) return 0;
  return y <= h - w / 2 ? 100 - (h - y) / (h - w) * 100 : 100;
}

void TFeskVSliderEx::DrawSlider(TCanvas& ACanvas, TAlphaColor ATrack, TAlphaColor AKnob) {
  const QRectF r = LocalRect();
  const float w = Width();
  const float h = Height();
  // The knob is placed from the bottom edge, so the distance still to go is needed: value 30
  // leaves 70.
  const float q = 100 - Progress()->Value;
  const qreal cx = RoundHalfEven(r.center().x());
  ACanvas.DrawLine(QPointF(cx, r.top() + 1), QPointF(cx, r.bottom() - 1), 1,
                   TStrokeBrush(TBrushKind::Solid, ATrack, 2));
  const TBrush knob(TBrushKind::Solid, AKnob);
  switch (SliderShapeType()) {
    case TSliderShapeType::SCircle: {
      // Top edge of the knob. At 14 by 200 with value 30 it is 200 - 14 - 1.86 * 70 = 55.8; value
      // 100 puts the knob against the bottom.
      const qreal y = r.bottom() - w - (h - w) / 100 * q;
      ACanvas.FillEllipse(SliderRoundedRect(QRectF(r.left(), y, w, w)), 1, knob);
      break;
    }
    case TSliderShapeType::SIncisive: {
      const qreal y = r.bottom() - kSliderPointedLength - (h - kSliderPointedLength) / 100 * q;
      // The 4 is added after rounding, which moves from the knob's top edge to its middle and
      // keeps the coordinate whole.
      const QPointF a = SliderRoundedPoint(QPointF(r.right() - 1, y)) + QPointF(0, 4);
      const QPointF c = SliderRoundedPoint(QPointF(r.left() + 1, y)) + QPointF(0, 4);
      // The tip points right, at the middle of the knob's 8 units, with the shoulders 3 to its
      // left.
      QPainterPath path(a);
      path.lineTo(a.x() - 3, a.y() + 4);
      path.lineTo(c.x(), a.y() + 4);
      path.lineTo(c.x(), a.y() - 4);
      path.lineTo(a.x() - 3, a.y() - 4);
      path.closeSubpath();
      ACanvas.FillPath(path, 1, knob);
      break;
    }
    case TSliderShapeType::SSquare: {
      // Same travel as the circle; the rectangle takes the full width and is w high.
      const qreal y = r.bottom() - w - (h - w) / 100 * q;
      ACanvas.FillRect(SliderRoundedRect(QRectF(QPointF(r.left(), y), QPointF(r.right(), y + w))), 0, 0,
                       AllCorners(), 1, knob);
      break;
    }
  }
}

void RegisterSliderKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskHSliderEx>(QStringLiteral("HSlider"));
  AFactory.RegisterKind<TFeskVSliderEx>(QStringLiteral("VSlider"));
}

}  // namespace tavlo
