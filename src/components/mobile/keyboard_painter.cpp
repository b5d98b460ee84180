/*
 * Lays out and draws a picture of a phone keyboard. PhoneKeyboardKeys turns the bounds and the
 * keyboard type into a list of key rectangles with a caption or a glyph, and does not touch a
 * canvas. The board functions only choose the keys and their widths in units, while AddRow works
 * out the geometry. DrawPhoneKeyboard paints that list and puts the canvas's font and fill back
 * afterwards.
 */
#include "components/mobile/keyboard_painter.h"

#include <QPainterPath>
#include <algorithm>

#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kBoardColor = 0xFFD2D5DBu;
constexpr TAlphaColor kKeyColor = 0xFFFFFFFFu;
constexpr TAlphaColor kSpecialKeyColor = 0xFFADB3BCu;
constexpr TAlphaColor kKeyShadowColor = 0xFF8E9195u;
constexpr TAlphaColor kCaptionColor = 0xFF1F1F1Fu;

// Of a row's height, the key's; the rest is the gap above and below it.
constexpr qreal kKeyHeightShare = 0.78;
// Of a key's pitch across the row, the gap between two keys.
constexpr qreal kKeyGapShare = 0.14;

using TGlyph = TKeyboardKey::TGlyph;

// The defaults let an ordinary key be written as a width and a caption alone.
struct TRowKey {
  qreal Units;
  QString Caption;
  TGlyph Glyph = TGlyph::Caption;
  bool Special = false;
};

// A row of keys of the given widths (in units of the row's pitch), centred
// when it does not fill the row.
void AddRow(QVector<TKeyboardKey>& AKeys, const QRectF& ABounds, int ARow, int ARows, qreal AUnit,
            const QVector<TRowKey>& ARowKeys) {
  // On a board of 400 by 200 with four rows and a unit of 40, the pitch is 50, a key is 39 high
  // and the first row starts at 5.5. The gap is 5.6, so the first of ten keys starts at 2.8 and is
  // 34.4 wide.
  const qreal pitch = ABounds.height() / ARows;
  const qreal height = pitch * kKeyHeightShare;
  const qreal top = ABounds.top() + ARow * pitch + (pitch - height) / 2;
  // The gap is a share of the unit, not of the key's own width, so wide and narrow keys stand
  // equally far apart.
  const qreal gap = AUnit * kKeyGapShare;
  qreal total = 0;
  for (const TRowKey& key : ARowKeys) total += key.Units;
  // Half of the unused width goes on each side: nine keys of 40 on a board 400 wide start at 20. A
  // row with more units than the board holds would stick out on both sides.
  qreal x = ABounds.left() + (ABounds.width() - total * AUnit) / 2;
  for (const TRowKey& key : ARowKeys) {
    AKeys.append({QRectF(x + gap / 2, top, key.Units * AUnit - gap, height), key.Caption, key.Glyph, key.Special});
    x += key.Units * AUnit;
  }
}

QVector<TRowKey> Captions(const QString& AChars) {
  QVector<TRowKey> keys;
  // Makes one key for each UTF-16 unit, which suits the plain characters passed here; a character
  // that needs two units would be split.
  for (const QChar c : AChars) keys.append({1, QString(c)});
  return keys;
}

// The QWERTY board and the symbol board share their shape: ten keys, nine,
// a wide key on both sides of seven, then the bottom row.
void AddQwertyBoard(QVector<TKeyboardKey>& AKeys, const QRectF& ABounds, bool ALetters) {
  // The unit is a tenth of the width, so a full row must add up to 10: 1.5 + 7 + 1.5 in the third
  // row and 2.5 + 5 + 2.5 in the last. Both variants of a caption string need the same length to
  // keep the shape.
  const qreal unit = ABounds.width() / 10;
  AddRow(AKeys, ABounds, 0, 4, unit, Captions(ALetters ? QStringLiteral("QWERTYUIOP") : QStringLiteral("1234567890")));
  AddRow(AKeys, ABounds, 1, 4, unit, Captions(ALetters ? QStringLiteral("ASDFGHJKL") : QStringLiteral("-/:;()$&@")));
  QVector<TRowKey> third = Captions(ALetters ? QStringLiteral("ZXCVBNM") : QStringLiteral(".,?!'\"_"));
  third.prepend(ALetters ? TRowKey{1.5, QString(), TGlyph::Shift, true} : TRowKey{1.5, QStringLiteral("#+="), TGlyph::Caption, true});
  third.append({1.5, QString(), TGlyph::Backspace, true});
  AddRow(AKeys, ABounds, 2, 4, unit, third);
  AddRow(AKeys, ABounds, 3, 4, unit,
         {{2.5, ALetters ? QStringLiteral("123") : QStringLiteral("ABC"), TGlyph::Caption, true},
          {5, QStringLiteral("space")},
          {2.5, QStringLiteral("return"), TGlyph::Caption, true}});
}

void AddNumberGrid(QVector<TKeyboardKey>& AKeys, const QRectF& ABounds) {
  // With three keys to a row the unit is a third of the width: a board 300 wide has a unit of 100,
  // a gap of 14 and keys 86 wide.
  const qreal unit = ABounds.width() / 3;
  AddRow(AKeys, ABounds, 0, 4, unit, Captions(QStringLiteral("123")));
  AddRow(AKeys, ABounds, 1, 4, unit, Captions(QStringLiteral("456")));
  AddRow(AKeys, ABounds, 2, 4, unit, Captions(QStringLiteral("789")));
  AddRow(AKeys, ABounds, 3, 4, unit,
         {{1, QStringLiteral("+*#"), TGlyph::Caption, true}, {1, QStringLiteral("0")}, {1, QString(), TGlyph::Backspace, true}});
}

void DrawShift(TCanvas& ACanvas, const QRectF& AKey, const TStrokeBrush& APen) {
  // The glyph is sized by the key's shorter side, so it keeps its proportions on a wide key.
  const qreal s = std::min(AKey.width(), AKey.height()) * 0.42;
  const QRectF box(AKey.center().x() - s / 2, AKey.center().y() - s / 2, s, s);
  QPainterPath arrow;
  arrow.moveTo(box.center().x(), box.top());
  arrow.lineTo(box.right(), box.top() + s * 0.5);
  arrow.lineTo(box.left() + s * 0.72, box.top() + s * 0.5);
  arrow.lineTo(box.left() + s * 0.72, box.bottom());
  arrow.lineTo(box.left() + s * 0.28, box.bottom());
  arrow.lineTo(box.left() + s * 0.28, box.top() + s * 0.5);
  arrow.lineTo(box.left(), box.top() + s * 0.5);
  arrow.closeSubpath();
  ACanvas.DrawPath(arrow, 1, APen);
}

void DrawBackspace(TCanvas& ACanvas, const QRectF& AKey, const TStrokeBrush& APen) {
  const qreal h = std::min(AKey.width(), AKey.height()) * 0.38;
  const qreal w = h * 1.45;
  const QRectF box(AKey.center().x() - w / 2, AKey.center().y() - h / 2, w, h);
  QPainterPath tag;
  tag.moveTo(box.left(), box.center().y());
  tag.lineTo(box.left() + h * 0.45, box.top());
  tag.lineTo(box.right(), box.top());
  tag.lineTo(box.right(), box.bottom());
  tag.lineTo(box.left() + h * 0.45, box.bottom());
  tag.closeSubpath();
  // The cross is centred in the part right of the slanted tip. With h at 10, the tag is 14.5 wide
  // and the tip takes 4.5, so the centre lies 9.5 from the left.
  const qreal cx = box.left() + h * 0.45 + (w - h * 0.45) / 2;
  const qreal d = h * 0.18;
  // Each moveTo starts a new subpath, so the strokes of the cross are not joined to the closed
  // outline.
  tag.moveTo(cx - d, box.center().y() - d);
  tag.lineTo(cx + d, box.center().y() + d);
  tag.moveTo(cx + d, box.center().y() - d);
  tag.lineTo(cx - d, box.center().y() + d);
  ACanvas.DrawPath(tag, 1, APen);
}

}  // namespace

QVector<TKeyboardKey> PhoneKeyboardKeys(const QRectF& ABounds, TFeskKeyboardType AType) {
  QVector<TKeyboardKey> keys;
  // Empty bounds give an empty list, which DrawPhoneKeyboard tests before it calls first().
  if (ABounds.width() <= 0 || ABounds.height() <= 0) return keys;
  if (AType == TFeskKeyboardType::ktGridNine) {
    AddNumberGrid(keys, ABounds);
  } else {
    // A type that is neither the grid nor the letters gets the symbol board.
    AddQwertyBoard(keys, ABounds, AType == TFeskKeyboardType::ktLetter);
  }
  return keys;
}

void DrawPhoneKeyboard(TCanvas& ACanvas, const QRectF& ABounds, TFeskKeyboardType AType) {
  ACanvas.FillRect(ABounds, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kBoardColor));
  const QVector<TKeyboardKey> keys = PhoneKeyboardKeys(ABounds, AType);
  if (keys.isEmpty()) return;
  // These are copies, not references, because the loop changes the canvas's own font and fill;
  // they are put back at the end.
  const QFont font = ACanvas.Font();
  const TBrush fill = ACanvas.Fill();
  // One letter size for the board: that of its shortest key side.
  qreal side = keys.first().Rect.height();
  // On a letter board of 400 by 200 the shortest side is 34.4, so single letters get 18 pixels,
  // longer captions 13, and the pen is about 1.2 wide.
  for (const TKeyboardKey& key : keys) side = std::min({side, key.Rect.width(), key.Rect.height()});
  ACanvas.Fill() = TBrush(TBrushKind::Solid, kCaptionColor);
  TStrokeBrush pen(TBrushKind::Solid, kCaptionColor, static_cast<float>(std::max<qreal>(1, side / 28)));
  pen.Join = TStrokeJoin::Round;
  for (const TKeyboardKey& key : keys) {
    const qreal radius = std::min(key.Rect.width(), key.Rect.height()) * 0.14;
    // The shadow is painted first and moved down by at least 1, so the key covers all but a thin
    // lower edge. Both FillRect calls bring their own brush and leave the canvas's fill to the
    // captions.
    ACanvas.FillRect(key.Rect.translated(0, std::max<qreal>(1, key.Rect.height() / 40)), radius, radius, AllCorners(),
                     1, TBrush(TBrushKind::Solid, kKeyShadowColor));
    ACanvas.FillRect(key.Rect, radius, radius, AllCorners(), 1,
                     TBrush(TBrushKind::Solid, key.Special ? kSpecialKeyColor : kKeyColor));
    switch (key.Glyph) {
      case TGlyph::Shift: DrawShift(ACanvas, key.Rect, pen); break;
      case TGlyph::Backspace: DrawBackspace(ACanvas, key.Rect, pen); break;
      case TGlyph::Caption:
        // The cast drops the fraction, so a tiny board could reach 0; the lower limit of 1 keeps
        // the size valid for QFont.
        ACanvas.Font().setPixelSize(std::max(1, static_cast<int>(side * (key.Caption.size() == 1 ? 0.55 : 0.4))));
        ACanvas.FillText(key.Rect, key.Caption, false, 1, TFillTextFlags(), TTextAlign::Center, TTextAlign::Center);
        break;
    }
  }
  ACanvas.Font() = font;
  ACanvas.Fill() = fill;
}

}  // namespace tavlo
