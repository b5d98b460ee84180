/*
 * Declares the overlay that puts two scroll bars, four size buttons and an info text on a scroll
 * view. The controller keeps the bounds, content size, scale, old scroll values and press state
 * itself, and reports outward through std::function members. Each button carries a direction and
 * an orientation and hands itself to its callbacks, so the state of a running press can sit in the
 * controller and not in four separate buttons.
 */
#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "components/containers/scroll_layer.h"
#include "foundation/option_types.h"
#include "platform/control.h"

namespace tavlo {


using TScrollViewControllerScrollEvent =
    std::function<void(QObject* Sender, float NewHValue, float NewVValue, float OldHValue, float OldVValue)>;
using TScrollViewControllerChangeSizeEvent = std::function<void(QObject* Sender, QSizeF& Value)>;

// One of the shorten and lengthen buttons at the ends of the bars.
class TScrollViewSizeButton : public TControl {
  Q_OBJECT
 public:
  TScrollViewSizeButton(QGraphicsItem* AParent, int ADirection, Qt::Orientation AOrientation);

  int Direction() const { return FDirection; }
  Qt::Orientation Orientation() const { return FOrientation; }
  // Both callbacks get the button itself, so one handler can serve several buttons and read
  // Direction() and Orientation() from the argument. Calling an empty std::function throws
  // std::bad_function_call, so an unset callback has to be tested for first.
  std::function<void(TScrollViewSizeButton*)> OnPress;
  std::function<void(TScrollViewSizeButton*, bool AReleased)> OnEnd;

 protected:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void DoMouseLeave() override;

 private:
  int FDirection;
  Qt::Orientation FOrientation;
  bool FDown = false;
};

// The bars, size buttons and size label the page editor lays over a scroll
// view while its content is edited.
class TScrollViewController : public TControl {
  Q_OBJECT
 public:
  explicit TScrollViewController(QGraphicsItem* AParent = nullptr);
  ~TScrollViewController() override;

  QRectF BoundRect() const { return FBoundRect; }
  void SetBoundRect(const QRectF& Value);
  QSizeF ContentSize() const { return FContentSize; }
  void SetContentSize(QSizeF Value);
  // test seam: the bar value the tests read back.
  float GetVScrollValue() const;
  void SetHScrollValue(float Value);
  void SetVScrollValue(float Value);
  float ScaleValue() const { return FScaleValue; }
  void SetScaleValue(float Value);
  TFeskPlatform ProjectPlatform() const { return FProjectPlatform; }
  // This setter and the two scroll bar flags below just store the value; no layout or repaint
  // starts from here.
  void SetProjectPlatform(TFeskPlatform Value) { FProjectPlatform = Value; }
  bool IsShowHScrollBar() const { return FIsShowHScrollBar; }
  void SetIsShowHScrollBar(bool Value) { FIsShowHScrollBar = Value; }
  bool IsShowVScrollBar() const { return FIsShowVScrollBar; }
  void SetIsShowVScrollBar(bool Value) { FIsShowVScrollBar = Value; }
  const QString& Info() const { return FInfo; }
  // Where the size label is drawn, in the controller's coordinates.
  QRectF InfoRect() const;

  TLayScrollBar* VScrollBar() const { return FVScrollBar; }
  TLayScrollBar* HScrollBar() const { return FHScrollBar; }
  TScrollViewSizeButton* LeftBtn() const { return FLeftBtn; }
  TScrollViewSizeButton* RightBtn() const { return FRightBtn; }
  TScrollViewSizeButton* TopBtn() const { return FTopBtn; }
  TScrollViewSizeButton* BottomBtn() const { return FBottomBtn; }
  // Hands out a borrowed pointer. The unique_ptr keeps ownership, so callers must not delete the
  // timer.
  QTimer* AutoTimer() const { return FAutoTimer.get(); }
  int Delay() const { return FDelay; }

  TScrollViewControllerScrollEvent OnScroll;
  TScrollViewControllerScrollEvent OnScrollBefore;
  // The size goes out by non-const reference, so a handler can write a different size back to the
  // caller.
  TScrollViewControllerChangeSizeEvent OnChangeContentSize;

 protected:
  void Paint(QPainter* painter) override;

 private:
  void UpdateInfo();
  void LayoutButtons();
  void BarChanged();
  void BarBeforeChange();
  void ButtonPressed(TScrollViewSizeButton* AButton);
  void ButtonEnded(TScrollViewSizeButton* AButton, bool AReleased);
  void DoStep();
  void TimerTick();

  // A QPointer turns null when its object is destroyed, so a bar or button deleted through its
  // parent item leaves no dangling pointer here. The getters can return null for the same reason.
  QPointer<TLayScrollBar> FVScrollBar;
  QPointer<TLayScrollBar> FHScrollBar;
  QPointer<TScrollViewSizeButton> FLeftBtn;
  QPointer<TScrollViewSizeButton> FRightBtn;
  QPointer<TScrollViewSizeButton> FTopBtn;
  QPointer<TScrollViewSizeButton> FBottomBtn;
  QRectF FBoundRect;
  QSizeF FContentSize;
  float FOldVScrollValue = 0;
  float FOldHScrollValue = 0;
  bool FIsShowHScrollBar = true;
  bool FIsShowVScrollBar = true;
  bool FPress = false;
  int FStep = 1;
  int FScrollDirection = 1;
  Qt::Orientation FPressOrientation = Qt::Horizontal;
  QString FInfo;
  TFeskPlatform FProjectPlatform = TFeskPlatform::MtWeb;
  float FScaleValue = 1;
  std::unique_ptr<QTimer> FAutoTimer;
  int FDelay = 500;
};

}  // namespace tavlo
