// The phone-preview server over real HTTP on 127.0.0.1: replies, the secret,
// versions, addresses, paths, connection limits and the QR code control.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "interactions/preview/local_web_server_manager.h"
#include "interactions/preview/qr_code.h"
#include "support/english_texts.h"
#include "support/http_get.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Each test runs one server inside the test process, under four process-wide settings that SetUp
// replaces and TearDown puts back: the message texts, the service settings, the temporary folder
// and the source of local addresses. Serve turns a project into a running server whose port,
// secret and file path are then read back from the server itself. Tests that need other addresses
// or timeouts build their own manager, but still rely on these settings.
class LanPreviewServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTexts = MessageStrs();
    // Several tests compare reply and error texts literally, so the table in force must not depend
    // on what was installed before.
    InstallMessageStrs(BuiltInTable(2));
    savedSettings = GetServiceSettings();
    GetServiceSettings().PhonePreviewNeedAppURL = QStringLiteral("http://site.example/product/needDownloadApp");
    root = MakeTempFolder(QStringLiteral("lan"));
    SetTempPath(root);
    // With loopback as the single address found, the server binds the same way on every machine,
    // whatever its network cards. The former source is kept because it is process-wide.
    previousSource = SetLocalAddressSource([] { return QStringList{QStringLiteral("127.0.0.1")}; });
  }
  void TearDown() override {
    // The server goes first, while the temporary folder, settings, texts and address source it ran
    // with are still in place.
    server.reset();
    SetLocalAddressSource(previousSource);
    SetTempPath(QString());
    GetServiceSettings() = savedSettings;
    InstallMessageStrs(savedTexts);
  }

  // A running server on 127.0.0.1 and an ephemeral port serving a copy with the given bytes.
  void Serve(const QString& id, const QString& name, const QByteArray& bytes) {
    // Port 0 lets the system pick a free port, so parallel runs do not collide; the real number is
    // known only once the server is active, through Getport.
    server = std::make_unique<TLocalWebServerManager>(0);
    server->FOnError = [this](QObject*, const Exception& e) { errors << QString::fromUtf8(e.what()); };
    server->SetProject(id, name, false);
    // The path in the snapshot follows from the project, so SetProject has to come before this.
    // The test then writes the copy itself, exactly where the server will look for it.
    const QString file = server->Snapshot().FilePath;
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    WriteFileBytes(file, bytes);
    server->SetActive(true);
    ASSERT_TRUE(server->GetActive()) << errors.join(u'\n').toStdString();
    ASSERT_NE(server->Getport(), 0);
  }
  QString Token() const { return QString::fromLatin1(server->Snapshot().Token); }

  TFeskMessageStrs savedTexts;
  TServiceSettings savedSettings;
  TLocalAddressSource previousSource;
  QString root;
  std::unique_ptr<TLocalWebServerManager> server;
  QStringList errors;
};

TEST_F(LanPreviewServerTest, RequestsAnswerByPathSecretVersionsAndReferer) {
  const QString name = QStringLiteral("Prøject ü 1");
  // The explicit length covers the whole literal: 4 signature bytes and 14 of text. The readable
  // part is what the redirect case searches for, and the 70000 further bytes make the reply too
  // big for one small write.
  const QByteArray project = QByteArray("PK\x03\x04 project bytes", 18) + QByteArray(70000, 'x');
  Serve(QStringLiteral("{6F9619FF-8B86-D011-B42D-00CF4FC964FF}"), name, project);
  const QString base = server->GetRoot();
  const QString token = Token();
  // The token's alphabet has 64 characters, so each carries 6 bits: 22 characters give 132 bits,
  // while 21 would give only 126.
  EXPECT_GE(token.size(), 22) << "at least 128 bits";
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(token).hasMatch());
  // Only the first character changes, so the wrong secret keeps its length and alphabet and can
  // fail on nothing but its value.
  QString wrong = token;
  wrong[0] = wrong[0] == u'A' ? u'B' : u'A';
  const QString run = base + u'/' + token + QStringLiteral("/mobilepreview");
  const QByteArray encodedName = QUrl::toPercentEncoding(name);
  const QByteArray ok = R"({"success":"ok","version":"3.4.1.2"})";
  const QByteArray fail = R"({"success":"fail","version":"3.4.1.2"})";
  const QByteArray okWithName =
      R"({"success":"ok","version":"3.4.1.2","projectName":")" + encodedName + R"(","isTeamProject":false})";
  // The root answers without a secret. Under the secret, a query with versions gets JSON, where
  // 5.2 and 2.9a fail and 10.0 passes because parts compare as numbers; one missing version also
  // fails. Without a query, exactly "Tavlo" as referer gets the file and any other is redirected.
  // A missing or wrong secret gives 403 even when the referer or the versions are right, so the
  // secret has to be checked before them.
  const struct {
    QString url;
    QByteArray referer;
    int status;
    QByteArray contentType;
    QByteArray body;
  } cases[] = {
      {base + u'/', {}, 200, "text/json", ok},
      {run + QStringLiteral("?pageVersion2=5.3&projectVersion2=2.9"), {}, 200, "text/json", okWithName},
      {run + QStringLiteral("?pageVersion2=5.2&projectVersion2=2.9"), {}, 200, "text/json", fail},
      {run + QStringLiteral("?pageVersion2=5.3"), {}, 200, "text/json", fail},
      {run + QStringLiteral("?pageVersion2=10.0&projectVersion2=2.9"), {}, 200, "text/json", okWithName},
      {run + QStringLiteral("?pageVersion2=5.3&projectVersion2=2.9a"), {}, 200, "text/json", fail},
      {run, "Tavlo", 200, "application/octet-stream", project},
      {run, {}, 302, {}, {}},
      {run, "tavlo", 302, {}, {}},
      {base + QStringLiteral("/mobilepreview"), "Tavlo", 403, "text/plain; charset=utf-8", "Forbidden"},
      {base + QStringLiteral("/mobilepreview?pageVersion2=5.3&projectVersion2=2.9"), {}, 403,
       "text/plain; charset=utf-8", "Forbidden"},
      {base + u'/' + wrong + QStringLiteral("/mobilepreview"), "Tavlo", 403, "text/plain; charset=utf-8", "Forbidden"},
      {base + u'/' + wrong + QStringLiteral("/mobilepreview?pageVersion2=5.3&projectVersion2=2.9"), {}, 403,
       "text/plain; charset=utf-8", "Forbidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString() + " referer " + c.referer.toStdString());
    const HttpAnswer answer = HttpGet(c.url, c.referer);
    EXPECT_EQ(answer.status, c.status);
    // A redirect is judged by its target, which is the address set in SetUp, and by not carrying
    // the file; its content type and exact body are left open.
    if (c.status == 302) {
      EXPECT_EQ(answer.location, "http://site.example/product/needDownloadApp");
      EXPECT_FALSE(answer.body.contains("project bytes"));
      continue;
    }
    EXPECT_EQ(answer.contentType, c.contentType);
    EXPECT_EQ(answer.body, c.body);
  }
}

TEST_F(LanPreviewServerTest, AMissingCopyIs404PlainTextWithTheEchoCutAndCleaned) {
  Serve(QStringLiteral("P1"), QStringLiteral("Name"), "bytes");
  // The copy disappears while the server is already active, so its absence can only be noticed
  // when the request comes in.
  ASSERT_TRUE(QFile::remove(server->Snapshot().FilePath));
  // The echo is limited to 256 characters. With a 22-character token, the two slashes and the
  // token take 24, so the cut falls after 232 of the 300 letters and the encoded control character
  // lies beyond it.
  const QString path = u'/' + Token() + u'/' + QString(300, u'a') + QStringLiteral("%07/mobilepreview");
  const HttpAnswer answer = HttpGet(server->GetRoot() + path, "Tavlo");
  EXPECT_EQ(answer.status, 404);
  EXPECT_EQ(answer.contentType, "text/plain; charset=utf-8");
  const QString expected = path.left(256) + QStringLiteral(", Requested websites not found.");
  EXPECT_EQ(QString::fromUtf8(answer.body), expected);
  EXPECT_FALSE(answer.body.contains('\x07'));
}

TEST_F(LanPreviewServerTest, ANewSecretShutsTheOldAddressOutAndStoppingFreesThePort) {
  Serve(QStringLiteral("P2"), QStringLiteral("Name"), "bytes");
  const QString old = server->GetSecretRoot() + QStringLiteral("/mobilepreview");
  ASSERT_EQ(HttpGet(old, "Tavlo").status, 200);
  // The secret changes on the running server, without a restart: the next request with the old
  // address must already get 403, and the new address must serve the same copy.
  server->RenewToken();
  const QString renewed = server->GetSecretRoot() + QStringLiteral("/mobilepreview");
  EXPECT_NE(old, renewed);
  EXPECT_EQ(HttpGet(old, "Tavlo").status, 403);
  EXPECT_EQ(HttpGet(renewed, "Tavlo").body, "bytes");
  // The number is read while the server is active, since it is needed after the stop to show that
  // nothing answers there and that another listener can take it.
  const quint16 port = server->Getport();
  server->SetActive(false);
  EXPECT_FALSE(server->GetActive());
  EXPECT_FALSE(HttpGet(QStringLiteral("http://127.0.0.1:%1/").arg(port)).connected);
  QTcpServer again;
  EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port)) << "the port is released";
}

TEST_F(LanPreviewServerTest, VersionsCompareAsDottedNumbers) {
  const struct {
    const char* a;
    const char* b;
    // An empty optional means the two cannot be compared, which differs from equal. An empty text,
    // a letter, an empty part, a sign or a leading space each lead there. Otherwise parts compare
    // as numbers, so 2.10 is above 2.9, and a missing part counts as zero, so 5 equals 5.0 while
    // 5.3.1 is above 5.3.
    std::optional<int> order;
  } cases[] = {
      {"5.3", "5.3", 0},   {"5.2", "5.3", -1},  {"10.0", "5.3", 1},        {"2.9", "2.9", 0},
      {"2.10", "2.9", 1},  {"5.3.1", "5.3", 1}, {"5", "5.0", 0},           {"", "5.3", std::nullopt},
      {"5.x", "5.3", std::nullopt}, {"5..3", "5.3", std::nullopt}, {"-5.3", "5.3", std::nullopt},
      {" 5.3", "5.3", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareDottedVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order) << c.a << " vs " << c.b;
  }
}

TEST_F(LanPreviewServerTest, AddressesSortWith192FirstAndChooseWhereToBind) {
  QStringList mixed{QStringLiteral("10.192.0.1"), QStringLiteral("192.168.1.1"), QStringLiteral("10.0.0.1")};
  SortLocalAddresses(mixed);
  EXPECT_EQ(mixed, (QStringList{QStringLiteral("192.168.1.1"), QStringLiteral("10.192.0.1"), QStringLiteral("10.0.0.1")}));

  const QString cannotRun = QStringLiteral("Network error, please check it...");
  const struct {
    QStringList found;
    QString configured;
    QString chosen;
    bool active;
    int failures;
  } cases[] = {
      // 192.168.1.7 is no address of this machine: its bind fails.
      {{QStringLiteral("10.0.0.5"), QStringLiteral("192.168.1.7")}, {}, QStringLiteral("192.168.1.7"), false, 1},
      {{QStringLiteral("127.0.0.1")}, QStringLiteral("10.9.9.9"), QStringLiteral("127.0.0.1"), true, 0},
      {{QStringLiteral("10.0.0.5"), QStringLiteral("127.0.0.1")}, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"),
       true, 0},
      {{}, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), true, 1},
      {{}, {}, {}, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found.join(u',').toStdString() + " configured " + c.configured.toStdString());
    // The list is copied into the source because the source stays installed until TearDown, after
    // the table of cases is gone.
    SetLocalAddressSource([list = c.found] { return list; });
    TLocalWebServerManager manager(0);
    QStringList failures;
    manager.FOnError = [&](QObject* sender, const Exception& e) {
      EXPECT_EQ(sender, &manager);
      failures << QString::fromUtf8(e.what());
    };
    // The address has to be set before activation, which is when the choice and the bind are made.
    manager.SetIP(c.configured);
    manager.SetActive(true);
    EXPECT_EQ(manager.GetIP(), c.chosen);
    EXPECT_EQ(manager.GetActive(), c.active);
    // The expected list repeats the same text as often as the case says, so this checks both the
    // number and the wording of the errors.
    EXPECT_EQ(failures, QStringList(c.failures, cannotRun));
    QStringList sorted = c.found;
    SortLocalAddresses(sorted);
    EXPECT_EQ(manager.GetIPList(), sorted);
  }
}

TEST_F(LanPreviewServerTest, ProjectIdentifiersNeverLeadOutOfTheTemporaryFolder) {
  const QString temp = QDir::cleanPath(GetTempPath());
  // This folder is named outright by one of the identifiers below, and its file has the name a
  // preview copy would have. The file must still hold its bytes at the end.
  const QString outside = root + QStringLiteral("/x");
  const QString victim = outside + QStringLiteral("/mobilepreview.tvlp");
  ASSERT_TRUE(QDir().mkpath(outside));
  WriteFileBytes(victim, "keep");
  const struct {
    QString id;
    bool kept;
  } cases[] = {
      {QStringLiteral("{6F9619FF-8B86-D011-B42D-00CF4FC964FF}"), true},
      {QStringLiteral("abc-DEF-123"), true},
      {QStringLiteral("../x"), false},
      {QStringLiteral("../../x"), false},
      {root + QStringLiteral("/x"), false},
      {QStringLiteral("a\\b"), false},
      {QStringLiteral(".."), false},
      {QString(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    // Whatever the identifier, the folder must lie exactly one level below the temporary folder:
    // the prefix check includes the slash, and the rest may hold no further one. Plain
    // identifiers, braces included, stay readable as the folder name; those with separators, dots
    // alone or no text become 64 lowercase hex digits.
    const QString folder = PreviewFolderOf(c.id);
    ASSERT_TRUE(folder.startsWith(temp + u'/')) << folder.toStdString();
    EXPECT_EQ(folder.mid(temp.size() + 1).contains(u'/'), false);
    if (c.kept) {
      EXPECT_EQ(QFileInfo(folder).fileName(), c.id);
    } else {
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(QFileInfo(folder).fileName()).hasMatch());
    }
    EXPECT_EQ(PreviewFileOf(c.id, true), folder + QStringLiteral("/mobilepreview.tvlt"));
  }
  EXPECT_EQ(ReadFileBytes(victim), "keep");
}

// A client speaking raw bytes from a chosen loopback address; keeps what comes back.
class RawPeer {
 public:
  explicit RawPeer(quint16 port, const QString& from = QStringLiteral("127.0.0.1")) {
    EXPECT_TRUE(socket.bind(QHostAddress(from), 0)) << from.toStdString();
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this] { closed = true; });
    // An error also counts as closed, because a connection that is refused or reset before it
    // stands never emits disconnected, and the waits on this flag would run out.
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [this] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
  }
  // Counts replies by their status line, which holds as long as no served body contains the same
  // text.
  qsizetype Responses() const { return received.count("HTTP/1.1 "); }

  QTcpSocket socket;
  QByteArray received;
  bool closed = false;
};

// Resident memory of this process in kB, or -1 where it cannot be read. A line such as "VmRSS:
// 12345 kB" loses its 6-character label, is trimmed and split at the space, giving 12345. Server
// and clients share the process, so the figure covers both.
qint64 ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

TEST_F(LanPreviewServerTest, OnlyPlainGetAndHeadAreAnsweredOncePerRequest) {
  const QByteArray project(5000, 'p');
  Serve(QStringLiteral("P4"), QStringLiteral("Name"), project);
  const QByteArray run = '/' + Token().toLatin1() + "/mobilepreview";
  // "GET /" is 5 bytes, so the line fills the cap exactly and never ends.
  const QByteArray tooLongLine = "GET /" + QByteArray(TLocalWebServerManager::kMaxHeadBytes - 5, 'a');
  QByteArray manyHeaders = "GET / HTTP/1.1\r\n";
  while (manyHeaders.size() < TLocalWebServerManager::kMaxHeadBytes) manyHeaders += "X-Filler: 0123456789\r\n";
  // The loop may overshoot by part of a header line. Cutting back to the cap leaves a head of
  // exactly that size with no blank line in it, so it is never complete.
  manyHeaders.truncate(TLocalWebServerManager::kMaxHeadBytes);
  // The refusals of a body must follow from the head alone, as the five declared bytes are never
  // sent. The request to switch protocols is answered like a plain GET. HEAD must announce the
  // 5000 bytes of the file without sending them.
  const struct {
    const char* what;
    QByteArray request;
    QByteArray statusLine;
    QByteArray alsoHolds;
  } cases[] = {
      {"POST with the secret", "POST " + run + " HTTP/1.1\r\nReferer: Tavlo\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 405 ", "Allow: GET, HEAD\r\n"},
      {"a declared body, never sent", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n", "HTTP/1.1 413 ",
       "Connection: close\r\n"},
      {"a chunked body", "GET / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 413 ",
       "Connection: close\r\n"},
      {"a request line past the cap", tooLongLine, "HTTP/1.1 431 ", "Connection: close\r\n"},
      {"headers past the cap", manyHeaders, "HTTP/1.1 431 ", "Connection: close\r\n"},
      {"a protocol switch", "GET / HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
       "HTTP/1.1 200 ", R"({"success":"ok","version":"3.4.1.2"})"},
      {"HEAD of the project", "HEAD " + run + " HTTP/1.1\r\nReferer: Tavlo\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 ",
       "Content-Length: 5000\r\n"},
      {"HTTP/1.0 without keep-alive", "GET / HTTP/1.0\r\n\r\n", "HTTP/1.1 200 ", "Connection: close\r\n"},
      {"no request target", "GET\r\n\r\n", "HTTP/1.1 400 ", "Connection: close\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawPeer peer(server->Getport());
    peer.socket.write(c.request);
    // Each of these ends with the server closing the connection.
    ASSERT_TRUE(WaitUntil([&] { return peer.closed; }, 20000));
    EXPECT_TRUE(peer.received.startsWith(c.statusLine)) << peer.received.left(200).toStdString();
    EXPECT_TRUE(peer.received.contains(c.alsoHolds)) << peer.received.left(400).toStdString();
    // A second status line would mean that the rest of a refused request had been taken for a new
    // one.
    EXPECT_EQ(peer.Responses(), 1);
    EXPECT_FALSE(peer.received.contains(project)) << "the HEAD reply or a refusal carried the file";
  }
  // The peer can see the close before the server has finished its own bookkeeping, so the count is
  // waited for rather than read once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (server->ConnectionCount()) == (0); }, 10000));
}

TEST_F(LanPreviewServerTest, HugeBodiesAreRefusedUnreadAndTheMemoryStays) {
  Serve(QStringLiteral("P5"), QStringLiteral("Name"), "bytes");
  const QByteArray piece(64 * 1024, 'b');
  const struct {
    const char* what;
    QByteArray head;
    qint64 total;
    bool chunked;
  } cases[] = {
      {"1 GB POST", "POST /mobilepreview HTTP/1.1\r\nHost: a\r\nContent-Length: 1073741824\r\n\r\n", 1LL << 30, false},
      {"512 MB chunked", "POST /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", 512LL << 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 before = ResidentKb();
    ASSERT_GT(before, 0);
    qint64 sent = 0;
    {
      // The peer lives in its own block so that its buffers are gone before memory is measured
      // again.
      RawPeer peer(server->Getport());
      // The body streams as fast as the server takes it, never held here.
      const auto feed = [&] {
        // At most about 256 KiB wait in the socket, so memory growth would come from the server
        // keeping data and not from this sender. Each bytesWritten signal calls this again to top
        // the buffer up.
        while (!peer.closed && sent < c.total && peer.socket.bytesToWrite() < 4 * piece.size()) {
          // A chunk is its size in hex, a line end, the data and another line end; 65536 bytes are
          // announced as 10000.
          if (c.chunked) peer.socket.write(QByteArray::number(piece.size(), 16) + "\r\n");
          peer.socket.write(piece);
          if (c.chunked) peer.socket.write("\r\n");
          // Counts body bytes handed to the socket, without the chunk framing, so it is an upper
          // bound on what the server can have read of the body.
          sent += piece.size();
        }
      };
      QObject::connect(&peer.socket, &QTcpSocket::connected, &peer.socket, [&] {
        peer.socket.write(c.head);
        feed();
      });
      QObject::connect(&peer.socket, &QTcpSocket::bytesWritten, &peer.socket, feed);
      ASSERT_TRUE(WaitUntil([&] { return peer.closed; }, 60000)) << "sent " << sent;
    }
    EXPECT_LT(sent, c.total) << "the server read the whole body";
    EXPECT_TRUE(QTest::qWaitFor([&] { return (server->ConnectionCount()) == (0); }, 10000));
    // The limit is 10 MiB, against bodies of 1 GiB and 512 MiB: keeping even a small share of them
    // would show.
    EXPECT_LT(ResidentKb() - before, 10 * 1024);
  }
}

TEST_F(LanPreviewServerTest, TricklingPeersNeitherShutThePhoneOutNorStay) {
  const QByteArray project = "PK project " + QByteArray(100000, 'q');
  Serve(QStringLiteral("P6"), QStringLiteral("Name"), project);
  server->SetActive(false);
  // Bytes arrive every 20 ms, so the connections are never idle; only a limit on the time for a
  // whole request can end them. It is set while the server is stopped, and the addresses used
  // below are read after the restart.
  server->SetRequestDeadline(2000);
  server->SetActive(true);
  ASSERT_TRUE(server->GetActive());
  // Sixteen peers of one address, each sending a byte of an endless head every 20 ms.
  std::vector<std::unique_ptr<RawPeer>> peers;
  QTimer trickle;
  for (int i = 0; i < TLocalWebServerManager::kMaxConnections; ++i) {
    peers.push_back(std::make_unique<RawPeer>(server->Getport(), QStringLiteral("127.0.0.2")));
  }
  qsizetype at = 0;
  // The head has 4024 bytes and no blank line. At one byte every 20 ms it would take about 80
  // seconds, while the 2-second deadline passes after roughly 100 bytes.
  const QByteArray endless = "GET / HTTP/1.1\r\nX-Slow: " + QByteArray(4000, 'a');
  QObject::connect(&trickle, &QTimer::timeout, &trickle, [&] {
    for (auto& peer : peers) {
      if (peer->socket.state() == QAbstractSocket::ConnectedState) peer->socket.write(endless.mid(at % endless.size(), 1));
    }
    ++at;
  });
  trickle.start(20);
  const auto open = [&] {
    return std::count_if(peers.begin(), peers.end(), [](const auto& peer) { return !peer->closed; });
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return (open()) == (TLocalWebServerManager::kMaxConnectionsPerPeer); }, 10000));
  EXPECT_EQ(server->ConnectionCount(), TLocalWebServerManager::kMaxConnectionsPerPeer);
  // This runs while the tricklers still hold their slots; the event loop keeps their timer going
  // in the meantime.
  const HttpAnswer phone = HttpGet(server->GetSecretRoot() + QStringLiteral("/mobilepreview"), "Tavlo");
  EXPECT_EQ(phone.status, 200);
  EXPECT_EQ(phone.body, project);
  // Still trickling, yet their deadline closes them.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (open()) == (0); }, 20000));
}

TEST_F(LanPreviewServerTest, ASlotIsFreeOnceTheAnswerToAClosingPeerIsOut) {
  Serve(QStringLiteral("P7"), QStringLiteral("Name"), "bytes");
  const QByteArray body = R"({"success":"ok","version":"3.4.1.2"})";
  const struct {
    QByteArray connection;
    int slotsAfter;
  } cases[] = {{"close", 0}, {"keep-alive", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connection.toStdString());
    RawPeer peer(server->Getport());
    peer.socket.write("GET / HTTP/1.1\r\nHost: a\r\nConnection: " + c.connection + "\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return peer.received.endsWith(body); }, 20000));
    // Read at once, without waiting: by the time the last body byte is here, the slot of a "close"
    // request must already be free, although this peer has not closed its side. With keep-alive
    // the slot stays taken until the abort below.
    EXPECT_EQ(server->ConnectionCount(), c.slotsAfter);
    peer.socket.abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return (server->ConnectionCount()) == (0); }, 10000));
  }
}

TEST_F(LanPreviewServerTest, TenThousandPipelinedRequestsGetOneAnswerEachAndLeaveNothing) {
  Serve(QStringLiteral("P8"), QStringLiteral("Name"), "bytes");
  constexpr int kRequests = 10000;
  const QByteArray one = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
  const qint64 before = ResidentKb();
  qsizetype responses = 0;
  {
    RawPeer peer(server->Getport());
    int written = 0;
    const auto feed = [&] {
      while (written < kRequests && peer.socket.bytesToWrite() < 64 * 1024) {
        ++written;
        // The counter is raised first, so requests 1 to 9999 are plain and the 10000th asks for
        // the close. That close is what ends the wait, and it may come only after all earlier
        // answers.
        peer.socket.write(written < kRequests ? one : "GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
      }
    };
    QObject::connect(&peer.socket, &QTcpSocket::connected, &peer.socket, feed);
    QObject::connect(&peer.socket, &QTcpSocket::bytesWritten, &peer.socket, feed);
    ASSERT_TRUE(WaitUntil([&] { return peer.closed; }, 120000));
    // Copied out because the peer and the replies it collected are destroyed before memory is
    // compared.
    responses = peer.Responses();
    EXPECT_TRUE(peer.received.endsWith(R"({"success":"ok","version":"3.4.1.2"})"));
  }
  EXPECT_EQ(responses, kRequests);
  EXPECT_EQ(server->ConnectionCount(), 0);
  EXPECT_LT(ResidentKb() - before, 2 * 1024);
}

TEST_F(LanPreviewServerTest, SixteenHeldConnectionsTurnTheNextAwayUntilTheyClose) {
  Serve(QStringLiteral("P3"), QStringLiteral("Name"), "bytes");
  std::vector<std::unique_ptr<QTcpSocket>> held;
  for (int i = 0; i < TLocalWebServerManager::kMaxConnections; ++i) {
    held.push_back(std::make_unique<QTcpSocket>());
    // As many peers as it takes, each at its own cap.
    const int address = 2 + i / TLocalWebServerManager::kMaxConnectionsPerPeer;
    ASSERT_TRUE(held.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(address)), 0));
    held.back()->connectToHost(QHostAddress::LocalHost, server->Getport());
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return (server->ConnectionCount()) == (TLocalWebServerManager::kMaxConnections); }, 10000));
  QTcpSocket extra;
  QSignalSpy closed(&extra, &QTcpSocket::disconnected);
  extra.connectToHost(QHostAddress::LocalHost, server->Getport());
  // The surplus connection may be dropped after it stood or fail before that, so either the signal
  // or the unconnected state is accepted.
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(closed.count() == 1 || extra.state() == QAbstractSocket::UnconnectedState); }, 10000));
  EXPECT_EQ(server->ConnectionCount(), TLocalWebServerManager::kMaxConnections);
  for (auto& socket : held) socket->disconnectFromHost();
  held.clear();
  EXPECT_TRUE(QTest::qWaitFor([&] { return (server->ConnectionCount()) == (0); }, 10000));
  EXPECT_EQ(HttpGet(server->GetRoot() + u'/').status, 200);
}

TEST_F(LanPreviewServerTest, ACopyLargerThanTheSocketBuffersReachesASlowPeerWholeOrFreesTheSlotOfOneThatLeaves) {
  // Far more than the server's send buffer and the peer's window hold together,
  // so the server waits for room many times. Each word holds its own index, so
  // a lost, doubled or shifted piece shows.
  QByteArray project(32 << 20, Qt::Uninitialized);
  // Word i sits at byte 4 * i and holds i. The 32 MiB make 8388608 words, which fill the
  // uninitialized buffer completely.
  for (quint32 i = 0; i < quint32(project.size() / 4); ++i) std::memcpy(project.data() + 4 * i, &i, 4);
  Serve(QStringLiteral("P9"), QStringLiteral("Name"), project);
  const QByteArray request = "GET /" + Token().toLatin1() +
                             "/mobilepreview HTTP/1.1\r\nHost: a\r\nReferer: Tavlo\r\nConnection: close\r\n\r\n";
  const struct {
    const char* what;
    qint64 leaveAfter;  // body bytes after which the peer goes away; -1 reads to the end
  } cases[] = {{"reads in small pieces to the end", -1}, {"goes away mid-file", 12 << 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTcpSocket peer;
    // The small read buffer stops Qt from draining the connection ahead of the reads below, so
    // pressure builds up back to the server.
    peer.setReadBufferSize(16 << 10);
    QByteArray head;
    bool headDone = false;
    qint64 body = 0;
    bool same = true;
    bool ended = false;
    QObject::connect(&peer, &QTcpSocket::connected, &peer, [&] {
      // This option acts on an existing socket, hence the connected handler; it keeps the system's
      // own receive buffer small as well.
      peer.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 << 10);
      peer.write(request);
    });
    QObject::connect(&peer, &QTcpSocket::readyRead, &peer, [&] {
      while (!ended && peer.bytesAvailable() > 0) {
        QByteArray chunk = peer.read(4 << 10);
        if (!headDone) {
          head += chunk;
          // The blank line may be split between two pieces, so the search runs over everything
          // gathered so far. What follows it in the last piece is the start of the body and goes
          // on to the comparison.
          const qsizetype end = head.indexOf("\r\n\r\n");
          if (end < 0) continue;
          chunk = head.mid(end + 4);
          head.truncate(end + 4);
          headDone = true;
        }
        // The length is checked before the bytes, so a body longer than the file is reported and
        // not compared past the end of the buffer. Once false, the result stays false.
        same = same && body + chunk.size() <= project.size() &&
               std::memcmp(chunk.constData(), project.constData() + body, size_t(chunk.size())) == 0;
        body += chunk.size();
        if (c.leaveAfter >= 0 && body >= c.leaveAfter) {
          // Set before the abort so that the loop ends here and reads nothing more from the closed
          // socket.
          ended = true;
          peer.abort();
        }
      }
    });
    QObject::connect(&peer, &QTcpSocket::disconnected, &peer, [&] { ended = true; });
    peer.connectToHost(QHostAddress::LocalHost, server->Getport());
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200 ")) << head.left(200).toStdString();
    EXPECT_TRUE(same) << "the body differs from the file by byte " << body;
    if (c.leaveAfter < 0) {
      EXPECT_EQ(body, project.size());
    } else {
      EXPECT_LT(body, project.size());
    }
    // For the peer that left after 12 MiB, the server is still in the middle of the file and has
    // to give up the transfer to free the slot.
    EXPECT_TRUE(WaitUntil([&] { return server->ConnectionCount() == 0; }));
  }
  const HttpAnswer after = HttpGet(server->GetSecretRoot() + QStringLiteral("/mobilepreview"), "Tavlo");
  EXPECT_EQ(after.status, 200);
  // Compared inside EXPECT_TRUE so that a failure prints the size and not 32 MiB of bytes.
  EXPECT_TRUE(after.body == project) << "got " << after.body.size() << " bytes";
}

TEST_F(LanPreviewServerTest, AnIdleConnectionIsClosed) {
  // No project is needed, since this peer never sends a request.
  server = std::make_unique<TLocalWebServerManager>(0);
  server->SetIdleTimeout(300);
  server->SetActive(true);
  ASSERT_TRUE(server->GetActive());
  QTcpSocket idle;
  QSignalSpy closed(&idle, &QTcpSocket::disconnected);
  idle.connectToHost(QHostAddress::LocalHost, server->Getport());
  ASSERT_TRUE(idle.waitForConnected(10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return (closed.count()) == (1); }, 15000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return (server->ConnectionCount()) == (0); }, 10000));
}

// Compares brightness with some room, so pixels slightly blended by scaling still count as dark.
bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }

TEST(LanPreviewQRCodeTest, ModulesAreWholePixelsScaledToTheControl) {
  TLsQRCode code;
  EXPECT_EQ(code.size(), QSize(128, 128));
  // 29 characters need version 2 at level L: 25 modules and the quiet zone of 2 each side.
  code.SetText(QStringLiteral("http://127.0.0.1:6568/abcdefg"));
  ASSERT_EQ(code.ModuleRows(), 29);
  // Modules keep whole pixels: 128 / 29 is 4.4, rounded down to 4, and 29 * 4 is 116. The grabbed
  // control then shows this bitmap stretched to 128.
  EXPECT_EQ(code.Bitmap().size(), QSize(116, 116));
  // The finder pattern's top-left module starts after the quiet zone.
  EXPECT_FALSE(IsDark(code.Bitmap().pixel(7, 7)));
  EXPECT_TRUE(IsDark(code.Bitmap().pixel(8, 8)));
  const QImage shown = code.grab().toImage();
  ASSERT_EQ(shown.size(), QSize(128, 128));
  // Module 8 (the finder's last dark column) spans 32..35 in the bitmap and
  // 35.3..39.7 on the control at 128/116; module 9 is light.
  EXPECT_TRUE(IsDark(shown.pixel(37, 11)));
  EXPECT_FALSE(IsDark(shown.pixel(42, 11)));
  EXPECT_EQ(shown.pixel(0, 64), QColor::fromRgba(0xFF404040).rgb()) << "the border";
}

TEST(LanPreviewQRCodeTest, WithoutATextThePhoneOutlineShows) {
  TLsQRCode code;
  const QImage shown = code.grab().toImage();
  // The outline is 54 x 108 centred: its left side runs at x 37.
  int darkest = 255;
  // The side is (128 - 54) / 2 = 37 from the left, but smoothing may spread the line over
  // neighbouring pixels, so the darkest of five is taken.
  for (int x = 35; x <= 39; ++x) darkest = std::min(darkest, qGray(shown.pixel(x, 64)));
  EXPECT_LT(darkest, 200);
  EXPECT_EQ(qGray(shown.pixel(64, 64)), 255) << "the screen is empty";
  EXPECT_EQ(qGray(shown.pixel(20, 64)), 255) << "beside the phone";
}

}  // namespace
}  // namespace tavlo::test
