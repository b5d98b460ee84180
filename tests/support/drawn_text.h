#pragma once

// What a text looks like once drawn: the ink a label or a tooltip puts on the
// screen, the same text drawn plainly, and glyphs against the missing-glyph box.

#include <QApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QToolTip>
#include <cstdlib>

namespace tavlo::test {

// The box around the pixels that differ from the picture's ground, its
// commonest colour.
inline QRect InkBox(const QImage& AImage) {
  const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  QRgb ground = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int n = ++counts[image.pixel(x, y)];
      if (n > counts.value(ground)) ground = image.pixel(x, y);
    }
  }
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != ground) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// The size of the ink of AText drawn as plain text, its lines kept, in AFont;
// with AWrapWidth, its lines broken at blanks to fit that width.
inline QSize PlainInk(const QFont& AFont, const QString& AText, int AWrapWidth = 0) {
  const int flags = Qt::AlignLeft | Qt::AlignTop | (AWrapWidth > 0 ? Qt::TextWordWrap : 0);
  const QFontMetrics metrics(AFont);
  const QSize text = AWrapWidth > 0 ? metrics.boundingRect(QRect(0, 0, AWrapWidth, 100000), flags, AText).size()
                                    : metrics.size(0, AText);
  const QSize size = text + QSize(8, 8);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(AFont);
  painter.setPen(Qt::black);
  painter.drawText(QRect(QPoint(4, 4), AWrapWidth > 0 ? QSize(AWrapWidth, size.height()) : size), flags, AText);
  painter.end();
  return InkBox(image).size();
}

// The size of the ink a label draws inside its margins.
inline QSize DrawnInk(QLabel* ALabel) {
  const int margin = ALabel->margin();
  return InkBox(ALabel->grab(ALabel->contentsRect().adjusted(margin, margin, -margin, -margin)).toImage()).size();
}

// Whether two inks are one text's: the same size, give or take a pixel of
// placement.
inline bool SameInk(QSize AShown, QSize AExpected) {
  return std::abs(AShown.width() - AExpected.width()) <= 2 && std::abs(AShown.height() - AExpected.height()) <= 2;
}

// The tooltip shown for a hover at AAt over AWidget, asked through the
// widget's own event; null when none shows.
inline QLabel* HoverToolTip(QWidget* AWidget, QPoint AAt) {
  QToolTip::hideText();
  QHelpEvent hover(QEvent::ToolTip, AAt, AWidget->mapToGlobal(AAt));
  QApplication::sendEvent(AWidget, &hover);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) return qobject_cast<QLabel*>(top);
  }
  return nullptr;
}

// The characters of AText that AFont, with the fallback fonts Qt picks for
// it, draws as the missing-glyph box: no glyph in the font that draws it, or a
// glyph whose picture is that font's box. Blanks and invisible format marks
// draw nothing and are skipped.
inline QString MissingGlyphs(const QFont& AFont, const QString& AText) {
  QString missing;
  for (const uint c : AText.toUcs4()) {
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format || c < 32) continue;
    QTextLayout layout(one, AFont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      const QRawFont font = run.rawFont();
      for (const quint32 glyph : run.glyphIndexes()) {
        const QImage box = font.alphaMapForGlyph(0);
        const QImage picture = font.alphaMapForGlyph(glyph);
        drawn = drawn || (glyph != 0 && font.supportsCharacter(c) && picture != box);
      }
    }
    if (!drawn) missing += one;
  }
  return missing;
}

}  // namespace tavlo::test
