/*
 * Tests the conversions between values and their stored text. Each test runs twice, once with the
 * point and once with the comma as decimal sign, because stored text must not depend on the
 * locale. Most readers return a fallback for text they cannot read, and the cases choose a
 * fallback that differs from the expected value wherever a silent failure could otherwise pass.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/editor_types.h"
#include "core/stored_values.h"
#include "foundation/errors.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// Each check runs under the C locale and again under a comma-decimal locale.
class StoredValues : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) locale_.emplace();
  }
  // Filled only for the comma runs, and kept as a member so that the locale lasts for the whole
  // test body.
  std::optional<test::CommaDecimalLocale> locale_;
};

TEST_P(StoredValues, BooleansIntegersAndColours) {
  EXPECT_EQ(BoolToStored(true), "True");
  EXPECT_EQ(BoolToStored(false), "False");
  struct BoolCase {
    const char* text;
    bool whenUnreadable;
    bool value;
  };
  // The middle value is the fallback. "yes" is not a known spelling, so it returns its fallback
  // true, while "1" and "0" are read as values against the opposite fallback.
  for (const BoolCase& c : {BoolCase{"True", false, true}, BoolCase{"false", true, false},
                            BoolCase{" TRUE ", false, true}, BoolCase{"1", false, true},
                            BoolCase{"0", true, false}, BoolCase{"yes", true, true},
                            BoolCase{"", false, false}}) {
    EXPECT_EQ(StoredToBool(c.text, c.whenUnreadable), c.value) << c.text;
  }
  EXPECT_EQ(IntToStored(-1234567), "-1234567");
  EXPECT_EQ(StoredToInt(" 42 ", 0), 42);
  // A fraction is not cut down to 4; the text counts as unreadable and gives the fallback 7.
  EXPECT_EQ(StoredToInt("4.2", 7), 7);

  EXPECT_EQ(ColorToStored(0xFFFFFFFF), "4294967295");
  // The top bit is set, so the text must be unsigned: 0x80FF0000 is 2164195328, not a negative
  // number.
  EXPECT_EQ(ColorToStored(0x80FF0000), "2164195328");
  EXPECT_EQ(ColorToStored(0), "0");
  EXPECT_EQ(StoredToColor("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(StoredToColor("-1"), 0xFFFFFFFFu);         // truncated to 32 bits
  EXPECT_EQ(StoredToColor("4294967296"), 0u);
  EXPECT_EQ(StoredToColor("red", 0xFF000000), 0xFF000000u);
}

TEST_P(StoredValues, FloatsAlwaysWithPointAndCommaReadAsFallback) {
  EXPECT_EQ(FloatToStored(1.5), "1.5");
  EXPECT_EQ(FloatToStored(2.0), "2");
  EXPECT_EQ(FloatToStored(-0.25), "-0.25");
  struct Case {
    const char* text;
    double value;
  };
  // A single comma is taken as the decimal sign. Text with both signs, or with more than one of
  // them, is refused rather than guessed at, so "1,234.5" gives the fallback 9.
  for (const Case& c : {Case{"1.5", 1.5}, Case{"1,5", 1.5}, Case{" -0,25", -0.25},
                        Case{"3", 3.0}, Case{"1,234.5", 9.0}, Case{"1.2.3", 9.0},
                        Case{"1,2,3", 9.0}, Case{"", 9.0}, Case{"abc", 9.0}}) {
    EXPECT_DOUBLE_EQ(StoredToFloat(c.text, 9.0), c.value) << c.text;
  }
  const float single = 0.3f;
  // A float such as 0.3 must survive the way through double and text without a changed bit.
  EXPECT_EQ(static_cast<float>(StoredToFloat(FloatToStored(single), 0)), single);
}

TEST_P(StoredValues, SizesDatesTextsAndGuids) {
  EXPECT_EQ(SizeToStored(QSize(800, 600)), "(800,600)");
  EXPECT_EQ(StoredToSize("(800,600)"), QSize(800, 600));
  EXPECT_EQ(StoredToSize(" ( 12 , 34 ) "), QSize(12, 34));
  // Sizes have no fallback; a missing or fractional part raises.
  EXPECT_THROW(StoredToSize("(800)"), EConvertError);
  EXPECT_THROW(StoredToSize("(8.5,6)"), EConvertError);

  const QDateTime when(QDate(2024, 2, 29), QTime(23, 5, 9));
  EXPECT_EQ(DateTimeToStored(when), "2024-02-29 23:05:09");
  // Serves as the fallback, and lies far from the stored date so that the two cannot be confused.
  const QDateTime now(QDate(2030, 1, 1), QTime(0, 0));
  EXPECT_EQ(StoredToDateTime("2024-02-29 23:05:09", now), when);
  EXPECT_EQ(StoredToDateTime("2024-02-29 00:00:00 ", now), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
  EXPECT_EQ(StoredToDateTime("29.02.2024", now), now);
  EXPECT_EQ(StoredToDateTime("", now), now);

  EXPECT_EQ(TextToStored("a b/c"), "a+b%2Fc");
  EXPECT_EQ(TextToStored("x\r\ny"), "x%0D%0Ay");
  // Holds a percent sign, an ampersand, quotes and letters outside ASCII, which all need escaping
  // to come back unchanged.
  const QString free = QString::fromUtf8("Größe 100% & \"mehr\" 页面");
  EXPECT_EQ(StoredToText(TextToStored(free)), free);
  EXPECT_FALSE(TextToStored(free).contains(QLatin1Char(' ')));

  const QUuid id = QUuid::fromString(QStringLiteral("{621cfe42-60cc-48bb-a615-c257c072afef}"));
  // Written in upper case without braces, but read in either form.
  EXPECT_EQ(GuidToStored(id), "621CFE42-60CC-48BB-A615-C257C072AFEF");
  EXPECT_EQ(StoredToGuid("621CFE42-60CC-48BB-A615-C257C072AFEF"), id);
  EXPECT_EQ(StoredToGuid("{621cfe42-60cc-48bb-a615-c257c072afef}"), id);
  EXPECT_TRUE(StoredToGuid("not a guid").isNull());
}

TEST_P(StoredValues, EnumerationsAndSets) {
  EXPECT_EQ(EnumToStored(TFeskStrokeDash::SdDashDot), "SdDashDot");
  EXPECT_EQ(StoredToEnum<TFeskStrokeDash>("SdDot"), TFeskStrokeDash::SdDot);
  // An unknown name does not raise; it gives SdSolid.
  EXPECT_EQ(StoredToEnum<TFeskStrokeDash>("SdWavy"), TFeskStrokeDash::SdSolid);
  const TFeskPlatforms platforms{TFeskPlatform::MtWeb, TFeskPlatform::MtMobile};
  // The text does not follow the order in which the set was filled.
  EXPECT_EQ(SetToStored(platforms), "[MtMobile,MtWeb]");
  EXPECT_EQ(StoredToSet<TFeskPlatform>("[MtMobile,MtWeb]"), platforms);
}

INSTANTIATE_TEST_SUITE_P(Locales, StoredValues, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "comma" : "point"; });

}  // namespace
}  // namespace tavlo
