/*
 * Exercises saving, save-as, upgrade on opening and reload of projects against real files on disk.
 * A typical test makes a project file, opens it through a manager, changes a page and saves, then
 * compares the file's bytes, the manager's state and what the recorders noted. The recorders come
 * from the fixture: events for the receiver's calls, displays for the tree and trash, dialogs for
 * save names and link alerts, factory for plain alerts. They keep collecting until cleared, so a
 * test that counts entries has to clear them after opening and before the step it checks.
 */
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <new>

#include <pugixml.hpp>
#include <sstream>

#include "document/backup_manager.h"
#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "document/project_displays.h"
#include "document/recent_projects.h"
#include "foundation/errors.h"
#include "project_manager_fixture.h"
#include "foundation/file_size_limit.h"

namespace tavlo::test {
namespace {

using M = TFeskMessageID;

// Expected messages are read from the message table by id, so a changed wording does not break the
// comparisons.
QString SavingText(M id) { return MessageStrs()[id]; }

// Hidden files are listed too, so a leftover temporary file whose name starts with a dot is also
// noticed.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// Reads the version at params/projectParam, not the one on the root element. pugixml turns a
// missing node or attribute into an empty value, so a container without it gives an empty string
// and fails the comparison instead of crashing.
QString IndexVersion(QByteArray container) {
  const QByteArray index = ContainerEntry(container, QStringLiteral("Main.tvlk"));
  pugi::xml_document doc;
  doc.load_buffer(index.constData(), size_t(index.size()));
  return QString::fromUtf8(doc.document_element().child("params").child("projectParam").attribute("version").value());
}

// The container with its index stamped as written by an older version.
QByteArray WithOldIndex(QByteArray container, const char* version) {
  // The strategy works on the by-value parameter, so the caller's bytes stay as they were. The
  // order matters: BeforeSave hands it the container, the entry is read and replaced, and
  // AfterSave has to run before the container is returned.
  TProjectDefaultDocumentStrategy zip;
  zip.BeforeSave(container, TDocumentOpenMode::omReadWrite);
  QByteArray index;
  zip.LoadResource(QStringLiteral("Main.tvlk"), index);
  pugi::xml_document doc;
  doc.load_buffer(index.constData(), size_t(index.size()));
  pugi::xml_node root = doc.document_element();
  // The version stands in two places, on the root and on projectParam, and both are changed so the
  // index does not contradict itself. In pugixml, set_value on an absent attribute does nothing,
  // so the index must already have both.
  root.attribute("version").set_value(version);
  root.child("params").child("projectParam").attribute("version").set_value(version);
  std::ostringstream out;
  // Writes the index with a byte order mark and without an XML declaration. load_buffer detects
  // the encoding itself, so IndexVersion can read the result back.
  doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration | pugi::format_write_bom);
  zip.AddResource(QStringLiteral("Main.tvlk"), QByteArray::fromStdString(out.str()));
  zip.AfterSave();
  return container;
}

// Exposes the error report of saves.
class ReportingManager : public TProjectManager {
 public:
  using TProjectManager::ShowSaveError;
};

// Adds the common starting point of the save tests: an open project with one unsaved page and
// empty event and display logs.
class ProjectSavingTest : public ProjectManagerFixture {
 protected:
  // Opens the project and adds a page, so there is something to save.
  std::unique_ptr<TProjectManager> OpenModified(const QString& path) {
    auto manager = NewManager();
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a manager. After a failed open the caller therefore gets a manager without a
    // document.
    EXPECT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
    if (manager->GetDocument() == nullptr) return manager;
    manager->GetDocument()->AddPage(manager->GetDocument()->GetMainModule(), QStringLiteral("Added"));
    // Opening leaves its own entries in both logs; clearing them here lets the tests compare the
    // calls of the save alone.
    events.Clear();
    displays.log.clear();
    return manager;
  }
};

TEST_F(ProjectSavingTest, SaveInPlaceWritesTheChangesAndReadsBackTheSame) {
  const QString path = MakeProject(QStringLiteral("Saved"));
  auto manager = OpenModified(path);
  ASSERT_TRUE(manager->CanSave());

  ASSERT_TRUE(manager->Save());
  EXPECT_FALSE(manager->CanSave());
  // After a save the container held in memory and the file must be identical, byte for byte.
  EXPECT_EQ(manager->MemoryStream(), ReadAll(path));
  EXPECT_EQ(events.CallsOf(QStringLiteral("DoProjectSaveEvent")),
            (QStringList{QStringLiteral("DoProjectSaveEvent evtBeforeSave sstNormal"),
                         QStringLiteral("DoProjectSaveEvent evtAfterSave sstNormal")}));
  // The anchored pattern picks out just these two entries, so other display calls in the log do
  // not disturb the check of their order.
  EXPECT_EQ(displays.log.filter(QRegularExpression(QStringLiteral("^(Before|After)Save$"))),
            (QStringList{QStringLiteral("BeforeSave"), QStringLiteral("AfterSave")}));
  EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);
  // No temporary file is left beside the project.
  EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("Saved.tvlp")});

  auto reopened = NewManager();
  ASSERT_TRUE(reopened->OpenProject(nullptr, nullptr, path, false));
  // A project from MakeProject opens with two pages, as the reload tests show, and OpenModified
  // adds one: 2 + 1 = 3.
  EXPECT_EQ(reopened->GetDocument()->GetAllPageCount(), 3);
}

TEST_F(ProjectSavingTest, SaveWithoutChangesWritesNothing) {
  const QString path = MakeProject(QStringLiteral("Unchanged"));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  const QByteArray before = ReadAll(path);
  // The time stamp is compared as well as the content, because rewriting the same bytes would
  // leave the content equal and still touch the file.
  const QDateTime modified = QFileInfo(path).lastModified();
  events.Clear();
  // A false result does not have to mean a failure: Save also returns it when there is nothing to
  // write.
  EXPECT_FALSE(manager->Save());
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(QFileInfo(path).lastModified(), modified);
  EXPECT_TRUE(events.CallsOf(QStringLiteral("DoProjectSaveEvent")).isEmpty());
}

TEST_F(ProjectSavingTest, InterruptedSaveKeepsThePreviousFileByteForByte) {
  const QString path = MakeProject(QStringLiteral("Interrupted"));
  auto manager = OpenModified(path);
  const QByteArray before = ReadAll(path);
  ASSERT_FALSE(before.isEmpty());
  {
    // The block ends the limit before the file is read back and before the second save, which
    // would otherwise run under the same limit that makes this one fail.
    FileSizeLimit limit(64);
    EXPECT_FALSE(manager->Save());
  }
  EXPECT_EQ(ReadAll(path), before);
  // Besides the old file nothing may remain, so a partly written temporary file has to be removed
  // on failure too.
  EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("Interrupted.tvlp")});
  // The failure is reported, the pages stay modified and the manager idle.
  EXPECT_EQ(dialogs.log.filter(QStringLiteral("AlertWithLink: ")),
            QStringList{QStringLiteral("AlertWithLink: ") + SavingText(M::msgProjectSaveError)});
  EXPECT_TRUE(manager->CanSave());
  EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);
  // AfterSave is expected although the write failed: the displays get the closing call for every
  // BeforeSave in this test, not just for a successful save.
  EXPECT_EQ(displays.log.filter(QRegularExpression(QStringLiteral("^(Before|After)Save$"))),
            (QStringList{QStringLiteral("BeforeSave"), QStringLiteral("AfterSave")}));

  // The next save writes the same pages again.
  ASSERT_TRUE(manager->Save());
  // No page is changed between the two attempts, so a different file shows that the failed save
  // did not lose track of what was modified.
  EXPECT_NE(ReadAll(path), before);
  auto reopened = NewManager();
  ASSERT_TRUE(reopened->OpenProject(nullptr, nullptr, path, false));
  EXPECT_EQ(reopened->GetDocument()->GetAllPageCount(), 3);
}

TEST_F(ProjectSavingTest, InterruptedSaveAsKeepsAnExistingTarget) {
  const QString path = MakeProject(QStringLiteral("Source"));
  const QString target = folder + QStringLiteral("/Target.tvlp");
  // The target holds something that is no project at all, so any write to it shows up in the
  // comparison.
  WriteAll(target, "the user's other file");
  auto manager = OpenModified(path);
  // Names queued here answer the save dialog. With nothing queued the dialog counts as cancelled,
  // which other tests rely on.
  dialogs.saveNames.push_back(target);
  {
    FileSizeLimit limit(64);
    EXPECT_FALSE(manager->SaveAs());
  }
  EXPECT_EQ(ReadAll(target), QByteArray("the user's other file"));
  EXPECT_EQ(manager->FileName(), path);
  EXPECT_TRUE(manager->CanSave());
  // The after event is sent for a failed save-as as well, and it carries the path the project had
  // before, as it does after a successful one.
  EXPECT_EQ(events.CallsOf(QStringLiteral("DoProjectAfterSaveAs")),
            QStringList{QStringLiteral("DoProjectAfterSaveAs ") + path});
}

// Runs both size caps through the same steps: a refused save must leave file, pages and manager as
// they were, and the same save must succeed once the caps are back.
TEST_F(ProjectSavingTest, ASaveBeyondTheSizeCapsIsRefusedAndKeepsTheFile) {
  struct Case {
    const char* name;
    bool onePart;  // else the whole project
  } cases[] = {{"one part too large", true}, {"the whole project too large", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made before a cap is changed, so guard.saved holds the usual limits that are put back for
    // the second save.
    LimitsGuard guard;
    const QString path = MakeProject(QStringLiteral("Large%1").arg(++n));
    auto manager = OpenModified(path);
    ASSERT_NE(manager->GetDocument(), nullptr);
    const QByteArray before = ReadAll(path);
    // The entries are read from a copy, so the bytes in before stay the reference for the
    // comparison after the refused save.
    QByteArray copy = before;
    qint64 total = 0;
    for (const QByteArray& bytes : ContainerEntries(copy)) total += bytes.size();
    auto* page = static_cast<TFeskPage*>(manager->GetDocument()->GetMainModule()->AllNodeItems().first());
    // The remark's 40000 characters exceed either cap. For one part the limit is 32 * 1024 = 32768
    // bytes; for the whole project it is the present total plus 16 * 1024 = 16384, so growth by
    // 40000 goes past it.
    page->GetPageDocument()->SetRemark(QString(40000, QLatin1Char('x')));
    page->SetIsModified(true);
    // Just one cap is lowered per case, so the refusal can be put down to it. This happens after
    // opening, which would otherwise be measured against the lowered cap too.
    if (c.onePart)
      ContainerLimits().MaxEntrySize = 32 * 1024;
    else
      ContainerLimits().MaxTotalSize = static_cast<std::uint64_t>(total) + 16 * 1024;
    // Exactly one alert is expected below, so those of opening and of the previous case must be
    // gone.
    factory.alerts.clear();

    EXPECT_FALSE(manager->Save());
    EXPECT_EQ(ReadAll(path), before);
    // The folder still holds the project of the previous case: in the second pass Large1.tvlp lies
    // beside Large2.tvlp. The filter looks at the current one alone.
    EXPECT_EQ(FilesIn(folder).filter(QStringLiteral("Large%1").arg(n)), QStringList{QFileInfo(path).fileName()});
    const QStringList alerts = factory.Alerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("The project cannot be saved: "))) << alerts[0].toStdString();
    EXPECT_TRUE(manager->CanSave());
    EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);

    // Within the caps the same changes are saved and open again.
    ContainerLimits() = guard.saved;
    // Nothing is modified again after the refusal, so this save succeeds only if the page changes
    // were kept as unsaved.
    ASSERT_TRUE(manager->Save());
    auto reopened = NewManager();
    ASSERT_TRUE(reopened->OpenProject(nullptr, nullptr, path, false));
    EXPECT_EQ(reopened->GetDocument()->GetAllPageCount(), 3);
  }
}

TEST_F(ProjectSavingTest, SaveAsWritesTheWholeProjectUnderTheNewName) {
  const QString path = MakeProject(QStringLiteral("Original"));
  auto manager = OpenModified(path);
  const QByteArray original = ReadAll(path);
  // The name has no extension and lies in a subfolder this test does not create itself; the
  // project is expected at sub/Copy.tvlp.
  dialogs.saveNames.push_back(folder + QStringLiteral("/sub/Copy"));

  ASSERT_TRUE(manager->SaveAs());
  const QString copy = folder + QStringLiteral("/sub/Copy.tvlp");
  EXPECT_EQ(manager->FileName(), copy);
  // The added page goes to the copy alone. The original keeps its old content even though the
  // manager had unsaved changes to it.
  EXPECT_EQ(ReadAll(path), original);
  EXPECT_EQ(manager->MemoryStream(), ReadAll(copy));
  EXPECT_EQ(manager->GetDocument()->GetMainModule()->Title(), QStringLiteral("Copy"));
  EXPECT_EQ(dialogs.log.value(0), QStringLiteral("SaveDialog: Original.tvlp"));
  // The two events name different files: the one before carries the new path, the one after
  // carries the path the project came from.
  EXPECT_EQ(events.Calls.filter(QStringLiteral("SaveAs")),
            (QStringList{QStringLiteral("DoProjectBeforeSaveAs ") + copy,
                         QStringLiteral("DoProjectAfterSaveAs ") + path}));
  EXPECT_EQ(GetHistoryProjectManager().HistoryList().value(0), copy);
}

TEST_F(ProjectSavingTest, SaveAsTakesARelativeNameFromTheProgramFolder) {
  const QString path = MakeProject(QStringLiteral("Relative"));
  auto manager = OpenModified(path);
  const QString name =
      QDir(QCoreApplication::applicationDirPath()).relativeFilePath(folder + QStringLiteral("/Moved"));
  ASSERT_TRUE(QDir::isRelativePath(name));
  dialogs.saveNames.push_back(name);
  // The working folder plays no part.
  const QString working = QDir::currentPath();
  // The working folder is moved away from the program folder, so a name resolved against it would
  // end up in a different place and fail the path check.
  ASSERT_TRUE(QDir::setCurrent(MakeTempFolder(QStringLiteral("elsewhere"))));
  // The result is stored first because a failing ASSERT leaves the test at once. The working
  // folder is thus restored in either case and does not affect later tests.
  const bool saved = manager->SaveAs();
  QDir::setCurrent(working);
  ASSERT_TRUE(saved);
  EXPECT_EQ(manager->FileName(), folder + QStringLiteral("/Moved.tvlp"));
  EXPECT_TRUE(TProjectManager::ValidateFileFormat(manager->FileName()));
}

// Lets the tree fail before or after writing, for both kinds of save. The checks concern the state
// of the manager, not the file, whose content depends on how far the save got.
TEST_F(ProjectSavingTest, AFailingTreeLeavesTheManagerIdleAndBackingUp) {
  const QString path = MakeProject(QStringLiteral("Listener"));
  struct Case {
    const char* name;
    const char* failOn;
    bool saveAs;
  };
  const Case cases[] = {
      {"save, before writing", "BeforeSave", false},
      {"save, after writing", "AfterSave", false},
      {"save as, before writing", "BeforeSave", true},
      {"save as, after writing", "AfterSave", true},
  };
  // Numbers the targets Copy1 and Copy2, so the second save-as does not meet a file left by the
  // first.
  int copies = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto manager = OpenModified(path);
    ASSERT_NE(displays.tree, nullptr);
    displays.tree->failOn = QString::fromLatin1(c.failOn);
    factory.alerts.clear();
    if (c.saveAs) dialogs.saveNames.push_back(folder + QStringLiteral("/Copy%1.tvlp").arg(++copies));

    // A failure after writing also makes the save return false, so the result does not tell
    // whether the file was written.
    EXPECT_FALSE(c.saveAs ? manager->SaveAs() : manager->Save());
    EXPECT_EQ(factory.Alerts(), QStringList{QStringLiteral("tree failed")});
    EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);
    ASSERT_NE(manager->BackupManager(), nullptr);
    // A false here would mean that one failed save had left backups switched off for this project.
    EXPECT_TRUE(manager->BackupManager()->GetBackupEnable());
  }
}

TEST_F(ProjectSavingTest, SaveAsRefusesInvalidNamesAndCancelledDialogs) {
  const QString path = MakeProject(QStringLiteral("Named"));
  auto manager = OpenModified(path);
  const QStringList before = FilesIn(folder);

  // Alerts add up through this test: one for this name, a second for the trailing dot that remains
  // once the extension is taken off, and none for the cancelled dialog.
  dialogs.saveNames.push_back(folder + QStringLiteral("/.name"));
  EXPECT_FALSE(manager->SaveAs());
  EXPECT_EQ(factory.Alerts(), QStringList{SavingText(M::msgEnterpriseProjectTreeRenameInvalid)});

  dialogs.saveNames.push_back(folder + QStringLiteral("/trailing..tvlp"));
  EXPECT_FALSE(manager->SaveAs());
  EXPECT_EQ(factory.Alerts().size(), 2);

  // A cancelled dialog says nothing.
  EXPECT_FALSE(manager->SaveAs());
  EXPECT_EQ(factory.Alerts().size(), 2);

  EXPECT_EQ(FilesIn(folder), before);
  // None of the three attempts may reach the receiver, so names have to be checked before the
  // event is sent.
  EXPECT_TRUE(events.CallsOf(QStringLiteral("DoProjectBeforeSaveAs")).isEmpty());
  EXPECT_EQ(manager->FileName(), path);
}

TEST_F(ProjectSavingTest, SaveAsNeedsAReceiverThatAgrees) {
  const QString path = MakeProject(QStringLiteral("Receiver"));
  auto manager = OpenModified(path);
  events.AllowSaveAs = false;
  dialogs.saveNames.push_back(folder + QStringLiteral("/Refused.tvlp"));
  EXPECT_FALSE(manager->SaveAs());
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Refused.tvlp")));

  // With no receiver registered nobody can agree, and that counts as a refusal, not as consent.
  manager->Events()->RegisterEvents(nullptr);
  dialogs.saveNames.push_back(folder + QStringLiteral("/NoReceiver.tvlp"));
  EXPECT_FALSE(manager->SaveAs());
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/NoReceiver.tvlp")));
}

TEST_F(ProjectSavingTest, SavingANeverSavedProjectAsksForAName) {
  auto manager = NewManager();
  ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, WebParams()));
  EXPECT_FALSE(manager->Save());  // dialog cancelled
  EXPECT_EQ(dialogs.log, QStringList{QStringLiteral("SaveDialog: Project.tvlp")});

  // The upper-case extension counts as the project extension: the name is kept as typed and no
  // second .tvlp is appended.
  dialogs.saveNames.push_back(folder + QStringLiteral("/First.TVLP"));
  ASSERT_TRUE(manager->Save());
  EXPECT_EQ(manager->FileName(), folder + QStringLiteral("/First.TVLP"));
  EXPECT_TRUE(TProjectManager::ValidateFileFormat(manager->FileName()));
  EXPECT_FALSE(manager->CanSaveAs());
}

TEST_F(ProjectSavingTest, SaveErrorsAreReportedByTheirCause) {
  auto manager = std::make_unique<ReportingManager>();
  // This manager is made directly and not by NewManager, so the recording dialogs have to be set
  // by hand before link alerts can be checked.
  manager->SetDialogs(&dialogs);
  struct Case {
    const char* name;
    // Holding the errors as exception_ptr lets one table carry different exception types with
    // their type intact.
    std::exception_ptr error;
    M message;
  };
  auto failedWrite = [](int errorCode) {
    return std::make_exception_ptr(EInOutError(QStringLiteral("write failed"), errorCode));
  };
  const Case cases[] = {
      {"EACCES", failedWrite(EACCES), M::msgProjectSaveErrorByPermission},
      {"EBUSY", failedWrite(EBUSY), M::msgProjectSaveErrorByIsBeingUsed},
      {"ENOSPC", failedWrite(ENOSPC), M::msgProjectSaveErrorByNotEnoughDiskSpace},
      {"ENOMEM", failedWrite(ENOMEM), M::msgProjectSaveErrorByOutOfMemory},
      {"bad_alloc", std::make_exception_ptr(std::bad_alloc()), M::msgProjectSaveErrorByOutOfMemory},
  };
  for (const Case& c : cases) {
    factory.alerts.clear();
    // Clears any leftover errno, so the message has to follow from the code inside the exception.
    errno = 0;
    manager->ShowSaveError(c.error, QStringLiteral("TProjectManager.Save"));
    EXPECT_EQ(factory.Alerts(), QStringList{SavingText(c.message)}) << c.name;
  }
  // The causes with a message of their own go out as plain alerts; the dialog with a link is kept
  // for the general message checked at the end.
  EXPECT_TRUE(dialogs.log.isEmpty());

  factory.alerts.clear();
  // These two types bring their own text, which is shown unchanged and not replaced by a save
  // message.
  manager->ShowSaveError(std::make_exception_ptr(EOlvarError(QStringLiteral("own message"))), QStringLiteral("m"));
  manager->ShowSaveError(std::make_exception_ptr(EIngoreInfoError(QStringLiteral("info"))), QStringLiteral("m"));
  EXPECT_EQ(factory.Alerts(), (QStringList{QStringLiteral("own message"), QStringLiteral("info")}));

  factory.alerts.clear();
  // EFBIG is not among the causes with their own message, so it falls back to the general one,
  // shown with a link.
  manager->ShowSaveError(std::make_exception_ptr(EInOutError(QStringLiteral("odd"), EFBIG)), QStringLiteral("m"));
  EXPECT_TRUE(factory.Alerts().isEmpty());
  EXPECT_EQ(dialogs.log, QStringList{QStringLiteral("AlertWithLink: ") + SavingText(M::msgProjectSaveError)});
}

TEST_F(ProjectSavingTest, ReloadReopensFromTheFileAndKeepsTheTrashState) {
  const QString path = MakeProject(QStringLiteral("Reloaded"));
  auto manager = NewManager();
  // The reload call takes no parent, so the manager must remember this one and give it to the new
  // display.
  QWidget parent;
  ASSERT_TRUE(manager->OpenProject(&parent, nullptr, path, false));
  displays.trash->state = QStringLiteral("visible");
  TFeskPage* openPage = manager->GetDocument()->GetFirstPage();
  displays.tree->currentPage = openPage;
  const int treesBefore = displays.treesCreated;
  events.Clear();

  manager->ReloadProjectThrowException(false);

  EXPECT_EQ(displays.treesCreated, treesBefore + 1);
  // The reload builds new displays, so the trash is looked up again; its state must have been
  // carried over from the one set above.
  ASSERT_NE(displays.trash, nullptr);
  EXPECT_EQ(displays.trash->state, QStringLiteral("visible"));
  EXPECT_EQ(manager->Display()->GetParent(), &parent);
  const QStringList expected = {QStringLiteral("DoProjectPageChangeEvent PmOnlySave"),
                                QStringLiteral("DoProjectReloadEvent evtBeforeReload"),
                                QStringLiteral("DoProjectClearCurrentPageEvent"),
                                QStringLiteral("DoProjectReloadEvent evtAfterReload")};
  QStringList seen;
  // Keeps the listed calls in the order they came, repeats included. Other calls are ignored, but
  // a missing, doubled or swapped one makes the lists differ.
  for (const QString& call : events.Calls)
    if (expected.contains(call)) seen.append(call);
  EXPECT_EQ(seen, expected);
  // Compares addresses only. The page was taken from the document open before the reload, so it
  // must not be dereferenced here.
  EXPECT_EQ(events.LastPage, openPage);
  EXPECT_EQ(manager->GetDocument()->GetAllPageCount(), 2);
}

TEST_F(ProjectSavingTest, ReloadWithBackupTakesASynchronisationBackup) {
  const QString path = MakeProject(QStringLiteral("Synced"));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  const QString backups = TBackupManager::BackupFolder();
  // Other tests may have left files in the backup folder, so the increase is checked and not the
  // absolute number.
  const int before = FilesIn(backups).size();

  ASSERT_TRUE(manager->ReloadProject());
  EXPECT_EQ(FilesIn(backups).size(), before + 1);
  EXPECT_NE(manager->GetDocument(), nullptr);
  EXPECT_TRUE(factory.Alerts().isEmpty());
}

TEST_F(ProjectSavingTest, IndexOnlyUpgradeBacksUpTheFileBeforeSavingIt) {
  const QString path = MakeProject(QStringLiteral("Old"));
  const QByteArray old = WithOldIndex(ReadAll(path), "2.8");
  WriteAll(path, old);
  const QString backups = TBackupManager::BackupFolder();
  const QStringList before = FilesIn(backups);

  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, true)) << factory.alerts.join('\n').toStdString();
  // Save is not called here: opening the old project has already upgraded it and written it back.
  EXPECT_EQ(IndexVersion(ReadAll(path)), QStringLiteral("2.9"));
  EXPECT_TRUE(events.CallsOf(QStringLiteral("DoProjectSaveEvent")).contains(
      QStringLiteral("DoProjectSaveEvent evtBeforeSave sstProjectUpgrade")));

  QStringList added = FilesIn(backups);
  // Removing the earlier names leaves the files made by this opening, whatever the folder held
  // before.
  for (const QString& name : before) added.removeAll(name);
  ASSERT_EQ(added.size(), 1);
  QByteArray backup = ReadAll(backups + QLatin1Char('/') + added[0]);
  // The old version in the backup proves the order: the copy was taken before the upgraded index
  // replaced the file.
  EXPECT_EQ(IndexVersion(backup), QStringLiteral("2.8"));
  EXPECT_TRUE(ContainerEntry(backup, QStringLiteral("Fesk.property")).contains("BackupMode=bmProjectCovert"));
  EXPECT_EQ(GetHistoryProjectManager().HistoryList().value(0), path);
}

TEST_F(ProjectSavingTest, UpgradeSaveStaysOutOfTheRecentList) {
  const QString path = MakeProject(QStringLiteral("Upgraded"));
  WriteAll(path, WithOldIndex(ReadAll(path), "2.8"));
  // Removes any earlier entry, so a path found in the list afterwards could only have been added
  // by the opening below.
  GetHistoryProjectManager().Clean(path);

  auto manager = NewManager();
  // Unlike in the previous test the last argument is false. The upgrade is still written to the
  // file, but the path does not enter the recent list.
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  EXPECT_EQ(IndexVersion(ReadAll(path)), QStringLiteral("2.9"));
  EXPECT_FALSE(GetHistoryProjectManager().HistoryList().contains(path));
}

TEST_F(ProjectSavingTest, FailedReloadRestoresTheProjectFromTheBackupJustMade) {
  const QString path = MakeProject(QStringLiteral("Damaged"));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  // The file is overwritten while the project is open, so the two pages counted below cannot come
  // from it.
  WriteAll(path, "damaged by someone else");
  events.Clear();

  ASSERT_TRUE(manager->ReloadProject());
  // The file on disk has to be a valid project again too, not just the document in memory.
  EXPECT_TRUE(TProjectManager::ValidateFileFormat(path));
  ASSERT_NE(manager->GetDocument(), nullptr);
  EXPECT_EQ(manager->GetDocument()->GetAllPageCount(), 2);
  EXPECT_NE(manager->Display(), nullptr);
  EXPECT_TRUE(factory.Alerts().isEmpty());
  // The plain reload above sends this event once; with the failed attempt and the restore it comes
  // twice, so a receiver must cope with the repeat.
  EXPECT_EQ(events.Count(QStringLiteral("DoProjectReloadEvent evtAfterReload")), 2);
}

TEST_F(ProjectSavingTest, ReloadOfANeverSavedProjectDoesNothing) {
  auto manager = NewManager();
  ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, WebParams()));
  TFeskDocument* document = manager->GetDocument();
  events.Clear();
  // Having no file to reload from counts as success: the result is true, the document stays the
  // same object and no event is sent.
  EXPECT_TRUE(manager->ReloadProject());
  EXPECT_EQ(manager->GetDocument(), document);
  EXPECT_TRUE(events.Calls.isEmpty());
}

}  // namespace
}  // namespace tavlo::test
