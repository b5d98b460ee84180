/*
 * Drives the HTML export dialog as a user would and checks what it shows, which questions it asks
 * before closing, and which choices reach the stored export settings. Each test starts from known
 * settings and a saved project, then compares widgets, modal results and stored data. ShowModal
 * blocks until the dialog closes, so input is queued on timers before the call: one presses keys
 * or buttons in the dialog, another answers the alerts that open above it.
 */
#include "export/export_html_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/file_dialog_answer.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "export/html_options_frame.h"
#include "export_test_support.h"
#include "foundation/app_option.h"

namespace tavlo::test {
namespace {

// Answers the alerts over the dialog, in order, with Yes (6) or No (7), and
// keeps their texts; ticks their "don't ask again" box when asked.
class Answers {
 public:
  // The answers come from a timer because the code that opened the alert is waiting in the alert's
  // own event loop. FAnswers is used up from the front, so {7} answers one alert with No and would
  // leave a second one open.
  explicit Answers(QList<int> AAnswers, bool ATickBox = false) : FAnswers(std::move(AAnswers)) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this, ATickBox] {
      auto* alert = qobject_cast<TFrmDialogBase*>(QApplication::activeModalWidget());
      // The export dialog can itself be the active modal widget and must not be closed here. An
      // alert already answered is skipped too, since it may still be active at the next tick.
      if (alert == nullptr || qobject_cast<TFrm_ExportHtml*>(alert) != nullptr || FAnswered.contains(alert) ||
          FAnswers.isEmpty()) {
        return;
      }
      FAnswered << alert;
      QStringList texts;
      for (QLabel* label : alert->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
      }
      shown << texts.join(u'|');
      if (ATickBox) {
        for (QCheckBox* box : alert->findChildren<QCheckBox*>()) box->setChecked(true);
      }
      alert->done(FAnswers.takeFirst());
    });
    FTimer.start();
  }
  QStringList shown;

 private:
  QList<int> FAnswers;
  QTimer FTimer;
  // QPointer turns null when an alert is destroyed, so a later alert created at the same address
  // is not taken for one already answered.
  QList<QPointer<QWidget>> FAnswered;
};

class ExportHtmlDialog : public ExportAppTest {
 protected:
  void SetUp() override {
    ExportAppTest::SetUp();
    // The export settings are app-wide, so they are set here and reset in TearDown; otherwise a
    // choice stored by OK in one test would change the start of the next.
    TExportData& data = GetAppOption().ExportData();
    data.HtmlTargetDir = root + QStringLiteral("/out");
    data.IsHtmlScopeAll = true;
    data.IsHtmlCompressZip = true;
    data.IsHtmlAfterOpenFolder = false;
    data.IsAppScopeSelectedPromptAgain = true;
    SavedProject(QStringLiteral("P"));
  }
  void TearDown() override {
    ResetAppOption();
    ExportAppTest::TearDown();
  }
  // Presses Return in the shown dialog: its result once it closed, or -1 while
  // it stays open (then Escape cancels it).
  static int PressReturn(TFrm_ExportHtml& ADialog) {
    bool closed = false;
    // The zero timer fires once ShowModal runs its event loop, so the keys reach a dialog that is
    // already open. Alerts raised by Return are answered while keyClick is still running, which is
    // why isVisible can be read right after it.
    QTimer::singleShot(0, &ADialog, [&] {
      QTest::keyClick(&ADialog, Qt::Key_Return);
      if (ADialog.isVisible()) {
        QTest::keyClick(&ADialog, Qt::Key_Escape);
      } else {
        closed = true;
      }
    });
    const int result = ADialog.ShowModal();
    return closed ? result : -1;
  }
};

TEST_F(ExportHtmlDialog, SaysWhenPagesHaveInteractionsTheViewerDoesNotRun) {
  {
    // isVisibleTo asks whether the label would show if the dialog did. Neither dialog in this test
    // is ever shown, so isVisible would be false for both.
    TFrm_ExportHtml plain(nullptr, manager.get());
    EXPECT_FALSE(plain.Lab_Interactions->isVisibleTo(&plain)) << "page links only: nothing to say";
  }
  pugi::xml_document controls;
  const QByteArray xml = ReadFileBytes(FixturePath(QStringLiteral("interactions/clicked_page.xml")));
  ASSERT_TRUE(controls.load_buffer(xml.constData(), size_t(xml.size())));
  pugi::xml_node target = manager->GetDocument()->GetFirstPage()->GetPageDocument()->GetControlsData();
  // The controls go into the first page only, so the label of a dialog built after this copy must
  // count one page.
  for (pugi::xml_node control : controls.child("controls").children()) target.append_copy(control);
  TFrm_ExportHtml dialog(nullptr, manager.get());
  EXPECT_TRUE(dialog.Lab_Interactions->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.Lab_Interactions->text().startsWith(QStringLiteral("1 page(s) have interactions")))
      << dialog.Lab_Interactions->text().toStdString();
  EXPECT_TRUE(dialog.Lab_Interactions->text().contains(QStringLiteral("Export to demo package")))
      << "names the export that runs them";
}

TEST_F(ExportHtmlDialog, StartsFromTheSettingsAndOffersOkOnlyWithAFolder) {
  TFrm_ExportHtml dialog(nullptr, manager.get());
  EXPECT_EQ(dialog.Title(), QStringLiteral("Export to HTML"));
  EXPECT_EQ(dialog.Edt_Path->text(), root + QStringLiteral("/out"));
  EXPECT_TRUE(dialog.Rb_WholeProject->isChecked());
  EXPECT_FALSE(dialog.Row_PackZip->isVisibleTo(&dialog)) << "the dialog always packs";
  EXPECT_FALSE(dialog.OptionFrame()->Edt_Password->isVisibleTo(&dialog)) << "offline: no password";
  EXPECT_FALSE(dialog.OptionFrame()->Chk_ShowQRCode->isVisibleTo(&dialog)) << "offline: no QR code";
  EXPECT_TRUE(dialog.OptionFrame()->Chk_ShowiOSGuide->isVisibleTo(&dialog)) << "a phone project";
  // Blanks count as no folder. The loop ends with an empty edit, and the Return check below
  // depends on that.
  for (const auto& [text, ok] : {std::pair{QStringLiteral("/x"), true}, std::pair{QStringLiteral("   "), false},
                                 std::pair{QString(), false}}) {
    dialog.Edt_Path->setText(text);
    EXPECT_EQ(dialog.ButtonOK()->isEnabled(), ok) << text.toStdString();
  }
  EXPECT_EQ(PressReturn(dialog), -1) << "Return does nothing while OK is off";
  TExportHtmlOptions options;
  dialog.GetExportHtmlOptions(options);
  EXPECT_TRUE(options.IsCompressZip);
  EXPECT_EQ(options.RunCfg.ShellOS, QStringLiteral("iPhone"));
}

TEST_F(ExportHtmlDialog, AnExistingPackageIsReplacedOnlyWhenTheUserSaysYes) {
  // The package takes the project's title, so P.zip in the target folder makes OK ask first. With
  // 7 the dialog stays open and PressReturn gives -1; with 6 it closes with mrOk.
  WriteFileBytes(root + QStringLiteral("/out/P.zip"), "old");
  for (const int answer : {7, 6}) {
    SCOPED_TRACE(answer);
    TFrm_ExportHtml dialog(nullptr, manager.get());
    Answers alerts({answer});
    EXPECT_EQ(PressReturn(dialog), answer == 6 ? modal::mrOk : -1);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.first().startsWith(QStringLiteral("A file named \"P.zip\" already exists.")))
        << alerts.shown.first().toStdString();
  }
}

TEST_F(ExportHtmlDialog, BrowseAsksAboutAnExistingPackageAndAYesIsNotAskedAgainOnOk) {
  const QString chosen = root + QStringLiteral("/chosen");
  WriteFileBytes(chosen + QStringLiteral("/P.zip"), "old");
  for (const int answer : {7, 6}) {
    SCOPED_TRACE(answer);
    TFrm_ExportHtml dialog(nullptr, manager.get());
    FileDialogAnswer pick(chosen);
    // One alert is expected. The second answer is there so that a repeated question would be
    // closed and counted instead of blocking the test.
    Answers alerts({answer, answer});
    QString afterBrowse;
    bool closed = false;
    QTimer::singleShot(0, &dialog, [&] {
      QTest::mouseClick(dialog.Btn_Browse, Qt::LeftButton);
      afterBrowse = dialog.Edt_Path->text();
      // Return presses the focused button: from the path's edit it is the default one, OK.
      dialog.Edt_Path->setFocus();
      QTest::keyClick(&dialog, Qt::Key_Return);
      if (dialog.isVisible()) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
      } else {
        closed = true;
      }
    });
    const int result = dialog.ShowModal();
    EXPECT_TRUE(pick.Answered());
    ASSERT_EQ(alerts.shown.size(), 1) << alerts.shown.join(u'/').toStdString();
    EXPECT_TRUE(alerts.shown.first().startsWith(QStringLiteral("A file named \"P.zip\" already exists.")));
    // After No the path is still /out, which holds no P.zip, so OK has nothing to ask. After Yes
    // the path is the chosen folder, and OK relies on the answer already given.
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, modal::mrOk);
    EXPECT_EQ(afterBrowse, answer == 6 ? chosen : root + QStringLiteral("/out")) << "No leaves the edit as it was";
  }
}

TEST_F(ExportHtmlDialog, TheSelectionAsksFirstAndOkStoresTheChoices) {
  {
    TFrm_ExportHtml dialog(nullptr, manager.get());
    dialog.Rb_CurrentSelection->setChecked(true);
    Answers alerts({7});
    EXPECT_EQ(PressReturn(dialog), -1);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.first().contains(QStringLiteral("If you only export the current selection")));
    EXPECT_TRUE(GetAppOption().ExportData().IsAppScopeSelectedPromptAgain);
    EXPECT_EQ(GetAppOption().ExportData().HtmlTargetDir, root + QStringLiteral("/out")) << "nothing stored";
  }
  TFrm_ExportHtml dialog(nullptr, manager.get());
  dialog.Rb_CurrentSelection->setChecked(true);
  dialog.Edt_Path->setText(root + QStringLiteral("/elsewhere"));
  dialog.Chk_OpenFolder->setChecked(true);
  dialog.OptionFrame()->Chk_ShowAllPages->setChecked(true);
  // Yes with the box ticked clears the prompt flag. The new folder holds no package, so no second
  // question follows and one answer is enough.
  Answers alerts({6}, true);
  ASSERT_EQ(PressReturn(dialog), modal::mrOk);
  const TExportData& data = GetAppOption().ExportData();
  EXPECT_FALSE(data.IsAppScopeSelectedPromptAgain);
  EXPECT_EQ(data.HtmlTargetDir, root + QStringLiteral("/elsewhere"));
  EXPECT_FALSE(data.IsHtmlScopeAll);
  EXPECT_TRUE(data.IsHtmlCompressZip);
  EXPECT_TRUE(data.IsHtmlAfterOpenFolder);
  EXPECT_TRUE(data.IsHtmlShowAllPageNode) << "the panel's own choices";
  TExportHtmlOptions options;
  dialog.GetExportHtmlOptions(options);
  EXPECT_EQ(options.TargetFloder, root + QStringLiteral("/elsewhere"));
  EXPECT_TRUE(options.IsOnlyExportSelected);
  EXPECT_TRUE(options.IsOpenFloder);
  EXPECT_TRUE(options.RunCfg.IsShowAllPageNode);
}

}  // namespace
}  // namespace tavlo::test
