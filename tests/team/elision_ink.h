#pragma once

// What a cut text looks like once drawn: where a label's ink lies, and whether
// it ends in the dots of an ellipsis rather than in part of a letter.

#include <QHash>
#include <QImage>
#include <QLabel>

#include "support/drawn_text.h"

namespace tavlo::test {

// The ink box of the label's own pixels, in the coordinates of AIn.
inline QRect LabelInkIn(QLabel* ALabel, QWidget* AIn) {
  const QRect box = InkBox(ALabel->grab().toImage());
  return box.isEmpty() ? box : box.translated(ALabel->mapTo(AIn, QPoint(0, 0)));
}

// Whether the label's last ink, as wide as an ellipsis in its font, is no
// taller than an ellipsis: dots, not the strokes of a letter cut at the edge.
inline bool InkEndsInEllipsis(QLabel* ALabel) {
  const QImage shot = ALabel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect ink = InkBox(shot);
  const QSize dots = PlainInk(ALabel->font(), QString(QChar(0x2026)));
  if (ink.isEmpty() || dots.isEmpty()) return false;
  QHash<QRgb, int> counts;
  QRgb ground = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (++counts[shot.pixel(x, y)] > counts.value(ground)) ground = shot.pixel(x, y);
  int top = shot.height(), bottom = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = qMax(0, ink.right() - dots.width() + 1); x <= ink.right(); ++x)
      if (shot.pixel(x, y) != ground) {
        top = qMin(top, y);
        bottom = qMax(bottom, y);
      }
  return bottom >= top && bottom - top + 1 <= dots.height() + 1;
}

// Whether ALabel's pixels are those a plain label of its place, font and
// look draws for AText: what shows is AText, neither more nor cut.
inline bool DrawnAs(QLabel* ALabel, const QString& AText) {
  QLabel plain(ALabel->parentWidget());
  plain.setFont(ALabel->font());
  plain.setContentsMargins(ALabel->contentsMargins());
  plain.setAlignment(ALabel->alignment());
  plain.setTextFormat(Qt::PlainText);
  plain.setText(AText);
  plain.setGeometry(ALabel->geometry());
  plain.lower();
  plain.show();
  const bool same = plain.grab().toImage() == ALabel->grab().toImage();
  plain.hide();
  return same;
}

}  // namespace tavlo::test
