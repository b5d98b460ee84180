/*
 * Drives the export dialog and the download prompt through real key presses and mouse clicks. Both
 * block in ShowModal, so each test queues its input beforehand, with a zero timer for the dialog
 * itself and a polling AlertAnswers for the questions it raises. The dialogs take their starting
 * state from the shared GetAppOption(), which SetUp fills before a test creates one, and the tests
 * then check what was written back to it.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "core/cloud_sync_service.h"
#include "export/download_app_form.h"
#include "export/export_app_dialog.h"
#include "export_test_support.h"
#include "foundation/app_option.h"
#include "support/fake_cloud_sync.h"
#include "support/fake_team_services.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// Answers the alerts the dialog raises, in order, with Yes (6) or No (7), and
// keeps their texts; ticks their "don't ask again" box when asked.
class AlertAnswers {
 public:
  // Create it before the modal call: the timer fires inside the event loops of the dialog and its
  // alerts, while the test itself is blocked.
  AlertAnswers(QList<int> answers, bool tickBox = false) : answers_(std::move(answers)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, tickBox] {
      auto* alert = qobject_cast<TFrmDialogBase*>(QApplication::activeModalWidget());
      // The export dialog is itself the active modal window until an alert opens, so it is skipped
      // by name. An alert already answered may still be active at the next tick and must not use
      // up a second answer. Once the answers have run out, further alerts are left alone.
      if (alert == nullptr || alert->objectName() == QLatin1String("FrmExportApp") || answered_.contains(alert) ||
          answers_.isEmpty()) {
        return;
      }
      answered_ << alert;
      QStringList texts;
      for (QLabel* label : alert->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
      }
      // One entry per alert, with its label texts joined by a bar, so the tests look for parts of
      // the text and not for the whole.
      shown << texts.join(u'|');
      if (tickBox) {
        for (QCheckBox* box : alert->findChildren<QCheckBox*>()) box->setChecked(true);
      }
      // Comes last, so that texts and ticks are in place before the alert closes and the waiting
      // dialog goes on.
      alert->done(answers_.takeFirst());
    });
    timer_.start();
  }
  QStringList shown;

 private:
  QList<int> answers_;
  QTimer timer_;
  // A QPointer turns null when its alert is deleted, so a later alert that gets the same address
  // is not taken for an answered one.
  QList<QPointer<QWidget>> answered_;
};

class ExportAppDialog : public ExportAppTest {
 protected:
  // The base SetUp runs first, since the paths below are built on root. The settings are shared by
  // the whole process, so the ones these tests start from are set anew each time.
  void SetUp() override {
    ExportAppTest::SetUp();
    TExportData& data = GetAppOption().ExportData();
    data.AppTargetDir = root + QStringLiteral("/out");
    data.IsAppExportWinApp = true;
    data.IsAppExportMacApp = true;
    data.IsAppScopeAll = true;
    data.IsAppScopeSelectedPromptAgain = true;
    data.IsAppAfterOpenFolder = false;
    macTemplate = root + QStringLiteral("/bin/dat/MacApp.zip");
    QDir().mkpath(QFileInfo(macTemplate).absolutePath());
    QFile::copy(FixturePath(QStringLiteral("export/MacApp.zip")), macTemplate);
  }
  // Shows the dialog and presses Return in it; the result once it closed, or
  // -1 while it stays open (then it is cancelled by Escape).
  int PressReturn(TFrmExportApp& dialog) {
    int result = -1;
    bool closed = false;
    // The timer fires once ShowModal runs its event loop. If Return raises an alert, keyClick
    // comes back only after that alert has been answered, so the visibility check below sees the
    // final outcome.
    QTimer::singleShot(0, &dialog, [&] {
      QTest::keyClick(&dialog, Qt::Key_Return);
      if (dialog.isVisible()) QTest::keyClick(&dialog, Qt::Key_Escape);
      else closed = true;
    });
    result = dialog.ShowModal();
    // Escape also ends ShowModal with a result; it is replaced by -1 so that it cannot pass for an
    // answer to Return.
    return closed ? result : -1;
  }
  QString macTemplate;
};

TEST_F(ExportAppDialog, StartsFromTheSettingsAndOffersOkOnlyForAFolderAndAPackage) {
  TFrmExportApp dialog;
  EXPECT_EQ(dialog.Edt_Path->text(), root + QStringLiteral("/out"));
  EXPECT_EQ(dialog.Chk_Win->text(), QStringLiteral("Linux program"));
  EXPECT_EQ(dialog.Title(), QStringLiteral("Export to demo package"));
  EXPECT_TRUE(dialog.Lab_Tip->text().contains(QStringLiteral("Qt 6 libraries"))) << "what the package needs on Linux";
  // This program ships no Mac viewer: the box is off however it was stored.
  EXPECT_FALSE(dialog.Chk_Mac->isEnabled());
  EXPECT_FALSE(dialog.Chk_Mac->isChecked());
  // Once a template is known, the box becomes usable and shows the stored choice again, which
  // SetUp set to true.
  dialog.SetMacTemplatePath(macTemplate);
  EXPECT_TRUE(dialog.Chk_Mac->isEnabled());
  EXPECT_TRUE(dialog.Chk_Mac->isChecked());
  struct Case {
    QString folder;
    bool win, mac, ok;
  };
  // OK needs at least one ticked box and a folder that is more than blanks; the folder need not
  // exist. The last row leaves OK disabled, and the Return check after the loop depends on that.
  for (const Case& c : {Case{QStringLiteral("/x"), true, false, true}, Case{QStringLiteral("/x"), false, true, true},
                        Case{QStringLiteral("/x"), false, false, false}, Case{QStringLiteral("  "), true, true, false}}) {
    dialog.Edt_Path->setText(c.folder);
    dialog.Chk_Win->setChecked(c.win);
    dialog.Chk_Mac->setChecked(c.mac);
    EXPECT_EQ(dialog.ButtonOK()->isEnabled(), c.ok) << c.folder.toStdString() << c.win << c.mac;
  }
  // Return does nothing while OK is disabled.
  EXPECT_EQ(PressReturn(dialog), -1);
}

TEST_F(ExportAppDialog, TheOverwriteQuestionNamesOnlyThePackagesThatExist) {
  SavedProject(QStringLiteral("Shop"));
  WriteFileBytes(root + QStringLiteral("/out/Shop-Mac.zip"), "old");
  // No (7) keeps the dialog open, which PressReturn reports as -1; Yes (6) closes it with mrOk.
  for (int answer : {7, 6}) {
    SCOPED_TRACE(answer);
    TFrmExportApp dialog;
    dialog.SetProjectManager(manager.get());
    dialog.SetMacTemplatePath(macTemplate);
    // Both packages are chosen but only the Mac one exists, so a question without "Linux" shows
    // that it goes by the files and not by the boxes.
    ASSERT_TRUE(dialog.Chk_Win->isChecked() && dialog.Chk_Mac->isChecked());
    AlertAnswers alerts({answer});
    EXPECT_EQ(PressReturn(dialog), answer == 6 ? modal::mrOk : -1);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.first().startsWith(QStringLiteral("A file named \"Shop-Mac.zip\" already exists.")))
        << alerts.shown.first().toStdString();
    EXPECT_TRUE(alerts.shown.first().contains(QStringLiteral("\n\nFiles already exist. Do you want to overwrite?")));
    EXPECT_FALSE(alerts.shown.first().contains(QStringLiteral("Linux")));
  }
}

TEST_F(ExportAppDialog, TheSelectionScopeAsksFirstAndTheOptionsAreStored) {
  SavedProject(QStringLiteral("Shop"));
  {
    TFrmExportApp dialog;
    dialog.SetProjectManager(manager.get());
    dialog.Rb_CurrentSelection->setChecked(true);
    // Declining keeps the dialog open and leaves the setting on, so the second dialog below asks
    // again.
    AlertAnswers alerts({7});
    EXPECT_EQ(PressReturn(dialog), -1);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.first().contains(QStringLiteral("If you only export the current selection")));
    EXPECT_TRUE(GetAppOption().ExportData().IsAppScopeSelectedPromptAgain);
  }
  TFrmExportApp dialog;
  dialog.SetProjectManager(manager.get());
  dialog.Rb_CurrentSelection->setChecked(true);
  dialog.Edt_Path->setText(root + QStringLiteral("/elsewhere"));
  dialog.Chk_OpenFolder->setChecked(true);
  dialog.Chk_ShowPreviewTools->setChecked(false);
  // This time the alert's box is ticked as well, which turns the question off for later exports.
  AlertAnswers alerts({6}, true);
  ASSERT_EQ(PressReturn(dialog), modal::mrOk);
  EXPECT_FALSE(GetAppOption().ExportData().IsAppScopeSelectedPromptAgain);

  TExportAppOptions options;
  dialog.GetExportAppOptions(options);
  EXPECT_EQ(options.FilePath, root + QStringLiteral("/elsewhere"));
  EXPECT_TRUE(options.IsExportWin);
  // This dialog was never given a template path, so its Mac box is off although the stored setting
  // is true.
  EXPECT_FALSE(options.IsExportMac);
  EXPECT_TRUE(options.IsAfterOpenFloder);
  EXPECT_FALSE(options.IsShowPreviewTools);
  EXPECT_TRUE(options.IsOnlyExportSelected);
  const TExportData& data = GetAppOption().ExportData();
  EXPECT_EQ(data.AppTargetDir, options.FilePath);
  EXPECT_TRUE(data.IsAppAfterOpenFolder);
  EXPECT_FALSE(data.IsAppShowPreviewTools);
  EXPECT_FALSE(data.IsAppScopeAll);
  // The Mac box was off for want of its template: the stored choice stays.
  EXPECT_TRUE(data.IsAppExportMacApp);
}

TEST_F(ExportAppDialog, DownloadPromptPublishesThroughTheCloudOrTheTeamWhenItCan) {
  SavedProject(QStringLiteral("Shop"));
  FakeCloudSync cloud;
  FakeTeamServices team;
  GetAppOption().IsShowDownloadAppForm = true;
  {
    TForm_DownloadApp prompt(nullptr, manager.get(), &cloud);
    prompt.show();
    // The button stays hidden while the cloud service cannot publish.
    EXPECT_FALSE(prompt.Btn_Publish->isVisible());
    EXPECT_EQ(prompt.Title(), QStringLiteral("Prompt"));
    // The box changes the setting at once.
    QTest::mouseClick(prompt.Chk_DontPromptAgain, Qt::LeftButton, {}, QPoint(4, prompt.Chk_DontPromptAgain->height() / 2));
    EXPECT_FALSE(GetAppOption().IsShowDownloadAppForm);
  }
  // Set before the next prompt is built, which then offers the button.
  cloud.canPublish = true;
  TForm_DownloadApp prompt(nullptr, manager.get(), &cloud);
  // Visibility is checked from the timer because the button counts as visible only once ShowModal
  // has shown the prompt. The box is already ticked, since the click in the first prompt switched
  // the setting off.
  QTimer::singleShot(0, &prompt, [&] {
    ASSERT_TRUE(prompt.Btn_Publish->isVisible());
    EXPECT_TRUE(prompt.Chk_DontPromptAgain->isChecked());
    QTest::mouseClick(prompt.Btn_Publish, Qt::LeftButton);
  });
  EXPECT_EQ(prompt.ShowModal(), kDownloadAppAbort);
  EXPECT_EQ(cloud.publishCalls, 1);
  EXPECT_TRUE(team.calls.isEmpty());

  // A team project goes to the team service.
  manager->GetDocument()->ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
  TForm_DownloadApp teamPrompt(nullptr, manager.get(), &cloud);
  QTimer::singleShot(0, &teamPrompt, [&] { QTest::mouseClick(teamPrompt.Btn_Publish, Qt::LeftButton); });
  EXPECT_EQ(teamPrompt.ShowModal(), kDownloadAppAbort);
  // Still 1 from the earlier prompt: the team project did not go through the cloud as well.
  EXPECT_EQ(cloud.publishCalls, 1);
  EXPECT_EQ(team.calls, QStringList{QStringLiteral("publish")});
}

}  // namespace
}  // namespace tavlo::test
