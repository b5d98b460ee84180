// The access manager: questions of team work answered by the permission
// checker, with one refusal alert when asked to prompt.

#include <gtest/gtest.h>

#include "account/access_manager.h"
#include "account/account_service_fixture.h"
#include "app/modal_recorder.h"
#include "support/fake_permission_access.h"

namespace tavlo {
namespace {

using Op = TOperationName;
using Role = TEnterpriseRole;
using PRole = TEnterpriseProjectRole;

class AccessManagerTest : public test::AccountServiceTest {
 protected:
  // The base comes first because it starts the service set-up that the login needs. The tables
  // list what is allowed; the tests expect a refusal for whatever is missing, such as
  // soProjectPublish for a project owner.
  void SetUp() override {
    AccountServiceTest::SetUp();
    checker_.team[Role::erOwner] = {Op::soProjectPublish, Op::soMemberAdd};
    checker_.team[Role::erAdmin] = {Op::soProjectPublish, Op::soProjectOpen};
    checker_.project[PRole::prOwner] = {Op::soProjectOpen};
    checker_.teamToOther[{Role::erOwner, Role::erAdmin}] = {Op::soMemberRemove};
  }
  // The login went through the program's own user manager, while the base resets only its manager_
  // member. It is freed here, with the server and the environment still alive.
  void TearDown() override {
    account::FreeUserManager();
    AccountServiceTest::TearDown();
  }
  // The program's user manager logs in a user of team 40.
  void LogInToTeam() {
    // The callback holds done by reference, so the wait has to end before this returns. No failure
    // callback is given, so a refused login shows as a wait that runs out. A failed ASSERT leaves
    // only this helper, not the calling test.
    bool done = false;
    auto user = std::make_shared<TUserInfo>();
    user->SetEmail(QStringLiteral("ann@example.org"));
    user->SetPassword(QStringLiteral("secret1"));
    account::GetUserManager().LoginRequest(&owner_, user, [&done](TUserInfo&) { done = true; }, nullptr);
    ASSERT_TRUE(test::WaitUntil([&done] { return done; }));
    ASSERT_EQ(account::LoggedInTeamID(), 40);
  }

  test::FakePermissionAccess checker_;
};

// Each of the eight rows sets both roles and asks its question twice, without and with a prompt,
// checking the answer and the number of alerts.
TEST_F(AccessManagerTest, QuestionsAreAnsweredByTheCheckerWithOneAlertPerPromptedRefusal) {
  LogInToTeam();
  struct Case {
    const char* what;
    Role team;
    PRole project;
    std::function<bool(TAccessManager&, bool alert)> ask;
    bool allowed;
  };
  // Example: erAdmin holds soProjectPublish in the team table, so the question is allowed for team
  // 40, the user's own. For team 41 only the project role counts, and prMember has no entry in the
  // project table, so the same question is refused.
  const Case cases[] = {
      {"a project owner may not publish by the table", Role::erMember, PRole::prOwner,
       [](TAccessManager& m, bool a) { return m.HaveProjectPermission(Op::soProjectPublish, a); }, false},
      {"a project owner may open", Role::erMember, PRole::prOwner,
       [](TAccessManager& m, bool a) { return m.HaveProjectPermission(Op::soProjectOpen, a); }, true},
      {"an administrator of the own team's project gets the team answer", Role::erAdmin, PRole::prMember,
       [](TAccessManager& m, bool a) { return m.HaveTeamProjectPermission(Op::soProjectPublish, 40, a); }, true},
      {"of another team's project the project answer alone", Role::erAdmin, PRole::prMember,
       [](TAccessManager& m, bool a) { return m.HaveTeamProjectPermission(Op::soProjectPublish, 41, a); }, false},
      {"a team question of a member", Role::erMember, PRole::prMember,
       [](TAccessManager& m, bool a) { return m.HaveTeamPermission(Op::soMemberAdd, a); }, false},
      {"an owner to an administrator", Role::erOwner, PRole::prMember,
       [](TAccessManager& m, bool a) { return m.HaveTeamPermisionToOther(Role::erAdmin, Op::soMemberRemove, a); },
       true},
      {"an owner to another owner", Role::erOwner, PRole::prMember,
       [](TAccessManager& m, bool a) { return m.HaveTeamPermisionToOther(Role::erOwner, Op::soMemberRemove, a); },
       false},
      {"a project question to another role", Role::erOwner, PRole::prOwner,
       [](TAccessManager& m, bool a) {
         // SetUp fills no table for one project role acting on another, so even a project owner is
         // refused.
         return m.HaveProjectPermissionToOther(PRole::prMember, Op::soProjectMemberRemove, a);
       },
       false},
  };
  TAccessManager& access = GetAccessManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The manager is shared by all rows, so both roles are set anew for each one; otherwise a row
    // would inherit those of the row before.
    access.SetUserRoleInfo(c.team);
    access.SetUserProjectRoleInfo(c.project);
    for (const bool alert : {false, true}) {
      // A recorder per question keeps the alerts of one from counting for the next.
      test::ModalRecorder alerts;
      EXPECT_EQ(c.ask(access, alert), c.allowed);
      // An alert may be raised through the event loop, so posted events run before the count is
      // read.
      test::DrainPostedEvents();
      EXPECT_EQ(alerts.shown.size(), alert && !c.allowed ? 1 : 0) << alert;
    }
  }
}

// Nobody logs in here. The administrator's team entry holds soProjectPublish, yet team 0 must not
// pass for the user's own team.
TEST_F(AccessManagerTest, WithoutALoggedInUserOrATeamServiceNothingOfTheTeamIsAllowed) {
  GetAccessManager().SetUserRoleInfo(Role::erAdmin);
  GetAccessManager().SetUserProjectRoleInfo(PRole::prMember);
  EXPECT_FALSE(GetAccessManager().HaveTeamProjectPermission(Op::soProjectPublish, 0, false));
  // With no checker registered the answer must be a refusal, although the table would have allowed
  // this question.
  SetPermissionAccess(nullptr);
  EXPECT_FALSE(GetAccessManager().HaveTeamPermission(Op::soProjectPublish, false));
  // A checker registered later starts from the roles set before.
  test::FakePermissionAccess later;
  EXPECT_EQ(later.userRole, Role::erAdmin);
}

}  // namespace
}  // namespace tavlo
