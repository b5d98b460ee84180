#pragma once

#include "platform/alpha_color.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

class TCanvas;

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TEnumSet<TFontStyle>;

// Sets the canvas up for text in the system's interface font: the style, the text
// colour, the system family and regular weight (bold only through the style), and
// the size, or the system's size for a size of 0 or less.
void ApplySysFont(TCanvas& canvas, TAlphaColor color, TFontStyles style, float size);

}  // namespace tavlo
