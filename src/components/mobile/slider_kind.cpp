/*
 * Draws a horizontal slider and turns the pointer's x into a progress from 0 to 100. Entering
 * preview hooks the window's mouse events: a press inside the component sets the value and
 * FMousestate, later moves follow the pointer, and the release clears the flag. DrawCom places the
 * knob from the same FProgress, so code that changes it directly has to call Repaint as well. Of
 * the range, the XML code here stores the value alone.
 */
#include "components/mobile/slider_kind.h"

#include <algorithm>

#include "foundation/rounding.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kMobileSliderRestColor = 0xFF666666u;
constexpr float kMobileSliderHaloOpacity = 0.8f;
constexpr qreal kMobileSliderHaloWidth = 8;

}  // namespace

TFeskSlider::TFeskSlider(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                         int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FProgress(std::make_unique<TRange>(30, 0, 100, 10)) {}

// The hooks are bound to this object, so they have to go before it does.
TFeskSlider::~TFeskSlider() { UnhookPreviewMouse(); }

void TFeskSlider::DoConstruct() {
  TFeskComponent::DoConstruct();
  FColor = 0xFF41C7DBu;
  SetMinSize(QSizeF(29, 26));
  SetSizeModes(TComSizeModes{TDirection::SmHori});
  FIsAutoDrawlSkin = false;
  SetSize(QSizeF(240, 26));
}

// Copies into the existing range, so the pointer handed out by Progress() stays valid.
void TFeskSlider::SetProgress(const TRange* Value) {
  FProgress->CopyFrom(Value);
  Repaint();
}

void TFeskSlider::doSetIsPreview(bool Value) {
  TFeskComponent::doSetIsPreview(Value);
  if (Value) {
    FHooks.Hook(*this, MakeHook<TMouseEvent>(this, &TFeskSlider::DoPreviewMouseDown),
                MakeHook<TMouseEvent>(this, &TFeskSlider::DoPreviewMouseUp),
                MakeHook<TMouseMoveEvent>(this, &TFeskSlider::DoPreviewMouseMove));
  } else {
    UnhookPreviewMouse();
  }
}

// Ends a drag too: once unhooked, no release would arrive here to clear the flag.
void TFeskSlider::UnhookPreviewMouse() {
  FHooks.UnHook();
  FMousestate = false;
}

// Without travel (as wide as high) every press reads 0.
float TFeskSlider::PressProgress(qreal AX) const {
  const qreal w = Width();
  const qreal h = Height();
  // At 240 by 26 the travel is 214: x 12 reads 0 and x 107 reads 50.
  const qreal travel = w - h;
  if (travel <= 0 || AX < h / 2) return 0;
  if (AX > travel) return 100;
  return static_cast<float>(AX / travel * 100);
}

float TFeskSlider::DragProgress(qreal AX) const {
  const qreal w = Width();
  const qreal h = Height();
  const qreal travel = w - h;
  if (travel <= 0 || AX < h / 2) return 0;
  if (AX > w - h / 2) return 100;
  // Between travel and w - h / 2 the quotient passes 100, as at x 220 of a 240 by 26 slider
  // (102.8), hence the clamp.
  return static_cast<float>(std::clamp(AX / travel * 100, 0.0, 100.0));
}

void TFeskSlider::DoPreviewMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  const QPointF local = TComWindowHooks::FormToLocal(*this, X, Y);
  if (!LocalRect().contains(local)) return;
  FProgress->Value = PressProgress(local.x());
  Repaint();
  FMousestate = true;
  FHooks.SetStopScroll(true);
}

void TFeskSlider::DoPreviewMouseMove(QObject*, Qt::KeyboardModifiers, float X, float Y) {
  // There is no hit test here, so a drag goes on when the pointer leaves the slider.
  if (FMousestate) FProgress->Value = DragProgress(TComWindowHooks::FormToLocal(*this, X, Y).x());
  Repaint();
}

void TFeskSlider::DoPreviewMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float, float) {
  FMousestate = false;
  FHooks.SetStopScroll(false);
}

void TFeskSlider::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const qreal w = Width();
  const qreal h = Height();
  const qreal travel = std::max<qreal>(0, w - h);
  const float progress = FProgress->Value;
  // At 240 by 26 and progress 30, 64.2 rounds to 64 and the knob's centre lies at 77.
  const qreal cx = RoundHalfEven(travel * progress / 100) + h / 2;
  const qreal y = h / 2;
  if (progress > 0) {
    canvas->DrawLine(QPointF(1, y), QPointF(cx, y), 1, TStrokeBrush(TBrushKind::Solid, Color(), 2));
  }
  if (progress < 100) {
    canvas->DrawLine(QPointF(cx, y), QPointF(w - 1, y), 1, TStrokeBrush(TBrushKind::Solid, kMobileSliderRestColor, 2));
  }
  const QRectF knob(cx - h / 2, 0, h, h);
  const TBrush fill(TBrushKind::Solid, Color());
  canvas->FillEllipse(knob, kMobileSliderHaloOpacity, fill);
  canvas->FillEllipse(knob.adjusted(kMobileSliderHaloWidth, kMobileSliderHaloWidth, -kMobileSliderHaloWidth,
                                    -kMobileSliderHaloWidth),
                      1, fill);
}

void TFeskSlider::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("progress"), FProgress->Value);
}

void TFeskSlider::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // A stored value may lie outside the range, while the knob's place relies on 0 to 100.
  FProgress->Value = FProgress->Clamped(ReadXmlFloat(QStringLiteral("progress")));
  Repaint();
}

}  // namespace tavlo
