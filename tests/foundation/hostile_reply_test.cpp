#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <nlohmann/json.hpp>

#include "foundation/http_call.h"
#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/service_reply.h"
#include "foundation/transfer_components.h"
#include "http_test_support.h"
#include "support/hostile_http_server.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::HostileHttpServer;
using test::HostileReply;
using test::ServiceStandIn;
using test::StandInReply;
using test::WaitUntil;

QByteArray Nested(int levels, const QByteArray& inner = "1") {
  return QByteArray(levels, '[') + inner + QByteArray(levels, ']');
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class HostileReplies : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    test::InstallRequestTexts();
    test::PointServicesAt(server_);
    folder_ = test::MakeTempFolder(QStringLiteral("hostile"));
  }
  void TearDown() override { InstallMessageStrs(TFeskMessageStrs()); }

  // A service call's failure text (empty when it succeeded).
  QString CallFails(const QString& path, bool post, std::function<void(const nlohmann::ordered_json&)> use = {}) {
    auto* call = new THTTP(&owner_, server_.ApiBase() + path);
    QPointer<THTTP> guard(call);
    QString failure;
    bool succeeded = false;
    call->OnSuccess = [&](const nlohmann::ordered_json& reply) {
      if (use) use(reply);
      succeeded = true;
    };
    call->OnFail = [&](const QString& text) { failure = text; };
    post ? call->Post() : call->Get();
    EXPECT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_NE(succeeded, !failure.isEmpty());
    return failure;
  }

  ServiceStandIn server_;
  QObject owner_;
  QString folder_;
};

TEST(ReplyDepth, CountsBracketsOutsideStringsOnly) {
  const struct {
    const char* text;
    int depth;
  } cases[] = {
      {"1", 0},
      {"{\"a\":[1,{\"b\":[]}]}", 4},
      {"\"[[[[\"", 0},
      {"[\"\\\"[[[\", {}]", 2},
      {"]]][[", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text;
  EXPECT_EQ(JsonNestingDepth(Nested(100000).toStdString(), 256), 257);
}

// A reply nested far deeper than any service answer is refused where it arrives,
// before a reader copies or walks it; the signed login check walks it at once.
TEST_F(HostileReplies, DeeplyNestedRepliesFailInsteadOfCrashing) {
  server_.SetReply(QStringLiteral("/v6/deep"),
                   StandInReply::Text("{\"code\":0,\"payload\":" + Nested(200000) + "}", "application/json"));
  EXPECT_EQ(CallFails(QStringLiteral("/deep"), false,
                      [](const nlohmann::ordered_json& reply) {
                        nlohmann::ordered_json copy = reply;  // readers copy payloads
                        (void)copy;
                      }),
            QStringLiteral("The reply is nested deeper than 256 levels."));

  server_.SetReply(QStringLiteral("/v6/login"),
                   StandInReply::Text("{\"code\":0,\"payload\":" + Nested(50000) + ",\"sign\":\"x\"}",
                                      "application/json"));
  auto* request = new THttpRequest(server_.ApiBase() + QStringLiteral("/login"));
  request->SetSignatureMode(TSignatureMode::smSignParameterAndContent);
  QPointer<THttpRequest> guard(request);
  bool failed = false;
  request->FailProc = [&](THttpError) { failed = true; };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  EXPECT_TRUE(failed);

  // A deep reply within the bound is an ordinary reply.
  server_.SetReply(QStringLiteral("/v6/fine"),
                   StandInReply::Text("{\"code\":0,\"payload\":" + Nested(200) + "}", "application/json"));
  EXPECT_EQ(CallFails(QStringLiteral("/fine"), false), QString());
}

// A failing reply's own message is what the user is told, also when the service
// answers with an error status; a long one is shortened first.
TEST_F(HostileReplies, ServiceMessagesOfFailedRepliesReachTheCallerShortened) {
  StandInReply quota = StandInReply::Json(12, QStringLiteral("Quota exceeded."));
  quota.status = 500;
  server_.SetReply(QStringLiteral("/v6/quota"), quota);
  const QString huge(200000, QLatin1Char('m'));
  server_.SetReply(QStringLiteral("/v6/huge"), StandInReply::Json(5, huge));
  StandInReply bare = StandInReply::Text("<html>busy</html>", "text/html", 503);
  server_.SetReply(QStringLiteral("/v6/bare"), bare);

  EXPECT_EQ(CallFails(QStringLiteral("/quota"), true), QStringLiteral("Quota exceeded."));
  EXPECT_EQ(CallFails(QStringLiteral("/bare"), true), QStringLiteral("Unknown error"));
  const QString shown = CallFails(QStringLiteral("/huge"), false);
  EXPECT_LE(shown.size(), kMaxShownPeerText + 1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("mmmm")));

  for (const QString& path : {QStringLiteral("/quota"), QStringLiteral("/huge")}) {
    auto* upload = new TFileUpload(&owner_);
    QPointer<TFileUpload> guard(upload);
    QString failure;
    upload->Upload(server_.ApiBase() + path, {MakeHeaderParam(QStringLiteral("a"), 1)}, nullptr,
                   [&](const QString& text) { failure = text; }, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    if (path == QStringLiteral("/quota")) {
      EXPECT_EQ(failure, QStringLiteral("Quota exceeded."));
    }
    EXPECT_LE(failure.size(), kMaxShownPeerText + 1) << path.toStdString();
  }
}

// A reply that never ends is cut at the request's cap, for an upload's reply as
// for a download; the download never reaches its file.
TEST_F(HostileReplies, EndlessRepliesStopAtTheirCaps) {
  constexpr qint64 kEndless = 512LL * 1024 * 1024;
  {
    HostileReply endless;
    endless.body = "{\"code\":0,\"message\":\"";
    endless.endlessBytes = kEndless;
    endless.filler = 'a';
    HostileHttpServer peer(endless);
    ASSERT_TRUE(peer.isListening());
    QFile file(folder_ + QStringLiteral("/part.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1024, 'p'));
    file.close();
    auto* upload = new TFileUploader(peer.URL());
    upload->AddFormHeader(QStringLiteral("file"), file.fileName(), TFormHeaderType::FhFile);
    QPointer<TFileUploader> guard(upload);
    bool completed = false;
    bool failed = false;
    upload->OnCompleteProc = [&] { completed = true; };
    upload->OnFailedProc = [&] { failed = true; };
    upload->Start();
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(completed);
    EXPECT_LT(peer.FillerSent(), kEndless);
  }
  {
    HostileHttpServer peer(HostileReply{.head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n",
                                        .body = {},
                                        .endlessBytes = kEndless,
                                        .filler = ' '});
    ASSERT_TRUE(peer.isListening());
    const QString target = folder_ + QStringLiteral("/picture.png");
    auto* download = new TFileDownload(&owner_);
    QPointer<TFileDownload> guard(download);
    QString failure;
    bool succeeded = false;
    download->Download(peer.URL(), target, [&](const QString&) { succeeded = true; },
                       [&](const QString& text) { failure = text; }, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(failure, QStringLiteral("File download failed"));
    EXPECT_LT(peer.FillerSent(), kEndless);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{QStringLiteral("part.bin")});
  }
}

// A body that ends before the length its head announced is a failed download:
// the old file stays, nothing is handed over.
TEST_F(HostileReplies, ShortBodiesAreFailedDownloads) {
  HostileReply cut;
  cut.head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
  cut.body = QByteArray(3000, 'z');
  HostileHttpServer peer(cut);
  ASSERT_TRUE(peer.isListening());
  const QString target = folder_ + QStringLiteral("/project.rp");
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  auto* download = new TFileDownload(&owner_);
  QPointer<TFileDownload> guard(download);
  bool succeeded = false;
  bool failed = false;
  download->Download(peer.URL(), target, [&](const QString&) { succeeded = true; },
                     [&](const QString&) { failed = true; }, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  EXPECT_TRUE(failed);
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(ReadAll(target), QByteArray("old"));

  auto* memory = new TMemoryDownloader(&owner_);
  QPointer<TMemoryDownloader> memoryGuard(memory);
  QByteArray handed;
  bool memoryFailed = false;
  memory->Download(peer.URL(), [&](const QByteArray& body) { handed = body; },
                   [&](const QString&) { memoryFailed = true; }, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return memoryGuard.isNull(); }));
  EXPECT_TRUE(memoryFailed);
  EXPECT_TRUE(handed.isEmpty());
}

}  // namespace
}  // namespace tavlo
