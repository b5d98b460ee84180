#pragma once

// Reading members of service replies: an absent or null key reads as the
// empty text or 0; a value of another kind, or a number outside the integer
// type asked for, raises.

#include <QString>
#include <nlohmann/json.hpp>

#include "foundation/errors.h"
#include "foundation/service_reply.h"

namespace tavlo::account_json {

inline QString Text(const nlohmann::ordered_json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? QString() : QString::fromStdString(it->get<std::string>());
}

template <typename T = qint64>
T Int(const nlohmann::ordered_json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return 0;
  if (!it->is_number()) return static_cast<T>(it->get<qint64>());
  const std::optional<T> number = CheckedJsonInteger<T>(*it);
  if (!number) throw EOlvarError(UnreadableReplyText());
  return *number;
}

inline std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace tavlo::account_json
