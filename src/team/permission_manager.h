#pragma once

// The permission checks of team work: any role against the default
// permissions document, and the current user's roles behind the access
// manager's checker interface. The service stays the authority; these only
// decide what the window offers.

#include <memory>
#include <optional>

#include "account/access_manager.h"

namespace tavlo {

class TPermissionDocument;
class TTeamOperationData;
class TProjectOperationData;

class TEnterprisePermissionConfigManager {
 public:
  // Reads the default document; raises when it cannot be read.
  TEnterprisePermissionConfigManager();
  // Answers from the given document.
  explicit TEnterprisePermissionConfigManager(std::unique_ptr<TPermissionDocument> ADocument);
  ~TEnterprisePermissionConfigManager();

  bool HaveTeamPermission(TEnterpriseRole ARole, TOperationName AOperation) const;
  bool HaveTeamPermisionToOther(TEnterpriseRole ARole, TEnterpriseRole AToRole, TOperationName AOperation) const;
  bool HaveProjectPermission(TEnterpriseProjectRole ARole, TOperationName AOperation) const;
  bool HaveProjectPermissionToOther(TEnterpriseProjectRole ARole, TEnterpriseProjectRole AToRole,
                                    TOperationName AOperation) const;

 private:
  const TTeamOperationData* TeamEntry(TEnterpriseRole ARole) const;
  const TProjectOperationData* ProjectEntry(TEnterpriseProjectRole ARole) const;

  std::unique_ptr<TPermissionDocument> FDocument;
};

// Grants nothing for a kind of role until that role is set: an unknown user
// is not an owner.
class TFeskEnterprisePermissionManager final : public IPermissionAccess {
 public:
  TFeskEnterprisePermissionManager();
  explicit TFeskEnterprisePermissionManager(std::unique_ptr<TEnterprisePermissionConfigManager> AConfig);
  ~TFeskEnterprisePermissionManager() override;

  void SetUserRoleInfo(TEnterpriseRole ARole) override { FUserRole = ARole; }
  void SetUserProjectRoleInfo(TEnterpriseProjectRole ARole) override { FProjectRole = ARole; }
  bool HaveTeamPermission(TOperationName AOperation) override;
  bool HaveTeamPermisionToOther(TEnterpriseRole AToRole, TOperationName AOperation) override;
  bool HaveProjectPermission(TOperationName AOperation) override;
  bool HaveProjectPermissionToOther(TEnterpriseProjectRole AToRole, TOperationName AOperation) override;

 private:
  std::unique_ptr<TEnterprisePermissionConfigManager> FConfig;
  std::optional<TEnterpriseRole> FUserRole;
  std::optional<TEnterpriseProjectRole> FProjectRole;
};

// Registers the permission checker with the access manager in place of the
// one that refuses everything; a document that cannot be read keeps that one.
void RegisterEnterprisePermissions();
void UnRegisterEnterprisePermissions();

}  // namespace tavlo
