/*
 * Answers whether a team or project operation is allowed by passing the question to one registered
 * checker, or to a built-in one that refuses when none is registered. The manager stores the roles
 * as well as forwarding them, so role and checker may arrive in either order. The questions end in
 * Answer, which gives back the result and may show a refusal alert.
 */
#include "account/access_manager.h"

#include "account/user_manager.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

// Without a team service nothing of team work is allowed.
class TNoPermissionAccess final : public IPermissionAccess {
 public:
  // Roles may be dropped here because TAccessManager stores them first and SetPermissionAccess
  // hands them to a registered checker later.
  void SetUserRoleInfo(TEnterpriseRole) override {}
  void SetUserProjectRoleInfo(TEnterpriseProjectRole) override {}
  bool HaveTeamPermission(TOperationName) override { return false; }
  bool HaveTeamPermisionToOther(TEnterpriseRole, TOperationName) override { return false; }
  bool HaveProjectPermission(TOperationName) override { return false; }
  bool HaveProjectPermissionToOther(TEnterpriseProjectRole, TOperationName) override { return false; }
};

// Whoever registers a checker keeps it alive: it must be taken out with nullptr before it is
// destroyed, or Access() would hand out a dangling reference.
IPermissionAccess* g_access = nullptr;

IPermissionAccess& Access() {
  static TNoPermissionAccess none;
  return g_access != nullptr ? *g_access : none;
}

bool Answer(bool AAllowed, bool AIsAlertPrompt, TFeskMessageID ARefusal) {
  if (!AAllowed && AIsAlertPrompt) TAlert::Ok(Msg(ARefusal));
  return AAllowed;
}

}  // namespace

void SetPermissionAccess(IPermissionAccess* AAccess) {
  g_access = AAccess;
  if (AAccess == nullptr) return;
  // A role nobody set is no role: the start values would hand out owner rights.
  if (GetAccessManager().IsUserRoleSet()) AAccess->SetUserRoleInfo(GetAccessManager().UserRole());
  if (GetAccessManager().IsUserProjectRoleSet()) AAccess->SetUserProjectRoleInfo(GetAccessManager().UserProjectRole());
}

bool IsPermissionAccessRegistered() { return g_access != nullptr; }

void TAccessManager::SetUserRoleInfo(TEnterpriseRole ARole) {
  FUserRole = ARole;
  FUserRoleSet = true;
  Access().SetUserRoleInfo(ARole);
}

void TAccessManager::SetUserProjectRoleInfo(TEnterpriseProjectRole ARole) {
  FProjectRole = ARole;
  FProjectRoleSet = true;
  Access().SetUserProjectRoleInfo(ARole);
}

bool TAccessManager::HaveTeamPermission(TOperationName AOperation, bool AIsAlertPrompt) {
  return Answer(Access().HaveTeamPermission(AOperation), AIsAlertPrompt, TFeskMessageID::msgEnterpriseNoTeamPermissions);
}

bool TAccessManager::HaveTeamPermisionToOther(TEnterpriseRole AToRole, TOperationName AOperation,
                                              bool AIsAlertPrompt) {
  return Answer(Access().HaveTeamPermisionToOther(AToRole, AOperation), AIsAlertPrompt,
                TFeskMessageID::msgEnterpriseNoTeamPermissions);
}

bool TAccessManager::HaveProjectPermission(TOperationName AOperation, bool AIsAlertPrompt) {
  return Answer(Access().HaveProjectPermission(AOperation), AIsAlertPrompt,
                TFeskMessageID::msgEnterpriseNoProjectPermissions);
}

bool TAccessManager::HaveProjectPermissionToOther(TEnterpriseProjectRole AToRole, TOperationName AOperation,
                                                  bool AIsAlertPrompt) {
  return Answer(Access().HaveProjectPermissionToOther(AToRole, AOperation), AIsAlertPrompt,
                TFeskMessageID::msgEnterpriseNoProjectPermissions);
}

bool TAccessManager::HaveTeamProjectPermission(TOperationName AOperation, qint32 AProjectTeamID,
                                               bool AIsAlertPrompt) {
  // Asked without an alert, since a refusal here is not final: the team permission may still allow
  // the operation.
  bool allowed = HaveProjectPermission(AOperation, false);
  const std::optional<qint32> ownTeam = account::LoggedInTeamID();
  // With no team known the project answer stands. For a project of team 7, a refused user of team
  // 7 gets the second question and one of team 8 does not.
  if (!allowed && ownTeam.has_value() && *ownTeam == AProjectTeamID) {
    allowed = HaveTeamPermission(AOperation, false);
  }
  return Answer(allowed, AIsAlertPrompt, TFeskMessageID::msgEnterpriseNoProjectPermissions);
}

TAccessManager& GetAccessManager() {
  static TAccessManager manager;
  return manager;
}

}  // namespace tavlo
