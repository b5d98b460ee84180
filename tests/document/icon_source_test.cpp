#include <gtest/gtest.h>

#include "document/page_upgrade_environment.h"

namespace tavlo {
namespace {

TEST(IconSource, GlyphIdentifierHasFourUpperCaseHexDigits) {
  EXPECT_EQ(SvgGlyphId("IconFont", 0xe60c), "IconFont_E60C.svg");
  EXPECT_EQ(SvgGlyphId("IconFont", 0x41), "IconFont_0041.svg");
  EXPECT_EQ(SvgGlyphId("Wide", 0x1F642), "Wide_1F642.svg");
}

// A source of PNG icons only: it has no glyphs to offer.
class PngOnly : public IPngIconSource {
 public:
  QImage FindPngIcon(const QString&) override { return QImage(2, 2, QImage::Format_ARGB32); }
};

TEST(IconSource, SourcesWithoutGlyphsFindNone) {
  PngOnly source;
  EXPECT_TRUE(source.FindSvgGlyph(SvgGlyphId("IconFont", 0xe60c)).isEmpty());
  EXPECT_FALSE(source.FindPngIcon("any").isNull());
}

}  // namespace
}  // namespace tavlo
