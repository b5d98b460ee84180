// The administration client against the loopback stand-in: what each operation
// sends, what it reads back, and how replies that are no success fail.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "account/dialogs/mobile_phone_code.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/team_service_stand_in.h"
#include "support/test_environment.h"
#include "team/enterprise_net_manager.h"
#include "team/team_services_impl.h"

namespace tavlo {
namespace {

using test::StandInReply;
using test::StandInRequest;

// What one call delivered: exactly one of the procedures, with its text.
struct Outcome {
  // Counts deliveries rather than noting one, so that a procedure called twice, or both procedures
  // called, shows up as 2.
  int calls = 0;
  bool ok = false;
  QString text;
  // The result fields are filled by each test's own lambda, which then calls Done(true); for such
  // results the text stays empty.
  QList<TEnterpriseMember> members;
  QList<TEnterpriseProjectInfo> projects;
  QList<TEnterpriseGroupInfo> groups;
  TEnterpriseMember member;
  TEnterpriseGroupInfo group;
  // Starts at -1 so that a delivered 0, which the reply test expects when the service names no
  // team, can be told from no delivery.
  int teamID = -1;

  // The procedures capture this, so the Outcome must neither move nor be destroyed while its call
  // can still deliver.
  TFeskEnterpriseNetManager::TTextProc Text() {
    return [this](const QString& AText) { Done(true, AText); };
  }
  TFeskEnterpriseNetManager::TFailProc Fail() {
    return [this](const QString& AText) { Done(false, AText); };
  }
  // A later delivery overwrites ok and text; only the count keeps a trace of the earlier one.
  void Done(bool AOk, const QString& AText = {}) {
    ++calls;
    ok = AOk;
    text = AText;
  }
};

class AdministrationClientFixture : public ::testing::Test {
 protected:
  // The base address is in place before RefreshURLs, and the token is set before any request is
  // made. An ASSERT failing here leaves Start early, without an owner.
  void Start(const QString& AApiBase, const QString& AToken) {
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = AApiBase;
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    TURLHelper::RefreshURLs();
    SetHttpToken(AToken);
    owner = std::make_unique<QObject>();
  }
  // The owner goes first, so late replies have nobody left to reach. Then the running calls may
  // finish, and only after that are the token, settings and URLs they may use put back.
  void TearDown() override {
    owner.reset();
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // Tells only that something was delivered, success or failure; the caller checks ok itself.
  // Gives false when the wait times out.
  static bool Wait(const Outcome& AOutcome) { return test::WaitUntil([&] { return AOutcome.calls > 0; }); }
  static QString M(TFeskMessageID AId) { return Msg(AId); }

  // One manager shared by all tests, not made anew for each; what separates the tests is the
  // settings, the token and the owner.
  TFeskEnterpriseNetManager& net = GetEnterpriseNetManager();
  // The object every call is made for. Destroying it while a call runs must silence that call,
  // which the last test checks.
  std::unique_ptr<QObject> owner;
};

TEnterpriseMember Member(int AID, const QString& AEmail, TEnterpriseRole ARole = TEnterpriseRole::erMember) {
  TEnterpriseMember m;
  m.FID = AID;
  m.FEmail = AEmail;
  m.FName = QStringLiteral("Name %1").arg(AID);
  m.FPassword = QStringLiteral("pw %1").arg(AID);
  m.FRole = ARole;
  m.FGroupInfo = {7, QStringLiteral("Design")};
  return m;
}

// Against the team stand-in with its role rules: the owner of team 1 (an administrator may not make administrators).
class AdministrationClientTest : public AdministrationClientFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    server.AddUser(QStringLiteral("tok+admin&="), {1, QStringLiteral("Ada"), QStringLiteral("ada@t.example"), 1,
                                                    QStringLiteral("owner")});
    server.AddUser(QStringLiteral("tok-bob"), {2, QStringLiteral("Bob"), QStringLiteral("bob@t.example"), 1,
                                               QStringLiteral("member")});
    server.AddUser(QStringLiteral("tok-cy"), {3, QStringLiteral("Cy"), QStringLiteral("cy@t.example"), 1,
                                              QStringLiteral("guest")});
    // Group 7 of team 1 is the group Member() puts into each record, so adding such a member names
    // a group the service has.
    server.admin.groups[1][7] = QStringLiteral("Design");
    test::TeamAdminProject shop;
    shop.title = QStringLiteral("Shop");
    // Owned by user 1, Ada, with Bob as contributor. These two are the starting point for the
    // member counts checked in the tests below.
    server.admin.AddProject(QStringLiteral("p1"), 1, shop);
    server.admin.AddContributor(QStringLiteral("p1"), QStringLiteral("bob@t.example"));
    Start(server.ApiBase(), QStringLiteral("tok+admin&="));
  }
  test::TeamServiceStandIn server;
};

TEST_F(AdministrationClientTest, EachOperationSendsItsMethodPathQueryAndFormInOrder) {
  const QList<TEnterpriseMember> two{Member(2, QStringLiteral("bob@t.example")),
                                     Member(3, QStringLiteral("cy@t.example"))};
  // The id is 0 because the service gives the id; the form expected for AddMember has none.
  const TEnterpriseMember guest = Member(0, QStringLiteral("new@t.example"), TEnterpriseRole::erGuest);
  // The same role goes out in two forms: as the number 2 when the member's info is set, and as the
  // word "admin" when only the role is set.
  const TEnterpriseMember admin = Member(3, QStringLiteral("cy@t.example"), TEnterpriseRole::erAdmin);
  const TEnterpriseMember bob = Member(2, QStringLiteral("bob@t.example"));
  const QString lib = QStringLiteral("lib1");
  const QString p1 = QStringLiteral("p1");
  using Q = QList<QPair<QString, QString>>;
  const QString token = QStringLiteral("tok+admin&=");
  // One operation with the request it must send. Query and form are lists of pairs, not maps, so
  // the order of the fields is compared as well as their values.
  struct Row {
    const char* name;
    std::function<void(QObject*, Outcome&)> call;
    QByteArray method;
    const char* path;
    Q query;
    Q form;
    QString success;  // the text a confirmation delivers; empty for results
  };
  QObject* o = owner.get();
  auto text = [](Outcome& r) { return r.Text(); };
  auto fail = [](Outcome& r) { return r.Fail(); };
  // The order of the rows matters. GetMemberList runs before AddMember and so sees 3 members. The
  // library's member list is read after two were shared and before Ada is added, giving 2.
  // GetProjectMembers comes after Cy joined and before he is removed and the owner changes: 3
  // members with Ada as owner. GroupGetList follows GroupAdd: Design and Sales.
  const QList<Row> rows{
      {"GetMemberList", [&](QObject*, Outcome& r) { net.GetMemberList(o, [&r](auto& m) { r.members = m; r.Done(true); }, fail(r)); },
       "GET", "/team/members", {{"clientversion", "3.4.1.2"}, {"Token", token}}, {}, {}},
      {"AddMember", [&](QObject*, Outcome& r) { net.AddMember(o, guest, [&r](auto& m) { r.member = m; r.Done(true); }, fail(r)); },
       "POST", "/team/createmember", {{"Token", token}},
       {{"email", "new@t.example"}, {"password", "pw 0"}, {"name", "Name 0"}, {"role", "4"}, {"groupID", "7"}}, {}},
      {"GetInvitationLink", [&](QObject*, Outcome& r) { net.GetInvitationLink(o, text(r), fail(r)); },
       "GET", "/team/invitationlink", {{"Token", token}}, {}, server.BaseURL() + "/join?team=1"},
      {"CompanyEditInfo", [&](QObject*, Outcome& r) { net.CompanyEditInfo(o, {"Acme", "555", "https://acme.example"}, text(r), fail(r)); },
       "POST", "/team/updateteam", {{"Token", token}}, {{"name", "Acme"}, {"homepage", "https://acme.example"}},
       M(TFeskMessageID::msgEnterpriseCompanySetInfoSucceesHint)},
      {"SetMemberInfo", [&](QObject*, Outcome& r) { net.SetMemberInfo(o, admin, text(r), fail(r)); },
       "POST", "/team/updatemember", {{"Token", token}},
       {{"userID", "3"}, {"name", "Name 3"}, {"role", "2"}, {"password", "pw 3"}},
       M(TFeskMessageID::msgEnterpriseMemberSetInfoSucceedHint)},
      {"SetMemberRole", [&](QObject*, Outcome& r) { net.SetMemberRole(o, admin, text(r), fail(r)); },
       "POST", "/team/setrole", {{"Token", token}}, {{"userID", "3"}, {"role", "admin"}},
       M(TFeskMessageID::msgEnterpriseMemberSetRoleSucceedHint)},
      {"GetProjectList", [&](QObject*, Outcome& r) { net.GetProjectList(o, [&r](auto& p) { r.projects = p; r.Done(true); }, fail(r)); },
       "GET", "/coproject/list", {{"Token", token}}, {}, {}},
      {"LibAddMember", [&](QObject*, Outcome& r) { net.LibAddMember(o, lib, two, text(r), fail(r)); },
       "POST", "/lib/share", {{"Token", token}}, {{"id", "lib1"}, {"emails", "bob@t.example,cy@t.example"}},
       M(TFeskMessageID::msgEnterpriseLibShareSucceedHint)},
      {"GetLibShareMemberList", [&](QObject*, Outcome& r) { net.GetLibShareMemberList(o, lib, [&r](auto& m) { r.members = m; r.Done(true); }, fail(r)); },
       "GET", "/lib/SharedUsers", {{"Token", token}, {"id", "lib1"}}, {}, {}},
      {"LibAddMemberByEmail", [&](QObject*, Outcome& r) { net.LibAddMemberByEmail(o, lib, "ada@t.example", text(r), fail(r)); },
       "POST", "/lib/share", {{"Token", token}}, {{"id", "lib1"}, {"emails", "ada@t.example"}},
       M(TFeskMessageID::msgEnterpriseLibShareSucceedHint)},
      {"LibRemoveMember", [&](QObject*, Outcome& r) { net.LibRemoveMember(o, lib, two, text(r), fail(r)); },
       "POST", "/lib/unshare", {{"Token", token}}, {{"id", "lib1"}, {"emails", "bob@t.example,cy@t.example"}},
       M(TFeskMessageID::msgEnterpriseLibUnShareSucceedHint)},
      {"ProjectAddContributor", [&](QObject*, Outcome& r) { net.ProjectAddContributor(o, p1, "cy@t.example", text(r), fail(r)); },
       "POST", "/coprojectsync/addcontributor", {{"Token", token}}, {{"id", "p1"}, {"emails", "cy@t.example"}},
       M(TFeskMessageID::msgEnterpriseProjectAddContributorSucceedHint)},
      {"ProjectAddMember", [&](QObject*, Outcome& r) { net.ProjectAddMember(o, p1, two, text(r), fail(r)); },
       "POST", "/coprojectsync/addcontributor", {{"Token", token}},
       {{"id", "p1"}, {"emails", "bob@t.example,cy@t.example"}},
       M(TFeskMessageID::msgEnterpriseProjectAddContributorSucceedHint)},
      {"GetProjectMembers", [&](QObject*, Outcome& r) { net.GetProjectMembers(o, p1, [&r](auto& m, int t) { r.members = m; r.teamID = t; r.Done(true); }, fail(r)); },
       "GET", "/coprojectsync/contributors", {{"Token", token}, {"id", "p1"}}, {}, {}},
      {"ProjectRemoveMember", [&](QObject*, Outcome& r) { net.ProjectRemoveMember(o, p1, {two[1]}, text(r), fail(r)); },
       "POST", "/coprojectsync/removecontributor", {{"Token", token}}, {{"id", "p1"}, {"emails", "cy@t.example"}},
       M(TFeskMessageID::msgEnterpriseProjectRemoveContributorSucceedHint)},
      {"ProjectChangeOwner", [&](QObject*, Outcome& r) { net.ProjectChangeOwner(o, p1, bob, text(r), fail(r)); },
       "POST", "/coprojectsync/updateowner", {{"Token", token}}, {{"id", "p1"}, {"userID", "2"}},
       M(TFeskMessageID::msgEnterpriseProjectChangeOwnerSucceedHint)},
      {"GroupAdd", [&](QObject*, Outcome& r) { net.GroupAdd(o, {0, "Sales"}, [&r](auto& g) { r.group = g; r.Done(true); }, fail(r)); },
       "POST", "/group/addgroup", {{"Token", token}}, {{"name", "Sales"}}, {}},
      {"GroupGetList", [&](QObject*, Outcome& r) { net.GroupGetList(o, [&r](auto& g) { r.groups = g; r.Done(true); }, fail(r)); },
       "GET", "/group/getgroups", {{"Token", token}}, {}, {}},
      {"GroupSetMember", [&](QObject*, Outcome& r) { net.GroupSetMember(o, bob, {7, "Design"}, text(r), fail(r)); },
       "POST", "/user/setgroup", {{"Token", token}}, {{"userID", "2"}, {"groupID", "7"}},
       M(TFeskMessageID::msgEnterpriseGroupSetSucceedHint)},
      {"GroupRemove", [&](QObject*, Outcome& r) { net.GroupRemove(o, {7, "Design"}, text(r), fail(r)); },
       "POST", "/group/removegroup", {{"Token", token}}, {{"group", "7"}},
       M(TFeskMessageID::msgEnterpriseGroupRemoveSucceedHint)},
      {"RemoveMember", [&](QObject*, Outcome& r) { net.RemoveMember(o, bob, text(r), fail(r)); },
       "POST", "/team/removemember", {{"Token", token}}, {{"userID", "2"}},
       M(TFeskMessageID::msgEnterpriseMemberRemoveSucceedHint)},
      {"GetMobilePhoneCode", [&](QObject*, Outcome& r) { GetMobilePhoneCodeRequest().GetMobilePhoneCode(o, "13800000000", text(r), fail(r)); },
       "POST", "/user/sendcode", {}, {{"phone", "13800000000"}},
       M(TFeskMessageID::msgUserRegisterSendPhoneCodeSucceedHint)},
  };
  // Guards the table itself: adding or dropping a row means changing this number on purpose.
  ASSERT_EQ(rows.size(), 22);
  // The last row gets its service through GetMobilePhoneCodeRequest() instead of net, so the team
  // services are registered for the length of the loop.
  RegisterTeamServices();
  QHash<QString, Outcome> outcomes;
  // One at a time: later rows read what earlier ones changed on the service.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row, so that the check for exactly one request below covers this row alone,
    // including any extra request it should not send.
    server.ClearRequests();
    // A reference into the hash, which a later insertion may move. That is fine here because the
    // row has delivered before the next one is inserted.
    Outcome& r = outcomes[QLatin1String(row.name)];
    row.call(o, r);
    ASSERT_TRUE(Wait(r));
    EXPECT_TRUE(r.ok) << r.text.toStdString();
    // Rows that deliver a result have no text to expect; their results are checked after the loop.
    if (!row.success.isEmpty()) {
      EXPECT_EQ(r.text, row.success);
    }
    ASSERT_EQ(server.Requests().size(), 1);
    const StandInRequest& request = server.Requests().first();
    EXPECT_EQ(request.method, row.method);
    // The table leaves out the version prefix: "/team/members" is requested as "/v6/team/members".
    EXPECT_EQ(request.path, QStringLiteral("/v6") + QLatin1String(row.path));
    EXPECT_EQ(request.query, row.query);
    Q form;
    // Rebuilt part by part in the order sent, so a form with the right fields in another order
    // fails too.
    for (const test::StandInPart& part : request.Parts()) form.append({part.name, QString::fromUtf8(part.data)});
    EXPECT_EQ(form, row.form);
  }
  UnRegisterTeamServices();
  // Handles what is still queued before the outcomes are judged.
  test::DrainPostedEvents();
  EXPECT_EQ(outcomes["GetMemberList"].members.size(), 3);
  EXPECT_EQ(outcomes["GetMemberList"].members[0].FEmail, "ada@t.example");
  EXPECT_EQ(outcomes["GetMemberList"].members[0].FRole, TEnterpriseRole::erOwner);
  // The member delivered is put together from two sources: the role is the service's answer, while
  // password and group are those sent. The address is not carried over and stays empty.
  const TEnterpriseMember added = outcomes["AddMember"].member;
  EXPECT_EQ(added.FRole, TEnterpriseRole::erGuest);
  EXPECT_EQ(added.FPassword, "pw 0");
  EXPECT_EQ(added.FGroupInfo.FGroupID, 7);
  EXPECT_TRUE(added.FEmail.isEmpty());
  ASSERT_EQ(outcomes["GetProjectList"].projects.size(), 1);
  EXPECT_EQ(outcomes["GetProjectList"].projects[0].FTitle, "Shop");
  EXPECT_EQ(outcomes["GetProjectList"].projects[0].FOwner, 1);
  // Ada owns the project, as FOwner says, yet the list does not mark it as hers: FIsMine stays
  // false.
  EXPECT_FALSE(outcomes["GetProjectList"].projects[0].FIsMine);
  EXPECT_EQ(outcomes["GetLibShareMemberList"].members.size(), 2);
  EXPECT_EQ(outcomes["GetProjectMembers"].teamID, 1);
  ASSERT_EQ(outcomes["GetProjectMembers"].members.size(), 3);
  EXPECT_TRUE(outcomes["GetProjectMembers"].members[0].FIsProjectOwner);
  EXPECT_EQ(outcomes["GroupAdd"].group.FGroupName, "Sales");
  EXPECT_EQ(outcomes["GroupGetList"].groups.size(), 2);
  EXPECT_EQ(server.admin.phones, QStringList{"13800000000"});
  EXPECT_EQ(server.admin.companies[1].first, "Acme");
}

TEST_F(AdministrationClientTest, TheServiceRefusesMembersWhoMayNotManageAndItsMessageArrivesUnchanged) {
  // Replaces the token set by SetUp, so the same calls now come from Bob, a plain member of the
  // team.
  SetHttpToken(QStringLiteral("tok-bob"));
  Outcome add, group, contributor;
  net.AddMember(owner.get(), Member(0, QStringLiteral("x@t.example")), [&](auto&) { add.Done(true); }, add.Fail());
  net.GroupAdd(owner.get(), {0, QStringLiteral("G")}, [&](auto&) { group.Done(true); }, group.Fail());
  net.ProjectAddContributor(owner.get(), QStringLiteral("p1"), QStringLiteral("cy@t.example"), contributor.Text(),
                            contributor.Fail());
  // All three calls are already under way and may be answered in any order; each is waited for on
  // its own outcome.
  for (Outcome* r : {&add, &group, &contributor}) {
    ASSERT_TRUE(Wait(*r));
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->text, "You are not allowed to do this.");
    EXPECT_EQ(r->calls, 1);
  }
  // A refusal must also leave the service unchanged: Cy is not among the contributors.
  EXPECT_EQ(server.projects["p1"].share.contributors, QStringList({"ada@t.example", "bob@t.example"}));
}

// Scripted replies on a plain stand-in: how replies are read.
class AdministrationClientReplyTest : public AdministrationClientFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    Start(server.ApiBase(), QStringLiteral("t"));
  }
  // Takes paths without the "/v6" prefix, as the table of operations does. A second reply for the
  // same path is meant to replace the first, which the failure test relies on.
  void Reply(const char* APath, const StandInReply& AReply) { server.SetReply(QStringLiteral("/v6") + APath, AReply); }
  test::ServiceStandIn server;
};

TEST_F(AdministrationClientReplyTest, ResultsAreReadAsTheOperationSays) {
  // Role 3 is answered although a guest is sent, so the erMember expected below can only come from
  // the reply.
  Reply("/team/createmember", StandInReply::Json(0, {}, R"({"id":12,"name":"N","role":3})"));
  // No team is named here, and the team id delivered is expected to be 0.
  Reply("/coprojectsync/contributors",
        StandInReply::Json(0, {}, R"({"contributors":[{"id":4,"name":"O","email":"o@x","role":"owner"}]})"));
  // The data is a bare number, the new group's id. The name "Design" delivered with it is
  // therefore the one sent.
  Reply("/group/addgroup", StandInReply::Json(0, {}, "17"));
  // Written as raw text because the users stand beside the code instead of in the data part that
  // Json() fills.
  Reply("/lib/SharedUsers", StandInReply::Text(R"({"code":0,"users":[{"id":5,"email":"a@x"},{"id":6,"email":"b@x"}]})",
                                               "application/json"));
  // The platform is one the client does not know, and the expected value for it is MtMobile. The
  // owner is read from "UsreID", spelled as here: 8 becomes FOwner.
  Reply("/coproject/list", StandInReply::Json(0, {}, R"([{"ID":"s9","Title":"T","UpdateTime":"2026-01-02T03:04:05Z",
      "Platform":"NoSuchKind","ShareURL":"https://x/s","Key":"K","Password":"P","Published":true,"UsreID":8}])"));
  Outcome add, members, group, shared, list;
  TEnterpriseMember sent = Member(0, QStringLiteral("new@x"), TEnterpriseRole::erGuest);
  net.AddMember(owner.get(), sent, [&](const TEnterpriseMember& m) { add.member = m; add.Done(true); }, add.Fail());
  net.GetProjectMembers(owner.get(), QStringLiteral("s9"),
                        [&](auto& m, int t) { members.members = m; members.teamID = t; members.Done(true); },
                        members.Fail());
  net.GroupAdd(owner.get(), {0, QStringLiteral("Design")}, [&](auto& g) { group.group = g; group.Done(true); },
               group.Fail());
  net.GetLibShareMemberList(owner.get(), QStringLiteral("l"), [&](auto& m) { shared.members = m; shared.Done(true); },
                            shared.Fail());
  net.GetProjectList(owner.get(), [&](auto& p) { list.projects = p; list.Done(true); }, list.Fail());
  // The five calls run side by side, so each must have delivered before any result is looked at.
  for (Outcome* r : {&add, &members, &group, &shared, &list}) ASSERT_TRUE(Wait(*r));
  EXPECT_EQ(add.member.FID, 12);
  EXPECT_EQ(add.member.FName, "N");
  EXPECT_EQ(add.member.FRole, TEnterpriseRole::erMember);
  EXPECT_EQ(add.member.FPassword, sent.FPassword);
  EXPECT_EQ(add.member.FGroupInfo.FGroupName, "Design");
  EXPECT_TRUE(add.member.FEmail.isEmpty());
  EXPECT_EQ(members.teamID, 0);
  EXPECT_EQ(members.members.size(), 1);
  EXPECT_EQ(group.group.FGroupID, 17);
  EXPECT_EQ(group.group.FGroupName, "Design");
  ASSERT_EQ(shared.members.size(), 2);
  EXPECT_EQ(shared.members[1].FEmail, "b@x");
  ASSERT_EQ(list.projects.size(), 1);
  const TEnterpriseProjectInfo& p = list.projects[0];
  EXPECT_EQ(p.FServerID, "s9");
  EXPECT_EQ(p.FPlatform, TFeskPlatform::MtMobile);
  // The Z in the reply's time means UTC, so the expected time is built as UTC too and does not
  // depend on the machine's time zone.
  EXPECT_EQ(p.FUpdateTime, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
  EXPECT_TRUE(p.FIsPublished);
  EXPECT_EQ(p.FOwner, 8);
  EXPECT_EQ(p.FKey, "K");
  EXPECT_FALSE(p.FIsMine);
}

TEST_F(AdministrationClientReplyTest, RepliesThatAreNoSuccessFailWithTheServiceTextOrTheOperationsOwn) {
  struct Case {
    const char* name;
    StandInReply reply;
    QString expected;  // failure text
  };
  // The operation's own failure text, expected wherever the reply brings no usable message.
  const QString removeFailed = Msg(TFeskMessageID::msgEnterpriseMemberRemoveFailedHint);
  // A code other than 0, positive or negative, fails with the service's message. Replies without a
  // readable code fail with the operation's own text, even when a message is there:
  // {"message":"x"} does not deliver "x". The HTTP error 500 and the dropped connection end the
  // same way.
  const QList<Case> cases{
      {"code 2 with a message", StandInReply::Json(2, QStringLiteral("m")), QStringLiteral("m")},
      {"negative code", StandInReply::Json(-7, QStringLiteral("neg")), QStringLiteral("neg")},
      {"empty body", StandInReply::Text("", "application/json"), removeFailed},
      {"no code", StandInReply::Text(R"({"message":"x"})", "application/json"), removeFailed},
      {"no JSON object", StandInReply::Text("<html>busy</html>", "text/html"), removeFailed},
      {"a JSON array", StandInReply::Text("[0]", "application/json"), removeFailed},
      {"server error", StandInReply::Text("oops", "text/plain", 500), removeFailed},
      {"dropped", [] { StandInReply r; r.drop = true; return r; }(), removeFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply("/team/removemember", c.reply);
    Outcome r;
    net.RemoveMember(owner.get(), Member(2, QStringLiteral("b@x")), r.Text(), r.Fail());
    ASSERT_TRUE(Wait(r));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, c.expected);
    // Lets a second delivery that is still queued arrive, so the count of 1 below really means
    // once.
    test::DrainPostedEvents();
    EXPECT_EQ(r.calls, 1);
  }
  // A success without the part the operation reads fails with its own text.
  struct Missing {
    const char* path;
    std::function<void(Outcome&)> call;
    TFeskMessageID text;
  };
  // Lists operations that need something from a successful reply; confirmations such as
  // RemoveMember are not here, as they have no result to read.
  const QList<Missing> missing{
      {"/team/members", [&](Outcome& r) { net.GetMemberList(owner.get(), [&r](auto&) { r.Done(true); }, r.Fail()); },
       TFeskMessageID::msgEnterpriseMemberGetListFailedHint},
      {"/team/createmember", [&](Outcome& r) { net.AddMember(owner.get(), {}, [&r](auto&) { r.Done(true); }, r.Fail()); },
       TFeskMessageID::msgEnterpriseMemberAddFailedHint},
      {"/team/invitationlink", [&](Outcome& r) { net.GetInvitationLink(owner.get(), r.Text(), r.Fail()); },
       TFeskMessageID::msgEnterpriseMemberGetInviteLinkFailedHint},
      {"/coproject/list", [&](Outcome& r) { net.GetProjectList(owner.get(), [&r](auto&) { r.Done(true); }, r.Fail()); },
       TFeskMessageID::msgEnterpriseProjectGetListFailedHint},
      {"/coprojectsync/contributors",
       [&](Outcome& r) { net.GetProjectMembers(owner.get(), "p", [&r](auto&, int) { r.Done(true); }, r.Fail()); },
       TFeskMessageID::msgEnterpriseProjectGetContributorsFailedHint},
      {"/group/getgroups", [&](Outcome& r) { net.GroupGetList(owner.get(), [&r](auto&) { r.Done(true); }, r.Fail()); },
       TFeskMessageID::msgEnterpriseGroupGetListFailedHint},
      {"/group/addgroup", [&](Outcome& r) { net.GroupAdd(owner.get(), {}, [&r](auto&) { r.Done(true); }, r.Fail()); },
       TFeskMessageID::msgEnterpriseGroupAddFailedHint},
      {"/lib/SharedUsers",
       [&](Outcome& r) { net.GetLibShareMemberList(owner.get(), "l", [&r](auto&) { r.Done(true); }, r.Fail()); },
       TFeskMessageID::msgEnterpriseLibGetShareListFailedHint},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.path);
    // Code 0 with no data: a success by its code, which still has to end in the failure procedure.
    Reply(m.path, StandInReply::Json(0));
    Outcome r;
    m.call(r);
    ASSERT_TRUE(Wait(r));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, Msg(m.text));
  }
  // A member list naming a role nobody knows is no list either.
  Reply("/team/members", StandInReply::Json(0, {}, R"([{"id":1,"teamRole":"emperor"}])"));
  // The list is well formed and has a code of 0, but one role that cannot be read makes the whole
  // list fail instead of dropping that member or giving it a default role.
  Outcome odd;
  net.GetMemberList(owner.get(), [&](auto&) { odd.Done(true); }, odd.Fail());
  ASSERT_TRUE(Wait(odd));
  EXPECT_EQ(odd.text, Msg(TFeskMessageID::msgEnterpriseMemberGetListFailedHint));
}

TEST_F(AdministrationClientReplyTest, AClosedOwnerHearsNothingAndEmptyProceduresAreSkipped) {
  StandInReply held = StandInReply::Json(0, {}, "[]");
  // The reply is held back so that the owner can be destroyed at a known point: after the request
  // has arrived, but before the answer.
  held.held = true;
  Reply("/team/members", held);
  Outcome r;
  net.GetMemberList(owner.get(), [&](auto&) { r.Done(true); }, r.Fail());
  ASSERT_TRUE(server.WaitForRequests(1));
  // Destroyed before the replies are released; the other way round, the delivery could come first
  // and the test would prove nothing.
  owner.reset();
  server.ReleaseHeldReplies();
  // Waits until the call has ended, so that zero deliveries means the reply was dropped and not
  // merely late.
  ASSERT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  test::DrainPostedEvents();
  EXPECT_EQ(r.calls, 0);

  // The calls below need a living owner again, since otherwise a skipped procedure would look the
  // same as a silenced one.
  owner = std::make_unique<QObject>();
  Reply("/team/removemember", StandInReply::Json(0));
  Reply("/team/setrole", StandInReply::Json(4, QStringLiteral("no")));
  // Both procedures are left empty in each call. The first reply is a success and the second a
  // failure with code 4, so both ways of delivering meet an empty procedure.
  net.RemoveMember(owner.get(), {}, {}, {});
  net.SetMemberRole(owner.get(), {}, {}, {});
  ASSERT_TRUE(server.WaitForRequests(2));
  // Nothing can be delivered here, so the test is that both calls run to their end without
  // trouble.
  ASSERT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
}

}  // namespace
}  // namespace tavlo
