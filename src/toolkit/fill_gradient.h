#pragma once

#include "platform/alpha_color.h"

namespace tavlo {

// Two-colour linear gradient of a fill value. The field order is part of the
// record's meaning and must not change.
struct TFillGradient {
  TAlphaColor Color = 0;   // start colour
  TAlphaColor Color1 = 0;  // end colour
  float ColorRatio = 0;    // position of the start colour
  float ColorRatio1 = 0;   // position of the end colour
  qint32 Angle = 0;        // degrees

  friend bool operator==(const TFillGradient&, const TFillGradient&) = default;
};

}  // namespace tavlo
