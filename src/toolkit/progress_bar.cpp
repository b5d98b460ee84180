/*
 * Keeps a value within a range and paints it as a filled bar with a percentage over it. The value
 * and range setters go through ClampAndUpdate, which clamps, notifies OnChange and hands over to
 * UpdateBar. UpdateBar derives the bar width and the text, and painting only reads them. A resize
 * runs UpdateBar alone, so it sends no notification.
 */
#include "toolkit/progress_bar.h"

#include <QPainter>
#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "platform/alpha_color.h"

namespace tavlo {

namespace {
constexpr int kBarMargin = 1;
QColor ToColor(TAlphaColor c) { return QColor::fromRgba(c); }
}  // namespace

QString ProgressPercentText(double percent) {
  const bool whole = percent == static_cast<double>(static_cast<qint64>(percent));
  const bool wide = percent >= 10;
  const QString picture = whole ? (wide ? QStringLiteral("##") : QStringLiteral("#"))
                                : (wide ? QStringLiteral("##.##") : QStringLiteral("#.##"));
  QString text = FormatFloatInvariant(picture, percent).trimmed();
  // A picture made only of # may give no digit for zero, so an empty result is shown as 0.
  if (text.isEmpty()) text = QStringLiteral("0");
  return text + QLatin1Char('%');
}

TLsProgressBar::TLsProgressBar(QWidget* parent) : QWidget(parent) {
  resize(100, 20);
  ClampAndUpdate();
}

void TLsProgressBar::SetValue(float value) {
  value_ = value;
  ClampAndUpdate();
}

void TLsProgressBar::SetMaxValue(float value) {
  maxValue_ = value;
  ClampAndUpdate();
}

void TLsProgressBar::SetMinValue(float value) {
  minValue_ = value;
  ClampAndUpdate();
}

void TLsProgressBar::SetBorderColor(TAlphaColor value) {
  borderColor_ = value;
  update();
}

void TLsProgressBar::SetBorderVisible(bool value) {
  borderVisible_ = value;
  update();
}

void TLsProgressBar::SetTrackColor(TAlphaColor value) {
  trackColor_ = value;
  trackColorSet_ = true;
  update();
}

void TLsProgressBar::SetProgressColor(TAlphaColor value) {
  progressColor_ = value;
  update();
}

void TLsProgressBar::ClampAndUpdate() {
  if (value_ < minValue_) {
    value_ = minValue_;
  } else if (value_ > maxValue_) {
    value_ = maxValue_;
  }
  // The handler runs after clamping but before UpdateBar, so it sees the new value with the
  // previous bar width and text.
  if (OnChange) OnChange(this);
  UpdateBar();
}

void TLsProgressBar::UpdateBar() {
  const int available = width() - 2 * kBarMargin;
  // With no maximum there is no fraction to show: the bar stays empty.
  if (maxValue_ > 0) {
    // With value 25, maximum 200 and widget width 82, 80 pixels are available: the ratio is 0.125,
    // the bar 10 pixels wide and the percentage 12.5.
    const double ratio = static_cast<double>(value_) / maxValue_;
    barWidth_ = std::clamp(RoundHalfEvenInt(ratio * available), 0, std::max(available, 0));
    text_ = ProgressPercentText(ratio * 100.0);
  } else {
    barWidth_ = 0;
    text_ = ProgressPercentText(0);
  }
  update();
}

void TLsProgressBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateBar();
}

void TLsProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(borderVisible_ ? QPen(ToColor(borderColor_), 1) : Qt::NoPen);
  painter.setBrush(trackColorSet_ ? QBrush(ToColor(trackColor_)) : Qt::NoBrush);
  painter.drawRect(track);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToColor(progressColor_));
  painter.drawRect(QRect(kBarMargin, kBarMargin, barWidth_, height() - 2 * kBarMargin));
  if (showValue_) {
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(ToColor(valueColor_));
    painter.drawText(rect(), Qt::AlignCenter, text_);
  }
}

}  // namespace tavlo
