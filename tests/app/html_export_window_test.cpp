/*
 * Exports a project to HTML from the real window, once from the export button's menu and twice
 * from the main menu, and checks what lands on disk. The fixture points the exporter at a template
 * beside the program and presets the app options. ExportThrough then sets up an answerer, runs the
 * action that opens the modal dialog, and hands back the alert texts. The tests compare those
 * alerts, the written ZIP and the stored options with what was typed into the dialog. The app
 * options are shared state, so they are set before a test and reset after it.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <zip.h>

#include "core/app_status.h"
#include "export/export_html.h"
#include "export/export_html_dialog.h"
#include "export/function_modules.h"
#include "foundation/app_option.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/speed_button.h"
#include "export_modal_answerer.h"
#include "export_menus.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// The entry names of a ZIP file.
QStringList EntryNames(const QString& AZip) {
  // A ZIP that can't be opened gives an empty list, so a caller's contains checks fail instead of
  // crashing.
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(AZip).constData(), ZIP_RDONLY, &error);
  if (archive == nullptr) return {};
  QStringList names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    names << QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  }
  // The archive was only read, so it is released without writing. The names were copied into
  // QStrings first, because libzip owns the text it returns.
  zip_discard(archive);
  return names;
}

class HtmlExportWindowTest : public WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    TFeskExportHtmlResource::SetTemplatePathOverride(ProgramFolder() + QStringLiteral("/dat/Html.zip"));
    TExportData& data = GetAppOption().ExportData();
    // The tests fix both options themselves, so the outcome doesn't depend on defaults.
    data.IsHtmlAfterOpenFolder = false;
    data.IsHtmlScopeAll = true;
  }
  void TearDown() override {
    TFeskExportHtmlResource::SetTemplatePathOverride(QString());
    ResetAppOption();
    WindowReachFixture::TearDown();
  }
  static QString ProgramFolder() { return QFileInfo(ProgramPath()).absolutePath(); }
  enum class TClose { ReturnKey, OkButton, CancelButton };
  // Runs AOpen, which opens the export dialog; the folder is typed and the
  // dialog closed as AClose says; the alerts are answered and kept.
  QStringList ExportThrough(const std::function<void()>& AOpen, const QString& AFolder,
                            TClose AClose = TClose::ReturnKey) {
    // The answerer must exist before AOpen runs, because the dialog is modal and is filled in and
    // closed while AOpen is still under way.
    ExportModalAnswerer<TFrm_ExportHtml> answerer(
        [&](TFrm_ExportHtml* dialog) {
          // Selecting everything first makes the typed folder replace the text already in the
          // field.
          dialog->Edt_Path->selectAll();
          QTest::keyClicks(dialog->Edt_Path, AFolder);
          if (AClose == TClose::ReturnKey) {
            QTest::keyClick(dialog->Edt_Path, Qt::Key_Return);
          } else {
            QPushButton* button = AClose == TClose::OkButton ? dialog->ButtonOK() : dialog->ButtonCancel();
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
          }
        },
        [&] { veilAtAlert = veilAtAlert || AnyVeilShows(win); });
    AOpen();
    // Return and OK both count as accepting, so true is expected for them and false for Cancel.
    answerer.ExpectEnded(AClose != TClose::CancelButton);
    EXPECT_EQ(FunctionModules().ModalFormCount(), 0);
    DrainPostedEvents();
    return answerer.alerts;
  }
  // Sticky: one alert met with a veil showing leaves it true for the rest of the test, over
  // several ExportThrough calls too.
  bool veilAtAlert = false;
};

TEST_F(HtmlExportWindowTest, TheExportButtonsExportHtmlWritesThePackageWithAPictureOfEveryPage) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  ASSERT_TRUE(Offered("Act_ExportHtml"));
  TFeskPage* open = win->FeskPageWorker()->GetCurrentPage();
  const QString name = QFileInfo(path).completeBaseName();
  const QString out = MakeTempFolder(QStringLiteral("html"));

  QMenu* menu = OpenExportButtonMenu(win);
  ASSERT_NE(menu, nullptr);
  const QStringList alerts = ExportThrough([&] { EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportHtml")); }, out);

  // The count is asserted first, since first() on an empty list is not allowed.
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_TRUE(alerts.first().startsWith(QStringLiteral("Your demo project has been successfully exported.")))
      << alerts.first().toStdString();
  EXPECT_FALSE(veilAtAlert) << "the veil goes before the alert";
  const QStringList entries = EntryNames(out + u'/' + name + QStringLiteral(".zip"));
  EXPECT_TRUE(entries.contains(QStringLiteral("index.html")));
  EXPECT_TRUE(entries.contains(QStringLiteral("app/Main.xml")));
  for (TFeskPage* page : Document()->GetAllPages()) {
    EXPECT_TRUE(entries.contains(QStringLiteral("app/pictures/") + page->ID() + QStringLiteral(".png")))
        << page->Title().toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("app/pictures/") + page->ID() + QStringLiteral("@2x.png")));
  }
  EXPECT_EQ(win->FeskPageWorker()->GetCurrentPage(), open) << "the page that was open comes back";
  EXPECT_EQ(GetAppOption().ExportData().HtmlTargetDir, out) << "the dialog's choices are kept";
}

TEST_F(HtmlExportWindowTest, TheMainMenusExportHtmlCancelledShowsNothingAndItsOkButtonWritesThePackage) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb, {}), nullptr);
  ASSERT_TRUE(Offered("Act_ExportHtml"));
  const QString name = QFileInfo(path).completeBaseName();
  const QString out = MakeTempFolder(QStringLiteral("menu"));
  const auto openFromMainMenu = [&] {
    QMenu* exports = OpenMainExportMenu(win);
    // A fatal assertion here leaves just this lambda; ExportThrough goes on with its own checks.
    ASSERT_NE(exports, nullptr);
    EXPECT_TRUE(ClickMenuItem(exports, "Act_ExportHtml"));
  };
  QStringList alerts = ExportThrough(openFromMainMenu, out, TClose::CancelButton);
  EXPECT_TRUE(alerts.isEmpty());
  EXPECT_FALSE(veilAtAlert);
  EXPECT_TRUE(win->findChildren<TFullScreenAlertWindow*>().isEmpty()) << "no veil was shown";
  // Checked before the second export, which writes into the same folder.
  EXPECT_TRUE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_NE(GetAppOption().ExportData().HtmlTargetDir, out) << "a cancel stores nothing";

  alerts = ExportThrough(openFromMainMenu, out, TClose::OkButton);
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_TRUE(alerts.first().startsWith(QStringLiteral("Your demo project has been successfully exported.")));
  EXPECT_TRUE(QFileInfo(out + u'/' + name + QStringLiteral(".zip")).isFile());
}

}  // namespace
}  // namespace tavlo::test
