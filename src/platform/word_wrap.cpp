/*
 * Lays out each paragraph of the text separately with QTextLayout and collects the resulting lines
 * as strings.
 */
#include "platform/word_wrap.h"

#include <QTextLayout>
#include <QTextOption>

namespace tavlo {

QStringList WrapAtWordBoundaries(const QString& AText, const QFont& AFont, qreal AWidth) {
  QStringList lines;
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  for (QString paragraph : AText.split(QLatin1Char('\n'))) {
    if (paragraph.endsWith(QLatin1Char('\r'))) paragraph.chop(1);
    QTextLayout layout(paragraph, AFont);
    layout.setTextOption(option);
    layout.beginLayout();
    const qsizetype before = lines.size();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(AWidth);
      // Only spaces at the end are trimmed; leading spaces and tabs stay.
      QString text = paragraph.mid(line.textStart(), line.textLength());
      while (text.endsWith(QLatin1Char(' '))) text.chop(1);
      lines.append(text);
    }
    layout.endLayout();
    // Each paragraph yields at least one line, so a blank line between two others is kept and
    // empty text gives one empty line.
    if (lines.size() == before) lines.append(QString());
  }
  return lines;
}

}  // namespace tavlo
