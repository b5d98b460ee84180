/*
 * Copies, compares and fills the parameter objects of a project document. The Assign and IsEqual
 * methods work field by field, so a new field has to be added to both by hand or it is neither
 * copied nor noticed as a difference. Favourite colours are held through owning pointers, so they
 * are cloned and compared through the objects they point to. Team members are read from JSON and
 * looked up by ID with a linear search.
 */
#include "core/document_params.h"

#include "core/color_value.h"
#include "foundation/message_strs.h"

#include <nlohmann/json.hpp>

namespace tavlo {

void TFeskPageParam::Assign(const TFeskPageParam& other) {
  Version = other.Version;
  MinAllowVersion = other.MinAllowVersion;
}

bool TFeskPageParam::IsEqual(const TFeskPageParam& other) const {
  return Version == other.Version && MinAllowVersion == other.MinAllowVersion;
}

void TFeskProjectParam::Assign(const TFeskProjectParam& other) {
  ID = other.ID;
  Title = other.Title;
  Version = other.Version;
  MinAllowVersion = other.MinAllowVersion;
  ProjectType = other.ProjectType;
  Params = other.Params;
  Filename_2_2_8_version = other.Filename_2_2_8_version;
}

// Params.IsEqual skips the project title inside Params, so records that differ only there count as
// equal, although Assign copies it.
bool TFeskProjectParam::IsEqual(const TFeskProjectParam& other) const {
  return Version == other.Version && MinAllowVersion == other.MinAllowVersion &&
         Title == other.Title && ID == other.ID && ProjectType == other.ProjectType &&
         Params.IsEqual(other.Params) && Filename_2_2_8_version == other.Filename_2_2_8_version;
}

// Defined here, where TColorValue is a complete type: the header only forward-declares it, and
// destroying the unique_ptr list needs the full definition.
TFeskColorParams::TFeskColorParams() = default;
TFeskColorParams::~TFeskColorParams() = default;

// A null pointer is dropped, because Assign and IsEqual dereference the entries without a check.
void TFeskColorParams::AddFavoriteColor(std::unique_ptr<TColorValue> color) {
  if (color) FFavoriteColors.push_back(std::move(color));
}

void TFeskColorParams::ClearFavoriteColors() { FFavoriteColors.clear(); }

void TFeskColorParams::Assign(const TFeskColorParams& other) {
  // Without this return the loop would append to the very vector it walks, and a reallocation
  // would invalidate its iterators.
  if (&other == this) return;
  FVersion = other.FVersion;
  for (const auto& color : other.FFavoriteColors) FFavoriteColors.push_back(color->Clone());
}

bool TFeskColorParams::IsEqual(const TFeskColorParams& other) const {
  // Equal sizes keep the index below valid for both lists. Colours are compared by position, so
  // the same colours in another order are unequal.
  if (FVersion != other.FVersion || FFavoriteColors.size() != other.FFavoriteColors.size()) {
    return false;
  }
  for (size_t i = 0; i < FFavoriteColors.size(); ++i) {
    if (!FFavoriteColors[i]->IsEqual(other.FFavoriteColors[i].get())) return false;
  }
  return true;
}

void TFeskPreviewParam::Assign(const TFeskPreviewParam& other) {
  FIsDisplayComment = other.FIsDisplayComment;
  FIsDisplayLink = other.FIsDisplayLink;
  FIsDisplayRemark = other.FIsDisplayRemark;
  FIsDisplayHoverLink = other.FIsDisplayHoverLink;
  FShellDrawMode = other.FShellDrawMode;
  FBackgroundColor = other.FBackgroundColor;
  FIsShowControllerPanel = other.FIsShowControllerPanel;
  FShellOS = other.FShellOS;
  FIsShowPreviewTools = other.FIsShowPreviewTools;
}

// FVersion takes no part, in line with Assign, so settings of different versions can be equal.
bool TFeskPreviewParam::IsEqual(const TFeskPreviewParam& other) const {
  return FIsDisplayComment == other.FIsDisplayComment && FIsDisplayLink == other.FIsDisplayLink &&
         FIsDisplayRemark == other.FIsDisplayRemark &&
         FIsDisplayHoverLink == other.FIsDisplayHoverLink &&
         FShellDrawMode == other.FShellDrawMode && FBackgroundColor == other.FBackgroundColor &&
         FIsShowControllerPanel == other.FIsShowControllerPanel && FShellOS == other.FShellOS &&
         FIsShowPreviewTools == other.FIsShowPreviewTools;
}

// A matching member with an empty name yields that empty name, not the fallback text.
QString TFeskEnterpriseParam::GetAuthorName(qint32 memberID) const {
  for (const TEnterpriseMemberInfo& m : MemberList) {
    if (m.FID == memberID) return m.FName;
  }
  // In the window's language, as every other text of it.
  return MessageStrs()[TFeskMessageID::msgUnknown];
}

bool TFeskEnterpriseParam::HasMember(qint32 memberID) const {
  for (const TEnterpriseMemberInfo& m : MemberList) {
    if (m.FID == memberID) return true;
  }
  return false;
}

TEnterpriseMemberInfo TEnterpriseMemberInfo::CreateFrom(const nlohmann::ordered_json& AJson) {
  TEnterpriseMemberInfo result;
  // Anything but an object gives the default record: FID 0 and empty texts.
  if (!AJson.is_object()) return result;
  const auto text = [&](const char* AKey, QString& AField) {
    const auto it = AJson.find(AKey);
    // The type check keeps get from throwing on a null or a number; the field then stays empty.
    if (it != AJson.end() && it->is_string()) AField = QString::fromStdString(it->get<std::string>());
  };
  // A quoted "7" or a 7.5 is not a JSON integer, so FID stays 0.
  if (const auto it = AJson.find("id"); it != AJson.end() && it->is_number_integer())
    result.FID = static_cast<qint32>(it->get<qint64>());
  text("email", result.FEmail);
  text("name", result.FName);
  text("role", result.FRole);
  return result;
}

}  // namespace tavlo
