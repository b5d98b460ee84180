#pragma once

// Lenient reading of service replies: a missing key or a value of another kind
// reads as the empty text, 0 or false, as the protocol's replies are read.

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "foundation/errors.h"
#include "foundation/service_reply.h"

namespace tavlo::team_json {

using json = nlohmann::ordered_json;

inline const json* Find(const json& AObject, const char* AKey) {
  if (!AObject.is_object()) return nullptr;
  const auto it = AObject.find(AKey);
  return it == AObject.end() ? nullptr : &*it;
}

inline QString Text(const json& AObject, const char* AKey) {
  const json* value = Find(AObject, AKey);
  if (value == nullptr) return {};
  if (value->is_string()) return QString::fromStdString(value->get<std::string>());
  if (value->is_number_integer()) return QString::number(value->get<qint64>());
  return {};
}

// Every integer of the protocol is a 32-bit value: a number outside that range
// makes the reply a bad one (raises EOlvarError).
inline qint64 Int(const json& AObject, const char* AKey) {
  const json* value = Find(AObject, AKey);
  if (value == nullptr) return 0;
  std::optional<qint32> number;
  if (value->is_number()) {
    number = CheckedJsonInteger<qint32>(*value);
  } else if (value->is_string()) {
    bool ok = false;
    const qint64 parsed = QString::fromStdString(value->get<std::string>()).toLongLong(&ok);
    if (!ok) return 0;
    if (parsed >= INT32_MIN && parsed <= INT32_MAX) number = static_cast<qint32>(parsed);
  } else {
    return 0;
  }
  if (!number) throw EOlvarError(QStringLiteral("The service's reply holds a number out of range."));
  return *number;
}

inline bool Bool(const json& AObject, const char* AKey) {
  const json* value = Find(AObject, AKey);
  if (value == nullptr) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) return value->get<qint64>() != 0;
  if (value->is_string()) return QString::fromStdString(value->get<std::string>()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  return false;
}

inline const json& Object(const json& AObject, const char* AKey) {
  static const json kEmpty = json::object();
  const json* value = Find(AObject, AKey);
  return value != nullptr && value->is_object() ? *value : kEmpty;
}

inline QStringList Texts(const json& AObject, const char* AKey) {
  QStringList result;
  const json* value = Find(AObject, AKey);
  if (value == nullptr || !value->is_array()) return result;
  for (const json& item : *value)
    if (item.is_string()) result << QString::fromStdString(item.get<std::string>());
  return result;
}

}  // namespace tavlo::team_json
