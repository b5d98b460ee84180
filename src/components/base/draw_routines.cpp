/*
 * Paints radio buttons, check boxes, scroll bars and password dots onto a canvas and keeps no
 * state between calls. Radio buttons and check boxes share one layout routine, which places icon
 * and caption, fades both for disabled states and calls the icon painter it was handed as a
 * function pointer. Both scroll bars share one routine that works in coordinates along and across
 * the bar. Pieces are painted back to front, so the order of the drawing calls matters.
 */
#include "components/base/draw_routines.h"

#include <QPainterPath>
#include <cmath>

#include "core/editor_records.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kScrollBarInk = 0xFF666666u;
constexpr TAlphaColor kScrollButtonFace = 0xFFDDDDDDu;

bool IsDisabled(TFeskComStatus status) {
  return status == TFeskComStatus::MfDisabled || status == TFeskComStatus::MfSelectedAndDisabled;
}

using TIconPainter = void (*)(TCanvas&, const QRectF&, TAlphaColor, bool, qreal);

// Icon at one end of rect, caption beside it; iconTop is the icon's offset from rect's top.
void DrawIconWithCaption(TCanvas& canvas, qreal opacity, const QRectF& rect, float s, float g,
                         TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                         THoriDirection direction, THoriAlign align, TAlphaColor textColor,
                         bool checked, TIconPainter painter, bool roundIcon) {
  const qreal w = rect.width();
  const qreal h = rect.height();
  const bool disabled = IsDisabled(status);
  // The icon painters know nothing of the status, so the colour has to be faded before it reaches
  // them.
  if (disabled) iconColor = GetDisableColor(iconColor);
  qreal iconTop = (h - s) / 2;
  // With h 19 and s 16 the offset is 1.5: a check box takes 1, while a radio icon keeps the
  // fraction until it is rounded below.
  if (!roundIcon) iconTop = std::trunc(iconTop);
  QRectF icon;
  QRectF caption;
  if (direction == THoriDirection::HdRight) {
    icon = QRectF(0, iconTop, s, s);
    caption = QRectF(s + g, 0, w - s - g, h);
  } else {
    icon = QRectF(w - s, iconTop, s, s);
    caption = QRectF(0, 0, w - s - g, h);
  }
  icon.translate(rect.topLeft());
  caption.translate(rect.topLeft());
  // Rounding comes after the move to rect's origin, so a fractional origin is rounded away too.
  // Width and height are rounded on their own, which keeps the icon's size the same wherever it
  // lies.
  if (roundIcon) {
    icon = QRectF(RoundHalfEven(icon.left()), RoundHalfEven(icon.top()),
                  RoundHalfEven(icon.width()), RoundHalfEven(icon.height()));
  }
  painter(canvas, icon, iconColor, checked, opacity);
  // The caption is painted with the canvas's own fill, which is not restored afterwards.
  canvas.Fill().Kind = TBrushKind::Solid;
  canvas.Fill().Color = disabled ? GetDisableColor(textColor) : textColor;
  canvas.FillText(caption, text, false, opacity, {}, TransTextHAlign(align), TTextAlign::Center);
}

// One scroll bar drawn along its length: a is the coordinate along the bar, c
// across it; a vertical bar swaps them, which turns every piece by a quarter.
void DrawScrollBar(TCanvas& canvas, const QRectF& rect, float progress, qreal opacity,
                   bool vertical) {
  const qreal t = 1;
  auto pt = [vertical](qreal a, qreal c) { return vertical ? QPointF(c, a) : QPointF(a, c); };
  // For example, box(14, 2, 29, 10) is 29 wide in a horizontal bar and 29 high in a vertical one.
  auto box = [&](qreal a, qreal c, qreal length, qreal thick) {
    return vertical ? QRectF(c, a, thick, length) : QRectF(a, c, length, thick);
  };
  const qreal a0 = vertical ? rect.top() : rect.left();
  const qreal c0 = vertical ? rect.left() : rect.top();
  const qreal length = vertical ? rect.height() : rect.width();
  const qreal thick = vertical ? rect.width() : rect.height();
  const TBrush face(TBrushKind::Solid, kScrollButtonFace);
  const TBrush ink(TBrushKind::Solid, kScrollBarInk);
  const TStrokeBrush stroke(TBrushKind::Solid, kScrollBarInk, t);

  canvas.FillRect(rect, 0, 0, AllCorners(), opacity, TBrush(TBrushKind::Solid, kAlphaColorWhite));

  // The arrow has a fixed size, 7 long and 8 across, whatever the bar's thickness. With ca 7 and
  // dir -1 the tip lies at 3 and the base at 10.
  auto arrow = [&](qreal ca, qreal cc, qreal dir) {
    // dir -1 points towards the start of the bar, +1 towards its end.
    QPainterPath path;
    path.moveTo(pt(ca + 4 * dir, cc));
    path.lineTo(pt(ca - 3 * dir, cc - 4));
    path.lineTo(pt(ca - 3 * dir, cc + 4));
    path.closeSubpath();
    canvas.FillPath(path, opacity, ink);
  };
  const QRectF first = box(a0, c0, thick, thick);
  canvas.FillRect(first, 0, 0, AllCorners(), opacity, face);
  // The separator lies half a stroke inside the button's inner edge, so it covers the button's
  // last pixel: at 13.5 for a button from 0 to 14.
  canvas.DrawLine(pt(a0 + thick - t / 2, c0 + t / 2), pt(a0 + thick - t / 2, c0 + thick - t / 2),
                  opacity, stroke);
  arrow(a0 + thick / 2, c0 + thick / 2, -1);
  const qreal secondStart = a0 + length - thick;
  canvas.FillRect(box(secondStart, c0, thick, thick), 0, 0, AllCorners(), opacity, face);
  canvas.DrawLine(pt(secondStart + t / 2, c0 + t / 2), pt(secondStart + t / 2, c0 + thick - t / 2),
                  opacity, stroke);
  arrow(secondStart + thick / 2, c0 + thick / 2, 1);

  // Drawn after the button faces, which would otherwise cover the outline at both ends.
  canvas.DrawRect(rect.adjusted(t / 2, t / 2, -t / 2, -t / 2), 0, 0, AllCorners(), opacity, stroke);

  const qreal innerStart = a0 + thick;
  const qreal innerLength = length - 2 * thick;
  const qreal thumb = RoundHalfEven(innerLength * 0.4);
  // progress must lie within 0..100 to keep the thumb between the buttons. With length 100 and
  // thick 14 the track is 72 and the thumb 29 (28.8 rounded); progress 50 gives 21.5, which rounds
  // to the even 22, and progress 100 gives 43, so the thumb ends at 86, where the second button
  // starts.
  const qreal offset = RoundHalfEven(progress * (innerLength - thumb) / 100);
  canvas.FillRect(box(innerStart + offset, c0 + 2, thumb, thick - 4), 0, 0, AllCorners(), opacity,
                  ink);
}

}  // namespace

// Replaces the top byte and keeps the colour: 0xFF336699 becomes 0x66336699. Fading a faded colour
// again changes nothing.
TAlphaColor GetDisableColor(TAlphaColor color) { return (color & 0x00FFFFFFu) | 0x66000000u; }

void DoDrawRadioIcon(TCanvas& canvas, const QRectF& rect, TAlphaColor color, bool checked,
                     qreal opacity) {
  canvas.FillEllipse(rect, opacity, TBrush(TBrushKind::Solid, kAlphaColorWhite));
  // The inset of half the stroke keeps the one-pixel outline inside rect.
  canvas.DrawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5), opacity,
                     TStrokeBrush(TBrushKind::Solid, color, 1));
  if (checked) {
    const qreal dx = rect.width() / 4;
    const qreal dy = rect.height() / 4;
    canvas.FillEllipse(rect.adjusted(dx, dy, -dx, -dy), opacity, TBrush(TBrushKind::Solid, color));
  }
}

void DoDrawCheckBoxIcon(TCanvas& canvas, const QRectF& rect, TAlphaColor color, bool checked,
                        qreal opacity) {
  const qreal t = rect.width() > 20 ? 2 : 1;
  canvas.FillRect(rect, 0, 0, AllCorners(), opacity, TBrush(TBrushKind::Solid, kAlphaColorWhite));
  const QRectF box = rect.adjusted(t / 2, t / 2, -t / 2, -t / 2);
  const TStrokeBrush stroke(TBrushKind::Solid, color, t);
  canvas.DrawRect(box, 0, 0, AllCorners(), opacity, stroke);
  if (!checked) return;
  const qreal dx = box.width() / 10;
  const qreal dy = box.height() / 10;
  // The tick runs from the left down to the bend and up to the right. For a 16 px icon k spans 2
  // to 14, so it goes from (2, 8.48) through (6.8, 12.2) to (14, 3.2).
  const QRectF k = box.adjusted(dx, dy, -dx, -dy);
  const QPointF bend(k.left() + 0.4 * k.width(), k.top() + 0.85 * k.height());
  canvas.DrawLine(QPointF(k.left(), k.top() + 0.54 * k.height()), bend, opacity, stroke);
  canvas.DrawLine(bend, QPointF(k.right(), k.top() + 0.1 * k.height()), opacity, stroke);
}

void DrawRadioButton(TCanvas& canvas, qreal opacity, const QRectF& rect, float iconSize, float gap,
                     TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                     THoriDirection direction, THoriAlign align, TAlphaColor textColor,
                     bool checked) {
  DrawIconWithCaption(canvas, opacity, rect, iconSize, gap, status, iconColor, text, direction,
                      align, textColor, checked, &DoDrawRadioIcon, true);
}

void DrawCheckBox(TCanvas& canvas, qreal opacity, const QRectF& rect, float iconSize, float gap,
                  TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                  THoriDirection direction, THoriAlign align, TAlphaColor textColor,
                  bool checked) {
  DrawIconWithCaption(canvas, opacity, rect, iconSize, gap, status, iconColor, text, direction,
                      align, textColor, checked, &DoDrawCheckBoxIcon, false);
}

void DrawHorizontalScrollBar(TCanvas& canvas, const QRectF& rect, float progress, qreal opacity) {
  DrawScrollBar(canvas, rect, progress, opacity, false);
}

void DrawVerticalScrollBar(TCanvas& canvas, const QRectF& rect, float progress, qreal opacity) {
  DrawScrollBar(canvas, rect, progress, opacity, true);
}

void PaintPasswordChart(TCanvas& canvas, const QRectF& rect, const QString& text, TTextAlign align,
                        qreal opacity) {
  // d is the step from dot to dot; each dot is one pixel smaller, which leaves the gap. Font size
  // 14 gives steps of 7 and dots of 6.
  const int d = RoundHalfEvenInt(FontSize(canvas.Font()) / 2);
  const qreal total = qreal(text.size()) * d;
  qreal left = rect.left();
  if (align == TTextAlign::Center) left = rect.left() + (rect.width() - total) / 2;
  else if (align == TTextAlign::Trailing) left = rect.right() - total;
  QRectF dot(RoundHalfEven(left), RoundHalfEven(rect.top() + (rect.height() - d) / 2), d - 1, d - 1);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Dots only move right, so the first one past the right edge ends the loop. One that starts
    // left of rect is merely skipped, as later ones may still fit; this happens when a centred or
    // trailing text is wider than rect.
    if (dot.right() > rect.right()) break;
    if (dot.left() >= rect.left()) canvas.FillEllipse(dot, opacity);
    dot.translate(dot.width() + 1, 0);
  }
}

}  // namespace tavlo
