/*
 * Keeps display texts of enumeration values in a map keyed by type and value name. Registration
 * stores the value names and text sources in ordinal order; the map is filled from them when a
 * language change arrives, or at once for a type registered after that. Look-ups turn a type and
 * ordinal into a key and throw when the map lacks it.
 */
#include "foundation/enum_str_manager.h"

#include <cxxabi.h>

#include <cstdlib>

#include "foundation/enum_str_table.h"
#include "foundation/errors.h"
#include "foundation/language_types.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {
QString MakeKey(const QString& typeName, const QString& valueName) {
  return typeName + QLatin1Char('.') + valueName;
}
}  // namespace

TEnumStrManager::TEnumStrManager() {
  enumStrMap_.reserve(200);
  // The callback holds this, which stays valid because the manager cannot be copied. The
  // subscription begins with construction, so the manager must exist before the first language
  // change is announced.
  subscription_ = platform::Subscription(
      platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
          [this](const TLanguageChangedMessage&) { RegisterEnumStrings(); }));
}

TEnumStrManager::~TEnumStrManager() = default;

void TEnumStrManager::RaiseEnumError(const QString& text) { throw Exception(text); }

void TEnumStrManager::RaiseOrdinalError(const QString& typeName, const QString& valueName) {
  throw EAssertionFailed(QStringLiteral("Enumeration texts of %1: value %2 is out of order or repeated")
                             .arg(typeName, valueName));
}

void TEnumStrManager::RegisterEnumType(const QString& typeName, std::vector<TValueSource> values,
                                       std::optional<std::type_index> type) {
  if (typeName.isEmpty()) throw EAssertionFailed(QStringLiteral("Enumeration type without a name"));
  for (const auto& value : values) {
    if (value.Name.isEmpty()) RaiseOrdinalError(typeName, QStringLiteral("(unnamed)"));
  }
  TRegistration registration{typeName, std::move(values)};
  auto it = std::find_if(registrations_.begin(), registrations_.end(),
                         [&](const TRegistration& r) { return r.TypeName == typeName; });
  // A repeated name is replaced in place and so keeps its position in the fill order.
  if (it != registrations_.end()) {
    *it = std::move(registration);
  } else {
    registrations_.push_back(std::move(registration));
    // push_back may reallocate and invalidate the iterator, so it is taken again for the FillType
    // call below.
    it = registrations_.end() - 1;
  }
  if (type) typeNames_[*type] = typeName;
  // Before the first language change the sources are only stored, as there are no messages to read
  // yet; RegisterEnumStrings fills them later.
  if (languageInstalled_) FillType(*it);
}

void TEnumStrManager::RegisterFromTable(const QString& typeName, const QStringList& valueNames,
                                        std::optional<std::type_index> type) {
  const TEnumStrTableEntry* entry = FindEnumStrTableEntry(typeName);
  if (entry == nullptr) {
    throw EAssertionFailed(QStringLiteral("Enumeration texts of %1: not in the table").arg(typeName));
  }
  QStringList tableNames;
  for (const auto& value : entry->Values) tableNames << value.Name;
  // Position stands for the ordinal, so the comparison covers order and count too: "a,b" against a
  // table of "b,a" throws.
  if (tableNames != valueNames) {
    throw EAssertionFailed(QStringLiteral("Enumeration texts of %1: names %2 differ from %3")
                               .arg(typeName, valueNames.join(QLatin1Char(',')),
                                    tableNames.join(QLatin1Char(','))));
  }
  RegisterEnumType(typeName, entry->Values, type);
}

bool TEnumStrManager::IsRegistered(const QString& typeName) const {
  return Find(typeName) != nullptr;
}

const TEnumStrManager::TRegistration* TEnumStrManager::Find(const QString& typeName) const {
  for (const auto& r : registrations_) {
    if (r.TypeName == typeName) return &r;
  }
  return nullptr;
}

QString TEnumStrManager::GetEnumTypeName(std::type_index type) const {
  const auto it = typeNames_.find(type);
  // A registered name wins over the declared one, so keys match the registration even if the two
  // differ.
  if (it != typeNames_.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
  // The demangler allocates its result with malloc, so it is released here; after a failure the
  // pointer is null, which free accepts.
  std::free(demangled);
  const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
  // Skips the two colons as well: "tavlo::TFoo" becomes "TFoo".
  return scope < 0 ? name : name.mid(scope + 2);
}

QString TEnumStrManager::GetEnumStrOf(std::type_index type, int ordinal) const {
  return GetEnumNameStr(GetEnumTypeName(type), ordinal);
}

QString TEnumStrManager::GetEnumKey(const QString& typeName, int ordinal) const {
  const TRegistration* r = Find(typeName);
  if (r == nullptr || ordinal < 0 || ordinal >= static_cast<int>(r->Values.size())) return {};
  return MakeKey(typeName, r->Values[static_cast<std::size_t>(ordinal)].Name);
}

QString TEnumStrManager::GetEnumNameStr(const QString& typeName, int ordinal) const {
  QString key = GetEnumKey(typeName, ordinal);
  // For an unknown type or ordinal the key is made from the number, such as "TFoo.7", so that the
  // error raised by the look-up names the value asked for.
  if (key.isEmpty()) key = MakeKey(typeName, QString::number(ordinal));
  return GetEnumStrByKey(key);
}

QString TEnumStrManager::GetEnumStrByKey(const QString& key) const {
  const auto it = enumStrMap_.constFind(key);
  // Only a missing key throws; an entry that is present but empty is returned as it is.
  if (it == enumStrMap_.constEnd()) {
    RaiseEnumError(QStringLiteral("枚举类型: ") + key + QStringLiteral("未注册"));
  }
  return *it;
}

void TEnumStrManager::SetFallbackText(std::function<QString(TFeskMessageID)> fallback) {
  fallback_ = std::move(fallback);
}

void TEnumStrManager::ResetEnumType(const QString& typeName) {
  const TRegistration* r = Find(typeName);
  if (r == nullptr) return;
  // Blanks the entries instead of removing them, so texts of the previous language cannot linger
  // and CheckEnumType notices any value left unfilled.
  for (const auto& value : r->Values) enumStrMap_.insert(MakeKey(typeName, value.Name), QString());
}

void TEnumStrManager::AddEnumStr(const QString& key, const QString& text) {
  enumStrMap_.insert(key, text);
}

void TEnumStrManager::CheckEnumType(const QString& typeName) const {
  const TRegistration* r = Find(typeName);
  if (r == nullptr) return;
  for (const auto& value : r->Values) {
    const QString key = MakeKey(typeName, value.Name);
    const auto it = enumStrMap_.constFind(key);
    // Missing and empty entries both fail, while a type that was never registered passes without a
    // check.
    if (it == enumStrMap_.constEnd() || it->isEmpty()) {
      RaiseEnumError(QStringLiteral("Key: ") + key + QStringLiteral(" not set data values."));
    }
  }
}

// Clears, fills and then checks one type. Each value takes its fixed text or its message, and an
// empty message falls back in two steps, so the final check holds for message texts.
void TEnumStrManager::FillType(const TRegistration& registration) {
  ResetEnumType(registration.TypeName);
  for (const auto& value : registration.Values) {
    const QString key = MakeKey(registration.TypeName, value.Name);
    const auto& message = value.Text.Message();
    if (!message) {
      // A fixed text gets no fallback, so an empty one makes CheckEnumType throw below.
      AddEnumStr(key, value.Text.FixedText());
      continue;
    }
    QString text = MessageStrs()[*message];
    if (text.trimmed().isEmpty()) {
      // An empty text would leave the value blank in every list that shows
      // it; take the fallback and keep the language switch going.
      TLogger::GetInstance().Warn(QStringLiteral("Key: ") + key +
                                  QStringLiteral(" not set data values."));
      if (fallback_) text = fallback_(*message);
      // The last resort is never empty, because RegisterEnumType refuses values without a name.
      if (text.trimmed().isEmpty()) text = value.Name;
    }
    AddEnumStr(key, text);
  }
  CheckEnumType(registration.TypeName);
}

void TEnumStrManager::RegisterEnumStrings() {
  // Set before the loop; from here on RegisterEnumType fills new types itself, until
  // ForgetInstalledLanguage clears the flag.
  languageInstalled_ = true;
  for (const auto& registration : registrations_) FillType(registration);
}

TEnumStrManager& EnumStrManager() {
  // Constructed on the first call, which is also when it starts to listen for language changes.
  static TEnumStrManager manager;
  return manager;
}

QString GetEnumNameTranslationString(const QString& typeName, int ordinal) {
  return EnumStrManager().GetEnumNameStr(typeName, ordinal);
}

}  // namespace tavlo
