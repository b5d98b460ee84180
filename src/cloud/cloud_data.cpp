/*
 * Turns the service's JSON description of a project into a TCloudProjectInfo, and Unix times into
 * local times and display text. Strings and flags are read leniently, so a missing or mistyped one
 * becomes empty or false, while a time out of range throws.
 */
#include "cloud/cloud_data.h"

#include <nlohmann/json.hpp>

#include "foundation/errors.h"
#include "foundation/service_reply.h"

namespace tavlo {

namespace {

QString DataStringMember(const nlohmann::ordered_json& AJson, const char* AName) {
  const auto it = AJson.find(AName);
  if (it == AJson.end() || !it->is_string()) return QString();
  return QString::fromStdString(it->get<std::string>());
}

bool BoolMember(const nlohmann::ordered_json& AJson, const char* AName) {
  const auto it = AJson.find(AName);
  return it != AJson.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

QDateTime CloudTimeFromUnix(qint64 ASeconds) { return QDateTime::fromSecsSinceEpoch(ASeconds).toLocalTime(); }

QDateTime CloudTimeMember(const nlohmann::ordered_json& AReply, const char* AKey) {
  const auto time = AReply.find(AKey);
  if (time == AReply.end() || !time->is_number()) return {};
  const std::optional<qint64> seconds = CheckedJsonInteger<qint64>(*time);
  if (!seconds) throw EOlvarError(QStringLiteral("The service's reply holds a time out of range."));
  return CloudTimeFromUnix(*seconds);
}

QString CloudDateText(const QDateTime& AValue) {
  if (!AValue.isValid()) return QString();
  QString text = AValue.toString(QStringLiteral("MM/dd/yyyy"));
  // The test is against exact midnight: 00:00:00 gives "03/05/2024", 14:30 gives "03/05/2024
  // 14:30", and 00:00:30 still prints " 00:00".
  if (AValue.time() != QTime(0, 0)) text += QLatin1Char(' ') + AValue.toString(QStringLiteral("hh:mm"));
  return text;
}

// Sets the time and its text together so that the two agree; an invalid time empties LastDate.
void TCloudProjectInfo::SetLatestVersionTime(const QDateTime& AValue) {
  FLatestVersionTime = AValue;
  LastDate = CloudDateText(AValue);
}

void TCloudProjectInfo::ParseFromJSON(const nlohmann::ordered_json& AJson) {
  if (!AJson.is_object()) return;
  ID = DataStringMember(AJson, "ID");
  Name = DataStringMember(AJson, "Title");
  key = DataStringMember(AJson, "Key");
  PublishedState = BoolMember(AJson, "Published");
  Version = DataStringMember(AJson, "Version");
  PageVersion = DataStringMember(AJson, "PageVersion");
  ShareURL = DataStringMember(AJson, "ShareURL");
  Password = DataStringMember(AJson, "Password");
  const QString platformName = DataStringMember(AJson, "Platform");
  // The position in the name list is taken as the enum value, and an unknown or missing name (-1)
  // falls back to MtMobile.
  const qsizetype ordinal = EnumNames<TFeskPlatform>().indexOf(platformName);
  platform = ordinal < 0 ? TFeskPlatform::MtMobile : static_cast<TFeskPlatform>(ordinal);
  // View codes exist only for mobile and tablet projects.
  if (platform != TFeskPlatform::MtMobile && platform != TFeskPlatform::MtPad) key.clear();
  // Read last, so a throw here leaves the fields above already overwritten. An absent time keeps
  // the previous FLatestVersionTime and LastDate.
  const QDateTime time = CloudTimeMember(AJson, "LatestVersionTime");
  if (time.isValid()) SetLatestVersionTime(time);
}

}  // namespace tavlo
