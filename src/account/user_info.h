#pragma once

// One account: its login token, avatar and team membership.

#include <QImage>
#include <QString>
#include <nlohmann/json_fwd.hpp>

#include "account/enterprise_types.h"
#include "foundation/named_enum.h"

namespace tavlo {

// None: not logged in; OfflineLogin: restored from the profile;
// OfflineLoginError: the background confirmation failed; OnlineLoging: the
// confirmation is under way; OnlineLogin: confirmed by the service.
TAVLO_ENUM(TUserLoginStatus, None, OfflineLogin, OfflineLoginError, OnlineLoging, OnlineLogin)

class TUserInfo {
 public:
  TUserInfo() = default;
  TUserInfo(const TUserInfo&) = delete;
  TUserInfo& operator=(const TUserInfo&) = delete;

  // Empties e-mail, password, avatar address, id, token and local avatar path,
  // the status and the picture; the rest stays.
  void Clear();
  // Clear, keeping the e-mail and the cached avatar.
  void ClearKeepEmail();
  // Copies id, token, e-mail, nickname, password, avatar address and file,
  // picture, RandCount, status and membership.
  void Assign(const TUserInfo& AUserInfo);

  const QString& ID() const { return FID; }
  void SetID(const QString& AValue) { FID = AValue; }
  const QString& SID() const { return FSID; }
  void SetSID(const QString& AValue) { FSID = AValue; }
  const QString& Email() const { return FEmail; }
  // Keeps a valid e-mail address, else stores the empty text.
  void SetEmail(const QString& AValue);
  // The password as typed, held in memory only; a new one voids the stored hash.
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& AValue) {
    FPassword = AValue;
    if (!AValue.isEmpty()) FPasswordHash.clear();
  }
  // The salted hash of the password that the profile keeps instead of it.
  const QString& PasswordHash() const { return FPasswordHash; }
  void SetPasswordHash(const QString& AValue) { FPasswordHash = AValue; }
  const QString& NickName() const { return FNickName; }
  void SetNickName(const QString& AValue) { FNickName = AValue; }
  const QString& PhoneNumber() const { return FPhoneNumber; }
  void SetPhoneNumber(const QString& AValue) { FPhoneNumber = AValue; }
  const QString& AvatarURL() const { return FAvatarURL; }
  void SetAvatarURL(const QString& AValue) { FAvatarURL = AValue; }
  const QString& AvatarLocalPath() const { return FAvatarLocalPath; }
  // Stores the path and loads the picture when the file can be read; never raises.
  void SetAvatarLocalPath(const QString& APath);
  // Null while the default avatar stands for the user.
  const QImage& AvaterBitmap() const { return FAvatarBitmap; }
  TUserLoginStatus UserStatus() const { return FUserStatus; }
  void SetUserStatus(TUserLoginStatus AValue) { FUserStatus = AValue; }
  int RandCount() const { return FRandCount; }
  void SetRandCount(int AValue) { FRandCount = AValue; }
  int Medal() const { return FMedal; }
  void SetMedal(int AValue) { FMedal = AValue; }
  const QString& TeamName() const { return FTeamName; }
  void SetTeamName(const QString& AValue) { FTeamName = AValue; }
  const QString& WorkExperience() const { return FWorkExperience; }
  void SetWorkExperience(const QString& AValue) { FWorkExperience = AValue; }
  const QString& WorkPost() const { return FWorkJobs; }
  void SetWorkPost(const QString& AValue) { FWorkJobs = AValue; }
  const QString& Code() const { return FCode; }
  void SetCode(const QString& AValue) { FCode = AValue; }
  TEnterpriseUserInfo& EnterpriseInfo() { return FEnterpriseInfo; }
  const TEnterpriseUserInfo& EnterpriseInfo() const { return FEnterpriseInfo; }

  const QString& GetAccount() const { return FEmail; }
  bool HasPassword() const { return !FEmail.isEmpty() && (!FPassword.isEmpty() || !FPasswordHash.isEmpty()); }

  // Copies the member's role and group into the membership and hands the role
  // to the access manager.
  void AssignMemberRoleInfo(const TEnterpriseMember& AMember);
  // Hands the member's project role to the access manager.
  void AssignMemberProjectRoleInfo(const TEnterpriseMember& AMember) const;

  // Fills UserInfo from a service reply {"code","message","payload"}; raises on
  // a value of the wrong kind. Without "sid" the token stays.
  static void ParseWebSource(const nlohmann::ordered_json& Json, TUserInfo& UserInfo);

 private:
  QString FID;
  QString FSID;
  QString FEmail;
  QString FNickName;
  QString FPassword;
  QString FPasswordHash;
  QString FPhoneNumber;
  QString FAvatarURL;
  QString FAvatarLocalPath;
  QImage FAvatarBitmap;
  TUserLoginStatus FUserStatus = TUserLoginStatus::None;
  int FRandCount = 0;
  int FMedal = 0;
  QString FWorkExperience;
  QString FTeamName;
  QString FWorkJobs;
  QString FCode;
  TEnterpriseUserInfo FEnterpriseInfo;
};

}  // namespace tavlo
