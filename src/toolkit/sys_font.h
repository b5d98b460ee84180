#pragma once

#include "foundation/font_manager.h"  // TFontStyles
#include "platform/alpha_color.h"

namespace tavlo {

class TCanvas;

// Sets the canvas up for text in the system's interface font: the style, the text
// colour, the system family and regular weight (bold only through the style), and
// the size, or the system's size for a size of 0 or less.
void ApplySysFont(TCanvas& canvas, TAlphaColor color, TFontStyles style, float size);

}  // namespace tavlo
