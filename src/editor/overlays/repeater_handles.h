#pragma once

#include <QPointer>
#include <functional>

#include "foundation/sys_utils.h"
#include "platform/control.h"

namespace tavlo {

class TFeskComponent;
class TFeskRepeater;
class TFeskRepeaterItem;

// A tab beside a selected repeater that appends a row (below) or a column
// (to the right).
class TAppendBtn : public TControl {
  Q_OBJECT
 public:
  explicit TAppendBtn(QGraphicsItem* parent = nullptr);

  TDirection Mode() const { return FMode; }
  // SmVert is 40 x 12, SmHori 12 x 40.
  void SetMode(TDirection Value);
  bool IsHot() const { return FIsHovered || FIsPressed; }
  std::function<void(TAppendBtn*)> OnClick;

 protected:
  void Paint(QPainter* painter) override;
  void MouseEnter() override;
  void DoMouseLeave() override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

 private:
  TDirection FMode = TDirection::SmVert;
  bool FIsHovered = false;
  bool FIsPressed = false;
};

// The button on the pressed item of a repeater that detaches it or restores it.
class TDetachedBtn : public TControl {
  Q_OBJECT
 public:
  explicit TDetachedBtn(QGraphicsItem* parent = nullptr);

  bool IsDetached() const { return FIsDetached; }
  // Also sets the hint: "Restore" when detached, else "Separate".
  void SetIsDetached(bool Value);
  TFeskRepeaterItem* Com() const;
  void SetCom(TFeskRepeaterItem* Value);
  // The selection frame is pressed: the button draws nothing.
  std::function<bool()> IsFramePressed;

 protected:
  void Paint(QPainter* painter) override;
  void MouseEnter() override;
  void DoMouseLeave() override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

 private:
  bool FIsDetached = false;
  QPointer<TFeskComponent> FCom;
  bool FIsHovered = false;
  bool FIsPressed = false;
};

// The layer of the selection frame that holds a selected repeater's tabs and
// detach button; it takes no hits itself.
class THander : public TControl {
  Q_OBJECT
 public:
  explicit THander(QGraphicsItem* parent = nullptr);

  TFeskComponent* Com() const { return FCom.data(); }
  void SetCom(TFeskComponent* Value);
  // Hides and forgets the repeater.
  void HideHander();
  // A press on the repeater was handed to it; the release that ends it.
  void MouseDownStep();
  void MouseUpStep();
  // Puts the detach button on the pressed item's top-right corner.
  void PlaceDetachedButton();

  TAppendBtn* VertBtn() const { return FVertBtn; }
  TAppendBtn* HorBtn() const { return FHorBtn; }
  TDetachedBtn* DetachedButton() const { return FDetachedButton; }
  std::function<void(TDirection)> OnDispatchHanderMode;

 protected:
  void Resize() override;

 private:
  TFeskRepeater* Repeater() const;
  void UpdateVisible();

  QPointer<TFeskComponent> FCom;
  TAppendBtn* FVertBtn = nullptr;  // child items
  TAppendBtn* FHorBtn = nullptr;
  TDetachedBtn* FDetachedButton = nullptr;
  bool FIsMouseDown = false;
};

}  // namespace tavlo
