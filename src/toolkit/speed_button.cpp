/*
 * Draws a flat picture button and turns mouse and check events into a background tint. Enter,
 * leave, press, release and check changes work out a colour and pass it to SetDrawColor, which
 * stores it and schedules a repaint; paintEvent then fills with the stored colour without looking
 * at the mouse. A group has no object of its own: its buttons find each other among the parent's
 * children by group index, so they must be siblings. PictureRect is the base of the layout, and
 * ArrowOrigin and paintEvent both build on it.
 */
#include "toolkit/speed_button.h"

#include <QAction>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/rounding.h"
#include "platform/control_bitmap.h"
#include "toolkit/callout_rectangle.h"
#include "toolkit/screen_placement.h"

namespace tavlo {

namespace {
constexpr double kCheckedAlpha = 0.1;
constexpr double kPressedAlpha = 0.2;
constexpr double kArrowWidth = 7;
constexpr double kArrowHeight = 4;
constexpr double kArrowGap = 8;
}  // namespace

TLSSpeedButton::TLSSpeedButton(QWidget* parent) : QWidget(parent) {
  resize(24, 24);
  setAttribute(Qt::WA_Hover);
}

TLSSpeedButton::~TLSSpeedButton() = default;

void TLSSpeedButton::SetBackgroundColor(TAlphaColor value) { backgroundColor_ = value; update(); }
void TLSSpeedButton::SetCheckedColor(TAlphaColor value) { checkedColor_ = value; update(); }
void TLSSpeedButton::SetHoverAlpha(float value) { hoverAlpha_ = value; update(); }
void TLSSpeedButton::SetArrowColor(TAlphaColor value) { arrowColor_ = value; update(); }
void TLSSpeedButton::SetArrowVisible(bool value) { arrowVisible_ = value; update(); }
void TLSSpeedButton::SetBorderVisible(bool value) { borderVisible_ = value; update(); }
void TLSSpeedButton::SetCheckedBorderVisible(bool value) { checkedBorderVisible_ = value; update(); }
void TLSSpeedButton::SetBitmapSize(int value) { bitmapSize_ = value; update(); }
void TLSSpeedButton::SetBitmap(const QPixmap& value) { bitmap_ = value; update(); }
void TLSSpeedButton::SetDropDownMenu(QMenu* value) { dropDownMenu_ = value; update(); }

// A null picture is ignored, so a check picture can be replaced but not cleared through here.
void TLSSpeedButton::SetCheckBitmap(const QPixmap& value) {
  if (value.isNull()) return;
  checkBitmap_ = value;
  update();
}

void TLSSpeedButton::SetDropDownPopup(QWidget* value) {
  dropDownPopup_ = value;
  // Changing the window flags hides the widget, which is why mouseReleaseEvent has to call show()
  // on it each time.
  if (value != nullptr) value->setWindowFlag(Qt::Popup, true);
}

void TLSSpeedButton::SetCalloutPanel(TCalloutRectangle* value) {
  calloutPanel_ = value;
  if (value != nullptr) RefreshPanelCalloutOffset();
}

// Maps the middle of the button into the panel's coordinates and backs off half the callout width,
// so the callout is centred on the button. With the middle at x = 60 in the panel and a callout 20
// wide, the offset is 50. A callout on the top or bottom side slides along x, otherwise along y.
void TLSSpeedButton::RefreshPanelCalloutOffset() {
  if (calloutPanel_ == nullptr) return;
  const TCalloutPosition side = calloutPanel_->CalloutPosition();
  if (side == TCalloutPosition::cpTop || side == TCalloutPosition::cpBottom) {
    const QPointF p = calloutPanel_->mapFromGlobal(mapToGlobal(QPointF(width() / 2.0, 0)));
    calloutPanel_->SetCalloutOffset(static_cast<float>(p.x() - calloutPanel_->CalloutWidth() / 2.0));
  } else {
    const QPointF p = calloutPanel_->mapFromGlobal(mapToGlobal(QPointF(0, height() / 2.0)));
    calloutPanel_->SetCalloutOffset(static_cast<float>(p.y() - calloutPanel_->CalloutWidth() / 2.0));
  }
}

// Qt reports moves relative to the parent here. When the panel or an ancestor moves instead, this
// does not run, and the owner has to call RefreshPanelCalloutOffset.
void TLSSpeedButton::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (calloutPanel_ != nullptr) RefreshPanelCalloutOffset();
}

void TLSSpeedButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (calloutPanel_ != nullptr) RefreshPanelCalloutOffset();
}

// Clears the check state for either value, bypassing the group rule and OnCheckChanged, so call it
// before SetIsChecked.
void TLSSpeedButton::SetCanChecked(bool value) {
  canChecked_ = value;
  isChecked_ = false;
}

TAlphaColor TLSSpeedButton::IdleColor() const {
  // Zero is fully transparent, so an unchecked button at rest shows what lies behind it.
  return isChecked_ ? WithOpacity(backgroundColor_, kCheckedAlpha) : 0;
}

void TLSSpeedButton::SetDrawColor(TAlphaColor color) {
  drawBackgroundColor_ = color;
  update();
}

bool TLSSpeedButton::CanFalseChecked() {
  // The flag works once: reading it here resets it, so each forced uncheck must set it again.
  if (forceFalseChecked_) {
    forceFalseChecked_ = false;
    return true;
  }
  if (parentWidget() == nullptr) return false;
  for (QObject* child : parentWidget()->children()) {
    auto* other = qobject_cast<TLSSpeedButton*>(child);
    if (other != nullptr && other != this && other->groupIndex_ != groupIndex_) return true;
  }
  return false;
}

// Applies a check state; false when a grouped button refuses the uncheck.
bool TLSSpeedButton::ApplyChecked(bool value) {
  // The order of the tests matters: CanFalseChecked runs only for an uncheck inside a group, so
  // checking a button does not use up its force flag.
  if (groupIndex_ != -1 && !value && !CanFalseChecked()) return false;
  isChecked_ = value;
  SetDrawColor(IdleColor());
  return true;
}

// Checking a grouped button unchecks its siblings of the same group. OnCheckChanged runs for this
// button even if its state stayed as it was, so a handler should read IsChecked rather than assume
// a flip.
void TLSSpeedButton::SetIsChecked(bool value) {
  if (!canChecked_) return;
  ApplyChecked(value);
  if (groupIndex_ != -1 && isChecked_ && parentWidget() != nullptr) {
    for (QObject* child : parentWidget()->children()) {
      auto* other = qobject_cast<TLSSpeedButton*>(child);
      if (other == nullptr || other == this || other->groupIndex_ != groupIndex_) continue;
      // The flag lets the sibling pass the group rule and is used up by the very next call. Going
      // through ApplyChecked rather than SetIsChecked keeps the sibling's OnCheckChanged silent
      // and avoids recursion.
      other->forceFalseChecked_ = true;
      other->ApplyChecked(false);
    }
  }
  if (OnCheckChanged) OnCheckChanged(this);
}

void TLSSpeedButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  SetDrawColor(WithOpacity(backgroundColor_, hoverAlpha_));
}

void TLSSpeedButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  SetDrawColor(IdleColor());
}

void TLSSpeedButton::mousePressEvent(QMouseEvent* event) {
  SetDrawColor(WithOpacity(backgroundColor_, kPressedAlpha));
  event->accept();
}

void TLSSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool over = rect().contains(event->position().toPoint());
  // OnClick or the action may delete this button; the pointer then turns null and the handler
  // leaves before touching a member.
  QPointer<TLSSpeedButton> alive(this);
  if (over && event->button() == Qt::LeftButton) {
    if (OnClick) OnClick(this);
    if (alive && action_ != nullptr) action_->trigger();
    if (!alive) return;
  }
  // A checkable button toggles instead of opening its drop-down. When both are set, the popup
  // widget wins over the menu.
  if (!canChecked_) {
    if (dropDownPopup_ != nullptr) {
      MovePopupOnScreen(dropDownPopup_, mapToGlobal(QPoint(0, height())));
      dropDownPopup_->show();
    } else if (dropDownMenu_ != nullptr) {
      dropDownMenu_->popup(mapToGlobal(QPoint(0, height())));
    }
  }
  if (!alive) return;
  // Toggling comes after the click handlers, so OnClick and the action still see the old check
  // state.
  if (over && canChecked_) SetIsChecked(!isChecked_);
  // What the click opened may now cover the button (a layer over the window):
  // it no longer has the pointer and draws at rest.
  const QWidget* top = window() == this ? this : window()->childAt(mapTo(window(), event->position().toPoint()));
  if (over && (top == this || isAncestorOf(top))) {
    SetDrawColor(WithOpacity(backgroundColor_, kCheckedAlpha));
  } else {
    SetDrawColor(IdleColor());
  }
  event->accept();
}

// The width is fixed at bitmapSize_ and the height follows the picture's proportions: 32 by 16 at
// size 16 gives 16 by 8. Sizes are device independent, so a high-density picture takes the same
// room.
QRectF TLSSpeedButton::PictureRect() const {
  if (bitmap_.isNull() || bitmap_.height() <= 0) return {};
  const QPixmap& picture = (isChecked_ && !checkBitmap_.isNull()) ? checkBitmap_ : bitmap_;
  const QSizeF size = picture.deviceIndependentSize();
  const int h = size.width() <= 0 ? 0 : RoundHalfEvenInt(size.height() * bitmapSize_ / size.width());
  // Picture, gap and arrow are centred as one block. A button 41 wide with a 16 wide picture
  // starts it at (41 - 16 - 15) / 2 = 5; the arrow then runs from 29 to 36, leaving 5 on the right
  // too.
  const double extra = arrowVisible_ ? kArrowWidth + kArrowGap : 0;
  const int left = RoundHalfEvenInt((width() - bitmapSize_ - extra) / 2.0);
  const int top = RoundHalfEvenInt((height() - h) / 2.0);
  return QRectF(left, top, bitmapSize_, h);
}

QPointF TLSSpeedButton::ArrowOrigin() const {
  const QRectF picture = PictureRect();
  return QPointF(picture.right() + kArrowGap, RoundHalfEvenInt((height() - kArrowHeight) / 2.0));
}

void TLSSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A pen one unit wide straddles its path, so the half-unit inset keeps the whole border inside
  // the widget.
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.fillRect(area, ToQColor(drawBackgroundColor_));
  if (borderVisible_ || (isChecked_ && checkedBorderVisible_)) {
    painter.setPen(QPen(ToQColor(borderColor_), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
  }
  const QRectF target = PictureRect();
  // Without a picture the arrow is left out as well, since its place derives from the picture's.
  if (target.isNull()) return;
  // This choice must match the one in PictureRect, or the picture is stretched to the other one's
  // proportions.
  const QPixmap& picture = (isChecked_ && !checkBitmap_.isNull()) ? checkBitmap_ : bitmap_;
  if (arrowVisible_) {
    const QPointF o = ArrowOrigin();
    QPainterPath arrow;
    arrow.moveTo(o);
    arrow.lineTo(o + QPointF(kArrowWidth, 0));
    arrow.lineTo(o + QPointF(kArrowWidth / 2, kArrowHeight));
    arrow.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrow, ToQColor(arrowColor_));
    painter.restore();
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The source rectangle is in the pixmap's own pixels, while the target is in widget units.
  painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

QImage TLSSpeedButton::MakeScreenshotWithNotScenceScale() const {
  return MakeControlBitmap(const_cast<TLSSpeedButton*>(this));
}

QImage TLSSpeedButton::MakeScreenshotScaleSize(QSizeF scale) const {
  return MakeControlBitmapScaled(const_cast<TLSSpeedButton*>(this), scale);
}

}  // namespace tavlo
