// The team synchronisation client against the loopback stand-in.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"
#include "team/enterprise_sync.h"

namespace tavlo {
namespace {

using test::StandInReply;

// Runs the team synchronisation client against a loopback server and checks both the requests it
// sends and the answers it hands back. A test sets the reply for a path, starts an operation whose
// callback fills an Outcome, waits for that callback and then compares. Callbacks hold their
// Outcome by reference, so it must outlive the call. The fixture points the global service
// settings, addresses and token at the server and puts them back afterwards. ReadFile returns a
// marker text for a file it cannot open, so that this is not mistaken for an empty body.
QByteArray ReadFile(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// One record serves the callbacks of all operations, and each callback fills only the fields it
// has values for. The others keep their defaults, so a check on them says nothing about the call.
struct Outcome {
  bool called = false;
  TEnterpriseCallBackInfo result;
  TSyncCheckInfo info;
  // Unset when the callback got a null file pointer. An empty file would give an empty array
  // instead, which keeps the two cases apart.
  std::optional<QByteArray> stream;
  QString streamFile;  // where the body was handed over
  bool isIndex = false;
  QString syncID;
  QString pages;
  bool newer = false;
  // -1 stands for a null list pointer and 0 for a list without entries.
  int locks = -1;
};

class EnterpriseSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    // Comes after ApiBase is set, so that the addresses are rebuilt from the loopback server's
    // base.
    TURLHelper::RefreshURLs();
    // The token is made of characters that have a meaning in a query. Sent unescaped, the & would
    // end the value after "a+b" and start a second field named c.
    SetHttpToken(QStringLiteral("a+b&c=/"));
    owner = std::make_unique<QObject>();
    // The operations upload from a path, so a real file with some content has to be on disk.
    file = test::MakeTempFolder(QStringLiteral("sync")) + QStringLiteral("/index.tvlk");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<project/>");
  }
  void TearDown() override {
    // The owner goes first, which drops the calls still running for it. The global token and
    // settings are put back only after the wait for the network services to finish.
    owner.reset();
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // Callers put this in ASSERT_TRUE, so a callback that never comes ends the test before default
  // values are compared.
  bool Wait(const Outcome& AOutcome) { return test::WaitUntil([&] { return AOutcome.called; }); }
  // Returns before the answer is there. The caller has to keep AOutcome alive until the callback
  // has run or the owner is destroyed.
  void CheckInto(Outcome& AOutcome) {
    client.Check(owner.get(), file, QStringLiteral("s1"),
                 [&](const TSyncCheckInfo& AInfo, const QString&, const TFeskEnterpriseSync::TPublishProc&,
                     const TEnterpriseCallBackInfo& AResult) {
                   AOutcome.called = true;
                   AOutcome.info = AInfo;
                   AOutcome.result = AResult;
                 },
                 {});
  }
  // Builds the callback shared by GetPages and Merge. The body is read inside the callback because
  // the file is deleted once it returns; the path is kept so that a test can check the deletion.
  TFeskEnterpriseSync::TDownloadProc DownloadInto(Outcome& AOutcome) {
    return [&](const QString* AFile, bool AIsIndex, const TEnterpriseCallBackInfo& AResult) {
      AOutcome.called = true;
      AOutcome.result = AResult;
      AOutcome.isIndex = AIsIndex;
      if (AFile != nullptr) {
        AOutcome.stream = ReadFile(*AFile);
        AOutcome.streamFile = *AFile;
      }
    };
  }
  QString Url(const char* APath) { return server.BaseURL() + QLatin1String(APath); }

  // Declared before the client and therefore destroyed after it.
  test::ServiceStandIn server;
  TFeskEnterpriseSync client;
  std::unique_ptr<QObject> owner;
  QString file;
};

TEST_F(EnterpriseSyncTest, EachOperationSendsItsMethodPathAndFieldsInOrderWithTheWholeToken) {
  // The refusals with code 5 end pull, merge and push after their first request, so no download
  // follows and each path sees one request.
  server.SetReply(QStringLiteral("/v6/coprojectsync/check"), StandInReply::Json(2, QStringLiteral("same")));
  server.SetReply(QStringLiteral("/v6/coprojectsync/pull"), StandInReply::Json(5, QStringLiteral("no")));
  server.SetReply(QStringLiteral("/v6/coprojectsync/merge"), StandInReply::Json(5, QStringLiteral("no")));
  server.SetReply(QStringLiteral("/v6/coprojectsync/push"), StandInReply::Json(5, QStringLiteral("no")));
  server.SetReply(QStringLiteral("/v6/coprojectsync/hasnewerversion"),
                  StandInReply::Json(0, {}, R"({"hasNewerVersion":true})"));
  server.SetReply(QStringLiteral("/v6/coprojectlock/lock"), StandInReply::Json(0));
  server.SetReply(QStringLiteral("/v6/coprojectlock/freelock"), StandInReply::Json(0));
  server.SetReply(QStringLiteral("/v6/coprojectlock/getlocks"), StandInReply::Json(3, QStringLiteral("x")));
  // Each of the eight calls gets its own Outcome, because they are all started before the first
  // wait and may finish in any order.
  Outcome check, pull, merge, push, version, lock, unlock, locks;
  CheckInto(check);
  client.GetPages(owner.get(), QStringLiteral("s1"), QStringLiteral("c"), QStringLiteral("mine"), 4, file,
                  DownloadInto(pull));
  client.Merge(owner.get(), QStringLiteral("s1"), QStringLiteral("c"), QStringLiteral("theirs"), 4, file, file,
               DownloadInto(merge));
  client.Push(owner.get(), QStringLiteral("first"), file,
              [&](const QString&, const QString*, const TEnterpriseCallBackInfo& AResult) {
                push.called = true;
                push.result = AResult;
              });
  client.CheckNewVersion(owner.get(), QStringLiteral("s1"), 3, [&](bool ANewer, const TEnterpriseCallBackInfo& AResult) {
    version.called = true;
    version.newer = ANewer;
    version.result = AResult;
  });
  client.LockPage(owner.get(), QStringLiteral("s1"), QStringLiteral("p1,p2"),
                  [&](const QString& APages, const TEnterpriseCallBackInfo& AResult) {
                    lock.called = true;
                    lock.pages = APages;
                    lock.result = AResult;
                  });
  client.UnLockPage(owner.get(), QStringLiteral("s1"), QStringLiteral("p1"),
                    [&](const QString&, const TEnterpriseCallBackInfo&) { unlock.called = true; });
  client.GetPagesLockInfo(owner.get(), QStringLiteral("s1"),
                          [&](const QList<TEnterprisePageLockInfo>* ALocks, const TEnterpriseCallBackInfo& AResult) {
                            locks.called = true;
                            // Keeps a null list apart from an empty one, which the last check of
                            // this test relies on.
                            locks.locks = ALocks != nullptr ? static_cast<int>(ALocks->size()) : -1;
                            locks.result = AResult;
                          });
  for (Outcome* o : {&check, &pull, &merge, &push, &version, &lock, &unlock, &locks}) ASSERT_TRUE(Wait(*o));

  struct Row {
    const char* path;
    QByteArray method;
    QStringList fields;  // multipart parts, form fields or query names besides Token
  };
  const Row rows[] = {
      {"/v6/coprojectsync/check", "POST", {"file", "id"}},
      {"/v6/coprojectsync/pull", "POST", {"id", "message", "baseVersion", "choose", "diff"}},
      {"/v6/coprojectsync/merge", "POST", {"id", "message", "baseVersion", "choose", "diff", "file"}},
      {"/v6/coprojectsync/push", "POST", {"file", "message"}},
      {"/v6/coprojectsync/hasnewerversion", "GET", {"Token", "id", "version"}},
      {"/v6/coprojectlock/lock", "POST", {"id", "pageIDs"}},
      {"/v6/coprojectlock/freelock", "POST", {"id", "pageIDs"}},
      {"/v6/coprojectlock/getlocks", "GET", {"Token", "id"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const auto requests = server.RequestsTo(QString::fromLatin1(row.path));
    // Has to be an ASSERT, since front() below needs an element.
    ASSERT_EQ(requests.size(), 1);
    const test::StandInRequest& r = requests.front();
    EXPECT_EQ(r.method, row.method);
    // Read back decoded from the query, for POST requests as well as GET. This is why the POST
    // rows do not list Token among their fields.
    EXPECT_EQ(r.QueryValue(QStringLiteral("Token")), QStringLiteral("a+b&c=/"));
    QStringList names;
    // A GET carries its fields in the query next to the token, so here Token is part of the
    // expected names. POST bodies are read as multipart parts or as form fields, depending on
    // their content type.
    if (r.method == "GET") {
      names = r.QueryNames();
    } else if (r.Header("Content-Type").startsWith("multipart/")) {
      for (const test::StandInPart& part : r.Parts()) names << part.name;
    } else {
      for (const auto& [name, value] : r.FormFields()) names << name;
    }
    // Comparing the lists also compares the order of the fields.
    EXPECT_EQ(names, row.fields);
  }
  const auto pullParts = server.RequestsTo(QStringLiteral("/v6/coprojectsync/pull")).front().Parts();
  // The indexes follow the pull row above: id 0, message 1, baseVersion 2, choose 3, diff 4.
  EXPECT_EQ(pullParts[2].data, QByteArray("4"));
  EXPECT_EQ(pullParts[3].data, QByteArray("mine"));
  EXPECT_FALSE(pullParts[4].fileName.isEmpty()) << "the difference goes as a file";
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectlock/lock")).front().FormFields().at(1).second,
            QStringLiteral("p1,p2"));

  EXPECT_EQ(check.result.Code, 2);
  EXPECT_EQ(check.result.ServerMessage, QStringLiteral("same"));
  // The refusal brought no payload, and the info handed over then reports no page conflict.
  EXPECT_FALSE(check.info.PageHasConflict());
  EXPECT_EQ(pull.result.Code, 5);
  EXPECT_FALSE(pull.stream);
  EXPECT_TRUE(version.newer);
  EXPECT_EQ(lock.pages, QStringLiteral("p1,p2"));
  EXPECT_EQ(locks.result.Code, 3);
  EXPECT_EQ(locks.locks, 0) << "a refused list is an empty list";
}

// Merge takes two requests here: the reply names an address, and the client downloads the body
// from it before it calls back. A patch address wins over an index address, and isIndex tells the
// caller which of them was fetched.
TEST_F(EnterpriseSyncTest, PullAndMergeFetchThePatchOrTheIndexTheReplyNames) {
  server.SetReply(QStringLiteral("/files/patch"), StandInReply::Text("PATCH", "application/octet-stream"));
  server.SetReply(QStringLiteral("/files/index"), StandInReply::Text("INDEX", "application/octet-stream"));
  struct Row {
    const char* name;
    QByteArray payload;  // empty: no payload
    int code;
    std::optional<QByteArray> stream;
    bool isIndex;
  };
  // Names both addresses, so the row shows that the patch is preferred. The next payload leaves
  // the patch empty, which makes the client fall back to the index.
  const QByteArray patch = "{\"patch\":\"" + Url("/files/patch").toUtf8() + "\",\"index\":\"" +
                           Url("/files/index").toUtf8() + "\"}";
  const QByteArray index = "{\"patch\":\"\",\"index\":\"" + Url("/files/index").toUtf8() + "\"}";
  // No reply is set for this path, so the download fails although the merge itself was answered
  // with code 0.
  const QByteArray gone = "{\"patch\":\"" + Url("/files/gone").toUtf8() + "\"}";
  // A reply without payload stays a success with code 0 and no file, while a failed download turns
  // the success into code 1.
  const Row rows[] = {
      {"a patch", patch, 0, QByteArray("PATCH"), false},
      {"an index", index, 0, QByteArray("INDEX"), true},
      {"no payload", {}, 0, std::nullopt, false},
      {"the download fails", gone, 1, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    server.SetReply(QStringLiteral("/v6/coprojectsync/merge"), StandInReply::Json(0, {}, row.payload));
    Outcome merge;
    client.Merge(owner.get(), QStringLiteral("s1"), {}, QStringLiteral("mine"), 1, file, file, DownloadInto(merge));
    ASSERT_TRUE(Wait(merge));
    EXPECT_EQ(merge.result.Code, row.code);
    // Compares two optionals: a row without a stream matches only if no file was handed over.
    EXPECT_EQ(merge.stream, row.stream);
    EXPECT_EQ(merge.isIndex, row.isIndex);
    // The body came as a file of the sync folder, gone once the call returned.
    if (row.stream) {
      // The file must lie directly in the work folder, not in a folder below it.
      EXPECT_EQ(QFileInfo(merge.streamFile).absolutePath(), QFileInfo(TeamSyncWorkFolder()).absoluteFilePath());
      EXPECT_FALSE(QFileInfo::exists(merge.streamFile));
    }
    // Checked for each row, so a failed download must not leave a partial file behind either.
    EXPECT_TRUE(QDir(TeamSyncWorkFolder()).entryList(QDir::Files).isEmpty());
    if (row.code == 1) {
      EXPECT_EQ(merge.result.ServerMessage, QStringLiteral("Failed to download file."));
    }
  }
}

TEST_F(EnterpriseSyncTest, EveryFailureReachesTheProcedureWithTheOperationsText) {
  struct Row {
    const char* name;
    StandInReply reply;
    int code;
    QString message;
  };
  // The first three rows get code 1 and the client's own text for the operation. The third is a
  // success by its code, but without an index address a push counts as failed. Only the refusal
  // keeps the code and message the service sent.
  const Row rows[] = {
      {"HTTP 500 with HTML", StandInReply::Text("<html>oops</html>", "text/html", 500), 1,
       QStringLiteral("Failed to upload file.")},
      {"no JSON object", StandInReply::Text("[1,2]", "application/json"), 1, QStringLiteral("Failed to upload file.")},
      {"success without index", StandInReply::Json(0, {}, R"({"indexURL":"","projectID":"s9"})"), 1,
       QStringLiteral("Failed to upload file.")},
      {"the service's refusal", StandInReply::Json(5, QStringLiteral("Refused.")), 5, QStringLiteral("Refused.")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    server.SetReply(QStringLiteral("/v6/coprojectsync/push"), row.reply);
    Outcome push;
    client.Push(owner.get(), {}, file,
                [&](const QString& AID, const QString* AFile, const TEnterpriseCallBackInfo& AResult) {
                  push.called = true;
                  push.syncID = AID;
                  push.result = AResult;
                  if (AFile != nullptr) push.stream = ReadFile(*AFile);
                });
    ASSERT_TRUE(Wait(push));
    EXPECT_EQ(push.result.Code, row.code);
    EXPECT_EQ(push.result.ServerMessage, row.message);
    EXPECT_FALSE(push.stream);
  }
  // The same kind of failure gives another text here, because the text belongs to the operation
  // and not to the cause.
  server.SetReply(QStringLiteral("/v6/coprojectsync/check"), StandInReply::Text("not json", "text/plain"));
  Outcome check;
  CheckInto(check);
  ASSERT_TRUE(Wait(check));
  EXPECT_EQ(check.result.Code, 1);
  EXPECT_EQ(check.result.ServerMessage, QStringLiteral("Failed to detect sync information."));

  // A read that never ends fails once the time-out has passed.
  StandInReply held = StandInReply::Json(0);
  // The server keeps this reply back until ReleaseHeldReplies, so only the client's time-out can
  // end the call.
  held.held = true;
  server.SetReply(QStringLiteral("/v6/coprojectsync/pull"), held);
  // Applies to this test alone, since each test gets a new fixture and with it a new client.
  client.SetReadTimeout(300);
  Outcome pull;
  client.GetPages(owner.get(), QStringLiteral("s1"), {}, QStringLiteral("mine"), 1, file, DownloadInto(pull));
  ASSERT_TRUE(Wait(pull));
  EXPECT_EQ(pull.result.Code, 1);
  EXPECT_EQ(pull.result.ServerMessage, QStringLiteral("Failed to get the update package for merging the file."));
  // Released only after the failure was checked, so the late reply cannot be what ended the call.
  server.ReleaseHeldReplies();
}

// Replies no service should send fail the operation they answer, with the
// service's own message where an error reply brings one.
TEST_F(EnterpriseSyncTest, HostileRepliesFailTheOperationTheyAnswer) {
  // An HTTP 500 that still carries the service's JSON. Unlike the HTML page in the test above, its
  // code 9 and its message reach the caller in place of the general text.
  StandInReply refused = StandInReply::Json(9, QStringLiteral("Merge refused: the page is locked."));
  refused.status = 500;
  // The 200000 opening brackets are all closed again, so the JSON is well formed and only its
  // depth can make the client refuse it.
  const QByteArray deep = "{\"code\":0,\"payload\":" + QByteArray(200000, '[') + QByteArray(200000, ']') + "}";
  // A code of 1e300 fits no integer type, and converting it to one is undefined in C++. The row
  // expects it to be treated like an unreadable reply, with code 1 and the operation's text, and
  // its message "x" to be dropped.
  const struct {
    const char* name;
    StandInReply reply;
    int code;
    QString message;
  } rows[] = {
      {"an error status with the service's envelope", refused, 9, QStringLiteral("Merge refused: the page is locked.")},
      {"a code out of range", StandInReply::Text(R"({"code":1e300,"message":"x"})", "application/json"), 1,
       QStringLiteral("Failed to merge file.")},
      {"nested past any service reply", StandInReply::Text(deep, "application/json"), 1,
       QStringLiteral("Failed to merge file.")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    server.SetReply(QStringLiteral("/v6/coprojectsync/merge"), row.reply);
    Outcome merge;
    client.Merge(owner.get(), QStringLiteral("s1"), {}, QStringLiteral("mine"), 1, file, file, DownloadInto(merge));
    ASSERT_TRUE(Wait(merge));
    EXPECT_EQ(merge.result.Code, row.code);
    EXPECT_EQ(merge.result.ServerMessage, row.message);
    EXPECT_FALSE(merge.stream);
  }

  // The reply reports success, but one user number is out of range. The whole list is then given
  // up: the callback gets code 1 and a null pointer, whereas a refusal by the service gives an
  // empty list.
  server.SetReply(QStringLiteral("/v6/coprojectlock/getlocks"),
                  StandInReply::Json(0, {}, R"({"locks":[{"pageID":"p1","userID":1e300}]})"));
  Outcome locks;
  client.GetPagesLockInfo(owner.get(), QStringLiteral("s1"),
                          [&](const QList<TEnterprisePageLockInfo>* AList, const TEnterpriseCallBackInfo& AResult) {
                            locks.called = true;
                            locks.result = AResult;
                            locks.locks = AList != nullptr ? static_cast<int>(AList->size()) : -1;
                          });
  ASSERT_TRUE(Wait(locks));
  EXPECT_EQ(locks.result.Code, 1);
  EXPECT_EQ(locks.locks, -1);
}

// Covers two ways a call can end without a reply being used: its owner is gone, or the configured
// address offers no service to ask.
TEST_F(EnterpriseSyncTest, ADestroyedOwnerHearsNothingAndNoServiceAnswersNotAvailable) {
  StandInReply held = StandInReply::Json(2);
  held.held = true;
  server.SetReply(QStringLiteral("/v6/coprojectsync/check"), held);
  Outcome check;
  CheckInto(check);
  // Waits until the request has arrived, so the owner is destroyed while the call is under way and
  // not before it was sent.
  ASSERT_TRUE(server.WaitForRequests(1));
  owner.reset();
  server.ReleaseHeldReplies();
  // Once the count is back to 0 no call is left that could still answer, so the check that follows
  // is not merely made too early.
  EXPECT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  EXPECT_FALSE(check.called);

  owner = std::make_unique<QObject>();
  // Points the client away from the loopback server. The addresses have to be refreshed again for
  // the change to take effect.
  GetServiceSettings().ApiBase = QStringLiteral("https://api.tavlo.example/v6");
  TURLHelper::RefreshURLs();
  Outcome unavailable;
  CheckInto(unavailable);
  EXPECT_FALSE(unavailable.called) << "answers come after the call returned";
  ASSERT_TRUE(Wait(unavailable));
  EXPECT_EQ(unavailable.result.Code, 1);
  EXPECT_EQ(unavailable.result.ServerMessage, QStringLiteral("The collaboration service is not available."));
  // The one request is that of the first Check; the second was answered without reaching the
  // server.
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectsync/check")).size(), 1);
}

}  // namespace
}  // namespace tavlo
