/*
 * Checks where WrapAtWordBoundaries cuts a text, using a table of texts, widths and expected
 * lines.
 */
#include "platform/word_wrap.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace tavlo {
namespace {

// Widths are measured in the font in use, so the cases hold whatever the font.
TEST(WordWrap, BreaksOnlyBetweenWords) {
  QFont font;
  font.setPixelSize(28);
  const QFontMetricsF metrics(font);
  const qreal sticky = metrics.horizontalAdvance(QStringLiteral("Sticky"));
  // The first case needs a width too small for Sticky but wide enough for Note; 0.8 of Sticky
  // serves only while Note is narrower than that.
  ASSERT_LT(metrics.horizontalAdvance(QStringLiteral("Note")), sticky * 0.8);
  const struct {
    const char* name;
    QString text;
    qreal width;
    // In the third case \r\n is one break and the \n after it another, which leaves an empty line
    // between the words.
    QStringList lines;
  } cases[] = {
      {"a word wider than the line stays whole", QStringLiteral("Sticky Note"), sticky * 0.8,
       {QStringLiteral("Sticky"), QStringLiteral("Note")}},
      {"words that fit share a line", QStringLiteral("Sticky Note"), sticky * 3, {QStringLiteral("Sticky Note")}},
      {"line breaks stay", QStringLiteral("Sticky\r\n\nNote"), sticky * 3,
       {QStringLiteral("Sticky"), QString(), QStringLiteral("Note")}},
      {"an empty text is one empty line", QString(), sticky, {QString()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapAtWordBoundaries(c.text, font, c.width), c.lines);
  }
}

}  // namespace
}  // namespace tavlo
