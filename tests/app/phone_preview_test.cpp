// The phone preview reached from the main window: the toolbar's QR button
// opens the panel, its code decodes to the address that serves the project,
// edits offer a refresh, failures show no code, and closing ends it all.

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QLabel>

#include "export/function_modules.h"
#include "document/fesk_document.h"
#include "foundation/shell.h"
#include "foundation/app_folders.h"
#include "interactions/preview/frame_local_web_server.h"
#include "interactions/preview/local_web_server_manager.h"
#include "interactions/preview/local_web_server_presenter.h"
#include "interactions/preview/qr_code.h"
#include "interactions/preview/web_preview_setting_dialog.h"
#include "modal_recorder.h"
#include "support/fake_multi_instance_service.h"
#include "support/http_get.h"
#include "toolkit/speed_button.h"
#include "foundation/app_option.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// Runs the phone preview from end to end: the toolbar button opens the panel, zbarimg reads the
// code as drawn, and the address is fetched over HTTP and compared with the project file. SetUp
// installs the temp path, the address source and the fake instance service before a preview can
// start, and TearDown stops the preview before taking them away. Server, panel and document answer
// through events, so the tests wait for a state before checking it. Failures are provoked on disk,
// by putting a file or folder in the way.
class PhonePreviewTest : public WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    tempRoot = MakeTempFolder(QStringLiteral("phone"));
    SetTempPath(tempRoot);
    // The lambda reads the member at each call, so a test can assign other addresses before it
    // opens the preview. The source it replaces is kept for TearDown.
    previousSource = SetLocalAddressSource([this] { return addresses; });
    instances = std::make_unique<FakeMultiInstanceService>(0);
    // The phone-client prompt comes first while this is on; these checks start past it.
    GetAppOption().IsShowDownloadAppForm = false;
  }
  void TearDown() override {
    // The preview stops while the fake service and the address source are still in place, since
    // closing gives the instance number back to the service. The drained events let work posted by
    // the stop finish first.
    if (auto* module = Module()) module->StopMobilePreview();
    DrainPostedEvents();
    instances.reset();
    SetLocalAddressSource(previousSource);
    SetTempPath(QString());
    WindowReachFixture::TearDown();
  }

  static TFunctionModules* Module() { return dynamic_cast<TFunctionModules*>(&GetFunctionModules()); }
  // Null when the modules object is of another class, and also once the preview has been closed.
  TLocalWebServerPresenter* Presenter() const { return Module() != nullptr ? Module()->Presenter() : nullptr; }
  // Finds a hidden panel too, which is why OpenPreview asks for visibility as well.
  TFrameLocalWebServer* Panel() const { return win->findChild<TFrameLocalWebServer*>(); }

  // The toolbar's QR button clicked as a user does.
  void ClickQRButton() {
    auto* button = win->findChild<TLSSpeedButton*>(QStringLiteral("Btn_QRCodeRun"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << "shown for phone projects";
    ASSERT_TRUE(Offered("Act_Run"));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  }
  // Opens a phone project and its preview panel.
  TFrameLocalWebServer* OpenPreview() {
    EXPECT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
    ClickQRButton();
    EXPECT_TRUE(WaitUntil([&] { return Panel() != nullptr && Panel()->isVisible(); })) << "the panel opens";
    return Panel();
  }
  // What zbarimg reads from the panel's code as drawn.
  QString DecodedCode(TFrameLocalWebServer* panel) {
    const QString png = tempRoot + QStringLiteral("/code.png");
    // Grabs the widget rather than its Bitmap(), so the check covers the code as it is painted,
    // including its size and margins.
    EXPECT_TRUE(panel->QRCode()->grab().toImage().save(png));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    // If zbarimg is missing or takes over 30 seconds the output is empty and the caller's
    // comparison fails too. Trimming removes the line end after the decoded text.
    EXPECT_TRUE(zbar.waitForFinished(30000));
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
  }
  static bool ShowsCode(TFrameLocalWebServer* panel) {
    // All three must hold, so a panel that reports success but has no picture yet, or still hides
    // it, does not count.
    return panel->Status() == TLocalWebServerStatus::lwLaunchSuccess && panel->Lay_QRCode->isVisible() &&
           !panel->QRCode()->Bitmap().isNull();
  }
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  }
  QString CopyPath() const { return PreviewFileOf(win->ProjectManager()->GetID(), false); }

  QString tempRoot;
  // One loopback address by default, which HttpGet can reach without a network; a second one makes
  // the panel offer its options.
  QStringList addresses{QStringLiteral("127.0.0.1")};
  TLocalAddressSource previousSource;
  std::unique_ptr<FakeMultiInstanceService> instances;
};

TEST_F(PhonePreviewTest, TheQRButtonServesTheProjectAtTheScannedAddressUntilClosed) {
  TFrameLocalWebServer* panel = OpenPreview();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return ShowsCode(panel); })) << panel->Lab_error->text().toStdString();
  EXPECT_EQ(instances->used, QList<int>{0}) << "the port comes from the multi-instance service";
  EXPECT_FALSE(panel->Img_Set->isVisible()) << "one address: no options";
  EXPECT_EQ(panel->Lab_Info->text(), QStringLiteral("Make sure computer and mobile phone are connected to the same LAN."));
  // The line under it is the app's download link, shown with every code: the
  // version check answers the phone, not this panel.
  EXPECT_TRUE(panel->Lab_Download->isVisible());
  EXPECT_EQ(panel->Lab_Download->text(),
            QStringLiteral("Please update the mobile App to the latest version to use it normally"));
  {
    QStringList opened;
    // Stands in for the desktop's opener, so the click starts no browser and the address is
    // recorded instead.
    const DesktopOpener saved = SetDesktopOpener([&opened](const QUrl& url) {
      opened << url.toString();
      return true;
    });
    QTest::mouseClick(panel->Lab_Download, Qt::LeftButton, Qt::NoModifier, panel->Lab_Download->rect().center());
    // Restored before the assertion below, which may leave the test while the lambda still refers
    // to the local list.
    SetDesktopOpener(saved);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("/download"))) << opened.first().toStdString();
  }
  EXPECT_EQ(panel->parentWidget(), win);
  EXPECT_TRUE(WaitUntil([&] {
    // QRect's bottom right is the last pixel inside, hence the extra 1. In a window of 1280 by 800
    // the panel ends at (979, 719), leaving 300 free on the right and 80 below.
    return panel->geometry().bottomRight() == QPoint(win->width() - 300 - 1, win->height() - 80 - 1);
  })) << "lower right of the window once risen";

  // For a person to look at.
  EXPECT_TRUE(panel->grab().save(OutputFolder() + QStringLiteral("/phone_preview_panel.png")));
  const QString run = Presenter()->GetRunURL();
  EXPECT_TRUE(run.startsWith(QStringLiteral("http://127.0.0.1:"))) << run.toStdString();
  EXPECT_TRUE(run.endsWith(QStringLiteral("/mobilepreview")));
  EXPECT_EQ(DecodedCode(panel), run);
  // With "Tavlo" as the second argument the server hands out the file; the same address without it
  // answers with a redirect, as checked below.
  const HttpAnswer file = HttpGet(run, "Tavlo");
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.body, ReadFileBytes(path)) << "the saved project's bytes";
  EXPECT_EQ(HttpGet(run).status, 302);
  const QString copy = CopyPath();
  // Must exist here, or its absence after closing would prove nothing.
  ASSERT_TRUE(QFile::exists(copy));

  // A second press starts no second panel.
  ClickQRButton();
  // Lets a panel created by a posted event appear before the count.
  DrainPostedEvents();
  EXPECT_EQ(win->findChildren<TFrameLocalWebServer*>().size(), 1);

  // Turns null when the panel is destroyed. The plain pointer must not be used after that, and the
  // address and copy path were taken earlier because the presenter goes as well.
  const QPointer<TFrameLocalWebServer> watched(panel);
  Click(panel->Img_Close);
  EXPECT_TRUE(WaitUntil([&] { return watched.isNull(); })) << "the panel goes";
  EXPECT_EQ(Presenter(), nullptr);
  EXPECT_EQ(instances->released, QList<int>{0});
  EXPECT_FALSE(QFile::exists(copy)) << "the served copy is deleted";
  EXPECT_FALSE(HttpGet(run, "Tavlo").connected) << "connections are refused";
}

TEST_F(PhonePreviewTest, AnEditOffersARefreshThatServesTheNewCopyUnderANewSecret) {
  TFrameLocalWebServer* panel = OpenPreview();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return ShowsCode(panel); }));
  const QString before = Presenter()->GetRunURL();
  const QByteArray savedBefore = ReadFileBytes(path);
  Document()->AddPage(Document()->GetMainModule(), QStringLiteral("Added"));
  ASSERT_TRUE(WaitUntil([&] { return panel->Btn_OK->isVisible(); })) << "the refresh offer";
  EXPECT_EQ(panel->Btn_OK->text(), QStringLiteral("Refresh"));
  EXPECT_EQ(panel->Btn_OK->objectName(), QStringLiteral("buttonGreenStyle"));
  EXPECT_FALSE(panel->Lab_Info->isVisible());

  Click(panel->Btn_OK);
  // The old code still shows right after the click, so the wait also asks for the refresh button
  // to be gone.
  ASSERT_TRUE(WaitUntil([&] { return ShowsCode(panel) && !panel->Btn_OK->isVisible(); }));
  const QString after = Presenter()->GetRunURL();
  EXPECT_NE(after, before);
  EXPECT_EQ(DecodedCode(panel), after);
  // An answer of 403, not a refused connection: the server keeps running and turns down the old
  // address alone.
  EXPECT_EQ(HttpGet(before, "Tavlo").status, 403) << "the old secret is refused";
  const HttpAnswer file = HttpGet(after, "Tavlo");
  EXPECT_EQ(file.body, ReadFileBytes(path));
  // The comparison above would also hold if neither the file nor the copy had changed; this one
  // shows that the edit reached the disk.
  EXPECT_NE(file.body, savedBefore) << "the edit was saved before the copy";
}

TEST_F(PhonePreviewTest, AFailedCopyShowsNoCodeUntilARefreshSucceeds) {
  // The project is opened without OpenPreview, because the blocking file needs the project's ID
  // and has to be there before the button is pressed.
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  // A file where the copy's folder belongs makes the copy fail.
  const QString blocker = PreviewFolderOf(win->ProjectManager()->GetID());
  // Only the parent folder is made, leaving the last part of the path free for the file.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).absolutePath()));
  WriteFileBytes(blocker, "in the way");
  ClickQRButton();
  ASSERT_TRUE(WaitUntil([&] { return Panel() != nullptr; }));
  TFrameLocalWebServer* panel = Panel();
  // Once the server is active, the error checked below can be put down to the copy and not to the
  // launch.
  ASSERT_TRUE(WaitUntil([&] { return Presenter() != nullptr && Presenter()->GetActive(); }));
  DrainPostedEvents();
  EXPECT_EQ(panel->Status(), TLocalWebServerStatus::lwLaunchError);
  EXPECT_EQ(panel->Lab_error->text(), QStringLiteral("Failed to create file."));
  EXPECT_FALSE(panel->Lay_QRCode->isVisible());
  EXPECT_TRUE(panel->QRCode()->Bitmap().isNull()) << "no code for a stale or missing copy";

  ASSERT_TRUE(QFile::remove(blocker));
  Document()->AddPage(Document()->GetMainModule(), QStringLiteral("Added"));
  ASSERT_TRUE(WaitUntil([&] { return panel->Btn_OK->isVisible(); }));
  Click(panel->Btn_OK);
  ASSERT_TRUE(WaitUntil([&] { return ShowsCode(panel); }));
  EXPECT_EQ(DecodedCode(panel), Presenter()->GetRunURL());
  EXPECT_EQ(HttpGet(Presenter()->GetRunURL(), "Tavlo").body, ReadFileBytes(path));
}

TEST_F(PhonePreviewTest, AFailedSaveShowsNoCodeAndASaveThenRefreshBringsItBack) {
  TFrameLocalWebServer* panel = OpenPreview();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return ShowsCode(panel); }));
  // A folder where the project file was makes saving fail.
  const QString aside = path + QStringLiteral(".aside");
  ASSERT_TRUE(QFile::rename(path, aside));
  ASSERT_TRUE(QDir().mkdir(path));
  Document()->AddPage(Document()->GetMainModule(), QStringLiteral("Added"));
  ASSERT_TRUE(WaitUntil([&] { return panel->Btn_OK->isVisible(); }));
  {
    // Lives just for the failing save and the events it posts, so it is gone before the later save
    // that should succeed.
    ModalRecorder alerts;
    Click(panel->Btn_OK);
    DrainPostedEvents();
  }
  EXPECT_EQ(panel->Status(), TLocalWebServerStatus::lwLaunchError);
  EXPECT_EQ(panel->Lab_error->text(), QStringLiteral("Failed to create file."));
  EXPECT_TRUE(panel->QRCode()->Bitmap().isNull());
  EXPECT_FALSE(panel->Lay_QRCode->isVisible());

  // The folder has to go before the file can take its name back. rmdir removes only an empty
  // folder, so this also shows that the failed save left nothing inside.
  ASSERT_TRUE(QDir().rmdir(path));
  ASSERT_TRUE(QFile::rename(aside, path));
  // The user saves; the saved project is offered for a refresh.
  QTest::keyClick(win->windowHandle(), Qt::Key_S, Qt::ControlModifier);
  // Both are awaited: the cleared flag shows that the save is done, and the button that the panel
  // offers the refresh.
  ASSERT_TRUE(WaitUntil([&] { return !Document()->GetIsModified() && panel->Btn_OK->isVisible(); }));
  Click(panel->Btn_OK);
  ASSERT_TRUE(WaitUntil([&] { return ShowsCode(panel); }));
  EXPECT_EQ(DecodedCode(panel), Presenter()->GetRunURL());
  EXPECT_EQ(HttpGet(Presenter()->GetRunURL(), "Tavlo").body, ReadFileBytes(path));
}

TEST_F(PhonePreviewTest, TwoAddressesShowOptionsAndTheDialogMovesTheServer) {
  // Set before the preview opens, since the server starts on the first address of the list.
  addresses = {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")};
  TFrameLocalWebServer* panel = OpenPreview();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return ShowsCode(panel); }));
  EXPECT_TRUE(panel->Img_Set->isVisible());
  ASSERT_EQ(Presenter()->ServerManager()->GetIP(), QStringLiteral("127.0.0.1"));

  QString preselected;
  QStringList listed;
  QString info;
  QTimer answer;
  answer.setInterval(10);
  // The dialog is modal, so the click on Img_Set returns only after it closes. The timer keeps
  // ticking inside the dialog's own event loop and answers it from there.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrm_WebPreviewSetting*>(QApplication::activeModalWidget());
    // Ticks before the dialog appears do nothing, and once preselected is filled later ticks do
    // nothing either, so the dialog is read and answered once.
    if (dialog == nullptr || !preselected.isNull()) return;
    preselected = dialog->GetIP();
    for (int i = 0; i < dialog->Lst_IPList->count(); ++i) listed << dialog->Lst_IPList->item(i)->text();
    info = dialog->Lab_IPInfo->text();
    dialog->Lst_IPList->setCurrentRow(1);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  answer.start();
  Click(panel->Img_Set);
  answer.stop();
  EXPECT_EQ(preselected, QStringLiteral("127.0.0.1")) << "the address in use";
  // Compares the order as well as the contents, which the choice of row 1 relies on.
  EXPECT_EQ(listed, addresses);
  EXPECT_EQ(info,
            QStringLiteral("There are multiple IP addresses on your computer, please select the appropriate one:"));
  ASSERT_TRUE(WaitUntil([&] { return ShowsCode(panel); }));
  const QString run = Presenter()->GetRunURL();
  EXPECT_TRUE(run.startsWith(QStringLiteral("http://127.0.0.2:"))) << run.toStdString();
  EXPECT_EQ(DecodedCode(panel), run);
  EXPECT_EQ(HttpGet(run, "Tavlo").body, ReadFileBytes(path));
}

}  // namespace
}  // namespace tavlo::test
