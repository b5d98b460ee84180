#include <gtest/gtest.h>

#include "foundation/spell_code.h"

using namespace tavlo;

namespace {

struct TSpellCase {
  const char* text;  // UTF-8
  bool full;
  bool upper;
  const char* key;
};

TEST(SpellCodeTest, KeysOfChineseSymbolsGreekAndLatinText) {
  const TSpellCase cases[] = {
      {"中文", true, false, "zhongwen"},
      {"中文", false, false, "zw"},
      {"中文", false, true, "ZW"},
      {"中文", true, true, "ZHONGWEN"},
      // Single-byte characters are upper-cased whatever the flag says.
      {"ab", true, false, "AB"},
      {"ab", false, true, "AB"},
      {"绿色 Icon", true, false, "lvse ICON"},
      // A GBK character without a reading, and one GBK lacks.
      {"兙", true, false, "?"},
      {"Ω한x", true, false, "o?X"},
      {"😀", true, false, "?"},
      // Full-width ASCII is kept as it is, not upper-cased.
      {"Ａ", true, false, "A"},
      {"ａ", true, true, "a"},
      // The numbered symbols of row 0xA2.
      {"①", true, false, "1"},
      {"⑩⒇", true, false, "1020"},
      {"Ⅻ", true, false, "12"},
      // Greek: small and capital letters, upper-cased only with the flag.
      {"α", true, false, "a"},
      {"θψ", true, false, "thps"},
      {"Φ", true, true, "PH"},
  };
  for (const TSpellCase& c : cases) {
    EXPECT_EQ(GetSpellCode(QString::fromUtf8(c.text), c.full, c.upper), QString::fromLatin1(c.key))
        << c.text << " full=" << c.full << " upper=" << c.upper;
  }
}

TEST(SpellCodeTest, GbkBytesDoNotDependOnTheLocale) {
  EXPECT_EQ(Unicode2Ansi(QStringLiteral("中a")), QByteArray("\xD6\xD0" "a"));
  EXPECT_EQ(Unicode2Ansi(QStringLiteral("é😀")), QByteArray("\xA8\xA6?"));
}

TEST(SpellCodeTest, ALeadByteWithoutAValidTrailGivesAQuestionMark) {
  const struct {
    QByteArray ansi;
    const char* key;
  } cases[] = {
      {QByteArray("ab\xD6"), "AB?"},          // cut off at the end
      {QByteArray("\xD6" "1x"), "?1X"},       // followed by a byte below 0x40
      {QByteArray("\xD6\xFF" "a"), "?A"},     // trail above 0xFE
      {QByteArray("\xFF\xA1"), "??"},         // no lead byte is 0xFF
      {QByteArray("\xA2\x50"), "?"},          // symbol row below 0xA1
      {QByteArray("\xA2\xAB\xA6\xB9"), ""},   // gaps of the symbol and Greek rows
      {QByteArray("\xD6\xD0\xCE\xC4"), "ZW"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetSpellCodeOfAnsi(c.ansi, false, true), QString::fromLatin1(c.key)) << c.ansi.toHex().constData();
}

}  // namespace
