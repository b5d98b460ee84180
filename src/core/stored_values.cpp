/*
 * Converts values to their stored text and back, in pairs of one writer and one reader. The
 * writers produce a single form each, while several readers accept more than that and fall back to
 * the caller's default instead of raising. The readers keep no state, so they can be called in any
 * order.
 */
#include "core/stored_values.h"

#include "foundation/conversions.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

QString BoolToStored(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool StoredToBool(const QString& text, bool whenUnreadable) {
  // The forms this program writes, before the caseless comparisons.
  if (text == QLatin1String("True")) return true;
  if (text == QLatin1String("False")) return false;
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  // Any non-zero integer counts as true, so "2" and "-1" are true and "0" is false.
  const qlonglong n = t.toLongLong(&ok);
  return ok ? n != 0 : whenUnreadable;
}

QString IntToStored(qint64 value) { return QString::number(value); }

int StoredToInt(const QString& text, int whenUnreadable) {
  bool ok = false;
  // A number outside the range of int fails the conversion too and gives the default.
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : whenUnreadable;
}

QString ColorToStored(TAlphaColor color) { return QString::number(color); }

TAlphaColor StoredToColor(const QString& text, TAlphaColor whenUnreadable) {
  const QString t = text.trimmed();
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  // Masking keeps negative forms usable: "-1" becomes 4294967295, opaque white.
  if (ok) return static_cast<TAlphaColor>(static_cast<quint64>(n) & 0xFFFFFFFFu);
  // Reached by numbers too large for a signed 64-bit integer; beyond the unsigned range the
  // default is returned.
  const qulonglong u = t.toULongLong(&ok);
  return ok ? static_cast<TAlphaColor>(u & 0xFFFFFFFFu) : whenUnreadable;
}

QString FloatToStored(double value) { return FloatToStrInvariant(value); }

double StoredToFloat(const QString& text, double whenUnreadable) {
  try {
    return StrToFloatInvariant(text);
  } catch (const EConvertError&) {
  }
  // A decimal comma written under a comma locale.
  if (!text.contains(QLatin1Char('.')) && text.count(QLatin1Char(',')) == 1) {
    QString pointed = text;
    pointed.replace(QLatin1Char(','), QLatin1Char('.'));
    // "3,5" is read as 3.5. A text with two commas, or with a comma and a point, does not get
    // here, since its separators would be ambiguous.
    return StrToFloatDefInvariant(pointed, whenUnreadable);
  }
  return whenUnreadable;
}

QString SizeToStored(const QSize& size) { return SizeToStr(size); }

QSize StoredToSize(const QString& text) { return StrToSize(text); }

// Milliseconds are dropped. An invalid date gives an empty text, which StoredToDateTime answers
// with its fallback.
QString DateTimeToStored(const QDateTime& value) { return value.toString(kDateTimeFormat); }

QDateTime StoredToDateTime(const QString& text, const QDateTime& whenUnreadable) {
  const QDateTime parsed = QDateTime::fromString(text.trimmed(), kDateTimeFormat);
  return parsed.isValid() ? parsed : whenUnreadable;
}

QString TextToStored(const QString& text) { return URLEncodeText(text); }

QString StoredToText(const QString& text) { return URLDecodeText(text); }

QString GuidToStored(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QUuid StoredToGuid(const QString& text) { return QUuid::fromString(text.trimmed()); }

}  // namespace tavlo
