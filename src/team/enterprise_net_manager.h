#pragma once

// The client of the collaboration service for members, roles, groups, the
// company record, project contributors and library sharing. It keeps nothing
// between calls: each operation starts one request owned by AOwner and reports
// later, on the main thread, to exactly one of its two procedures (either may
// be empty); once AOwner is destroyed neither runs.
//
// A reply is a success only when it is a JSON object with "code" 0 and the part
// the operation reads; an empty body, a missing "code" or a missing part fails
// with the operation's own failure text. A non-zero "code" fails with the
// service's "message".

#include <QList>
#include <QString>
#include <functional>

#include "account/dialogs/mobile_phone_code.h"
#include "account/enterprise_types.h"

class QObject;

namespace tavlo {

class TFeskEnterpriseNetManager final : public IMobilePhoneCode {
 public:
  using TFailProc = std::function<void(const QString& AMessage)>;
  using TTextProc = std::function<void(const QString& AText)>;
  using TMemberProc = std::function<void(const TEnterpriseMember& AMember)>;
  using TMembersProc = std::function<void(const QList<TEnterpriseMember>& AMembers)>;
  using TProjectMembersProc = std::function<void(const QList<TEnterpriseMember>& AMembers, int ATeamID)>;
  using TProjectsProc = std::function<void(const QList<TEnterpriseProjectInfo>& AProjects)>;
  using TGroupProc = std::function<void(const TEnterpriseGroupInfo& AGroup)>;
  using TGroupsProc = std::function<void(const QList<TEnterpriseGroupInfo>& AGroups)>;

  void GetMemberList(QObject* AOwner, TMembersProc ASuccess, TFailProc AFail);
  void AddMember(QObject* AOwner, const TEnterpriseMember& AMember, TMemberProc ASuccess, TFailProc AFail);
  void GetInvitationLink(QObject* AOwner, TTextProc ASuccess, TFailProc AFail);
  void CompanyEditInfo(QObject* AOwner, const TEnterpriseCompanyInfo& ACompany, TTextProc ASuccess, TFailProc AFail);
  void RemoveMember(QObject* AOwner, const TEnterpriseMember& AMember, TTextProc ASuccess, TFailProc AFail);
  void SetMemberInfo(QObject* AOwner, const TEnterpriseMember& AMember, TTextProc ASuccess, TFailProc AFail);
  void SetMemberRole(QObject* AOwner, const TEnterpriseMember& AMember, TTextProc ASuccess, TFailProc AFail);
  void GetProjectList(QObject* AOwner, TProjectsProc ASuccess, TFailProc AFail);
  void GetLibShareMemberList(QObject* AOwner, const QString& ALibID, TMembersProc ASuccess, TFailProc AFail);
  void LibAddMember(QObject* AOwner, const QString& ALibID, const QList<TEnterpriseMember>& AMembers,
                    TTextProc ASuccess, TFailProc AFail);
  void LibAddMemberByEmail(QObject* AOwner, const QString& ALibID, const QString& AEmail, TTextProc ASuccess,
                           TFailProc AFail);
  void LibRemoveMember(QObject* AOwner, const QString& ALibID, const QList<TEnterpriseMember>& AMembers,
                       TTextProc ASuccess, TFailProc AFail);
  void GetProjectMembers(QObject* AOwner, const QString& AProjectID, TProjectMembersProc ASuccess, TFailProc AFail);
  void ProjectAddContributor(QObject* AOwner, const QString& AProjectID, const QString& AEmail, TTextProc ASuccess,
                             TFailProc AFail);
  void ProjectAddMember(QObject* AOwner, const QString& AProjectID, const QList<TEnterpriseMember>& AMembers,
                        TTextProc ASuccess, TFailProc AFail);
  void ProjectRemoveMember(QObject* AOwner, const QString& AProjectID, const QList<TEnterpriseMember>& AMembers,
                           TTextProc ASuccess, TFailProc AFail);
  void ProjectChangeOwner(QObject* AOwner, const QString& AProjectID, const TEnterpriseMember& AMember,
                          TTextProc ASuccess, TFailProc AFail);
  void GroupGetList(QObject* AOwner, TGroupsProc ASuccess, TFailProc AFail);
  void GroupAdd(QObject* AOwner, const TEnterpriseGroupInfo& AGroup, TGroupProc ASuccess, TFailProc AFail);
  void GroupRemove(QObject* AOwner, const TEnterpriseGroupInfo& AGroup, TTextProc ASuccess, TFailProc AFail);
  void GroupSetMember(QObject* AOwner, const TEnterpriseMember& AMember, const TEnterpriseGroupInfo& AGroup,
                      TTextProc ASuccess, TFailProc AFail);
  // Sends no token: the caller is registering and has none yet.
  void GetMobilePhoneCode(QObject* AOwner, const QString& APhone, TMessageProc ASuccess,
                          TMessageProc AFailure) override;
};

// The one instance, made on the first call.
TFeskEnterpriseNetManager& GetEnterpriseNetManager();

}  // namespace tavlo
