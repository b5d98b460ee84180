#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tavlo {

// Declares an enumeration whose value names are stored in files. The names are
// kept per type: several types share names ("emNormal", "asNormal"...), so a
// name is only ever looked up in the table of the type that is being read.
#define TAVLO_ENUM(Name, ...)                                                     \
  enum class Name : int { __VA_ARGS__ };                                          \
  [[maybe_unused]] inline constexpr std::string_view TavloEnumNameList(Name*) {   \
    return #__VA_ARGS__;                                                          \
  }                                                                               \
  [[maybe_unused]] inline constexpr std::string_view TavloEnumTypeName(Name*) {   \
    return #Name;                                                                 \
  }

template <typename E>
concept NamedEnum = requires(E* p) {
  TavloEnumNameList(p);
  TavloEnumTypeName(p);
};

namespace enum_detail {
QStringList ParseNameList(std::string_view list);
// Index of name in names: exact match first, then ignoring letter case; -1 when absent.
int FindName(const QStringList& names, const QString& name);
}  // namespace enum_detail

// The stored names of E's values, in ordinal order.
template <NamedEnum E>
const QStringList& EnumNames() {
  static const QStringList names =
      enum_detail::ParseNameList(TavloEnumNameList(static_cast<E*>(nullptr)));
  return names;
}

template <NamedEnum E>
QString EnumTypeName() {
  const std::string_view n = TavloEnumTypeName(static_cast<E*>(nullptr));
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

template <NamedEnum E>
int EnumCount() {
  return static_cast<int>(EnumNames<E>().size());
}

template <NamedEnum E>
constexpr int Ord(E value) {
  return static_cast<int>(value);
}

// The stored name of a value; empty for an ordinal outside the type.
template <NamedEnum E>
QString EnumToName(E value) {
  const QStringList& names = EnumNames<E>();
  const int i = Ord(value);
  return i >= 0 && i < names.size() ? names[i] : QString();
}

// The value stored under name, or nothing when E has no such name.
template <NamedEnum E>
std::optional<E> TryNameToEnum(const QString& name) {
  const int i = enum_detail::FindName(EnumNames<E>(), name.trimmed());
  if (i < 0) return std::nullopt;
  return static_cast<E>(i);
}

// The value stored under name; a missing or unknown name reads as the first value.
template <NamedEnum E>
E NameToEnum(const QString& name) {
  return TryNameToEnum<E>(name).value_or(static_cast<E>(0));
}

template <NamedEnum E>
E NameToEnum(const QString& name, E whenUnknown) {
  return TryNameToEnum<E>(name).value_or(whenUnknown);
}

// A set of values of one enumeration (at most 64 values).
template <NamedEnum E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr TEnumSet FromBits(std::uint64_t bits) {
    TEnumSet s;
    s.bits_ = bits;
    return s;
  }

  constexpr bool Contains(E v) const { return (bits_ & Bit(v)) != 0; }
  constexpr void Include(E v) { bits_ |= Bit(v); }
  constexpr void Exclude(E v) { bits_ &= ~Bit(v); }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  constexpr std::uint64_t Bits() const { return bits_; }

  constexpr TEnumSet operator|(TEnumSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr TEnumSet operator&(TEnumSet o) const { return FromBits(bits_ & o.bits_); }
  constexpr TEnumSet operator-(TEnumSet o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  static constexpr std::uint64_t Bit(E v) {
    const int i = static_cast<int>(v);
    return i >= 0 && i < 64 ? (std::uint64_t{1} << i) : 0;
  }
  std::uint64_t bits_ = 0;
};

namespace enum_detail {
QString JoinSetNames(const QStringList& names, std::uint64_t bits);
std::uint64_t ParseSetNames(const QStringList& names, const QString& text);
}  // namespace enum_detail

// "[" + the member names in ordinal order joined by "," + "]", for example "[bmLeft,bmTop]".
template <NamedEnum E>
QString SetToText(const TEnumSet<E>& set) {
  return enum_detail::JoinSetNames(EnumNames<E>(), set.Bits());
}

// Reads the set text; the brackets may be missing, blanks around names are
// ignored, and a name that is not one of E's values is skipped.
template <NamedEnum E>
TEnumSet<E> TextToSet(const QString& text) {
  return TEnumSet<E>::FromBits(enum_detail::ParseSetNames(EnumNames<E>(), text));
}

}  // namespace tavlo
