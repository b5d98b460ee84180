#include "components/base/com_default_data.h"

#include <QIODevice>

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
std::u16string_view NameView(const QString& name) {
  return {reinterpret_cast<const char16_t*>(name.constData()), static_cast<size_t>(name.size())};
}
}  // namespace

size_t TFeskComDefaultData::TNameHash::operator()(std::u16string_view name) const noexcept {
  // FNV-1a over the UTF-16 units: the names are short and fixed.
  size_t hash = 14695981039346656037ULL;
  for (const char16_t c : name) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

void TFeskComDefaultData::Seal() {
  FSealed.clear();
  for (auto it = cbegin(); it != cend(); ++it) FSealed.emplace(std::u16string(NameView(it.key())), it.value());
  FIsSealed = true;
}

const QString* TFeskComDefaultData::Find(const QString& APropName) const {
  if (!FIsSealed) {
    const auto found = constFind(APropName);
    return found != cend() ? &found.value() : nullptr;
  }
  const auto found = FSealed.find(NameView(APropName));
  return found != FSealed.end() ? &found->second : nullptr;
}

QString TFeskComDefaultData::GetDefault(const QString& APropName) const {
  const QString* found = Find(APropName);
  return found != nullptr ? *found : QString();
}

bool TFeskComDefaultData::IsDefault(const QString& APropName, const QString& APropValue) const {
  const QString* found = Find(APropName);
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
    if (const auto base = FComMaps.constFind(baseID); base != FComMaps.cend() && base.value()) {
      for (auto it = base.value()->cbegin(); it != base.value()->cend(); ++it) entry->insert(it.key(), it.value());
    }
    for (auto it = item.begin(); it != item.end(); ++it) {
      const QString key = QString::fromStdString(it.key());
      if (key == QLatin1String("ID") || key == QLatin1String("BaseID")) continue;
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
  if (found == FComMaps.cend()) found = FComMaps.constFind(kComBase);
  if (found == FComMaps.cend()) {
    static const TFeskComDefaultData empty;
    return &empty;
  }
  return found.value().get();
}

bool TFeskComDefaultDataMaps::IsDefault(const QString& ATypeID, const QString& APropName,
                                        const QString& APropValue) const {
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
    auto maps = std::make_unique<TFeskComDefaultDataMaps>();
    maps->LoadFromResource();
    slot = std::move(maps);
  }
  return *slot;
}

void ResetComDefaultDataMaps() { DefaultMapsSlot().reset(); }

}  // namespace tavlo
