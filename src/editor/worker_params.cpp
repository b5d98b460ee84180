/*
 * Stores the editor's settings and passes each change on. A typical setter compares, stores the
 * value, calls DoChange, asks the page worker for a specific refresh where one exists, and writes
 * to the application options last. Code run by DoChange therefore finds the new value in this
 * object but still the old one in the options.
 */
#include "editor/worker_params.h"

#include "core/page_worker_interfaces.h"
#include "foundation/app_option.h"

namespace tavlo {

namespace {

// Returns a reference, so the setters' assignments change the application options in place.
TWorkerData& Options() {
  return GetAppOption().Worker();
}

}  // namespace

TFeskWorkerParams::TFeskWorkerParams(IPageWorkerParams* AParams) : FParams(AParams) {}

void TFeskWorkerParams::DoChange() {
  // The page worker comes first, so an OnChange listener finds the editor already updated.
  if (FParams != nullptr) FParams->ApplyParamChange();
  if (OnChange) OnChange(this);
}

void TFeskWorkerParams::SetBackgroundColor(TAlphaColor Value) {
  // The background colour lives only in this object; it is not written to the options.
  if (FBackgroundColor == Value) return;
  FBackgroundColor = Value;
  DoChange();
}

void TFeskWorkerParams::SetIsDisplayCommentComs(bool Value) {
  // Skips DoChange, so OnChange is not raised and only the comment refresh runs.
  FIsDisplayCommentComs = Value;
  if (FParams != nullptr) FParams->ApplyIsDisplayCommentComs();
}

void TFeskWorkerParams::SetIsDisplayLinkArea(bool Value) {
  if (FIsDisplayLinkArea == Value) return;
  FIsDisplayLinkArea = Value;
  DoChange();
  // The specific refresh follows the general one and relies on the flag being stored already.
  // Neither link area flag goes to the options.
  if (FParams != nullptr) FParams->ApplyIsDispalyLinkArea();
}

void TFeskWorkerParams::SetIsDisplayLinkAreaWhenHover(bool Value) {
  if (FIsDisplayLinkAreaWhenHover == Value) return;
  FIsDisplayLinkAreaWhenHover = Value;
  DoChange();
  if (FParams != nullptr) FParams->ApplyIsDisplayLinkAreaWhenHover();
}

void TFeskWorkerParams::SetFreezeState(TFreezeState Value) {
  if (FFreezeState == Value) return;
  FFreezeState = Value;
  DoChange();
  if (FParams != nullptr) FParams->ApplyFreezeState();
  // The option has a different name from the setting but holds the same TFreezeState.
  Options().GroupFreezeBgTransparency = Value;
}

void TFeskWorkerParams::SetGridLineColor(TAlphaColor Value) {
  if (FGridLineColor == Value) return;
  FGridLineColor = Value;
  DoChange();
  Options().GridLineColor = Value;
}

void TFeskWorkerParams::SetMultiComAdjustBoundMode(TMultiComAdjustBoundMode Value) {
  if (FMultiComAdjustBoundMode == Value) return;
  FMultiComAdjustBoundMode = Value;
  // Neither the page worker nor OnChange hears of this setting; it is only stored here and in the
  // options.
  Options().MultiComAdjustBoundMode = Value;
}

void TFeskWorkerParams::SetIsShellFrameDrawDefault(bool Value) {
  if (FIsShellFrameDrawDefault == Value) return;
  FIsShellFrameDrawDefault = Value;
  DoChange();
  Options().IsPageWorkShellFrameDefault = Value;
}

void TFeskWorkerParams::SetShellFrameFillColor(TAlphaColor Value) {
  if (FShellFrameFillColor == Value) return;
  FShellFrameFillColor = Value;
  DoChange();
  Options().PageWorkerShellFrameFillColor = Value;
}

void TFeskWorkerParams::SetShellFrameStrokeColor(TAlphaColor Value) {
  if (FShellFrameStrokeColor == Value) return;
  FShellFrameStrokeColor = Value;
  DoChange();
  Options().PageWorkerShellFrameStrokeColor = Value;
}

void TFeskWorkerParams::SetIsShowGrid(bool Value) {
  if (FIsShowGrid == Value) return;
  FIsShowGrid = Value;
  DoChange();
  Options().IsShowGrid = Value;
}

void TFeskWorkerParams::SetIsSnapAlign(bool Value) {
  if (FIsSnapAlign == Value) return;
  FIsSnapAlign = Value;
  DoChange();
  Options().IsSnapAlign = Value;
}

void TFeskWorkerParams::SetSnapAlignLineColor(TAlphaColor Value) {
  if (FSnapAlignLineColor == Value) return;
  FSnapAlignLineColor = Value;
  DoChange();
  // Asked for separately from DoChange, so the guide lines take the new colour.
  if (FParams != nullptr) FParams->ApplySnapAlignLinesColor();
  Options().SnapLineColor = Value;
}

void TFeskWorkerParams::SetSnapGridSize(int Value) {
  if (FSnapGridSize == Value) return;
  FSnapGridSize = Value;
  DoChange();
  Options().GridSize = Value;
}

void TFeskWorkerParams::SetIsSnapToGrid(bool Value) {
  if (FIsSnapToGrid == Value) return;
  FIsSnapToGrid = Value;
  DoChange();
  Options().IsSnapToGrid = Value;
}

}  // namespace tavlo
