#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

#include "foundation/named_enum.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace enum_detail {
// Index of name in names: exact match first, then ignoring letter case; -1 when absent.
int FindName(const QStringList& names, const QString& name);
}  // namespace enum_detail


template <TReflectedEnum E>
int EnumCount() {
  return static_cast<int>(EnumNames<E>().size());
}

template <TReflectedEnum E>
constexpr int Ord(E value) {
  return static_cast<int>(value);
}

// The stored name of a value; empty for an ordinal outside the type.
template <TReflectedEnum E>
QString EnumToName(E value) {
  const QStringList& names = EnumNames<E>();
  const int i = Ord(value);
  return i >= 0 && i < names.size() ? names[i] : QString();
}

// The value stored under name, or nothing when E has no such name.
template <TReflectedEnum E>
std::optional<E> TryNameToEnum(const QString& name) {
  const int i = enum_detail::FindName(EnumNames<E>(), name.trimmed());
  if (i < 0) return std::nullopt;
  return static_cast<E>(i);
}

// The value stored under name; a missing or unknown name reads as the first value.
template <TReflectedEnum E>
E NameToEnum(const QString& name) {
  return TryNameToEnum<E>(name).value_or(static_cast<E>(0));
}

template <TReflectedEnum E>
E NameToEnum(const QString& name, E whenUnknown) {
  return TryNameToEnum<E>(name).value_or(whenUnknown);
}

namespace enum_detail {
QString JoinSetNames(const QStringList& members);
// Ordinals of the names in text, which are E's names; unknown names are skipped.
QList<int> ParseSetNames(const QStringList& names, const QString& text);
}  // namespace enum_detail

// "[" + the member names in ordinal order joined by "," + "]", for example "[bmLeft,bmTop]".
template <TReflectedEnum E>
QString SetToText(const TEnumSet<E>& set) {
  const QStringList& names = EnumNames<E>();
  QStringList members;
  for (int i = 0; i < names.size(); ++i) {
    if (set.Contains(static_cast<E>(i))) members.append(names[i]);
  }
  return enum_detail::JoinSetNames(members);
}

// Reads the set text; the brackets may be missing, blanks around names are
// ignored, and a name that is not one of E's values is skipped.
template <TReflectedEnum E>
TEnumSet<E> TextToSet(const QString& text) {
  TEnumSet<E> set;
  for (int i : enum_detail::ParseSetNames(EnumNames<E>(), text)) set.Include(static_cast<E>(i));
  return set;
}

}  // namespace tavlo
