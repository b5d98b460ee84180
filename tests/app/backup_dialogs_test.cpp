// The backups dialog, the clean-up dialog and the size alert, reached from the
// real main window, on a fixture folder of backups.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <functional>

#include "app/dialogs/app_setting_dialog.h"
#include "app/dialogs/check_alert_dialog.h"
#include "app/dialogs/clean_backup_dialog.h"
#include "app/dialogs/project_history_dialog.h"
#include "app/main_actions.h"
#include "core/enum_names.h"
#include "document/backup_manager.h"
#include "document/fesk_document.h"
#include "document/project_default_strategy.h"
#include "document/project_manager.h"
#include "file_dialog_answer.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "main_window_rig.h"
#include "modal_recorder.h"
#include "support/fake_project_displays.h"
#include "toolkit/alert_forms.h"

namespace tavlo::test {
namespace {

// Runs the step on each modal window of type T shown while it lives, once per
// window; polled, since a modal window runs its own event loop.
template <typename T>
class BackupModalStep {
 public:
  // Looks every 10 ms at the active modal widget and runs the step when it is a visible T not met
  // before. The object must exist before the call that opens the dialog, because that call returns
  // only after the dialog has closed; once the object is gone its timer no longer fires.
  explicit BackupModalStep(std::function<void(T*)> step) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, step] {
      // Only the topmost modal window counts. A dialog of another type on top makes the cast null,
      // and the tick does nothing.
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || seen_.contains(dialog)) return;
      // Noted before the step runs, so Count() already includes a dialog whose step is still at
      // work, and a dialog that stays open afterwards does not get the step again.
      seen_ << dialog;
      step(dialog);
    });
    timer_.start();
  }
  // Counts the windows met, not the ticks. Entries are never removed, so the number stays after
  // the dialogs are gone.
  int Count() const { return static_cast<int>(seen_.size()); }

 private:
  QTimer timer_;
  // A QPointer turns null when its dialog is destroyed, so a later dialog at the same address is
  // not taken for one already seen.
  QList<QPointer<T>> seen_;
};

// The text must fit the pattern exactly, as in "2020-01-03 14:30:00"; otherwise the result is an
// invalid QDateTime. The time is local.
QDateTime BackupAt(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A backup as the program writes it: a one-page project with its property entry.
QString WriteProjectBackup(const QString& id, const QString& name, const QDateTime& time,
                           TFeskProjectType type = TFeskProjectType::ptPersonalProject,
                           const QString& projectPath = {}) {
  TFeskDocument document;
  document.ProjectParam().ID = id;
  document.ProjectParam().Title = name;
  document.GetMainModule()->SetTitle(name);
  document.AddPage(document.GetMainModule(), QStringLiteral("Home"));
  QByteArray stream;
  document.Write(stream, true, false);
  // The property entry is lines of name=value ended by CRLF. The five values go in with one arg()
  // call, so a percent sign in a project name is not taken for a place marker.
  const QString property =
      QStringLiteral("ProjectName=%1\r\nProjectID=%2\r\nBackupMode=bmNormal\r\nBackupTime=%3\r\nProjectType=%4\r\n"
                     "ProjectPath=%5\r\n")
          .arg(name, id, time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), EnumToName(type), projectPath);
  // Adds the property entry to the archive already in the stream. The bytes go to disk only after
  // AfterSave has finished the archive.
  TProjectDefaultDocumentStrategy zip;
  zip.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  zip.AddResource(QStringLiteral("Fesk.property"), property.toUtf8());
  zip.AfterSave();
  QDir().mkpath(GetBackupPath());
  // The file name is built from the same id, name and time as the entry inside, so the two agree.
  const QString path = GetBackupPath() + u'/' + TBackupManager::MakeBackupFileName(id, name, time);
  WriteFileBytes(path, stream);
  return path;
}

// A sparse file of the size in the backup folder, counted as a backup.
void WriteSparseBackup(qint64 mebibytes) {
  // SetUp removes the whole folder, so it may not exist yet.
  QDir().mkpath(GetBackupPath());
  // The name is fixed: a second call replaces the file instead of adding to the total, which the
  // size test relies on from round to round.
  QFile file(GetBackupPath() + QStringLiteral("/{BIG}-Big-20200101000000.tvlbbak"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Growing the file by resize writes no data. The product is counted in 64 bits: 200 MiB is
  // 209715200 bytes.
  ASSERT_TRUE(file.resize(mebibytes * 1048576));
}

// Every measuring thread has ended and handed over what it found.
void SettleSizeChecks() {
  // The order matters: once the threads have ended, their results are already posted and the drain
  // delivers them. Draining first could miss a result posted a moment later.
  QThreadPool::globalInstance()->waitForDone();
  DrainPostedEvents();
}

// Each test begins with no backup folder and fills it through the helpers above. Most then show
// the real window and trigger an action, while a BackupModalStep made beforehand acts in the
// dialog and copies what it sees into locals.
class BackupDialogs : public ::testing::Test, public MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    // Backups left by an earlier run would add rows to the lists and bytes to the measured size.
    QDir(GetBackupPath()).removeRecursively();
  }
  void TearDown() override {
    // The default locale is global, and one of the tests sets it to German.
    QLocale::setDefault(QLocale::c());
    // A thread may still be measuring the folder, so it has to end before the folder is removed
    // and the units go.
    SettleSizeChecks();
    QDir(GetBackupPath()).removeRecursively();
    EndUnits();
  }
  // Reads the window's actions, so the window must have been made before.
  QAction* Act(const char* name) const { return window->Actions()->Action(name); }
  // The clean-up as a user reaches it: Options, its system page, the clean-up button.
  void CleanUpFromTheSettings() const {
    // trigger() returns only after the options dialog has closed. The click on the clean-up button
    // in turn lasts as long as the clean-up dialog, which the caller's own BackupModalStep must
    // close; Escape then closes the options.
    BackupModalStep<TFrmAppSetting> settings([](TFrmAppSetting* dialog) {
      dialog->SwitchAppSetting(TSettingType::StSystem);
      QTest::mouseClick(dialog->Btn_SystemBackupClean, Qt::LeftButton);
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Act("Act_Display_Setting")->trigger();
  }
  bool Offered(const char* name) const {
    // The enabled state follows an update of the actions, so each poll asks for one. Returns false
    // if the action is still disabled when the wait runs out.
    return WaitUntil([&] {
      window->RequestActionsUpdate();
      return Act(name)->isEnabled();
    });
  }
  // Backups are read and restored through the project layer's factory.
  RecordingProjectFactory projectFactory;
};

// Three personal projects and one team project; the switcher lists the
// newest first, and the texts keep their own date form under a German locale.
TEST_F(BackupDialogs, WithoutAProjectEveryProjectIsListedWithItsCountAndEarliestTime) {
  // Set before the window and its dialogs exist. German would write dates with dots, while the
  // texts expected below keep their slashes.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Alpha has the most backups, but its newest, of January 3, is older than Gamma's of January 15,
  // so it comes last in the switcher.
  for (const char* at : {"2020-01-01 10:00:00", "2020-01-02 10:00:00", "2020-01-03 14:30:00"}) {
    WriteProjectBackup(QStringLiteral("A1"), QStringLiteral("Alpha"), BackupAt(at));
  }
  WriteProjectBackup(QStringLiteral("B2"), QStringLiteral("Beta"), BackupAt("2020-02-01 08:05:09"));
  WriteProjectBackup(QStringLiteral("C3"), QStringLiteral("Gamma"), BackupAt("2020-01-15 00:00:00"));
  WriteProjectBackup(QStringLiteral("T4"), QStringLiteral("Crew"), BackupAt("2020-03-01 23:59:59"),
                     TFeskProjectType::ptTeamProject);
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(Offered("Act_ProjectHistory"));
  QStringList switcher;
  QStringList infos;
  QStringList firstRows;
  QString teamButton;
  int thumbs = -1;
  BackupModalStep<TFrmProjectHistory> answer([&](TFrmProjectHistory* dialog) {
    EXPECT_TRUE(WaitUntil([&] { return dialog->Lay_Content->isVisible(); }));
    EXPECT_FALSE(dialog->Layout4->isHidden());
    for (int i = 0; i < dialog->Cmb_SwitchProject->count(); ++i) switcher << dialog->Cmb_SwitchProject->itemText(i);
    // Read before the loop changes the selection: the dialog opens on the first entry, the team
    // project, whose button has its own text.
    teamButton = dialog->Btn_Ok->text();
    // Starts at 1 to leave out the team project, so infos and firstRows hold Beta, Gamma and Alpha
    // in that order. It ends on Alpha, whose thumbnails are counted next.
    for (int i = 1; i < dialog->Cmb_SwitchProject->count(); ++i) {
      dialog->Cmb_SwitchProject->setCurrentIndex(i);
      infos << dialog->Txt_Info->text();
      firstRows << dialog->Lst_HistoryRecord->item(0)->text();
    }
    thumbs = dialog->Lst_HistoryThumb->count();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  Act("Act_ProjectHistory")->trigger();
  // Without this a dialog that never came would show up only as a row of empty values below.
  ASSERT_EQ(answer.Count(), 1);
  EXPECT_EQ(switcher, QStringList({"{ Crew }", "Beta", "Gamma", "Alpha"}));
  EXPECT_EQ(teamButton, MessageStrs()[TFeskMessageID::msgEnterpriseProjectHistoryRevert]);
  EXPECT_EQ(infos, QStringList({"1 backup. The earliest backup was created at 02/01/2020 08:05:09.",
                                "1 backup. The earliest backup was created at 01/15/2020 00:00:00.",
                                "3 backups. The earliest backup was created at 01/01/2020 10:00:00."}));
  // Index 2 is Alpha, and its first row is the newest of its three backups. value() gives an empty
  // string if the list is too short.
  EXPECT_EQ(firstRows.value(2), QStringLiteral("01/03/2020 14:30:00"));
  EXPECT_EQ(thumbs, 1);  // Alpha's one page
  // Looking through the backups must not open a project.
  EXPECT_EQ(form.ProjectManager(), nullptr);
}

// After a run that ended with a project open, the start-up notice's
// "Backups..." opens the backups with that project shown, not the newest one.
TEST_F(BackupDialogs, TheRecoveryNoticeOpensTheBackupsOfTheProjectLeftOpen) {
  WriteProjectBackup(QStringLiteral("A1"), QStringLiteral("Alpha"), BackupAt("2020-01-01 10:00:00"),
                     TFeskProjectType::ptPersonalProject, QStringLiteral("/projects/alpha.tvlp"));
  WriteProjectBackup(QStringLiteral("B2"), QStringLiteral("Beta"), BackupAt("2020-02-01 10:00:00"),
                     TFeskProjectType::ptPersonalProject, QStringLiteral("/projects/beta.tvlp"));
  // The two options together make the start look like one after a run that ended with Alpha open;
  // they must be set before the window is shown.
  GetAppOption().IsPromptProjectExceptionSave = true;
  GetAppOption().OpenProjectFilename = QStringLiteral("/projects/alpha.tvlp");
  QString noticeText;
  BackupModalStep<TFrm_ConfirmDlg> notice([&](TFrm_ConfirmDlg* dialog) {
    noticeText = dialog->Label1()->text();
    auto* backups = dialog->findChild<QPushButton*>(QStringLiteral("Btn_Backups"));
    // A fatal failure inside the lambda leaves only the lambda; the test itself goes on and then
    // fails at the wait for the backups dialog.
    ASSERT_NE(backups, nullptr);
    QTest::mouseClick(backups, Qt::LeftButton);
  });
  QString shownProject;
  BackupModalStep<TFrmProjectHistory> history([&](TFrmProjectHistory* dialog) {
    EXPECT_TRUE(WaitUntil([&] { return dialog->Lay_Content->isVisible(); }));
    shownProject = dialog->Txt_Name->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  ShownWindow();
  // The click in the notice leads to the backups dialog, and both are handled by polling, so the
  // test waits for the second one to be met.
  ASSERT_TRUE(WaitUntil([&] { return history.Count() == 1; }));
  EXPECT_TRUE(noticeText.startsWith(QStringLiteral("Your project was not closed properly last time.")));
  // Beta has the newer backup, so a dialog that simply showed the newest project would give "Beta"
  // here.
  EXPECT_EQ(shownProject, QStringLiteral("Alpha"));
}

// All-projects mode: "ok" must be typed, then a file name chosen; the backup
// lands there and opens in the window.
TEST_F(BackupDialogs, APersonalRestoreAsksForOkThenAFileNameAndOpensTheFile) {
  WriteProjectBackup(QStringLiteral("B2"), QStringLiteral("Beta"), BackupAt("2020-02-01 08:05:09"));
  // Given without an extension; the check at the end expects ".tvlp" to have been added.
  const QString target = MakeTempFolder(QStringLiteral("restore")) + QStringLiteral("/Restored");
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(Offered("Act_ProjectHistory"));
  QStringList labels;
  // Runs once for each input dialog, and the number of labels tells which one it is. The first
  // gets "no" and is cancelled. The second gets "OK" in capitals, which must enable the button
  // although the wording asks for it in any case.
  BackupModalStep<TFrm_Input> typeOk([&](TFrm_Input* input) {
    labels << input->LabelText();
    EXPECT_FALSE(input->ButtonOK()->isEnabled());
    QTest::keyClicks(input->Edit(), labels.size() == 1 ? QStringLiteral("no") : QStringLiteral("OK"));
    if (labels.size() == 1) {
      input->done(modal::mrCancel);
      return;
    }
    EXPECT_TRUE(input->ButtonOK()->isEnabled());
    QTest::mouseClick(input->ButtonOK(), Qt::LeftButton);
  });
  bool stayedAfterRefusal = false;
  // Declared outside the step so that Answered() can still be read after the dialog has closed.
  std::unique_ptr<FileDialogAnswer> file;
  BackupModalStep<TFrmProjectHistory> answer([&](TFrmProjectHistory* dialog) {
    EXPECT_TRUE(WaitUntil([&] { return dialog->Btn_Ok->isEnabled(); }));
    // Returns only after the first input dialog is cancelled, so the next line sees whether the
    // backups dialog outlived the refusal.
    QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
    stayedAfterRefusal = dialog->isVisible();
    // Made only now, so that a file dialog coming after the refused first try would not be
    // answered by it.
    file = std::make_unique<FileDialogAnswer>(target);
    QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
  });
  Act("Act_ProjectHistory")->trigger();
  ASSERT_EQ(answer.Count(), 1);
  EXPECT_TRUE(stayedAfterRefusal);
  ASSERT_TRUE(file && file->Answered());
  ASSERT_EQ(labels.size(), 2);
  EXPECT_TRUE(labels[0].startsWith(QStringLiteral("Are you sure you want to restore project \"Beta\" from backup?")));
  EXPECT_TRUE(labels[0].contains(QStringLiteral("02/01/2020 08:05:09")));
  // The restored file may open after the dialog has closed, so the project manager is waited for.
  ASSERT_TRUE(WaitUntil([&] { return form.ProjectManager() != nullptr; }));
  EXPECT_EQ(QFileInfo(form.ProjectManager()->FileName()).absoluteFilePath(), target + QStringLiteral(".tvlp"));
}

TEST_F(BackupDialogs, ADamagedBackupAlertsAndKeepsItsRow) {
  WriteProjectBackup(QStringLiteral("A1"), QStringLiteral("Alpha"), BackupAt("2020-01-02 10:00:00"));
  const QString older = WriteProjectBackup(QStringLiteral("A1"), QStringLiteral("Alpha"), BackupAt("2020-01-01 10:00:00"));
  TFrmProjectHistory dialog;
  TBackupManager manager(nullptr);
  dialog.SetHistoryManager(&manager);
  dialog.show();
  // The restore button becomes enabled once the list is loaded. The file is damaged only after
  // that, so its row is already there.
  ASSERT_TRUE(WaitUntil([&] { return dialog.Btn_Ok->isEnabled(); }));
  // Overwrites the whole backup with a few bytes that start like an archive but hold none.
  WriteFileBytes(older, "PK damaged");
  QStringList alerts;
  {
    ModalRecorder recorder;
    // Rows run from newest to oldest, so row 1 is the damaged file; selecting it makes the dialog
    // read it.
    dialog.Lst_HistoryRecord->setCurrentRow(1);
    alerts = recorder.shown;
  }
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_TRUE(alerts[0].contains(MessageStrs()[TFeskMessageID::msgBackupFileHasBeenDamaged]));
  // The damaged row stays and the button stays enabled; only the thumbnails are empty, since no
  // page could be read.
  EXPECT_EQ(dialog.Lst_HistoryRecord->count(), 2);
  EXPECT_TRUE(dialog.Btn_Ok->isEnabled());
  EXPECT_EQ(dialog.Lst_HistoryThumb->count(), 0);
}

// From the options dialog's "Clear now": only the 30-day-old project comes
// checked; nothing checked asks nothing, No deletes nothing, Yes deletes its
// backups and the dialog stays. Deleting lets pending events run, so the
// recorders spare the clean-up dialog, which is the active modal then.
TEST_F(BackupDialogs, CleanUpPreChecksOldProjectsAndDeletesOnlyAfterYes) {
  // Taken once, so that all ages are measured from the same moment.
  const QDateTime now = QDateTime::currentDateTime();
  // One minute past thirty days puts Old just over the age at which a project comes checked, while
  // Recent at 29 days stays just under it.
  const QString old = WriteProjectBackup(QStringLiteral("OLD"), QStringLiteral("Old"), now.addDays(-30).addSecs(-60));
  const QString older = WriteProjectBackup(QStringLiteral("OLD"), QStringLiteral("Old"), now.addDays(-40));
  const QString recent = WriteProjectBackup(QStringLiteral("NEW"), QStringLiteral("Recent"), now.addDays(-29));
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(Offered("Act_Display_Setting"));
  QList<Qt::CheckState> prechecked;
  QStringList rowTexts;
  // Starts at -1, so that a step that never ran cannot pass for the expected 0.
  int asked = -1;
  bool keptAfterNo = false;
  bool stillOpen = false;
  int rowsAfterYes = -1;
  BackupModalStep<TFrmCleanBackup> clean([&](TFrmCleanBackup* dialog) {
    EXPECT_TRUE(WaitUntil([&] { return dialog->IsLoaded(); }));
    for (int i = 0; i < dialog->Lst_Projects->count(); ++i) {
      prechecked << dialog->Lst_Projects->item(i)->checkState();
      rowTexts << dialog->Lst_Projects->item(i)->text();
    }
    // A click on the old row unchecks it: nothing is checked, nothing is asked.
    QListWidget* list = dialog->Lst_Projects;
    // Row 1 is Old because Recent has the newer backup. The rectangle is in the viewport's
    // coordinates, so the click goes to the viewport and not to the list itself.
    const QPoint oldRow = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, oldRow);
    {
      // Would answer OK, but is there to show that no question comes while nothing is checked.
      ModalRecorder none(modal::mrOk, dialog);
      QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
      asked = static_cast<int>(none.shown.size());
    }
    // The second click checks the row again, so the No and Yes rounds both act on Old.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, oldRow);
    {
      ModalRecorder no(modal::mrNo, dialog);
      QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
      // Exactly one question must have come, and after No both of Old's files must still be there.
      keptAfterNo = no.shown.size() == 1 && QFile::exists(old) && QFile::exists(older);
    }
    {
      ModalRecorder yes(modal::mrYes, dialog);
      QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
    }
    stillOpen = dialog->isVisible();
    rowsAfterYes = dialog->Lst_Projects->count();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  CleanUpFromTheSettings();
  ASSERT_EQ(clean.Count(), 1);
  ASSERT_EQ(prechecked.size(), 2);
  // Rows follow the newest backups: Recent first.
  EXPECT_TRUE(rowTexts[0].startsWith(QStringLiteral("Recent\n")));
  EXPECT_EQ(prechecked, QList<Qt::CheckState>({Qt::Unchecked, Qt::Checked}));
  // The row names the newer of Old's two backups, not the one from forty days ago.
  EXPECT_EQ(rowTexts[1], QStringLiteral("Old\nLatest backup time: ") +
                             now.addDays(-30).addSecs(-60).toString(QStringLiteral("MM/dd/yyyy")));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(keptAfterNo);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(rowsAfterYes, 1);
  EXPECT_FALSE(QFile::exists(old));
  EXPECT_FALSE(QFile::exists(older));
  EXPECT_TRUE(QFile::exists(recent));
  (void)form;
}

// With a project open, "Clear now" offers only that project's backups; cleaning
// them leaves the other project's file and empties the project's own list.
TEST_F(BackupDialogs, WithAProjectOpenTheCleanUpOffersItsBackupsAndItsListFollows) {
  const QDateTime now = QDateTime::currentDateTime();
  // Both backups of Mine are over thirty days old, so its row comes checked and the step can press
  // OK without touching the list.
  const QString mine = WriteProjectBackup(QStringLiteral("MINE"), QStringLiteral("Mine"), now.addDays(-31));
  WriteProjectBackup(QStringLiteral("MINE"), QStringLiteral("Mine"), now.addDays(-32));
  const QString other = WriteProjectBackup(QStringLiteral("OTHER"), QStringLiteral("Other"), now.addDays(-40));
  // A backup holds the whole project: a copy of one is the project's file.
  const QString project = MakeTempFolder(QStringLiteral("open")) + QStringLiteral("/Mine.tvlp");
  ASSERT_TRUE(QFile::copy(mine, project));
  TFrm_Main& form = ShownWindow();
  {
    // Catches any alert raised while the project opens, so that a bad file fails here with its
    // text.
    ModalRecorder none;
    form.OpenProjectFromFile(project, true);
    ASSERT_TRUE(WaitUntil([&] { return form.ProjectManager() != nullptr; }));
    EXPECT_TRUE(none.shown.isEmpty()) << none.shown.join(u'\n').toStdString();
  }
  TBackupManager* own = form.ProjectManager()->BackupManager();
  ASSERT_NE(own, nullptr);
  // The project's manager loads its list in the background. Both backups must be in it first, or
  // the empty list expected at the end would prove nothing.
  ASSERT_TRUE(WaitUntil([&] { return !own->IsLoading() && own->BackupList().size() == 2; }));
  ASSERT_TRUE(Offered("Act_Display_Setting"));
  QStringList rowTexts;
  int rowsAfterYes = -1;
  BackupModalStep<TFrmCleanBackup> clean([&](TFrmCleanBackup* dialog) {
    EXPECT_TRUE(WaitUntil([&] { return dialog->IsLoaded(); }));
    for (int i = 0; i < dialog->Lst_Projects->count(); ++i) rowTexts << dialog->Lst_Projects->item(i)->text();
    {
      ModalRecorder yes(modal::mrYes, dialog);
      QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
    }
    rowsAfterYes = dialog->Lst_Projects->count();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  CleanUpFromTheSettings();
  ASSERT_EQ(clean.Count(), 1);
  ASSERT_EQ(rowTexts.size(), 1);
  EXPECT_TRUE(rowTexts[0].startsWith(QStringLiteral("Mine\n")));
  EXPECT_EQ(rowsAfterYes, 0);
  EXPECT_FALSE(QFile::exists(mine));
  EXPECT_TRUE(QFile::exists(other));
  // Makes sure the project still has the same manager before the old pointer is used again.
  ASSERT_EQ(form.ProjectManager()->BackupManager(), own);
  // The list catches up with the deleted files later, so it is waited for rather than read at
  // once.
  EXPECT_TRUE(WaitUntil([&] { return !own->IsLoading() && own->BackupList().empty(); }));
}

TEST(BackupSizeSetting, IsHeldToTheOfferedSizesAndCountedIn64Bits) {
  struct Case {
    int stored;
    int held;
  };
  // Offered sizes stay as they are, 250 falls back to 200, anything above 500 is held to 500, and
  // zero or less becomes 100.
  for (const Case& c : {Case{200, 200}, Case{150, 150}, Case{500, 500}, Case{250, 200}, Case{4096, 500},
                        Case{0, 100}, Case{-5, 100}, Case{2147483647, 500}}) {
    EXPECT_EQ(BackupSizeSettingMiB(c.stored), c.held) << c.stored;
    // The limit comes from the held value: 4096 gives 500 * 1048576 = 524288000 bytes. Taken as
    // stored, 4096 MiB would be 2 to the 32nd, which is zero in 32 bits.
    EXPECT_EQ(BackupSizeLimitBytes(c.stored), qint64{c.held} * 1048576) << c.stored;
  }
}

// The measured size against the limit: 199 MiB passes, 200 MiB alerts; a
// hand-edited 4096 does not wrap to a zero limit.
TEST_F(BackupDialogs, TheSizeCheckAlertsFromTheLimitOn) {
  struct Case {
    int stored;
    qint64 mebibytes;
    bool alert;
  };
  // The limit itself already alerts, one MiB less does not. In the last round 4096 is held to 500,
  // so 200 MiB stays below it.
  for (const Case& c : {Case{200, 199, false}, Case{200, 200, true}, Case{4096, 200, false}}) {
    SCOPED_TRACE(c.mebibytes);
    GetAppOption().Project().CleanBackupDirSize = c.stored;
    WriteSparseBackup(c.mebibytes);
    // No ends the alert without leading to the clean-up dialog. A new recorder each round keeps
    // the counts apart.
    ModalRecorder recorder(modal::mrNo);
    CheckBackupDiskSizeAndClean(nullptr);
    SettleSizeChecks();
    if (c.alert) {
      // Guards the access to the first entry below, and gives an alert still on its way time to
      // come.
      ASSERT_TRUE(WaitUntil([&] { return recorder.shown.size() == 1; }));
      EXPECT_TRUE(recorder.shown[0].contains(QStringLiteral("Backup file is over 200M in size. Clear now?")));
    }
    EXPECT_EQ(recorder.shown.size(), c.alert ? 1 : 0);
  }
}

// From the window's start: the alert comes 2 s after the first show; ticking
// "Do not prompt cleanup" and answering No turns the next check off.
TEST_F(BackupDialogs, TheWindowsSizeAlertCanTurnTheCheckOff) {
  WriteSparseBackup(200);
  bool cleanShown = false;
  // The clean-up must not open after No. Should it open all the same, the step notes it and closes
  // it, so the test fails instead of hanging.
  BackupModalStep<TFrmCleanBackup> clean([&](TFrmCleanBackup* dialog) {
    cleanShown = true;
    dialog->done(modal::mrCancel);
  });
  QString title;
  BackupModalStep<TFrmCheckAlert> alert([&](TFrmCheckAlert* dialog) {
    title = dialog->Title();
    EXPECT_FALSE(dialog->Chk_NoAlert->isChecked());
    // Clicks at the left edge at half height, where the box's indicator sits; the centre of a wide
    // check box can lie beyond its text and miss.
    QTest::mouseClick(dialog->Chk_NoAlert, Qt::LeftButton, {}, QPoint(5, dialog->Chk_NoAlert->height() / 2));
    // The option changes with the tick itself, before any button is pressed.
    EXPECT_FALSE(GetAppOption().Project().IsCleanBackupMoreThanSettingSize);
    QTest::mouseClick(dialog->Btn_No, Qt::LeftButton);
  });
  ShownWindow();
  // Waits until no modal window is left as well, so the alert has really closed before the second
  // check starts.
  ASSERT_TRUE(WaitUntil([&] { return alert.Count() == 1 && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_EQ(title, QStringLiteral("Prompt"));
  EXPECT_FALSE(cleanShown);
  // The folder is still at 200 MiB, so only the option just turned off can keep this second check
  // quiet.
  ModalRecorder none;
  CheckBackupDiskSizeAndClean(window.get());
  SettleSizeChecks();
  EXPECT_TRUE(none.shown.isEmpty());
}

}  // namespace
}  // namespace tavlo::test
