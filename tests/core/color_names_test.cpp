/*
 * Checks how colour text becomes a 0xAARRGGBB value and how the default palette is walked. A table
 * of inputs feeds ParseColorByText, with 0 expected for text that gives no colour, and the second
 * test carries one index through successive GetDefaultColor calls.
 */
#include <gtest/gtest.h>

#include "core/color_names.h"

namespace tavlo {
namespace {

TEST(ColorNames, ParseColorByText) {
  struct Case {
    const char* text;
    TAlphaColor color;
  };
  // Three hex digits need the # sign: "#abc" doubles each digit to 0xFFAABBCC, while "abc" gives
  // 0.
  const Case cases[] = {
      {"blue", 0xFF5D9CEC},   {"蓝色", 0xFF5D9CEC},      {"#5D9CEC", 0xFF5D9CEC},
      {"#5d9cec", 0xFF5D9CEC}, {"5D9CEC", 0xFF5D9CEC},   {"$5D9CEC", 0xFF5D9CEC},
      {"青", 0xFF48CFAE},      {"青色", 0xFF48CFAE},      {"  RED ", 0xFFED5555},
      {"lightgrey", 0xFFE6E6E6}, {"#abc", 0xFFAABBCC},  {" #A1b2C3 ", 0xFFA1B2C3},
      {"#abcd", 0},            {"abc", 0},                {"#12345g", 0},
      {"", 0},                 {"no colour", 0},          {"#000", 0xFF000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseColorByText(QString::fromUtf8(c.text)), c.color) << c.text;
  }
  EXPECT_TRUE(IsColorText(" #aBc123 "));
  EXPECT_FALSE(IsColorText("aBc123"));
  EXPECT_EQ(GetDefaultColor("GREY"), 0xFFA0A0A0u);
  EXPECT_EQ(TColorRecd({"x"}, 0x123456).FColor, 0xFF123456u);
  EXPECT_EQ(TColorRecd({"x"}, 0x80123456).FColor, 0x80123456u);
}

TEST(ColorNames, NextDefaultColorSkipsExcluded) {
  int index = 0;
  EXPECT_EQ(GetDefaultColor(0xFFED5555, 0xFFFC8D52, index), 0xFFFFCE55u);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(GetDefaultColor(0, 0, index), 0xFFA0D468u);
  EXPECT_EQ(index, 4);
  // Past the last row the search wraps: row 0 is returned and index becomes 1.
  index = 12;
  EXPECT_EQ(GetDefaultColor(0, 0, index), 0xFFED5555u);
  EXPECT_EQ(index, 1);
  // No later row qualifies: the colour at the start index, index one further.
  index = 11;
  EXPECT_EQ(GetDefaultColor(0xFFA0A0A0, 0, index), 0xFFA0A0A0u);
  EXPECT_EQ(index, 12);
}

}  // namespace
}  // namespace tavlo
