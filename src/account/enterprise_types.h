#pragma once

// Team roles, team members and the input checks of the login and register forms.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "foundation/option_types.h"
#include "foundation/named_enum.h"

namespace tavlo {

class TEnumStrManager;

TAVLO_ENUM(TEnterpriseRole, erOwner, erAdmin, erMember, erGuest)
TAVLO_ENUM(TEnterpriseProjectRole, prMember, prOwner)
TAVLO_ENUM(TMemberItemType, itMember, itContributor)
// The operations that team permissions govern; stored by name.
TAVLO_ENUM(TOperationName, soNone, soUserLib, soComStyleLibManager, soComStyleLibAdd, soComStyleLibUpdate,
           soComStyleLibRemove, soComStyleLibShare, soComStyleLibSync, soComStyleAdd, soComStyleRemove,
           soTeamManager, soMemberAdd, soMemberRemove, soMemberEditInfo, soMemberSetAdmin, soMemberRemoveAdmin,
           soMemberIncrease, soCompanyEditInfo, soGroupEditInfo, soGroupAdd, soGroupRemove, soGroupMember,
           soProjectCreate, soProjectPublish, soProjectNotify, soProjectShare, soProjectPassword,
           soProjectCopyURL, soProjectOpen, soProjectRevision, soProjectRemove, soProjectMember,
           soProjectMemberInvite, soProjectMemberRemove, soProjectMemberChangeOwner)

struct TEnterpriseGroupInfo {
  qint32 FGroupID = 0;
  QString FGroupName;
};

struct TEnterpriseCompanyInfo {
  QString FName;
  QString FPhone;
  QString FHomePage;
};

// A user's membership of a team.
struct TEnterpriseUserInfo {
  TEnterpriseRole FRole = TEnterpriseRole::erOwner;
  TEnterpriseGroupInfo FGroupInfo;
  qint32 FID = 0;
  qint32 FMemberLimit = 0;
  TEnterpriseCompanyInfo FCompanyInfo;
};

struct TEnterpriseMember {
  QString FName;
  QString FEmail;
  TEnterpriseRole FRole = TEnterpriseRole::erOwner;
  TEnterpriseGroupInfo FGroupInfo;
  QString FPassword;
  qint32 FID = 0;
  bool FIsProjectOwner = false;
  TEnterpriseProjectRole FProjectRole = TEnterpriseProjectRole::prMember;
};

struct TEnterpriseLoginInfo {
  QString FEmail;
  QString FPassword;
};

struct TEnterpriseRegisterInfo {
  QString FEmail;
  QString FPassword;
  TEnterpriseCompanyInfo FCompanyInfo;  // only the name of the new team
  QString FConfirmPassword;
  QString FCode;
  QString FWorkExperience;
  QString FPost;
  QString FPhoneNumber;
};

struct TEnterpriseProjectInfo {
  QString FKey;
  QString FLocalPath;
  QString FShareURL;
  qint32 FOwner = 0;
  QDateTime FUpdateTime;
  QString FServerID;
  QString FTitle;
  QString FQRCodeURL;
  bool FIsPublished = false;
  TFeskPlatform FPlatform = TFeskPlatform::MtMobile;
  QString FPassword;
  bool FIsMine = false;
  qint32 FTeamID = 0;
};

struct TSelectMemberDlgInfo {
  QString FTitle;
  QString FOKText;
  QString FCancelText;
  bool FIsContainSelf = false;
  QList<TEnterpriseMember> FAddMembers;
};

// The role whose wire text ("owner", "admin", "member", "guest") equals text
// exactly; any other text gives erMember.
TEnterpriseRole GetTeamRole(const QString& text);
QString GetTeamRole(TEnterpriseRole role);

// Empties list and appends one member per element of array. An unknown role
// text raises "UnKnown Error."; a "role" that is no text raises EOlvarError
// "Type error!". An element without a key keeps the previous element's value.
void FindMembers(QList<TEnterpriseMember>& list, const nlohmann::ordered_json& array);
// The members' e-mail addresses joined with ",".
QString GetMembersEmail(const QList<TEnterpriseMember>& members);

// Told which field failed (0 e-mail, 1 password, 2 confirmation) and why.
using TCheckReport = std::function<void(int fieldIndex, const QString& message)>;
bool CheckLogin(const TEnterpriseLoginInfo& info, const TCheckReport& report = {});
bool CheckRegister(const TEnterpriseRegisterInfo& info, const TCheckReport& report = {});

// Registers the display texts of the team roles (once).
void RegisterAccountEnumTexts(TEnumStrManager& AManager);

}  // namespace tavlo
