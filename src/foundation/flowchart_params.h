/*
 * Holds the settings a page flow chart is drawn with and tells one listener which kind of refresh
 * a change calls for. Callers read the private fields through inline getters and change them
 * through setters, which report over the OnChange callback. A few settings are plain public fields
 * instead, and writing to those reports nothing. Colours are 32-bit values with the alpha in the
 * top byte, so 0xFF at the front means opaque.
 */
#pragma once

#include <functional>

#include "foundation/option_types.h"

namespace tavlo {

// A listener receives one of these per call, so a change that needs several kinds of refresh has
// to be covered by the kind its setter picks.
enum class TParamChangeType { ctRepaint, ctReload, ctMakeFlow, ctRefreshShell, ctRefreshPageTitle };
using TParamChangeEvent = std::function<void(TParamChangeType)>;

// Display parameters of the page flow chart. A setter ignores a value equal to
// the stored one; otherwise it stores it and tells OnChange which refresh the
// change needs.
class TFlowChartParams {
 public:
  TFlowChartParams();

  float PageScale() const { return FPageScale; }
  // Clamped to 0.1..1 (tolerance 0.001); reports ctReload.
  void SetPageScale(float value);
  // A plain field, so assigning it does not reach OnChange; the caller has to trigger any refresh
  // itself.
  float DefaultPageScale = 0;
  bool IsUseDefaultPageScale = false;

  TShowLinkLineMode ShowLinkLineMode() const { return FShowLinkLineMode; }
  void SetShowLinkLineMode(TShowLinkLineMode value);
  TAlphaColor LinkLineColor() const { return FLinkLineColor; }
  // Also fades the colour of the other pages' links.
  void SetLinkLineColor(TAlphaColor value);
  TAlphaColor PageSelectedLinkLineColor() const { return FPageSelectedLinkLineColor; }
  void SetPageSelectedLinkLineColor(TAlphaColor value);
  // No setter is declared for this colour: it follows SetLinkLineColor.
  TAlphaColor NoneSecletedPageLinkLineColor() const { return FNoneSecletedPageLinkLineColor; }
  TAlphaColor PageSelectedBorderColor() const { return FPageSelectedBorderColor; }
  bool SelectedPageFreezeLinkLine() const { return FSelectedPageFreezeLinkLine; }
  void SetSelectedPageFreezeLinkLine(bool value);

  TAlphaColor ShellBackgroundColor() const { return FShellBackgroundColor; }
  void SetShellBackgroundColor(TAlphaColor value);
  TAlphaColor ShellBorderColor() const { return FShellBorderColor; }
  void SetShellBorderColor(TAlphaColor value);
  TAlphaColor ShellScreenBorderColor() const { return FShellScreenBorderColor; }
  void SetShellScreenBorderColor(TAlphaColor value);
  bool ShellScreenBorderVisible() const { return FShellScreenBorderVisible; }
  void SetShellScreenBorderVisible(bool value);
  TShellStyle ShellStyle() const { return FShellStyle; }
  void SetShellStyle(TShellStyle value);
  bool ShellIsShowVolumnButtons() const { return FShellShowVolumnButtons; }
  void SetShellIsShowVolumnButtons(bool value);

  bool IsShowHidePage() const { return FShowHidePage; }
  void SetIsShowHidePage(bool value);
  bool IsShowHideChildPage() const { return FShowHideChildPage; }
  void SetIsShowHideChildPage(bool value);
  bool IsShowDeviceShell() const { return FShowDeviceShell; }
  void SetIsShowDeviceShell(bool value);
  TFlowChartShowMode PageShowMode() const { return FPageShowMode; }
  void SetPageShowMode(TFlowChartShowMode value);
  int FixedRowPageCount() const { return FFixedRowPageCount; }
  // Values outside 1..20 are ignored.
  void SetFixedRowPageCount(int value);
  TAlphaColor BackgroundColor() const { return FBackGroundColor; }
  void SetBackgroundColor(TAlphaColor value);
  // Like DefaultPageScale, this is written directly and OnChange hears nothing of it.
  bool IsShowPageIndexTitle = false;
  TAlphaColor PageTitleColor() const { return FPageTitleColor; }
  void SetPageTitleColor(TAlphaColor value);
  TAlphaColor PageIndexTitleColor() const { return FPageIndexTitleColor; }
  void SetPageIndexTitleColor(TAlphaColor value);

  // Holds a single listener, and assigning another replaces the first. It is empty until set, and
  // calling an empty std::function throws, so it must be tested before a call.
  TParamChangeEvent OnChange;

  // The colour with its alpha scaled by 0.1882353 (255 gives 48).
  static TAlphaColor FadedColor(TAlphaColor color);

 private:
  // T is deduced from both the field and the value, so the two must have exactly the same type or
  // the call does not compile.
  template <class T>
  void Change(T& field, T value, TParamChangeType type);
  void Notify(TParamChangeType type);

  TShowLinkLineMode FShowLinkLineMode = TShowLinkLineMode::lmShowAll;
  TAlphaColor FLinkLineColor = 0xFFFF0000;
  TAlphaColor FPageSelectedBorderColor = 0xFF41C7D6;
  TAlphaColor FPageSelectedLinkLineColor = 0xFFFF0000;
  // Derived from FLinkLineColor, so the two must change together: an opaque red 0xFFFF0000 fades
  // to 0x30FF0000, as alpha 255 becomes 48.
  TAlphaColor FNoneSecletedPageLinkLineColor = 0;
  bool FSelectedPageFreezeLinkLine = true;
  TAlphaColor FShellScreenBorderColor = 0xFFBBBBBB;
  TAlphaColor FShellBackgroundColor = 0xFFFAFAFA;
  bool FShellScreenBorderVisible = true;
  TAlphaColor FShellBorderColor = 0xFF999999;
  TShellStyle FShellStyle = TShellStyle::sWireframe;
  bool FShowHidePage = true;
  bool FShowDeviceShell = true;
  // Has to stay within the 1..20 that the setter accepts.
  int FFixedRowPageCount = 6;
  TAlphaColor FBackGroundColor = 0xFFE5E5E5;
  TFlowChartShowMode FPageShowMode = TFlowChartShowMode::smAutoLineWarp;
  // 0 lies below the 0.1 that SetPageScale clamps to, so it is a value the setter cannot store.
  float FPageScale = 0;
  bool FShellShowVolumnButtons = true;
  TAlphaColor FPageIndexTitleColor = 0xFF000000;
  TAlphaColor FPageTitleColor = 0xFF000000;
  bool FShowHideChildPage = false;
};

}  // namespace tavlo
