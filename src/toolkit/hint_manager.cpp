/*
 * Shows a hint bubble beside a control after the mouse has rested on it, and takes it away again.
 * SetHint stores the text, help ID and delay as properties on the control and installs an event
 * filter; Enter then fills and places one shared bubble while it is still hidden. A single timer
 * first waits to show the bubble and, once it is up, waits to hide it. The bubble becomes a child
 * of the control's window for that time and is detached afterwards, so one bubble serves every
 * window.
 */
#include "toolkit/hint_manager.h"

#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <algorithm>

#include "foundation/rounding.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {

// Starting value only; each Enter computes the offset anew from the control's position.
constexpr int kCalloutOffset = 8;
constexpr int kCalloutLength = 6;
constexpr int kCalloutWidth = 12;
constexpr int kHelpWidth = 20;
// Limits text and help space together; the bubble's side margins come on top.
constexpr int kMaxTextWidth = 600;
// Milliseconds per character added to the showing time when dynamic time is on.
constexpr int kDynamicPerChar = 45;

struct THelpPictures {
  QPixmap up, hover, down;
};
THelpPictures& HelpPictures() {
  // Created on first use, as a QPixmap needs the GUI application to exist. All managers share
  // these pictures.
  static THelpPictures pictures;
  return pictures;
}

}  // namespace

// ---------------------------------------------------------------------------
// THelpButton

THelpButton::THelpButton(QWidget* master) : QLabel(master) {
  setFixedSize(20, 20);
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void THelpButton::SetUpIcon(const QPixmap& icon) {
  upIcon_ = icon;
  // Showing the picture at once also puts the button back to its normal look whenever the bubble
  // is prepared again.
  setPixmap(icon);
}

void THelpButton::mousePressEvent(QMouseEvent*) { setPixmap(downIcon_); }
void THelpButton::mouseReleaseEvent(QMouseEvent*) { setPixmap(upIcon_); }

// ---------------------------------------------------------------------------
// THintManager

THintManager::THintManager(QObject* owner) : QObject(owner) {
  // Single shot, because each timeout decides in OnTimer whether another wait follows.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &THintManager::OnTimer);
}

THintManager::~THintManager() {
  // A detached bubble has no parent to delete it, so the manager does. This runs while the timer
  // and bubbleControl_ still exist, since the bubble's destroyed handler uses both.
  delete callHint_.data();
  ClearHint();
}

void THintManager::Init(int TimeBeforeShow, int TimeToShow, bool DynamicShow, TAlphaColor AFillColor,
                        TAlphaColor AStrokeColor, TAlphaColor AFontColor) {
  // Zero or a negative time keeps the earlier setting; the colours and the dynamic flag are always
  // replaced.
  if (TimeBeforeShow > 0) commonTimeBefore_ = TimeBeforeShow;
  if (TimeToShow > 0) timeShow_ = TimeToShow;
  dynamicTime_ = DynamicShow;
  fillColor_ = AFillColor;
  strokeColor_ = AStrokeColor;
  fontColor_ = AFontColor;
  // A bubble made before (a window built again) takes the scheme too.
  if (callHint_ != nullptr) {
    callHint_->SetFillColor(fillColor_);
    callHint_->SetStrokeColor(strokeColor_);
  }
  if (text_ != nullptr) {
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(fontColor_));
    text_->setPalette(palette);
  }
}

QPixmap THintManager::HelpButtonBitmap() { return HelpPictures().up; }
void THintManager::SetHelpButtonBitmap(const QPixmap& picture) { HelpPictures().up = picture; }
QPixmap THintManager::HelpButtonHoverBitmap() { return HelpPictures().hover; }
void THintManager::SetHelpButtonHoverBitmap(const QPixmap& picture) { HelpPictures().hover = picture; }
QPixmap THintManager::HelpButtonDownBitmap() { return HelpPictures().down; }
void THintManager::SetHelpButtonDownBitmap(const QPixmap& picture) { HelpPictures().down = picture; }

bool THintManager::IsHooked(QWidget* control) const {
  return std::any_of(oldEventsList_.begin(), oldEventsList_.end(),
                     [control](const auto& r) { return r->Control == control; });
}

bool THintManager::IsShowing() const { return callHint_ != nullptr && callHint_->isVisible(); }

void THintManager::SetHint(QWidget* AControl, const QString& AText, const QString& AHelpID, int ABeforeTime) {
  if (AControl == nullptr) return;
  AControl->setProperty(kHintProperty, AText);
  AControl->setProperty(kTagStringProperty, AHelpID);
  // Drops an earlier registration first, so a control has at most one record and calling SetHint
  // again just updates its hint.
  CancelHint(AControl);
  // A delay of -1 stands for the common delay; it is resolved now, so a later Init does not change
  // this control.
  AControl->setProperty(kTagFloatProperty, ABeforeTime == -1 ? commonTimeBefore_ : ABeforeTime);
  auto record = std::make_unique<TOldEvents>();
  record->Control = AControl;
  record->Destroyed = connect(AControl, &QObject::destroyed, this, &THintManager::ControlDestroyed);
  oldEventsList_.push_back(std::move(record));
  timeShow_ = 5000;
  AControl->installEventFilter(this);
}

void THintManager::CancelHint(QWidget* AControl) {
  const auto it = std::find_if(oldEventsList_.begin(), oldEventsList_.end(),
                               [AControl](const auto& r) { return r->Control == AControl; });
  // A control that was never hooked is left alone, which lets SetHint call this without checking.
  if (it == oldEventsList_.end()) return;
  AControl->removeEventFilter(this);
  disconnect((*it)->Destroyed);
  oldEventsList_.erase(it);
}

void THintManager::ClearHint() {
  for (const auto& record : oldEventsList_) {
    if (record->Control != nullptr) record->Control->removeEventFilter(this);
    disconnect(record->Destroyed);
  }
  oldEventsList_.clear();
}

void THintManager::ControlDestroyed(QObject* control) {
  // The widget part of the object is already gone when destroyed is emitted, so the pointer may
  // only be compared. Records whose control reads as null are cleared out in the same pass.
  oldEventsList_.erase(std::remove_if(oldEventsList_.begin(), oldEventsList_.end(),
                                      [control](const auto& r) { return r->Control == nullptr || r->Control == control; }),
                       oldEventsList_.end());
  timer_.stop();
  // A bubble that belongs to another living control stays up.
  if (bubbleControl_ == nullptr || bubbleControl_ == control) HideHint();
}

bool THintManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == callHint_) {
    // Leaving the bubble matters only after DoControlMouseLeave has kept it open for the pointer;
    // otherwise the timer or the control's own events close it.
    if (event->type() == QEvent::Leave && keepOpenUntilBubbleLeft_) {
      keepOpenUntilBubbleLeft_ = false;
      HideHint();
    }
    return false;
  }
  const QEvent::Type type = event->type();
  // Every event of a hooked control passes here (paints, hides...): the
  // search of the hooked list is for the three that matter.
  if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseButtonPress) return false;
  auto* control = qobject_cast<QWidget*>(watched);
  if (control == nullptr || !IsHooked(control)) return false;
  switch (type) {
    case QEvent::Enter: DoControlMouseEnter(control); break;
    case QEvent::Leave: DoControlMouseLeave(control); break;
    case QEvent::MouseButtonPress: DoControlMouseDown(control); break;
    default: break;
  }
  // The control's own handling runs after ours.
  return false;
}

void THintManager::MakeBubble() {
  // Made without a parent; DoControlMouseEnter puts it into a window before it is shown.
  auto* bubble = new TCalloutRectangle();
  bubble->SetCalloutOffset(kCalloutOffset);
  bubble->SetCalloutLength(kCalloutLength);
  bubble->SetCalloutWidth(kCalloutWidth);
  bubble->SetFillColor(fillColor_);
  bubble->SetStrokeColor(strokeColor_);
  bubble->SetRadius(0);
  bubble->hide();
  auto* shadow = new QGraphicsDropShadowEffect(bubble);
  shadow->setOffset(0, 6);
  shadow->setBlurRadius(5);
  shadow->setColor(QColor(0, 0, 0, RoundHalfEvenInt(0.15 * 255)));
  // The bubble takes ownership of the effect, so it is not deleted separately.
  bubble->setGraphicsEffect(shadow);
  bubble->installEventFilter(this);
  // The bubble dies with the window it sits in. Stopping the timer and forgetting the control then
  // leaves nothing waiting for a bubble that no longer exists.
  connect(bubble, &QObject::destroyed, this, [this] {
    timer_.stop();
    bubbleControl_ = nullptr;
  });
  callHint_ = bubble;
  shadowEffect_ = shadow;
}

void THintManager::TakeOffWindow() {
  if (callHint_ == nullptr) return;
  callHint_->hide();
  // Detaching keeps the bubble alive when the window closes and frees it for another one. The
  // timer is not touched here, so callers stop or restart it themselves.
  callHint_->setParent(nullptr);
  bubbleControl_ = nullptr;
}

void THintManager::DoControlMouseEnter(QWidget* control) {
  // A control outside any window has nowhere to show a bubble.
  auto* form = qobject_cast<QWidget*>(GetFormParent(control->parentWidget()));
  // GetFormParent may return a topmost object that is not a window, so that is tested as well.
  if (control->parentWidget() == nullptr || form == nullptr || !form->isWindow()) return;
  if (callHint_ == nullptr) {
    MakeBubble();
  } else if (callHint_->isVisible()) {
    TakeOffWindow();
  }
  TCalloutRectangle* bubble = callHint_;
  keepOpenUntilBubbleLeft_ = false;
  // As a child of the form the bubble is placed in form coordinates, the same ones used for the
  // control's rectangle below.
  bubble->setParent(form);
  bubble->hide();
  bubbleControl_ = control;

  const QString helpContext = control->property(kTagStringProperty).toString();
  if (helpButton_ == nullptr) helpButton_ = new THelpButton(bubble);
  const QPixmap up = HelpButtonBitmap();
  helpButton_->SetUpIcon(up);
  // Missing hover and down pictures fall back to the up picture.
  helpButton_->SetHoverIcon(HelpButtonHoverBitmap().isNull() ? up : HelpButtonHoverBitmap());
  helpButton_->SetDownIcon(HelpButtonDownBitmap().isNull() ? up : HelpButtonDownBitmap());
  if (!helpContext.isEmpty()) helpButton_->SetContextID(helpContext);
  helpButton_->hide();
  if (text_ == nullptr) {
    text_ = new QLabel(bubble);
    text_->setWordWrap(false);
    // Hints name people and pages: shown as written.
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(fontColor_));
    text_->setPalette(palette);
  }

  const QString hint = control->property(kHintProperty).toString();
  text_->setText(hint);
  // A hint of several lines gets a bubble as high as its lines; a line wider
  // than the bubble allows is broken at its blanks rather than cut.
  const QFontMetricsF metrics(text_->font());
  const int helpWidth = helpContext.isEmpty() ? 0 : kHelpWidth;
  QSizeF textSize = metrics.size(0, hint);
  const bool wrap = textSize.width() + helpWidth > kMaxTextWidth;
  text_->setWordWrap(wrap);
  // Width is limited to what the help space leaves, and the height is practically unlimited so
  // that it reports all wrapped lines.
  if (wrap) {
    textSize = metrics.boundingRect(QRectF(0, 0, kMaxTextWidth - helpWidth, 1e6), Qt::TextWordWrap, hint).size();
  }
  int w = RoundHalfEvenInt(textSize.width()) + helpWidth;
  // Wrapping breaks only between words, so a single long word can still exceed the limit and is
  // capped here.
  w = std::min(w, kMaxTextWidth);
  const int textHeight = RoundHalfEvenInt(textSize.height());
  // Text 100 wide and 16 high gives a bubble of 112 by 26; with a help ID, w is 120 and the width
  // becomes 138.
  const int width = 6 + 6 + w + (helpContext.isEmpty() ? 0 : 6);
  const int height = 8 + textHeight + 2;

  const QRect r = QRectF(control->mapTo(form, QPointF(0, 0)), QSizeF(control->size())).toRect();
  int x = r.left();
  int y = r.top() + r.height() + 2;
  // Near the right edge the bubble moves left until 5 pixels remain: with form width 400, bubble
  // width 112 and a control at 350, x becomes 283.
  if (x + width > form->width()) x = form->width() - width - 5;
  // The arrow makes up for that move, here with offset 67, and keeps at least 12 from the bubble's
  // left edge.
  int offset = std::max(r.left() - x, 12);
  // For a control too narrow for that minimum, the bubble moves so that the arrow points at the
  // control's middle. At left 100 and width 10, x becomes 87, and 87 + 12 + 6 is 105.
  if (x + offset + kCalloutWidth / 2.0 > r.left() + r.width()) {
    x = RoundHalfEvenInt(r.left() + r.width() / 2.0 - kCalloutWidth / 2.0 - offset);
  }
  int marginTop = 8, marginBottom = 2;
  // Without room below, the bubble goes above and the arrow to its lower side. A control at top
  // 380 with height 20 gives y = 402; a bubble 26 high then moves to 351 and ends at 377. The
  // larger margin follows the arrow's side.
  if (y + height > form->height()) {
    y = y - height - 25;
    bubble->SetCalloutPosition(TCalloutPosition::cpBottom);
    marginTop = 2;
    marginBottom = 8;
  } else {
    bubble->SetCalloutPosition(TCalloutPosition::cpTop);
  }
  bubble->SetCalloutOffset(offset);
  bubble->setGeometry(x, y, width, height);
  const int textLeft = helpContext.isEmpty() ? 6 : 6 + kHelpWidth + 0;
  text_->setGeometry(textLeft, marginTop, width - textLeft - 6, height - marginTop - marginBottom);
  helpButton_->move(6, marginTop);
  bubble->update();

  // Restarting makes the delay count from the latest Enter, whatever the timer was waiting for
  // before.
  timer_.stop();
  timer_.setInterval(RoundHalfEvenInt(control->property(kTagFloatProperty).toDouble()));
  timer_.start();
}

bool THintManager::InKeepOpenRegion(QWidget* control) const {
  if (callHint_ == nullptr || callHint_->parentWidget() == nullptr) return false;
  QWidget* form = callHint_->parentWidget();
  // A Leave event carries no position, so the cursor is asked directly.
  const QPoint mouse = form->mapFromGlobal(QCursor::pos());
  const QRect controlRect(control->mapTo(form, QPoint(0, 0)), control->size());
  const QRect bubble = callHint_->geometry();
  // Spans the control's last rows and the bubble below it, over the width of both. For a control
  // at top 100 with height 20, the region starts at row 113 and the excluded upper part ends at
  // 112, so the two meet without overlap.
  const QRect region(QPoint(std::min(controlRect.left(), bubble.left()), controlRect.bottom() - 6),
                     QPoint(std::max(controlRect.right(), bubble.right()), bubble.bottom()));
  return region.contains(mouse) && !controlRect.adjusted(0, 0, 0, -7).contains(mouse);
}

void THintManager::DoControlMouseLeave(QWidget* control) {
  if (callHint_ == nullptr) return;
  // With a help ID, a pointer moving towards the bubble keeps it open. The timer is stopped so
  // that it cannot close the bubble, and eventFilter does so when the pointer leaves it.
  if (!control->property(kTagStringProperty).toString().isEmpty() && IsShowing() && InKeepOpenRegion(control)) {
    timer_.stop();
    keepOpenUntilBubbleLeft_ = true;
    return;
  }
  // Also cancels a bubble still waiting for its delay, since HideHint stops the timer.
  HideHint();
}

void THintManager::DoControlMouseDown(QWidget*) { HideHint(); }

void THintManager::HideHint() {
  timer_.stop();
  TakeOffWindow();
}

void THintManager::OnTimer() {
  timer_.stop();
  if (callHint_ == nullptr) return;
  // The bubble's visibility tells which wait has ended: visible means the showing time is over,
  // hidden means the delay is.
  if (callHint_->isVisible()) {
    TakeOffWindow();
    return;
  }
  // The control or its window may have gone away during the delay.
  if (bubbleControl_ == nullptr || callHint_->parentWidget() == nullptr) return;
  callHint_->show();
  callHint_->raise();
  const int textLength = text_ != nullptr ? static_cast<int>(text_->text().size()) : 0;
  // With dynamic time, a 20 character hint and timeShow_ at 5000, the bubble stays for 900 + 5000
  // = 5900 milliseconds.
  timer_.setInterval(dynamicTime_ ? kDynamicPerChar * textLength + timeShow_ : timeShow_);
  timer_.start();
}

QObject* GetFormParent(QObject* object) {
  if (object == nullptr) return nullptr;
  QObject* last = object;
  // The search starts at the parent, not at the object itself, and passes through ancestors that
  // are not widgets. Without a window among them the topmost ancestor is returned, or the object
  // itself if it has no parent.
  for (QObject* p = object->parent(); p != nullptr; p = p->parent()) {
    auto* widget = qobject_cast<QWidget*>(p);
    if (widget != nullptr && widget->isWindow()) return widget;
    last = p;
  }
  return last;
}

THintManager& GetHintManager() {
  static QPointer<THintManager> manager;
  // The main form owns the manager and deletes it. The QPointer then reads null and the next call
  // makes a new manager without any hooks, so do not keep the returned reference beyond the main
  // form's life.
  if (manager == nullptr) manager = new THintManager(MainForm());
  return *manager;
}

}  // namespace tavlo
