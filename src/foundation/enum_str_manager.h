#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/named_enum.h"
#include "platform/message_bus.h"

namespace tavlo {

enum class TFeskMessageID : int;

// Where the display text of one enumeration value comes from: a message of
// the current language table, or a fixed text that is never translated.
class TEnumText {
 public:
  TEnumText(TFeskMessageID message) : message_(message) {}  // NOLINT: implicit on purpose
  TEnumText(QString fixedText) : fixed_(std::move(fixedText)) {}  // NOLINT
  TEnumText(const char* fixedText) : fixed_(QString::fromUtf8(fixedText)) {}  // NOLINT
  const std::optional<TFeskMessageID>& Message() const { return message_; }
  const QString& FixedText() const { return fixed_; }

 private:
  std::optional<TFeskMessageID> message_;
  QString fixed_;
};

// One value of a registration: its ordinal value, its symbolic name (as the
// type's name table spells it) and where its text comes from.
template <typename E>
struct TEnumStrValue {
  E Value;
  QString Name;
  TEnumText Text;
};

// Localised display texts of enumeration values, keyed "TypeName.ValueName"
// ("TFeskPlatform.MtWeb"). Filled from the current message table on every
// language change; a look-up before the first change fails.
//
// Registering a type: the subsystem that owns an enumeration registers it once
// at start-up (before the default language loads), next to the type's name
// table. The types whose texts the program defines are listed in
// enum_str_table.h; their owners pass their name table, which must match the
// listed value names in ordinal order:
//
//   EnumStrManager().RegisterEnumTypeFromTable<TFeskPlatform>();  // declared with its names
//   EnumStrManager().RegisterEnumTypeFromTable<TOther>(QStringLiteral("TOther"), names);
//
// Other types list their sources themselves, every value, ordinals 0, 1, 2...:
//
//   EnumStrManager().RegisterEnumType<TMyType>(QStringLiteral("TMyType"), {
//       {TMyType::mtOne, QStringLiteral("mtOne"), TFeskMessageID::msgOne},
//       {TMyType::mtTwo, QStringLiteral("mtTwo"), QStringLiteral("fixed text")}});
//
// A type registered after a language is installed gets its texts at once.
// Callers then ask GetEnumStr(TFeskPlatform::MtWeb), or
// GetEnumNameStr("TFeskPlatform", ordinal) when they hold only the type name
// (the property panel).
class TEnumStrManager {
 public:
  TEnumStrManager();
  ~TEnumStrManager();
  TEnumStrManager(const TEnumStrManager&) = delete;
  TEnumStrManager& operator=(const TEnumStrManager&) = delete;

  struct TValueSource {
    QString Name;
    TEnumText Text;
  };

  // values in ordinal order. Registering a type name again replaces it.
  void RegisterEnumType(const QString& typeName, std::vector<TValueSource> values,
                        std::optional<std::type_index> type = std::nullopt);

  template <typename E>
  void RegisterEnumType(const QString& typeName, std::initializer_list<TEnumStrValue<E>> values) {
    std::vector<TValueSource> ordered(values.size(), TValueSource{QString(), TEnumText(QString())});
    std::vector<bool> seen(values.size(), false);
    for (const auto& v : values) {
      const auto ordinal = static_cast<std::size_t>(v.Value);
      if (ordinal >= ordered.size() || seen[ordinal]) RaiseOrdinalError(typeName, v.Name);
      seen[ordinal] = true;
      ordered[ordinal] = TValueSource{v.Name, v.Text};
    }
    RegisterEnumType(typeName, std::move(ordered), std::type_index(typeid(E)));
  }

  // A type of enum_str_table.h; valueNames is the owner's name table in
  // ordinal order. Raises EAssertionFailed when the type is not in the table
  // or the names differ from it.
  template <typename E>
  void RegisterEnumTypeFromTable(const QString& typeName, const QStringList& valueNames) {
    RegisterFromTable(typeName, valueNames, std::type_index(typeid(E)));
  }
  // The same for a type declared with its name table (named_enum.h).
  template <TReflectedEnum E>
  void RegisterEnumTypeFromTable() {
    RegisterFromTable(EnumTypeName<E>(), EnumNames<E>(), std::type_index(typeid(E)));
  }
  void RegisterFromTable(const QString& typeName, const QStringList& valueNames,
                         std::optional<std::type_index> type = std::nullopt);

  bool IsRegistered(const QString& typeName) const;

  // The registered text of the value (may be empty); raises
  // "枚举类型: <key>未注册" when no registration produced the key.
  QString GetEnumNameStr(const QString& typeName, int ordinal) const;

  // For a type declared with its name table (named_enum.h) the key comes from
  // the declaration, registered or not.
  template <typename E>
  QString GetEnumStr(E value) const {
    if constexpr (TReflectedEnum<E>) {
      const QStringList& names = EnumNames<E>();
      const int ordinal = static_cast<int>(value);
      const QString type = EnumTypeName<E>();
      if (ordinal >= 0 && ordinal < names.size()) {
        return GetEnumStrByKey(type + QLatin1Char('.') + names[ordinal]);
      }
      return GetEnumNameStr(type, ordinal);
    } else {
      return GetEnumStrOf(std::type_index(typeid(E)), static_cast<int>(value));
    }
  }
  // The registered text of "TypeName.ValueName"; raises the not-registered error.
  QString GetEnumStrByKey(const QString& key) const;
  QString GetEnumStrOf(std::type_index type, int ordinal) const;

  // The registered type name of a C++ enumeration type; for a type that was
  // never registered, its declared name without namespaces.
  QString GetEnumTypeName(std::type_index type) const;
  // "TypeName.ValueName" of an ordinal; empty when the type has no such value.
  QString GetEnumKey(const QString& typeName, int ordinal) const;

  // Refills every registered type from the current message table, in
  // registration order. Runs on each language change.
  void RegisterEnumStrings();

  // Supplies a text for a value whose message is empty in the current table
  // (the language manager gives the built-in English text). Without one, or
  // when it is empty too, the value's symbolic name is shown.
  void SetFallbackText(std::function<QString(TFeskMessageID)> fallback);

  // Back to the state before the first language change: registrations keep
  // their values, and are filled again only by the next RegisterEnumStrings.
  void ForgetInstalledLanguage() { languageInstalled_ = false; }

  // Registration steps.
  void ResetEnumType(const QString& typeName);
  void AddEnumStr(const QString& key, const QString& text);
  void CheckEnumType(const QString& typeName) const;
  [[noreturn]] static void RaiseEnumError(const QString& text);

 private:
  struct TRegistration {
    QString TypeName;
    std::vector<TValueSource> Values;
  };
  [[noreturn]] static void RaiseOrdinalError(const QString& typeName, const QString& valueName);
  const TRegistration* Find(const QString& typeName) const;
  void FillType(const TRegistration& registration);

  QHash<QString, QString> enumStrMap_;
  std::vector<TRegistration> registrations_;
  std::unordered_map<std::type_index, QString> typeNames_;
  std::function<QString(TFeskMessageID)> fallback_;
  bool languageInstalled_ = false;
  platform::Subscription subscription_;
};

// The process-wide instance, created on first use (the language manager
// creates it before it installs any language).
TEnumStrManager& EnumStrManager();

// For callers that hold a type name and an ordinal.
QString GetEnumNameTranslationString(const QString& typeName, int ordinal);

template <typename E>
QString GetEnumStr(E value) {
  return EnumStrManager().GetEnumStr(value);
}

}  // namespace tavlo
