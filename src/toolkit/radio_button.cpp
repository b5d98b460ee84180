/*
 * Draws a radio button by hand and keeps one choice per group through the message bus instead of a
 * common parent. Checking a button publishes its group name, and each button listens and unchecks
 * itself when the name and window match. Mouse release and the Space key both end in SetIsChecked,
 * and neither can uncheck a button. Caption, font and size changes all go through AutoSize, which
 * also repaints.
 */
#include "toolkit/radio_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavlo {

namespace {
constexpr double kCircle = 14;
constexpr double kTextLeft = 20;
constexpr TAlphaColor kAccent = 0xFF41C7D6;
}  // namespace

TLsRadioButton::TLsRadioButton(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("radiobuttonstyle"));
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(16, 16);
  resize(120, 19);
  subscription_ = platform::Subscription(platform::MessageBus::Default().Subscribe<TRadioButtonGroupMessage>(
      [this](const TRadioButtonGroupMessage& m) { OnGroupMessage(m); }));
}

TLsRadioButton::~TLsRadioButton() = default;

QSize TLsRadioButton::sizeHint() const {
  return QSize(static_cast<int>(kTextLeft) + fontMetrics().horizontalAdvance(text_) + 2,
               std::max(19, fontMetrics().height()));
}

// Unchecking publishes nothing, so a reply to a group message cannot start another round, and a
// group may end up with no button checked. Setting the same value again still calls OnChange.
void TLsRadioButton::SetIsChecked(bool value) {
  isChecked_ = value;
  if (value) {
    platform::MessageBus::Default().Publish(TRadioButtonGroupMessage{groupName_, this});
  }
  update();
  if (OnChange) OnChange(this);
}

void TLsRadioButton::OnGroupMessage(const TRadioButtonGroupMessage& message) {
  // The sender is subscribed too and would otherwise uncheck itself.
  if (message.Sender == this) return;
  // "Size" and "size" are one group, and so are all buttons of a window whose group name is empty.
  if (groupName_.compare(message.GroupName, Qt::CaseInsensitive) != 0) return;
  auto* sender = qobject_cast<QWidget*>(message.Sender);
  if (sender != nullptr && sender->window() != window()) return;
  if (isChecked_) SetIsChecked(false);
}

void TLsRadioButton::SetGroupName(const QString& value) {
  if (value != groupName_) groupName_ = value;
}

void TLsRadioButton::SetIsAutoSize(bool value) {
  isAutoSize_ = value;
  if (value) AutoSize();
}

void TLsRadioButton::SetText(const QString& value) {
  text_ = value;
  AutoSize();
}

void TLsRadioButton::AutoSize() {
  // resize() can come back here through resizeEvent; sizing_ stops that second pass from resizing
  // again. A caption 60 pixels wide gives 20 + 60 = 80, and the height is kept.
  if (isAutoSize_ && !sizing_) {
    sizing_ = true;
    resize(static_cast<int>(std::ceil(textPosition_.x() + fontMetrics().horizontalAdvance(text_))), height());
    sizing_ = false;
  }
  update();
}

void TLsRadioButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  textPosition_ = QPointF(kTextLeft, (height() - fontMetrics().height()) / 2.0);
  AutoSize();
}

void TLsRadioButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) AutoSize();
}

void TLsRadioButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressing_ = true;
  isPressed_ = true;
  update();
}

void TLsRadioButton::mouseMoveEvent(QMouseEvent* event) {
  if (!pressing_ || !(event->buttons() & Qt::LeftButton)) return;
  const bool inside = rect().contains(event->position().toPoint());
  // While the button is held, pressing_ stays set and isPressed_ follows the pointer, so dragging
  // out and back in shows whether a release would count.
  if (inside != isPressed_) {
    isPressed_ = inside;
    update();
  }
}

void TLsRadioButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressing_) return QWidget::mouseReleaseEvent(event);
  pressing_ = false;
  isPressed_ = false;
  const bool inside = rect().contains(event->position().toPoint());
  if (!isChecked_ && inside) {
    // OnClick runs before the state changes, so its handler still sees IsChecked() as false.
    if (OnClick) OnClick(this);
    SetIsChecked(true);
  }
  update();
}

void TLsRadioButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !isChecked_) {
    if (OnClick) OnClick(this);
    SetIsChecked(true);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TLsRadioButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(1, (height() - kCircle) / 2.0, kCircle, kCircle);
  const QColor accent = ToQColor(kAccent);
  painter.setPen(QPen(isChecked_ || isPressed_ ? accent : QColor(0x90, 0x90, 0x90), 1));
  painter.setBrush(isPressed_ ? QColor(0xE9, 0xF8, 0xFA) : QColor(Qt::white));
  painter.drawEllipse(circle);
  if (isChecked_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // The dot is inset by 4 on each side: 14 - 8 = 6 across.
    painter.drawEllipse(circle.adjusted(4, 4, -4, -4));
  }
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(QRectF(textPosition_.x(), 0, width() - textPosition_.x(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text_);
}

}  // namespace tavlo
