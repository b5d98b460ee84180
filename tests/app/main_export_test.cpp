/*
 * Runs image exports through the real window, from the command that opens the dialog to the
 * pictures on disk. The dialog is modal, so whatever answers it is set up before the command is
 * given and works while the command is still running. ExportThrough wraps this sequence, and the
 * tests check the alerts it returns, the files written and the options kept. The desktop is
 * replaced for the time of a test: folder openings are recorded and no file manager can be
 * reached.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

#include "app/main_form_export.h"
#include "core/app_status.h"
#include "export/export_image_dialog.h"
#include "export/export_picture.h"
#include "export/function_modules.h"
#include "foundation/app_option.h"
#include "foundation/runtime_options.h"
#include "foundation/shell.h"
#include "toolkit/speed_button.h"
#include "export_modal_answerer.h"
#include "export_menus.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

class MainExportTest : public WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    // Points at a socket that does not exist in a fresh folder, so no file manager of the machine
    // running the test can answer and the desktop opener is used.
    savedBus = SetFileManagerBusAddress("unix:path=" + MakeTempFolder("bus") + "/no-bus");
    // Reports success as a real opener would. It captures the fixture, so TearDown must put the
    // old one back while the fixture still exists.
    savedOpener = SetDesktopOpener([this](const QUrl& AUrl) {
      opened << AUrl;
      return true;
    });
  }
  void TearDown() override {
    SetDesktopOpener(savedOpener);
    SetFileManagerBusAddress(savedBus);
    ResetAppOption();
    WindowReachFixture::TearDown();
  }
  // Folder addresses handed to the desktop during one test, which ExportThrough waits on when the
  // folder is to be opened.
  QList<QUrl> opened;
  QString savedBus;
  DesktopOpener savedOpener;
  // Runs AOpen, which opens the image dialog, fills it (the whole project into
  // AFolder, confirmed by AConfirm), then waits for the export's end and
  // answers its closing alert; returns the alerts' texts. The dialog and the
  // alerts are answered by one watch, as the alert may come at any turn.
  QStringList ExportThrough(const std::function<void()>& AOpen, const QString& AFolder,
                            const std::function<void(TFrm_ExportImage*)>& AConfirm, bool AOpenFolder = false) {
    ExportModalAnswerer<TFrm_ExportImage> answerer([&](TFrm_ExportImage* dialog) {
      // A radio button or check box reacts to clicks on its mark and text only, and may be wider
      // than those. Six pixels in at half height hits the mark, where a click in the centre could
      // miss.
      QTest::mouseClick(dialog->Rb_Whole, Qt::LeftButton, Qt::NoModifier, QPoint(6, dialog->Rb_Whole->height() / 2));
      dialog->Edt_Path->setText(AFolder);
      // A click flips the box, so it is clicked just when its state differs from the wanted one;
      // the option may carry over from an earlier export.
      if (dialog->Chk_OpenFolder->isChecked() != AOpenFolder) {
        QTest::mouseClick(dialog->Chk_OpenFolder, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, dialog->Chk_OpenFolder->height() / 2));
      }
      AConfirm(dialog);
    });
    AOpen();
    if (AOpenFolder) {
      EXPECT_TRUE(WaitUntil([&] { return opened.contains(QUrl::fromLocalFile(AFolder)); })) << "the folder opens";
    }
    // The folder opens instead of an alert.
    answerer.ExpectEnded(!AOpenFolder);
    DrainPostedEvents();
    return answerer.alerts;
  }
  // Lists pictures at any depth, relative to the folder. They are sorted because the directory
  // iterator promises no order.
  static QStringList Pictures(const QString& AFolder) {
    QStringList files;
    QDirIterator it(AFolder, {"*.png", "*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(AFolder).relativeFilePath(it.next());
    files.sort();
    return files;
  }
};

// Exports the same project by three routes: the button's menu, the keyboard and the main menu. The
// first two must give the same three pictures, and the third must report a failure when the folder
// cannot be written.
TEST_F(MainExportTest, ImagesFromTheExportButtonCtrlEAndTheMainMenu) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  ASSERT_TRUE(Offered("Act_ExportImages"));
  EXPECT_TRUE(win->Actions()->Action("Act_ExportHtml")->isEnabled());
  EXPECT_TRUE(win->Actions()->Action("Act_ExportHtml")->isVisible());
  EXPECT_TRUE(win->Actions()->Action("Act_ExportTree")->isEnabled());
  const QString expected[] = {"F/P1.png", "F/P2.png", "P3.png"};
  const auto withRoot = [&](const QString& AFolder) {
    QStringList files = Pictures(AFolder);
    // Drops the first path part, so "Project/F/P1.png" becomes "F/P1.png" and the comparison does
    // not depend on the project's name.
    for (QString& file : files) file = file.section('/', 1);  // below the project's own folder
    files.sort();
    return files;
  };

  // The export button's menu.
  const QString first = MakeTempFolder("menu");
  QMenu* menu = OpenExportButtonMenu(win);
  ASSERT_NE(menu, nullptr);
  const QStringList done = ExportThrough([&] { EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportImages")); }, first,
                                         [](TFrm_ExportImage* d) { QTest::mouseClick(d->ButtonOK(), Qt::LeftButton); });
  // value(0) gives an empty string when no alert came, so the check fails with a message and does
  // not read past the end of the list.
  EXPECT_TRUE(done.value(0).contains("Image exporting is done.")) << done.join('|').toStdString();
  EXPECT_EQ(withRoot(first), QStringList(std::begin(expected), std::end(expected)));

  // Ctrl+E to the window, Return in the dialog; no file manager answers on
  // the bus: the folder is handed to the desktop and an alert says where the
  // pictures went.
  const QString second = MakeTempFolder("keys");
  const QStringList where = ExportThrough([&] { QTest::keyClick(win, Qt::Key_E, Qt::ControlModifier); }, second,
                                          [](TFrm_ExportImage* d) { QTest::keyClick(d, Qt::Key_Return); }, true);
  ASSERT_EQ(where.size(), 1) << where.join('|').toStdString();
  EXPECT_TRUE(where.first().contains("Export completed.\n" + QDir::toNativeSeparators(second)))
      << where.first().toStdString();
  EXPECT_EQ(withRoot(second), QStringList(std::begin(expected), std::end(expected)));

  // The main menu's export list, into a folder that refuses new files.
  const QString locked = MakeTempFolder("locked");
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
  // Permission bits do not bind a superuser, so the folder is probed for real; the failure alert
  // is expected only when writing is in fact refused.
  const bool refuses = ::access(QFile::encodeName(locked).constData(), W_OK) != 0;
  QMenu* exports = OpenMainExportMenu(win);
  ASSERT_NE(exports, nullptr);
  const QStringList alerts =
      ExportThrough([&] { EXPECT_TRUE(ClickMenuItem(exports, "Act_ExportImages")); }, locked,
                    [](TFrm_ExportImage* d) { QTest::mouseClick(d->ButtonOK(), Qt::LeftButton); });
  // Writing is allowed again so that the folder can be cleaned up like the others.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (refuses) {
    EXPECT_TRUE(alerts.value(0).contains("Sorry. Failed to export images, " + locked)) << alerts.join('|').toStdString();
  }
  // After the exports the editor must still show the page that the tree has open.
  EXPECT_EQ(win->FeskPageWorker()->GetCurrentPage(), win->ProjectManager()->Display()->GetCurrentOpenPage());
}

// A folder typed that does not exist yet stays in the field while the options
// are clicked, and the export makes it and writes there.
TEST_F(MainExportTest, ATypedFolderNotMadeYetStaysThroughTheOptionsAndTheExportMakesIt) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  ASSERT_TRUE(Offered("Act_ExportImages"));
  // With the folder opening off, the export ends in the alert that is checked below.
  GetAppOption().ExportData().IsPicAfterOpenFolder = false;
  // Two levels are missing, so the export has to create the parent folder as well.
  const QString typed = MakeTempFolder("typed") + "/new/pictures";
  ASSERT_FALSE(QFileInfo::exists(typed));
  QStringList fieldAfterClicks;
  ExportModalAnswerer<TFrm_ExportImage> answerer([&](TFrm_ExportImage* dialog) {
    QTest::mouseClick(dialog->Rb_Whole, Qt::LeftButton, Qt::NoModifier, QPoint(6, dialog->Rb_Whole->height() / 2));
    // Selecting the old text first makes the typed keys replace it, not add to it.
    dialog->Edt_Path->selectAll();
    QTest::keyClicks(dialog->Edt_Path, typed);
    // Options that recount the pages, as a user touches them after typing.
    for (QAbstractButton* option : {static_cast<QAbstractButton*>(dialog->Rb_JPG),
                                    static_cast<QAbstractButton*>(dialog->Chk_HidePage),
                                    static_cast<QAbstractButton*>(dialog->Rb_PNG)}) {
      QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(6, option->height() / 2));
      // One entry for each option clicked, so the click that lost the typed path can be told from
      // the result. PNG is clicked last and is the format in force when the dialog is confirmed.
      fieldAfterClicks << dialog->Edt_Path->text();
    }
    QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
  });
  QMenu* menu = OpenExportButtonMenu(win);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportImages"));
  answerer.ExpectEnded();
  EXPECT_EQ(fieldAfterClicks, QStringList({typed, typed, typed}));
  EXPECT_TRUE(answerer.alerts.value(0).contains("Image exporting is done.")) << answerer.alerts.join('|').toStdString();
  EXPECT_EQ(Pictures(typed).size(), 3) << Pictures(typed).join(' ').toStdString();
  // The typed folder also becomes the remembered target for later exports.
  EXPECT_EQ(GetAppOption().ExportData().PicTargetDir, typed);
}

TEST_F(MainExportTest, TheAdapterFollowsThePageEditorAndACancelledDialogStartsNothing) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  ASSERT_NE(FunctionModules().Adapter(), nullptr);
  EXPECT_EQ(FunctionModules().Adapter()->GetPageWorker(), win->FeskPageWorker());
  EXPECT_EQ(FunctionModules().Adapter()->GetProjectManager(), win->ProjectManager());

  QMenu* menu = OpenExportButtonMenu(win);
  ASSERT_NE(menu, nullptr);
  bool shown = false;
  // The menu click does not return while the dialog is open, so the dialog is looked for by a
  // timer that fires inside the dialog's own event loop.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrm_ExportImage*>(QApplication::activeModalWidget());
    // The flag makes sure that Escape is sent once, even if the timer fires again before the
    // dialog has gone.
    if (dialog == nullptr || shown) return;
    shown = true;
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  poll.start();
  EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportImages"));
  poll.stop();
  EXPECT_TRUE(shown);
  // Cancelling must leave no export object, no frozen worker and no listed form behind, as an
  // export that had begun might.
  EXPECT_EQ(win->Export()->RunningExport(), nullptr);
  EXPECT_FALSE(TAppRuntimeOptions::IsTrue("isFreezedWorker"));
  EXPECT_EQ(FunctionModules().ModalFormCount(), 0) << "the freed dialog left the list";

  ASSERT_TRUE(win->CloseProject(false));
  // The adapter lives only while a project is open, so callers must expect null after it is
  // closed.
  EXPECT_EQ(FunctionModules().Adapter(), nullptr);
}

}  // namespace
}  // namespace tavlo::test
