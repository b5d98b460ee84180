// The start-up registers the team permission checks in place of the checker
// that refuses everything, and the end of the program takes them away.

#include <gtest/gtest.h>

#include "account/access_manager.h"
#include "app/startup.h"
#include "support/english_texts.h"

namespace tavlo {
namespace {

TEST(TeamPermissionsStartUp, TheStartRegistersTheDefaultPermissionsAndTheEndRemovesThem) {
  test::ForgetInstalledTexts();
  app::InitialiseUnits();
  ASSERT_EQ(app::ApplicationStart(), app::TStartResult::RunWindow);
  EXPECT_TRUE(IsPermissionAccessRegistered());
  GetAccessManager().SetUserRoleInfo(TEnterpriseRole::erGuest);
  EXPECT_FALSE(GetAccessManager().HaveTeamPermission(TOperationName::soProjectCreate, false));
  EXPECT_TRUE(GetAccessManager().HaveTeamPermission(TOperationName::soComStyleLibAdd, false));
  GetAccessManager().SetUserRoleInfo(TEnterpriseRole::erMember);
  EXPECT_TRUE(GetAccessManager().HaveTeamPermission(TOperationName::soProjectCreate, false));
  EXPECT_FALSE(GetAccessManager().HaveTeamPermission(TOperationName::soTeamManager, false));
  app::FinaliseUnits();
  EXPECT_FALSE(IsPermissionAccessRegistered());
  EXPECT_FALSE(GetAccessManager().HaveTeamPermission(TOperationName::soProjectCreate, false));
}

}  // namespace
}  // namespace tavlo
