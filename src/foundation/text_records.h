#pragma once

// The six geometry records the serialiser writes as one text each:
// TSize (QSize), TSizeF (QSizeF), TPoint (QPoint), TPointF (QPointF),
// TRect (QRect, by its coordinates) and TRectF (QRectF, left/top/right/bottom).

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace tavlo {

struct TTypeInfo;

// Whether the type is one of the six, by qualified name.
bool IsTextRecord(const TTypeInfo* type);

QString TextRecordSize(const QSize& v);  // "(800,600)"
QString TextRecordSizeF(const QSizeF& v);
QString TextRecordPoint(const QPoint& v);
QString TextRecordPointF(const QPointF& v);
QString TextRecordRect(const QRect& v);
QString TextRecordRectF(const QRectF& v);

// TSize: brackets dropped, split at the first ","; a bad number raises EConvertError.
QSize TextRecordToSize(const QString& text);
// The point and rectangle readers give zero for a missing or bad piece.
QSizeF TextRecordToSizeF(const QString& text);
QPointF TextRecordToPointF(const QString& text);
QPoint TextRecordToPoint(const QString& text);  // truncated toward zero
QRectF TextRecordToRectF(const QString& text);
QRect TextRecordToRect(const QString& text);  // rounded, halves to even

}  // namespace tavlo
