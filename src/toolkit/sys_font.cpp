/*
 * Loads text settings into the canvas's own font and fill, which stay in force for later drawing
 * on that canvas.
 */
#include "toolkit/sys_font.h"

#include "foundation/rounding.h"
#include "foundation/ui_services.h"
#include "platform/canvas.h"

namespace tavlo {

void ApplySysFont(TCanvas& canvas, TAlphaColor color, TFontStyles style, float size) {
  QFont& font = canvas.Font();
  font.setItalic(style.Contains(TFontStyle::fsItalic));
  font.setUnderline(style.Contains(TFontStyle::fsUnderline));
  font.setStrikeOut(style.Contains(TFontStyle::fsStrikeOut));
  canvas.Fill().Kind = TBrushKind::Solid;
  canvas.Fill().Color = color;
  font.setFamily(GetSysDefaultFontFamily());
  font.setWeight(style.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
  const double px = size > 0 ? size : GetSysDefaultFontSize();
  // The lower limit keeps a tiny positive size usable: 0.3 rounds to 0, which Qt rejects as a
  // pixel size.
  font.setPixelSize(std::max(1, RoundHalfEvenInt(px)));
}

}  // namespace tavlo
