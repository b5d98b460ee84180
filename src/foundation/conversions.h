#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QVariant;

namespace tavlo {

// Sets the process-wide number formats to "." as decimal separator: the C
// library's LC_NUMERIC and Qt's default locale. Called once at start-up, before
// anything converts a number. The invariant routines below never depend on it.
void InitInvariantFormats();

// Numbers as text, independent of the user's locale.

// Shortest form up to 15 significant digits, "." as separator, no grouping:
// 2.0 -> "2", 0.5 -> "0.5", 1e20 -> "1E20", 1e-6 -> "1E-6".
QString FloatToStrInvariant(double value);
// Raises EConvertError on text that is not a number (blanks around it are allowed).
double StrToFloatInvariant(const QString& text);
double StrToFloatDefInvariant(const QString& text, double defaultValue);
// Picture formats such as "0.00", "#,##0.##", "0.0E+00", with ";" sections
// (positive;negative;zero) and quoted literals.
QString FormatFloatInvariant(const QString& format, double value);
// Floating-point variants through FloatToStrInvariant, others by QVariant::toString.
QString VarToStrInvariant(const QVariant& value);

// Geometry text forms stored in XML attributes and settings: no blanks, e.g. "(800,600)".
QString SizeToStr(const QSize& size);
QString PointToStr(const QPoint& point);  // test seam: kept for the tests.
// The coordinates are stored in single precision.
QString PointFToStr(const QPointF& point);
// "(left,top,right,bottom)" with right = left + width and bottom = top + height.
QString RectToStr(const QRect& rect);
// (0,0) on any failure.
QPointF StrToPointF(const QString& text);  // test seam: kept for the tests.
// Four numbers rounded to integers as "(left,top,right,bottom)"; a zero rect on
// any failure. The result's width is right - left.
QRect StrToRect(const QString& text);
// Drops the first and last character, splits at the first ","; raises
// EConvertError when there is no "," or a part is not an integer.
QSize StrToSize(const QString& text);

// Rectangle lists as JSON text: {"left":0,"top":2,"right":10,"bottom":20}.
QString RectFToJSON(const QRectF& rect);
QString RectFArrayToJSON(const QList<QRectF>& rects);
// Raises EConvertError when a known member has a value that is not an integer.
QRectF JSONToRectF(const QString& text);
// Appends the rectangles of text to rects.
void JSONToRectFArray(const QString& text, QList<QRectF>& rects);

// Form encoding of free text: letters, digits and !$'()*-._@ pass, a blank
// becomes "+", everything else the %XX forms of its UTF-8 bytes. Never raises.
QString URLEncodeText(const QString& text);

// Fills the "%s" marks of a text in order with the arguments; surplus marks or
// arguments stay as they are, and inserted text is never searched again.
QString FormatArgs(const QString& text, const QStringList& args);
// Malformed input (a "%" without two hex digits, bytes that are not UTF-8) comes back unchanged.
QString URLDecodeText(const QString& text);

// length characters from A-Z, a-z and 0-9; empty for length <= 0. Thread-safe.
QString MakeRandomCode(int length);
// A code that differs from oldCode (for length > 0).
QString MakeNewRandomCode(const QString& oldCode, int length);

// Where random codes draw from: returns a value in [0, bound). The default is
// the process's shared, system-seeded generator. Tests install a fixed source;
// an empty function restores the default. Returns the previous source.
using RandomSource = std::function<quint32(quint32 bound)>;
// test seam: a fixed random source for tests.
RandomSource SetRandomSource(RandomSource source);

}  // namespace tavlo
