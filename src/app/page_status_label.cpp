#include "app/page_status_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tavlo::app {

TPageStatusLabel::TPageStatusLabel(QWidget* AParent) : QLabel(AParent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // Its width is what the status bar leaves it, however long the names.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TPageStatusLabel::SetStatus(const QString& ANames, const QString& ATail) {
  FTail = ATail;
  setText(ANames + ATail);
  setToolTip(text());
}

QSize TPageStatusLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

namespace {

// The whole text split into its names and the tail it was given with; a text
// set some other way has no tail of its own.
std::pair<QString, QString> Split(const QString& AWhole, const QString& ATail) {
  const QString tail = AWhole.endsWith(ATail) ? ATail : QString();
  return {AWhole.left(AWhole.size() - tail.size()), tail};
}

}  // namespace

QString TPageStatusLabel::ShownText() const { return ShownNames() + Split(text(), FTail).second; }

QString TPageStatusLabel::ShownNames() const {
  const auto [names, tail] = Split(text(), FTail);
  const QFontMetricsF metrics(font());
  const qreal room = TextArea().width();
  const qreal tailWidth = metrics.horizontalAdvance(tail);
  if (std::ceil(metrics.horizontalAdvance(names)) + tailWidth <= room) return names;
  const qreal namesRoom = room - std::ceil(tailWidth) - 1;
  if (namesRoom <= metrics.horizontalAdvance(QChar(0x2026))) return {};
  return metrics.elidedText(names, Qt::ElideMiddle, namesRoom);
}

QRect TPageStatusLabel::TextArea() const {
  const int inset = margin() + std::max(indent(), 0);
  return contentsRect().adjusted(inset, margin(), -inset, -margin());
}

void TPageStatusLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.setFont(font());
  const QRect area = TextArea();
  const int flags = int(alignment()) | Qt::TextSingleLine;
  const QString names = ShownNames();
  const auto [whole, tail] = Split(text(), FTail);
  if (names == whole) {
    // Nothing shortened: drawn in one run, as any label draws its text.
    style()->drawItemText(&painter, area, flags, palette(), isEnabled(), text(), foregroundRole());
    return;
  }
  painter.drawText(area, flags, names);
  // The tail starts on a whole pixel after the names and is never shortened
  // unless nothing else is left.
  const int after = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(names)));
  const QRect tailArea = area.adjusted(after, 0, 0, 0);
  painter.drawText(tailArea, flags, QFontMetrics(font()).elidedText(tail, Qt::ElideRight, tailArea.width()));
}

}  // namespace tavlo::app
