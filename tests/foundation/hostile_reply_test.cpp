#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStringEncoder>
#include <nlohmann/json.hpp>
#include <string_view>
#include <zlib.h>

#include "foundation/http_call.h"
#include "foundation/http_connection.h"
#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/service_reply.h"
#include "foundation/transfer_components.h"
#include "http_test_support.h"
#include "support/gzip_bytes.h"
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

// A reply that never ends, poured as fast as the socket takes, is cut at the
// request's cap and its connection closed there: the peer gets out no more than
// the cap and what the buffers between the two ends hold, for an upload's reply,
// a download to a file and one into memory. Nothing reaches the file.
TEST_F(HostileReplies, EndlessRepliesStopAtTheirCapsAndCloseTheConnection) {
  constexpr qint64 kEndless = 1024LL * 1024 * 1024;
  constexpr qint64 kCap = 64LL * 1024 * 1024;
  // The kernel's socket buffers on loopback (up to 32 MiB to receive), with room to spare.
  constexpr qint64 kInFlight = 96LL * 1024 * 1024;
  QFile part(folder_ + QStringLiteral("/part.bin"));
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  part.write(QByteArray(1024, 'p'));
  part.close();
  const QString target = folder_ + QStringLiteral("/body.bin");
  for (const char* kind : {"upload", "file", "memory"}) {
    SCOPED_TRACE(kind);
    HostileReply endless;
    endless.body = "{\"code\":0,\"message\":\"";
    endless.endlessBytes = kEndless;
    endless.filler = 'a';
    HostileHttpServer peer(endless);
    ASSERT_TRUE(peer.isListening());
    TDownloader* request = nullptr;
    if (kind == std::string_view("upload")) {
      auto* upload = new TFileUploader(peer.URL());
      upload->AddFormHeader(QStringLiteral("file"), part.fileName(), TFormHeaderType::FhFile);
      request = upload;
    } else if (kind == std::string_view("file")) {
      auto* download = new TFileDownloader(peer.URL());
      download->SetSavePath(target);
      request = download;
    } else {
      request = new TMemoryDownload(peer.URL());
    }
    request->SetMaxSize(kCap);
    QPointer<TDownloader> guard(request);
    bool completed = false;
    bool failed = false;
    request->OnCompleteProc = [&] { completed = true; };
    request->OnFailedProc = [&] { failed = true; };
    request->Start();
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(WaitUntil([&] { return peer.HangUps() == 1; }));
    EXPECT_LT(peer.FillerSent(), kCap + kInFlight);
    EXPECT_FALSE(QFile::exists(target));
  }
  {
    HostileHttpServer peer(HostileReply{.head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n",
                                        .body = {},
                                        .endlessBytes = kEndless,
                                        .filler = ' '});
    ASSERT_TRUE(peer.isListening());
    const QString picture = folder_ + QStringLiteral("/picture.png");
    auto* download = new TFileDownload(&owner_);
    QPointer<TFileDownload> guard(download);
    QString failure;
    bool succeeded = false;
    download->Download(peer.URL(), picture, [&](const QString&) { succeeded = true; },
                       [&](const QString& text) { failure = text; }, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(failure, QStringLiteral("File download failed"));
    EXPECT_TRUE(WaitUntil([&] { return peer.HangUps() == 1; }));
    EXPECT_FALSE(QFile::exists(picture));
  }
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{QStringLiteral("part.bin")});
}

// A body that ends before the length its head announced, or before the end of
// its compressed stream (an empty compressed body among them), is a failed
// download: the old file stays, nothing is handed over. A whole compressed body arrives decoded.
TEST_F(HostileReplies, ShortAndCutCompressedBodiesAreFailedDownloads) {
  QByteArray picture;
  quint32 seed = 7;
  for (int i = 0; i < 360473; ++i) {
    seed = seed * 1103515245u + 12345u;
    picture.append(static_cast<char>('a' + (seed >> 16) % 16));
  }
  const QByteArray gzip = test::Compressed(picture);
  const QByteArray zlib = test::Compressed(picture, MAX_WBITS);
  const QByteArray raw = test::Compressed(picture, -MAX_WBITS);
  ASSERT_FALSE(gzip.isEmpty());
  const auto head = [](const QByteArray& extra) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n" + extra + "Connection: close\r\n\r\n";
  };
  const auto length = [](const QByteArray& body) { return "Content-Length: " + QByteArray::number(body.size()) + "\r\n"; };
  const struct {
    const char* name;
    QByteArray head;
    QByteArray body;
    bool whole;
  } cases[] = {
      {"plain, short of its length", head("Content-Length: 100000\r\n"), QByteArray(3000, 'z'), false},
      {"gzip, short of its length", head("Content-Encoding: gzip\r\n" + length(gzip)), gzip.left(2985), false},
      {"gzip cut, no length", head("Content-Encoding: gzip\r\n"), gzip.left(gzip.size() / 2), false},
      {"deflate cut, no length", head("Content-Encoding: deflate\r\n"), zlib.left(zlib.size() / 2), false},
      {"a coding not asked for", head("Content-Encoding: br\r\n" + length(gzip)), gzip, false},
      {"gzip, empty with a length", head("Content-Encoding: gzip\r\nContent-Length: 0\r\n"), {}, false},
      {"gzip, closed after the head", head("Content-Encoding: gzip\r\n"), {}, false},
      {"deflate, empty with a length", head("Content-Encoding: deflate\r\nContent-Length: 0\r\n"), {}, false},
      {"gzip whole", head("Content-Encoding: gzip\r\n" + length(gzip)), gzip, true},
      {"deflate whole", head("Content-Encoding: deflate\r\n" + length(zlib)), zlib, true},
      {"raw deflate whole", head("Content-Encoding: deflate\r\n"), raw, true},
  };
  const QString target = folder_ + QStringLiteral("/start.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostileHttpServer peer(HostileReply{.head = c.head, .body = c.body});
    ASSERT_TRUE(peer.isListening());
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
    EXPECT_EQ(succeeded, c.whole);
    EXPECT_EQ(failed, !c.whole);
    EXPECT_TRUE(ReadAll(target) == (c.whole ? picture : QByteArray("old")));

    auto* memory = new TMemoryDownloader(&owner_);
    QPointer<TMemoryDownloader> memoryGuard(memory);
    QByteArray handed;
    bool memoryFailed = false;
    memory->Download(peer.URL(), [&](const QByteArray& body) { handed = body; },
                     [&](const QString&) { memoryFailed = true; }, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return memoryGuard.isNull(); }));
    EXPECT_EQ(memoryFailed, !c.whole);
    EXPECT_TRUE(handed == (c.whole ? picture : QByteArray()));
  }
}

// A reply that trickles a byte at a time never idles long enough for the
// inactivity time-out; it ends at the request's deadline, its connection closed,
// for a service call, an upload's reply and a download to a file.
TEST_F(HostileReplies, TrickledRepliesEndAtTheirDeadline) {
  constexpr int kDeadlineMs = 400;
  HostileReply trickle;
  trickle.body = "{\"code\":0,\"message\":\"";
  trickle.endlessBytes = 1000000000;
  trickle.filler = 'a';
  trickle.trickleMs = 20;
  QFile part(folder_ + QStringLiteral("/part.bin"));
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  part.write(QByteArray(1024, 'p'));
  part.close();
  const QString target = folder_ + QStringLiteral("/project.rp");
  for (const char* kind : {"call", "upload", "file"}) {
    SCOPED_TRACE(kind);
    HostileHttpServer peer(trickle);
    ASSERT_TRUE(peer.isListening());
    QPointer<TBaseRequest> guard;
    bool failed = false;
    bool completed = false;
    QString refused;
    if (kind == std::string_view("call")) {
      auto* call = new THttpRequest(peer.URL());
      call->SetDeadline(kDeadlineMs);
      call->SuccessProc = [&](const QString&) { completed = true; };
      call->FailProc = [&, call](THttpError) {
        failed = true;
        refused = call->RefusedReplyText();
      };
      guard = call;
    } else {
      TDownloader* transfer = nullptr;
      if (kind == std::string_view("upload")) {
        auto* upload = new TFileUploader(peer.URL());
        upload->AddFormHeader(QStringLiteral("file"), part.fileName(), TFormHeaderType::FhFile);
        transfer = upload;
      } else {
        auto* download = new TFileDownloader(peer.URL());
        download->SetSavePath(target);
        transfer = download;
      }
      transfer->SetDeadline(kDeadlineMs);
      transfer->OnCompleteProc = [&] { completed = true; };
      transfer->OnFailedProc = [&] { failed = true; };
      guard = transfer;
    }
    guard->Start();
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(WaitUntil([&] { return peer.HangUps() == 1; }));
    if (kind == std::string_view("call")) {
      EXPECT_EQ(refused, QStringLiteral("The service's reply did not end in time."));
    }
    EXPECT_FALSE(QFile::exists(target));
  }
}

// A reply head that never ends, poured as fast as the socket takes from the
// peer's own thread, is refused at its size cap and its connection closed; a
// service call answered at once completes all the while. Endless header lines
// and endless interim replies alike.
TEST_F(HostileReplies, EndlessHeadsAreClosedAndOtherCallsGoOn) {
  server_.SetReply(QStringLiteral("/v6/quick"), StandInReply::Json(0, QStringLiteral("fine")));
  constexpr qint64 kEndless = 1024LL * 1024 * 1024;
  // The kernel's socket buffers on loopback, with room to spare.
  constexpr qint64 kInFlight = 96LL * 1024 * 1024;
  const struct {
    const char* name;
    QByteArray head;
    QByteArray pattern;
  } cases[] = {
      {"header lines", "HTTP/1.1 200 OK\r\n", "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n"},
      {"interim replies", "", "HTTP/1.1 100 Continue\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostileHttpServer peer(HostileReply{.head = c.head, .body = {}, .endlessBytes = kEndless, .pattern = c.pattern});
    ASSERT_TRUE(peer.isListening());
    auto* hostile = new THttpRequest(peer.URL());
    QPointer<THttpRequest> guard(hostile);
    bool failed = false;
    QString refused;
    hostile->FailProc = [&, hostile](THttpError) {
      failed = true;
      refused = hostile->RefusedReplyText();
    };
    hostile->Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests() == 1; }));
    EXPECT_EQ(CallFails(QStringLiteral("/quick"), false), QString());
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_TRUE(failed);
    EXPECT_EQ(refused, QStringLiteral("The service's reply head is larger than 64 KiB."));
    EXPECT_TRUE(WaitUntil([&] { return peer.HangUps() == 1; }));
    EXPECT_LT(peer.FillerSent(), kInFlight);
    EXPECT_EQ(CallFails(QStringLiteral("/quick"), false), QString());
  }
}

// A head that pours on below any cap leaves the thread free for other calls, and
// ends at the head's own deadline with its connection closed before anyone is
// told.
TEST_F(HostileReplies, APouringHeadEndsAtItsDeadlineWhileOtherCallsComplete) {
  server_.SetReply(QStringLiteral("/v6/quick"), StandInReply::Json(0, QStringLiteral("fine")));
  HostileHttpServer peer(HostileReply{.head = "HTTP/1.1 200 OK\r\n",
                                      .body = {},
                                      .endlessBytes = 1024LL * 1024 * 1024,
                                      .pattern = "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n"});
  ASSERT_TRUE(peer.isListening());
  THttpConnection connection;
  THttpConnection::TSetup setup;
  setup.Url = QUrl(peer.URL());
  setup.MaxHeadBytes = 1024LL * 1024 * 1024;
  setup.HeadDeadlineMs = 5000;
  bool finished = false;
  int hangUpsWhenTold = -1;
  connection.OnFinished = [&] {
    finished = true;
    const bool seen = WaitUntil([&] { return peer.HangUps() == 1; }, 5000);
    hangUpsWhenTold = seen ? peer.HangUps() : 0;
  };
  connection.Start(setup);
  ASSERT_TRUE(WaitUntil([&] { return peer.FillerSent() > 1024 * 1024; }));
  EXPECT_EQ(CallFails(QStringLiteral("/quick"), false), QString());
  EXPECT_FALSE(finished) << "the head is still pouring";
  ASSERT_TRUE(WaitUntil([&] { return finished; }));
  EXPECT_TRUE(connection.Refused());
  EXPECT_EQ(connection.Error(), QStringLiteral("The service's reply head did not end in time."));
  EXPECT_EQ(hangUpsWhenTold, 1);
}

// A reply in UTF-16 or UTF-32 with a byte-order mark and no charset is read the
// way the depth gate reads it: the call succeeds with the service's text.
TEST_F(HostileReplies, RepliesWithAByteOrderMarkAreReadByIt) {
  const QString message = QStringLiteral("Gr\u00FC\u00DFe, \u4F60\u597D");
  const QString json = QStringLiteral("{\"code\":0,\"message\":\"%1\",\"payload\":{}}").arg(message);
  const struct {
    const char* name;
    QStringConverter::Encoding encoding;
  } cases[] = {
      {"UTF-8", QStringConverter::Utf8},       {"UTF-16LE", QStringConverter::Utf16LE},
      {"UTF-16BE", QStringConverter::Utf16BE}, {"UTF-32LE", QStringConverter::Utf32LE},
      {"UTF-32BE", QStringConverter::Utf32BE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringEncoder encoder(c.encoding, QStringConverter::Flag::WriteBom);
    const QByteArray body = encoder.encode(json);
    server_.SetReply(QStringLiteral("/v6/marked"), StandInReply::Text(body, "application/json"));
    QString read;
    EXPECT_EQ(CallFails(QStringLiteral("/marked"), false,
                        [&](const nlohmann::ordered_json& reply) {
                          read = QString::fromStdString(reply.at("message").get<std::string>());
                        }),
              QString());
    EXPECT_EQ(read, message);
  }
}

// A service call whose reply trickles ends within the one deadline every call
// has, however large its cap; a download started alongside keeps its own.
TEST_F(HostileReplies, TrickledCallsEndAtTheCallDeadlineWhateverTheirCap) {
  struct Restore {
    ~Restore() { THttpRequest::SetServiceCallDeadline(0); }
  } restore;
  EXPECT_EQ(THttpRequest::ServiceCallDeadline(), THttpRequest::kServiceCallDeadlineMs);
  EXPECT_LE(THttpRequest::kServiceCallDeadlineMs, 120000);
  THttpRequest::SetServiceCallDeadline(400);
  HostileReply trickle;
  trickle.body = "{\"code\":0,\"message\":\"";
  trickle.endlessBytes = 1000000000;
  trickle.filler = 'a';
  trickle.trickleMs = 20;
  HostileHttpServer downloadPeer(trickle);
  ASSERT_TRUE(downloadPeer.isListening());
  auto* download = new TMemoryDownload(downloadPeer.URL());
  QPointer<TMemoryDownload> downloadGuard(download);
  bool downloadFailed = false;
  bool downloadFinished = false;
  download->OnFailedProc = [&] { downloadFailed = true; };
  QObject::connect(download, &TBaseRequest::finished, [&] { downloadFinished = true; });
  download->Start();
  for (const qint64 cap : {THttpRequest::kDefaultMaxReplySize, 1024LL * 1024 * 1024}) {
    SCOPED_TRACE(cap);
    HostileHttpServer peer(trickle);
    ASSERT_TRUE(peer.isListening());
    auto* call = new THttpRequest(peer.URL());
    call->SetMaxReplySize(cap);
    QPointer<THttpRequest> guard(call);
    QString refused;
    bool failed = false;
    call->FailProc = [&, call](THttpError) {
      failed = true;
      refused = call->RefusedReplyText();
    };
    call->Start();
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_TRUE(failed);
    EXPECT_EQ(refused, LateReplyText());
    EXPECT_TRUE(WaitUntil([&] { return peer.HangUps() == 1; }));
  }
  EXPECT_FALSE(downloadGuard.isNull()) << "a download keeps the deadline its size gives it";
  EXPECT_FALSE(downloadFailed);
  if (!downloadGuard.isNull()) downloadGuard->Cancel();
  EXPECT_TRUE(WaitUntil([&] { return downloadFinished; }));
  EXPECT_TRUE(WaitUntil([&] { return downloadPeer.HangUps() == 1; }));
  test::DrainPostedEvents();
}

// A download ended by its deadline is closed before its failure is told: the
// peer has seen the hang-up while the failure's handler runs (in the program an
// alert's event loop runs there until OK is pressed).
TEST_F(HostileReplies, ADownloadPastItsDeadlineIsClosedBeforeItsFailureIsTold) {
  HostileReply trickle;
  trickle.head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
  trickle.endlessBytes = 1000000000;
  trickle.trickleMs = 20;
  HostileHttpServer peer(trickle);
  ASSERT_TRUE(peer.isListening());
  const QString target = folder_ + QStringLiteral("/project.rp");
  auto* download = new TFileDownloader(peer.URL());
  download->SetSavePath(target);
  download->SetDeadline(400);
  QPointer<TFileDownloader> guard(download);
  int hangUpsWhenTold = -1;
  download->OnFailedProc = [&] {
    const bool seen = WaitUntil([&] { return peer.HangUps() == 1; }, 10000);
    hangUpsWhenTold = seen ? peer.HangUps() : 0;
  };
  download->Start();
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  EXPECT_EQ(hangUpsWhenTold, 1);
  EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
}  // namespace tavlo
