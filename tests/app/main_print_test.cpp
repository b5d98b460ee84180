/*
 * Prints and exports through the main window's own keys, buttons and menus, then reads the written
 * files back to check them. Modal dialogs are answered from inside their event loop, so the
 * watching timer or answerer is set up before the command that opens the dialog. The file choosers
 * are static and the options are shared, so what a test sets there has to be put back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "core/app_status.h"
#include "export_modal_answerer.h"
#include "export/export_tree_dialog.h"
#include "export/print_form.h"
#include "export/print_pdf_support.h"
#include "foundation/app_option.h"
#include "platform/printer_service.h"
#include "support/fake_printer_service.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

class MainPrintTest : public WindowReachFixture {
 protected:
  // Runs after a failed ASSERT too, so the chooser and changed options, such as 20 copies, do not
  // reach the next test.
  void TearDown() override {
    TPrintForm::SetPdfFileChooser(nullptr);
    ResetAppOption();
    WindowReachFixture::TearDown();
  }
  // Runs AOpen, which opens the print dialog; records its scope and prints to
  // a PDF; answers the PDF's path once the job is over.
  QString PrintThrough(const std::function<void()>& AOpen, bool& AWholeProject) {
    const QString pdf = MakeTempFolder("print") + "/out.pdf";
    // The path is captured by value: the chooser outlives this call and stays until the next call
    // or TearDown replaces it.
    TPrintForm::SetPdfFileChooser([pdf](QWidget*) { return pdf; });
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The cast gives null while no modal is open or another kind is on top; that tick passes and
      // the next one looks again.
      auto* dialog = qobject_cast<TPrintForm*>(QApplication::activeModalWidget());
      if (dialog == nullptr || shown) return;
      // Set before the click, since the click can run events in which this timer fires again and
      // would press OK twice.
      shown = true;
      AWholeProject = dialog->Rad_Scope_Project->isChecked();
      QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
    });
    poll.start();
    // AOpen may not return until the dialog has closed, so the timer has to be running by now.
    AOpen();
    EXPECT_TRUE(WaitUntil([&] { return shown; })) << "the print dialog opens";
    // Both halves are needed: the file can exist while the job still writes it, and IsPrinting()
    // is also false before a job begins.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(pdf) && !GetPrinterService().IsPrinting(); }));
    DrainPostedEvents();
    return pdf;
  }
  PrinterServiceScope scope;
};

int PdfPages(const QString& APath) { return ReadPdfFacts(APath).pages; }

TEST_F(MainPrintTest, CtrlPTheMainMenuAndCtrlShiftP) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  ASSERT_TRUE(Offered("Act_PrintCurrentPage"));
  ASSERT_TRUE(win->Actions()->Action("Act_PrintAllPages")->isEnabled());
  const int pages = int(Document()->GetAllNodes({TNodeDataType::ndtPageData}).size());
  // With a single page both scopes would print one page, and the counts could not tell them apart.
  ASSERT_GT(pages, 1);

  // Each PrintThrough call starts with the opposite of the scope it expects, so a dialog that
  // never opened fails the check: true before Ctrl+P, false before Ctrl+Shift+P, true before the
  // menu.
  bool whole = true;
  const QString current = PrintThrough([&] { QTest::keyClick(win, Qt::Key_P, Qt::ControlModifier); }, whole);
  EXPECT_FALSE(whole) << "Ctrl+P prints the current page";
  EXPECT_EQ(PdfPages(current), 1);
  // No file manager shows a PDF: a note says where it went.
  EXPECT_TRUE(WaitUntil([&] {
    for (TToast* toast : win->findChildren<TToast*>()) {
      if (toast->Label()->text().contains(QDir::toNativeSeparators(current))) return true;
    }
    return false;
  })) << "a note names the PDF file";

  const QString all =
      PrintThrough([&] { QTest::keyClick(win, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier); }, whole);
  EXPECT_TRUE(whole) << "Ctrl+Shift+P prints the whole project";
  EXPECT_EQ(PdfPages(all), pages);

  auto* program = win->Control<TLSSpeedButton>(QStringLiteral("Btn_Tavlo"));
  QTest::mouseClick(program, Qt::LeftButton, {}, QPoint(10, 10));
  QMenu* main = win->MainHotPopup();
  ASSERT_TRUE(WaitUntil([&] { return main->isVisible(); }));
  const QString fromMenu = PrintThrough([&] { EXPECT_TRUE(ClickMenuItem(main, "Act_PrintCurrentPage")); }, whole);
  EXPECT_FALSE(whole);
  EXPECT_EQ(PdfPages(fromMenu), 1);
}

// Print... of the main menu opens on the current page; "Whole project" chosen
// in its dialog counts, previews and prints every page of the project.
TEST_F(MainPrintTest, TheMainMenusPrintWithWholeProjectChosenPrintsEveryPage) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  ASSERT_TRUE(Offered("Act_PrintCurrentPage"));
  const int pages = int(Document()->GetAllNodes({TNodeDataType::ndtPageData}).size());
  ASSERT_GT(pages, 1);
  const QString pdf = MakeTempFolder("whole") + "/whole.pdf";
  TPrintForm::SetPdfFileChooser([pdf](QWidget*) { return pdf; });
  QString counted;
  bool previewed = false;
  ExportModalAnswerer<TPrintForm> answerer([&](TPrintForm* dialog) {
    QRadioButton* whole = dialog->Rad_Scope_Project;
    // Pressed 6 pixels from the left edge at mid height: a radio button takes clicks only on its
    // indicator and text, so the middle of a wide one can miss.
    QTest::mouseClick(whole, Qt::LeftButton, Qt::NoModifier, QPoint(6, whole->height() / 2));
    // Count and preview are read before OK is pressed, while the dialog is still open with the new
    // scope.
    counted = dialog->Lbl_PageCount->text();
    previewed = !dialog->Snapshot().isNull();
    QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
  });
  auto* program = win->Control<TLSSpeedButton>(QStringLiteral("Btn_Tavlo"));
  QTest::mouseClick(program, Qt::LeftButton, {}, QPoint(10, 10));
  QMenu* main = win->MainHotPopup();
  ASSERT_TRUE(WaitUntil([&] { return main->isVisible(); }));
  EXPECT_TRUE(ClickMenuItem(main, "Act_PrintCurrentPage"));
  // A PDF written is told by a note, not an alert.
  answerer.ExpectEnded(false);
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(pdf) && !GetPrinterService().IsPrinting(); }))
      << answerer.alerts.join('/').toStdString();
  EXPECT_EQ(counted, QString::number(pages) + " pages");
  EXPECT_TRUE(previewed) << "the dialog previews the open page";
  EXPECT_EQ(PdfPages(pdf), pages);
  EXPECT_TRUE(answerer.alerts.isEmpty()) << answerer.alerts.join('/').toStdString();
}

}  // namespace
}  // namespace tavlo::test

namespace tavlo::test {
namespace {

// Ctrl+W arrives while the job has begun and has sheets to go: the window
// takes no command until the job is over, so the project stays and every
// sheet is printed.
TEST_F(MainPrintTest, CtrlWDuringAPrintJobLeavesTheProjectOpenAndTheJobWhole) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  const int pages = int(Document()->GetAllNodes({TNodeDataType::ndtPageData}).size());
  ASSERT_GT(pages, 1);
  bool posted = false;
  // Copies make a long job: the window comes back to the front while it runs.
  GetAppOption().Print().Copies = 20;
  scope.Fake->OnBeginDoc = [&] {
    win->activateWindow();
    // The key press waits for a later turn of the event loop, so the hook returns first and the
    // job is under way when Ctrl+W arrives.
    QTimer::singleShot(0, win, [&] {
      WaitUntil([&] { return QApplication::activeWindow() == win; });
      // Noted just before the key, so the test fails if the job had already ended and Ctrl+W
      // proved nothing.
      posted = GetPrinterService().IsPrinting();
      QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
      QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
    });
  };
  bool whole = false;
  const QString pdf =
      PrintThrough([&] { QTest::keyClick(win, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier); }, whole);
  // The hook refers to locals of this test, so it is taken off before they go out of scope.
  scope.Fake->OnBeginDoc = nullptr;
  ASSERT_TRUE(posted) << "Ctrl+W was pressed while the job ran";
  ASSERT_NE(win->ProjectManager(), nullptr) << "the project is still open";
  // Each copy adds its own pages to the PDF: a project of 3 pages gives 60.
  EXPECT_EQ(PdfPages(pdf), pages * 20) << "the job ran to its end";
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal) << "the window takes commands again";
}

TEST_F(MainPrintTest, ThePageTreeFromTheExportButton) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  ASSERT_TRUE(Offered("Act_ExportTree"));
  const QString file = MakeTempFolder("tree") + "/tree.txt";
  TFrm_ExportTree::SetSaveFileChooser([file](QWidget*, const QString&, const QString&) { return file; });
  bool shown = false;
  QStringList alerts;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // One watch serves two modals in turn: the export dialog first, then the alert that opens over
    // it.
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<TFrm_ExportTree*>(modal)) {
      // Once the alert is gone the export dialog is the active modal again; without this guard a
      // tick would start a second export.
      if (shown) return;
      shown = true;
      if (dialog->Chk_OpenFile->isChecked()) dialog->Chk_OpenFile->click();
      QTest::mouseClick(dialog->Lst_Type->viewport(), Qt::LeftButton, {},
                        dialog->Lst_Type->visualItemRect(dialog->Lst_Type->item(2)).center());
      // Clicked after this turn: the alert it opens is answered by this watch.
      QTimer::singleShot(0, dialog, [dialog] { QTest::mouseClick(dialog->Btn_Export, Qt::LeftButton); });
    } else if (auto* alert = qobject_cast<TFrmDialogBase*>(modal); alert != nullptr && alert->isVisible()) {
      QStringList texts;
      for (QLabel* label : alert->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
      alerts << texts.join('|');
      // Permission to close is given before done(), which ends the alert with result 1.
      alert->SetFormCanClose(true);
      alert->done(1);
      // The export is over: the dialog closes with its Close button.
      if (auto* dialog = qobject_cast<TFrm_ExportTree*>(QApplication::activeModalWidget())) dialog->Btn_Close->click();
    }
  });
  poll.start();
  auto* button = win->Control<TLSSpeedButton>(QStringLiteral("Btn_Export"));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  auto* menu = win->findChild<QMenu*>(QStringLiteral("Popup_Export"));
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportTree"));
  // Checked without waiting: the menu click is expected to return only after the dialog has been
  // answered and closed.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(alerts.value(0).contains("Export completed.")) << alerts.join('/').toStdString();
  const QByteArray bytes = ReadFileBytes(file);
  // The file starts with the UTF-8 byte order mark, then the main module's title in brackets: a
  // title of Shop gives [Shop] and a CR LF.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[" + Document()->GetMainModule()->Title().toUtf8() + "]\r\n"));
  // TearDown resets only the print form's chooser, so this one is put back here.
  TFrm_ExportTree::SetSaveFileChooser(nullptr);
}

}  // namespace
}  // namespace tavlo::test
