/*
 * Holds the flow chart's display settings and tells one listener how much work a change calls for.
 * Most setters go through Change, which ignores an equal value, stores a new one and then calls
 * Notify with the kind of update, from a repaint to a full reload. SetPageScale and
 * SetLinkLineColor do these steps themselves because they need a tolerance or a second field.
 */
#include "foundation/flowchart_params.h"

#include <cmath>

namespace tavlo {

namespace {

// Absorbs float rounding: 0.1 stored as float is not equal to 0.1 as double.
constexpr double kScaleTolerance = 0.001;

// Three-way comparison within the tolerance.
int CompareWithin(double a, double b) {
  if (std::fabs(a - b) <= kScaleTolerance) return 0;
  return a < b ? -1 : 1;
}

}  // namespace

TFlowChartParams::TFlowChartParams() {
  FNoneSecletedPageLinkLineColor = FadedColor(FLinkLineColor);
}

// Keeps the colour bits and cuts alpha to about 19 percent, rounding down: 0xFF336699 becomes
// 0x30336699, as 255 * 0.1882353 gives 48.
TAlphaColor TFlowChartParams::FadedColor(TAlphaColor color) {
  const int alpha = static_cast<int>(AlphaOf(color) * 0.1882353);
  return (color & 0x00FFFFFFu) | (static_cast<TAlphaColor>(alpha) << 24);
}

void TFlowChartParams::Notify(TParamChangeType type) {
  // Without a listener the setting still changes, just unannounced.
  if (OnChange) OnChange(type);
}

// The field is stored before the notification, so a listener that reads it back gets the new
// value.
template <class T>
void TFlowChartParams::Change(T& field, T value, TParamChangeType type) {
  if (field == value) return;
  field = value;
  Notify(type);
}

void TFlowChartParams::SetPageScale(float value) {
  double v = value;
  if (CompareWithin(v, 1) > 0) v = 1;
  // Limits the scale: 3 becomes 1 and 0.05 becomes 0.1. Using <= also snaps values within the
  // tolerance, such as 0.1005, to exactly 0.1.
  if (CompareWithin(v, 0.1) <= 0) v = 0.1;
  // Steps of less than about 0.001 are dropped: going from 0.5 to 0.5005 neither stores nor
  // notifies.
  if (CompareWithin(v, FPageScale) == 0) return;
  FPageScale = static_cast<float>(v);
  Notify(TParamChangeType::ctReload);
}

void TFlowChartParams::SetShowLinkLineMode(TShowLinkLineMode value) {
  Change(FShowLinkLineMode, value, TParamChangeType::ctRepaint);
}

void TFlowChartParams::SetLinkLineColor(TAlphaColor value) {
  // Change is not used here, because it would notify before the faded colour is updated and the
  // repaint could use the old one.
  if (FLinkLineColor == value) return;
  FLinkLineColor = value;
  // The other pages' links fade the selected-page link colour.
  FNoneSecletedPageLinkLineColor = FadedColor(FPageSelectedLinkLineColor);
  Notify(TParamChangeType::ctRepaint);
}

void TFlowChartParams::SetPageSelectedLinkLineColor(TAlphaColor value) {
  Change(FPageSelectedLinkLineColor, value, TParamChangeType::ctRepaint);
}

void TFlowChartParams::SetSelectedPageFreezeLinkLine(bool value) {
  Change(FSelectedPageFreezeLinkLine, value, TParamChangeType::ctRepaint);
}

void TFlowChartParams::SetShellBackgroundColor(TAlphaColor value) {
  Change(FShellBackgroundColor, value, TParamChangeType::ctRefreshShell);
}

void TFlowChartParams::SetShellBorderColor(TAlphaColor value) {
  Change(FShellBorderColor, value, TParamChangeType::ctRefreshShell);
}

void TFlowChartParams::SetShellScreenBorderColor(TAlphaColor value) {
  Change(FShellScreenBorderColor, value, TParamChangeType::ctRefreshShell);
}

void TFlowChartParams::SetShellScreenBorderVisible(bool value) {
  Change(FShellScreenBorderVisible, value, TParamChangeType::ctRefreshShell);
}

void TFlowChartParams::SetShellStyle(TShellStyle value) {
  Change(FShellStyle, value, TParamChangeType::ctRefreshShell);
}

void TFlowChartParams::SetShellIsShowVolumnButtons(bool value) {
  Change(FShellShowVolumnButtons, value, TParamChangeType::ctRefreshShell);
}

void TFlowChartParams::SetIsShowHidePage(bool value) {
  Change(FShowHidePage, value, TParamChangeType::ctMakeFlow);
}

void TFlowChartParams::SetIsShowHideChildPage(bool value) {
  Change(FShowHideChildPage, value, TParamChangeType::ctMakeFlow);
}

void TFlowChartParams::SetIsShowDeviceShell(bool value) {
  Change(FShowDeviceShell, value, TParamChangeType::ctReload);
}

void TFlowChartParams::SetPageShowMode(TFlowChartShowMode value) {
  Change(FPageShowMode, value, TParamChangeType::ctReload);
}

void TFlowChartParams::SetFixedRowPageCount(int value) {
  // Values outside 1 to 20 are ignored, not clamped as in SetPageScale: 0 or 21 keeps the current
  // count and sends no notification.
  if (value < 1 || value > 20) return;
  Change(FFixedRowPageCount, value, TParamChangeType::ctReload);
}

void TFlowChartParams::SetBackgroundColor(TAlphaColor value) {
  Change(FBackGroundColor, value, TParamChangeType::ctRepaint);
}

void TFlowChartParams::SetPageTitleColor(TAlphaColor value) {
  Change(FPageTitleColor, value, TParamChangeType::ctRefreshPageTitle);
}

void TFlowChartParams::SetPageIndexTitleColor(TAlphaColor value) {
  Change(FPageIndexTitleColor, value, TParamChangeType::ctRefreshPageTitle);
}

}  // namespace tavlo
