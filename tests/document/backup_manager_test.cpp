/*
 * Exercises TBackupManager first on its own, with a callback supplying the bytes to store, and
 * then inside a project manager that has opened a project file. Backups are files in one folder
 * whose names carry identifier, project name and time, and whose property entry repeats these
 * details; tests write such files, have them listed and compare lists, bytes and messages. The
 * clock is a fixture member moved by hand, which makes names and times exact. Listing runs on a
 * worker and completes on the main thread, so tests wait before they read the lists. A timer
 * answers message boxes, which would otherwise hold up the test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <new>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include "document/backup_manager.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "document/project_default_strategy.h"
#include "document/project_manager_factory.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "platform/main_thread.h"
#include "project_manager_fixture.h"
#include "support/fake_project_displays.h"
#include "support/test_environment.h"
#include "toolkit/dialog_form.h"

namespace tavlo {
namespace {

using M = TFeskMessageID;

// The raw bytes of one entry, read by unzip.
QByteArray UnzipEntry(const QString& archive, const QString& entry) {
  // An outside tool reads the entry, so the check doesn't lean on the code that wrote it. A
  // missing entry gives an empty array.
  QProcess process;
  process.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
  EXPECT_TRUE(process.waitForFinished(60000));
  return process.readAllStandardOutput();
}

// Python's zipfile: the archive is sound; prints "name compress_type" per entry.
QStringList PythonEntries(const QString& archive) {
  // Starts at -1, so a script that never ran can't look like a success.
  int code = -1;
  const QString out = test::Python(QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                                 "assert z.testzip() is None\n"
                                                 "for i in z.infolist(): print(i.filename, i.compress_type)\n"),
                                  {archive}, &code);
  EXPECT_EQ(code, 0) << out.toStdString();
  // One line per entry, such as "Main.tvlk 8", where 8 is the deflate method of the zip format.
  return out.split(u'\n', Qt::SkipEmptyParts);
}

using test::ReadAll;
using test::WriteAll;

// The smallest content accepted as a project: what counts is that the container has an entry
// "Main.tvlk".
QByteArray MinimalProject() { return test::MakeContainer({{QStringLiteral("Main.tvlk"), "<project/>"}}); }

QString BackupPath(const QString& name) { return TBackupManager::BackupFolder() + u'/' + name; }

// A backup file as a backup of project id would look, with its property text.
QString WriteBackupFile(const QString& id, const QString& name, const QDateTime& time, const QByteArray& property) {
  // The file name and the property text are given separately, so a test can make them disagree and
  // see which one counts.
  const QString path = BackupPath(TBackupManager::MakeBackupFileName(id, name, time));
  WriteAll(path, test::MakeContainer({{QStringLiteral("Main.tvlk"), "<project/>"},
                            {QStringLiteral("Fesk.property"), property}}));
  return path;
}

QByteArray PropertyFor(const QString& id, const QString& name, const QString& time) {
  // Lines end with CR and LF, as in the manager's own output. The three values go in with a single
  // arg call, so a percent sign in a name isn't taken for a placeholder.
  return (QStringLiteral("ProjectName=%1\r\nProjectID=%2\r\nBackupMode=bmNormal\r\nBackupTime=%3\r\n"
                         "ProjectType=ptPersonalProject\r\n")
              .arg(name, id, time))
      .toUtf8();
}

// A project of two pages ("Home", "Folder/Inner") written by the container
// document; returns its identifier.
QString WriteProjectFile(const QString& path, TFeskProjectType type,
                         TFeskPlatform platform = TFeskPlatform::MtMobile, const QImage* thumb = nullptr) {
  TFeskDocument document;
  document.ProjectParam().Title = QStringLiteral("Demo");
  document.GetMainModule()->SetTitle(QStringLiteral("Demo"));
  document.ProjectParam().ProjectType = type;
  document.ProjectParam().Params.FeskPlatform = platform;
  document.AddPage(document.GetMainModule(), QStringLiteral("Home"));
  TFeskModule* folder = document.AddModule(document.GetMainModule(), QStringLiteral("Folder"));
  TFeskPage* inner = document.AddPage(folder, QStringLiteral("Inner"));
  // Only "Inner" can get a picture. "Home" stays without one, so one project covers both the drawn
  // and the stored thumbnail.
  if (thumb != nullptr) inner->SetThumb(thumb);
  QByteArray stream;
  document.Write(stream, true, false);
  WriteAll(path, stream);
  // The document creates the identifier itself and ends here, so callers that compare names or
  // properties need it returned.
  return document.ProjectParam().ID;
}

// The lists lack the worker's result until IsLoading turns false, so this has to run before they
// are read.
void WaitLoaded(TBackupManager& m) { ASSERT_TRUE(test::WaitUntil([&] { return !m.IsLoading(); })); }

QDateTime At(const QString& text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// Answers every message box shown while it lives and keeps its texts; onShown
// runs while the box is up, before it is answered.
class AlertWatcher {
 public:
  explicit AlertWatcher(int answer = 1, std::function<void()> onShown = {}) {
    timer_.setInterval(10);
    // A message box runs its own event loop, in which this timer keeps firing, so the box is
    // answered from inside the call that shows it. The connection ends with timer_, a member, so
    // the lambda's this pointer stays good.
    QObject::connect(&timer_, &QTimer::timeout, [this, answer, onShown] {
      auto* dialog = qobject_cast<TFrm_Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      QStringList texts;
      // Collects the box's label texts into one string, which is why Showed looks for a part
      // instead of comparing the whole.
      for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
      shown_ << texts.join(u'|');
      // Runs while the code that raised the box is still waiting on the stack, which lets a test
      // change things underneath it.
      if (onShown) onShown();
      dialog->SetFormCanClose(true);
      // Ends the box with the chosen result, which is what the waiting code receives as the user's
      // answer.
      dialog->done(answer);
    });
    timer_.start();
  }
  const QStringList& Shown() const { return shown_; }
  bool Showed(const QString& text) const {
    return std::any_of(shown_.begin(), shown_.end(), [&](const QString& s) { return s.contains(text); });
  }

 private:
  QTimer timer_;
  QStringList shown_;
};

class BackupManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is the same for all tests, so leftovers would turn up in the next listing. It is
    // removed, not emptied: one test needs it to be absent.
    QDir(TBackupManager::BackupFolder()).removeRecursively();
    TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
    TFeskMessageStrs strs;
    strs[M::msgBackupRestoreFailure] = QStringLiteral("Errors in restoring historical projects.");
    strs[M::msgBackupRestoreProjectBeforeSave] = QStringLiteral("Save projects before restoring backup.");
    strs[M::msgBackupExportCompleteAlert] =
        QStringLiteral("Exported successfully. Would you like to open this file now?");
    strs[M::msgBackupErrorByNotEnoughDiskSpace] = QStringLiteral(
        "The project backup didn’t complete successfully, because there is not enough disk space.");
    strs[M::msgBackupFileHasBeenDamaged] = QStringLiteral("Backup files have been damaged.");
    strs[M::msgBackupRestoreFailureByFileNotFound] =
        QStringLiteral("Restore projects [%s] failed\r\n\r\nbackup files: %s not found.");
    InstallMessageStrs(strs);
    clock_ = At(QStringLiteral("2018-11-20 10:11:12"));
    // Reads clock_ anew on each call, so a test moves time by assigning to it.
    TBackupManager::SetClock([this] { return clock_; });
  }
  void TearDown() override {
    // The clock and the export function are static and may refer to this fixture or to a test's
    // locals, so they are cleared before those go away.
    TBackupManager::SetClock({});
    TBackupManager::SetTeamProjectExportProc({});
    TProjectManagerFactory::Reset();
  }

  QDateTime clock_;
};

TEST_F(BackupManagerTest, IntervalOutsideFiveToSixtyMinutesIsTenMinutes) {
  TBackupManager m(nullptr);
  // Minutes go in and milliseconds come out: 17 gives 17 * 60000 = 1020000. Both 5 and 60 are
  // still accepted, while 4, 61, 0 and negative values fall back to 600000.
  const QList<std::pair<int, int>> cases = {{3, 600000},  {90, 600000},  {5, 300000}, {60, 3600000},
                                            {4, 600000},  {61, 600000},  {0, 600000}, {-7, 600000},
                                            {17, 1020000}};
  for (const auto& [minutes, ms] : cases) {
    m.SetBackupInterval(minutes);
    EXPECT_EQ(m.GetBackupInterval(), ms) << minutes;
  }
}

TEST_F(BackupManagerTest, FileNamesAreSafeAndStayInTheBackupFolder) {
  const QDateTime t = At(QStringLiteral("2018-11-20 10:11:12"));
  EXPECT_EQ(TBackupManager::MakeBackupFileName(QStringLiteral("A-1"), QStringLiteral("My project"), t),
            QStringLiteral("{A-1}-My project-20181120101112.tvlbbak"));
  const QString hostile =
      TBackupManager::MakeBackupFileName(QStringLiteral("../x"), QStringLiteral("../../a\\b:c*?\"<>|\td"), t);
  // Path separators, characters such as the colon and star, and the tab each become one
  // underscore. Dots stay, but without a separator they can't lead out of the folder.
  EXPECT_EQ(hostile, QStringLiteral("{.._x}-.._.._a_b_c_______d-20181120101112.tvlbbak"));
  // 300 of these letters take 600 bytes in UTF-8. The project name is cut, not the end, because
  // the time and the suffix are needed to recognise the file.
  const QString longName = TBackupManager::MakeBackupFileName(QStringLiteral("ID"), QString(300, u'é'), t);
  EXPECT_LE(longName.toUtf8().size(), 255);
  EXPECT_TRUE(longName.endsWith(QStringLiteral("-20181120101112.tvlbbak")));
}

TEST_F(BackupManagerTest, ForcedBackupIsAZipWithThePropertyEntry) {
  TBackupManager m(nullptr);
  // The callback takes the place of writing a project: whatever it leaves in the stream becomes
  // the container, to which the manager adds the property entry.
  m.SetBackupCallback([](QByteArray& stream) { stream = MinimalProject(); });
  TBackupEntry* entry = m.ForceBackup(TBackupMode::bmAdjustment);
  ASSERT_NE(entry, nullptr);
  // Without a project manager identifier and name are empty, which leaves "{}--" before the time.
  EXPECT_EQ(entry->BackupFilename(), BackupPath(QStringLiteral("{}--20181120101112.tvlbbak")));
  EXPECT_EQ(entry->BackupMode(), TBackupMode::bmAdjustment);
  ASSERT_EQ(m.BackupList().size(), 1u);
  // The returned pointer is the entry in the manager's list, not a copy, so it must not be deleted
  // or kept beyond the manager.
  EXPECT_EQ(m.BackupList().front().get(), entry);

  const QStringList entries = PythonEntries(entry->BackupFilename());
  EXPECT_TRUE(entries.contains(QStringLiteral("Main.tvlk 8"))) << entries.join(u',').toStdString();
  EXPECT_TRUE(entries.contains(QStringLiteral("Fesk.property 8"))) << entries.join(u',').toStdString();
  // Empty values leave their line out; a time that is not midnight is followed by a blank.
  EXPECT_EQ(UnzipEntry(entry->BackupFilename(), QStringLiteral("Fesk.property")),
            QByteArray("BackupMode=bmAdjustment\r\nBackupTime=2018-11-20 10:11:12 \r\n"
                       "ProjectType=ptPersonalProject\r\n"));
}

TEST_F(BackupManagerTest, BackupThatIsNotAProjectIsDeletedAndNotListed) {
  TBackupManager m(nullptr);
  // A sound container, but without "Main.tvlk". The backup is dropped along with its file, and the
  // caller gets a null pointer.
  m.SetBackupCallback([](QByteArray& stream) { stream = test::MakeContainer({{QStringLiteral("other"), "x"}}); });
  EXPECT_EQ(m.ForceBackup(TBackupMode::bmNormal), nullptr);
  EXPECT_TRUE(m.BackupList().empty());
  EXPECT_TRUE(QDir(TBackupManager::BackupFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(BackupManagerTest, FailedWriteKeepsTheBackupOfTheSameSecond) {
  TBackupManager m(nullptr);
  m.SetBackupCallback([](QByteArray& stream) { stream = MinimalProject(); });
  // The clock doesn't move in this test, so the second attempt aims at the same file name.
  TBackupEntry* first = m.ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(first, nullptr);
  const QString path = first->BackupFilename();
  const QByteArray before = ReadAll(path);
  // The writer fails halfway: the file of the same name must stay as it was.
  m.SetBackupCallback([](QByteArray& stream) {
    stream = MinimalProject();
    // Thrown after the stream has been filled, so usable bytes exist but must not reach the file.
    // The error ends in a null result and isn't passed on.
    throw EOlvarError(QStringLiteral("writer broke"));
  });
  EXPECT_EQ(m.ForceBackup(TBackupMode::bmNormal), nullptr);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(m.BackupList().size(), 1u);
}

TEST_F(BackupManagerTest, OnlyDiskSpaceAndMemoryFailuresInterruptTheUser) {
  // Starts from the installed texts and adds one, since installing a fresh set would lose those
  // made by SetUp.
  TFeskMessageStrs strs = MessageStrs();
  strs[M::msgBackupErrorByOutOfMemory] =
      QStringLiteral("The project backup didn’t complete successfully, because there is not enough memory.");
  InstallMessageStrs(strs);
  struct Case {
    const char* name;
    std::function<void()> fail;
    QString shown;
  };
  // A full disk and an exceeded quota share one message and lack of memory has its own. A refused
  // permission stays silent, although the backup fails just the same.
  const QList<Case> cases = {
      {"disk full", [] { throw EInOutError(QStringLiteral("No space left on device"), ENOSPC); },
       QStringLiteral("because there is not enough disk space.")},
      {"quota", [] { throw EInOutError(QStringLiteral("Disk quota exceeded"), EDQUOT); },
       QStringLiteral("because there is not enough disk space.")},
      {"memory", [] { throw std::bad_alloc(); }, QStringLiteral("because there is not enough memory.")},
      {"other", [] { throw EInOutError(QStringLiteral("Permission denied"), EACCES); }, QString()},
  };
  for (const Case& c : cases) {
    TBackupManager m(nullptr);
    // Captures the case by reference, which holds because the manager lives only for this pass of
    // the loop.
    m.SetBackupCallback([&](QByteArray& stream) {
      stream = MinimalProject();
      c.fail();
    });
    AlertWatcher alerts;
    EXPECT_EQ(m.ForceBackup(TBackupMode::bmNormal), nullptr) << c.name;
    if (c.shown.isEmpty()) {
      EXPECT_TRUE(alerts.Shown().isEmpty()) << c.name;
    } else {
      ASSERT_EQ(alerts.Shown().size(), 1) << c.name;
      EXPECT_TRUE(alerts.Showed(c.shown)) << c.name;
    }
    // Whatever the cause, no partial file may stay behind.
    EXPECT_TRUE(QDir(TBackupManager::BackupFolder()).entryList(QDir::Files).isEmpty()) << c.name;
  }
}

TEST_F(BackupManagerTest, SimpleModeReadsOnlyFileNames) {
  // Later than any date in the names, so the backup whose date can't be read sorts to the front.
  clock_ = At(QStringLiteral("2021-05-05 05:05:05"));
  // The identifier is what stands in braces and the time follows the last dash, so the name
  // between them may hold dashes itself. The content is no container, which shows that it isn't
  // opened.
  WriteAll(BackupPath(QStringLiteral("{AAA}-My-Pro-ject-20181120101112.tvlbbak")), "not even a zip");
  WriteAll(BackupPath(QStringLiteral("{BBB}-Other-20190101000000.TVLBBAK")), "x");
  WriteAll(BackupPath(QStringLiteral("{AAA}-My-Pro-ject-20170102030405.tvlbbak")), "x");
  // A date that can't be read doesn't exclude a file, but a name without braces or with another
  // suffix does. Four of the six files are listed.
  WriteAll(BackupPath(QStringLiteral("{CCC}-Bad date-2019xx01000000.tvlbbak")), "x");
  WriteAll(BackupPath(QStringLiteral("no-braces-20190101000000.tvlbbak")), "x");
  WriteAll(BackupPath(QStringLiteral("notes.txt")), "x");

  TBackupManager m(nullptr);
  m.SetLoadMode(TBackupLoadMode::BlSimple);
  int completions = 0;
  bool onMainThread = false;
  m.SetLoadCompleteCallback([&] {
    ++completions;
    onMainThread = platform::IsMainThread();
  });
  m.LoadBackups();
  // The call returns before the result is there, and the callback announces it later, once and on
  // the main thread.
  EXPECT_TRUE(m.IsLoading());
  WaitLoaded(m);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(onMainThread);

  ASSERT_EQ(m.BackupList().size(), 4u);
  const auto& l = m.BackupList();
  // CCC's date cannot be read and counts as now (the clock), so it is newest.
  EXPECT_EQ(l[0]->ProjectID(), QStringLiteral("CCC"));
  EXPECT_EQ(l[0]->BackupTime(), clock_);
  EXPECT_EQ(l[1]->ProjectID(), QStringLiteral("BBB"));
  EXPECT_EQ(l[2]->ProjectID(), QStringLiteral("AAA"));
  EXPECT_EQ(l[2]->ProjectName(), QStringLiteral("My-Pro-ject"));
  // This mode keeps only the day: 20181120101112 becomes midnight of 20 November 2018.
  EXPECT_EQ(l[2]->BackupTime(), QDateTime(QDate(2018, 11, 20), QTime(0, 0)));
  EXPECT_EQ(l[3]->BackupTime(), QDateTime(QDate(2017, 1, 2), QTime(0, 0)));
  EXPECT_EQ(l[2]->BackupMode(), TBackupMode::bmNormal);
  EXPECT_EQ(l[2]->GetProjectType(), TFeskProjectType::ptPersonalProject);
  EXPECT_TRUE(l[2]->ProjectPath().isEmpty());

  // One group per project, ordered by the newest backup in each: CCC, BBB, AAA.
  ASSERT_EQ(m.AllBackupList().size(), 3);
  EXPECT_EQ(m.AllBackupList()[2].size(), 2);
  // Groups point to the entries of the flat list and own nothing.
  EXPECT_EQ(m.AllBackupList()[2][0], l[2].get());
  EXPECT_EQ(m.AllBackupList()[2][1], l[3].get());
}

// The clean-up deletes files and has the manager forget their entries: the
// lists then name only backups that are left.
TEST_F(BackupManagerTest, ForgottenEntriesLeaveTheListAndAnEmptiedGroupGoes) {
  WriteAll(BackupPath(QStringLiteral("{AAA}-Alpha-20190103000000.tvlbbak")), "x");
  WriteAll(BackupPath(QStringLiteral("{AAA}-Alpha-20190102000000.tvlbbak")), "x");
  WriteAll(BackupPath(QStringLiteral("{BBB}-Beta-20190101000000.tvlbbak")), "x");
  TBackupManager m(nullptr);
  m.SetLoadMode(TBackupLoadMode::BlSimple);
  m.LoadBackups();
  WaitLoaded(m);
  ASSERT_EQ(m.AllBackupList().size(), 2);
  // Copied, because the manager's own group shrinks below. Once an entry is forgotten, its pointer
  // here serves only for comparison.
  const TBackupGroup alpha = m.AllBackupList()[0];
  TBackupEntry* beta = m.AllBackupList()[1][0];
  ASSERT_EQ(alpha.size(), 2);

  EXPECT_TRUE(m.RemoveBackupEntry(alpha[1]));
  ASSERT_EQ(m.AllBackupList().size(), 2);
  EXPECT_EQ(m.AllBackupList()[0], TBackupGroup({alpha[0]}));
  // This was Alpha's last entry, so the group goes too and Beta moves from index 1 to 0.
  EXPECT_TRUE(m.RemoveBackupEntry(alpha[0]));
  ASSERT_EQ(m.AllBackupList().size(), 1);
  EXPECT_EQ(m.AllBackupList()[0], TBackupGroup({beta}));
  ASSERT_EQ(m.BackupList().size(), 1u);
  EXPECT_EQ(m.BackupList()[0].get(), beta);
  // An entry the manager does not hold (here one already forgotten) changes nothing.
  EXPECT_FALSE(m.RemoveBackupEntry(alpha[0]));
  EXPECT_EQ(m.BackupList().size(), 1u);
}

TEST_F(BackupManagerTest, NormalModeReadsThePropertiesAndGroupsProjects) {
  // The time ends with a blank, as the manager itself writes it when the time isn't midnight;
  // reading has to accept both forms.
  WriteBackupFile(QStringLiteral("A"), QStringLiteral("Alpha"), At(QStringLiteral("2020-01-01 10:00:00")),
                  PropertyFor(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("2020-01-01 10:00:00 ")));
  WriteBackupFile(QStringLiteral("A"), QStringLiteral("Alpha"), At(QStringLiteral("2020-01-03 10:00:00")),
                  PropertyFor(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("2020-01-03 10:00:00 ")));
  // An unknown mode falls back to bmNormal, while the other properties of the same file are still
  // used.
  WriteBackupFile(QStringLiteral("B"), QStringLiteral("Beta"), At(QStringLiteral("2020-01-02 00:00:00")),
                  "ProjectName=Beta\r\nProjectID=B\r\nBackupMode=bmSomethingElse\r\nBackupTime=2020-01-02 00:00:00"
                  "\r\nProjectPath=/home/u/Beta.tvlp\r\nProjectType=ptTeamProject\r\n");
  // Damaged and foreign files are skipped and left alone.
  WriteAll(BackupPath(QStringLiteral("{C}-Broken-20200105000000.tvlbbak")), "PK\x03\x04 cut off");
  // Readable, with valid properties, but no "Main.tvlk", so it doesn't count as a backup of a
  // project.
  WriteAll(BackupPath(QStringLiteral("{D}-NoIndex-20200105000000.tvlbbak")),
           test::MakeContainer({{QStringLiteral("Fesk.property"), PropertyFor("D", "NoIndex", "2020-01-05 00:00:00")}}));

  TBackupManager m(nullptr);
  m.LoadBackups();
  WaitLoaded(m);
  const auto& l = m.BackupList();
  ASSERT_EQ(l.size(), 3u);
  // Sorted by group first: both Alpha backups, 3 and 1 January, come before Beta's of 2 January,
  // since Alpha has the newest one.
  EXPECT_EQ(l[0]->ProjectName(), QStringLiteral("Alpha"));
  EXPECT_EQ(l[0]->BackupTime(), At(QStringLiteral("2020-01-03 10:00:00")));
  EXPECT_EQ(l[1]->BackupTime(), At(QStringLiteral("2020-01-01 10:00:00")));
  EXPECT_EQ(l[2]->ProjectID(), QStringLiteral("B"));
  EXPECT_EQ(l[2]->BackupMode(), TBackupMode::bmNormal);
  EXPECT_EQ(l[2]->GetProjectType(), TFeskProjectType::ptTeamProject);
  EXPECT_EQ(l[2]->ProjectPath(), QStringLiteral("/home/u/Beta.tvlp"));
  ASSERT_EQ(m.AllBackupList().size(), 2);
  EXPECT_EQ(m.AllBackupList()[0].size(), 2);
  EXPECT_TRUE(QFile::exists(BackupPath(QStringLiteral("{C}-Broken-20200105000000.tvlbbak"))));
  EXPECT_TRUE(QFile::exists(BackupPath(QStringLiteral("{D}-NoIndex-20200105000000.tvlbbak"))));
}

TEST_F(BackupManagerTest, BackupsMadeDuringAListingAreMergedIntoItsResult) {
  // Enough files to keep the worker reading while the main thread makes another backup.
  for (int i = 0; i < 25; ++i) {
    const QDateTime t = At(QStringLiteral("2018-01-01 00:00:00")).addSecs(i);
    // Empty identifier and name match what a manager without a project writes, so all 26 backups
    // belong to the same project.
    WriteBackupFile(QString(), QString(), t, PropertyFor(QString(), QString(), t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
  }
  TBackupManager m(nullptr);
  m.SetBackupCallback([](QByteArray& stream) { stream = MinimalProject(); });
  int completions = 0;
  m.SetLoadCompleteCallback([&] { ++completions; });
  m.LoadBackups();
  ASSERT_TRUE(m.IsLoading());
  // The main thread goes on backing up while the worker reads the folder.
  TBackupEntry* made = m.ForceBackup(TBackupMode::bmSynchronize);
  ASSERT_NE(made, nullptr);
  WaitLoaded(m);
  EXPECT_EQ(completions, 1);
  const auto& l = m.BackupList();
  ASSERT_EQ(l.size(), 26u);
  // The entry handed out during the listing is the very object in the merged list, so the caller's
  // pointer stays valid. It is first because its time is the latest.
  EXPECT_EQ(l[0].get(), made);
  EXPECT_EQ(made->BackupMode(), TBackupMode::bmSynchronize);
  // The worker may have come across the new file as well, so merging has to go by file name to
  // avoid a second entry.
  EXPECT_EQ(std::count_if(l.begin(), l.end(),
                          [&](const auto& e) { return e->BackupFilename() == made->BackupFilename(); }),
            1);
}

TEST_F(BackupManagerTest, AManagerFreedDuringAListingGetsNoCompletion) {
  for (int i = 0; i < 25; ++i) {
    const QDateTime t = At(QStringLiteral("2018-01-01 00:00:00")).addSecs(i);
    WriteBackupFile(QStringLiteral("P"), QStringLiteral("P"), t, PropertyFor(QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("2018-01-01 00:00:00")));
  }
  int completions = 0;
  auto m = std::make_unique<TBackupManager>(nullptr);
  m->SetLoadCompleteCallback([&] { ++completions; });
  m->LoadBackups();
  // Freed while its worker may still be reading. The result must then be dropped, as the object it
  // was meant for is gone.
  m.reset();
  // A second manager's listing completes; the first one's never arrives. A
  // listing started again replaces the running one: one completion.
  TBackupManager other(nullptr);
  int otherCompletions = 0;
  other.SetLoadCompleteCallback([&] { ++otherCompletions; });
  other.LoadBackups();
  other.LoadBackups();
  WaitLoaded(other);
  // Gives a late completion of the freed manager the chance to arrive before its count is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(other.BackupList().size(), 25u);
  EXPECT_EQ(otherCompletions, 1);
  EXPECT_EQ(completions, 0);
}

TEST_F(BackupManagerTest, ListingWithoutABackupFolderCompletesAtOnce) {
  TBackupManager m(nullptr);
  int completions = 0;
  m.SetLoadCompleteCallback([&] { ++completions; });
  // SetUp has removed the folder, so there is nothing to read: the callback runs inside this call
  // and no waiting is needed.
  m.LoadBackups();
  EXPECT_FALSE(m.IsLoading());
  EXPECT_EQ(completions, 1);
}

TEST_F(BackupManagerTest, DiskSizeCountsBackupsAndDeletesNothing) {
  EXPECT_EQ(TBackupManager::GetBackupDiskSize(), 0);
  WriteAll(BackupPath(QStringLiteral("{A}-a-20200101000000.tvlbbak")), QByteArray(100, 'a'));
  WriteAll(BackupPath(QStringLiteral("{B}-b-20200101000000.TVLBBAK")), QByteArray(50, 'b'));
  WriteAll(BackupPath(QStringLiteral("notes.txt")), QByteArray(10, 'c'));
  WriteAll(BackupPath(QStringLiteral("sub/{C}-c-20200101000000.tvlbbak")), QByteArray(7, 'd'));
  // 100 + 50: the suffix matches in either case, while the text file and the file in the subfolder
  // don't count.
  EXPECT_EQ(TBackupManager::GetBackupDiskSize(), 150);
  for (const char* name : {"{A}-a-20200101000000.tvlbbak", "{B}-b-20200101000000.TVLBBAK", "notes.txt",
                           "sub/{C}-c-20200101000000.tvlbbak"})
    EXPECT_TRUE(QFile::exists(BackupPath(QString::fromLatin1(name)))) << name;
}

TEST_F(BackupManagerTest, RestoreAsFileWritesTheBackupAndHandsOverItsPath) {
  TBackupManager m(nullptr);
  m.SetBackupCallback([](QByteArray& stream) { stream = MinimalProject(); });
  TBackupEntry* entry = m.ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  // The folder doesn't exist yet, so the restore has to create it before it writes.
  const QString target = test::MakeTempFolder() + QStringLiteral("/new folder/Restored.tvlp");
  entry->SetProjectPath(target);
  QString handed;
  AlertWatcher alerts;
  // Without a project to reload, the restored file goes to the path set in the entry and the
  // callback is told where it is.
  m.RestoreProjectByGlobal(entry, [&](const QString& path) { handed = path; });
  EXPECT_EQ(handed, target);
  EXPECT_EQ(ReadAll(target), ReadAll(entry->BackupFilename()));
  EXPECT_TRUE(alerts.Shown().isEmpty());
}

TEST_F(BackupManagerTest, RestoreAsFileOfATeamBackupAsksBeforeOpening) {
  TBackupManager m(nullptr);
  m.SetBackupCallback([](QByteArray& stream) { stream = MinimalProject(); });
  TBackupEntry* entry = m.ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  entry->SetProjectType(TFeskProjectType::ptTeamProject);
  const QString target = test::MakeTempFolder() + QStringLiteral("/Team.tvlp");
  entry->SetProjectPath(target);
  bool askedForNewID = false;
  // Stands in for the team layer. The added word shows in the file whether the bytes went through
  // this conversion.
  TBackupManager::SetTeamProjectExportProc([&](const QByteArray& s, bool newID) -> std::optional<QByteArray> {
    askedForNewID = newID;
    return s + "personal";
  });
  // The file is written whatever the answer. Only 6 hands its path on for opening; after 7 the
  // callback isn't called.
  for (const int answer : {7, 6}) {
    QString handed;
    AlertWatcher alerts(answer);
    m.RestoreProjectByGlobal(entry, [&](const QString& path) { handed = path; });
    EXPECT_TRUE(alerts.Showed(QStringLiteral("Exported successfully."))) << answer;
    EXPECT_EQ(handed, answer == 6 ? target : QString()) << answer;
    EXPECT_TRUE(ReadAll(target).endsWith("personal"));
  }
  EXPECT_TRUE(askedForNewID);
}

TEST_F(BackupManagerTest, RestoreAsFileFailuresSayThatTheyFailed) {
  TBackupManager m(nullptr);
  m.SetBackupCallback([](QByteArray& stream) { stream = MinimalProject(); });
  TBackupEntry* entry = m.ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  const QString target = test::MakeTempFolder() + QStringLiteral("/Restored.tvlp");
  // A file already at the target, which a failed restore must leave as it is.
  WriteAll(target, "the user's old file");
  entry->SetProjectPath(target);
  bool called = false;

  // The team layer cannot convert the backup: nothing written, no success.
  entry->SetProjectType(TFeskProjectType::ptTeamProject);
  // An empty optional means that the conversion failed, which has to be caught before the target
  // is opened for writing.
  TBackupManager::SetTeamProjectExportProc([](const QByteArray&, bool) { return std::optional<QByteArray>(); });
  {
    // Each attempt gets its own watcher, so a message from an earlier one can't satisfy the check.
    AlertWatcher alerts;
    m.RestoreProjectByGlobal(entry, [&](const QString&) { called = true; });
    EXPECT_TRUE(alerts.Showed(QStringLiteral("Errors in restoring historical projects.")));
  }
  EXPECT_EQ(ReadAll(target), QByteArray("the user's old file"));

  // The backup file was deleted meanwhile.
  QFile::remove(entry->BackupFilename());
  {
    AlertWatcher alerts;
    m.RestoreProjectByGlobal(entry, [&](const QString&) { called = true; });
    EXPECT_TRUE(alerts.Showed(QStringLiteral("Errors in restoring historical projects.")));
  }
  {
    AlertWatcher alerts;
    // A null entry is reported like the other failures, with one message and without the callback.
    m.RestoreProjectByGlobal(nullptr, [&](const QString&) { called = true; });
    EXPECT_EQ(alerts.Shown().size(), 1);
  }
  EXPECT_FALSE(called);
  EXPECT_EQ(ReadAll(target), QByteArray("the user's old file"));
}

TEST_F(BackupManagerTest, EntryCloneAndEffectiveType) {
  TBackupManager m(nullptr);
  // Made directly and not through the manager, so it isn't in any list and no file stands behind
  // it.
  TBackupEntry entry(&m, BackupPath(QStringLiteral("x.tvlbbak")));
  entry.SetProjectID(QStringLiteral("ID"));
  entry.SetProjectName(QStringLiteral("Name"));
  entry.SetBackupTime(clock_);
  entry.SetBackupMode(TBackupMode::bmSynchronize);
  // The type follows from the path: a project below the application's enterprise folder counts as
  // a team project though no type was set.
  entry.SetProjectPath(GetTavloPath() + QStringLiteral("/enterprise/T_ID_1.tvlt"));
  EXPECT_EQ(entry.GetProjectType(), TFeskProjectType::ptTeamProject);
  const auto copy = entry.Clone();
  ASSERT_NE(copy, nullptr);
  // The copy refers to the same manager and doesn't own it.
  EXPECT_EQ(copy->ProjectBackup(), &m);
  EXPECT_EQ(copy->BackupFilename(), entry.BackupFilename());
  EXPECT_EQ(copy->ProjectID(), QStringLiteral("ID"));
  EXPECT_EQ(copy->ProjectName(), QStringLiteral("Name"));
  EXPECT_EQ(copy->BackupTime(), clock_);
  EXPECT_EQ(copy->GetProjectType(), TFeskProjectType::ptTeamProject);
  // Moving the path out of the enterprise folder changes the answer, so the type is worked out
  // when asked for.
  entry.SetProjectPath(QStringLiteral("/home/u/P.tvlp"));
  EXPECT_EQ(entry.GetProjectType(), TFeskProjectType::ptPersonalProject);
  // The file doesn't exist. Both calls report this by returning false.
  EXPECT_FALSE(entry.Validate());
  EXPECT_FALSE(entry.LoadProject());
}

TEST_F(BackupManagerTest, EntryLoadsPageThumbnails) {
  QImage thumb(160, 160, QImage::Format_ARGB32_Premultiplied);
  thumb.fill(QColor(10, 20, 200));
  for (const TFeskPlatform platform : {TFeskPlatform::MtMobile, TFeskPlatform::MtWeb}) {
    const QString file = test::MakeTempFolder() + QStringLiteral("/Thumbs.tvlp");
    WriteProjectFile(file, TFeskProjectType::ptPersonalProject, platform, &thumb);
    TBackupManager m(nullptr);
    // Hands the finished project file over as the content to back up, pages and pictures included.
    m.SetBackupCallback([&](QByteArray& s) { s = ReadAll(file); });
    TBackupEntry* entry = m.ForceBackup(TBackupMode::bmNormal);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->LoadProject());
    ASSERT_EQ(entry->ThumbList().size(), 2);
    // Names are paths that start with the project title and follow the page tree, in the same
    // order as the thumbnails.
    EXPECT_EQ(entry->NameList(), QStringList({QStringLiteral("Demo/Home"), QStringLiteral("Demo/Folder/Inner")}));
    const QImage& none = entry->ThumbList()[0];
    const QImage& own = entry->ThumbList()[1];
    EXPECT_EQ(none.size(), QSize(160, 160));
    // A page without a picture gets a white image with a grey edge, so the list keeps one image
    // per page.
    EXPECT_EQ(none.pixel(0, 0), 0xFFE0E0E0);
    EXPECT_EQ(none.pixel(80, 80), 0xFFFFFFFF);
    EXPECT_EQ(own.pixel(80, 80), QColor(10, 20, 200).rgba());
    // A web thumbnail shows the grey edge at its corner, while a mobile one is filled by the
    // picture right into the corner.
    EXPECT_EQ(own.pixel(0, 0), platform == TFeskPlatform::MtWeb ? 0xFFE0E0E0 : QColor(10, 20, 200).rgba());
    own.save(test::OutputFolder() + QStringLiteral("/backup_thumb_%1.png").arg(EnumToName(platform)));
    // Ends the life of both images referred to above, so they must not be used after this.
    entry->Clear();
    EXPECT_TRUE(entry->ThumbList().isEmpty());
    // With no project in the name, only the time tells the two backups apart, so the second pass
    // needs another second.
    clock_ = clock_.addSecs(1);
  }
}

}  // namespace
}  // namespace tavlo

// ---- with a project manager ----
namespace tavlo {
namespace {

// A project file on disk, opened by a real project manager.
class ProjectBackupTest : public BackupManagerTest {
 protected:
  void SetUp() override {
    BackupManagerTest::SetUp();
    // The base class has registered the default factory. It is taken out again before the
    // recording one is created.
    TProjectManagerFactory::Reset();
    factory_ = std::make_unique<test::RecordingProjectFactory>();
    file_ = test::MakeTempFolder() + QStringLiteral("/Demo.tvlp");
  }
  void TearDown() override {
    // The project manager goes first, while the factory and the replaced clock it may use are
    // still in place.
    manager_.reset();
    factory_.reset();
    BackupManagerTest::TearDown();
  }

  void WriteProject(TFeskProjectType type = TFeskProjectType::ptPersonalProject) {
    id_ = WriteProjectFile(file_, type);
  }

  void Open() {
    manager_ = std::make_unique<TProjectManager>();
    ASSERT_TRUE(manager_->OpenProject(nullptr, nullptr, file_, false));
    ASSERT_NE(manager_->BackupManager(), nullptr);
    // Opening starts a listing of its own. Waiting for it here means the tests begin with settled
    // lists.
    WaitLoaded(*manager_->BackupManager());
  }

  // Asks the project manager each time, because a reload or a restore replaces the backup manager
  // and a stored reference would dangle.
  TBackupManager& Backups() { return *manager_->BackupManager(); }
  QStringList BackupFiles() const {
    // Sorted by name, which for backups of one project means by time.
    return QDir(TBackupManager::BackupFolder()).entryList({QStringLiteral("*.tvlbbak")}, QDir::Files, QDir::Name);
  }
  void Tick() {
    // Moves the clock first, so that each tick would write under a new name, and then calls the
    // timer's handler directly instead of waiting for the timer.
    clock_ = clock_.addSecs(60);
    Backups().DoBackupTimer();
  }

  test::FakeProjectDisplays displays_;
  std::unique_ptr<test::RecordingProjectFactory> factory_;
  QString file_;
  QString id_;
  std::unique_ptr<TProjectManager> manager_;
};

TEST_F(ProjectBackupTest, TimerWritesOnlyWhenTheProjectChanged) {
  WriteProject();
  Open();
  EXPECT_TRUE(BackupFiles().isEmpty());
  Tick();  // the first tick after opening always backs up
  ASSERT_EQ(BackupFiles().size(), 1);
  // The starting time 10:11:12 plus the 60 seconds of the tick gives 101212.
  EXPECT_EQ(BackupFiles()[0], QStringLiteral("{%1}-Demo-20181120101212.tvlbbak").arg(id_));
  Tick();
  EXPECT_EQ(BackupFiles().size(), 1);

  TFeskMainModule* main = manager_->GetDocument()->GetMainModule();
  // A new random code on the main module is enough for the project to count as changed.
  main->SetRandomCode(QStringLiteral("changed001"));
  manager_->SetWorkerStatus(TWorkerStatus::psSaving);
  Tick();  // busy: nothing
  EXPECT_EQ(BackupFiles().size(), 1);
  manager_->SetWorkerStatus(TWorkerStatus::psNormal);
  // The change seen during the busy tick wasn't lost: it is still pending and is written now.
  Tick();
  EXPECT_EQ(BackupFiles().size(), 2);
  EXPECT_EQ(manager_->GetWorkerStatus(), TWorkerStatus::psNormal);
  // A forced backup writes whether or not anything changed.
  clock_ = clock_.addSecs(60);
  // Nothing has changed since the last tick, and the file is written all the same.
  EXPECT_NE(Backups().ForceBackup(TBackupMode::bmAdjustment), nullptr);
  EXPECT_EQ(BackupFiles().size(), 3);
}

TEST_F(ProjectBackupTest, AReloadDuringABackupFailureMessageReplacesTheManagerSafely) {
  WriteProject();
  Open();
  // The manager is known by what it holds, not by its address: a freed
  // manager's address may well be reused by its replacement.
  auto witness = std::make_shared<int>(0);
  const std::weak_ptr<int> failingAlive = witness;
  Backups().SetBackupCallback([witness](QByteArray& stream) {
    stream = MinimalProject();
    throw EInOutError(QStringLiteral("No space left on device"), ENOSPC);
  });
  // From here on only the callback holds the object, so the weak pointer expires exactly when the
  // manager owning that callback is freed.
  witness.reset();
  // The message box runs the event loop; the project is reloaded meanwhile,
  // which frees the backup manager whose timer tick is still running.
  AlertWatcher alerts(1, [this] { manager_->ReloadProjectThrowException(false); });
  // When the box closes, control returns into the tick of a manager that no longer exists, so
  // nothing of it may be touched after the message.
  Tick();
  EXPECT_TRUE(alerts.Showed(QStringLiteral("because there is not enough disk space.")));
  ASSERT_NE(manager_->BackupManager(), nullptr);
  EXPECT_TRUE(failingAlive.expired()) << "the failing manager was replaced and freed";
  EXPECT_TRUE(Backups().GetBackupEnable());
  // The tick marks the worker as busy, and this has to be undone even though the manager that did
  // it is gone.
  EXPECT_EQ(manager_->GetWorkerStatus(), TWorkerStatus::psNormal);
  EXPECT_TRUE(BackupFiles().isEmpty());
}

TEST_F(ProjectBackupTest, TimerRunsOnlyWhenEnabledAndBackupsAreInUse) {
  WriteProject();
  Open();
  GetAppOption().Project().AutoBackupInternal = 90;
  TBackupManager fresh(manager_.get());
  // The interval is taken from the options when the manager is made, under the same limits: 90
  // becomes ten minutes.
  EXPECT_EQ(fresh.GetBackupInterval(), 600000);
  EXPECT_FALSE(fresh.GetBackupEnable());
  fresh.SetBackupEnable(true);
  EXPECT_TRUE(fresh.GetBackupEnable());
  manager_->SetIsUseBackup(false);
  // The timer was running before, so asking for it again while backups are out of use has to end
  // it.
  fresh.SetBackupEnable(true);
  EXPECT_FALSE(fresh.GetBackupEnable());
}

TEST_F(ProjectBackupTest, TheSixtyFirstBackupDeletesTheOldest) {
  WriteProject();
  Open();
  QString oldest;
  for (int i = 0; i < 61; ++i) {
    clock_ = clock_.addSecs(1);
    TBackupEntry* entry = Backups().ForceBackup(TBackupMode::bmNormal);
    ASSERT_NE(entry, nullptr) << i;
    // The name is copied, since the entry is freed when its file gives way to a newer backup.
    if (i == 0) oldest = entry->BackupFilename();
    if (i == 1) {
      EXPECT_TRUE(QFile::exists(oldest));
    }
  }
  // The times run from 10:11:13 to 10:12:13. With 61 backups the first goes, so the oldest left is
  // from 10:11:14.
  EXPECT_FALSE(QFile::exists(oldest));
  EXPECT_EQ(BackupFiles().size(), 60);
  ASSERT_EQ(Backups().BackupList().size(), 60u);
  EXPECT_EQ(Backups().BackupList().front()->BackupTime(), clock_);
  EXPECT_EQ(Backups().BackupList().back()->BackupTime(), At(QStringLiteral("2018-11-20 10:11:14")));

  // Listed again from disk: the same sixty, newest first; another project's
  // backups and a file naming this project but holding another are left out.
  WriteBackupFile(QStringLiteral("OTHER"), QStringLiteral("Other"), clock_.addSecs(5),
                  PropertyFor(QStringLiteral("OTHER"), QStringLiteral("Other"), QStringLiteral("2030-01-01 00:00:00")));
  // The file name carries this project's identifier but the properties name another, and the
  // properties win.
  WriteBackupFile(id_, QStringLiteral("Demo"), clock_.addSecs(7),
                  PropertyFor(QStringLiteral("OTHER"), QStringLiteral("Other"), QStringLiteral("2030-01-01 00:00:00")));
  Backups().LoadBackups();
  WaitLoaded(Backups());
  ASSERT_EQ(Backups().BackupList().size(), 60u);
  EXPECT_EQ(Backups().BackupList().front()->BackupTime(), clock_);
  // The project path isn't part of the file name, so it must have come from the property entry.
  EXPECT_EQ(Backups().BackupList().front()->ProjectPath(), file_);
  EXPECT_EQ(Backups().BackupList().front()->ProjectID(), id_);
}

TEST_F(ProjectBackupTest, ATeamBackupHoldsAPersonalProject) {
  WriteProject(TFeskProjectType::ptTeamProject);
  Open();
  ASSERT_TRUE(manager_->GetIsTeamProject());
  TBackupEntry* entry = Backups().ForceBackup(TBackupMode::bmSynchronize);
  ASSERT_NE(entry, nullptr);
  // The entry and its properties keep the team type, although the stored container has been turned
  // into a personal project.
  EXPECT_EQ(entry->GetProjectType(), TFeskProjectType::ptTeamProject);
  const QByteArray index = UnzipEntry(entry->BackupFilename(), QStringLiteral("Main.tvlk"));
  ASSERT_FALSE(index.isEmpty());
  // The index may hold neither the enterprise element nor the team project's identifier; the
  // latter is kept only in the property entry. There is no path line for a team project.
  EXPECT_FALSE(index.contains("<enterprise"));
  EXPECT_FALSE(index.contains(id_.toUtf8()));
  EXPECT_EQ(UnzipEntry(entry->BackupFilename(), QStringLiteral("Fesk.property")),
            QStringLiteral("ProjectName=Demo\r\nProjectID=%1\r\nBackupMode=bmSynchronize\r\n"
                           "BackupTime=2018-11-20 10:11:12 \r\nProjectType=ptTeamProject\r\n")
                .arg(id_)
                .toUtf8());
  // The open project is still the team project.
  EXPECT_TRUE(manager_->GetIsTeamProject());
}

TEST_F(ProjectBackupTest, PersonalBackupRecordsItsProjectFile) {
  WriteProject();
  Open();
  TBackupEntry* entry = Backups().ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  // A personal project adds a line with its file path, between the time and the type.
  EXPECT_EQ(UnzipEntry(entry->BackupFilename(), QStringLiteral("Fesk.property")),
            QStringLiteral("ProjectName=Demo\r\nProjectID=%1\r\nBackupMode=bmNormal\r\n"
                           "BackupTime=2018-11-20 10:11:12 \r\nProjectPath=%2\r\nProjectType=ptPersonalProject\r\n")
                .arg(id_, file_)
                .toUtf8());
}

TEST_F(ProjectBackupTest, BackupOfAFileKeepsItsContent) {
  WriteProject();
  Open();
  const QString other = test::MakeTempFolder() + QStringLiteral("/Old.tvlp");
  WriteAll(other, test::MakeContainer({{QStringLiteral("Main.tvlk"), "<old/>"}, {QStringLiteral("TVLB/x.tvlb"), "page"}}));
  // This overload stores an existing file in place of the open project: its entries are kept and
  // the property entry is added, with a mode of its own.
  TBackupEntry* entry = Backups().ForceBackup(other);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->BackupMode(), TBackupMode::bmProjectCovert);
  EXPECT_EQ(UnzipEntry(entry->BackupFilename(), QStringLiteral("Main.tvlk")), QByteArray("<old/>"));
  EXPECT_EQ(UnzipEntry(entry->BackupFilename(), QStringLiteral("TVLB/x.tvlb")), QByteArray("page"));
  EXPECT_TRUE(UnzipEntry(entry->BackupFilename(), QStringLiteral("Fesk.property")).contains("BackupMode=bmProjectCovert"));
  // A missing source file raises an error, whereas a failed backup of the open project returns
  // null.
  EXPECT_THROW(Backups().ForceBackup(other + QStringLiteral(".missing")), EFileNotFoundError);
}

TEST_F(ProjectBackupTest, RestoreInPlaceWritesTheBackupAndReloads) {
  WriteProject();
  Open();
  TBackupEntry* entry = Backups().ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  // Copied now, because the restore replaces the backup manager and the entry goes with it.
  const QString backup = entry->BackupFilename();
  // The project moves on and is saved.
  manager_->GetDocument()->ProjectParam().Title = QStringLiteral("Renamed");
  manager_->GetDocument()->AddPage(manager_->GetDocument()->GetMainModule(), QStringLiteral("Later"));
  manager_->GetDocument()->SetIsModified(true);
  ASSERT_TRUE(manager_->Save());
  // The restore makes a backup of its own first. Without a later time it would get the same name
  // as the one being restored.
  clock_ = clock_.addSecs(60);
  // The manager in force is known by a callback it holds, not by its address.
  auto witness = std::make_shared<int>(0);
  const std::weak_ptr<int> beforeAlive = witness;
  Backups().SetLoadCompleteCallback([witness] {});
  witness.reset();

  AlertWatcher alerts;
  Backups().RestoreProject(entry);
  EXPECT_TRUE(alerts.Shown().isEmpty()) << alerts.Shown().join(u'\n').toStdString();
  EXPECT_EQ(ReadAll(file_), ReadAll(backup));
  EXPECT_TRUE(beforeAlive.expired()) << "the restore replaced the backup manager";
  EXPECT_NE(manager_->BackupManager(), nullptr);
  // The rename and the third page were saved before the restore, so the old name and two pages
  // show that the file was read again.
  EXPECT_EQ(manager_->GetName(), QStringLiteral("Demo"));
  EXPECT_EQ(manager_->GetDocument()->GetAllPageCount(), 2);
  // The state before the restore was backed up first.
  EXPECT_EQ(BackupFiles().size(), 2);
}

TEST_F(ProjectBackupTest, RestoreWhileBusySaysSoAndChangesNothing) {
  WriteProject();
  Open();
  TBackupEntry* entry = Backups().ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  manager_->GetDocument()->AddPage(manager_->GetDocument()->GetMainModule(), QStringLiteral("Later"));
  manager_->GetDocument()->SetIsModified(true);
  ASSERT_TRUE(manager_->Save());
  // Differs from the backup, as a page was added and saved, so an unwanted restore would show in
  // the bytes.
  const QByteArray saved = ReadAll(file_);
  // The manager in force is known by a callback it holds, not by its address.
  auto witness = std::make_shared<int>(0);
  const std::weak_ptr<int> beforeAlive = witness;
  Backups().SetLoadCompleteCallback([witness] {});
  witness.reset();
  // A busy worker makes the restore refuse at the start. The status has to stay as it was, since
  // it belongs to the other work.
  manager_->SetWorkerStatus(TWorkerStatus::psWorking);
  AlertWatcher alerts;
  Backups().RestoreProject(entry);
  EXPECT_TRUE(alerts.Showed(QStringLiteral("Errors in restoring historical projects.")));
  EXPECT_EQ(ReadAll(file_), saved);
  EXPECT_FALSE(beforeAlive.expired()) << "the backup manager was kept";
  EXPECT_EQ(manager_->GetWorkerStatus(), TWorkerStatus::psWorking);
}

TEST_F(ProjectBackupTest, RestoreFailuresAreShown) {
  WriteProject();
  Open();
  TBackupEntry* entry = Backups().ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  const QByteArray original = ReadAll(file_);
  const QString backup = entry->BackupFilename();
  {
    // Overwritten behind the manager's back: the entry is still listed, so the restore has to
    // check the file itself.
    WriteAll(backup, "damaged");
    AlertWatcher alerts;
    Backups().RestoreProject(entry);
    EXPECT_TRUE(alerts.Showed(QStringLiteral("Backup files have been damaged.")));
  }
  {
    QFile::remove(backup);
    AlertWatcher alerts;
    // The same entry can be used again, because a failed restore doesn't replace the manager that
    // owns it.
    Backups().RestoreProject(entry);
    // The message names the project and then the file without its folder, in the order of the two
    // %s in the text.
    EXPECT_TRUE(alerts.Showed(QStringLiteral("Restore projects [Demo] failed\r\n\r\nbackup files: %1 not found.")
                                  .arg(QFileInfo(backup).fileName())))
        << alerts.Shown().join(u'\n').toStdString();
  }
  // Neither failure got as far as writing to the project file.
  EXPECT_EQ(ReadAll(file_), original);
}

TEST_F(ProjectBackupTest, RestoreOfANeverSavedProjectOnlyAsksToSave) {
  WriteProject();
  Open();
  TBackupEntry* entry = Backups().ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  QFile::remove(file_);  // the project's file vanished: it counts as never saved
  AlertWatcher alerts;
  Backups().RestoreProject(entry);
  ASSERT_EQ(alerts.Shown().size(), 1);
  EXPECT_TRUE(alerts.Showed(QStringLiteral("Save projects before restoring backup.")));
  EXPECT_FALSE(QFile::exists(file_));
  // The restore stops at the question, before it would make its own backup, so only the first one
  // is there.
  EXPECT_EQ(BackupFiles().size(), 1);
}

}  // namespace
}  // namespace tavlo
