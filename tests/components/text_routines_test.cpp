/*
 * Checks the text helpers that components share and the toggle enumerations for font style and
 * alignment. The helpers are pure functions, tested with tables of inputs and expected results:
 * markup stripping, blank and empty lines, and the offset that keeps a resized text in place. The
 * enumerations are checked for their icons and start values, and then through the published
 * property functions, which read and write them by name.
 */
#include "components/base/text_routines.h"

#include <gtest/gtest.h>

#include "components/base/text_enums.h"
#include "core/published_props.h"

namespace tavlo {
namespace {

TEST(TextRoutines, StripTextMarkup) {
  // The literals double each backslash, so the case with "twice" really has two before each star,
  // and both are dropped. An escaped ampersand comes out as &amp; while a bare one between blanks
  // stays as it is.
  const struct {
    QString in, out;
  } cases[] = {
      // A marked word after a blank loses the marks and the blank.
      {"say *this* now", "saythis now"},
      {"*start* here", "start here"},
      {"a _soft_ word", "asoft word"},
      {"a -gone- word", "agone word"},
      {"a [link] word", "alink word"},
      {"{color:#FF0000}red{color} text", "red text"},
      {"x {color:00FF00}green{color}", "x green"},
      // Escaped marks come out as the plain characters.
      {"\\*not bold\\*", "*not bold*"},
      {"\\\\*twice\\\\*", "*twice*"},
      {"\\[x\\] \\- y", "[x] - y"},
      {"a ** b", "a ** b"},
      {"fish & chips", "fish & chips"},
      {"fish \\& chips", "fish &amp; chips"},
      {"&both&", "both"},
      // Marks need text right inside them.
      {"a * b * c", "a * b * c"},
      // Marks inside a word are not markup: the letter before them is kept.
      {"for*bold*", "for*bold*"},
      {"fer_soft_ and mor-gone-", "fer_soft_ and mor-gone-"},
      {"plain text", "plain text"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripTextMarkup(c.in), c.out) << c.in.toStdString();
}

TEST(TextRoutines, IsBlankAndRemoveEmptyLines) {
  // Line breaks, tabs and the ideographic space U+3000 count as blank, but the no-break space
  // U+00A0 does not.
  const struct {
    QString text;
    bool blank;
  } blanks[] = {
      {QStringLiteral("\u3000\r\n "), true}, {"", true}, {"\t\r\n\r\n", true},
      {QStringLiteral(" \u3000x"), false}, {"\r", true}, {"\n", true}, {QStringLiteral("\u00A0"), false},
  };
  for (const auto& c : blanks) EXPECT_EQ(IsBlankText(c.text), c.blank) << c.text.toStdString();

  // Lines of no length are dropped, while the line of two blanks stays. What remains is joined
  // with \r\n, even where the input had a lone \n, and the break at the end goes.
  EXPECT_EQ(RemoveEmptyLines("a\r\n\r\nb\n\n  \r\nc\r\n"), "a\r\nb\r\n  \r\nc");
  EXPECT_EQ(RemoveEmptyLines("\r\n\r\n"), "");
  EXPECT_EQ(RemoveEmptyLines("one"), "one");
}

// The offset is the old size minus the new one: all of it for right or bottom, half for centre or
// middle, none for left or top. Widths 100 and 81 leave 19, half is 9.5, and the tie goes to 10.
TEST(TextRoutines, AdjustPositionKeepsTheTextAnchored) {
  const struct {
    THoriAlign h;
    TVertAlign v;
    QSizeF from, to;
    QPointF move;
  } cases[] = {
      {THoriAlign::HaCenter, TVertAlign::VaTop, {100, 20}, {81, 30}, {10, 0}},    // 9.5 to even
      {THoriAlign::HaCenter, TVertAlign::VaTop, {100, 20}, {83, 30}, {8, 0}},     // 8.5 to even
      {THoriAlign::HaRight, TVertAlign::VaBottom, {100, 20}, {120, 31}, {-20, -11}},
      {THoriAlign::HaLeft, TVertAlign::VaMiddle, {100, 20}, {50, 15}, {0, 2}},    // 2.5 to even
      {THoriAlign::HaLeft, TVertAlign::VaMiddle, {100, 20}, {50, 13}, {0, 4}},    // 3.5 to even
      {THoriAlign::HaLeft, TVertAlign::VaTop, {100, 20}, {10, 10}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetAdjustPositionOffset(c.h, c.v, c.from, c.to), c.move)
        << int(c.h) << " " << int(c.v) << " to " << c.to.width() << "x" << c.to.height();
  }
}

TEST(TextRoutines, StyleAndAlignmentTogglesCarryOneIconPerValue) {
  const TFontStylesEnum styles;
  const TTextHAlignEnum hAlign;
  const TTextVAlignEnum vAlign;
  // The sizes are asserted first because the code below indexes into these lists.
  ASSERT_EQ(styles.Icons.size(), 4);
  ASSERT_EQ(hAlign.Icons.size(), 3);
  ASSERT_EQ(vAlign.Icons.size(), 3);
  for (const TIconEnum* e : {static_cast<const TIconEnum*>(&styles), static_cast<const TIconEnum*>(&hAlign),
                             static_cast<const TIconEnum*>(&vAlign)}) {
    for (const QImage* icon : e->Icons) {
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->size(), QSize(16, 16));
    }
  }
  // Every enumeration shares the pictures instead of loading its own.
  EXPECT_EQ(TTextHAlignEnum().Icons, hAlign.Icons);
  // Dereferenced, so this compares the pictures themselves and not their addresses.
  EXPECT_NE(*hAlign.Icons[0], *hAlign.Icons[2]);
  EXPECT_TRUE(styles.FontStyles == TFontStyles());
  EXPECT_EQ(hAlign.TextHAlign, THoriAlign::HaLeft);
  EXPECT_EQ(vAlign.TextVAlign, TVertAlign::VaTop);
}

TEST(TextRoutines, TogglesPublishTheirValueByName) {
  TFontStylesEnum styles;
  TTextHAlignEnum hAlign;
  TTextVAlignEnum vAlign;
  styles.FontStyles = {TFontStyle::fsStrikeOut, TFontStyle::fsBold};
  hAlign.TextHAlign = THoriAlign::HaRight;
  // The styles were set with strike-out first, but the text lists them in the enumeration's order
  // and without brackets. The writes below use the bracketed form.
  EXPECT_EQ(ReadPublishedProperty(styles, "FontStyles", "Label"), QVariant("fsBold,fsStrikeOut"));
  // The name is given with a small first letter here, so the lookup does not depend on its case.
  EXPECT_EQ(ReadPublishedProperty(hAlign, "textHAlign", "Label"), QVariant("HaRight"));
  EXPECT_EQ(ReadPublishedProperty(vAlign, "TextVAlign", "Label"), QVariant("VaTop"));

  EXPECT_TRUE(WritePublishedProperty(styles, "FontStyles", "[fsItalic,fsUnderline]"));
  EXPECT_TRUE(styles.FontStyles == TFontStyles({TFontStyle::fsItalic, TFontStyle::fsUnderline}));
  EXPECT_TRUE(WritePublishedProperty(styles, "FontStyles", "[]"));
  EXPECT_TRUE(styles.FontStyles == TFontStyles());
  // An unknown style makes the write report false instead of raising an exception.
  EXPECT_FALSE(WritePublishedProperty(styles, "FontStyles", "[fsShadow]"));
  EXPECT_TRUE(WritePublishedProperty(vAlign, "TextVAlign", "VaBottom"));
  EXPECT_EQ(vAlign.TextVAlign, TVertAlign::VaBottom);
  EXPECT_TRUE(PublishedPropertiesOfUnknownType(*styles.metaObject()).isEmpty());
  EXPECT_TRUE(PublishedPropertiesOfUnknownType(*hAlign.metaObject()).isEmpty());
}

}  // namespace
}  // namespace tavlo
