/*
 * Holds the data of one account and fills it from another record, an avatar file or a service
 * reply. ParseWebSource writes straight into the caller's record and passes the e-mail through the
 * check in SetEmail. Roles taken from a team member also go to the access manager.
 */
#include "account/user_info.h"

#include <QFile>
#include <nlohmann/json.hpp>

#include "account/access_manager.h"
#include "account/json_fields.h"
#include "core/input_validators.h"

namespace tavlo {

using account_json::Int;
using account_json::Text;

void TUserInfo::Clear() {
  FEmail.clear();
  FPassword.clear();
  FPasswordHash.clear();
  FAvatarURL.clear();
  FID.clear();
  FSID.clear();
  FAvatarLocalPath.clear();
  FUserStatus = TUserLoginStatus::None;
  FAvatarBitmap = QImage();
}

void TUserInfo::ClearKeepEmail() {
  // Both values are copied first because Clear empties the fields. The picture is loaded again
  // from the file, so it ends up null when that file is gone.
  const QString email = FEmail;
  const QString avatar = FAvatarLocalPath;
  Clear();
  FEmail = email;
  SetAvatarLocalPath(avatar);
}

void TUserInfo::Assign(const TUserInfo& AUserInfo) {
  if (&AUserInfo == this) return;
  FID = AUserInfo.FID;
  FSID = AUserInfo.FSID;
  FEmail = AUserInfo.FEmail;
  FNickName = AUserInfo.FNickName;
  FPassword = AUserInfo.FPassword;
  FPasswordHash = AUserInfo.FPasswordHash;
  FAvatarURL = AUserInfo.FAvatarURL;
  FAvatarLocalPath = AUserInfo.FAvatarLocalPath;
  FAvatarBitmap = AUserInfo.FAvatarBitmap.copy();
  FRandCount = AUserInfo.FRandCount;
  FUserStatus = AUserInfo.FUserStatus;
  FEnterpriseInfo = AUserInfo.FEnterpriseInfo;
}

// CheckLoginState takes an empty e-mail as nobody logged in, so a rejected address also makes its
// user count as logged out.
void TUserInfo::SetEmail(const QString& AValue) { FEmail = IsValidEmail(AValue) ? AValue : QString(); }

void TUserInfo::SetAvatarLocalPath(const QString& APath) {
  FAvatarLocalPath = APath;
  if (APath.isEmpty()) return;
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return;
  // Decoded into a local image first, so a damaged file leaves the earlier picture in place.
  QImage picture;
  if (picture.loadFromData(file.readAll())) FAvatarBitmap = picture;
}

void TUserInfo::AssignMemberRoleInfo(const TEnterpriseMember& AMember) {
  FEnterpriseInfo.FRole = AMember.FRole;
  FEnterpriseInfo.FGroupInfo.FGroupID = AMember.FGroupInfo.FGroupID;
  FEnterpriseInfo.FGroupInfo.FGroupName = AMember.FGroupInfo.FGroupName;
  GetAccessManager().SetUserRoleInfo(AMember.FRole);
}

void TUserInfo::AssignMemberProjectRoleInfo(const TEnterpriseMember& AMember) const {
  GetAccessManager().SetUserProjectRoleInfo(AMember.FProjectRole);
}

void TUserInfo::ParseWebSource(const nlohmann::ordered_json& Json, TUserInfo& UserInfo) {
  // at() throws when the payload or the user is missing, before UserInfo is touched; a throw
  // further down leaves it partly filled.
  const nlohmann::ordered_json& payload = Json.at("payload");
  const nlohmann::ordered_json& user = payload.at("user");
  UserInfo.FID = QString::number(Int(user, "id"));
  UserInfo.SetEmail(Text(user, "email"));
  UserInfo.FNickName = Text(user, "name");
  UserInfo.FAvatarURL = Text(user, "avatar");
  UserInfo.FMedal = Int<int>(user, "medal");
  UserInfo.FPhoneNumber = Text(user, "phone");
  UserInfo.FEnterpriseInfo.FRole = GetTeamRole(Text(user, "teamRole"));
  UserInfo.FEnterpriseInfo.FGroupInfo.FGroupID = Int<qint32>(user, "teamGroup");
  // Without a team in the reply, the earlier team id and company stay in the record.
  if (payload.contains("team")) {
    const nlohmann::ordered_json& team = payload.at("team");
    UserInfo.FEnterpriseInfo.FID = Int<qint32>(team, "id");
    UserInfo.FEnterpriseInfo.FCompanyInfo.FName = Text(team, "name");
    UserInfo.FEnterpriseInfo.FCompanyInfo.FHomePage = Text(team, "homepage");
  }
  if (payload.contains("sid")) UserInfo.FSID = Text(payload, "sid");
  // The avatar address is kept as sent: a secure address stays secure.
}

}  // namespace tavlo
