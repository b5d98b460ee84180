#pragma once

// Enumerations whose value names are stored in files. The macro declares the
// type together with its name table; the table is found through the type
// (argument-dependent look-up of TavloEnumNameList). Several types share names
// ("emNormal", "asNormal"...), so a name is only ever looked up in the table of
// its own type.

#include <QStringList>
#include <string_view>

#define TAVLO_ENUM(Name, ...)                                                     \
  enum class Name : int { __VA_ARGS__ };                                          \
  [[maybe_unused]] inline constexpr std::string_view TavloEnumNameList(Name*) {   \
    return #__VA_ARGS__;                                                          \
  }                                                                               \
  [[maybe_unused]] inline constexpr std::string_view TavloEnumTypeName(Name*) {   \
    return #Name;                                                                 \
  }

namespace tavlo {

template <typename E>
concept TReflectedEnum = std::is_enum_v<E> && requires(E* p) {
  TavloEnumNameList(p);
  TavloEnumTypeName(p);
};

// The names of a declared name list, in ordinal order.
QStringList SplitEnumNameList(std::string_view list);

// The stored names of E's values, in ordinal order.
template <TReflectedEnum E>
const QStringList& EnumNames() {
  static const QStringList names = SplitEnumNameList(TavloEnumNameList(static_cast<E*>(nullptr)));
  return names;
}

template <TReflectedEnum E>
QString EnumTypeName() {
  const std::string_view n = TavloEnumTypeName(static_cast<E*>(nullptr));
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

}  // namespace tavlo
