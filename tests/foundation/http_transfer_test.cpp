#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "foundation/download_paths.h"
#include "foundation/errors.h"
#include "foundation/http_call.h"
#include "foundation/http_downloader.h"
#include "foundation/transfer_components.h"
#include "foundation/ui_hooks.h"
#include "http_test_support.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::ServiceStandIn;
using test::StandInReply;
using test::WaitUntil;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // The marker keeps a file that cannot be opened apart from one that is empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  // A fatal assertion leaves only this helper, not the calling test. The data is flushed when the
  // file object goes out of scope, before the caller goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

class ToastRecorder : public IToast {
 public:
  // Keeps the text and ignores the other two arguments, so tests can compare exactly what the user
  // would have been shown.
  void ShowToast(const QString& text, bool, int) override { texts << text; }
  QStringList texts;
};

class Transfers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    test::InstallRequestTexts();
    test::PointServicesAt(server_);
    folder_ = test::MakeTempFolder(QStringLiteral("dl"));
  }
  void TearDown() override {
    InstallMessageStrs(TFeskMessageStrs());  // the texts SetUp installed
    // A token left set would add a Token parameter to later requests, and the download test that
    // expects clientversion alone would fail.
    SetHttpToken(QString());
    SetToast(nullptr);
  }
  QString Url(const QString& path) const { return server_.BaseURL() + path; }

  ServiceStandIn server_;
  QObject owner_;
  QString folder_;
};

TEST_F(Transfers, UploadSendsItsPartsInOrderWithTokenAndClientVersion) {
  SetHttpToken(QStringLiteral("tok"));
  server_.SetReply(QStringLiteral("/v6/lib/upload"), StandInReply::Json(0, QString(), "{\"id\":9}"));
  const QString file = folder_ + QStringLiteral("/pic.png");
  // The length is given explicitly, and the first byte, 0x89, is not valid UTF-8 on its own, so
  // any detour through text would damage the content and show in the comparison.
  WriteFile(file, QByteArray("\x89PNG-bytes", 10));
  auto* upload = new TFileUpload(&owner_);
  int id = 0;
  QList<int> progress;
  // The third argument, 1, marks a value as the path of a file to send. The parameter with a blank
  // name is dropped, so four entries give three parts, and the number 3 is sent as the text "3".
  upload->Upload(server_.ApiBase() + QStringLiteral("/lib/upload"),
                 {MakeHeaderParam(QStringLiteral("name"), QStringLiteral("Lib ü")),
                  MakeHeaderParam(QStringLiteral("file"), file, 1),
                  MakeHeaderParam(QStringLiteral("  "), QStringLiteral("skipped")),
                  MakeHeaderParam(QStringLiteral("version"), 3)},
                 [&](const nlohmann::ordered_json& reply) { id = reply["payload"]["id"].get<int>(); },
                 [](const QString& text) { ADD_FAILURE() << text.toStdString(); },
                 [&](int percent) { progress << percent; });
  ASSERT_TRUE(WaitUntil([&] { return id != 0; }));
  EXPECT_EQ(id, 9);
  const auto& seen = server_.Requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  // The token and the client version travel in the query and are not mixed in with the form parts.
  EXPECT_EQ(seen.QueryNames(), (QStringList{"Token", "clientversion"}));
  const auto parts = seen.Parts();
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0].name, QStringLiteral("name"));
  EXPECT_EQ(QString::fromUtf8(parts[0].data), QStringLiteral("Lib ü"));
  EXPECT_EQ(parts[1].name, QStringLiteral("file"));
  // Only the last piece of the path is sent as the file name, so the local folder is not
  // disclosed.
  EXPECT_EQ(parts[1].fileName, QStringLiteral("pic.png"));
  EXPECT_EQ(parts[1].contentType, "image/png");
  EXPECT_EQ(parts[1].data, QByteArray("\x89PNG-bytes", 10));
  EXPECT_EQ(parts[2].name, QStringLiteral("version"));
  EXPECT_EQ(parts[2].data, "3");
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last(), 100);
}

TEST_F(Transfers, UploadFailuresReachTheFailureProcedure) {
  server_.SetReply(QStringLiteral("/v6/e"), StandInReply::Json(3, QStringLiteral("Quota exceeded")));
  server_.SetReply(QStringLiteral("/v6/html"), StandInReply::Text("<html>oops</html>", "text/html"));
  // Three stages can fail: the service answers with a non-zero code and its own message, the body
  // is not JSON, or the path has no reply set. The first passes the service's message on, and the
  // last gives the general network text.
  const struct {
    QString url;
    QString text;  // empty: a parser's message
  } cases[] = {
      {server_.ApiBase() + QStringLiteral("/e"), QStringLiteral("Quota exceeded")},
      {server_.ApiBase() + QStringLiteral("/html"), QString()},
      {server_.ApiBase() + QStringLiteral("/none"), QStringLiteral("Network connection error.")},
  };
  for (const auto& c : cases) {
    auto* upload = new TFileUpload(&owner_);
    QPointer<TFileUpload> guard(upload);
    QStringList failures;
    bool succeeded = false;
    upload->Upload(c.url, {MakeHeaderParam(QStringLiteral("a"), 1)},
                   [&](const nlohmann::ordered_json&) { succeeded = true; },
                   [&](const QString& text) { failures << text; }, nullptr);
    // Waits for the component to vanish and not for the first failure, so that a second failure
    // call would be counted too.
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); })) << c.url.toStdString();
    EXPECT_FALSE(succeeded);
    ASSERT_EQ(failures.size(), 1) << c.url.toStdString();
    if (!c.text.isEmpty()) {
      EXPECT_EQ(failures[0], c.text);
    }
    // The parser's wording is not fixed, but the user must get some text in that case as well.
    EXPECT_FALSE(failures[0].isEmpty());
  }
}

TEST_F(Transfers, DownloadOntoAFileThatCannotBeReplacedWritesANewNameAndReportsIt) {
  server_.SetReply(QStringLiteral("/files/a.zip"), StandInReply::Text("NEW", "application/zip"));
  const QString target = folder_ + QStringLiteral("/a.zip");
  WriteFile(target, "OLD");
  // Takes the first alternative name, so the search for a free one has to go a step further.
  WriteFile(folder_ + QStringLiteral("/a(1).zip"), "TAKEN");
  QFile::setPermissions(target, QFileDevice::ReadOwner);  // read-only: kept as it is
  auto* download = new TFileDownload(&owner_);
  QString written;
  download->Download(Url(QStringLiteral("/files/a.zip")), target,
                     [&](const QString& path) { written = path; },
                     [](const QString& text) { ADD_FAILURE() << text.toStdString(); }, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !written.isEmpty(); }));
  // a.zip is read-only and a(1).zip exists, so the first free name is a(2).zip. The callback gets
  // the path really written, which callers must use in place of the one they asked for.
  EXPECT_EQ(written, folder_ + QStringLiteral("/a(2).zip"));
  EXPECT_EQ(ReadAll(written), "NEW");
  EXPECT_EQ(ReadAll(target), "OLD");
  EXPECT_EQ(ReadAll(folder_ + QStringLiteral("/a(1).zip")), "TAKEN");
  // No token is set in this test, so the query holds the client version alone, without an empty
  // Token.
  EXPECT_EQ(server_.Requests().at(0).QueryNames(), QStringList{"clientversion"});
}

TEST_F(Transfers, DownloadReplacesAWritableFileAndCreatesMissingFolders) {
  server_.SetReply(QStringLiteral("/f"), StandInReply::Text("fresh", "text/plain"));
  const QString existing = folder_ + QStringLiteral("/keep.txt");
  WriteFile(existing, "stale");
  const QString nested = folder_ + QStringLiteral("/x/y/z.txt");
  // The first target exists and is writable, so it is replaced under its own name. The second lies
  // in folders that do not exist yet and have to be created.
  for (const QString& target : {existing, nested}) {
    auto* download = new TFileDownload(&owner_);
    QString written;
    download->Download(Url(QStringLiteral("/f")), target, [&](const QString& p) { written = p; },
                       nullptr, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !written.isEmpty(); })) << target.toStdString();
    EXPECT_EQ(written, target);
    EXPECT_EQ(ReadAll(target), "fresh");
  }
  // Lists only the files directly in the folder, so the nested z.txt does not appear, while a
  // temporary file left beside keep.txt would.
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{"keep.txt"}) << "no temporary left";
}

TEST_F(Transfers, FailedDownloadKeepsTheOldFileAndReportsTheFailureText) {
  const QString target = folder_ + QStringLiteral("/keep.bin");
  WriteFile(target, "precious");
  auto* download = new TFileDownload(&owner_);
  QString failure;
  // No reply is set for this path. The failure must leave the existing file untouched, so the
  // target may not be opened for writing before the download has succeeded.
  download->Download(Url(QStringLiteral("/missing")), target,
                     [](const QString&) { ADD_FAILURE(); }, [&](const QString& t) { failure = t; },
                     nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }));
  EXPECT_EQ(failure, QStringLiteral("File download failed"));
  EXPECT_EQ(ReadAll(target), "precious");
}

TEST_F(Transfers, NoAutoRenameFailsAndLeavesTheReadOnlyFile) {
  server_.SetReply(QStringLiteral("/f"), StandInReply::Text("fresh", "text/plain"));
  const QString target = folder_ + QStringLiteral("/ro.txt");
  WriteFile(target, "old");
  QFile::setPermissions(target, QFileDevice::ReadOwner);
  QPointer<TFileDownloader> request = new TFileDownloader(Url(QStringLiteral("/f")));
  request->SetSavePath(target);
  // With renaming off, a target that cannot be replaced is a failure; with it on, a numbered name
  // would be written instead.
  request->SetAutoRename(false);
  int failed = 0, completed = 0;
  request->OnFailedProc = [&] { ++failed; };
  request->OnCompleteProc = [&] { ++completed; };
  request->Start();
  // Waits until the request is gone so that both counts are final and a second call would be seen.
  ASSERT_TRUE(WaitUntil([&] { return request.isNull(); }));
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(ReadAll(target), "old");
  // Neither a renamed copy nor a partial file may remain beside the target.
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{"ro.txt"});
}

TEST_F(Transfers, CancelledDownloadCallsNothingWritesNothingAndEnds) {
  StandInReply slow = StandInReply::Text(QByteArray(4096, 'x'), "application/octet-stream");
  slow.held = true;  // answered only once the owner is gone
  server_.SetReply(QStringLiteral("/big"), slow);
  auto* window = new QWidget();
  auto* download = new TFileDownload(window);
  QPointer<TFileDownload> guard(download);
  int calls = 0;
  const QString target = folder_ + QStringLiteral("/big.bin");
  // All three callbacks count, progress included, so the zero at the end covers each of them.
  download->Download(Url(QStringLiteral("/big")), target, [&](const QString&) { ++calls; },
                     [&](const QString&) { ++calls; }, [&](int) { ++calls; });
  ASSERT_TRUE(server_.WaitForRequests(1));
  // The window is deleted from the event loop, in the way a user closing it would cause, while the
  // reply is still held.
  QMetaObject::invokeMethod(qApp, [window] { delete window; }, Qt::QueuedConnection);
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  // The component and the request beneath it end separately, so the group is checked as well.
  EXPECT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  server_.ReleaseHeldReplies();
  test::DrainPostedEvents();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(Transfers, MemoryDownloadHandsOverTheBodyWithProgress) {
  server_.SetReply(QStringLiteral("/m"), StandInReply::Text(QByteArray(10000, 'm'), "application/octet-stream"));
  auto* downloader = new TMemoryDownloader(&owner_);
  QByteArray body;
  QList<int> progress;
  downloader->Download(Url(QStringLiteral("/m")), [&](const QByteArray& b) { body = b; }, nullptr,
                       [&](int p) { progress << p; });
  ASSERT_TRUE(WaitUntil([&] { return !body.isEmpty(); }));
  EXPECT_EQ(body.size(), 10000);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last(), 100);
  // Progress may repeat a value but must not go backwards.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(Transfers, ImageLoaderDecodesOrFailsWithTheImageText) {
  QByteArray png;
  {
    // Width and height differ, so swapping them would fail the size check.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The buffer writes straight into png. The block ends its life before the bytes are handed to
    // the server.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  server_.SetReply(QStringLiteral("/ok.png"), StandInReply::Text(png, "image/png"));
  // Served with an image content type on purpose: the content has to be judged by decoding it, not
  // by its header.
  server_.SetReply(QStringLiteral("/bad.png"), StandInReply::Text("<html>not an image</html>", "image/png"));
  QImage loaded;
  (new TImageLoader(&owner_))->Load(Url(QStringLiteral("/ok.png")), [&](const QImage& i) { loaded = i; },
                                    nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !loaded.isNull(); }));
  EXPECT_EQ(loaded.size(), QSize(3, 2));

  QString failure;
  (new TImageLoader(&owner_))->Load(Url(QStringLiteral("/bad.png")), [](const QImage&) { ADD_FAILURE(); },
                                    [&](const QString& t) { failure = t; });
  ASSERT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }));
  EXPECT_EQ(failure, QStringLiteral("Failed to download image."));

  ToastRecorder toast;
  // The next load has no failure callback, so its error goes to the toast. Its port has no
  // listener, which shows that a failed connection gives the same text as a failed decode.
  SetToast(&toast);
  (new TImageLoader(&owner_))
      ->Load(QStringLiteral("http://127.0.0.1:%1/x.png").arg(test::FreeLoopbackPort()), nullptr, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !toast.texts.isEmpty(); }));
  EXPECT_EQ(toast.texts, QStringList{"Failed to download image."});
}

TEST(DownloadPaths, NamesFromElsewhereStayInsideTheFolder) {
  const QString folder = test::MakeTempFolder();
  EXPECT_EQ(MakeDownloadPath(folder, QStringLiteral("lib v2.zip")), folder + QStringLiteral("/lib v2.zip"));
  // Covers blank names, the two dot names, both kinds of slash and a control character. Each is
  // rejected with an exception and not repaired, while a space inside a name, as in "lib v2.zip",
  // is accepted.
  for (const char* bad : {"", " ", ".", "..", "../x.zip", "a/b.zip", "a\\b.zip", "x\n.zip"}) {
    EXPECT_THROW(MakeDownloadPath(folder, QString::fromUtf8(bad)), EOlvarError) << bad;
  }
  // The name is trimmed on both sides of the base, and the number starts at 1 although the test
  // wrote no report.txt here, so this helper does not hand back the plain name.
  EXPECT_EQ(MakeUniqueFileName(folder + QStringLiteral("/ report .txt")),
            folder + QStringLiteral("/report(1).txt"));
  // With no extension to go before, the number is put at the very end.
  EXPECT_EQ(MakeUniqueFileName(folder + QStringLiteral("/noext")), folder + QStringLiteral("/noext(1)"));
}

}  // namespace
}  // namespace tavlo
