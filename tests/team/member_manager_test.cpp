// Team administration: the member manager presenter with a recording view,
// and the dialog offscreen, both against the team stand-in and its role rules.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "account/access_manager.h"
#include "account/member_list_item.h"
#include "foundation/enum_str_manager.h"
#include "support/fake_permission_access.h"
#include "team/member_manager_dlg.h"
#include "team/member_manager_model.h"
#include "team/member_manager_presenter.h"
#include "team_admin_fixture.h"
#include "toolkit/list_box.h"

namespace tavlo {
namespace {

using O = TOperationName;
using R = TEnterpriseRole;

// Writes each view call as one line into a single list, so a test can compare both the content and
// the order of different callbacks. Replies arrive later through the event loop, so tests first
// wait for a certain number of lines, or for "hide", and compare after that.
class RecordingView final : public IEnterpriseMemberManagerView {
 public:
  void ShowGroupInfo() override { calls << "groupDialog"; }
  void ShowCompanyInfo() override { calls << "companyDialog"; }
  void InitMemberList(const QList<TEnterpriseMember>& AMembers) override {
    calls << "members:" + test::TeamAdminFixture::Emails(AMembers).join(',');
  }
  void InitGroupsList(const QList<TEnterpriseGroupInfo>& AGroups) override {
    calls << QStringLiteral("groups:%1").arg(AGroups.size());
  }
  void AddMember(const TEnterpriseMember& AMember) override { calls << "add:" + AMember.FEmail; }
  void RemoveMember(const TEnterpriseMember& AMember) override { calls << "remove:" + AMember.FEmail; }
  void SetMemberInfo(const TEnterpriseMember& AMember) override {
    calls << QStringLiteral("set:%1:%2:%3").arg(AMember.FEmail, GetTeamRole(AMember.FRole)).arg(AMember.FGroupInfo.FGroupID);
  }
  void SetCompanyInfo(const TEnterpriseCompanyInfo& AInfo) override { calls << "company:" + AInfo.FName; }
  void ToastHint(const QString& AText) override { calls << "toast:" + AText; }
  void HideWaiting() override { calls << "hide"; }
  void ShowWaiting() override { calls << "wait"; }
  void RefreshMemberRow(const TEnterpriseMember& AMember) override {
    calls << QStringLiteral("row:%1:%2").arg(AMember.FEmail, GetTeamRole(AMember.FRole));
  }
  void SetViewEnable(bool AValue) override { calls << QStringLiteral("enable:%1").arg(AValue); }
  QStringList calls;
};

// What the permission document grants, as the tests need it: owners and
// administrators manage; administrators only members and guests.
void GrantTeamRules(test::FakePermissionAccess& AAccess) {
  // These operations are granted by the acting role alone. The set below depends on the target's
  // role as well.
  const QSet<O> manage{O::soMemberAdd, O::soMemberRemove, O::soCompanyEditInfo, O::soGroupEditInfo,
                       O::soMemberSetAdmin};
  const QSet<O> toOther{O::soMemberRemove, O::soMemberSetAdmin, O::soGroupEditInfo};
  AAccess.team[R::erOwner] = manage;
  AAccess.team[R::erAdmin] = manage;
  // The key is a pair of acting role and target role. Neither loop has the owner as a target, and
  // the second leaves out administrators, so an administrator is granted nothing on an owner or on
  // another administrator.
  for (R target : {R::erAdmin, R::erMember, R::erGuest}) AAccess.teamToOther[{R::erOwner, target}] = toOther;
  for (R target : {R::erMember, R::erGuest}) AAccess.teamToOther[{R::erAdmin, target}] = toOther;
}

class MemberManagerFixture : public test::TeamAdminFixture {
 protected:
  void SetUp() override {
    TeamAdminFixture::SetUp();
    RegisterAccountEnumTexts(EnumStrManager());
    GrantTeamRules(permissions);
  }
  QString RoleOf(int AID) {
    for (const auto& user : server.users)
      if (user.id == AID) return user.role;
    return {};
  }
  test::FakePermissionAccess permissions;
};

// Works on the model without a presenter. Entries are matched by ID when set but by more than the
// ID when removed, and the logged-in user's own role and company are passed on to the user
// manager.
TEST_F(MemberManagerFixture, ModelKeepsEntriesInPlaceAndFollowsTheUsersOwnRole) {
  LogInAs(3);
  TEnterpriseMemberManagerModel model;
  TEnterpriseMember bob = Person(3);
  bob.FRole = R::erAdmin;
  model.RefreshMemberList({Person(1), bob, Person(4)});
  EXPECT_EQ(permissions.userRole, R::erAdmin);
  EXPECT_EQ(account::GetUserManager().CurrentUser()->EnterpriseInfo().FRole, R::erAdmin);

  TEnterpriseMember cy = Person(4);
  cy.FName = QStringLiteral("Cyril");
  // A known ID replaces its entry where it stands, so Cy stays at index 2 with the new name. The
  // next call brings ID 5, which the list does not hold, and appends it at the end.
  model.SetMemberInfo(cy);
  model.SetMemberInfo(Person(5));
  EXPECT_EQ(Emails(model.GetMemberArray()),
            (QStringList{"ann@t.example", "bob@t.example", "cy@t.example", "dee@t.example"}));
  EXPECT_EQ(model.GetMemberArray()[2].FName, QStringLiteral("Cyril"));
  model.RemoveMemberFromList(Person(4));  // differs from the stored Cyril: stays
  EXPECT_EQ(model.GetMemberArray().size(), 4);
  // This copy carries the changed name and so equals the stored entry, which takes the list from 4
  // to 3.
  model.RemoveMemberFromList(cy);
  EXPECT_EQ(model.GetMemberArray().size(), 3);

  // The new company data must reach the current user's record as well as the model, while the
  // member limit still reads 10.
  model.SetCompanyInfo({QStringLiteral("Beta"), QStringLiteral("555"), QStringLiteral("b.example")});
  EXPECT_EQ(account::GetUserManager().CurrentUser()->EnterpriseInfo().FCompanyInfo.FName, QStringLiteral("Beta"));
  EXPECT_EQ(model.GetMemberLimit(), 10);
}

// Three changes by an administrator, two refused and one allowed. The recorded order differs
// between them and is part of what is checked.
TEST_F(MemberManagerFixture, RefusedChangesLeaveTheModelAndPutTheRowBack) {
  LogInAs(2);  // an administrator
  RecordingView view;
  TEnterpriseMemberManagerPresenter presenter(&view);
  // The list has to be read first: the later steps look up Bob at index 2, after Ann and Ada, and
  // a refused change puts back the role held there.
  presenter.GetEnterpriseMemberList();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.contains("hide"); }));
  // Emptying the record lets the waits below count from zero, so the expected size is the number
  // of calls a single request causes.
  view.calls.clear();

  // Never offered by the box, sent anyway: the service says no.
  presenter.SetMemberRole(Person(3), R::erAdmin);
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 4; }));
  // The row is refreshed with the old role, which takes back what an editor may already show. For
  // a role change the toast comes after "hide"; for the group change below it comes before.
  EXPECT_EQ(view.calls, (QStringList{"wait", "row:bob@t.example:member", "hide", "toast:You are not allowed to do this."}));
  EXPECT_EQ(presenter.GetMemberList()[2].FRole, R::erMember);
  EXPECT_EQ(RoleOf(3), QStringLiteral("member"));

  // The owner is out of an administrator's reach too.
  view.calls.clear();
  presenter.GroupSetMember(Person(1), {7, QStringLiteral("Design")});
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 4; }));
  EXPECT_EQ(view.calls, (QStringList{"wait", "row:ann@t.example:owner", "toast:You are not allowed to do this.", "hide"}));

  // Allowed: the role lands in model and view without a toast.
  view.calls.clear();
  presenter.SetMemberRole(presenter.GetMemberList()[2], R::erGuest);
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 3; }));
  // On success "hide" comes before the update of the row. The line ends in 7, Bob's group, which a
  // role change leaves as it was.
  EXPECT_EQ(view.calls, (QStringList{"wait", "hide", "set:bob@t.example:guest:7"}));
  EXPECT_EQ(presenter.GetMemberList()[2].FRole, R::erGuest);
  EXPECT_EQ(RoleOf(3), QStringLiteral("guest"));
}

TEST_F(MemberManagerFixture, AMembersRemovalPastTheDialogIsRefusedAndReadFailuresAreTold) {
  LogInAs(3);
  RecordingView view;
  TEnterpriseMemberManagerPresenter presenter(&view);
  presenter.GetEnterpriseMemberList();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.contains("hide"); }));
  view.calls.clear();
  // The presenter is called directly, so no disabled button stands in the way. The recorded "wait"
  // shows that the request was started before the refusal came back.
  presenter.MemberRemove(Person(4));
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 3; }));
  EXPECT_EQ(view.calls, (QStringList{"wait", "toast:You are not allowed to do this.", "hide"}));
  EXPECT_EQ(presenter.GetMemberList().size(), 4);
  EXPECT_EQ(server.users[QStringLiteral("tok-cy")].team, 1);

  // A failed group read says nothing; a failed member read keeps only the list.
  server.SetResponder(QStringLiteral("/v6/group/getgroups"),
                      [](const test::StandInRequest&) { return test::StandInReply::Json(9, "Groups are down."); });
  // The reply has code 0 but brings no member list. The presenter has to treat that as a failed
  // read too, not as an empty team.
  server.SetResponder(QStringLiteral("/v6/team/members"),
                      [](const test::StandInRequest&) { return test::StandInReply::Json(0, {}); });
  view.calls.clear();
  presenter.GroupGetList();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 2; }));
  EXPECT_EQ(view.calls, (QStringList{"wait", "hide"}));
  view.calls.clear();
  presenter.GetEnterpriseMemberList();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 4; }));
  // The view is disabled and a toast is shown, yet the four members from the earlier read stay in
  // the presenter's list.
  EXPECT_EQ(view.calls, (QStringList{"wait", "toast:Failed to get list of members.", "enable:0", "hide"}));
  EXPECT_EQ(presenter.GetMemberList().size(), 4);
}

// Drives the real dialog with mouse clicks. Rows are looked up by member ID or e-mail, because
// filtering and removal shift their positions.
class MemberManagerDialogTest : public MemberManagerFixture {
 protected:
  std::unique_ptr<TFrm_EnterpriseMemberManager> Open() {
    auto dlg = std::make_unique<TFrm_EnterpriseMemberManager>();
    dlg->FOnInfoChange = [this] { ++infoChanges; };
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->show();
    // Waiting for the busy layer alone would not do: the first of the two opening replies already
    // hides it, as the last dialog test shows. The group box must have been filled as well.
    EXPECT_TRUE(test::WaitUntil([&] { return !dlg->IsWaiting() && dlg->Cmb_Group->count() > 0; }));
    return dlg;
  }
  // Gives -1 when no row has this ID, which tests use to see that a member has left the list. The
  // cast relies on the list holding TMemberListBoxItem rows.
  static int RowOf(const TFrm_EnterpriseMemberManager& ADlg, int AID) {
    for (int i = 0; i < ADlg.Lst_Members->count(); ++i)
      if (static_cast<TMemberListBoxItem*>(ADlg.Lst_Members->item(i))->MemberInfo().FID == AID) return i;
    return -1;
  }
  static void Select(TFrm_EnterpriseMemberManager& ADlg, int AID) {
    QListWidget* list = ADlg.Lst_Members;
    const int row = RowOf(ADlg, AID);
    // A fatal assertion leaves just this helper, not the calling test. It keeps a missing row from
    // reaching the item lookup below with index -1.
    ASSERT_GE(row, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).topLeft() + QPoint(40, 10));
  }
  static QStringList Items(const QComboBox* ABox) {
    QStringList items;
    // A missing box gives "(none)" and a box without entries gives an empty list, so a test can
    // tell the two apart.
    if (ABox == nullptr) return {"(none)"};
    for (int i = 0; i < ABox->count(); ++i) items << ABox->itemText(i);
    return items;
  }
  // Opens the box's list and clicks the entry, as a user does.
  static void Choose(QComboBox* ABox, const QString& AText) {
    ASSERT_NE(ABox, nullptr);
    const int index = ABox->findText(AText);
    ASSERT_GE(index, 0);
    ABox->showPopup();
    QAbstractItemView* view = ABox->view();
    // The popup's list must be on screen before the entry's rectangle is taken and clicked, or the
    // click could miss.
    ASSERT_TRUE(test::WaitUntil([&] { return view->isVisible(); }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
  }
  QStringList Rows(const TFrm_EnterpriseMemberManager& ADlg) {
    QStringList rows;
    for (int i = 0; i < ADlg.Lst_Members->count(); ++i)
      rows << static_cast<TMemberListBoxItem*>(ADlg.Lst_Members->item(i))->MemberInfo().FEmail;
    return rows;
  }
  int infoChanges = 0;
};

TEST_F(MemberManagerDialogTest, EachRoleGetsItsActionsAndEditors) {
  // One line of expectations per logged-in user: the four flags say which controls are shown, and
  // the lists hold the role box entries with Cy, a guest, and then Ann, the owner, selected.
  struct Case {
    int user;
    bool invite, remove, company, groups;
    QStringList roleBoxOnGuest, roleBoxOnOwner;
    bool groupBoxOnGuest;
  };
  const QStringList none{"(none)"};
  // Users 1 to 4 are owner, administrator, member and guest. The administrator, for example, is
  // offered "Member" and "Guest" for Cy but not "Admin", and gets no role box on Ann's row.
  const QList<Case> cases{
      {1, true, true, true, true, {"Admin", "Member", "Guest"}, none, true},
      {2, true, true, true, true, {"Member", "Guest"}, none, true},
      {3, false, false, false, false, none, none, false},
      {4, false, false, false, false, none, none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    LogInAs(c.user);
    auto dlg = Open();
    EXPECT_EQ(Rows(*dlg), (QStringList{"ann@t.example", "ada@t.example", "bob@t.example", "cy@t.example"}));
    // isHidden reads the widget's own flag, so the result does not depend on whether its parents
    // are on screen.
    EXPECT_EQ(!dlg->Btn_Invite->isHidden(), c.invite);
    EXPECT_EQ(!dlg->Btn_Remove->isHidden(), c.remove);
    EXPECT_EQ(!dlg->Lab_EditCompanyInfo->isHidden(), c.company);
    EXPECT_EQ(!dlg->Lab_GroupManager->isHidden(), c.groups);
    EXPECT_EQ(dlg->Lab_Company->text(), QStringLiteral("Acme"));
    EXPECT_EQ(dlg->Lab_MemberNumber->text(), QStringLiteral("Members: 4 / 10"));
    Select(*dlg, 4);
    EXPECT_EQ(Items(dlg->RoleBox()), c.roleBoxOnGuest);
    EXPECT_EQ(dlg->GroupBox() != nullptr, c.groupBoxOnGuest);
    if (dlg->RoleBox() != nullptr) {
      EXPECT_EQ(dlg->RoleBox()->currentText(), QStringLiteral("Guest"));
    }
    if (dlg->GroupBox() != nullptr) {
      EXPECT_EQ(Items(dlg->GroupBox()), (QStringList{"None", "Design", "Sales"}));
      EXPECT_EQ(dlg->GroupBox()->currentText(), QStringLiteral("None"));
    }
    EXPECT_EQ(dlg->Btn_Remove->isEnabled(), c.remove);
    Select(*dlg, 1);
    // Ann's row offers no role box and no removal to any of the four users, herself included.
    EXPECT_EQ(Items(dlg->RoleBox()), c.roleBoxOnOwner);
    EXPECT_FALSE(dlg->Btn_Remove->isEnabled());
  }
}

TEST_F(MemberManagerDialogTest, ChoosingARoleInTheBoxChangesTheMemberOnTheService) {
  LogInAs(1);
  auto dlg = Open();
  Select(*dlg, 3);
  Choose(dlg->RoleBox(), QStringLiteral("Guest"));
  ASSERT_TRUE(test::WaitUntil([&] { return RoleOf(3) == QLatin1String("guest") && !dlg->IsWaiting(); }));
  EXPECT_EQ(dlg->SelectedRow()->MemberInfo().FRole, R::erGuest);
  EXPECT_EQ(dlg->RoleBox()->currentText(), QStringLiteral("Guest"));
  EXPECT_EQ(dlg->Presenter().GetMemberList()[2].FRole, R::erGuest);
}

TEST_F(MemberManagerDialogTest, ARefusedRoleChangeShowsTheOldRoleAgainWithTheServiceText) {
  LogInAs(1);
  auto dlg = Open();
  // The service refuses this once, whatever the rules say.
  server.SetResponder(QStringLiteral("/v6/team/setrole"),
                      [](const test::StandInRequest&) { return test::StandInReply::Json(3, "Not today."); });
  Select(*dlg, 3);
  Choose(dlg->RoleBox(), QStringLiteral("Admin"));
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsWaiting() && !test::TakeToasts().isEmpty(); }));
  // The click had already chosen "Admin" in the box. After the refusal the box must be back at the
  // role the model kept.
  EXPECT_EQ(dlg->RoleBox()->currentText(), QStringLiteral("Member"));
  EXPECT_EQ(RoleOf(3), QStringLiteral("member"));
}

TEST_F(MemberManagerDialogTest, GroupsFilterMoveAndNoneSendsZero) {
  LogInAs(1);
  auto dlg = Open();
  // Bob is in Design: with Design chosen in the filter only he shows.
  dlg->Cmb_Group->setCurrentIndex(dlg->Cmb_Group->findText(QStringLiteral("Design")));
  EXPECT_EQ(Rows(*dlg), QStringList{"bob@t.example"});
  // The filter changes the rows shown, not the count: one row is listed, but the team still has 4
  // of 10 members.
  EXPECT_EQ(dlg->Lab_MemberNumber->text(), QStringLiteral("Members: 4 / 10"));
  Select(*dlg, 3);
  EXPECT_EQ(dlg->GroupBox()->currentText(), QStringLiteral("Design"));
  Choose(dlg->GroupBox(), QStringLiteral("Sales"));
  // Once moved to Sales, Bob no longer fits the Design filter, so the empty list shows that the
  // dialog has applied the change.
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsWaiting() && Rows(*dlg).isEmpty(); }));
  EXPECT_EQ(server.admin.memberGroup.value(3), 8);

  // With all groups the moved row stays; "None" sends group 0.
  dlg->Cmb_Group->setCurrentIndex(0);
  Select(*dlg, 3);
  EXPECT_EQ(dlg->GroupBox()->currentText(), QStringLiteral("Sales"));
  // Drops the requests logged so far, among them the move to Sales, so that the count below covers
  // the move to "None" alone.
  server.ClearRequests();
  Choose(dlg->GroupBox(), QStringLiteral("None"));
  // The default of -1 keeps a missing entry apart from a stored group 0, which is what "None" must
  // send.
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsWaiting() && server.admin.memberGroup.value(3, -1) == 0; }));
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/user/setgroup")).size(), 1);
  EXPECT_EQ(RowOf(*dlg, 3), 2);
}

TEST_F(MemberManagerDialogTest, RemovalCountsOneLessAndRemoveFollowsTheRowsRole) {
  LogInAs(2);
  auto dlg = Open();
  Select(*dlg, 1);
  EXPECT_FALSE(dlg->Btn_Remove->isEnabled());
  Select(*dlg, 2);  // herself, an administrator
  EXPECT_FALSE(dlg->Btn_Remove->isEnabled());
  Select(*dlg, 4);
  ASSERT_TRUE(dlg->Btn_Remove->isEnabled());
  QTest::mouseClick(dlg->Btn_Remove, Qt::LeftButton);
  // RowOf gives -1 once Cy's row is gone. The number shown then falls from 4 to 3 without another
  // read being asked for here.
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsWaiting() && RowOf(*dlg, 4) < 0; }));
  EXPECT_EQ(dlg->Lab_MemberNumber->text(), QStringLiteral("Members: 3 / 10"));
  EXPECT_EQ(server.users[QStringLiteral("tok-cy")].team, 0);
  EXPECT_TRUE(test::TakeToasts().contains(QStringLiteral("Deleted successfully.")));
}

TEST_F(MemberManagerDialogTest, TheFirstReplyOfTheOpeningReadsHidesTheBusyLayer) {
  LogInAs(1);
  // Holds back the member read, so the group read is certain to be answered first.
  server.admin.hold << QStringLiteral("/team/members");
  auto dlg = std::make_unique<TFrm_EnterpriseMemberManager>();
  dlg->show();
  EXPECT_TRUE(dlg->IsWaiting());
  // Three entries are the one for all groups at index 0, then Design and Sales. The busy layer is
  // already gone here although the member list is still empty.
  ASSERT_TRUE(test::WaitUntil([&] { return dlg->Cmb_Group->count() == 3; }));
  EXPECT_FALSE(dlg->IsWaiting());
  EXPECT_EQ(dlg->Lst_Members->count(), 0);
  server.ReleaseHeldReplies();
  ASSERT_TRUE(test::WaitUntil([&] { return dlg->Lst_Members->count() == 4; }));

  // Closing while a request runs: nothing calls back.
  server.ReleaseHeldReplies();
  QTest::mouseClick(dlg->Btn_Refresh, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return server.PendingReplies() == 1; }));
  dlg.reset();
  server.admin.hold.clear();
  server.ReleaseHeldReplies();
  // The wait ends when the network service group is empty, so the reply released after the
  // dialog's end has been dealt with by then.
  EXPECT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
}

}  // namespace
}  // namespace tavlo
