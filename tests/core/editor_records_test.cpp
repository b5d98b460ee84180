/*
 * Covers project parameters and the rule for treating two projects as the same, together with
 * small conversion helpers and the TRange value object. Project() sets the shell size and the
 * default page size alike, so that table rows differ only in platform, size or orientation.
 * MultiLineControl is a Q_OBJECT class defined in a source file, which is why the generated moc
 * file is included at the end.
 */
#include <gtest/gtest.h>

#include "core/editor_records.h"
#include "core/range.h"

namespace tavlo {
namespace {

class MultiLineControl : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool MultilineText READ IsMultiline)

 public:
  bool IsMultiline() const { return true; }
};

TFeskProjectParams Project(TFeskPlatform platform, int w, int h,
                           TFeskScreenOrientation o = TFeskScreenOrientation::MoPortrait) {
  TFeskProjectParams p(platform, QSizeF(w, h));
  p.FDefaultPageSize = QSize(w, h);
  p.ScreenOrientation = o;
  return p;
}

TEST(EditorRecords, IsSameProject) {
  using P = TFeskPlatform;
  const auto L = TFeskScreenOrientation::MoLandscape;
  struct Case {
    TFeskProjectParams a, b;
    bool same;
  };
  // The comparison depends on argument order: desktop 1440x900 matches web 1200x800, but not the
  // other way round unless the sizes agree. For mobile and pad, orientation counts: 375x667
  // upright equals 667x375 in landscape, since turning the second gives 375x667, while 375x667 in
  // landscape does not match. A mobile size never matches a desktop one here, even with equal
  // numbers.
  const Case cases[] = {
      {Project(P::MtDesktop, 1440, 900), Project(P::MtWeb, 1200, 800), true},
      {Project(P::MtWeb, 1200, 800), Project(P::MtDesktop, 1440, 900), false},
      {Project(P::MtWeb, 1200, 800), Project(P::MtDesktop, 1200, 800), true},
      {Project(P::MtMobile, 375, 667), Project(P::MtPad, 667, 375, L), true},
      {Project(P::MtMobile, 375, 667), Project(P::MtMobile, 375, 667, L), false},
      {Project(P::MtMobile, 375, 667), Project(P::MtMobile, 375, 667), true},
      {Project(P::MtMobile, 375, 667), Project(P::MtMobile, 375, 668), false},
      {Project(P::MtMobile, 375, 667), Project(P::MtDesktop, 375, 667), false},
      {Project(P::MtDesktop, 375, 667), Project(P::MtPad, 375, 667), false},
      {Project(P::MtBlank, 800, 600), Project(P::MtCustom, 800, 600), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameProject(c.a, c.b), c.same)
        << EnumToName(c.a.FeskPlatform).toStdString() << " "
        << EnumToName(c.b.FeskPlatform).toStdString();
  }
}

TEST(EditorRecords, ProjectParamsCreateAndIsEqual) {
  TFeskProjectParams a(TFeskPlatform::MtWeb, QSizeF(1280.5, 720));
  EXPECT_EQ(a.FeskPlatform, TFeskPlatform::MtWeb);
  EXPECT_EQ(a.PageShellSize, QSizeF(1280.5, 720));
  // The constructor fills only the shell size; the default page size must be set separately, as
  // Project() does.
  EXPECT_EQ(a.FDefaultPageSize, QSize(0, 0));
  EXPECT_FALSE(a.IsMobilePlatform());
  a.FProjectTitle = "One";
  a.PageRatio = 0.5f;
  TFeskProjectParams b = a;
  // Neither change breaks equality: the title is not compared, and a ratio difference of 0.00004
  // is within tolerance, unlike 0.0002 below.
  b.FProjectTitle = "Two";
  b.PageRatio = 0.50004f;
  EXPECT_TRUE(a.IsEqual(b));
  b.PageRatio = 0.5002f;
  EXPECT_FALSE(a.IsEqual(b));
  // Copying a afresh before each change makes sure a single field is responsible for the result.
  b = a;
  b.FDefaultFontFamily = "Arial";
  EXPECT_FALSE(a.IsEqual(b));
  b = a;
  b.FIsShowIndexTitle = true;
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_TRUE(TFeskProjectParams(TFeskPlatform::MtPad, {}).IsMobilePlatform());
}

TEST(EditorRecords, SmallRoutines) {
  EXPECT_EQ(GetDefaultFontSize(TFeskPlatform::MtWeb), 14);
  EXPECT_EQ(GetDefaultFontSize(TFeskPlatform::MtPad), 14);
  EXPECT_EQ(GetDefaultFontSize(TFeskPlatform::MtDesktop), 12);
  EXPECT_EQ(GetDefaultFontSize(TFeskPlatform::MtCustom), 12);
  // Case does not matter, but the OV prefix does: "FontAwesome" alone is refused below.
  EXPECT_TRUE(IsSvgLibName("OVFONTAWESOME"));
  EXPECT_TRUE(IsSvgLibName("ovionicons"));
  EXPECT_FALSE(IsSvgLibName("FontAwesome"));
  EXPECT_EQ(GetDashMode(TFeskStrokeDash::SdDashDot), TStrokeDash::DashDot);
  EXPECT_EQ(GetDashMode(TFeskStrokeDash::SdSolid), TStrokeDash::Solid);
  EXPECT_EQ(TransTextHAlign(THoriAlign::HaLeft), TTextAlign::Leading);
  EXPECT_EQ(TransTextHAlign(THoriAlign::HaRight), TTextAlign::Trailing);
  EXPECT_EQ(TransTextVAlign(TVertAlign::VaMiddle), TTextAlign::Center);
  EXPECT_EQ(TransTextVAlign(TVertAlign::VaBottom), TTextAlign::Trailing);
  // Only the end of the path is checked, as the folders before it depend on where the program
  // runs.
  EXPECT_TRUE(GetDemoFilename().endsWith("/demo/Demo.tvlp")) << GetDemoFilename().toStdString();
  TRange plain;
  EXPECT_FALSE(IsMultiLineTextCom(&plain));
  // setProperty with an undeclared name creates a property on this one object, and that does not
  // count; MultiLineControl passes because its class declares the property.
  plain.setProperty("MultilineText", true);  // dynamic, not published
  EXPECT_FALSE(IsMultiLineTextCom(&plain));
  MultiLineControl multi;
  EXPECT_TRUE(IsMultiLineTextCom(&multi));
  EXPECT_FALSE(IsMultiLineTextCom(nullptr));
}

TEST(EditorRecords, RangeCopiesAndMovesAsVariant) {
  // The arguments are value, minimum, maximum and frequency, as the copy below confirms.
  TRange r(5, 0, 10, 1);
  r.CopyFrom(nullptr);
  EXPECT_EQ(r.Value, 5);
  EXPECT_EQ(r.Max, 10);
  TRange owner;
  TRange* owned = new TRange(&owner);
  EXPECT_EQ(owned->Frequency, 0);
  owned->CopyFrom(&r);
  EXPECT_EQ(owned->Value, 5);
  EXPECT_EQ(owned->Min, 0);
  EXPECT_EQ(owned->Max, 10);
  EXPECT_EQ(owned->Frequency, 1);
  // No clamping anywhere.
  owned->ParseValue(QVariant(42.25));
  // The value stays above the maximum of 10. 42.25 is exact in single precision, so the comparison
  // as a double needs no tolerance.
  EXPECT_EQ(owned->Value, 42.25f);
  EXPECT_EQ(owned->ToValue().toDouble(), 42.25);
  EXPECT_EQ(owned->Max, 10);
}

}  // namespace
}  // namespace tavlo

#include "editor_records_test.moc"
