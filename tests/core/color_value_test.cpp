/*
 * Exercises a colour value's text form, parsing, copying and comparison, then the favourite-colour
 * list that holds such values. Each test of the fixture runs twice, with and without a
 * comma-decimal locale, because the ratios travel as JSON numbers and must not pick up the
 * locale's decimal sign. Gradient() supplies the gradient fill that several tests share.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "core/color_value.h"
#include "core/document_params.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

class ColorValueTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // As a member, the locale stays in force for the whole test body and ends with the fixture.
    if (GetParam()) locale_.emplace();
  }
  std::optional<test::CommaDecimalLocale> locale_;
};

TColorValue* Gradient(TColorValue& v) {
  v.Color = 0xFF112233;
  v.FillKind = TColorFillKind::ftGradient;
  v.Gradient = {0xFFFFFFFF, 0x80000000, 0.3f, 0.7f, -45};
  return &v;
}

TEST_P(ColorValueTest, TextIsEncodedCompactJsonInMemberOrder) {
  TColorValue v;
  EXPECT_EQ(URLDecodeText(v.ToValue().toString()),
            R"({"color":0,"fillKind":"ftSolid","gradient":{"color":0,"color1":0,)"
            R"("colorRatio":0,"colorRatio1":0,"angle":0},"useGradient":false})");
  Gradient(v);
  // 0.5 is exact in binary and prints as such, while 0.7f widened to double prints as
  // 0.699999988079071.
  v.Gradient.ColorRatio = 0.5f;
  v.UseGradient = true;
  const QString text = v.ToValue().toString();
  EXPECT_FALSE(text.contains(QLatin1Char('{')));  // URL-encoded
  EXPECT_EQ(URLDecodeText(text),
            R"({"color":4279312947,"fillKind":"ftGradient","gradient":{"color":4294967295,)"
            R"("color1":2147483648,"colorRatio":0.5,"colorRatio1":0.699999988079071,)"
            R"("angle":-45},"useGradient":true})");
}

TEST_P(ColorValueTest, ParseRestoresAllButUseGradient) {
  TColorValue source;
  Gradient(source);
  source.UseGradient = true;
  TColorValue fresh;
  fresh.ParseValue(source.ToValue());
  EXPECT_EQ(fresh.Color, source.Color);
  EXPECT_EQ(fresh.FillKind, TColorFillKind::ftGradient);
  EXPECT_EQ(fresh.Gradient, source.Gradient);  // ratios to the same single values
  // The flag is written to the text but not read back, and IsEqual does not compare it either.
  EXPECT_FALSE(fresh.UseGradient);
  EXPECT_TRUE(fresh.IsEqual(&source));

  // The opposite direction: a flag already true survives text that says false.
  TColorValue offering;
  offering.UseGradient = true;
  offering.ParseValue(TColorValue().ToValue());
  EXPECT_TRUE(offering.UseGradient);
  EXPECT_EQ(offering.FillKind, TColorFillKind::ftSolid);

  offering.Color = 7;
  offering.ParseValue(QVariant());  // null: unchanged
  EXPECT_EQ(offering.Color, 7u);
  // An unknown fill name falls back to ftSolid, and -1 wraps to 0xFFFFFFFF in the unsigned colour.
  offering.ParseValue(URLEncodeText(R"({"fillKind":"ftRadial","color":-1})"));
  EXPECT_EQ(offering.FillKind, TColorFillKind::ftSolid);
  EXPECT_EQ(offering.Color, 0xFFFFFFFFu);
  // A bare number is valid JSON, yet it raises an error instead of being taken as the colour.
  EXPECT_THROW(offering.ParseValue(QStringLiteral("4294967295")), EConvertError);
  EXPECT_THROW(offering.ToString(), Exception);
}

TEST_P(ColorValueTest, AssignCloneAndIsEqual) {
  TColorValue a;
  Gradient(a);
  a.UseGradient = true;
  const auto clone = a.Clone();
  EXPECT_EQ(clone->parent(), nullptr);
  EXPECT_FALSE(clone->UseGradient);
  EXPECT_TRUE(clone->IsEqual(&a));

  TColorValue b;
  b.Assign(&a);
  b.Assign(nullptr);
  EXPECT_FALSE(b.UseGradient);
  EXPECT_EQ(b.Gradient, a.Gradient);

  struct Case {
    float ratio;
    bool same;
  };
  // Ratios compare with a tolerance: a difference of 0.00004 still counts as equal, 0.0002 does
  // not.
  for (const Case& c : {Case{0.5f, true}, Case{0.50004f, true}, Case{0.5002f, false}}) {
    a.Gradient.ColorRatio1 = 0.5f;
    b.Gradient.ColorRatio1 = c.ratio;
    EXPECT_EQ(a.IsEqual(&b), c.same) << c.ratio;
  }
  // The ratio is put back so that only the angle, 46 against -45, can cause the mismatch.
  b.Gradient.ColorRatio1 = 0.5f;
  b.Gradient.Angle = 46;
  EXPECT_FALSE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(nullptr));
  EXPECT_EQ(StrToColorFillKind("ftGradient"), TColorFillKind::ftGradient);
  EXPECT_EQ(StrToColorFillKind("gradient"), TColorFillKind::ftSolid);
}

TEST_P(ColorValueTest, FavouriteColourParams) {
  TFeskColorParams a;
  a.SetVersion("1.0");
  auto red = std::make_unique<TColorValue>();
  red->Color = 0xFFFF0000;
  a.AddFavoriteColor(std::move(red));
  TFeskColorParams b;
  EXPECT_FALSE(a.IsEqual(b));
  b.Assign(a);
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_NE(b.FavoriteColors()[0].get(), a.FavoriteColors()[0].get());
  b.Assign(a);  // adds clones to what is there
  EXPECT_EQ(b.FavoriteColors().size(), 2u);
  EXPECT_FALSE(a.IsEqual(b));
  // Without clearing first, Assign would append a third entry and the lists would differ in
  // length, not in colour.
  b.ClearFavoriteColors();
  b.Assign(a);
  b.FavoriteColors()[0]->Color = 0xFF00FF00;
  EXPECT_FALSE(a.IsEqual(b));
}

INSTANTIATE_TEST_SUITE_P(Locales, ColorValueTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "comma" : "point"; });

}  // namespace
}  // namespace tavlo
