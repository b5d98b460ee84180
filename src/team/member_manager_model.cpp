/*
 * Keeps a local copy of the team's member and group lists and passes requests to read or change
 * them on to the net manager. The request methods never touch the lists: the caller's success
 * callback stores the result through RefreshMemberList, SetGroups, SetMemberInfo or
 * RemoveMemberFromList. The company record and the member limit come from the logged-in user
 * instead, who is looked up afresh on each call.
 */
#include "team/member_manager_model.h"

#include "account/user_info.h"
#include "account/user_manager.h"
#include "team/enterprise_net_manager.h"

namespace tavlo {

TUserInfo* CurrentTeamUser() {
  TUserManager* manager = account::ExistingUserManager();
  return manager != nullptr ? manager->CurrentUser() : nullptr;
}

qint32 CurrentTeamUserID() {
  const TUserInfo* user = CurrentTeamUser();
  return user != nullptr ? user->ID().toInt() : 0;
}

bool SameMember(const TEnterpriseMember& A, const TEnterpriseMember& B) {
  return A.FName == B.FName && A.FEmail == B.FEmail && A.FRole == B.FRole &&
         A.FGroupInfo.FGroupID == B.FGroupInfo.FGroupID && A.FGroupInfo.FGroupName == B.FGroupInfo.FGroupName &&
         A.FPassword == B.FPassword && A.FID == B.FID && A.FIsProjectOwner == B.FIsProjectOwner &&
         A.FProjectRole == B.FProjectRole;
}

TEnterpriseMemberManagerModel::TEnterpriseMemberManagerModel(QObject* AParent) : QObject(AParent) {}

void TEnterpriseMemberManagerModel::RefreshMemberList(const QList<TEnterpriseMember>& AMembers) {
  FMemberList = AMembers;
  const qint32 self = CurrentTeamUserID();
  TUserInfo* user = CurrentTeamUser();
  // Without this check a record with ID 0 would match the 0 that stands for no usable user ID. The
  // list itself is already replaced by then, logged in or not.
  if (user == nullptr || self == 0) return;
  for (const TEnterpriseMember& member : FMemberList)
    if (member.FID == self) user->AssignMemberRoleInfo(member);
}

void TEnterpriseMemberManagerModel::SetMemberInfo(const TEnterpriseMember& AMember) {
  bool found = false;
  // Writing through the reference detaches the shared list data, so copies handed out by
  // GetMemberArray keep their old values. With IDs 4, 7, 7 and a record for 7, both last entries
  // change; a record for 9 goes to the end. The user's own role is not updated here, unlike in
  // RefreshMemberList.
  for (TEnterpriseMember& member : FMemberList) {
    if (member.FID != AMember.FID) continue;
    member = AMember;
    found = true;
  }
  if (!found) FMemberList.append(AMember);
}

void TEnterpriseMemberManagerModel::RemoveMemberFromList(const TEnterpriseMember& AMember) {
  for (qsizetype i = 0; i < FMemberList.size(); ++i) {
    // An entry changed since the caller took its copy no longer matches and stays in the list.
    if (SameMember(FMemberList[i], AMember)) {
      FMemberList.removeAt(i);
      return;
    }
  }
}

TEnterpriseCompanyInfo TEnterpriseMemberManagerModel::GetCompanyInfo() const {
  const TUserInfo* user = CurrentTeamUser();
  return user != nullptr ? user->EnterpriseInfo().FCompanyInfo : TEnterpriseCompanyInfo{};
}

void TEnterpriseMemberManagerModel::SetCompanyInfo(const TEnterpriseCompanyInfo& AInfo) {
  if (TUserInfo* user = CurrentTeamUser()) user->EnterpriseInfo().FCompanyInfo = AInfo;
}

// A result of 0 can also mean that nobody is logged in.
int TEnterpriseMemberManagerModel::GetMemberLimit() const {
  const TUserInfo* user = CurrentTeamUser();
  return user != nullptr ? user->EnterpriseInfo().FMemberLimit : 0;
}

void TEnterpriseMemberManagerModel::RequestMemberList(TMembersProc ASuccess, TFailProc AFail) {
  GetEnterpriseNetManager().GetMemberList(this, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseMemberManagerModel::RequestGroups(TGroupsProc ASuccess, TFailProc AFail) {
  GetEnterpriseNetManager().GroupGetList(this, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseMemberManagerModel::RequestMemberRemove(const TEnterpriseMember& AMember, TTextProc ASuccess,
                                                        TFailProc AFail) {
  GetEnterpriseNetManager().RemoveMember(this, AMember, std::move(ASuccess), std::move(AFail));
}

// The new role travels in AMember.FRole, so the caller passes an already changed copy.
void TEnterpriseMemberManagerModel::RequestSetRole(const TEnterpriseMember& AMember, TTextProc ASuccess,
                                                   TFailProc AFail) {
  GetEnterpriseNetManager().SetMemberRole(this, AMember, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseMemberManagerModel::RequestGroupSetMember(const TEnterpriseMember& AMember,
                                                          const TEnterpriseGroupInfo& AGroup, TTextProc ASuccess,
                                                          TFailProc AFail) {
  GetEnterpriseNetManager().GroupSetMember(this, AMember, AGroup, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseMemberManagerModel::RequestCompanyEditInfo(const TEnterpriseCompanyInfo& AInfo, TTextProc ASuccess,
                                                           TFailProc AFail) {
  GetEnterpriseNetManager().CompanyEditInfo(this, AInfo, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseMemberManagerModel::RequestGetInvitationLink(TTextProc ASuccess, TFailProc AFail) {
  GetEnterpriseNetManager().GetInvitationLink(this, std::move(ASuccess), std::move(AFail));
}

}  // namespace tavlo
