#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "platform/alpha_color.h"
#include "platform/canvas.h"
#include "toolkit/toolkit_types.h"  // IsLightColor

class QGraphicsItem;
class QPainterPath;
class QWidget;

namespace tavlo {

struct TFillGradient;

// --- rectangles and points ---------------------------------------------------

QRect MakeRect(int left, int top, int width, int height);  // test seam: kept for the tests.
QRectF MakeRectF(float left, float top, float width, float height);
// The rectangle with these four edges.
QRectF RectFCoords(qreal left, qreal top, qreal right, qreal bottom);
QRectF RectZoom(const QRectF& rect, float scale);  // test seam: kept for the tests.
// Moves every side inward by amount (outward for a negative amount).
void ShrinkRectF(QRectF& rect, float amount);
// Keeps Left and Top, grows the size by (dw, dh).
void ResizeRect(QRectF& rect, float dw, float dh);  // test seam: kept for the tests.

// Halves up: 2.5 gives 3, -2.5 gives -2. Only where this rule is named; the
// rest of the program rounds halves to even.
int Round(float x);
// Both coordinates through Round (halves up).
void RoundPointF(QPointF& point);
// Width, height, left and top to the nearest integer, halves to even.
void RoundRectF(QRectF& rect);
// Left and top moved onto pixel centres, for one-pixel freehand strokes.
QRectF GetSingleThinknessRect(const QRectF& rect);  // test seam: kept for the tests.
// The rectangle a one-pixel frame is stroked along.
QRectF GetClearDrawRect(const QRectF& rect);
int GetMaxRadius(const QWidget* control);
int GetMaxRadius(const QGraphicsItem* control);

// --- control geometry --------------------------------------------------------
// "Absolute" coordinates are those of the control's window for widgets and of
// the scene for scene items.

void SetCtrlRect(QWidget* control, const QRectF& rect);  // test seam: kept for the tests.
QRectF GetCtrlRect(const QWidget* control);
QRectF GetCtrlRect(const QGraphicsItem* control);
QRectF RectAbsoluteToLocal(const QWidget* control, const QRectF& rect);
QRectF RectAbsoluteToLocal(const QGraphicsItem* control, const QRectF& rect);
QRectF RectLocalToAbsolute(const QWidget* control, const QRectF& rect);
QRectF RectLocalToAbsolute(const QGraphicsItem* control, const QRectF& rect);
QRectF AbsoluteRect2(const QWidget* control);
QRectF AbsoluteRect2(const QGraphicsItem* control);
// form must be a window; anything else raises EConvertError.
QPointF TransLocalToScreen(const QWidget* form, const QWidget* control, const QPointF& point);  // test seam: kept for the tests.
QPointF TransScreenToLocal(const QWidget* form, const QWidget* control, const QPointF& point);  // test seam: kept for the tests.
// Height := the lowest bottom of the visible child widgets (0 without any).
void SetHeightFromChildren(QWidget* control);  // test seam: kept for the tests.
// Moves the path so that its bounds start at (0, 0), then turns it by angle
// degrees about (0, 0), clockwise on screen.
void RotatePathData(QPainterPath& path, int angle);  // test seam: kept for the tests.
// Absolute path data: M, L, H, V, C and Z with comma or blank separated numbers
// ("L34 67" and "L0,1Z" both parse); a command's numbers may repeat, M's
// further pairs being lines. Anything malformed gives an empty path.
QPainterPath ParseSvgPathData(const QString& data);

// --- colours -----------------------------------------------------------------
// A colour reference holds red in the low byte: $00BBGGRR.

quint32 RGB(quint8 red, quint8 green, quint8 blue);
quint8 GetRValue(quint32 colorRef);
quint8 GetGValue(quint32 colorRef);
quint8 GetBValue(quint32 colorRef);
TAlphaColor Color2AlphaColor(quint32 colorRef, float opacity);
quint32 AlphaColor2Color(TAlphaColor color);  // test seam: kept for the tests.
// Moves red, green and blue towards white (lighten) or black by amount 0..1.
TAlphaColor GetGradientColor(TAlphaColor color, bool lighten, float amount);
// "AARRGGBB" or "RRGGBB", upper case, optionally after "#"; digits other than
// 6 or 8 raise.
QString GetColorHexText(TAlphaColor color, quint8 digits, bool withHash);  // test seam: kept for the tests.
void ApplyBrushByColor(TBrush& brush, TAlphaColor color);
// Sets the brush's two gradient colours and start/stop positions from the
// gradient's colours and angle; leaves the brush kind alone.
void DrawLinearGradient(TBrush& brush, const TFillGradient& gradient);

// --- drawing -----------------------------------------------------------------

void DrawRect(TCanvas& canvas, const QRectF& rect, TAlphaColor borderColor, float radius,
              float opacity, TAlphaColor fillColor, bool withBorder);
void DrawLine(TCanvas& canvas, TAlphaColor color, bool horizontal, QPointF start, QPointF end,
              float opacity);
// The line from `from` to `to` with an open head at `to`: two wings of
// headLength at headAngle radians to the shaft. Without a brush the canvas's
// current stroke draws.
void DrawArrow(TCanvas& canvas, QPointF from, QPointF to, const TStrokeBrush* brush,
               float headLength, float headAngle);

// --- text --------------------------------------------------------------------

float TextWidthEx(const TCanvas& canvas, const QString& text);
// Size of the text wrapped at width in the canvas font; width <= 0 raises.
void MeasureMultiTextHeight(const TCanvas& canvas, const QString& text, QSizeF& size, float width);
void FillTextWithTrimming(TCanvas& canvas, const QRectF& rect, const QString& text, bool wordWrap,
                          float opacity, TFillTextFlags flags, TTextAlign hAlign,
                          TTextAlign vAlign, TTextTrimming trimming);
// Whether the trimmed text holds a character that legacy East Asian code
// pages store in more than one byte (wide and full-width characters).
bool IsDoubleByte(const QString& text);
// Colour and letter of a name's badge.
TAlphaColor GetTagCfg(const QString& name, QString& tag);

}  // namespace tavlo
