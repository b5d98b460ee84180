#pragma once

// Whether the logged-in user may do an operation of team work, with the
// refusal alerts.

#include "account/enterprise_types.h"

namespace tavlo {

// The permission checker of team work: keeps one team role and one project
// role and answers from the permission tables. The team subsystem registers it.
class IPermissionAccess {
 public:
  virtual ~IPermissionAccess() = default;
  virtual void SetUserRoleInfo(TEnterpriseRole ARole) = 0;
  virtual void SetUserProjectRoleInfo(TEnterpriseProjectRole ARole) = 0;
  virtual bool HaveTeamPermission(TOperationName AOperation) = 0;
  virtual bool HaveTeamPermisionToOther(TEnterpriseRole AToRole, TOperationName AOperation) = 0;
  virtual bool HaveProjectPermission(TOperationName AOperation) = 0;
  virtual bool HaveProjectPermissionToOther(TEnterpriseProjectRole AToRole, TOperationName AOperation) = 0;
};

// Not owned; nullptr goes back to the checker that refuses everything (no team service).
void SetPermissionAccess(IPermissionAccess* AAccess);
// Whether a team checker is registered (a team role can be known).
bool IsPermissionAccessRegistered();

class TAccessManager {
 public:
  void SetUserRoleInfo(TEnterpriseRole ARole);
  void SetUserProjectRoleInfo(TEnterpriseProjectRole ARole);
  TEnterpriseRole UserRole() const { return FUserRole; }
  TEnterpriseProjectRole UserProjectRole() const { return FProjectRole; }
  // Whether a role was set; a checker registered later is told only these.
  bool IsUserRoleSet() const { return FUserRoleSet; }
  bool IsUserProjectRoleSet() const { return FProjectRoleSet; }

  bool HaveTeamPermission(TOperationName AOperation, bool AIsAlertPrompt);
  bool HaveTeamPermisionToOther(TEnterpriseRole AToRole, TOperationName AOperation, bool AIsAlertPrompt);
  bool HaveProjectPermission(TOperationName AOperation, bool AIsAlertPrompt);
  bool HaveProjectPermissionToOther(TEnterpriseProjectRole AToRole, TOperationName AOperation,
                                    bool AIsAlertPrompt);
  // The project permission, or for a project of the user's own team the team
  // permission of the user's role.
  bool HaveTeamProjectPermission(TOperationName AOperation, qint32 AProjectTeamID, bool AIsAlertPrompt);

 private:
  // The roles are kept here too, so a checker registered later starts from them.
  TEnterpriseRole FUserRole = TEnterpriseRole::erOwner;
  TEnterpriseProjectRole FProjectRole = TEnterpriseProjectRole::prMember;
  bool FUserRoleSet = false;
  bool FProjectRoleSet = false;
};

TAccessManager& GetAccessManager();

}  // namespace tavlo
