/*
 * Answers whether a role may do an operation, and refuses unless a rule allows it. The config
 * manager finds the role's entry and scans its rules; the second class supplies the current user's
 * team and project roles, so its callers name only the operation and the target. The registration
 * functions own a single instance of that class and lend it to the access manager. Each new
 * instance starts without roles, so it refuses until they are set, also after a repeated
 * registration.
 */
#include "team/permission_manager.h"

#include "foundation/logger.h"
#include "team/permission_document.h"

namespace tavlo {

TEnterprisePermissionConfigManager::TEnterprisePermissionConfigManager()
    : FDocument(std::make_unique<TPermissionDocument>()) {}

// ADocument must not be null: the look-ups use it unchecked.
TEnterprisePermissionConfigManager::TEnterprisePermissionConfigManager(std::unique_ptr<TPermissionDocument> ADocument)
    : FDocument(std::move(ADocument)) {}

// Defined here because the header only declares TPermissionDocument, and unique_ptr needs the full
// type to delete it.
TEnterprisePermissionConfigManager::~TEnterprisePermissionConfigManager() = default;

// When a role is listed twice the first entry alone counts; the rules are not merged. The pointer
// belongs to the document and is null for a role it does not list.
const TTeamOperationData* TEnterprisePermissionConfigManager::TeamEntry(TEnterpriseRole ARole) const {
  for (const auto& entry : FDocument->GetTeamList())
    if (entry->FRole == ARole) return entry.get();
  return nullptr;
}

const TProjectOperationData* TEnterprisePermissionConfigManager::ProjectEntry(TEnterpriseProjectRole ARole) const {
  for (const auto& entry : FDocument->GetProjectList())
    if (entry->FRole == ARole) return entry.get();
  return nullptr;
}

namespace permission_checks {

// The first item of the operation decides.
bool Single(const TAbstractOperationData* AEntry, TOperationName AOperation) {
  if (AEntry == nullptr) return false;
  // With two items for the same operation, state 0 and then state 1, the answer is no.
  for (const TSingleOperationItem& item : AEntry->SingleList())
    if (item.FOperation == AOperation) return item.FState == 1;
  return false;
}

// The first item of the operation towards the target role decides.
template <typename TRole, typename TTarget>
bool ToOther(const TAbstractOperationData* AEntry, TRole AToRole, TOperationName AOperation, TTarget ATarget) {
  if (AEntry == nullptr) return false;
  // ATarget picks the target field to compare, so team and project rules share this loop. An item
  // for the right operation but another target is passed over, not taken as a refusal.
  for (const TToOtherOperationItem& item : AEntry->ToOtherList())
    if (item.FOperation == AOperation && ATarget(item) == AToRole) return item.FState == 1;
  return false;
}

}  // namespace permission_checks

bool TEnterprisePermissionConfigManager::HaveTeamPermission(TEnterpriseRole ARole, TOperationName AOperation) const {
  return permission_checks::Single(TeamEntry(ARole), AOperation);
}

bool TEnterprisePermissionConfigManager::HaveTeamPermisionToOther(TEnterpriseRole ARole, TEnterpriseRole AToRole,
                                                                  TOperationName AOperation) const {
  return permission_checks::ToOther(TeamEntry(ARole), AToRole, AOperation,
                                    [](const TToOtherOperationItem& AItem) { return AItem.FTargetTeamRole; });
}

bool TEnterprisePermissionConfigManager::HaveProjectPermission(TEnterpriseProjectRole ARole,
                                                               TOperationName AOperation) const {
  return permission_checks::Single(ProjectEntry(ARole), AOperation);
}

bool TEnterprisePermissionConfigManager::HaveProjectPermissionToOther(TEnterpriseProjectRole ARole,
                                                                      TEnterpriseProjectRole AToRole,
                                                                      TOperationName AOperation) const {
  return permission_checks::ToOther(ProjectEntry(ARole), AToRole, AOperation,
                                    [](const TToOtherOperationItem& AItem) { return AItem.FTargetProjectRole; });
}

TFeskEnterprisePermissionManager::TFeskEnterprisePermissionManager()
    : FConfig(std::make_unique<TEnterprisePermissionConfigManager>()) {}

TFeskEnterprisePermissionManager::TFeskEnterprisePermissionManager(
    std::unique_ptr<TEnterprisePermissionConfigManager> AConfig)
    : FConfig(std::move(AConfig)) {}

TFeskEnterprisePermissionManager::~TFeskEnterprisePermissionManager() = default;

bool TFeskEnterprisePermissionManager::HaveTeamPermission(TOperationName AOperation) {
  // The role is read only after the check that it is set, as dereferencing an empty optional is
  // undefined.
  return FUserRole && FConfig->HaveTeamPermission(*FUserRole, AOperation);
}

bool TFeskEnterprisePermissionManager::HaveTeamPermisionToOther(TEnterpriseRole AToRole, TOperationName AOperation) {
  return FUserRole && FConfig->HaveTeamPermisionToOther(*FUserRole, AToRole, AOperation);
}

bool TFeskEnterprisePermissionManager::HaveProjectPermission(TOperationName AOperation) {
  return FProjectRole && FConfig->HaveProjectPermission(*FProjectRole, AOperation);
}

bool TFeskEnterprisePermissionManager::HaveProjectPermissionToOther(TEnterpriseProjectRole AToRole,
                                                                    TOperationName AOperation) {
  return FProjectRole && FConfig->HaveProjectPermissionToOther(*FProjectRole, AToRole, AOperation);
}

namespace {

std::unique_ptr<TFeskEnterprisePermissionManager>& RegisteredPermissions() {
  // Created at first use; both registration functions work on this one pointer through the
  // reference.
  static std::unique_ptr<TFeskEnterprisePermissionManager> manager;
  return manager;
}

}  // namespace

void RegisterEnterprisePermissions() {
  std::unique_ptr<TFeskEnterprisePermissionManager>& manager = RegisteredPermissions();
  if (manager) return;
  try {
    // When the constructor throws, the assignment never happens and the pointer stays null, so a
    // later call tries again.
    manager = std::make_unique<TFeskEnterprisePermissionManager>();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("No team permissions: ") + QString::fromUtf8(e.what()));
    return;
  }
  // The access manager gets a bare pointer; ownership stays here.
  SetPermissionAccess(manager.get());
}

void UnRegisterEnterprisePermissions() {
  std::unique_ptr<TFeskEnterprisePermissionManager>& manager = RegisteredPermissions();
  if (!manager) return;
  // The lent pointer is withdrawn before the object is deleted, so that no check reaches freed
  // memory.
  SetPermissionAccess(nullptr);
  manager.reset();
}

}  // namespace tavlo
