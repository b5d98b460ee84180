/*
 * Works on colours packed as 0xAARRGGBB: one function replaces the top byte, the other weighs the
 * lower three and ignores opacity.
 */
#include "toolkit/toolkit_types.h"

#include <algorithm>

#include "foundation/rounding.h"

namespace tavlo {

TAlphaColor WithOpacity(TAlphaColor color, double opacity) {
  // Opacity 0.5 gives 127.5, which rounds to 128.
  const int alpha = std::clamp(RoundHalfEvenInt(opacity * 255.0), 0, 255);
  return (color & 0x00FFFFFFu) | (static_cast<TAlphaColor>(alpha) << 24);
}

bool IsLightColor(TAlphaColor color) {
  const double r = (color >> 16) & 0xFF;
  const double g = (color >> 8) & 0xFF;
  const double b = color & 0xFF;
  return 0.299 * r + 0.587 * g + 0.114 * b > 128.0;
}

}  // namespace tavlo
