#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <functional>
#include <memory>

#include "foundation/named_enum.h"
#include "foundation/option_types.h"
#include "platform/alpha_color.h"
#include "platform/control.h"

namespace tavlo {

// How the mobile track is drawn.
TAVLO_ENUM(TMobileScrollTrackMode, StLine, StGroove, StNone)

using TScrollLayEvent = std::function<void(QObject* Sender)>;

// A desktop scroll bar of the scroll layer, drawn on the scene: a track and a
// thumb the pointer drags.
class TLayScrollBar : public TControl {
  Q_OBJECT
 public:
  TLayScrollBar(Qt::Orientation AOrientation, QGraphicsItem* AParent);

  float Value() const { return FValue; }
  // Clamped to 0 .. Max - ViewportSize; OnChange runs when it changed.
  void SetValue(float AValue);
  float Max() const { return FMax; }
  void SetMax(float AValue);
  float ViewportSize() const { return FViewportSize; }
  void SetViewportSize(float AValue);
  TScrollLayEvent OnChange;
  // Runs just before the value changes.
  TScrollLayEvent OnBeforeChange;

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

 private:
  QRectF ThumbRect() const;
  float Length() const;

  Qt::Orientation FOrientation;
  float FValue = 0;
  float FMax = 100;
  float FViewportSize = 0;
  bool FDragging = false;
  QPointF FDragFrom;
  float FDragValue = 0;
};

// The preview scroller of a scroll view or scroll area: a transparent layer
// over the component that moves its content control (the viewport), with
// desktop bars or a fading mobile indicator.
class TScrollLay : public TControl {
  Q_OBJECT
 public:
  static constexpr float kBarSize = 16;

  explicit TScrollLay(QGraphicsItem* AParent);
  ~TScrollLay() override;

  void ScrollBy(float OffsetX, float OffsetY);
  void ScrollTo(float X, float Y);

  float GetHPosition() const;
  float GetVPosition() const;
  void SetHPosition(float Value);
  void SetVPosition(float Value);
  QSizeF MaxValue() const { return FMaxValue; }
  void SetMaxValue(QSizeF Value);
  QSizeF ViewportSize() const { return FViewportSize; }
  void SetViewportSize(QSizeF Value);
  bool IsMobilePlatform() const { return FIsMobilePlatform; }
  void SetIsMobilePlatform(bool Value);
  bool CanHoriScroll() const { return FCanHoriScroll; }
  void SetCanHoriScroll(bool Value);
  bool CanVertScroll() const { return FCanVertScroll; }
  void SetCanVertScroll(bool Value);
  bool ShowScrollBars() const { return FShowScrollBars; }
  void SetShowScrollBars(bool Value);
  TMobileScrollTrackMode TrackMode() const { return FTrackMode; }
  void SetTrackMode(TMobileScrollTrackMode Value);
  TShellOS MobileOS() const { return FMobileOS; }
  void SetMobileOS(TShellOS Value);
  void SetTrackColor(TAlphaColor Value);
  void SetIndicatorColor(TAlphaColor Value);
  float TrackAlpha() const { return FTrackAlpha; }
  float IndicatorAlpha() const { return FIndicatorAlpha; }
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value) { FAutoHide = Value; }
  QObject* PageWorker() const { return FPageWorker; }
  void SetPageWorker(QObject* Value) { FPageWorker = Value; }
  void SetOnVerScroll(TScrollLayEvent Value);
  bool IsLocked() const { return FIsLocked; }
  void SetIsLocked(bool Value) { FIsLocked = Value; }
  bool IsFocused() const { return FIsFocused; }
  void SetIsFocused(bool Value) { FIsFocused = Value; }
  TControl* Viewport() const { return FViewport; }
  void SetViewport(TControl* Value) { FViewport = Value; }
  bool IsPressed() const { return FPress; }
  TLayScrollBar* VScrollBar() const { return FVScrollBar; }
  TLayScrollBar* HScrollBar() const { return FHScrollBar; }
  // The fade timer, none before the indicator was first shown.
  QTimer* FadeTimer() const { return FFadeTimer.get(); }
  TScrollLay* FocusScrollLayer() const { return FFocusScrollLayer; }

  // The application-wide hooks (main form client coordinates).
  void HookMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void HookMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void HookMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, float X, float Y);
  void HookMouseWheel(QObject* Sender, Qt::KeyboardModifiers Shift, int WheelDelta, bool& Handled);

  // The layer of the nearest scroll view at or above the item whose content
  // outgrows its window in a direction it may scroll; none without one.
  static TScrollLay* FindScrollLayerAt(QGraphicsItem* AItem);

  void ShowIndicator();
  void FadeTick();

 protected:
  void Paint(QPainter* painter) override;
  void Resize() override;

 private:
  void UpdateBarVisible();
  void PaintMobile(QPainter* painter);
  bool FormPointToLocal(float X, float Y, QPointF& ALocal, QGraphicsItem** AItemAt = nullptr) const;
  bool OnVisibleBar(QPointF ALocal) const;

  QPointer<TLayScrollBar> FVScrollBar;
  QPointer<TLayScrollBar> FHScrollBar;
  QSizeF FViewportSize;
  bool FIsMobilePlatform = false;
  TAlphaColor FTrackColor = 0xFFF0F0F0u;
  TAlphaColor FIndicatorColor = 0xFF000000u;
  float FTrackAlpha = 0;
  float FIndicatorAlpha = 0;
  TScrollLayEvent FOnVerScroll;
  float FVPosition = 0;
  float FHPosition = 0;
  TMobileScrollTrackMode FTrackMode = TMobileScrollTrackMode::StNone;
  TShellOS FMobileOS = TShellOS::SoIOS;
  std::unique_ptr<QTimer> FFadeTimer;
  bool FAutoHide = true;
  bool FShowScrollBars = true;
  QSizeF FMaxValue;
  QPointer<TControl> FViewport;
  float FAniDuration = 1000;
  float FStartAlpha = 0.3f;
  bool FPress = false;
  QPointF FDownPos;
  bool FIsFocused = false;
  bool FIsLocked = true;
  bool FCanVertScroll = true;
  bool FCanHoriScroll = false;
  bool FVertValueIsChange = false;
  bool FHoriValueIsChange = false;
  QPointer<TScrollLay> FFocusScrollLayer;
  QPointer<QObject> FPageWorker;
  bool FWheelHooked = false;
};

}  // namespace tavlo
