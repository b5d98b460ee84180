#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QTimeZone>
#include <memory>
#include <nlohmann/json.hpp>

#include "cloud/cloud_requests.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

using json = nlohmann::ordered_json;
// Distinctive enough that finding it in a log line cannot be chance.
const QString kToken = QStringLiteral("tok-S3cret");

StandInReply Reply(const QByteArray& ABody) { return StandInReply::Text(ABody, "application/json"); }

// What arrived: "name=value" of each form field or query value, the token aside.
QStringList Fields(const StandInRequest& ARequest) {
  QStringList fields;
  for (const StandInPart& part : ARequest.Parts()) {
    fields << part.name + QLatin1Char('=') + (part.fileName.isEmpty() ? QString::fromUtf8(part.data) : QStringLiteral("<file>"));
  }
  for (const auto& [name, value] : ARequest.query) {
    if (name != QLatin1String("Token") && name != QLatin1String("clientversion")) fields << name + QLatin1Char('=') + value;
  }
  return fields;
}

class CloudRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    InstallMessageStrs(BuiltInTable(2));
    PointServicesAt(server_);
    SetHttpToken(kToken);
  }
  void TearDown() override {
    SetHttpToken(QString());
    ForgetInstalledTexts();
  }
  // The one request the call sent to APath.
  StandInRequest Sent(const QString& APath) {
    EXPECT_TRUE(WaitUntil([&] { return !server_.RequestsTo(APath).isEmpty(); })) << APath.toStdString();
    const QList<StandInRequest> got = server_.RequestsTo(APath);
    return got.isEmpty() ? StandInRequest() : got.first();
  }

  ServiceStandIn server_;
  // Declared after server_ and so destroyed before it: the owner of the calls goes first.
  std::unique_ptr<QObject> owner_ = std::make_unique<QObject>();
};

// One operation: where it should arrive, how to start it, and the fields expected there in order.
struct RequestCase {
  const char* path;
  QByteArray method;
  std::function<void(QObject*)> start;
  QStringList fields;
};

TEST_F(CloudRequestTest, EveryOperationSendsItsMethodPathTokenAndFields) {
  const QString patch = MakeTempFolder(QStringLiteral("req")) + QStringLiteral("/patch.zip");
  WriteFileBytes(patch, "PK");
  // Holds characters with a meaning in an address. Sent without escaping, "ID=a&b=c#x" would
  // arrive as ID "a" and a second value b "c", with the rest cut off.
  const QString cloudID = QStringLiteral("a&b=c#x");
  TCloudProjectInfo info;
  // Only the name is set, so the index field is still sent but has no value.
  info.Name = QStringLiteral("Shop");
  const auto fail = [](const QString&) {};
  const RequestCase cases[] = {
      {"/v6/sync/preSync", "POST",
       [&](QObject* o) { TCloudRequest::GetSyncInfo(o, info, QStringLiteral("P1"), {}, fail); },
       {"title=Shop", "index=", "id=P1"}},
      {"/v6/sync/push", "POST",
       [&](QObject* o) {
         TCloudRequest::Push(o, QStringLiteral("Shop"), patch, QStringLiteral("P1"), QStringLiteral("{}"),
                             QStringLiteral("first"), {}, fail, {});
       },
       {"title=Shop", "patch=<file>", "id=P1", "diff={}", "message=first"}},
      {"/v6/sync/pull", "POST",
       [&](QObject* o) { TCloudRequest::Pull(o, QStringLiteral("Shop"), QStringLiteral("P1"), QStringLiteral("{}"), {}, fail); },
       {"title=Shop", "id=P1", "diff={}"}},
      {"/v6/sync/publish", "GET", [&](QObject* o) { TCloudRequest::Publish(o, cloudID, false, {}, fail); },
       {"ID=" + cloudID}},
      {"/v6/sync/unpublish", "GET", [&](QObject* o) { TCloudRequest::UnPublish(o, cloudID, {}, fail); },
       {"ID=" + cloudID}},
      {"/v6/sync/setpassword", "POST",
       [&](QObject* o) { TCloudRequest::SetSharePassword(o, cloudID, QStringLiteral("pw"), {}, fail); },
       {"ID=" + cloudID, "password=pw"}},
      {"/v6/sync/config", "POST", [&](QObject* o) { TCloudRequest::SetConfig(o, cloudID, QStringLiteral("{\"a\":1}")); },
       {"ID=" + cloudID, "config={\"a\":1}"}},
      {"/v6/sync/list", "GET", [&](QObject* o) { TCloudRequest::RequestCloudProjectList(o, {}, fail); }, {}},
      {"/v6/sync/delete", "GET", [&](QObject* o) { TCloudRequest::RemoveProject(o, cloudID, {}, fail); },
       {"ID=" + cloudID}},
      {"/v6/sync/download", "GET", [&](QObject* o) { TCloudRequest::RequestDownloadURL(o, cloudID, {}, fail); },
       {"ID=" + cloudID}},
      {"/v6/sync/exists", "POST",
       [&](QObject* o) { TCloudRequest::CheckProjectExist(o, QStringLiteral("Shop"), QStringLiteral("P1"), {}, fail); },
       {"title=Shop", "id=P1"}},
      {"/v6/upload/image", "POST", [&](QObject* o) { TCloudRequest::UploadImage(o, patch, {}, fail); }, {"file=<file>"}},
      {"/v6/sync/revisions2", "GET",
       [&](QObject* o) {
         // Static, because the answer arrives after this lambda has returned and a local object
         // would be gone by then. The same holds for the reset case below.
         static TCloudProjectNet net;
         net.GetProjectInfoList(o, QStringLiteral("Shop"), {}, cloudID);
       },
       {"title=Shop", "ID=" + cloudID}},
      {"/v6/sync/resetshareinfo", "POST",
       [&](QObject* o) {
         static TCloudProjectNet net;
         net.ResetProjectURL(o, cloudID, {});
       },
       {"ID=" + cloudID}},
  };
  // Opened before the first call, so it sees the log lines of all of them.
  LogCapture log;
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.path);
    // Set before the call starts, so the request finds its reply waiting.
    server_.SetReply(QString::fromLatin1(c.path), StandInReply::Json(0, QStringLiteral("ok")));
    c.start(owner_.get());
    const StandInRequest request = Sent(QString::fromLatin1(c.path));
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.QueryValue(QStringLiteral("Token")), kToken) << "the token travels in the query";
    QStringList fields = Fields(request);
    // These fields carry the time of the call and differ from run to run, so they are left out of
    // the comparison.
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const QString& f) { return f.startsWith(QStringLiteral("currentTime=")) || f.startsWith(QStringLiteral("updateTime=")); }),
                 fields.end());
    EXPECT_EQ(fields, c.fields);
  }
  // Let every answer come in, then look at the log.
  DrainPostedEvents();
  // The token is part of each request's address, so logging an address in full would show up here.
  for (const QString& line : log.Lines()) EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
}

TEST_F(CloudRequestTest, RevisionsComeOldestFirstAndAFailureStillAnswers) {
  struct Case {
    const char* name;
    StandInReply reply;
    int code;
    QString message;
    QStringList comments;
  };
  // The service sends A, B, C from newest to oldest and the list must come out as C, B, A, so C of
  // 1 January gets version 1 and A of 3 January gets version 3. The "*" stands for any message
  // that is not empty.
  const Case cases[] = {
      {"three revisions newest first",
       Reply(R"({"code":0,"revisions":[{"Message":"A","AddTime":"2020-01-03T10:00:00.000Z","URL":"u3","PreviewURL":"-"},)"
             R"({"Message":"B","AddTime":"2020-01-02T10:00:00.000Z"},{"Message":"C","AddTime":"2020-01-01T10:00:00.000Z"}]})"),
       0, QString(), {"C", "B", "A"}},
      {"a refusal", StandInReply::Json(5, QStringLiteral("no such project")), 5, QStringLiteral("no such project"), {}},
      {"a server error page", StandInReply::Text("<html>oops</html>", "text/html", 500), 1, QStringLiteral("*"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.SetReply(QStringLiteral("/v6/sync/revisions2"), c.reply);
    TCloudProjectNet net;
    bool answered = false;
    TCloudRevisionList list;
    TNetCallBackInfo info;
    // The callback must also run after a failure, with an empty list and a code other than 0;
    // otherwise the wait below would run out.
    net.GetProjectInfoList(owner_.get(), QStringLiteral("Shop"),
                           [&](const TCloudRevisionList& AList, const TNetCallBackInfo& AInfo) {
                             answered = true;
                             list = AList;
                             info = AInfo;
                           },
                           QStringLiteral("c1"));
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    EXPECT_EQ(info.Code, c.code);
    if (c.message != QLatin1String("*")) {
      EXPECT_EQ(info.ServerMessage, c.message);
    } else {
      EXPECT_FALSE(info.ServerMessage.isEmpty());
    }
    QStringList comments;
    for (const TCloudRevisionInfo& r : list) comments << r.Comments;
    EXPECT_EQ(comments, c.comments);
    if (!list.isEmpty()) {
      EXPECT_EQ(list.first().Version, 1);
      EXPECT_EQ(list.last().Version, 3);
      EXPECT_EQ(list.last().PreviewURL, QStringLiteral("-"));
      // The Z in the service's time means UTC, so it must not be read as local time.
      EXPECT_EQ(list.last().SyncTime, QDateTime(QDate(2020, 1, 3), QTime(10, 0), QTimeZone::utc()));
    }
  }
}

TEST_F(CloudRequestTest, AResetHandsOverThePayloadOrTheFailure) {
  struct Case {
    const char* name;
    StandInReply reply;
    int code;
    QString url, key, message;
  };
  // The refusal carries an address and a key as well, but with a code other than 0 neither may be
  // handed over. A page with status 500 gives code 1 and the program's own text.
  const Case cases[] = {
      {"success", StandInReply::Json(0, QString(), R"({"URL":"https://s/x","Key":"K9"})"), 0, "https://s/x", "K9", ""},
      {"refused", StandInReply::Json(3, QStringLiteral("quota"), R"({"URL":"https://s/x","Key":"K9"})"), 3, "", "",
       "quota"},
      {"server error", StandInReply::Text("<html/>", "text/html", 500), 1, "", "", "Failed to reset the link."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.SetReply(QStringLiteral("/v6/sync/resetshareinfo"), c.reply);
    TCloudProjectNet net;
    // Stays empty until the callback runs, which tells no answer from an answer with empty
    // members.
    std::optional<TCloudProjectResetURLCallBackInfo> got;
    net.ResetProjectURL(owner_.get(), QStringLiteral("c1"), [&](const TCloudProjectResetURLCallBackInfo& AInfo) { got = AInfo; });
    ASSERT_TRUE(WaitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->Code, c.code);
    EXPECT_EQ(got->URL, c.url);
    EXPECT_EQ(got->Key, c.key);
    // The success case leaves its message empty, and it is then not checked.
    if (!c.message.isEmpty()) {
      EXPECT_EQ(got->ServerMessage, c.message);
    }
  }
}

TEST_F(CloudRequestTest, AProjectListReadsEachProjectAndAnEmptyArrayGivesNone) {
  for (const QByteArray& body : {QByteArray(R"({"code":0,"projects":[{"ID":"c1","Title":"One","Platform":"MtWeb","Key":"k"},{"ID":"c2"}]})"),
                                 QByteArray(R"({"code":0,"projects":[]})")}) {
    server_.SetReply(QStringLiteral("/v6/sync/list"), Reply(body));
    // An empty list is a valid answer here, so the optional is needed to tell it from no answer
    // yet.
    std::optional<QList<TCloudProjectInfo>> got;
    TCloudRequest::RequestCloudProjectList(owner_.get(), [&](const QList<TCloudProjectInfo>& AList) { got = AList; }, {});
    ASSERT_TRUE(WaitUntil([&] { return got.has_value(); }));
    if (body.contains("c1")) {
      ASSERT_EQ(got->size(), 2);
      EXPECT_EQ(got->at(0).Name, QStringLiteral("One"));
      // The reply carries the key "k", but the project is a web project and so loses it.
      EXPECT_TRUE(got->at(0).key.isEmpty());
      EXPECT_EQ(got->at(1).ID, QStringLiteral("c2"));
    } else {
      EXPECT_TRUE(got->isEmpty());
    }
  }
}

// Replies no service should send are bad replies told in the user's words, and a
// project larger than a reply held in memory downloads whole onto its file.
TEST_F(CloudRequestTest, BadRepliesFailInPlainWordsAndLargeProjectsDownloadWhole) {
  // The first reply stops inside a member name. The second is valid JSON, but 1e300 seconds is far
  // beyond what a 64-bit integer can hold.
  const struct {
    const char* name;
    QByteArray body;
    QString message;
  } cases[] = {
      {"cut off", R"({"code":0,"projects":[{"ID":"c1","Ti)",
       QStringLiteral("The service's reply could not be read: it is incomplete or damaged.")},
      {"a time out of range", R"({"code":0,"projects":[{"ID":"c1","LatestVersionTime":1e300}]})",
       QStringLiteral("The service's reply holds a time out of range.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.SetReply(QStringLiteral("/v6/sync/list"), Reply(c.body));
    bool listed = false;
    std::optional<QString> failure;
    TCloudRequest::RequestCloudProjectList(
        owner_.get(), [&](const QList<TCloudProjectInfo>&) { listed = true; }, [&](const QString& AText) { failure = AText; });
    // Ends on either callback, so a bad reply wrongly taken as a list fails at once and does not
    // have to wait for the time to run out.
    ASSERT_TRUE(WaitUntil([&] { return listed || failure.has_value(); }));
    EXPECT_FALSE(listed);
    EXPECT_EQ(failure.value_or(QString()), c.message);
  }

  // 70 * 1024 * 1024 gives 73400320 bytes. They are all alike but for one, whose position shows if
  // that stretch was moved or written twice.
  QByteArray project(70 * 1024 * 1024, 'p');
  project[12345] = 'x';
  server_.SetReply(QStringLiteral("/files/big.rp"), StandInReply::Text(project, "application/octet-stream"));
  const QString target = MakeTempFolder(QStringLiteral("cloud")) + QStringLiteral("/big.rp");
  TCloudProjectNet net;
  std::optional<TNetCallBackInfo> got;
  // The address of the file is passed in directly, so the only reply this part sets is the file
  // itself.
  net.DownloadProject(owner_.get(), QStringLiteral("c1"), {}, [&](const TNetCallBackInfo& AInfo) { got = AInfo; }, target,
                      server_.BaseURL() + QStringLiteral("/files/big.rp"));
  ASSERT_TRUE(WaitUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->Code, 0) << got->ServerMessage.toStdString();
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Comparing sizes first tells a file that was cut short from one whose contents changed.
  EXPECT_EQ(file.size(), project.size());
  EXPECT_TRUE(file.readAll() == project);
}

}  // namespace
}  // namespace tavlo::test
