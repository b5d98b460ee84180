// The team project calls against the loopback stand-in.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "cloud/cloud_data.h"
#include "document/team_services.h"
#include "export/html_options.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/team_service_stand_in.h"
#include "support/test_environment.h"
#include "team/sync_manager.h"
#include "team/team_services_impl.h"

namespace tavlo {
namespace {

using test::StandInReply;

// What one operation handed back.
struct Answer {
  // Set on success and on failure alike; Wait looks at this flag alone.
  bool called = false;
  // Set together with called by the procedure that Fail makes, so after a wait it tells the two
  // outcomes apart.
  bool failed = false;
  QString text;  // failure text, or what the success procedure was given
  int count = -1;  // list sizes; -1 for no list
  // The body that a revision download delivered.
  QByteArray bytes;
};

// Gives each test a server with four users and one project, s1, which has three revisions and
// belongs to user 1. Helpers turn the callbacks of TSyncManager into an Answer that a test can
// wait for and compare.
class SyncManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tA"));
    // The object that the calls are tied to. Destroying it while a call is running must silence
    // the callbacks, which one test checks.
    owner = std::make_unique<QObject>();
    // The last two values are the team and the role in it: Ann, Bob and Cid share team 1, with Cid
    // as its admin, while Dan owns team 2. The role tests depend on this split.
    server.AddUser(QStringLiteral("tA"), {1, QStringLiteral("Ann"), QStringLiteral("a@t.test"), 1, QStringLiteral("member")});
    server.AddUser(QStringLiteral("tB"), {2, QStringLiteral("Bob"), QStringLiteral("b@t.test"), 1, QStringLiteral("member")});
    server.AddUser(QStringLiteral("tC"), {3, QStringLiteral("Cid"), QStringLiteral("c@t.test"), 1, QStringLiteral("admin")});
    server.AddUser(QStringLiteral("tD"), {4, QStringLiteral("Dan"), QStringLiteral("d@t.test"), 2, QStringLiteral("owner")});
    test::TeamStandInProject project;
    project.syncID = QStringLiteral("s1");
    project.owner = 1;
    project.version = 3;
    // Each body names its version, such as "bytes of 2", so a download shows which revision it
    // fetched.
    for (int v = 1; v <= 3; ++v)
      test::TeamProjectCalls::Stored(project.share, v, QStringLiteral("Ann"), QStringLiteral("a@t.test"),
                                     QStringLiteral("rev %1").arg(v), QByteArray("bytes of ") + QByteArray::number(v));
    server.projects[project.syncID] = project;
  }
  // The owner goes first, so calls still running have nobody to report to. The wait then lets them
  // finish before the token and addresses are reset for the next test.
  void TearDown() override {
    owner.reset();
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // Answers path with reply in place of the stand-in's own answer.
  void Script(const QString& APath, const StandInReply& AReply) {
    // The reply is captured by value, because the server goes on using the lambda after Script has
    // returned.
    server.SetResponder(APath, [AReply](const test::StandInRequest&) { return AReply; });
  }
  // Returns true for either outcome and false if no callback came in time, so callers check failed
  // separately.
  static bool Wait(const Answer& AAnswer) { return test::WaitUntil([&] { return AAnswer.called; }); }
  // The procedure keeps a reference to the Answer, which therefore has to outlive the call. That
  // is why tests wait for the callback, or for the network to fall quiet, before the Answer goes
  // out of scope.
  static TSyncManager::TFailProc Fail(Answer& AAnswer) {
    return [&AAnswer](const QString& AText) {
      AAnswer.called = AAnswer.failed = true;
      AAnswer.text = AText;
    };
  }
  static TSyncManager::TMembersProc Members(Answer& AAnswer) {
    return [&AAnswer](const QList<TEnterpriseMemberInfo>* AMembers) {
      AAnswer.called = true;
      AAnswer.count = AMembers != nullptr ? static_cast<int>(AMembers->size()) : -1;
      if (AMembers != nullptr)
        for (const TEnterpriseMemberInfo& m : *AMembers) AAnswer.text += m.FEmail + QLatin1Char(';');
    };
  }
  static TSyncManager::TNotifyProc Done(Answer& AAnswer) {
    return [&AAnswer] { AAnswer.called = true; };
  }
  // The published flag matters to PublishedProject, which picks publishing or unpublishing by it.
  static std::unique_ptr<TProjectInfo> Project(const QString& AID, bool APublished = false) {
    auto p = std::make_unique<TProjectInfo>();
    p->FID = AID;
    p->SetIsPublished(APublished);
    return p;
  }

  // Declared before owner, so it is destroyed after it.
  test::TeamServiceStandIn server;
  std::unique_ptr<QObject> owner;
};

// Multipart parts of a POST, or query names besides Token and clientversion of a GET.
QStringList FieldsOf(const test::StandInRequest& ARequest) {
  QStringList fields;
  if (ARequest.method == "GET") {
    // Token and clientversion are left out so that the expected lists hold just what is special to
    // a call; the token is checked on its own.
    for (const auto& [name, value] : ARequest.query)
      if (name != QLatin1String("Token") && name != QLatin1String("clientversion")) fields << name + QLatin1Char('=') + value;
  } else {
    for (const test::StandInPart& part : ARequest.Parts())
      fields << part.name + QLatin1Char('=') + (part.fileName.isEmpty() ? QString::fromUtf8(part.data) : QStringLiteral("<file>"));
  }
  return fields;
}

TEST_F(SyncManagerTest, EachOperationSendsItsMethodPathAndFieldsWithTheToken) {
  QObject* o = owner.get();
  // Same project, two states: the published one makes PublishedProject call unpublish, the plain
  // one makes it call publish.
  const auto published = Project(QStringLiteral("s1"), true);
  const auto plain = Project(QStringLiteral("s1"));
  struct Row {
    const char* path;
    QByteArray method;
    QStringList fields;
    // Starts the call and wires its callbacks to the given Answer, so one loop can run calls whose
    // callbacks have different signatures.
    std::function<void(Answer&)> start;
  };
  // The names are compared with their case, and the calls differ in it: some send ID, others id.
  // The order of the fields counts too.
  const std::vector<Row> rows = {
      {"/v6/coprojectsync/download", "GET", {"ID=s1"},
       [&](Answer& a) { TSyncManager::GetProjectDownloadURL(o, QStringLiteral("/x"), *plain, [&a](const QString&, const QString&) { a.called = true; }, Fail(a)); }},
      {"/v6/coprojectsync/publish", "POST", {"id=s1"},
       [&](Answer& a) { TSyncManager::PublishedProject(o, plain.get(), [&a](TProjectInfo*) { a.called = true; }, [&a](const QString&, TProjectInfo*) { a.called = true; }); }},
      {"/v6/coprojectsync/unpublish", "POST", {"id=s1"},
       [&](Answer& a) { TSyncManager::PublishedProject(o, published.get(), [&a](TProjectInfo*) { a.called = true; }, [&a](const QString&, TProjectInfo*) { a.called = true; }); }},
      {"/v6/coprojectsync/setpassword", "POST", {"id=s1", "password=pw 1"},
       [&](Answer& a) { TSyncManager::ChangeSharePassword(o, *plain, QStringLiteral("pw 1"), Done(a), Fail(a)); }},
      {"/v6/coprojectsync/revisions", "GET", {"ID=s1"},
       [&](Answer& a) { TSyncManager::GetProjectHistoryVersion(o, QStringLiteral("s1"), [&a](const QList<TProjectHistoryVersionInfo>&) { a.called = true; }, Fail(a)); }},
      {"/v6/project/reviewnotify", "POST", {"id=s1", "content=look", "emails=b@t.test,c@t.test"},
       [&](Answer& a) { TSyncManager::NotifyReview(o, QStringLiteral("s1"), QStringLiteral("look"), QStringLiteral("b@t.test,c@t.test"), [&a](const nlohmann::ordered_json&) { a.called = true; }, Fail(a)); }},
      {"/v6/coprojectsync/contributors", "GET", {"id=s1"},
       [&](Answer& a) { TSyncManager::GetContributorsInfo(o, QStringLiteral("s1"), Members(a), Fail(a)); }},
      {"/v6/user/contacts", "GET", {},
       [&](Answer& a) { TSyncManager::GetRecentAddContributorsInfo(o, Members(a), Fail(a)); }},
      {"/v6/coprojectsync/addcontributor", "POST", {"id=s1", "email=b@t.test"},
       [&](Answer& a) { TSyncManager::AddProjectContributor(o, QStringLiteral("s1"), QStringLiteral("b@t.test"), [&a](const QString& e) { a.called = true; a.text = e; }, Fail(a)); }},
      {"/v6/coprojectsync/removecontributor", "POST", {"id=s1", "email=b@t.test"},
       [&](Answer& a) { TSyncManager::RemoveProjectContributor(o, QStringLiteral("s1"), QStringLiteral("b@t.test"), [&a](const QString& e) { a.called = true; a.text = e; }, Fail(a)); }},
      {"/v6/coprojectlock/freeall", "POST", {"id=s1"},
       [&](Answer& a) { TSyncManager::FreeUserAllLockPages(o, QStringLiteral("s1"), [&a](const TEnterpriseCallBackInfo&) { a.called = true; }); }},
      {"/v6/coprojectsync/resetshareinfo", "POST", {"ID=s1"},
       [&](Answer& a) { TSyncManager::ResetCloudURL(o, QStringLiteral("s1"), [&a](const TCloudProjectResetURLCallBackInfo&) { a.called = true; }); }},
      {"/v6/coproject/list", "GET", {},
       [&](Answer& a) { TSyncManager::LoadProjectInfoList(o, [&a](std::vector<std::unique_ptr<TProjectInfo>>&) { a.called = true; }, Fail(a)); }},
      {"/v6/coprojectsync/remove", "POST", {"id=s1"},
       [&](Answer& a) { TSyncManager::RemoveCloudProject(o, plain.get(), [&a](TProjectInfo*) { a.called = true; }, Fail(a)); }},
  };
  // For these two paths only the request is of interest, so a bare success without payload is
  // enough.
  server.SetReply(QStringLiteral("/v6/coprojectsync/download"), StandInReply::Json(0));
  server.SetReply(QStringLiteral("/v6/coproject/list"), StandInReply::Json(0));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // Forgets the requests of the row before, so the count of 1 below also catches a call that is
    // sent twice.
    server.ClearRequests();
    Answer answer;
    row.start(answer);
    // The wait must succeed before the loop goes on, since the callbacks write into this pass's
    // Answer.
    ASSERT_TRUE(Wait(answer));
    EXPECT_FALSE(answer.failed) << answer.text.toStdString();
    const QList<test::StandInRequest> sent = server.RequestsTo(QString::fromLatin1(row.path));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, row.method);
    EXPECT_EQ(FieldsOf(sent[0]), row.fields);
    EXPECT_EQ(sent[0].QueryValue(QStringLiteral("Token")), QStringLiteral("tA"));
    // Matches addcontributor and removecontributor but not contributors, which ends in s. Those
    // two calls hand the address back to the success procedure.
    if (QByteArray(row.path).endsWith("contributor")) {
      EXPECT_EQ(answer.text, QStringLiteral("b@t.test"));
    }
  }
}

TEST_F(SyncManagerTest, PublishingTogglesTheStateAndTakesTheTopLevelReplyValues) {
  server.projects[QStringLiteral("s1")].share.password = QStringLiteral("pw");
  const auto holder = Project(QStringLiteral("s1"));
  TProjectInfo& project = *holder;
  int changes = 0;
  // Counts the change events of the project, which a display would use to redraw itself.
  project.AddEvent(TProjectInfo::kChange, this, 0, [&](TDispatcher*) { ++changes; });
  Answer publish;
  // The flag is set only if the very same project comes back; another pointer would let the wait
  // run out.
  TSyncManager::PublishedProject(owner.get(), &project, [&](TProjectInfo* p) { publish.called = p == &project; }, {});
  ASSERT_TRUE(Wait(publish));
  EXPECT_TRUE(project.IsPublished());
  EXPECT_EQ(project.Key(), QStringLiteral("Ks1"));
  EXPECT_EQ(project.ShareURL(), server.BaseURL() + QStringLiteral("/share/s1"));
  EXPECT_EQ(project.Password(), QStringLiteral("pw"));
  EXPECT_EQ(project.FQRCodeURL, server.BaseURL() + QStringLiteral("/qr/s1"));
  // A lower bound: more than four events are fine, fewer would mean that some change went
  // unannounced.
  EXPECT_GE(changes, 4);
  EXPECT_TRUE(server.projects[QStringLiteral("s1")].share.published);

  // Unpublishing: a reply without the keys empties them.
  Answer unpublish;
  // The project is now published, so the same call takes it back.
  TSyncManager::PublishedProject(owner.get(), &project, [&](TProjectInfo*) { unpublish.called = true; }, {});
  ASSERT_TRUE(Wait(unpublish));
  EXPECT_FALSE(project.IsPublished());
  EXPECT_TRUE(project.Key().isEmpty());
  EXPECT_TRUE(project.ShareURL().isEmpty());
  EXPECT_TRUE(project.Password().isEmpty());
  // Proves that the second call went to the other path and was sent once.
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectsync/unpublish")).size(), 1);

  // A refused publish leaves the project as it was and hands it to the failure.
  SetHttpToken(QStringLiteral("tB"));
  Answer refused;
  TProjectInfo* handed = nullptr;
  // The success procedure is left empty, so if the publish were accepted, refused.called would
  // stay false and the wait would fail.
  TSyncManager::PublishedProject(owner.get(), &project, {}, [&](const QString& AText, TProjectInfo* p) {
    refused.called = true;
    refused.text = AText;
    handed = p;
  });
  ASSERT_TRUE(Wait(refused));
  EXPECT_EQ(refused.text, QStringLiteral("You are not a contributor of this project."));
  EXPECT_EQ(handed, &project);
  EXPECT_FALSE(project.IsPublished());
  // Neither the local project nor the server's copy may have changed after the refusal.
  EXPECT_FALSE(server.projects[QStringLiteral("s1")].share.published);
}

TEST_F(SyncManagerTest, RepliesWithAndWithoutPayloadGiveListsOrNone) {
  struct Row {
    const char* path;
    QByteArray body;
    int count;  // -1: no list
  };
  // A reply without payload means different things: the contributors call reports no list at all
  // (-1), while the project list reports an empty one (0). An empty payload array gives
  // contributors a real list of size 0.
  const Row rows[] = {
      {"/v6/coprojectsync/contributors", R"({"code":0,"payload":[]})", 0},
      {"/v6/coprojectsync/contributors", R"({"code":0})", -1},
      {"/v6/user/contacts", R"({"code":0,"payload":[{"email":"x@t.test"},{"email":"y@t.test"}]})", 2},
      {"/v6/coproject/list", R"({"code":0})", 0},
      {"/v6/coproject/list", R"({"code":0,"payload":[{"ID":"p1"},{"ID":"p2"},{"ID":"p3"}]})", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body.toStdString());
    Script(QString::fromLatin1(row.path), StandInReply::Text(row.body, "application/json"));
    Answer answer;
    // The end of the path picks the call. Contributors and contacts share the Members callback;
    // the project list needs its own, because it hands over owned objects.
    const QByteArray path(row.path);
    if (path.endsWith("contributors")) {
      TSyncManager::GetContributorsInfo(owner.get(), QStringLiteral("s1"), Members(answer), Fail(answer));
    } else if (path.endsWith("contacts")) {
      TSyncManager::GetRecentAddContributorsInfo(owner.get(), Members(answer), Fail(answer));
    } else {
      // Lives in this branch alone while the callback writes to it, so the wait has to happen
      // before the branch ends.
      std::vector<std::unique_ptr<TProjectInfo>> kept;
      TSyncManager::LoadProjectInfoList(owner.get(), [&](std::vector<std::unique_ptr<TProjectInfo>>& AList) {
        answer.called = true;
        // Counted before the move below, which takes the entries out of the list.
        answer.count = static_cast<int>(AList.size());
        // The list comes as a non-const reference, so the receiver may take over the projects;
        // otherwise they would not outlive the callback here.
        kept = std::move(AList);
      }, Fail(answer));
      ASSERT_TRUE(Wait(answer));
      // The one non-empty project list of the table ends in p3, which shows that the order of the
      // reply is kept.
      if (!kept.empty()) {
        EXPECT_EQ(kept.back()->FID, QStringLiteral("p3"));
      }
    }
    // For the project list this returns at once, as its answer has already arrived.
    ASSERT_TRUE(Wait(answer));
    EXPECT_FALSE(answer.failed);
    EXPECT_EQ(answer.count, row.count);
  }
}

TEST_F(SyncManagerTest, ResetAndFreeAllAnswerOneCallbackForBothOutcomes) {
  std::optional<TCloudProjectResetURLCallBackInfo> reset;
  TSyncManager::ResetCloudURL(owner.get(), QStringLiteral("s1"), [&](const TCloudProjectResetURLCallBackInfo& AInfo) { reset = AInfo; });
  ASSERT_TRUE(test::WaitUntil([&] { return reset.has_value(); }));
  EXPECT_EQ(reset->Code, 0);
  EXPECT_EQ(reset->ServerMessage, QStringLiteral("ok"));
  // The r1 is new: before the reset the key was Ks1, so the old share address no longer matches
  // the project.
  EXPECT_EQ(reset->Key, QStringLiteral("Ks1r1"));
  EXPECT_EQ(reset->URL, server.BaseURL() + QStringLiteral("/share/s1r1"));

  // A success without payload is still a success: the code stays 0, while address and key come
  // back empty.
  Script(QStringLiteral("/v6/coprojectsync/resetshareinfo"), StandInReply::Json(0, QStringLiteral("ok")));
  // Clears the earlier result; with it still there, the next wait would end before the new reply
  // came.
  reset.reset();
  TSyncManager::ResetCloudURL(owner.get(), QStringLiteral("s1"), [&](const TCloudProjectResetURLCallBackInfo& AInfo) { reset = AInfo; });
  ASSERT_TRUE(test::WaitUntil([&] { return reset.has_value(); }));
  EXPECT_EQ(reset->Code, 0);
  EXPECT_TRUE(reset->URL.isEmpty());
  EXPECT_TRUE(reset->Key.isEmpty());

  std::optional<TEnterpriseCallBackInfo> freed;
  TSyncManager::FreeUserAllLockPages(owner.get(), QStringLiteral("s1"), [&](const TEnterpriseCallBackInfo& AInfo) { freed = AInfo; });
  ASSERT_TRUE(test::WaitUntil([&] { return freed.has_value(); }));
  EXPECT_EQ(freed->Code, 0);
  // On success this call reports an empty message, whereas the reset above passes on the server's
  // "ok".
  EXPECT_TRUE(freed->ServerMessage.isEmpty());
  // The server noted user 1, the holder of token tA, so the call was made in the name of the
  // signed-in user.
  EXPECT_EQ(server.projectCalls.freedAll, QList<int>{1});

  // The service gone (a refused connection): code 1 and the transport's text, for both.
  GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(test::FreeLoopbackPort());
  // The new base address, a local port with no listener, takes effect only after the addresses are
  // rebuilt.
  TURLHelper::RefreshURLs();
  freed.reset();
  reset.reset();
  TSyncManager::FreeUserAllLockPages(owner.get(), QStringLiteral("s1"), [&](const TEnterpriseCallBackInfo& AInfo) { freed = AInfo; });
  TSyncManager::ResetCloudURL(owner.get(), QStringLiteral("s1"), [&](const TCloudProjectResetURLCallBackInfo& AInfo) { reset = AInfo; });
  // Both calls run at the same time, so the wait needs both results.
  ASSERT_TRUE(test::WaitUntil([&] { return freed.has_value() && reset.has_value(); }));
  EXPECT_EQ(freed->Code, 1);
  EXPECT_EQ(freed->ServerMessage, RequestErrorText(THttpError::hEUnKnown));
  EXPECT_EQ(reset->Code, 1);
  // Both calls must translate the same transport error into the same text.
  EXPECT_EQ(reset->ServerMessage, freed->ServerMessage);
}

TEST_F(SyncManagerTest, TheConfigurationChainStopsAtEachOfItsThreeFailures) {
  const QString icon = test::MakeTempFolder(QStringLiteral("icon")) + QStringLiteral("/icon.png");
  // The length is given explicitly: one byte 0x89 and 14 characters make 15. The upload carries
  // the bytes as they are, so they need not be a real image.
  test::WriteFileBytes(icon, QByteArray("\x89PNG not really", 15));
  THtmlOptions options;
  options.BrowserIcon = icon;
  options.ShowQRCode = true;
  const QString upload = QStringLiteral("/v6/upload/image");
  const QString config = QStringLiteral("/v6/coprojectsync/config");
  const QString password = QStringLiteral("/v6/coprojectsync/setpassword");
  struct Row {
    const char* failing;  // nullptr: nothing fails
    int sent;              // requests of the chain that went out
  };
  // The chain runs upload, configuration, password. A failure at step n means that n requests went
  // out: a refused configuration gives 2, and the password is not sent. With no failure all 3 go
  // out.
  const Row rows[] = {{"/v6/upload/image", 1}, {"/v6/coprojectsync/config", 2}, {"/v6/coprojectsync/setpassword", 3}, {nullptr, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failing != nullptr ? row.failing : "none");
    server.ClearRequests();
    // Puts the server's own answers back first, so that the failure scripted for the row before
    // doesn't stop this row's chain too early. The new failure is scripted after it.
    server.projectCalls.Install(server);
    if (row.failing != nullptr) Script(QString::fromLatin1(row.failing), StandInReply::Json(5, QStringLiteral("refused here")));
    Answer answer;
    TSyncManager::SetHTMLConfig(owner.get(), QStringLiteral("s1"), QStringLiteral("secret"), options, Done(answer), Fail(answer));
    ASSERT_TRUE(Wait(answer));
    EXPECT_EQ(answer.failed, row.failing != nullptr);
    if (row.failing != nullptr) {
      // The text of the failing step must reach the caller unchanged, whichever step it was.
      EXPECT_EQ(answer.text, QStringLiteral("refused here"));
    }
    // Sums up the three paths, so a step that ran although an earlier one had failed would raise
    // the total.
    const int sent = static_cast<int>(server.RequestsTo(upload).size() + server.RequestsTo(config).size() +
                                      server.RequestsTo(password).size());
    EXPECT_EQ(sent, row.sent);
  }
  // The whole chain: the icon arrived, the configuration names its address, the password is set.
  const test::TeamStandInShare& share = server.projects[QStringLiteral("s1")].share;
  EXPECT_EQ(server.projectCalls.icons.last(), QByteArray("\x89PNG not really", 15));
  const nlohmann::json sentConfig = nlohmann::json::parse(share.config.toStdString());
  // The server numbers icon addresses by how many icons it has taken, so the current count names
  // the last upload. The configuration must carry that address and not the local file path.
  EXPECT_EQ(sentConfig.value("logo", std::string()), (server.BaseURL() + QStringLiteral("/icons/%1").arg(server.projectCalls.icons.size())).toStdString());
  EXPECT_EQ(share.password, QStringLiteral("secret"));
  // Requests were cleared at the start of each row, so these are the ones of the last, complete
  // run.
  const QList<test::StandInRequest> order = server.Requests();
  // Exactly three, which also rules out calls to other paths; the positions below fix their order.
  ASSERT_EQ(order.size(), 3);
  EXPECT_EQ(order[0].path, upload);
  EXPECT_EQ(FieldsOf(order[0]), QStringList{QStringLiteral("file=<file>")});
  EXPECT_EQ(order[1].path, config);
  EXPECT_EQ(order[2].path, password);
}

TEST_F(SyncManagerTest, RoleRulesOfTheProjectCalls) {
  struct Row {
    const char* token;
    const char* what;  // "revisions" or "remove"
    bool allowed;
  };
  // B is no contributor; C administers A's team; D owns another team.
  const Row rows[] = {
      {"tB", "revisions", false}, {"tC", "revisions", false}, {"tA", "revisions", true},
      {"tB", "remove", false},    {"tD", "remove", false},    {"tC", "remove", true},
  };
  // The order of the rows matters: the allowed removal deletes the project, so it has to come
  // last, after the rows that still need s1 on the server.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.token) + " " + row.what);
    SetHttpToken(QString::fromLatin1(row.token));
    Answer answer;
    if (QByteArray(row.what) == "revisions") {
      TSyncManager::GetProjectHistoryVersion(owner.get(), QStringLiteral("s1"),
                                             [&](const QList<TProjectHistoryVersionInfo>& AList) {
                                               answer.called = true;
                                               answer.count = static_cast<int>(AList.size());
                                             },
                                             Fail(answer));
    } else {
      const auto project = Project(QStringLiteral("s1"));
      TSyncManager::RemoveCloudProject(owner.get(), project.get(), [&](TProjectInfo*) { answer.called = true; }, Fail(answer));
      // The project belongs to this branch and the call was given a plain pointer to it, so the
      // wait must end before the branch does.
      ASSERT_TRUE(Wait(answer));
    }
    ASSERT_TRUE(Wait(answer));
    EXPECT_EQ(answer.failed, !row.allowed) << answer.text.toStdString();
    // The project may be gone only after an allowed removal. For revisions the left side is true;
    // for a refused removal the right side is.
    EXPECT_EQ(server.projects.contains(QStringLiteral("s1")), QByteArray(row.what) != "remove" || !row.allowed);
  }

  // Once A adds B, B may work with the project, and B is among A's contacts.
  server.projects[QStringLiteral("s1")] = {QStringLiteral("s1"), {}, 1, 1, {}, {}};
  // The removal by C deleted s1, so it has just been put back with A as its owner. A has to be
  // entered as a contributor too, since the list read below names A first.
  server.projects[QStringLiteral("s1")].share.contributors << QStringLiteral("a@t.test");
  SetHttpToken(QStringLiteral("tA"));
  Answer added, contacts;
  TSyncManager::AddProjectContributor(owner.get(), QStringLiteral("s1"), QStringLiteral("b@t.test"),
                                      [&](const QString&) { added.called = true; }, Fail(added));
  // The contacts are read only after the addition has been answered, because they are expected to
  // contain the address just added.
  ASSERT_TRUE(Wait(added));
  TSyncManager::GetRecentAddContributorsInfo(owner.get(), Members(contacts), Fail(contacts));
  ASSERT_TRUE(Wait(contacts));
  EXPECT_EQ(contacts.text, QStringLiteral("b@t.test;"));
  SetHttpToken(QStringLiteral("tB"));
  Answer contributors;
  TSyncManager::GetContributorsInfo(owner.get(), QStringLiteral("s1"), Members(contributors), Fail(contributors));
  ASSERT_TRUE(Wait(contributors));
  // Read with B's token: the same kind of request that was refused for B above now works, and both
  // contributors appear in the order they were added.
  EXPECT_EQ(contributors.text, QStringLiteral("a@t.test;b@t.test;"));
  // A member who is a contributor still may not remove another's project.
  Answer remove;
  const auto project = Project(QStringLiteral("s1"));
  // With no success procedure, an accepted removal would leave the answer unset and fail the wait.
  TSyncManager::RemoveCloudProject(owner.get(), project.get(), {}, Fail(remove));
  ASSERT_TRUE(Wait(remove));
  EXPECT_TRUE(remove.failed);
}

TEST_F(SyncManagerTest, RevisionsComeNewestFirstAndEachVersionDownloads) {
  Answer list;
  QList<TProjectHistoryVersionInfo> versions;
  TSyncManager::GetProjectHistoryVersion(owner.get(), QStringLiteral("s1"), [&](const QList<TProjectHistoryVersionInfo>& AList) {
    list.called = true;
    versions = AList;
  }, Fail(list));
  ASSERT_TRUE(Wait(list));
  ASSERT_EQ(versions.size(), 3);
  // The server stored versions 1 to 3 in rising order, so index 0 holding "rev 3" shows the order
  // reversed.
  EXPECT_EQ(versions[0].Comments, QStringLiteral("rev 3"));
  EXPECT_EQ(versions[2].Comments, QStringLiteral("rev 1"));
  EXPECT_EQ(versions[1].Owner, QStringLiteral("Ann"));
  EXPECT_TRUE(versions[1].SyncTime.isValid());

  Answer download;
  // Starts below any percentage, so a value of 0 or more later proves that progress was reported
  // at least once.
  int progress = -1;
  QString savePath;
  // The chosen path travels with the call and comes back beside the bytes, so the receiver knows
  // where to store them. Index 1 is the middle revision, hence "bytes of 2".
  TSyncManager::DownloadRevision(owner.get(), QStringLiteral("/chosen.tvlp"), versions[1].DownloadURL,
                                 [&](const QByteArray& AStream, const QString& APath) {
                                   download.called = true;
                                   download.bytes = AStream;
                                   savePath = APath;
                                 },
                                 [&](int APercent) { progress = APercent; }, Fail(download));
  ASSERT_TRUE(Wait(download));
  EXPECT_EQ(download.bytes, QByteArray("bytes of 2"));
  EXPECT_EQ(savePath, QStringLiteral("/chosen.tvlp"));
  EXPECT_GE(progress, 0);

  // A download cut short is a failure with the fixed text.
  StandInReply cut = StandInReply::Text(QByteArray(4096, 'x'), "application/octet-stream");
  // The body is 4096 bytes long, but the connection ends after 100 of them.
  cut.cutAfter = 100;
  Script(QStringLiteral("/revisionfile"), cut);
  Answer failed;
  // The path, the success procedure and the progress procedure may all be empty when a download
  // fails.
  TSyncManager::DownloadRevision(owner.get(), {}, versions[0].DownloadURL, {}, {}, Fail(failed));
  ASSERT_TRUE(Wait(failed));
  EXPECT_EQ(failed.text, Msg(TFeskMessageID::msgRequestFileDownloadError));
}

TEST_F(SyncManagerTest, AProjectDownloadLeavesNoFileWhenCutShortAndNeverRenames) {
  const QString folder = test::MakeTempFolder(QStringLiteral("download"));
  const QString target = folder + QStringLiteral("/Plan_G_.tvlt");
  // Two extra paths on the same server: one sends its full body, the other breaks off after 100 of
  // 4096 bytes.
  server.SetReply(QStringLiteral("/whole"), StandInReply::Text("whole body", "application/octet-stream"));
  StandInReply cut = StandInReply::Text(QByteArray(4096, 'x'), "application/octet-stream");
  cut.cutAfter = 100;
  server.SetReply(QStringLiteral("/cut"), cut);

  Answer broken;
  TSyncManager::DownladProject(owner.get(), target, server.BaseURL() + QStringLiteral("/cut"), {}, {}, Fail(broken));
  ASSERT_TRUE(Wait(broken));
  EXPECT_EQ(broken.text, Msg(TFeskMessageID::msgRequestFileDownloadError));
  // Looks for hidden files as well, so neither a partial target nor a temporary file may remain.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

  Answer whole;
  TSyncManager::DownladProject(owner.get(), target, server.BaseURL() + QStringLiteral("/whole"),
                               [&](const QString& AFile) { whole.called = true; whole.text = AFile; }, {}, Fail(whole));
  ASSERT_TRUE(Wait(whole));
  // The success procedure gets the path that was asked for, which shows that the file was stored
  // under that very name.
  EXPECT_EQ(whole.text, target);
  EXPECT_EQ(test::ReadFileBytes(target), QByteArray("whole body"));

  // A target that cannot be replaced fails; no "name(1)" appears beside it.
  QFile::setPermissions(target, QFileDevice::ReadOwner);
  // Without write permission no file can be created or replaced in the folder. The execute bit
  // stays, because it is needed to reach the entries inside.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  Answer locked;
  TSyncManager::DownladProject(owner.get(), target, server.BaseURL() + QStringLiteral("/whole"), {}, {}, Fail(locked));
  ASSERT_TRUE(Wait(locked));
  // Write permission is given back before the checks, so that the folder can be removed later even
  // if one of them fails.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(locked.failed);
  // The earlier file is still the only one there, under its own name.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Plan_G_.tvlt")});
}

TEST_F(SyncManagerTest, AnOwnerDestroyedBeforeTheReplyHearsNothing) {
  StandInReply held = StandInReply::Json(0);
  // The server takes the request but keeps its reply until ReleaseHeldReplies.
  held.held = true;
  Script(QStringLiteral("/v6/coprojectsync/setpassword"), held);
  Answer answer;
  // The project is a temporary that ends with this statement, so the call has to take what it
  // needs before it returns.
  TSyncManager::ChangeSharePassword(owner.get(), *Project(QStringLiteral("s1")), QStringLiteral("x"), Done(answer), Fail(answer));
  // The request must have reached the server before the owner goes; otherwise the test would cover
  // a call that was not yet under way.
  ASSERT_TRUE(server.WaitForRequests(1));
  owner.reset();
  server.ReleaseHeldReplies();
  test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
  // Waiting for the network and draining posted events gives a late callback every chance to run
  // before the flag is checked.
  test::DrainPostedEvents();
  EXPECT_FALSE(answer.called);
}

TEST_F(SyncManagerTest, WithoutATeamServiceEveryCallAnswersNotAvailable) {
  // The defaults replace the local address set in SetUp, which leaves the calls without a team
  // service to talk to.
  GetServiceSettings() = TServiceSettings::Defaults();
  TURLHelper::RefreshURLs();
  Answer password, revisions, config;
  std::optional<TEnterpriseCallBackInfo> freed;
  TSyncManager::ChangeSharePassword(owner.get(), *Project(QStringLiteral("s1")), QStringLiteral("x"), Done(password), Fail(password));
  TSyncManager::GetProjectHistoryVersion(owner.get(), QStringLiteral("s1"), {}, Fail(revisions));
  TSyncManager::SetHTMLConfig(owner.get(), QStringLiteral("s1"), {}, THtmlOptions(), Done(config), Fail(config));
  TSyncManager::FreeUserAllLockPages(owner.get(), QStringLiteral("s1"), [&](const TEnterpriseCallBackInfo& AInfo) { freed = AInfo; });
  // The answers are waited for and not read at once, so the test holds whether they come directly
  // or through the event loop.
  ASSERT_TRUE(test::WaitUntil([&] { return password.called && revisions.called && config.called && freed.has_value(); }));
  // Three different calls must give the same fixed text; the freeing call, which has no failure
  // procedure, reports code 1 instead.
  for (const Answer* a : {&password, &revisions, &config}) EXPECT_EQ(a->text, QString::fromUtf8(kTeamServiceUnavailable));
  EXPECT_EQ(freed->Code, 1);
  // The local server is still running, so an empty request list proves that nothing was sent at
  // all.
  EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(SyncManagerTest, TheTeamServicesAnswerTheSharingCallsForReal) {
  // Puts the real implementation behind GetTeamServices. Each registration here is paired with
  // UnRegisterTeamServices, so the following tests don't inherit it.
  RegisterTeamServices();
  ITeamServices& services = GetTeamServices();
  std::optional<TTeamReply> reset, notify, contacts;
  QString url, key;
  QList<TTeamMember> people;
  services.ResetCloudURL(owner.get(), QStringLiteral("s1"), [&](const TTeamReply& AReply, const QString& AURL, const QString& AKey) {
    reset = AReply;
    url = AURL;
    key = AKey;
  });
  services.NotifyReview(owner.get(), QStringLiteral("s1"), QStringLiteral("please look"), QStringLiteral("b@t.test"),
                        [&](const TTeamReply& AReply) { notify = AReply; });
  // Set before the contacts call starts. The order, c then b, is not alphabetical, so a sorted
  // result would show up below.
  server.projectCalls.contacts[QStringLiteral("a@t.test")] = QStringList{QStringLiteral("c@t.test"), QStringLiteral("b@t.test")};
  services.GetRecentAddContributorsInfo(owner.get(), [&](const QList<TTeamMember>& AMembers, const TTeamReply& AReply) {
    contacts = AReply;
    people = AMembers;
  });
  // The three calls overlap, and each optional stays empty until its own reply has come.
  ASSERT_TRUE(test::WaitUntil([&] { return reset && notify && contacts; }));
  // Done once all three callbacks have run; the services reference is not used after this.
  UnRegisterTeamServices();
  EXPECT_EQ(reset->Code, 0);
  EXPECT_EQ(key, QStringLiteral("Ks1r1"));
  EXPECT_EQ(url, server.BaseURL() + QStringLiteral("/share/s1r1"));
  EXPECT_EQ(notify->Code, 0);
  ASSERT_EQ(server.projectCalls.notices.size(), 1);
  EXPECT_EQ(server.projectCalls.notices[0].content, QStringLiteral("please look"));
  EXPECT_EQ(server.projectCalls.notices[0].emails, QStringLiteral("b@t.test"));
  EXPECT_EQ(contacts->Code, 0);
  ASSERT_EQ(people.size(), 2);
  // The stored contacts are bare addresses, so the name Cid shows that member details come along
  // with them.
  EXPECT_EQ(people[0].Name, QStringLiteral("Cid"));
  EXPECT_EQ(people[1].Email, QStringLiteral("b@t.test"));

  // A refusal reaches the caller with the service's message.
  SetHttpToken(QStringLiteral("tB"));
  // Registered again, because the first half of the test has removed the services.
  RegisterTeamServices();
  // Empties the first result, so the wait below can end only with the new reply.
  notify.reset();
  GetTeamServices().NotifyReview(owner.get(), QStringLiteral("s1"), {}, {}, [&](const TTeamReply& AReply) { notify = AReply; });
  ASSERT_TRUE(test::WaitUntil([&] { return notify.has_value(); }));
  UnRegisterTeamServices();
  // The refusal arrives through the same callback as a success, told apart by the code: 1 here, 0
  // above.
  EXPECT_EQ(notify->Code, 1);
  EXPECT_EQ(notify->Message, QStringLiteral("You are not a contributor of this project."));
}

}  // namespace
}  // namespace tavlo
