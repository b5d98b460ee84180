/*
 * Draws and drives the handles around a selected repeater: two append tabs and a detach button,
 * all children of one THander layer. The layer holds its repeater weakly and looks it up again on
 * each use, so placement and visibility do nothing until SetCom has supplied one. MouseDownStep
 * binds the pressed item to the detach button and hides the handles, and MouseUpStep brings them
 * back. A tab click leaves through OnDispatchHanderMode with the tab's direction, while the detach
 * button changes its item directly.
 */
#include "editor/overlays/repeater_handles.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "components/containers/repeater.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

constexpr QRgb kHandleIdle = 0xFF999999u;
constexpr QRgb kHandleHot = 0xFF41C7D6u;

}  // namespace

// Append tab.

TAppendBtn::TAppendBtn(QGraphicsItem* parent) : TControl(parent) {
  setAcceptHoverEvents(true);
  SetMode(TDirection::SmVert);
}

void TAppendBtn::SetMode(TDirection Value) {
  FMode = Value;
  SetSize(Value == TDirection::SmVert ? QSizeF(40, 12) : QSizeF(12, 40));
}

void TAppendBtn::Paint(QPainter* painter) {
  const QRectF r = LocalRect();
  QPainterPath path;
  // Both shapes are five-sided tabs whose last 4 units narrow to a tip pointing away from the
  // repeater. At 40 x 12 the sides run down to y = 8 and the tip is at (20, 12).
  if (FMode == TDirection::SmVert) {
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - 4);
    path.lineTo(r.center().x(), r.bottom());
    path.lineTo(r.left(), r.bottom() - 4);
  } else {
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.right() - 4, r.bottom());
    path.lineTo(r.bottomLeft());
  }
  path.closeSubpath();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->fillPath(path, QColor::fromRgba(IsHot() ? kHandleHot : kHandleIdle));
  painter->setPen(QPen(Qt::white, 2));
  const QPointF c = r.center();
  painter->drawLine(QPointF(c.x() - 3, c.y()), QPointF(c.x() + 3, c.y()));
  painter->drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 3));
  painter->restore();
}

void TAppendBtn::MouseEnter() {
  FIsHovered = true;
  Repaint();
}

void TAppendBtn::DoMouseLeave() {
  FIsHovered = false;
  Repaint();
}

void TAppendBtn::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF) {
  // Pressing another button during a left press clears the flag, so the left release that follows
  // is no click.
  FIsPressed = button == Qt::LeftButton;
  Repaint();
}

void TAppendBtn::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  // Releasing outside the tab cancels the click. The pressed flag is cleared before OnClick runs,
  // so the handler already finds the tab unpressed.
  const bool click = FIsPressed && button == Qt::LeftButton && LocalRect().contains(point);
  FIsPressed = false;
  Repaint();
  if (click && OnClick) OnClick(this);
}

// Detach button.

TDetachedBtn::TDetachedBtn(QGraphicsItem* parent) : TControl(parent) {
  setAcceptHoverEvents(true);
  SetSize(QSizeF(12, 12));
  SetIsDetached(false);
}

// Null when no item was set, when the item has since been destroyed, or when it is of another
// type.
TFeskRepeaterItem* TDetachedBtn::Com() const { return qobject_cast<TFeskRepeaterItem*>(FCom.data()); }

void TDetachedBtn::SetCom(TFeskRepeaterItem* Value) {
  FCom = Value;
  // A null item leaves the last picture and hint in place; Paint draws nothing without an item
  // anyway.
  if (Value != nullptr) SetIsDetached(Value->GetIsDetached());
  Repaint();
}

// Changes the button's picture and hint only; the item itself is switched in MouseUp.
void TDetachedBtn::SetIsDetached(bool Value) {
  FIsDetached = Value;
  setToolTip(MessageStrs()[Value ? TFeskMessageID::msgRepeaterReStore : TFeskMessageID::msgRepeaterSeparator]);
  Repaint();
}

void TDetachedBtn::Paint(QPainter* painter) {
  if (Com() == nullptr || (IsFramePressed && IsFramePressed())) return;
  const QRectF r = LocalRect();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor::fromRgba(FIsHovered ? kHandleHot : kHandleIdle));
  painter->drawRoundedRect(r, 1, 1);
  // The arrow is drawn in an 8 x 8 square from (2, 2) to (10, 10). Attached, its head has corners
  // (3.6, 2), (10, 2) and (10, 8.4), with a shaft down to (2, 10); detached, the arrow points to
  // the bottom left instead.
  const QRectF in = r.adjusted(2, 2, -2, -2);
  const qreal w = in.width();
  const qreal h = in.height();
  QPainterPath triangle;
  painter->setBrush(Qt::white);
  painter->setPen(QPen(Qt::white, 1));
  if (!FIsDetached) {
    triangle.moveTo(in.right() - w * 0.8, in.top());
    triangle.lineTo(in.right(), in.top());
    triangle.lineTo(in.right(), in.top() + h * 0.8);
    triangle.closeSubpath();
    painter->fillPath(triangle, Qt::white);
    painter->drawLine(QPointF(in.right() - w * 0.25, in.top() + h * 0.25), in.bottomLeft());
  } else {
    triangle.moveTo(in.left(), in.bottom() - h * 0.8);
    triangle.lineTo(in.left(), in.bottom());
    triangle.lineTo(in.left() + w * 0.8, in.bottom());
    triangle.closeSubpath();
    painter->fillPath(triangle, Qt::white);
    painter->drawLine(QPointF(in.left() + w * 0.25, in.bottom() - h * 0.25), in.topRight());
  }
  painter->restore();
}

void TDetachedBtn::MouseEnter() {
  FIsHovered = true;
  Repaint();
}

void TDetachedBtn::DoMouseLeave() {
  FIsHovered = false;
  Repaint();
}

void TDetachedBtn::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF) {
  FIsPressed = button == Qt::LeftButton;
}

void TDetachedBtn::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  const bool click = FIsPressed && button == Qt::LeftButton && LocalRect().contains(point);
  FIsPressed = false;
  // Looked up again at release, because the item may have been destroyed since the press.
  TFeskRepeaterItem* item = Com();
  if (!click || item == nullptr) return;
  // An item that may not be detached stays attached.
  item->SetIsDetached(!item->GetIsDetached());
  // The state is read back from the item instead of assumed, so a refused change leaves picture
  // and hint matching the item.
  SetIsDetached(item->GetIsDetached());
}

// Handler.

THander::THander(QGraphicsItem* parent) : TControl(parent) {
  SetHitTest(false);
  FVertBtn = new TAppendBtn(this);
  FVertBtn->SetMode(TDirection::SmVert);
  FHorBtn = new TAppendBtn(this);
  FHorBtn->SetMode(TDirection::SmHori);
  FDetachedButton = new TDetachedBtn(this);
  FDetachedButton->IsFramePressed = [this] { return FIsMouseDown; };
  const auto dispatch = [this](TAppendBtn* AButton) {
    if (OnDispatchHanderMode) OnDispatchHanderMode(AButton->Mode());
  };
  FVertBtn->OnClick = dispatch;
  FHorBtn->OnClick = dispatch;
  SetVisible(false);
}

// Any component may be passed to SetCom; one that is not a repeater gives null here, and the
// callers then return early.
TFeskRepeater* THander::Repeater() const { return qobject_cast<TFeskRepeater*>(FCom.data()); }

void THander::SetCom(TFeskComponent* Value) {
  FCom = Value;
  UpdateVisible();
}

void THander::HideHander() {
  SetVisible(false);
  FCom = nullptr;
  FDetachedButton->SetCom(nullptr);
}

void THander::Resize() {
  // Each tab is centred on its edge with a gap of 4. For a 100 x 60 layer the lower tab goes to
  // (30, 64) and the right one to (104, 10).
  FVertBtn->SetPosition(QPointF(RoundHalfEven((Width() - FVertBtn->Width()) / 2), Height() + 4));
  FHorBtn->SetPosition(QPointF(Width() + 4, RoundHalfEven((Height() - FHorBtn->Height()) / 2)));
  PlaceDetachedButton();
}

void THander::PlaceDetachedButton() {
  TFeskRepeater* repeater = Repeater();
  TFeskRepeaterItem* item = repeater != nullptr ? repeater->DownItemObject() : nullptr;
  if (item == nullptr) return;
  const QRectF r = item->mapRectToParent(item->LocalRect());
  const qreal w = FDetachedButton->Width();
  qreal x = r.right() - w;
  qreal y = r.top();
  // An item reaching past the repeater's right edge would carry the button out with it, so the
  // button is held at that edge.
  if (x + w > repeater->Width()) x = repeater->Width() - w;
  x -= 2;
  y += 2;
  // An item narrower than the button gets it beside its right edge instead of on top: one ending
  // at 50 puts x at 50 - 12 - 2 + 12 = 48.
  if (r.width() < w) x += w;
  const auto* frame = dynamic_cast<const TControl*>(parentItem() != nullptr ? parentItem()->toGraphicsObject() : nullptr);
  if (frame != nullptr && x + w > frame->Width()) x = frame->Width() - w;
  FDetachedButton->SetPosition(QPointF(x, y));
}

void THander::UpdateVisible() {
  TFeskRepeater* repeater = Repeater();
  if (repeater == nullptr) return;
  const TRepeatLayout layout = repeater->RepeatLayout();
  // A layout that is neither purely horizontal nor purely vertical shows both tabs.
  FVertBtn->SetVisible(!FIsMouseDown && layout != TRepeatLayout::rlHori);
  FHorBtn->SetVisible(!FIsMouseDown && layout != TRepeatLayout::rlVert);
  const auto* frame = dynamic_cast<const TControl*>(parentItem() != nullptr ? parentItem()->toGraphicsObject() : nullptr);
  // Tests the button's top-left corner only, so the button must be placed before this runs.
  // Without a parent control it counts as inside.
  const bool inside = frame == nullptr || frame->LocalRect().contains(FDetachedButton->Position());
  FDetachedButton->SetVisible(!FIsMouseDown && repeater->DownItemObject() != nullptr && inside);
}

void THander::MouseDownStep() {
  FIsMouseDown = true;
  // Unbinding first means a press that hits no item does not leave the previous item on the
  // button.
  FDetachedButton->SetCom(nullptr);
  if (TFeskRepeater* repeater = Repeater()) {
    if (TFeskRepeaterItem* item = repeater->DownItemObject()) {
      PlaceDetachedButton();
      FDetachedButton->SetCom(item);
    }
  }
  UpdateVisible();
}

void THander::MouseUpStep() {
  FIsMouseDown = false;
  UpdateVisible();
}

}  // namespace tavlo
