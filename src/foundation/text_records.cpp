/*
 * Writes sizes, points and rectangles as bracketed comma lists and reads them back. All writers
 * but the one for integer sizes go through Join, which narrows each value to a single. The readers
 * share Pieces and answer bad text with a zero value, so their callers get no sign of the failure;
 * TextRecordToSize alone parses strictly and throws.
 */
#include "foundation/text_records.h"

#include <QStringList>
#include <cmath>

#include "foundation/errors.h"
#include "foundation/json_writer.h"
#include "foundation/reflection.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// Coordinates of the float records are singles.
QString Single(double v) { return FormatGeneralFloat(static_cast<double>(static_cast<float>(v))); }

QString Join(std::initializer_list<double> values) {
  QStringList parts;
  for (double v : values) parts << Single(v);
  return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The pieces after the opening bracket; false when one is missing or not a number.
bool Pieces(const QString& text, int count, double* out) {
  // Brackets and commas all separate, so "(3,4)" gives "", "3", "4" and "". Piece 0 is whatever
  // stood before the bracket and is ignored, which is why count + 1 pieces are needed and "3,4"
  // without brackets fails.
  QStringList pieces;
  QString current;
  for (QChar c : text) {
    if (c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')')) {
      pieces << current;
      current.clear();
    } else {
      current += c;
    }
  }
  pieces << current;
  if (pieces.size() < count + 1) return false;
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    // On failure out may be partly filled, so callers must not read it after false.
    out[i] = pieces[i + 1].trimmed().toDouble(&ok);
    if (!ok) return false;
  }
  return true;
}

int ToInt(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed()));
  return v;
}

}  // namespace

bool IsTextRecord(const TTypeInfo* type) {
  static const QStringList names = {
      QStringLiteral("System.Types.TSizeF"), QStringLiteral("System.Types.TSize"),
      QStringLiteral("System.Types.TRectF"), QStringLiteral("System.Types.TRect"),
      QStringLiteral("System.Types.TPointF"), QStringLiteral("System.Types.TPoint")};
  return type != nullptr && type->Kind == TTypeKind::tkRecord && names.contains(type->QualifiedName);
}

QString TextRecordSize(const QSize& v) {
  return QStringLiteral("(%1,%2)").arg(v.width()).arg(v.height());
}
QString TextRecordSizeF(const QSizeF& v) { return Join({v.width(), v.height()}); }
QString TextRecordPoint(const QPoint& v) { return Join({double(v.x()), double(v.y())}); }
QString TextRecordPointF(const QPointF& v) { return Join({v.x(), v.y()}); }
QString TextRecordRect(const QRect& v) {
  int l, t, r, b;
  // A QRect's far corner is inclusive: QRect(0, 0, 10, 10) yields 0, 0, 9, 9. TextRecordToRect
  // passes these to setCoords, which restores the width of 10.
  v.getCoords(&l, &t, &r, &b);
  return Join({double(l), double(t), double(r), double(b)});
}
QString TextRecordRectF(const QRectF& v) { return Join({v.left(), v.top(), v.right(), v.bottom()}); }

QSize TextRecordToSize(const QString& text) {
  const QString t = text.trimmed();
  // The first and last characters go whatever they are; they are not checked to be brackets.
  const QString inner = t.mid(1, t.size() - 2);
  const int comma = inner.indexOf(QLatin1Char(','));
  // An empty text is never a valid integer, so input without a comma always ends in EConvertError.
  if (comma < 0) return QSize(ToInt(inner), ToInt(QString()));
  // The second part is everything after the first comma, so "(1,2,3)" raises because "2,3" is not
  // an integer.
  return QSize(ToInt(inner.left(comma)), ToInt(inner.mid(comma + 1)));
}

QSizeF TextRecordToSizeF(const QString& text) {
  double v[2];
  if (!Pieces(text, 2, v)) return QSizeF(0, 0);
  return QSizeF(float(v[0]), float(v[1]));
}

QPointF TextRecordToPointF(const QString& text) {
  double v[2];
  if (!Pieces(text, 2, v)) return QPointF(0, 0);
  return QPointF(float(v[0]), float(v[1]));
}

QPoint TextRecordToPoint(const QString& text) {
  double v[2];
  if (!Pieces(text, 2, v)) return QPoint(0, 0);
  return QPoint(static_cast<int>(std::trunc(v[0])), static_cast<int>(std::trunc(v[1])));
}

QRectF TextRecordToRectF(const QString& text) {
  double v[4];
  if (!Pieces(text, 4, v)) return QRectF();
  QRectF r;
  r.setCoords(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
  return r;
}

QRect TextRecordToRect(const QString& text) {
  double v[4];
  QRect r;
  // Not the same as a default QRect, whose right and bottom are -1: with all coordinates 0 the
  // fallback covers one pixel at the origin.
  r.setCoords(0, 0, 0, 0);
  if (!Pieces(text, 4, v)) return r;
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  r.setCoords(RoundHalfEvenInt(v[0]), RoundHalfEvenInt(v[1]), RoundHalfEvenInt(v[2]),
              RoundHalfEvenInt(v[3]));
  return r;
}

}  // namespace tavlo
