#pragma once

// The members and groups of the user's team, with the requests that read and
// change them. The model owns its requests: once it is gone nothing calls back.
// Company record and member limit stay in the logged-in user's team record.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "account/enterprise_types.h"

namespace tavlo {

class TUserInfo;

class TEnterpriseMemberManagerModel : public QObject {
  Q_OBJECT
 public:
  using TFailProc = std::function<void(const QString& AMessage)>;
  using TTextProc = std::function<void(const QString& AText)>;
  using TMembersProc = std::function<void(const QList<TEnterpriseMember>& AMembers)>;
  using TGroupsProc = std::function<void(const QList<TEnterpriseGroupInfo>& AGroups)>;

  explicit TEnterpriseMemberManagerModel(QObject* AParent = nullptr);

  QList<TEnterpriseMember> GetMemberArray() const { return FMemberList; }
  QList<TEnterpriseGroupInfo> GetGroups() const { return FGroups; }
  // Replaces the list; the current user's entry updates the user's own role.
  void RefreshMemberList(const QList<TEnterpriseMember>& AMembers);
  void SetGroups(const QList<TEnterpriseGroupInfo>& AGroups) { FGroups = AGroups; }
  // Replaces every entry with the member's ID in place, else appends it.
  void SetMemberInfo(const TEnterpriseMember& AMember);
  // Removes the entry equal to the record in every field.
  void RemoveMemberFromList(const TEnterpriseMember& AMember);

  // Empty while nobody is logged in.
  TEnterpriseCompanyInfo GetCompanyInfo() const;
  void SetCompanyInfo(const TEnterpriseCompanyInfo& AInfo);
  int GetMemberLimit() const;

  void RequestMemberList(TMembersProc ASuccess, TFailProc AFail);
  void RequestGroups(TGroupsProc ASuccess, TFailProc AFail);
  void RequestMemberRemove(const TEnterpriseMember& AMember, TTextProc ASuccess, TFailProc AFail);
  void RequestSetRole(const TEnterpriseMember& AMember, TTextProc ASuccess, TFailProc AFail);
  void RequestGroupSetMember(const TEnterpriseMember& AMember, const TEnterpriseGroupInfo& AGroup,
                             TTextProc ASuccess, TFailProc AFail);
  void RequestCompanyEditInfo(const TEnterpriseCompanyInfo& AInfo, TTextProc ASuccess, TFailProc AFail);
  void RequestGetInvitationLink(TTextProc ASuccess, TFailProc AFail);

 private:
  QList<TEnterpriseMember> FMemberList;
  QList<TEnterpriseGroupInfo> FGroups;
};

// The logged-in user, or nullptr.
TUserInfo* CurrentTeamUser();
// The logged-in user's ID read as a number; 0 when nobody is logged in or the
// ID is no number.
qint32 CurrentTeamUserID();
bool SameMember(const TEnterpriseMember& A, const TEnterpriseMember& B);

}  // namespace tavlo
