/*
 * Packs and unpacks the channels of 32-bit colours in constexpr functions, and declares the
 * conversions to and from QColor.
 */
#pragma once

#include <QtGlobal>

class QColor;

namespace tavlo {

// A 32-bit colour, alpha in the top byte, then red, green and blue (0xAARRGGBB).
using TAlphaColor = quint32;

// Alpha 0, so fully transparent.
inline constexpr TAlphaColor kAlphaColorNull = 0x00000000u;
inline constexpr TAlphaColor kAlphaColorBlack = 0xFF000000u;
inline constexpr TAlphaColor kAlphaColorWhite = 0xFFFFFFFFu;

constexpr int AlphaOf(TAlphaColor c) { return static_cast<int>((c >> 24) & 0xFF); }
constexpr int RedOf(TAlphaColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(TAlphaColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TAlphaColor c) { return static_cast<int>(c & 0xFF); }

// Each channel keeps its low 8 bits and is not clamped: 256 becomes 0 and -1 becomes 255.
// MakeAlphaColor(255, 255, 128, 0) gives 0xFFFF8000.
constexpr TAlphaColor MakeAlphaColor(int a, int r, int g, int b) {
  return (static_cast<TAlphaColor>(a & 0xFF) << 24) | (static_cast<TAlphaColor>(r & 0xFF) << 16) |
         (static_cast<TAlphaColor>(g & 0xFF) << 8) | static_cast<TAlphaColor>(b & 0xFF);
}

QColor ToQColor(TAlphaColor color);
TAlphaColor FromQColor(const QColor& color);

}  // namespace tavlo
