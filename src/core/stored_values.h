#pragma once

// The text forms of values stored in project files, page documents and default
// values. Every writer and reader of those files goes through these.

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QUuid>

#include "core/enum_names.h"
#include "platform/alpha_color.h"

namespace tavlo {

// "True" / "False".
QString BoolToStored(bool value);
// "True"/"False" in any letter case, or an integer (0 is false); otherwise the default.
bool StoredToBool(const QString& text, bool whenUnreadable);

QString IntToStored(qint64 value);
int StoredToInt(const QString& text, int whenUnreadable);

// The 32-bit ARGB word as an unsigned decimal number: opaque white "4294967295".
QString ColorToStored(TAlphaColor color);
// Any integer, truncated to its low 32 bits; the default when not a number.
TAlphaColor StoredToColor(const QString& text, TAlphaColor whenUnreadable = 0);

// General format, "." as separator, whatever the locale.
QString FloatToStored(double value);
// "." as separator; a text written with "," (by a comma locale) is read too.
double StoredToFloat(const QString& text, double whenUnreadable);

// "(" + width + "," + height + ")".
QString SizeToStored(const QSize& size);
// Raises EConvertError when a part is not an integer.
QSize StoredToSize(const QString& text);

// "yyyy-MM-dd hh:mm:ss", 24-hour clock.
QString DateTimeToStored(const QDateTime& value);
// Also accepts a trailing blank; whenUnreadable (the caller's "now") otherwise.
QDateTime StoredToDateTime(const QString& text, const QDateTime& whenUnreadable);

// Free texts: URL-encoded with "+" for a blank.
QString TextToStored(const QString& text);
QString StoredToText(const QString& text);

// 36 upper-case characters without braces.
QString GuidToStored(const QUuid& id);  // test seam: kept for the tests.
// Null for a text that is not a GUID (with or without braces, any letter case).
QUuid StoredToGuid(const QString& text);  // test seam: kept for the tests.

template <TReflectedEnum E>
QString EnumToStored(E value) {
  return EnumToName(value);
}
// A missing or unknown name reads as the first value.
template <TReflectedEnum E>
E StoredToEnum(const QString& text) {
  return NameToEnum<E>(text);
}
template <TReflectedEnum E>
QString SetToStored(const TEnumSet<E>& set) {
  return SetToText(set);
}
template <TReflectedEnum E>
TEnumSet<E> StoredToSet(const QString& text) {
  return TextToSet<E>(text);
}

}  // namespace tavlo
