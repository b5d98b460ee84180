/*
 * Holds the default property values of each component type and answers what a default is and
 * whether a value equals it. The JSON array is read entry by entry: each entry starts as a copy of
 * its base, overlays its own values as text, and is sealed into a compact hash table before it is
 * published. Lookups go through the shared maps, which load themselves from the program's resource
 * on first use. Values are compared as text, so both sides need the same stored form.
 */
#include "components/base/com_default_data.h"

#include <QIODevice>
#include <cstring>

#include "components/base/components_resources.h"
#include "components/base/lenient_json.h"
#include "core/stored_values.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/resource_utils.h"

namespace tavlo {

namespace {

const QString kComBase = QStringLiteral("ComBase");

// The value text of a default: hex texts become decimal, floats use the
// invariant form so the table does not depend on the locale.
QString ToValueText(const nlohmann::ordered_json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string: {
      const QString text = QString::fromStdString(value.get<std::string>());
      if (!text.startsWith(QLatin1String("0x"))) return text;
      bool ok = false;
      // "0xFF" becomes "255". A number too large for the signed parse is read again as unsigned
      // and wraps, so sixteen F digits become "-1"; text that is no hex number becomes "0".
      qint64 number = text.mid(2).toLongLong(&ok, 16);
      if (!ok) number = static_cast<qint64>(text.mid(2).toULongLong(&ok, 16));
      return ok ? QString::number(number) : QStringLiteral("0");
    }
    case nlohmann::json::value_t::number_integer:
      return QString::number(value.get<qint64>());
    case nlohmann::json::value_t::number_unsigned:
      return QString::number(value.get<quint64>());
    case nlohmann::json::value_t::number_float:
      return FloatToStored(value.get<double>());
    case nlohmann::json::value_t::boolean:
      return BoolToStored(value.get<bool>());
    default:
      RaiseErrorText(QStringLiteral("json type not support yet."));
  }
}

}  // namespace

namespace {

// The view borrows the string's storage, so it holds only while that string lives unchanged.
std::u16string_view NameView(const QString& name) {
  return {reinterpret_cast<const char16_t*>(name.constData()), static_cast<size_t>(name.size())};
}

// The names are short, fixed and come from the program itself: their length
// and first and last four characters place them well enough.
size_t NameHash(std::u16string_view name) {
  const size_t bytes = name.size() * sizeof(char16_t);
  const char* data = reinterpret_cast<const char*>(name.data());
  quint64 head = 0;
  quint64 tail = 0;
  // Eight bytes are four UTF-16 units. "Color" has ten bytes, so head covers "Colo" and tail
  // "olor", overlapping; a name under four characters goes into head alone, padded with zeros.
  if (bytes >= sizeof(quint64)) {
    std::memcpy(&head, data, sizeof(quint64));
    std::memcpy(&tail, data + bytes - sizeof(quint64), sizeof(quint64));
  } else {
    std::memcpy(&head, data, bytes);
  }
  const quint64 hash = head * 0x9E3779B97F4A7C15ULL ^ (tail + bytes) * 0xC2B2AE3D27D4EB4FULL;
  // Folds the high bits down, since the table index is taken from the low bits.
  return static_cast<size_t>(hash ^ (hash >> 29));
}

}  // namespace

void TFeskComDefaultData::Seal() {
  // The capacity is a power of two, so that masking can replace the modulo, and at least twice the
  // entry count: 10 entries give 32 slots. The free slots also guarantee that a probe for an
  // unknown name ends.
  size_t capacity = 8;
  while (capacity < static_cast<size_t>(size()) * 2) capacity *= 2;
  FSealed.assign(capacity, std::nullopt);
  for (auto it = cbegin(); it != cend(); ++it) {
    const std::u16string_view name = NameView(it.key());
    size_t i = NameHash(name) & (capacity - 1);
    while (FSealed[i]) i = (i + 1) & (capacity - 1);
    FSealed[i] = TSealedEntry{std::u16string(name), it.value()};
  }
}

// Once sealed, lookups read the table and not the map, so a later insert stays unseen until Seal
// runs again.
const QString* TFeskComDefaultData::Find(const QString& APropName) const {
  if (FSealed.empty()) {
    const auto found = constFind(APropName);
    return found != cend() ? &found.value() : nullptr;
  }
  const std::u16string_view name = NameView(APropName);
  const size_t mask = FSealed.size() - 1;
  for (size_t i = NameHash(name) & mask; FSealed[i]; i = (i + 1) & mask) {
    if (FSealed[i]->Name == name) return &FSealed[i]->Value;
  }
  return nullptr;
}

QString TFeskComDefaultData::GetDefault(const QString& APropName) const {
  const QString* found = Find(APropName);
  return found != nullptr ? *found : QString();
}

bool TFeskComDefaultData::IsDefault(const QString& APropName, const QString& APropValue) const {
  const QString* found = Find(APropName);
  // A property without a recorded default counts as default when its value is empty.
  return found != nullptr ? *found == APropValue : APropValue.isEmpty();
}

void TFeskComDefaultDataMaps::LoadFromJson(const QByteArray& json) {
  const nlohmann::ordered_json root = ParseLenientJson(json);
  if (!root.is_array()) throw EConvertError(QStringLiteral("The default values are not a JSON array."));
  for (const auto& item : root) {
    if (!item.is_object()) RaiseErrorText(QStringLiteral("json type not support yet."));
    const auto idValue = item.find("ID");
    const QString id = idValue != item.end() && idValue->is_string() ? JsonToQString(*idValue) : QString();
    AssertTrue(!id.isEmpty(), QStringLiteral("A default-value entry has no ID"));
    auto entry = std::make_shared<TFeskComDefaultData>(id);
    const auto baseValue = item.find("BaseID");
    QString baseID = baseValue != item.end() && baseValue->is_string() ? JsonToQString(*baseValue) : QString();
    if (baseID.isEmpty()) baseID = kComBase;
    // A base has to stand earlier in the array than the entries naming it; one not loaded yet
    // contributes nothing. The root entry, whose own base resolves to itself, starts empty this
    // way.
    if (const auto base = FComMaps.constFind(baseID); base != FComMaps.cend() && base.value()) {
      for (auto it = base.value()->cbegin(); it != base.value()->cend(); ++it) entry->insert(it.key(), it.value());
    }
    for (auto it = item.begin(); it != item.end(); ++it) {
      const QString key = QString::fromStdString(it.key());
      if (key == QLatin1String("ID") || key == QLatin1String("BaseID")) continue;
      // Runs after the base values were copied, so an entry's own value replaces the inherited
      // one.
      entry->insert(key, ToValueText(it.value()));
    }
    if (FComMaps.contains(id)) RaiseErrorText(QStringLiteral("存在两个相同的Key"));
    entry->Seal();
    FComMaps.insert(id, std::move(entry));
  }
}

void TFeskComDefaultDataMaps::LoadFromResource() {
  InitComponentResources();
  const std::unique_ptr<QIODevice> stream = LoadResourceStream(kDefaultDataResource);
  LoadFromJson(stream->readAll());
}

const TFeskComDefaultData* TFeskComDefaultDataMaps::GetComDefaultData(const QString& ATypeID) const {
  AssertTrue(!ATypeID.isEmpty(), QStringLiteral("GetComDefaultData: empty type identifier"));
  auto found = FComMaps.constFind(ATypeID);
  // An unknown type falls back to the root entry, and to an empty table when that is not loaded
  // either. The result stays owned by the maps or the static.
  if (found == FComMaps.cend()) found = FComMaps.constFind(kComBase);
  if (found == FComMaps.cend()) {
    static const TFeskComDefaultData empty;
    return &empty;
  }
  return found.value().get();
}

bool TFeskComDefaultDataMaps::IsDefault(const QString& ATypeID, const QString& APropName,
                                        const QString& APropValue) const {
  // Answered here because GetComDefaultData asserts that the identifier is not empty.
  if (ATypeID.isEmpty()) return false;
  return GetComDefaultData(ATypeID)->IsDefault(APropName, APropValue);
}

namespace {
std::unique_ptr<TFeskComDefaultDataMaps>& DefaultMapsSlot() {
  static std::unique_ptr<TFeskComDefaultDataMaps> maps;
  return maps;
}
}  // namespace

TFeskComDefaultDataMaps& ComDefaultDataMaps() {
  std::unique_ptr<TFeskComDefaultDataMaps>& slot = DefaultMapsSlot();
  if (!slot) {
    // Filled as a local first, so that a load that throws leaves the slot empty and the next call
    // tries again.
    auto maps = std::make_unique<TFeskComDefaultDataMaps>();
    maps->LoadFromResource();
    slot = std::move(maps);
  }
  return *slot;
}

// Ends the life of references returned by ComDefaultDataMaps; the next call there loads the
// resource anew.
void ResetComDefaultDataMaps() { DefaultMapsSlot().reset(); }

}  // namespace tavlo
