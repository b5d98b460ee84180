#pragma once

// Reading members of service replies: an absent or null key reads as the
// empty text or 0; a value of another kind raises.

#include <QString>
#include <nlohmann/json.hpp>

namespace tavlo::account_json {

inline QString Text(const nlohmann::ordered_json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? QString() : QString::fromStdString(it->get<std::string>());
}

inline qint64 Int(const nlohmann::ordered_json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? 0 : it->get<qint64>();
}

inline std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace tavlo::account_json
