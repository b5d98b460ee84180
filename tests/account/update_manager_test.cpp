// The update check against the service stand-in: what each answer leads to,
// the installer's name and digest rules on every path, the major dialog's
// flow and the minor notice.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "account/account_test_support.h"
#include "account/dialogs/update_form.h"
#include "account/dialogs/update_minor_frame.h"
#include "account/update_entity.h"
#include "account/update_manager.h"
#include "account/update_test_support.h"
#include "foundation/app_folders.h"
#include "foundation/before_request_callback.h"
#include "foundation/app_option.h"
#include "foundation/http_test_support.h"
#include "foundation/url_helper.h"
#include "support/fake_multi_instance_service.h"
#include "support/log_lines.h"
#include "support/service_stand_in.h"
#include "toolkit/alert.h"

namespace tavlo {
namespace {

using test::ModalScript;
using test::StandInReply;
using test::UpdateReply;
using test::WaitUntil;

const QString kCheckPath = QStringLiteral("/v6/software/checkNewerVersionForZodidoV2");
// The same bytes are served, hashed for the replies and compared with the saved file, so a change
// here carries through all three.
const QByteArray kInstaller = QByteArray("!<arch>\ndebian-binary   a Debian package stands here\n").repeated(40);

class UpdateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    test::PointServicesAt(server_);
    ResetAppOption();
    // The notice's margins are measured against this size in the sliding test.
    host_.resize(1000, 700);
    host_.show();
    // The installer is served by default; a test that needs a slower download sets another reply
    // for the same path.
    server_.SetReply(QStringLiteral("/files/tavlo_3.5.0_amd64.deb"),
                     StandInReply::Text(kInstaller, "application/vnd.debian.binary-package"));
  }
  void TearDown() override {
    // The manager goes before the options are reset, so it never runs on options that were swapped
    // under it.
    manager_.reset();
    ResetAppOption();
  }
  // After manager_.reset() the next call builds a new manager with no notice or dialog, while
  // installs keeps what earlier ones handed over.
  TUpdateManager& Manager() {
    if (!manager_) {
      manager_ = std::make_unique<TUpdateManager>(&host_);
      manager_->OnInstallNotify = [this](const QString& AFileName) { installs << AFileName; };
    }
    return *manager_;
  }
  // The name is put in as it stands, so an escaped slash or a lone dot reaches the manager
  // unchanged.
  QString InstallerURL(const QString& AName = QStringLiteral("tavlo_3.5.0_amd64.deb")) const {
    return server_.BaseURL() + QStringLiteral("/files/") + AName;
  }
  // A reply for the quiet path: canAutoUpdate set, and a digest that fits the served installer.
  // The digest is upper-cased here and sent as Md5Hex gives it in the major tests, so both
  // spellings have to match.
  UpdateReply Minor() const {
    UpdateReply reply;
    reply.canAutoUpdate = true;
    reply.downloadURL = InstallerURL();
    reply.md5 = test::Md5Hex(kInstaller).toUpper();
    return reply;
  }
  void Answer(const UpdateReply& AReply) {
    server_.SetReply(kCheckPath, StandInReply::Text(AReply.Body(), "application/json"));
  }
  // One check, until its answer and any download it started are handled.
  void Check(bool ALaunch) {
    // Counted first, so that requests of earlier checks in the same test don't end the wait. A
    // check that is expected to send nothing can't go through here, since the wait would fail;
    // such tests call CheckUpdate and Settle themselves.
    const qsizetype before = server_.RequestsTo(kCheckPath).size();
    Manager().CheckUpdate(ALaunch);
    ASSERT_TRUE(WaitUntil([&] { return server_.RequestsTo(kCheckPath).size() > before; }));
    Settle();
  }
  // An answer may start a download, so the wait is for no running service at all. The events
  // posted on completion are then handled before the test looks at the result.
  void Settle() {
    ASSERT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
    test::DrainPostedEvents();
  }
  // The count runs over the whole test, also across managers, so the expected numbers below are
  // totals.
  int Downloads() const { return static_cast<int>(server_.RequestsTo(QStringLiteral("/files/tavlo_3.5.0_amd64.deb")).size()); }
  // The quiet path saves under an "en_" prefix, while the major dialog saves the same installer
  // under its plain name, so the two don't share a file.
  static QString MinorTarget() { return GetUpdatePath() + QStringLiteral("/en_tavlo_3.5.0_amd64.deb"); }
  // One execute bit, for owner, group or others, on one file is enough to return true.
  static bool AnyExecutableInUpdateFolder() {
    for (const QFileInfo& info : QDir(GetUpdatePath()).entryInfoList(QDir::Files)) {
      if (info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)) return true;
    }
    return false;
  }

  test::AccountEnvironment env_;
  test::ServiceStandIn server_;
  test::FakeMultiInstanceService instances_{0};
  test::RecordingOpener opener_;
  QWidget host_;
  std::unique_ptr<TUpdateManager> manager_;
  QStringList installs;
};

TEST(UpdateEntityTest, StarsAreClampedAndTheNotesReadAsWritten) {
  test::AccountEnvironment env;
  struct Case {
    int stars;
    int expected;
  };
  // The range is 1 to 5: 0 and -3 rise to 1, 9 falls to 5, and 4 stays.
  for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{9, 5}, Case{4, 4}}) {
    UpdateReply reply;
    reply.stars = c.stars;
    TUpdateEntity entity;
    entity.ParseWebSource(nlohmann::ordered_json::parse(reply.Body().toStdString()));
    EXPECT_EQ(entity.Stars, c.expected) << c.stars;
    ASSERT_EQ(entity.VersionList.size(), 1u);
    EXPECT_EQ(entity.VersionList[0]->UpdateRecord, QStringLiteral("Faster pages."));
    EXPECT_EQ(entity.Message, QStringLiteral("Tavlo 3.5.0 is out"));
  }
  UpdateReply full;
  full.md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
  TUpdateEntity entity;
  entity.ParseWebSource(nlohmann::ordered_json::parse(full.Body().toStdString()));
  // Month first whatever the locale; the full-width colon after "Date".
  QLocale::setDefault(QLocale(QLocale::German));
  // The reply's date, 2026-03-05, must read 03/05/2026 even under a German default locale. The
  // flag only decides whether a blank line stands between the date and the notes.
  EXPECT_EQ(update::ReleaseNotes(entity, true),
            QStringLiteral("Tavlo 3.5.0 Update\nDate\uFF1A03/05/2026\n\nFaster pages.\n\n"));
  EXPECT_EQ(update::ReleaseNotes(entity, false), QStringLiteral("Tavlo 3.5.0 Update\nDate\uFF1A03/05/2026\nFaster pages.\n\n"));
  // The default locale belongs to the whole process, so it must not stay German for the tests that
  // follow.
  QLocale::setDefault(QLocale::c());
  EXPECT_TRUE(entity.AsJSONObject().is_object());
  const QString json = entity.AsJSON();
  EXPECT_TRUE(json.contains(QStringLiteral("\"3.5.0\""))) << qPrintable(json);
  EXPECT_TRUE(json.contains(QStringLiteral("2026-03-05T10:00:00Z"))) << qPrintable(json);
  // Clear empties the versions and the address but keeps the digest, so a digest in a cleared
  // entity says nothing about a current reply.
  entity.Clear();
  EXPECT_TRUE(entity.VersionList.empty() && entity.Version.isEmpty() && entity.DownloadURL.isEmpty());
  EXPECT_FALSE(entity.InstallerMD5.isEmpty());
}

TEST(UpdateEntityTest, OnlyAPlainLastSegmentOfAWebAddressNamesAnInstaller) {
  struct Case {
    const char* url;
    const char* name;
  };
  // The name is judged after percent-decoding: %2D gives a plain "a-b.deb", but %2F turns into a
  // slash, %2E%2E into ".." and %20 into a space, and each of these gives no name. The query and
  // fragment are dropped, only http and https count, and the extension plays no part, as setup.exe
  // shows.
  const Case cases[] = {
      {"https://dl.example.org/v/tavlo_3.5.0_amd64.deb?sig=1#x", "tavlo_3.5.0_amd64.deb"},
      {"http://dl.example.org/a%2Db.deb", "a-b.deb"},
      {"../x.deb", ""},
      {"http://dl.example.org/files/..%2Fx.deb", ""},
      {"http://dl.example.org/a%2Fb.deb", ""},
      {"http://dl.example.org/files/.", ""},
      {"http://dl.example.org/files/%2E%2E", ""},
      {"http://dl.example.org/files/", ""},
      {"", ""},
      {"ftp://dl.example.org/x.deb", ""},
      {"file:///tmp/x.deb", ""},
      {"http://dl.example.org/x%20y.deb", ""},
      {"http://dl.example.org/setup.exe", "setup.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(update::InstallerFileName(QString::fromLatin1(c.url)), QString::fromLatin1(c.name)) << c.url;
  }
  // The longest name taken is 128 characters; one more gives an empty name, not a shortened one.
  EXPECT_EQ(update::InstallerFileName(QStringLiteral("http://h.example/") + QString(128, u'a')).size(), 128);
  EXPECT_TRUE(update::InstallerFileName(QStringLiteral("http://h.example/") + QString(129, u'a')).isEmpty());
}

TEST_F(UpdateManagerTest, TheRunningVersionAndFailuresShowNothingAndAManualCheckAlertsItsFailure) {
  struct Case {
    const char* what;
    bool launch;
    std::function<void()> script;
    QString alert;  // empty: nothing shown
  };
  UpdateReply running;
  // The service offers the version that is already running, which means no update on either kind
  // of check.
  running.version = GetServiceSettings().ClientVersion;
  const Case cases[] = {
      {"running version, start-up", true, [&] { Answer(running); }, {}},
      {"running version, manual", false, [&] { Answer(running); }, {}},
      {"code 5, start-up", true, [&] { server_.SetReply(kCheckPath, StandInReply::Json(5, "Service resting")); }, {}},
      {"code 5, manual", false, [&] { server_.SetReply(kCheckPath, StandInReply::Json(5, "Service resting")); },
       QStringLiteral("Service resting")},
      {"not JSON, manual", false,
       [&] { server_.SetReply(kCheckPath, StandInReply::Text("<html>proxy</html>", "text/html")); },
       QStringLiteral("Network connection error.")},
  };
  for (const Case& c : cases) {
    ModalScript script;
    // An answer is queued for the silent cases too, so a box that should not come is closed and
    // then counted in script.shown.
    script.Then(ModalScript::Answer(modal::mrOk));
    c.script();
    Check(c.launch);
    // Only a case that expects an alert waits for one; in the others the script is never done.
    if (!c.alert.isEmpty()) {
      ASSERT_TRUE(WaitUntil([&] { return script.Done(); })) << c.what;
    }
    test::DrainPostedEvents();
    ASSERT_EQ(script.shown.size(), c.alert.isEmpty() ? 0 : 1) << c.what;
    if (!c.alert.isEmpty()) {
      EXPECT_TRUE(script.shown.first().contains(c.alert)) << c.what;
    }
    EXPECT_EQ(Manager().MinorNotice(), nullptr) << c.what;
  }
  // The stand-in stopped: start-up silent, manual alerts.
  GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(test::FreeLoopbackPort());
  // The address has to be set before the refresh for the next check to go to the closed port.
  TURLHelper::RefreshURLs();
  ModalScript script;
  script.Then(ModalScript::Answer(modal::mrOk));
  bool failed = false;
  Manager().CheckUpdate(true);
  Settle();
  EXPECT_TRUE(script.shown.isEmpty());
  Manager().CheckUpdate(false);
  // The start-up check left the script's single answer unused, so it serves the manual check. One
  // box in total therefore belongs to the manual check alone.
  failed = WaitUntil([&] { return script.Done(); });
  EXPECT_TRUE(failed);
  ASSERT_EQ(script.shown.size(), 1);
  EXPECT_TRUE(script.shown.first().contains(QStringLiteral("Network connection error.")));
}

TEST_F(UpdateManagerTest, TheRequestCarriesItsParametersInOrderAndTheStartUpSettingOnlyStopsStartUpChecks) {
  UpdateReply running;
  running.version = GetServiceSettings().ClientVersion;
  Answer(running);
  // With this off, both start-up calls below must send nothing, while the manual check that
  // follows still sends its request.
  GetAppOption().Update().IsCheckUpdate = false;
  Manager().CheckUpdateForDelay(1);
  Manager().CheckUpdate(true);
  Settle();
  EXPECT_TRUE(server_.RequestsTo(kCheckPath).isEmpty());
  Check(false);
  const QList<test::StandInRequest> requests = server_.RequestsTo(kCheckPath);
  ASSERT_EQ(requests.size(), 1);
  const test::StandInRequest& r = requests.first();
  EXPECT_EQ(r.method, "GET");
  // The values below are read by position in this order, so a parameter added in the middle shifts
  // them.
  EXPECT_EQ(r.QueryNames(), (QStringList{"name", "version", "platform", "mac", "clientversion", "architecture"}));
  ASSERT_EQ(r.query.size(), 6);
  EXPECT_EQ(r.query.at(0).second, QStringLiteral("Tavlo"));
  EXPECT_EQ(r.query.at(1).second, GetServiceSettings().ClientVersion);
  EXPECT_EQ(r.query.at(2).second, GetServiceSettings().SystemName);
  EXPECT_EQ(r.query.at(4).second, GetServiceSettings().ClientVersion);
  EXPECT_TRUE(r.query.at(5).second == QLatin1String("x64") || r.query.at(5).second == QLatin1String("x86"));
  // The start-up hook adds its own, as to every call of the API.
  RegisterHttpCallback();
  Check(false);
  // The service group is shared by the program, so a callback left in place would add its
  // parameters to the requests of later tests.
  GetNetworkServiceGroup().RegisterCallback(nullptr);
  const QStringList hooked = server_.RequestsTo(kCheckPath).last().QueryNames();
  EXPECT_EQ(hooked, (QStringList{"name", "version", "platform", "mac", "clientversion", "architecture", "system",
                                 "lang"}));
  // Off, the manager asks nothing at all.
  Manager().SetEnable(false);
  Manager().CheckUpdate(false);
  Settle();
  // The two requests are the manual checks above; the disabled manager added none.
  EXPECT_EQ(server_.RequestsTo(kCheckPath).size(), 2);
}

TEST_F(UpdateManagerTest, TheQuietPathDownloadsOnlyWhatItCanVerify) {
  // Collects the log lines from here on, so the digest failure further down can be found among the
  // errors.
  test::ScopedLogLines log(QStringLiteral("update-test"));
  // Downloaded and verified: the notice slides in.
  Answer(Minor());
  Check(true);
  ASSERT_TRUE(WaitUntil([&] { return Manager().MinorNotice() != nullptr; }));
  EXPECT_EQ(Downloads(), 1);
  EXPECT_EQ(Manager().MinorVersionFilename(), MinorTarget());
  EXPECT_EQ(test::ReadFileBytes(MinorTarget()), kInstaller);

  // The same installer already there: no second download.
  manager_.reset();
  Check(true);
  EXPECT_NE(Manager().MinorNotice(), nullptr);
  EXPECT_EQ(Downloads(), 1);

  // A different file there: downloaded again, replacing it.
  test::WriteFileBytes(MinorTarget(), "tampered");
  // The wrong file is also made executable, so the check below shows that the replacement does not
  // inherit that permission.
  QFile(MinorTarget()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  manager_.reset();
  Check(true);
  ASSERT_TRUE(WaitUntil([&] { return Manager().MinorNotice() != nullptr; }));
  EXPECT_EQ(Downloads(), 2);
  EXPECT_EQ(test::ReadFileBytes(MinorTarget()), kInstaller);
  EXPECT_FALSE(AnyExecutableInUpdateFolder());

  // A digest the download does not have: no notice, the file stays.
  QFile::remove(MinorTarget());
  UpdateReply wrong = Minor();
  // The digest is well formed but belongs to other bytes. The installer is therefore fetched, the
  // third download, and fails only when it is compared.
  wrong.md5 = test::Md5Hex("something else");
  Answer(wrong);
  manager_.reset();
  Check(true);
  EXPECT_EQ(Downloads(), 3);
  EXPECT_EQ(Manager().MinorNotice(), nullptr);
  EXPECT_TRUE(QFileInfo::exists(MinorTarget()));
  EXPECT_TRUE(log.Errors().contains(QStringLiteral("minor update version file does not match its digest.")));

  // No digest, a bad name, or another instance running: nothing is downloaded.
  UpdateReply noDigest = Minor();
  // The installer left by the step before still lies at the target with the right bytes, so this
  // reply also shows that a file already there is not used without a digest.
  noDigest.md5.clear();
  UpdateReply traversal = Minor();
  traversal.downloadURL = QStringLiteral("../x.deb");
  UpdateReply encoded = Minor();
  encoded.downloadURL = InstallerURL(QStringLiteral("a%2Fb.deb"));
  UpdateReply dot = Minor();
  dot.downloadURL = InstallerURL(QStringLiteral("."));
  UpdateReply empty = Minor();
  empty.downloadURL.clear();
  // Each reply differs from a good one in a single field, so that field alone must stop the
  // update. A new manager for every round keeps a notice from carrying over.
  for (const UpdateReply& reply : {noDigest, traversal, encoded, dot, empty}) {
    Answer(reply);
    manager_.reset();
    Check(true);
    EXPECT_EQ(Manager().MinorNotice(), nullptr) << qPrintable(reply.downloadURL);
  }
  Answer(Minor());
  // The reply is good again and the target is gone, so only the process count of 2 can be what
  // prevents a fourth download.
  QFile::remove(MinorTarget());
  instances_.processCount = 2;
  manager_.reset();
  Check(true);
  EXPECT_EQ(Manager().MinorNotice(), nullptr);
  EXPECT_EQ(Downloads(), 3);
  // Counts requests to every path other than the check, so a fetch from a wrongly built address
  // would show here even though Downloads() would miss it.
  EXPECT_EQ(server_.Requests().size() - server_.RequestsTo(kCheckPath).size(), 3) << "only the three downloads";
  // Nothing remains in the folder, which also rules out partial files from the refused replies.
  EXPECT_EQ(QDir(GetUpdatePath()).entryList(QDir::Files), QStringList());
}

TEST_F(UpdateManagerTest, AReplyWithoutADigestIsNoUpdateEvenWhenAskedFor) {
  UpdateReply reply;
  // The reply has a usable address and does not ask for the quiet path, so the missing digest is
  // the only reason for the dialog not to come.
  reply.downloadURL = InstallerURL();
  Answer(reply);
  ModalScript script;
  // Should the dialog appear after all, this click closes it and its class name makes the test
  // fail.
  script.Then(ModalScript::Click("Btn_SkipThisVersion"));
  Check(false);
  EXPECT_TRUE(script.classes.isEmpty()) << qPrintable(script.classes.join(u','));
  EXPECT_EQ(Manager().MajorDialog(), nullptr);
  EXPECT_EQ(Downloads(), 0);
}

TEST_F(UpdateManagerTest, TheSkippedVersionStopsOnlyStartUpChecks) {
  UpdateReply reply;
  reply.downloadURL = InstallerURL();
  reply.md5 = test::Md5Hex(kInstaller);
  Answer(reply);
  // The same version as the reply offers. The start-up check still asks the service and drops the
  // answer; the manual check shows the dialog in spite of it.
  GetAppOption().Update().NoneAlertVersion = QStringLiteral("3.5.0");
  ModalScript script;
  script.Then(ModalScript::Click("Btn_SkipThisVersion"));
  Check(true);
  EXPECT_TRUE(script.classes.isEmpty());
  Manager().CheckUpdate(false);
  // The script is done once its click is made, but the manager lets go of the dialog only later,
  // so both are waited for.
  ASSERT_TRUE(WaitUntil([&] { return script.Done() && Manager().MajorDialog() == nullptr; }));
  EXPECT_EQ(script.classes, QStringList{QStringLiteral("tavlo::TUpdateForm")});
  EXPECT_TRUE(script.shown.first().contains(QStringLiteral("Tavlo 3.5.0 is out")));
}

// The four blocks depend on each other: each starts from the options and the saved file that the
// one before left behind. Each has its own script, so the positions in shown and classes start
// again at 0.
TEST_F(UpdateManagerTest, TheMajorDialogDownloadsVerifiesAndRemembersAnInstallerLeftForLater) {
  UpdateReply reply;
  reply.downloadURL = InstallerURL();
  reply.md5 = test::Md5Hex(kInstaller);
  Answer(reply);
  const QString saved = GetUpdatePath() + QStringLiteral("/tavlo_3.5.0_amd64.deb");

  // Downloaded, then "not now": remembered.
  {
    ModalScript script;
    // The click starts the download, and the question whether to install is the second window,
    // hence shown.value(1) below. value() gives an empty string when there was no second window,
    // so the test fails without reading past the end.
    script.Then(ModalScript::Click("btn_UpdateNow")).Then(ModalScript::Answer(modal::mrNo));
    Check(false);
    ASSERT_TRUE(WaitUntil([&] { return script.Done() && Manager().MajorDialog() == nullptr; }));
    EXPECT_TRUE(script.shown.value(1).contains(QStringLiteral("Download is done. Install this program now?")));
    // Version and path are stored together; the next check needs them to ask about this file
    // instead of offering the download again.
    EXPECT_EQ(GetAppOption().Update().MajorAlreadyDownloadVersion, QStringLiteral("3.5.0"));
    EXPECT_EQ(GetAppOption().Update().MajorAlreadyDownloadPath, saved);
    EXPECT_TRUE(installs.isEmpty());
    EXPECT_FALSE(AnyExecutableInUpdateFolder());
  }
  // The next check asks to install it; No forgets it.
  {
    ModalScript script;
    script.Then(ModalScript::Answer(modal::mrNo));
    Check(false);
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }));
    // Just the question, without the update dialog. No clears the stored path, which is why the
    // next block gets the full dialog again.
    ASSERT_EQ(script.shown.size(), 1);
    EXPECT_TRUE(script.shown.first().contains(QStringLiteral("Install Tavlo 3.5.0 now?")));
    EXPECT_EQ(script.classes.first(), QStringLiteral("tavlo::TFrm_ConfirmDlg"));
    EXPECT_TRUE(GetAppOption().Update().MajorAlreadyDownloadPath.isEmpty());
  }
  // The full dialog again; this time installed at once.
  {
    ModalScript script;
    script.Then(ModalScript::Click("btn_UpdateNow")).Then(ModalScript::Answer(modal::mrYes));
    Check(false);
    ASSERT_TRUE(WaitUntil([&] { return script.Done() && Manager().MajorDialog() == nullptr; }));
    EXPECT_EQ(script.classes.first(), QStringLiteral("tavlo::TUpdateForm"));
    // The path handed over is the saved file's. This is the test's first entry in installs, since
    // both earlier questions were answered with No.
    EXPECT_EQ(installs, QStringList{saved});
  }
  // A remembered installer changed on disk is not offered: the full dialog comes.
  {
    // Set by hand to what "not now" would have stored. Version and path fit the reply, so only the
    // changed bytes can keep the installer from being offered.
    GetAppOption().Update().MajorAlreadyDownloadVersion = QStringLiteral("3.5.0");
    GetAppOption().Update().MajorAlreadyDownloadPath = saved;
    test::WriteFileBytes(saved, "changed on disk");
    ModalScript script;
    script.Then(ModalScript::Click("Btn_SkipThisVersion"));
    Check(false);
    ASSERT_TRUE(WaitUntil([&] { return script.Done() && Manager().MajorDialog() == nullptr; }));
    EXPECT_EQ(script.classes, QStringList{QStringLiteral("tavlo::TUpdateForm")});
    // Skipping in the dialog stores the version that later start-up checks pass over.
    EXPECT_EQ(GetAppOption().Update().NoneAlertVersion, QStringLiteral("3.5.0"));
    // Still the one entry from the block before.
    EXPECT_EQ(installs.size(), 1);
  }
}

TEST_F(UpdateManagerTest, AMajorDownloadWithAnotherDigestOrNameFailsToTheDownloadPage) {
  // The order matters for the count: the first round downloads once and fails on the digest, the
  // second stops at the name, so the total is 1 after both.
  for (const bool badName : {false, true}) {
    UpdateReply reply;
    reply.downloadURL = badName ? QStringLiteral("../x.deb") : InstallerURL();
    reply.md5 = test::Md5Hex("another file");
    Answer(reply);
    // The recorder lives as long as the test, so the page opened in the first round has to go
    // before the second.
    opener_.opened.clear();
    ModalScript script;
    script.Then(ModalScript::Click("btn_UpdateNow")).Then(ModalScript::Answer(modal::mrOk));
    Check(false);
    ASSERT_TRUE(WaitUntil([&] { return script.Done() && Manager().MajorDialog() == nullptr; }));
    EXPECT_TRUE(script.shown.value(1).contains(
        QStringLiteral("Sorry. File downloading failed. Please go to the official website to download it.")));
    // On failure the page named in the reply is opened, not the installer's own address.
    EXPECT_EQ(opener_.opened, QList<QUrl>{QUrl(reply.pageURL)});
    EXPECT_TRUE(installs.isEmpty());
    EXPECT_EQ(Downloads(), 1) << "the bad name downloads nothing";
  }
}

TEST_F(UpdateManagerTest, TheDialogsCancelAndCloseKeepARunningDownloadUnlessTheUserAgrees) {
  UpdateReply reply;
  reply.downloadURL = InstallerURL();
  reply.md5 = test::Md5Hex(kInstaller);
  Answer(reply);
  StandInReply held = StandInReply::Text(kInstaller, "application/octet-stream");
  held.held = true;
  held.pieces = 2;
  server_.SetReply(QStringLiteral("/files/tavlo_3.5.0_amd64.deb"), held);
  GetAppOption().Update().IsCheckUpdate = true;

  QPointer<TUpdateForm> form;
  ModalScript script;
  // Runs while the update dialog is open. The questions it brings up are answered by the two
  // entries queued after it, in order: No for Escape, then Yes for Cancel.
  script.Then([&](QWidget* modal) {
    form = qobject_cast<TUpdateForm*>(modal);
    // The start-up box is written at once; Cancel with nothing running does nothing.
    auto* box = modal->findChild<QAbstractButton*>(QStringLiteral("chk_AutoUpdate"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_FALSE(GetAppOption().Update().IsCheckUpdate);
    modal->findChild<QAbstractButton*>(QStringLiteral("Btn_cancel"))->click();
    EXPECT_TRUE(modal->isVisible());
    ModalScript::ClickIn(modal, "btn_UpdateNow");
    ASSERT_TRUE(WaitUntil([&] { return server_.HeldPieces() > 0; }));
    // Escape asks; No keeps the dialog and the download.
    QTest::keyClick(modal, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->IsDownloading());
    // Cancel asks too; Yes ends both.
    ModalScript::ClickIn(modal, "Btn_cancel");
  });
  script.Then(ModalScript::Answer(modal::mrNo)).Then(ModalScript::Answer(modal::mrYes));
  Check(false);
  ASSERT_TRUE(WaitUntil([&] { return script.Done() && Manager().MajorDialog() == nullptr; }));
  EXPECT_TRUE(script.shown.value(1).contains(QStringLiteral("Are you sure to cancel downloading?")));
  // The dialog and two questions. The first Cancel, pressed with nothing running, therefore asked
  // nothing.
  EXPECT_EQ(script.shown.size(), 3);
  EXPECT_TRUE(installs.isEmpty());
  // A cancelled download must leave nothing under the installer's final name, where it could be
  // taken for a finished one.
  EXPECT_FALSE(QFileInfo::exists(GetUpdatePath() + QStringLiteral("/tavlo_3.5.0_amd64.deb")));
  server_.ReleaseHeldReplies();
}

TEST_F(UpdateManagerTest, TheNoticeSlidesToItsCornerAndItsNotesSlideHigher) {
  UpdateReply reply = Minor();
  reply.stars = 5;
  Answer(reply);
  Check(true);
  ASSERT_TRUE(WaitUntil([&] { return Manager().MinorNotice() != nullptr; }));
  TFrame_MinorVersionUpdate* notice = Manager().MinorNotice();
  EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("Lab_recommand"))->text(),
            QStringLiteral("Recommendation: \u2605\u2605\u2605\u2605\u2605"));
  // The geometry is final only once the slide has ended; read earlier, the margins would be those
  // of some point on the way.
  ASSERT_TRUE(WaitUntil([&] { return !notice->IsAnimating(); }));
  EXPECT_EQ(notice->size(), QSize(400, 90));
  // QRect's right() is the last column inside, one less than x plus width, hence the extra 1. With
  // a 1000 wide host the notice starts at x 570, right() is 969, and 1000 - 969 - 1 = 30. The same
  // holds for bottom() on the next line: 700 - 649 - 1 = 50.
  EXPECT_EQ(host_.width() - notice->geometry().right() - 1, 30);
  EXPECT_EQ(host_.height() - notice->geometry().bottom() - 1, 50);
  QLabel* notes = notice->findChild<QLabel*>(QStringLiteral("Lab_ViewNotes"));
  QTest::mouseClick(notes, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return !notice->IsAnimating(); }));
  // Opening the notes changes both the height, from 90 to 244, and the gap below, from 50 to 56,
  // so the top edge moves from y 560 to y 400.
  EXPECT_EQ(notice->height(), 244);
  EXPECT_EQ(host_.height() - notice->geometry().bottom() - 1, 56);
  EXPECT_TRUE(notice->findChild<QPlainTextEdit*>(QStringLiteral("Mem_Notes"))->isVisible());
}

TEST_F(UpdateManagerTest, IgnoringAnImportantUpdateAsksFirst) {
  struct Case {
    int stars;
    bool asks;
  };
  // The limit lies between 3 and 4 stars: up to 3 one click ignores the version, from 4 on a
  // question comes first.
  for (const Case c : {Case{1, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
    UpdateReply reply = Minor();
    reply.stars = c.stars;
    Answer(reply);
    // The round before stored 3.5.0 here, and a start-up check would then pass over the same
    // version and show no notice.
    GetAppOption().Update().NoneAlertVersion.clear();
    manager_.reset();
    Check(true);
    ASSERT_TRUE(WaitUntil([&] { return Manager().MinorNotice() != nullptr; }));
    QPointer<TFrame_MinorVersionUpdate> notice = Manager().MinorNotice();
    ModalScript script;
    // The first answer No keeps it; then it is ignored.
    script.Then(ModalScript::Answer(modal::mrNo)).Then(ModalScript::Answer(modal::mrYes));
    QLabel* ignore = notice->findChild<QLabel*>(QStringLiteral("Lab_IgnoreThis"));
    QTest::mouseClick(ignore, Qt::LeftButton, {}, QPoint(5, 5));
    test::DrainPostedEvents();
    if (c.asks) {
      // No must leave the version unstored and the notice in place, since the second click goes to
      // the same label.
      EXPECT_TRUE(GetAppOption().Update().NoneAlertVersion.isEmpty()) << c.stars;
      QTest::mouseClick(ignore, Qt::LeftButton, {}, QPoint(5, 5));
      EXPECT_EQ(script.shown.size(), 2) << c.stars;
    } else {
      EXPECT_TRUE(script.shown.isEmpty()) << c.stars;
    }
    EXPECT_EQ(GetAppOption().Update().NoneAlertVersion, QStringLiteral("3.5.0")) << c.stars;
    // The QPointer turns null when the notice is deleted, so this waits for the notice to be gone
    // and not merely hidden.
    ASSERT_TRUE(WaitUntil([&] { return notice == nullptr; })) << c.stars;
  }
}

TEST_F(UpdateManagerTest, UpdateNowHandsOverOnlyAnInstallerThatStillMatches) {
  Answer(Minor());
  Check(true);
  ASSERT_TRUE(WaitUntil([&] { return Manager().MinorNotice() != nullptr; }));
  QAbstractButton* now = Manager().MinorNotice()->findChild<QAbstractButton*>(QStringLiteral("Rect_UpdateButton"));
  // The file was good when the notice appeared. The digest has to be checked again at the click,
  // or the changed file would be handed over.
  test::WriteFileBytes(MinorTarget(), "changed after the notice");
  QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
  EXPECT_TRUE(installs.isEmpty());
  // With the right bytes back, the same button works, so the refused click must leave the notice
  // and its button alive.
  test::WriteFileBytes(MinorTarget(), kInstaller);
  QPointer<TFrame_MinorVersionUpdate> notice = Manager().MinorNotice();
  QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
  // One entry from two clicks: only the one made while the file matched handed it over.
  EXPECT_EQ(installs, QStringList{MinorTarget()});
  ASSERT_TRUE(WaitUntil([&] { return notice == nullptr; }));
  EXPECT_TRUE(opener_.opened.isEmpty()) << "the manager itself opens nothing";
}

}  // namespace
}  // namespace tavlo
