#pragma once

// Class operations that play a transition between two controls: the page
// transitions of the preview and the picker's live demonstrations.

#include "foundation/option_types.h"

namespace tavlo {

class TAniControl;

class TAniUtil {
 public:
  TAniUtil() = delete;

  // Puts Current at (0, 0), places Target and animates. Vertical kinds on a
  // control not wider than high take 1.5 times the duration; fades take 1.5
  // times above 10,000 px² and twice above 250,000 px². With Wait the call
  // returns when the last animation ended (a local event loop).
  static void Play(TFeskLinkAnimateType AniType, TAniControl* Current, TAniControl* Target, bool Wait,
                   int DurationMs);
};

}  // namespace tavlo
