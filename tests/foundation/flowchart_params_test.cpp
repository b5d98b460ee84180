/*
 * Checks that chart parameters report the right kind of refresh and keep the right values. Each
 * table row starts from a new object, a recorder takes over its change callback, and the reported
 * change types are compared with the expected list. The remaining tests read values back to pin
 * defaults, colour fading and the limits of the page scale. The recorder has to be attached before
 * the setter under test runs, or its report is lost.
 */
#include <gtest/gtest.h>

#include "foundation/flowchart_params.h"

namespace tavlo {
namespace {

struct Recorder {
  std::vector<TParamChangeType> changes;
  // The callback holds this recorder's address, so a copy would not receive later reports; keep
  // the recorder in place while setters run.
  explicit Recorder(TFlowChartParams& p) {
    p.OnChange = [this](TParamChangeType t) { changes.push_back(t); };
  }
};

TEST(FlowChartParams, DefaultsAndFadedLinkColour) {
  TFlowChartParams p;
  // The alpha fits a full 255 * 0.188 = 47.94 rounded to 48, which is 0x30; cutting the fraction
  // would give 0x2F.
  EXPECT_EQ(p.NoneSecletedPageLinkLineColor(), 0x30FF0000u);
  EXPECT_EQ(p.FixedRowPageCount(), 6);
  EXPECT_EQ(p.ShellStyle(), TShellStyle::sWireframe);
  EXPECT_TRUE(p.IsShowHidePage());
  EXPECT_FALSE(p.IsShowHideChildPage());
  EXPECT_EQ(p.BackgroundColor(), 0xFFE5E5E5u);
  EXPECT_EQ(TFlowChartParams::FadedColor(0x80123456u), 0x18123456u);  // 128 * 0.188 = 24.09
}

TEST(FlowChartParams, EachSetterReportsItsRefreshOnceAndOnlyOnChange) {
  using C = TParamChangeType;
  struct Case {
    const char* name;
    std::function<void(TFlowChartParams&)> set;
    // Empty means that the setter must stay silent, because the value is refused or equals the
    // default.
    std::optional<C> expected;
  };
  // A row that expects a report needs a value other than the default. The two "same" rows repeat
  // the default on purpose, so changing a default means changing them too.
  const Case cases[] = {
      {"ShowLinkLineMode", [](auto& p) { p.SetShowLinkLineMode(TShowLinkLineMode::lmNone); }, C::ctRepaint},
      {"LinkLineColor", [](auto& p) { p.SetLinkLineColor(0xFF00FF00); }, C::ctRepaint},
      {"PageSelectedLinkLineColor", [](auto& p) { p.SetPageSelectedLinkLineColor(0xFF0000FF); }, C::ctRepaint},
      {"SelectedPageFreezeLinkLine", [](auto& p) { p.SetSelectedPageFreezeLinkLine(false); }, C::ctRepaint},
      {"BackgroundColor", [](auto& p) { p.SetBackgroundColor(0xFF000001); }, C::ctRepaint},
      {"ShellBackgroundColor", [](auto& p) { p.SetShellBackgroundColor(1); }, C::ctRefreshShell},
      {"ShellBorderColor", [](auto& p) { p.SetShellBorderColor(1); }, C::ctRefreshShell},
      {"ShellScreenBorderColor", [](auto& p) { p.SetShellScreenBorderColor(1); }, C::ctRefreshShell},
      {"ShellScreenBorderVisible", [](auto& p) { p.SetShellScreenBorderVisible(false); }, C::ctRefreshShell},
      {"ShellStyle", [](auto& p) { p.SetShellStyle(TShellStyle::sSimulation); }, C::ctRefreshShell},
      {"ShellIsShowVolumnButtons", [](auto& p) { p.SetShellIsShowVolumnButtons(false); }, C::ctRefreshShell},
      {"IsShowHidePage", [](auto& p) { p.SetIsShowHidePage(false); }, C::ctMakeFlow},
      {"IsShowHideChildPage", [](auto& p) { p.SetIsShowHideChildPage(true); }, C::ctMakeFlow},
      {"IsShowDeviceShell", [](auto& p) { p.SetIsShowDeviceShell(false); }, C::ctReload},
      {"PageShowMode", [](auto& p) { p.SetPageShowMode(TFlowChartShowMode::smFixedRowPageSize); }, C::ctReload},
      {"FixedRowPageCount 20", [](auto& p) { p.SetFixedRowPageCount(20); }, C::ctReload},
      {"FixedRowPageCount 0", [](auto& p) { p.SetFixedRowPageCount(0); }, std::nullopt},
      {"FixedRowPageCount 21", [](auto& p) { p.SetFixedRowPageCount(21); }, std::nullopt},
      {"PageTitleColor", [](auto& p) { p.SetPageTitleColor(1); }, C::ctRefreshPageTitle},
      {"PageIndexTitleColor", [](auto& p) { p.SetPageIndexTitleColor(1); }, C::ctRefreshPageTitle},
      {"same colour", [](auto& p) { p.SetLinkLineColor(0xFFFF0000); }, std::nullopt},
      {"same shell colour", [](auto& p) { p.SetShellBorderColor(0xFF999999); }, std::nullopt},
  };
  for (const Case& c : cases) {
    TFlowChartParams p;
    Recorder r(p);
    c.set(p);
    c.set(p);  // the second call sets an equal value
    if (c.expected) {
      EXPECT_EQ(r.changes, std::vector<C>{*c.expected}) << c.name;
    } else {
      EXPECT_TRUE(r.changes.empty()) << c.name;
    }
  }
  TFlowChartParams p;
  // A refused count leaves the old value of 6 in place; it is not pulled to 20, unlike the page
  // scale, which is clamped.
  p.SetFixedRowPageCount(21);
  EXPECT_EQ(p.FixedRowPageCount(), 6);
}

TEST(FlowChartParams, PageScaleClampsWithinTolerance) {
  // The bounds behave differently close by: 0.1004 lands on 0.1, while 1.0005 is kept although it
  // is slightly above 1.
  const std::pair<float, float> cases[] = {
      {1.5f, 1.0f}, {0.05f, 0.1f}, {0.1004f, 0.1f}, {1.0005f, 1.0005f}, {0.5f, 0.5f}, {-3.0f, 0.1f}};
  for (const auto& [set, stored] : cases) {
    TFlowChartParams p;
    Recorder r(p);
    p.SetPageScale(set);
    EXPECT_FLOAT_EQ(p.PageScale(), stored) << set;
    // This also needs a starting scale that differs from each stored result, since an equal one
    // would report nothing.
    EXPECT_EQ(r.changes.size(), 1u) << set;
  }
  TFlowChartParams p;
  Recorder r(p);
  p.SetPageScale(0.5f);
  p.SetPageScale(0.5f);
  p.SetPageScale(0.5004f);  // within the tolerance of the stored scale
  EXPECT_EQ(r.changes, std::vector<TParamChangeType>{TParamChangeType::ctReload});
  EXPECT_FLOAT_EQ(p.PageScale(), 0.5f);
}

TEST(FlowChartParams, LinkColourFadesTheSelectedPageColour) {
  TFlowChartParams p;
  p.SetPageSelectedLinkLineColor(0xFF0000FF);
  EXPECT_EQ(p.NoneSecletedPageLinkLineColor(), 0x30FF0000u);  // not made again here
  // The faded colour is renewed by this call but taken from the selected page's blue, not from the
  // green passed here.
  p.SetLinkLineColor(0xFF00FF00);
  EXPECT_EQ(p.NoneSecletedPageLinkLineColor(), 0x300000FFu);
}

}  // namespace
}  // namespace tavlo
