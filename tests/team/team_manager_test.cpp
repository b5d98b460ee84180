// The team manager: one instance, the open team project, the contributor load
// into a document's team data and the contributor name call.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/fesk_document.h"
#include "document/project_manager_fixture.h"
#include "foundation/errors.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/team_service_stand_in.h"
#include "support/test_environment.h"
#include "team/team_manager.h"
#include "team/team_records.h"

namespace tavlo {
namespace {

// Runs the team manager against a loopback service that knows Ann (11), Bo (22) and the project
// s1. The manager is one instance for the whole process, so it is reset before and after each
// test; otherwise the open project of one test would show up in the next.
class TeamManagerTest : public test::ProjectManagerFixture {
 protected:
  void SetUp() override {
    ProjectManagerFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    TURLHelper::RefreshURLs();
    server.AddUser(QStringLiteral("tok-ann"), {11, QStringLiteral("Ann"), QStringLiteral("ann@t.example"), 1,
                                               QStringLiteral("member")});
    server.AddUser(QStringLiteral("tok-bo"), {22, QStringLiteral("Bo"), QStringLiteral("bo@t.example"), 1,
                                              QStringLiteral("member")});
    test::TeamAdminProject shop;
    shop.title = QStringLiteral("Shop");
    // Ann owns s1 and Bo is added by his address, so the contributor list of s1 has two entries.
    server.admin.AddProject(QStringLiteral("s1"), 11, shop);
    server.admin.AddContributor(QStringLiteral("s1"), QStringLiteral("bo@t.example"));
    SetHttpToken(QStringLiteral("tok-ann"));
    TTeamManager::ResetInstance();
    owner = std::make_unique<QObject>();
  }
  void TearDown() override {
    // The owner passed to the calls goes first, then the calls still open run out, and only after
    // that are the manager, token and URLs reset.
    owner.reset();
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    TTeamManager::ResetInstance();
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  static QStringList Members(TProjectManager& AManager) {
    QStringList seen;
    for (const TEnterpriseMemberInfo& m : AManager.GetDocument()->EnterpriseParams().MemberList)
      seen << QStringLiteral("%1 %2 %3 %4").arg(m.FID).arg(m.FEmail, m.FName, m.FRole);
    return seen;
  }
  test::TeamServiceStandIn server;
  std::unique_ptr<QObject> owner;
};

TEST_F(TeamManagerTest, OneInstanceAndASecondConstructionRaises) {
  TTeamManager& first = TTeamManager::Instance();
  EXPECT_EQ(&first, &TTeamManager::Instance());
  // FAIL only records the failure and returns, so the handler below sees nothing but the exception
  // of the constructor.
  try {
    TTeamManager second;
    FAIL() << "a second team manager was made";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TTeamManager is singleton");
  }
  first.SetOpenProjectID(QStringLiteral("s1"));
  EXPECT_EQ(TTeamManager::Instance().OpenProjectID(), "s1");
  // From here on the reference taken above is not used again; Instance() now gives a manager that
  // knows no open project.
  TTeamManager::ResetInstance();
  EXPECT_TRUE(TTeamManager::Instance().OpenProjectID().isEmpty());
}

TEST_F(TeamManagerTest, TheOpenProjectIsKnownBySyncIDOrElseByTheFileItself) {
  const QString folder = test::MakeTempFolder(QStringLiteral("open"));
  // The file has to exist, as the link made below must lead to something. The temporary QFile
  // closes it at the end of the statement.
  QFile(folder + QStringLiteral("/a.tvlt")).open(QIODevice::WriteOnly);
  TTeamManager& team = TTeamManager::Instance();
  team.SetOpenProjectID(QStringLiteral("s1"));
  team.SetOpenProjectFileName(folder + QStringLiteral("/a.tvlt"));
  EXPECT_TRUE(team.IsOpenProject(QStringLiteral("s1"), {}));
  // A sync ID, when given, decides alone: s2 is not the open project although the file name
  // matches.
  EXPECT_FALSE(team.IsOpenProject(QStringLiteral("s2"), folder + QStringLiteral("/a.tvlt")));
  // The same file named two ways is still the open one.
  EXPECT_TRUE(team.IsOpenProject({}, folder + QStringLiteral("/./sub/../a.tvlt")));
  ASSERT_TRUE(QFile::link(folder + QStringLiteral("/a.tvlt"), folder + QStringLiteral("/link.tvlt")));
  EXPECT_TRUE(team.IsOpenProject({}, folder + QStringLiteral("/link.tvlt")));
  EXPECT_FALSE(team.IsOpenProject({}, folder + QStringLiteral("/b.tvlt")));
  team.SetOpenProjectFileName({});
  // Two empty names are equal, yet they must not match: an empty file name stands for no open
  // project.
  EXPECT_FALSE(team.IsOpenProject({}, {}));
}

TEST_F(TeamManagerTest, ContributorsReplaceTheDocumentsMembersAllAsMembersAndAFailureChangesNothing) {
  auto manager = NewManager();
  ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, WebParams()));
  // A reference to the document's own list, so the waits and checks below see the answer arrive in
  // it.
  QList<TEnterpriseMemberInfo>& list = manager->GetDocument()->EnterpriseParams().MemberList;
  // This entry shows that the load replaces instead of adding: the list goes from 1 to 2 members,
  // where adding would give 3.
  list.append({QStringLiteral("old@t.example"), QStringLiteral("Old"), 5, QStringLiteral("owner")});
  TProjectInfo project;
  project.FID = QStringLiteral("s1");
  TTeamManager::Instance().EnterpriseContributors(owner.get(), project, false, manager.get());
  ASSERT_TRUE(test::WaitUntil([&] { return list.size() == 2; }));
  EXPECT_EQ(Members(*manager), QStringList({"11 ann@t.example Ann member", "22 bo@t.example Bo member"}));

  project.FID = QStringLiteral("unknown");
  server.ClearRequests();
  TTeamManager::Instance().GetContributors(owner.get(), project.FID, manager.get());
  // Waiting for the request first makes sure that the empty group on the next line means a
  // finished call and not one that has yet to start.
  ASSERT_TRUE(server.WaitForRequests(1));
  ASSERT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  // An answer handler that is still queued runs now, so the size check cannot pass merely by being
  // early.
  test::DrainPostedEvents();
  EXPECT_EQ(list.size(), 2);

  // Without a document there is nothing to fill and nothing is asked.
  auto empty = NewManager();
  server.ClearRequests();
  project.FID = QStringLiteral("s1");
  TTeamManager::Instance().EnterpriseContributors(owner.get(), project, false, empty.get());
  TTeamManager::Instance().EnterpriseContributors(owner.get(), project, false, nullptr);
  test::DrainPostedEvents();
  EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(TeamManagerTest, AContributorNameIsSentAndTheRecordAsSentComesBack) {
  TEnterpriseMemberInfo bo{QStringLiteral("bo@t.example"), QStringLiteral("Bobby"), 22, QStringLiteral("member")};
  std::optional<TEnterpriseMemberInfo> changed;
  QString failure;
  // One of the two callbacks ends the wait below: success fills the record, failure the text.
  TTeamManager::Instance().SetContributorName(owner.get(), bo, [&](const TEnterpriseMemberInfo& m) { changed = m; },
                                              [&](const QString& t) { failure = t; });
  // The caller's record changes while the call is under way. The result must still say Bobby, so
  // the call may not rely on the caller's object after it returns.
  bo.FName = QStringLiteral("changed after the call");
  ASSERT_TRUE(test::WaitUntil([&] { return changed.has_value() || !failure.isEmpty(); }));
  ASSERT_TRUE(changed.has_value()) << failure.toStdString();
  EXPECT_EQ(changed->FName, "Bobby");
  // Contact names are kept per user: Ann's ID first, then the address of the contact. Bo's own
  // name is a separate matter.
  EXPECT_EQ(server.admin.names[11]["bo@t.example"], "Bobby");
  const test::StandInRequest request = server.RequestsTo(QStringLiteral("/v6/user/updatecontractname")).first();
  QStringList fields;
  // Turns the parts into "name=value" texts, so one comparison checks the fields, their values and
  // their order, and that no others are sent.
  for (const test::StandInPart& p : request.Parts()) fields << p.name + QLatin1Char('=') + QString::fromUtf8(p.data);
  EXPECT_EQ(fields, QStringList({"email=bo@t.example", "name=Bobby"}));

  // The success callback writes a text as well, so an unexpected success ends the wait and then
  // fails the comparison instead of running into the time limit.
  TTeamManager::Instance().SetContributorName(
      owner.get(), {QStringLiteral("nobody@t.example"), QStringLiteral("N"), 0, {}},
      [&](const TEnterpriseMemberInfo&) { failure = QStringLiteral("unexpected success"); },
      [&](const QString& t) { failure = t; });
  ASSERT_TRUE(test::WaitUntil([&] { return !failure.isEmpty(); }));
  EXPECT_EQ(failure, "No such contact.");
}

}  // namespace
}  // namespace tavlo
