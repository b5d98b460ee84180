// Updates in the real window: the start-up check slides the notice in, its
// "Update now" closes the window and only then hands the verified installer to
// the desktop; "Check for updates" in the help button's menu asks the service.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include "account/dialogs/update_minor_frame.h"
#include "account/update_manager.h"
#include "account/update_test_support.h"
#include "app/main_actions.h"
#include "app/main_form_update.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "main_window_rig.h"
#include "support/log_lines.h"
#include "support/service_stand_in.h"
#include "core/app_status.h"

namespace tavlo::app {
namespace {

using test::ModalScript;
using test::StandInReply;
using test::UpdateReply;
using test::WaitUntil;

const QString kCheckPath = QStringLiteral("/v6/software/checkNewerVersionForZodidoV2");
// 41 bytes repeated 64 times, 2624 in all, starting with the mark of an ar archive as a Debian
// package does. The same bytes are served under each file name, so different outcomes come from
// the name.
const QByteArray kInstaller = QByteArray("!<arch>\nan installer of the next version\n").repeated(64);

class UpdateWindowTest : public ::testing::Test, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    ASSERT_TRUE(server_.IsListening());
    test::PointServicesAt(server_);
    // An installer left by an earlier test could otherwise pass for the one downloaded here.
    QDir(GetUpdatePath()).removeRecursively();
  }
  void TearDown() override {
    window.reset();
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // Serves the installer under the given name and describes it with the digest of those same
  // bytes, so the download verifies. canAutoUpdate is what sets this reply apart from the one that
  // ends in the update dialog.
  UpdateReply Minor(const QString& AName) {
    server_.SetReply(QStringLiteral("/files/") + AName, StandInReply::Text(kInstaller, "application/octet-stream"));
    UpdateReply reply;
    reply.canAutoUpdate = true;
    reply.downloadURL = server_.BaseURL() + QStringLiteral("/files/") + AName;
    reply.md5 = test::Md5Hex(kInstaller);
    return reply;
  }
  void Answer(const UpdateReply& AReply) {
    server_.SetReply(kCheckPath, StandInReply::Text(AReply.Body(), "application/json"));
  }

  test::ServiceStandIn server_;
  test::RecordingOpener opener_;
};

TEST_F(UpdateWindowTest, TheStartUpNoticeHandsAVerifiedDebianPackageOverOnlyAfterTheWindowClosed) {
  struct Case {
    const char* name;
    bool handedOver;  // else the download page opens
  };
  for (const Case c : {Case{"tavlo_3.5.0_amd64.deb", true}, Case{"setup.exe", false}}) {
    const UpdateReply reply = Minor(QString::fromLatin1(c.name));
    Answer(reply);
    // The opener keeps its list from one window to the next, so each case starts it empty.
    opener_.opened.clear();
    TFrm_Main& form = ShownWindow();
    // The notice exists before it has finished sliding in, and the margins measured below hold
    // only at its resting place.
    ASSERT_TRUE(WaitUntil([&] {
      TFrame_MinorVersionUpdate* notice = form.Updates()->Manager().MinorNotice();
      return notice != nullptr && !notice->IsAnimating();
    })) << c.name;
    TFrame_MinorVersionUpdate* notice = form.Updates()->Manager().MinorNotice();
    EXPECT_EQ(notice->parentWidget(), &form);
    // right() is the last pixel inside the notice, hence the extra 1: in a form 1000 wide, a
    // right() of 969 leaves 1000 - 969 - 1 = 30.
    EXPECT_EQ(form.width() - notice->geometry().right() - 1, 30);
    EXPECT_EQ(form.height() - notice->geometry().bottom() - 1, 50);
    const QString installer = GetUpdatePath() + QStringLiteral("/en_") + QString::fromLatin1(c.name);
    EXPECT_EQ(test::ReadFileBytes(installer), kInstaller);
    // The download is kept as plain data, without an execute bit for anyone.
    EXPECT_FALSE(QFileInfo(installer).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    EXPECT_TRUE(opener_.opened.isEmpty());

    auto* now = notice->findChild<QAbstractButton*>(QStringLiteral("Rect_UpdateButton"));
    QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
    ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); })) << c.name;
    // Both files match their digest, yet only the .deb is handed over as a local file; for
    // setup.exe the page URL is opened.
    const QList<QUrl> expected{c.handedOver ? QUrl::fromLocalFile(installer) : QUrl(reply.pageURL)};
    EXPECT_EQ(opener_.opened, expected) << c.name;
    window.reset();
    EndUnits();
    StartUnits();
    test::PointServicesAt(server_);
  }
}

TEST_F(UpdateWindowTest, AnInstallerChangedWhileTheWindowStillRanIsNotHandedOver) {
  test::ScopedLogLines log(QStringLiteral("update-window"));
  Answer(Minor(QStringLiteral("tavlo_3.5.0_amd64.deb")));
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(WaitUntil([&] { return form.Updates()->Manager().MinorNotice() != nullptr; }));
  const QString installer = GetUpdatePath() + QStringLiteral("/en_tavlo_3.5.0_amd64.deb");
  // An export under way refuses the close: the window stays and keeps the installer.
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asExporting);
  auto* now = form.Updates()->Manager().MinorNotice()->findChild<QAbstractButton*>(QStringLiteral("Rect_UpdateButton"));
  QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
  // Lets a close that was only posted take effect, so the visible window below really means a
  // refused close.
  test::DrainPostedEvents();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Updates()->InstallerPath(), installer);
  // The file changes after the click but before the close, so only a digest taken again at the
  // handover can notice it.
  test::WriteFileBytes(installer, "replaced while the window ran");
  GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asExporting);
  if (form.isVisible()) form.close();
  ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
  EXPECT_TRUE(opener_.opened.isEmpty());
  // Without this line the empty list above could also mean that no installer was waiting at all.
  EXPECT_TRUE(log.Errors().contains(
      QStringLiteral("update installer no longer matches its digest; not handed over: ") + installer));
}

TEST_F(UpdateWindowTest, CheckForUpdatesInTheHelpMenuAsksTheServiceAndOpensTheUpdateDialog) {
  // canAutoUpdate stays at its default here, and the answer is shown in the modal update dialog
  // instead of the sliding notice.
  UpdateReply reply;
  reply.downloadURL = server_.BaseURL() + QStringLiteral("/files/tavlo.deb");
  reply.md5 = test::Md5Hex(kInstaller);
  Answer(reply);
  // No start-up check: only the menu asks.
  GetAppOption().Update().IsCheckUpdate = false;
  TFrm_Main& form = ShownWindow();
  test::DrainPostedEvents();
  QAction* check = form.Actions()->Action("Act_CheckForUpdate");
  ASSERT_TRUE(WaitUntil([&] { return check->isEnabled(); }));
  // Checked after the posted events have run, so a start-up check in the queue would have shown
  // up. It makes the single request counted below the menu's own.
  EXPECT_TRUE(server_.RequestsTo(kCheckPath).isEmpty());

  ModalScript script;
  // The script has to stand ready before the click, since the dialog it answers is modal and may
  // hold up the click's return.
  script.Then(ModalScript::Click("Btn_SkipThisVersion"));
  QTest::mouseClick(form.Control(QStringLiteral("Btn_Help")), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return form.HelpPopup()->isVisible(); }));
  QMenu* menu = form.HelpPopup();
  const QRect item = menu->actionGeometry(check);
  ASSERT_TRUE(item.isValid());
  EXPECT_EQ(check->text(), QStringLiteral("Check for updates"));
  QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
  ASSERT_TRUE(WaitUntil([&] { return script.Done() && form.Updates()->Manager().MajorDialog() == nullptr; }));
  EXPECT_EQ(server_.RequestsTo(kCheckPath).size(), 1);
  EXPECT_EQ(script.classes, QStringList{QStringLiteral("tavlo::TUpdateForm")});
  EXPECT_EQ(GetAppOption().Update().NoneAlertVersion, QStringLiteral("3.5.0"));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(opener_.opened.isEmpty());
}

}  // namespace
}  // namespace tavlo::app
