#pragma once

// Small pieces several component kinds draw alike: radio buttons and check
// boxes with their captions, scroll bars, faded colours.

#include <QRectF>
#include <QString>

#include "core/editor_types.h"
#include "platform/alpha_color.h"
#include "platform/canvas.h"

namespace tavlo {

// The colour with alpha 0x66 (0.4 of opaque); the alpha it had does not matter.
TAlphaColor GetDisableColor(TAlphaColor color);

// A white circle in rect outlined in color, with a dot of half its size when checked.
void DoDrawRadioIcon(TCanvas& canvas, const QRectF& rect, TAlphaColor color, bool checked,
                     qreal opacity);
// A white square in rect outlined in color (2 px when wider than 20, else 1 px),
// with a tick of the same stroke when checked.
void DoDrawCheckBoxIcon(TCanvas& canvas, const QRectF& rect, TAlphaColor color, bool checked,
                        qreal opacity);

// A radio button and its caption in rect: the icon (iconSize square, rounded to
// whole pixels) at the left or right end, vertically centred, the caption on one
// line beside it, gap away. The canvas font must already be the component's text
// font. Disabled states draw icon and caption in their faded colours; opacity is
// the component's absolute opacity.
void DrawRadioButton(TCanvas& canvas, qreal opacity, const QRectF& rect, float iconSize, float gap,
                     TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                     THoriDirection direction, THoriAlign align, TAlphaColor textColor,
                     bool checked);
// The same with a check box; its top offset is truncated to a whole pixel and
// the icon rectangle is not otherwise rounded.
void DrawCheckBox(TCanvas& canvas, qreal opacity, const QRectF& rect, float iconSize, float gap,
                  TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                  THoriDirection direction, THoriAlign align, TAlphaColor textColor,
                  bool checked);

// A scroll bar in rect: arrow buttons as long as the bar is thick at both ends,
// and a thumb 0.4 of the inner track placed by progress (0..100).
void DrawHorizontalScrollBar(TCanvas& canvas, const QRectF& rect, float progress, qreal opacity);
void DrawVerticalScrollBar(TCanvas& canvas, const QRectF& rect, float progress, qreal opacity);

// One dot per character of a password text in the canvas fill, each half the
// font size apart, placed in rect by align (canvas text alignment) and clipped
// to it; the characters themselves are never drawn.
void PaintPasswordChart(TCanvas& canvas, const QRectF& rect, const QString& text, TTextAlign align,
                        qreal opacity);

}  // namespace tavlo
