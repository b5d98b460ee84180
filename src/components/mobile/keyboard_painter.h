#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

#include "core/editor_types.h"

namespace tavlo {

class TCanvas;

// One key of a drawn phone keyboard: its place inside the keyboard and what it
// shows (a caption, or one of the drawn symbols).
struct TKeyboardKey {
  enum class TGlyph { Caption, Shift, Backspace };
  QRectF Rect;
  QString Caption;
  TGlyph Glyph = TGlyph::Caption;
  bool Special = false;  // drawn on the darker key colour
};

// The keys of a phone keyboard of a type laid out in ABounds: letters in the
// QWERTY rows, symbols in the same rows, or a telephone-style number grid.
QVector<TKeyboardKey> PhoneKeyboardKeys(const QRectF& ABounds, TFeskKeyboardType AType);

// Draws the keyboard as shapes and text, so that it stays sharp at any zoom.
void DrawPhoneKeyboard(TCanvas& ACanvas, const QRectF& ABounds, TFeskKeyboardType AType);

}  // namespace tavlo
