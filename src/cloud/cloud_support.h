#pragma once

// Small helpers the cloud files share.

#include <QString>
#include <exception>
#include <nlohmann/json.hpp>

#include "foundation/errors.h"

namespace tavlo::cloud {

// The modal results the dialogs and alerts give.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;
inline constexpr int kModalYes = 6;
inline constexpr int kModalClose = 8;

inline QString ErrorText(const std::exception& AError) {
  if (const auto* own = dynamic_cast<const Exception*>(&AError)) return own->Message();
  return QString::fromUtf8(AError.what());
}

// A string member, or empty when missing or of another type.
inline QString StringMember(const nlohmann::ordered_json& AJson, const char* AName) {
  if (!AJson.is_object()) return QString();
  const auto it = AJson.find(AName);
  if (it == AJson.end() || !it->is_string()) return QString();
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace tavlo::cloud
