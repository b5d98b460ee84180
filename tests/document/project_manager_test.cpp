/*
 * Tests the project manager from outside: opening, creating, saving and closing projects, its
 * worker status, the format checks on project bytes and the events it sends. Many tests save a
 * project with MakeProject, open the file in a second manager and read the outcome from that
 * manager, the fake displays, the alerts and the event record. Where a test compares whole records
 * after further setup, it clears them first, so the order of clearing and acting matters. Tree
 * state is set directly on the fake tree, which is there once a project is open.
 */
#include <sys/stat.h>

#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QFileInfo>

#include <QWidget>

#include "document/page_document.h"
#include "document/project_displays.h"
#include "document/recent_projects.h"
#include "document/document_globals.h"
#include "document/team_index_info.h"
#include "project_manager_fixture.h"
#include "support/fake_document_user.h"

namespace tavlo::test {
namespace {

using M = TFeskMessageID;

QString Text(M id) { return MessageStrs()[id]; }

// A ZIP archive holding only the given entry.
QByteArray ZipWith(const QString& entry, const QByteArray& bytes) { return MakeContainer({{entry, bytes}}); }

class ProjectManagerTest : public ProjectManagerFixture {};

TEST_F(ProjectManagerTest, OpensAProjectAndBuildsItsDisplays) {
  const QString path = MakeProject(QStringLiteral("Shop"));
  auto manager = NewManager();
  QWidget parent;
  QWidget masterParent;
  ASSERT_TRUE(manager->OpenProject(&parent, &masterParent, path, true));

  ASSERT_NE(manager->GetDocument(), nullptr);
  EXPECT_EQ(manager->FileName(), path);
  EXPECT_EQ(manager->GetFileNameWithoutExtension(), QStringLiteral("Shop"));
  EXPECT_EQ(manager->GetProjectCaption(), QStringLiteral("Shop"));
  EXPECT_EQ(manager->GetDocument()->GetAllPageCount(), 2);
  EXPECT_EQ(manager->GetDocument()->PageParam().Version, QStringLiteral("5.3"));
  EXPECT_EQ(manager->GetDocument()->ProjectParam().Version, QStringLiteral("2.9"));
  EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);
  EXPECT_FALSE(manager->CanSave());
  EXPECT_TRUE(manager->CanWork());
  ASSERT_NE(manager->Display(), nullptr);
  EXPECT_NE(manager->Masters(), nullptr);
  EXPECT_NE(manager->TrashDisplay(), nullptr);
  EXPECT_EQ(manager->Display()->GetParent(), &parent);
  EXPECT_EQ(manager->Masters()->GetParent(), &masterParent);
  EXPECT_EQ(manager->MemoryStream(), ReadAll(path));
  EXPECT_TRUE(displays.log.contains(QStringLiteral("LoadProject True")));
  EXPECT_TRUE(displays.log.contains(QStringLiteral("RefreshMasters")));
  // value(0) gives an empty string for an empty list, so a missing event fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(events.Calls.value(0), QStringLiteral("DoProjectClearCurrentPageEvent"));
  EXPECT_TRUE(factory.Alerts().isEmpty());
  EXPECT_EQ(GetHistoryProjectManager().HistoryList().value(0), path);
}

TEST_F(ProjectManagerTest, ReadOnlyProjectOpensAndLosesItsReadOnlyAttribute) {
  const QString path = MakeProject(QStringLiteral("Locked"));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false)) << factory.alerts.join('\n').toStdString();
  // Nothing in the test restores the permission, so the open itself has to add owner write access;
  // this manager was not set read-only.
  EXPECT_TRUE(QFile::permissions(path) & QFileDevice::WriteOwner);
  EXPECT_EQ(manager->GetDocument()->GetAllPageCount(), 2);
}

TEST_F(ProjectManagerTest, ReadOnlyManagerLeavesTheAttributeAlone) {
  const QString path = MakeProject(QStringLiteral("Viewer"));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
  auto manager = NewManager();
  manager->SetIsReadOnly(true);
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  EXPECT_FALSE(QFile::permissions(path) & QFileDevice::WriteOwner);
  EXPECT_EQ(manager->GetDocument()->GetAllPageCount(), 2);
}

TEST_F(ProjectManagerTest, RefusesFilesThatAreNoProjectAndReleasesThePreviousOne) {
  const QString good = MakeProject(QStringLiteral("Good"));
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The first is a real archive that lacks Main.tvlk; the other two are not archives. All three
  // must end in the same alert and the same state.
  const Case cases[] = {
      {"zip without index", ZipWith(QStringLiteral("Pages/1.tvlb"), "<zodido/>")},
      {"text file", "not a zip archive"},
      {"empty file", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString bad = folder + QStringLiteral("/bad.tvlp");
    WriteAll(bad, c.bytes);
    auto manager = NewManager();
    ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, good, true));
    // Taken after the good project was opened, so that opening the refused file is the only thing
    // that could alter the list.
    const QStringList recentBefore = GetHistoryProjectManager().HistoryList();
    factory.alerts.clear();
    events.Clear();

    EXPECT_FALSE(manager->OpenProject(nullptr, nullptr, bad, true));
    EXPECT_EQ(factory.Alerts(), QStringList{Text(M::msgProjectFileFormatInvalid)});
    // The previous project was released before the new file was looked at.
    EXPECT_EQ(manager->GetDocument(), nullptr);
    EXPECT_EQ(manager->Display(), nullptr);
    EXPECT_EQ(manager->BackupManager(), nullptr);
    EXPECT_TRUE(manager->MemoryStream().isEmpty());
    EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);
    EXPECT_EQ(events.Calls, QStringList{QStringLiteral("DoProjectClearCurrentPageEvent")});
    // Nothing else changed: the file, the project it replaced, the recent list.
    EXPECT_EQ(ReadAll(bad), c.bytes);
    EXPECT_EQ(GetHistoryProjectManager().HistoryList(), recentBefore);
    EXPECT_TRUE(TProjectManager::ValidateFileFormat(good));
  }
}

TEST_F(ProjectManagerTest, DemoProjectIsReadOnlyAndUpperCaseExtensionsStayOutOfTheRecentList) {
  const QString path = MakeProject(QStringLiteral("Demo"));
  const QString demo = GetDemoFilename();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(demo).absolutePath()));
  // QFile::copy does not overwrite, so the demo file must not exist yet. The contents are those of
  // an ordinary project; the path is what makes the manager treat it as read-only.
  ASSERT_TRUE(QFile::copy(path, demo));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, demo, true));
  EXPECT_EQ(displays.tree->status, TProjectStatus::psReadonly);
  EXPECT_FALSE(GetHistoryProjectManager().HistoryList().contains(demo));

  const QString upper = folder + QStringLiteral("/Shouting.TVLP");
  ASSERT_TRUE(QFile::copy(path, upper));
  // Opened in the same manager, which shows that the read-only state of the demo does not carry
  // over.
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, upper, true));
  EXPECT_EQ(displays.tree->status, TProjectStatus::psNormal);
  EXPECT_FALSE(GetHistoryProjectManager().HistoryList().contains(upper));
}

TEST_F(ProjectManagerTest, LargeProjectsShowTheLoadingPanelWhileOpening) {
  const QString small = MakeProject(QStringLiteral("Small"));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, small, false));
  EXPECT_TRUE(factory.alerts.filter(QStringLiteral("ShowOpenPropInfo")).isEmpty());

  // Noise that does not compress makes the file pass 200 KiB.
  TFeskPage* page = manager->GetDocument()->GetFirstPage();
  // Each character is one of 16 and so carries 4 bits. The 614400 characters hold about 307200
  // bytes of information, which stays above the 204800 checked below however well the archive
  // packs them.
  QByteArray noise(600 * 1024, Qt::Uninitialized);
  for (char& c : noise) c = "0123456789ABCDEF"[QRandomGenerator::global()->bounded(16)];
  page->GetPageDocument()->GetControlsData().parent().append_child("noise").text().set(noise.constData());
  // The noise went straight into the XML tree, which reports no changes, so the page is marked by
  // hand for Save to take it up.
  page->SetIsModified(true);
  ASSERT_TRUE(manager->Save());
  ASSERT_GE(QFileInfo(small).size(), 204800);
  factory.alerts.clear();

  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, small, false));
  // The whole list is compared: the panel is shown once and hidden once, in that order, with no
  // other entry between.
  EXPECT_EQ(factory.alerts, (QStringList{QStringLiteral("ShowOpenPropInfo: ") + Text(M::msgProjectLoadingProjectAlert),
                                         QStringLiteral("HideOpenPropInfo")}));
}

TEST_F(ProjectManagerTest, NewTeamProjectLocksItsHomePageAndReportsChanges) {
  FakeDocumentUser user;
  user.LogIn(QStringLiteral("42"));
  // The project type is global state that the creation depends on. It is put back straight after
  // the call, before the ASSERT on the result, so a failure cannot leave later tests creating team
  // projects.
  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  auto manager = NewManager();
  TFeskProjectParams params = WebParams();
  params.FProjectTitle = QStringLiteral("Team board");
  const bool created = manager->CreateNew(nullptr, nullptr, params);
  SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  ASSERT_TRUE(created);
  TFeskDocument* document = manager->GetDocument();
  EXPECT_TRUE(manager->GetIsTeamProject());
  EXPECT_EQ(manager->GetName(), QStringLiteral("Team board"));
  EXPECT_EQ(document->GetMainModule()->Title(), QStringLiteral("Team board"));
  EXPECT_TRUE(document->EnterpriseParams().IsModified);
  EXPECT_EQ(document->EnterpriseParams().SyncVersion, 0);
  EXPECT_EQ(document->EnterpriseParams().Author, 42);
  EXPECT_EQ(document->GetFirstPage()->LockEidtorInfo().UserID, 42);
  EXPECT_TRUE(document->EnterpriseParams().CreateTime.isValid());

  QList<TEnterpriseProjectSyncState> states;
  manager->SetOnSyncStateChange([&](TEnterpriseProjectSyncState s) { states.append(s); });
  // The handler is already attached, so a state reported by either call is collected. Clearing the
  // module first lets the page change mark it afresh.
  document->GetMainModule()->SetIsModified(false);
  document->GetFirstPage()->SetIsModified(true);
  ASSERT_FALSE(states.isEmpty());
  // Together with the check above: at least one report, and none of another state. How many there
  // are is left open.
  EXPECT_EQ(states.count(TEnterpriseProjectSyncState::psNeedSync), states.size());
}

TEST_F(ProjectManagerTest, MissingFileIsAReadError) {
  auto manager = NewManager();
  EXPECT_FALSE(manager->OpenProject(nullptr, nullptr, folder + QStringLiteral("/gone.tvlp"), true));
  ASSERT_EQ(factory.Alerts().size(), 1);
  // Only the fixed message and the line break are compared; the detail that follows is not pinned
  // down.
  EXPECT_TRUE(factory.Alerts()[0].startsWith(Text(M::msgProjectReadFileError) + QStringLiteral("\r\n")));
  EXPECT_EQ(manager->GetDocument(), nullptr);
}

TEST_F(ProjectManagerTest, FileFormatChecks) {
  const QString project = MakeProject(QStringLiteral("Checked"));
  EXPECT_TRUE(TProjectManager::ValidateFileFormat(project));
  EXPECT_TRUE(TProjectManager::ValidateFileFormat(ReadAll(project)));
  EXPECT_FALSE(TProjectManager::ValidateEnterpriseFileFormat(ReadAll(project)));
  EXPECT_FALSE(TProjectManager::ValidateFileFormat(folder + QStringLiteral("/none.tvlp")));
  EXPECT_FALSE(TProjectManager::ValidateFileFormat(folder));
  // Starts with the ZIP local header signature but has no archive behind it, so looking at the
  // first bytes alone would accept it.
  EXPECT_FALSE(TProjectManager::ValidateFileFormat(QByteArray("PK\x03\x04 broken")));
  EXPECT_FALSE(TProjectManager::ValidateFileFormat(ZipWith(QStringLiteral("main.txt"), "x")));
  // Entry names are matched without regard to letter case.
  EXPECT_TRUE(TProjectManager::ValidateFileFormat(ZipWith(QStringLiteral("MAIN.TVLK"), "<project/>")));
  // What sets a team project apart here is the enterprise element in the index; the plain format
  // check does not ask for it.
  EXPECT_TRUE(TProjectManager::ValidateEnterpriseFileFormat(
      ZipWith(QStringLiteral("Main.tvlk"), "<project><enterprise syncid=\"1\"/></project>")));
}

TEST_F(ProjectManagerTest, TeamInfoIsClearedFromTheIndex) {
  QByteArray stream = ZipWith(QStringLiteral("Main.tvlk"),
                              "<project ID=\"OLD\" name=\"T\"><params/><enterprise syncid=\"7\"/></project>");
  // The old ID goes and the team check fails afterwards, while the params and the name stay, so
  // the stream is still a valid project but no longer a team one.
  ASSERT_TRUE(ClearStreamIndexTeamInfo(stream));
  EXPECT_TRUE(TProjectManager::ValidateFileFormat(stream));
  EXPECT_FALSE(TProjectManager::ValidateEnterpriseFileFormat(stream));
  const QByteArray index = ContainerEntry(stream, QStringLiteral("Main.tvlk"));
  EXPECT_FALSE(index.contains("OLD"));
  EXPECT_TRUE(index.contains("<params"));
  EXPECT_TRUE(index.contains("name=\"T\""));

  QByteArray notAProject = ZipWith(QStringLiteral("other.txt"), "x");
  // Qt copies on write, so this keeps the old bytes even if the call changes the stream; a refused
  // stream must come back untouched.
  const QByteArray kept = notAProject;
  EXPECT_FALSE(ClearStreamIndexTeamInfo(notAProject));
  EXPECT_EQ(notAProject, kept);
}

TEST_F(ProjectManagerTest, CreateNewMakesANeverSavedProjectWithAHomePage) {
  auto manager = NewManager();
  TFeskProjectParams params = WebParams();
  params.FProjectTitle = QStringLiteral("Ignored for personal projects");
  ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, params));
  TFeskDocument* document = manager->GetDocument();
  ASSERT_NE(document, nullptr);
  // The close event comes first even though this manager had no project open.
  EXPECT_EQ(events.Calls.value(0), QStringLiteral("DoProjectCloseEvent"));
  EXPECT_TRUE(manager->FileName().isEmpty());
  EXPECT_TRUE(manager->CanSaveAs());
  // The given title is passed over and the installed text for msgProject is used; the team project
  // test above shows the title being taken.
  EXPECT_EQ(manager->GetName(), QStringLiteral("Project"));
  EXPECT_EQ(manager->GetFileNameWithoutExtension(), QStringLiteral("Project"));
  EXPECT_EQ(document->GetTrashModule()->Title(), Text(M::msgProjectPageTrash).trimmed());
  EXPECT_EQ(document->ProjectParam().ID.size(), 36);
  EXPECT_EQ(document->ProjectParam().Params.FeskPlatform, TFeskPlatform::MtWeb);
  ASSERT_EQ(document->GetAllPageCount(), 1);
  EXPECT_EQ(document->GetFirstPage()->Title(), QStringLiteral("Home"));
  EXPECT_NE(manager->Display(), nullptr);
  EXPECT_NE(manager->BackupManager(), nullptr);
}

TEST_F(ProjectManagerTest, WorkerStatusIsOnlyTakenFromNormal) {
  auto manager = NewManager();
  // A busy status can only be left through psNormal: the request for psBackuping while saving is
  // ignored, so a caller has to read the status back to know whether it was taken.
  manager->SetWorkerStatus(TWorkerStatus::psSaving);
  manager->SetWorkerStatus(TWorkerStatus::psBackuping);
  EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psSaving);
  manager->SetWorkerStatus(TWorkerStatus::psNormal);
  manager->SetWorkerStatus(TWorkerStatus::psRestore);
  EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psRestore);
  manager->SetWorkerStatus(TWorkerStatus::psNormal);
  EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);
}

TEST_F(ProjectManagerTest, CanWorkNeedsAnIdleManagerAndAnIdleTree) {
  const QString path = MakeProject(QStringLiteral("Busy"));
  auto manager = NewManager();
  EXPECT_FALSE(manager->CanWork());  // no tree yet
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  EXPECT_TRUE(manager->CanWork());
  // Read-only does not count as busy: work may go on, while a cloning tree blocks it.
  displays.tree->status = TProjectStatus::psReadonly;
  EXPECT_TRUE(manager->CanWork());
  displays.tree->status = TProjectStatus::psCloning;
  EXPECT_FALSE(manager->CanWork());
  // Back to idle, so the next check can fail only through the worker status.
  displays.tree->status = TProjectStatus::psNormal;
  manager->SetWorkerStatus(TWorkerStatus::psWorking);
  EXPECT_FALSE(manager->CanWork());
}

TEST_F(ProjectManagerTest, CloseResults) {
  const QString path = MakeProject(QStringLiteral("Closing"));
  using D = IProjectManagerDialogs;
  struct Case {
    const char* name;
    bool modify;
    TProjectStatus treeStatus;
    std::deque<int> answers;
    quint8 expected;
    bool asks;
  };
  // The cases share one file, and each reads it again after opening, so an earlier save does not
  // disturb a later case. In the busy case an answer is queued but must not be used: the close is
  // cancelled without a question.
  const Case cases[] = {
      {"busy tree", true, TProjectStatus::psCloning, {D::mrNo}, kCloseCancelled, false},
      {"unchanged", false, TProjectStatus::psNormal, {}, kCloseDone, false},
      {"declined", true, TProjectStatus::psNormal, {D::mrNo}, kCloseWithoutSave, true},
      {"cancelled", true, TProjectStatus::psNormal, {D::mrCancel}, kCloseCancelled, true},
      {"saved", true, TProjectStatus::psNormal, {D::mrYes}, kCloseDone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto manager = NewManager();
    ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
    if (c.modify) manager->GetDocument()->AddPage(manager->GetDocument()->GetMainModule(), QStringLiteral("New"));
    displays.tree->status = c.treeStatus;
    dialogs.answers = c.answers;
    dialogs.log.clear();
    const QByteArray before = ReadAll(path);

    EXPECT_EQ(manager->CloseProject(), c.expected);
    EXPECT_EQ(dialogs.log.filter(QStringLiteral("Ask: ")).size(), c.asks ? 1 : 0);
    if (c.asks) {
      EXPECT_EQ(dialogs.log.value(0), QStringLiteral("Ask: ") + Text(M::msgMainSaveProjectQuery));
    }
    // The file may change only if the question was asked and answered with yes. The test for an
    // empty queue comes first because front() on an empty deque is undefined.
    if (c.answers.empty() || c.answers.front() != D::mrYes || !c.asks) {
      EXPECT_EQ(ReadAll(path), before);
    } else {
      EXPECT_NE(ReadAll(path), before);
      EXPECT_FALSE(manager->CanSave());
      EXPECT_TRUE(events.CallsOf(QStringLiteral("DoProjectSaveEvent")).contains(
          QStringLiteral("DoProjectSaveEvent evtBeforeSave sstCloseProject")));
    }
  }
}

TEST_F(ProjectManagerTest, ModifiedPageMarksItsModuleAndAnnouncesTheChange) {
  const QString path = MakeProject(QStringLiteral("Modified"));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  TFeskDocument* document = manager->GetDocument();
  ASSERT_FALSE(document->GetMainModule()->IsModified());
  events.Clear();
  displays.log.clear();

  TFeskPage* page = document->GetFirstPage();
  page->SetIsModified(true);

  EXPECT_TRUE(document->GetMainModule()->IsModified());
  EXPECT_TRUE(manager->CanSave());
  EXPECT_TRUE(displays.log.contains(QStringLiteral("UpdatePageModified Home")));
  EXPECT_TRUE(displays.log.contains(QStringLiteral("UpdatePageModified ") + document->GetMainModule()->Title()));
  // The page and its module both become modified, yet the change is announced once.
  EXPECT_EQ(events.Count(QStringLiteral("DoProjectModifiedChangeEvent")), 1);
}

TEST_F(ProjectManagerTest, TreeSelectionIsAnnounced) {
  const QString path = MakeProject(QStringLiteral("Selected"));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  TFeskPage* page = manager->GetDocument()->GetFirstPage();
  displays.tree->selected = {page};
  // The callback must have been installed by the open. It is called by hand, after selected is
  // filled, because setting that field triggers nothing.
  ASSERT_TRUE(displays.tree->onChange);
  displays.tree->onChange();
  EXPECT_EQ(events.LastSelection, (QList<TFeskAbstractNode*>{page}));
}

TEST_F(ProjectManagerTest, MaxValidSizeOfPages) {
  const QString path = MakeProject(QStringLiteral("Sizes"));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  TFeskDocument* document = manager->GetDocument();
  EXPECT_EQ(manager->GetMaxValidSize({}, true), QPoint(0, 0));
  const QList<TFeskPage*> pages = document->GetAllPages();
  ASSERT_EQ(pages.size(), 2);
  pages[0]->GetPageDocument()->SetPageSize(QSize(300, 900));
  pages[1]->GetPageDocument()->SetPageSize(QSize(700, 500));
  // Width and height are taken separately: 300 by 900 and 700 by 500 give 700 by 900, a size
  // neither page has. Passing the module stands for the pages in it.
  EXPECT_EQ(manager->GetMaxValidSize({document->GetMainModule()}, true), QPoint(700, 900));

  // Content at the far edge of the integers is measured clamped, not wrapped.
  pugi::xml_node control = pages[1]->GetPageDocument()->GetControlsData().append_child("control");
  // The largest 32-bit int; adding the width of 120 to it unclamped would overflow. The position
  // is held to kMaxPageCoordinate first and the width added after. No y is given, so the bottom
  // edge is just the height, 40.
  control.append_attribute("x").set_value("2147483647");
  control.append_attribute("w").set_value("120");
  control.append_attribute("h").set_value("40");
  // With false the controls are measured instead of the page sizes, hence 40 and not 900.
  EXPECT_EQ(manager->GetMaxValidSize({document->GetMainModule()}, false), QPoint(kMaxPageCoordinate + 120, 40));
}

TEST_F(ProjectManagerTest, PagesWhoseContentIsMissingAreReportedAfterOpening) {
  const QString path = MakeProject(QStringLiteral("Holes"));
  QString secondID;
  {
    // Lives in its own block so the manager is gone before the file is rewritten.
    auto manager = NewManager();
    ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
    EXPECT_TRUE(factory.Alerts().isEmpty());
    for (TFeskPage* page : manager->GetDocument()->GetAllPages())
      if (page->Title() == QLatin1String("Second")) secondID = page->ID();
  }
  ASSERT_FALSE(secondID.isEmpty());
  QByteArray bytes = ReadAll(path);
  {
    TProjectDefaultDocumentStrategy zip;
    // Edits the bytes in place; the change is complete once AfterSave has run, so the file is
    // written after this block.
    zip.BeforeSave(bytes, TDocumentOpenMode::omReadWrite);
    // Only the page content goes; the index still lists the page, which is what leaves the hole.
    zip.RemoveResource(QStringLiteral("TVLB/") + secondID + QStringLiteral(".tvlb"));
    zip.AfterSave();
  }
  WriteAll(path, bytes);
  factory.alerts.clear();
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  ASSERT_EQ(factory.Alerts().size(), 1);
  // The open still succeeds; nothing but the title of the affected page follows the colon, so Home
  // is not reported.
  EXPECT_TRUE(factory.Alerts()[0].endsWith(QStringLiteral("they are shown empty: Second")))
      << factory.Alerts()[0].toStdString();
}

}  // namespace
}  // namespace tavlo::test
