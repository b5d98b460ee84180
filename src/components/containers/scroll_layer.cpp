/*
 * Scrolls a content control by moving it to the negative of the scroll position, with draggable
 * bars on desktop and a fading strip on mobile. The layer takes no hits itself: it hooks the form
 * manager's mouse events and works out from the pointer position whether a gesture concerns it.
 * Mouse moves pick the focused layer, which then handles drags and the wheel through ScrollBy.
 * Where a bar exists, its value is the scroll position and its change handler moves the content;
 * otherwise the layer's own fields hold the position. The extent, the window size and the scroll
 * flags together decide which bars are visible.
 */
#include "components/containers/scroll_layer.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "components/containers/scroll_view.h"
#include "foundation/rounding.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo {

namespace {
// Milliseconds between two fade steps.
constexpr int kFadeInterval = 20;
// Distance for one wheel event. HookMouseWheel uses just the sign of the delta, so a larger delta
// does not scroll further.
constexpr float kWheelStep = 50;

// Multiplies the colour's own alpha by the given one: an opaque colour with 0.3 comes out at 0.3.
QColor ToQColor(TAlphaColor c, float alpha) {
  QColor color = QColor::fromRgba(c);
  color.setAlphaF(std::clamp(color.alphaF() * alpha, 0.0f, 1.0f));
  return color;
}
}  // namespace

// Desktop bar.

TLayScrollBar::TLayScrollBar(Qt::Orientation AOrientation, QGraphicsItem* AParent)
    : TControl(AParent), FOrientation(AOrientation) {}

float TLayScrollBar::Length() const { return FOrientation == Qt::Vertical ? Height() : Width(); }

// With Max 500 and a window of 200 the range is 0 to 300, so 350 becomes 300. If the content is
// smaller than the window the range shrinks to 0. An unchanged value returns before the callbacks,
// and OnChange runs after FValue is set because handlers read Value() back.
void TLayScrollBar::SetValue(float AValue) {
  const float v = std::clamp(AValue, 0.0f, std::max(0.0f, FMax - FViewportSize));
  if (v == FValue) return;
  if (OnBeforeChange) OnBeforeChange(this);
  FValue = v;
  Repaint();
  if (OnChange) OnChange(this);
}

void TLayScrollBar::SetMax(float AValue) {
  FMax = AValue;
  // Clamps the current value to the new range, so shrinking the content can move the position and
  // run OnChange.
  SetValue(FValue);
  Repaint();
}

void TLayScrollBar::SetViewportSize(float AValue) {
  FViewportSize = AValue;
  SetValue(FValue);
  // The thumb's length depends on the window size, so a repaint is needed even when the value
  // stays the same.
  Repaint();
}

// The thumb takes the same share of the bar as the window does of the content, but at least 16.
// With length 200, Max 500, window 200 and value 150 it is 80 long and starts at 120 * 150 / 300 =
// 60. When everything fits the rectangle is empty and Paint draws no thumb.
QRectF TLayScrollBar::ThumbRect() const {
  const float length = Length();
  if (FMax <= 0 || FViewportSize >= FMax) return QRectF();
  const float thumb = std::max(16.0f, length * FViewportSize / FMax);
  const float start = (length - thumb) * FValue / std::max(1.0f, FMax - FViewportSize);
  return FOrientation == Qt::Vertical ? QRectF(2, start, Width() - 4, thumb) : QRectF(start, 2, thumb, Height() - 4);
}

void TLayScrollBar::Paint(QPainter* painter) {
  painter->fillRect(LocalRect(), QColor(0xF0, 0xF0, 0xF0));
  const QRectF thumb = ThumbRect();
  if (!thumb.isEmpty()) painter->fillRect(thumb, QColor(0xC1, 0xC1, 0xC1));
}

void TLayScrollBar::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  if (button != Qt::LeftButton) return;
  FDragging = true;
  // Moves are measured from this point and value, not from the previous move, so clamping at an
  // end does not build up an offset between pointer and thumb.
  FDragFrom = point;
  FDragValue = FValue;
}

void TLayScrollBar::MouseMove(Qt::KeyboardModifiers, QPointF point) {
  if (!FDragging) return;
  const QRectF thumb = ThumbRect();
  const float free = Length() - static_cast<float>(FOrientation == Qt::Vertical ? thumb.height() : thumb.width());
  if (free <= 0) return;
  const QPointF moved = point - FDragFrom;
  const float delta = static_cast<float>(FOrientation == Qt::Vertical ? moved.y() : moved.x());
  // Turns pointer travel into scroll distance. With 120 free units for a range of 300, moving 40
  // scrolls by 100.
  SetValue(FDragValue + delta * (FMax - FViewportSize) / free);
}

void TLayScrollBar::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) { FDragging = false; }

// Layer.

TScrollLay::TScrollLay(QGraphicsItem* AParent) : TControl(AParent) {
  // Lets the mouse through to the components below; the layer learns of it through the hooks
  // instead.
  SetHitTest(false);
  TFormUIManager& manager = GetRootUI().GetManager();
  manager.HookMouseDown(MakeHook<TMouseEvent>(this, &TScrollLay::HookMouseDown));
  manager.HookMouseUp(MakeHook<TMouseEvent>(this, &TScrollLay::HookMouseUp));
  manager.HookMouseMove(MakeHook<TMouseMoveEvent>(this, &TScrollLay::HookMouseMove));
  manager.HookMouseWheel(MakeHook<TMouseWheelEvent>(this, &TScrollLay::HookMouseWheel));
  FWheelHooked = true;
}

TScrollLay::~TScrollLay() {
  // The mouse down, move and wheel hooks test this state and return once destruction has begun.
  MarkDestroying();
  TFormUIManager& manager = GetRootUI().GetManager();
  // Mirrors the constructor, with hooks built from the same object and methods. A hook added there
  // needs its counterpart here, or the manager would keep calling a deleted layer.
  manager.UnHookMouseDown(MakeHook<TMouseEvent>(this, &TScrollLay::HookMouseDown));
  manager.UnHookMouseUp(MakeHook<TMouseEvent>(this, &TScrollLay::HookMouseUp));
  manager.UnHookMouseMove(MakeHook<TMouseMoveEvent>(this, &TScrollLay::HookMouseMove));
  manager.UnHookMouseWheel(MakeHook<TMouseWheelEvent>(this, &TScrollLay::HookMouseWheel));
  // The wheel hook may have left the main form's wheel scrolling stopped, and this layer can no
  // longer release it.
  manager.SetStopMainMouseWheel(false);
  if (FFadeTimer) FFadeTimer->stop();
  FFocusScrollLayer = nullptr;
}

// The bar's value wins because the user can drag the bar, which changes it without touching
// FHPosition.
float TScrollLay::GetHPosition() const { return FHScrollBar != nullptr ? FHScrollBar->Value() : FHPosition; }

float TScrollLay::GetVPosition() const { return FVScrollBar != nullptr ? FVScrollBar->Value() : FVPosition; }

void TScrollLay::SetHPosition(float Value) {
  if (Value != FHPosition) FHPosition = Value;
  if (FHScrollBar != nullptr) {
    FHScrollBar->SetValue(Value);
  }
  Repaint();
}

// A bar reports the scroll through its OnChange, so FOnVerScroll is called directly just when
// there is no bar. That direct call is made even if the value is unchanged.
void TScrollLay::SetVPosition(float Value) {
  if (Value != FVPosition) FVPosition = Value;
  if (FVScrollBar != nullptr) {
    FVScrollBar->SetValue(Value);
  } else if (FIsMobilePlatform && FOnVerScroll) {
    FOnVerScroll(this);
  }
  Repaint();
}

void TScrollLay::SetMaxValue(QSizeF Value) {
  FMaxValue = Value;
  if (FVScrollBar != nullptr) FVScrollBar->SetMax(static_cast<float>(Value.height()));
  if (FHScrollBar != nullptr) FHScrollBar->SetMax(static_cast<float>(Value.width()));
  // Runs after the new size is stored, as it compares the extent with the window.
  UpdateBarVisible();
  Repaint();
}

void TScrollLay::SetViewportSize(QSizeF Value) {
  FViewportSize = Value;
  if (FVScrollBar != nullptr) FVScrollBar->SetViewportSize(static_cast<float>(Value.height()));
  if (FHScrollBar != nullptr) FHScrollBar->SetViewportSize(static_cast<float>(Value.width()));
  UpdateBarVisible();
}

void TScrollLay::SetIsMobilePlatform(bool Value) {
  FIsMobilePlatform = Value;
  if (Value) {
    Repaint();
    return;
  }
  // Bars are created once, on the first call for desktop, and start from the state that the layer
  // has gathered so far.
  if (FVScrollBar == nullptr) {
    FVScrollBar = new TLayScrollBar(Qt::Vertical, this);
    FVScrollBar->SetMax(static_cast<float>(FMaxValue.height()));
    FVScrollBar->SetViewportSize(static_cast<float>(FViewportSize.height()));
    // The value comes after Max and the window size, since SetValue clamps against both. OnChange
    // is set last, so filling in the bar does not move the content.
    FVScrollBar->SetValue(FVPosition);
    FVScrollBar->OnChange = [this](QObject*) {
      // Scrolling down moves the content up: a value of 150 puts the viewport at y = -150. The x
      // position is left to the horizontal bar.
      if (FViewport != nullptr) FViewport->SetPosition(QPointF(FViewport->x(), -FVScrollBar->Value()));
      if (FOnVerScroll) FOnVerScroll(this);
    };
  }
  if (FHScrollBar == nullptr) {
    FHScrollBar = new TLayScrollBar(Qt::Horizontal, this);
    FHScrollBar->SetMax(static_cast<float>(FMaxValue.width()));
    FHScrollBar->SetViewportSize(static_cast<float>(FViewportSize.width()));
    FHScrollBar->SetValue(FHPosition);
    FHScrollBar->OnChange = [this](QObject*) {
      if (FViewport != nullptr) FViewport->SetPosition(QPointF(-FHScrollBar->Value(), FViewport->y()));
    };
  }
  UpdateBarVisible();
}

void TScrollLay::SetCanHoriScroll(bool Value) {
  FCanHoriScroll = Value;
  UpdateBarVisible();
}

void TScrollLay::SetCanVertScroll(bool Value) {
  FCanVertScroll = Value;
  UpdateBarVisible();
}

void TScrollLay::SetShowScrollBars(bool Value) {
  FShowScrollBars = Value;
  if (!Value) {
    // Stops a fade in progress at once, so the mobile strip does not linger after being switched
    // off.
    FIndicatorAlpha = 0;
    if (FFadeTimer) FFadeTimer->stop();
  }
  UpdateBarVisible();
  Repaint();
}

void TScrollLay::SetTrackMode(TMobileScrollTrackMode Value) {
  FTrackMode = Value;
  Repaint();
}

void TScrollLay::SetMobileOS(TShellOS Value) {
  FMobileOS = Value;
  Repaint();
}

void TScrollLay::SetTrackColor(TAlphaColor Value) {
  FTrackColor = Value;
  Repaint();
}

void TScrollLay::SetIndicatorColor(TAlphaColor Value) {
  FIndicatorColor = Value;
  Repaint();
}

void TScrollLay::SetOnVerScroll(TScrollLayEvent Value) { FOnVerScroll = std::move(Value); }

// A bar shows when bars are wanted, its direction may scroll and the content exceeds the window.
// Bounds are set even on hidden bars, so they are in place when they appear.
void TScrollLay::UpdateBarVisible() {
  const bool v = FVScrollBar != nullptr && FShowScrollBars && FCanVertScroll &&
                 FViewportSize.height() < FMaxValue.height();
  const bool h = FHScrollBar != nullptr && FShowScrollBars && FCanHoriScroll &&
                 FViewportSize.width() < FMaxValue.width();
  if (FVScrollBar != nullptr) {
    FVScrollBar->SetVisible(v);
    FVScrollBar->SetBounds(QRectF(Width() - kBarSize, 0, kBarSize, Height()));
  }
  if (FHScrollBar != nullptr) {
    FHScrollBar->SetVisible(h);
    // Leaves out the vertical bar's strip when that bar shows: in a layer 300 wide the horizontal
    // bar is 284 long.
    FHScrollBar->SetBounds(QRectF(0, Height() - kBarSize, Width() - (v ? kBarSize : 0), kBarSize));
  }
}

void TScrollLay::Resize() {
  // The base handles the resize first; the bars are then placed against the right and bottom
  // edges.
  TControl::Resize();
  UpdateBarVisible();
}

void TScrollLay::ScrollBy(float OffsetX, float OffsetY) {
  // A new layer starts locked, so it ignores scrolling until SetIsLocked(false).
  if (FIsLocked) return;
  // While the strip is still fading from an earlier scroll, both directions count as changed, so
  // it stays drawn and the fade starts again.
  FHoriValueIsChange = FVertValueIsChange = FIndicatorAlpha > 0;
  if (FMaxValue.width() > FViewportSize.width() && FCanHoriScroll) {
    const float current = GetHPosition();
    // With content 500 wide, a window of 200 and a position of 280, an offset of 50 stops at 300.
    const float value = std::clamp(current + OffsetX, 0.0f, static_cast<float>(FMaxValue.width() - FViewportSize.width()));
    if (value != current) FHoriValueIsChange = true;
    if (FViewport != nullptr) FViewport->SetPosition(QPointF(-RoundHalfEven(value), FViewport->y()));
    SetHPosition(value);
  }
  if (FMaxValue.height() > FViewportSize.height() && FCanVertScroll) {
    const float current = GetVPosition();
    const float value =
        std::clamp(current + OffsetY, 0.0f, static_cast<float>(FMaxValue.height() - FViewportSize.height()));
    if (value != current) FVertValueIsChange = true;
    // Without a bar the content sits on whole units while the stored position keeps its fraction,
    // so small drags still add up.
    if (FViewport != nullptr) FViewport->SetPosition(QPointF(FViewport->x(), -RoundHalfEven(value)));
    SetVPosition(value);
  }
  if (FIsMobilePlatform && (FHoriValueIsChange || FVertValueIsChange)) ShowIndicator();
}

// Takes absolute positions and leaves a direction alone if it may not scroll. Without a vertical
// bar FOnVerScroll does not run here, as the fields are written directly.
void TScrollLay::ScrollTo(float X, float Y) {
  if (FIsLocked) return;
  X = std::clamp(X, 0.0f, static_cast<float>(FMaxValue.width()));
  Y = std::clamp(Y, 0.0f, static_cast<float>(FMaxValue.height()));
  FHoriValueIsChange = FVertValueIsChange = false;
  if (FCanHoriScroll) {
    // Compared before FHPosition is written, because GetHPosition reads that field when there is
    // no bar.
    FHoriValueIsChange = X != GetHPosition();
    FHPosition = X;
    if (FHScrollBar != nullptr) FHScrollBar->SetValue(X);
    if (FViewport != nullptr) FViewport->SetPosition(QPointF(-X, FViewport->y()));
  }
  if (FCanVertScroll) {
    FVertValueIsChange = Y != GetVPosition();
    FVPosition = Y;
    if (FVScrollBar != nullptr) FVScrollBar->SetValue(Y);
    if (FViewport != nullptr) FViewport->SetPosition(QPointF(FViewport->x(), -Y));
  }
  if (FIsMobilePlatform && (FHoriValueIsChange || FVertValueIsChange)) ShowIndicator();
  Repaint();
}

void TScrollLay::ShowIndicator() {
  // Nothing is shown when the content is no taller than the window. A zero duration is also turned
  // away here, since FadeTick divides by the tick count derived from it.
  if (FViewportSize.height() >= FMaxValue.height() || FAniDuration == 0) return;
  if (!FShowScrollBars) {
    FTrackAlpha = FIndicatorAlpha = 0;
    return;
  }
  FTrackAlpha = FIndicatorAlpha = FStartAlpha;
  // Without auto hide no timer starts, and the strip stays at its starting alpha.
  if (FAutoHide) {
    if (!FFadeTimer) {
      FFadeTimer = std::make_unique<QTimer>();
      FFadeTimer->setInterval(kFadeInterval);
      QObject::connect(FFadeTimer.get(), &QTimer::timeout, this, [this] { FadeTick(); });
    }
    // Starting a running timer restarts its interval, and the alpha was just reset, so each scroll
    // begins a full fade.
    FFadeTimer->start();
  }
  Repaint();
}

void TScrollLay::FadeTick() {
  // The timer is stopped on the tick after the alpha has reached 0.
  if (FIndicatorAlpha <= 0) {
    if (FFadeTimer) FFadeTimer->stop();
    return;
  }
  // With the default values this is 0.3 / (1000 / 20) = 0.006 per tick, so the strip fades out in
  // 50 ticks, about one second.
  const float step = FStartAlpha / (FAniDuration / kFadeInterval);
  FTrackAlpha -= step;
  FIndicatorAlpha -= step;
  // Float steps leave a sliver above 0 after the last planned tick.
  if (FIndicatorAlpha < step / 2) FTrackAlpha = FIndicatorAlpha = 0;
  Repaint();
}

void TScrollLay::Paint(QPainter* painter) {
  if (FIsMobilePlatform) {
    PaintMobile(painter);
    return;
  }
  const bool v = FVScrollBar != nullptr && FVScrollBar->Visible();
  const bool h = FHScrollBar != nullptr && FHScrollBar->Visible();
  // Fills the bottom right corner in the track colour as soon as either bar is visible.
  if (v || h)
    painter->fillRect(QRectF(Width() - kBarSize, Height() - kBarSize, kBarSize, kBarSize), QColor::fromRgba(FTrackColor));
}

void TScrollLay::PaintMobile(QPainter* painter) {
  // The heights and the width are divisors below, so a zero would give an unusable ratio.
  if (FMaxValue.height() == 0 || Height() == 0 || Width() == 0) return;
  constexpr qreal kStrip = 6;
  // Half the strip's thickness gives fully rounded ends on iOS; other systems get square ones.
  const qreal radius = FMobileOS == TShellOS::SoIOS ? kStrip / 2 : 0;
  const qreal layerOpacity = Opacity();
  const auto drawStrip = [&](const QRectF& track, const QRectF& indicator) {
    painter->setPen(Qt::NoPen);
    // With StNone neither branch runs and the indicator is drawn without a track.
    if (FTrackMode == TMobileScrollTrackMode::StGroove) {
      painter->setBrush(ToQColor(FTrackColor, static_cast<float>(layerOpacity * FTrackAlpha)));
      painter->drawRoundedRect(track, radius, radius);
    } else if (FTrackMode == TMobileScrollTrackMode::StLine) {
      const qreal cx = track.center().x();
      painter->fillRect(QRectF(cx - 0.5, track.top() + 0.5, 1, track.height() - 1),
                        ToQColor(FTrackColor, static_cast<float>(layerOpacity * FTrackAlpha)));
    }
    painter->setBrush(ToQColor(FIndicatorColor, static_cast<float>(layerOpacity * FIndicatorAlpha)));
    painter->drawRoundedRect(indicator, radius, radius);
  };
  if (FCanVertScroll && FVertValueIsChange && FShowScrollBars) {
    // Content units per unit of layer height. For content 1000 high in a layer of 250 it is 4, so
    // position 500 puts the indicator at 125 with a length of 62.5.
    const qreal r = FMaxValue.height() / Height();
    const QRectF track(Width() - kStrip, 0, kStrip, Height());
    drawStrip(track, QRectF(track.left(), std::abs(GetVPosition() / r), kStrip, Height() / r));
  }
  // The extent's width is tested here because the check at the top covers just its height.
  if (FCanHoriScroll && FHoriValueIsChange && FShowScrollBars && FMaxValue.width() > 0) {
    const qreal r = FMaxValue.width() / Width();
    const QRectF track(0, Height() - kStrip, Width(), kStrip);
    drawStrip(track, QRectF(std::abs(GetHPosition() / r), track.top(), Width() / r, kStrip));
  }
}

// Converts form coordinates to the view's viewport, then to the scene, then to this layer. It
// fails when the layer is in no scene or the scene has no view.
bool TScrollLay::FormPointToLocal(float X, float Y, QPointF& ALocal, QGraphicsItem** AItemAt) const {
  QGraphicsScene* s = scene();
  if (s == nullptr) return false;
  for (QGraphicsView* view : s->views()) {
    QWidget* form = view->window();
    const QPoint inView = view->viewport()->mapFrom(form, QPointF(X, Y).toPoint());
    // A view that does not contain the point is skipped, but the last one is used regardless, so a
    // point outside the views still converts.
    if (!view->viewport()->rect().contains(inView) && view != s->views().last()) continue;
    const QPointF scenePoint = view->mapToScene(inView);
    ALocal = mapFromScene(scenePoint);
    if (AItemAt != nullptr) {
      *AItemAt = nullptr;
      // Qt lists the items topmost first, so the first component found is the one under the
      // pointer. Items that are not components are passed over.
      for (QGraphicsItem* item : s->items(scenePoint)) {
        if (qobject_cast<TFeskComponent*>(item->toGraphicsObject()) != nullptr) {
          *AItemAt = item;
          break;
        }
      }
    }
    return true;
  }
  return false;
}

// Keeps a press on a bar from also starting a drag of the content.
bool TScrollLay::OnVisibleBar(QPointF ALocal) const {
  for (TLayScrollBar* bar : {FVScrollBar.data(), FHScrollBar.data()}) {
    if (bar != nullptr && bar->Visible() && QRectF(bar->Position(), bar->Size()).contains(ALocal)) return true;
  }
  return false;
}

TScrollLay* TScrollLay::FindScrollLayerAt(QGraphicsItem* AItem) {
  for (QGraphicsItem* item = AItem; item != nullptr; item = item->parentItem()) {
    auto* view = qobject_cast<TFeskScrollView*>(item->toGraphicsObject());
    // The search goes on upwards past this item. A nested view whose content fits its window is
    // passed over too, so an outer one can take the gesture.
    if (view == nullptr || view->ScrollLayer() == nullptr) continue;
    TScrollLay* layer = view->ScrollLayer();
    const bool larger = layer->MaxValue().width() > layer->ViewportSize().width() ||
                        layer->MaxValue().height() > layer->ViewportSize().height();
    if (larger && (layer->CanHoriScroll() || layer->CanVertScroll())) return layer;
  }
  return nullptr;
}

void TScrollLay::HookMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  if (IsDestroying()) return;
  QPointF local;
  if (!FormPointToLocal(X, Y, local)) return;
  // Presses anywhere on the form arrive here, so the layer records just those inside its own area.
  // Nested layers may both record one; HookMouseMove decides which of them scrolls.
  if (LocalRect().adjusted(1, 1, -1, -1).contains(local) && !OnVisibleBar(local)) {
    FPress = true;
    FDownPos = QPointF(X, Y);
  }
}

// Needs no position test: a release anywhere ends the drag, even outside the layer.
void TScrollLay::HookMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float, float) { FPress = false; }

void TScrollLay::HookMouseMove(QObject*, Qt::KeyboardModifiers, float X, float Y) {
  if (IsDestroying()) return;
  TFormUIManager& manager = GetRootUI().GetManager();
  if (manager.StopScrollWhenDrag()) return;
  QPointF local;
  QGraphicsItem* under = nullptr;
  if (!FormPointToLocal(X, Y, local, &under)) return;
  // Updated on moves without a button pressed too, because the wheel hook depends on it. Each
  // layer keeps its own copy and acts when it finds itself there.
  FFocusScrollLayer = FindScrollLayerAt(under);
  if (FFocusScrollLayer != this || !FPress) return;
  const float dx = FCanHoriScroll ? static_cast<float>(FDownPos.x()) - X : 0;
  // Content follows the pointer: dragging up from y 200 to 190 gives 10 and scrolls down by 10.
  const float dy = static_cast<float>(FDownPos.y()) - Y;
  if (dx == 0 && dy == 0) return;
  ScrollBy(dx, dy);
  // The next move is measured from here, since ScrollBy expects an offset and not a total.
  FDownPos = QPointF(X, Y);
}

void TScrollLay::HookMouseWheel(QObject*, Qt::KeyboardModifiers Shift, int WheelDelta, bool&) {
  if (FIsLocked || IsDestroying()) return;
  TFormUIManager& manager = GetRootUI().GetManager();
  // With no scroll layer under the pointer, the wheel goes back to the main form.
  if (FFocusScrollLayer == nullptr) manager.SetStopMainMouseWheel(false);
  if (FFocusScrollLayer != this) return;
  QPointF local;
  // The focus dates from the last mouse move, so the pointer's present position is checked again
  // before the wheel is claimed.
  if (!FormPointToLocal(manager.GlobalX(), manager.GlobalY(), local) || !LocalRect().contains(local)) {
    manager.SetStopMainMouseWheel(false);
    return;
  }
  manager.SetStopMainMouseWheel(true);
  const qreal scale = scene() != nullptr ? sceneTransform().m11() : 1;
  // A negative delta scrolls forward: at scale 1 it gives 1 and a step of 50, while a positive
  // delta gives -50.
  const int direction = static_cast<int>(std::trunc((WheelDelta < 0 ? 1 : -1) * scale));
  const float step = direction * kWheelStep;
  // Shift turns the wheel sideways if that direction may scroll; otherwise it scrolls vertically
  // as usual.
  const bool horizontal = FCanHoriScroll && Shift.testFlag(Qt::ShiftModifier);
  if (horizontal) {
    ScrollBy(step, 0);
  } else if (FCanVertScroll) {
    ScrollBy(0, step);
  }
}

}  // namespace tavlo
