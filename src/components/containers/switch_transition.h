#pragma once

#include <optional>

#include "core/editor_types.h"

namespace tavlo {

class TFeskComponent;

// What a switching container's generated transition moves: the layer coming
// in, the one going out (none: only the incoming is shown), the distance and
// its direction, and the duration (none keeps the command's own).
struct TSwitchTransition {
  TStackPanelAniType AniType = TStackPanelAniType::spaNone;
  TFeskComponent* Incoming = nullptr;
  TFeskComponent* Outgoing = nullptr;
  float Width = 0;
  bool Forward = true;
  std::optional<int> Duration;
};

// Rebuilds only the "atFire" trigger of AOwner's first interaction entry with
// the transition's commands; the designer's other triggers there stay.
void BuildSwitchTransition(TFeskComponent* AOwner, const TSwitchTransition& ATransition);
// Takes the generated "atFire" trigger out of AOwner's first entry.
void ClearSwitchTransition(TFeskComponent* AOwner);

}  // namespace tavlo
