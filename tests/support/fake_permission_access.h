#pragma once

// A permission checker that answers from a table the test fills: which
// operations each team role and each project role may do. Registered while it lives.

#include <QList>
#include <QMap>
#include <QSet>

#include "account/access_manager.h"

namespace tavlo::test {

class FakePermissionAccess final : public IPermissionAccess {
 public:
  FakePermissionAccess() { SetPermissionAccess(this); }
  ~FakePermissionAccess() override { SetPermissionAccess(nullptr); }
  FakePermissionAccess(const FakePermissionAccess&) = delete;
  FakePermissionAccess& operator=(const FakePermissionAccess&) = delete;

  QMap<TEnterpriseRole, QSet<TOperationName>> team;
  QMap<TEnterpriseProjectRole, QSet<TOperationName>> project;
  // Operations a role may do to holders of another role: (own role, target role).
  QMap<QPair<TEnterpriseRole, TEnterpriseRole>, QSet<TOperationName>> teamToOther;
  QMap<QPair<TEnterpriseProjectRole, TEnterpriseProjectRole>, QSet<TOperationName>> projectToOther;
  TEnterpriseRole userRole = TEnterpriseRole::erOwner;
  TEnterpriseProjectRole projectRole = TEnterpriseProjectRole::prMember;

  void SetUserRoleInfo(TEnterpriseRole ARole) override { userRole = ARole; }
  void SetUserProjectRoleInfo(TEnterpriseProjectRole ARole) override { projectRole = ARole; }
  bool HaveTeamPermission(TOperationName AOperation) override { return team.value(userRole).contains(AOperation); }
  bool HaveTeamPermisionToOther(TEnterpriseRole AToRole, TOperationName AOperation) override {
    return teamToOther.value({userRole, AToRole}).contains(AOperation);
  }
  bool HaveProjectPermission(TOperationName AOperation) override {
    return project.value(projectRole).contains(AOperation);
  }
  bool HaveProjectPermissionToOther(TEnterpriseProjectRole AToRole, TOperationName AOperation) override {
    return projectToOther.value({projectRole, AToRole}).contains(AOperation);
  }
};

}  // namespace tavlo::test
