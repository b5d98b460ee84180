#pragma once

#include <functional>

#include "foundation/option_types.h"
#include "platform/alpha_color.h"

namespace tavlo {

class IPageWorkerParams;

// The editor's display and snapping settings. A setter tells the page worker
// through IPageWorkerParams so that the change shows at once, and most write
// the new value into the editor section of the application options (the file
// itself is saved elsewhere). Setting an unchanged value does nothing, except
// for the comment-component flag, which always applies.
class TFeskWorkerParams {
 public:
  // AParams is not owned and may be none.
  explicit TFeskWorkerParams(IPageWorkerParams* AParams);

  // Tells the page worker that a setting changed, then raises OnChange.
  void DoChange();
  std::function<void(TFeskWorkerParams* Sender)> OnChange;

  TAlphaColor SnapAlignLineColor() const { return FSnapAlignLineColor; }
  bool IsShellFrameDrawDefault() const { return FIsShellFrameDrawDefault; }
  TFreezeState FreezeState() const { return FFreezeState; }
  bool IsShowGrid() const { return FIsShowGrid; }
  int SnapGridSize() const { return FSnapGridSize; }
  bool IsSnapToGrid() const { return FIsSnapToGrid; }
  bool IsDisplayLinkAreaWhenHover() const { return FIsDisplayLinkAreaWhenHover; }
  TAlphaColor ShellFrameFillColor() const { return FShellFrameFillColor; }
  TAlphaColor GridLineColor() const { return FGridLineColor; }
  bool IsSnapAlign() const { return FIsSnapAlign; }
  TAlphaColor ShellFrameStrokeColor() const { return FShellFrameStrokeColor; }
  bool IsDisplayLinkArea() const { return FIsDisplayLinkArea; }
  TMultiComAdjustBoundMode MultiComAdjustBoundMode() const { return FMultiComAdjustBoundMode; }
  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  bool IsDisplayCommentComs() const { return FIsDisplayCommentComs; }

  void SetBackgroundColor(TAlphaColor Value);
  void SetIsDisplayCommentComs(bool Value);
  void SetIsDisplayLinkArea(bool Value);
  void SetIsDisplayLinkAreaWhenHover(bool Value);
  void SetFreezeState(TFreezeState Value);
  void SetGridLineColor(TAlphaColor Value);
  void SetMultiComAdjustBoundMode(TMultiComAdjustBoundMode Value);
  void SetIsShellFrameDrawDefault(bool Value);
  void SetShellFrameFillColor(TAlphaColor Value);
  void SetShellFrameStrokeColor(TAlphaColor Value);
  void SetIsShowGrid(bool Value);
  void SetIsSnapAlign(bool Value);
  void SetSnapAlignLineColor(TAlphaColor Value);
  void SetSnapGridSize(int Value);
  void SetIsSnapToGrid(bool Value);

 private:
  IPageWorkerParams* FParams;
  TAlphaColor FSnapAlignLineColor = 0xFF41C7D6;
  bool FIsShellFrameDrawDefault = false;
  TFreezeState FFreezeState = TFreezeState::FsLightVisible;
  bool FIsShowGrid = false;
  int FSnapGridSize = 10;
  bool FIsSnapToGrid = false;
  bool FIsDisplayLinkAreaWhenHover = false;
  TAlphaColor FShellFrameFillColor = 0xFF666666;
  TAlphaColor FGridLineColor = 0xFFC0C0C0;
  bool FIsSnapAlign = true;
  TAlphaColor FShellFrameStrokeColor = 0xFF707070;
  bool FIsDisplayLinkArea = true;
  TMultiComAdjustBoundMode FMultiComAdjustBoundMode = TMultiComAdjustBoundMode::csmPerCom;
  TAlphaColor FBackgroundColor = 0xFFFFFFFF;
  bool FIsDisplayCommentComs = false;
};

}  // namespace tavlo
