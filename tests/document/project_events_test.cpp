/*
 * Follows project events from their source to the outside: from the adapter to a registered
 * receiver, from document changes to the displays, and from a file upgrade to its backup. The
 * adapter tests call the adapter by hand and compare what a recording receiver got.
 * ProjectSinksTest uses a real project manager with fake displays, and clears the logs between
 * steps so that a check sees just its own step. The last test writes old containers to disk, opens
 * them and inspects the backups left behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWidget>

#include "core/editor_messages.h"
#include "document/backup_manager.h"
#include "document/com_link_sources.h"
#include "document/document_globals.h"
#include "document/document_notify_sinks.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_default_strategy.h"
#include "document/project_displays.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/xml_utils.h"
#include "memory_document.h"
#include "platform/message_bus.h"
#include "support/fake_document_user.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

TEST(ProjectEventAdapterTest, ForwardsEveryEventToTheFullReceiver) {
  MemoryDocument doc;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Home"));
  TFeskMasterPage* master = doc.AddMaster(QStringLiteral("M"));
  // The picture has to exist on disk, because the adapter passes on an image page event only for a
  // file it can find.
  const QString picture = MakeTempFolder() + QStringLiteral("/p.png");
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("png");
  file.close();

  TProjectEventAdapter adapter(nullptr);
  FakeProjectEvents events;
  adapter.RegisterEvents(&events);
  QObject sender;
  adapter.DoProjectPageChangeEvent(page, TPageChangeMode::PmRename);
  EXPECT_TRUE(adapter.DoProjectBeforeSaveAs(QStringLiteral("/x/a.tvlp")));
  // The receiver's answer is handed back to the caller. The refused call is still recorded, so two
  // save-as entries are expected below.
  events.AllowSaveAs = false;
  EXPECT_FALSE(adapter.DoProjectBeforeSaveAs(QStringLiteral("/x/b.tvlp")));
  adapter.DoProjectAfterSaveAs(QStringLiteral("/x/old.tvlp"));
  adapter.DoProjectMasterMouseEvent(&sender, TMasterMouseEvent::evtMouseUp);
  adapter.DoProjectCreateMasterEvent(master);
  // Calls with a null node or a missing picture file are dropped. Four such calls are mixed in
  // here, and none of them may show up in the expected list.
  adapter.DoProjectCreateMasterEvent(nullptr);
  adapter.DoProjectPageEvent(page, TFeskPageEvent::evtAddPage);
  adapter.DoProjectPageEvent(nullptr, TFeskPageEvent::evtAddPage);
  adapter.DoProjectSaveEvent(TProjectSaveEvent::evtAfterSave, TProjectSaveStorageType::sstProjectUpgrade);
  adapter.DoProjectBuildPageThumbEvent();
  adapter.DoProjectModifiedChangeEvent();
  adapter.DoProjectCloseEvent();
  adapter.DoProjectReloadEvent(TProjectReloadEvent::evtBeforeReload);
  adapter.DoProjectClearCurrentPageEvent();
  adapter.DoProjectCreateImagePageEvent(page, picture + QStringLiteral(".missing"));
  adapter.DoProjectCreateImagePageEvent(nullptr, picture);
  adapter.DoProjectCreateImagePageEvent(page, picture);
  adapter.DoPageSelectedChange({page, master});

  EXPECT_EQ(events.Calls, (QStringList{
                              "DoProjectPageChangeEvent PmRename",
                              "DoProjectBeforeSaveAs /x/a.tvlp",
                              "DoProjectBeforeSaveAs /x/b.tvlp",
                              "DoProjectAfterSaveAs /x/old.tvlp",
                              "DoProjectMasterMouseEvent evtMouseUp",
                              "DoProjectCreateMasterEvent",
                              "DoProjectPageEvent evtAddPage",
                              "DoProjectSaveEvent evtAfterSave sstProjectUpgrade",
                              "DoProjectBuildPageThumbEvent",
                              "DoProjectModifiedChangeEvent",
                              "DoProjectCloseEvent",
                              "DoProjectReloadEvent evtBeforeReload",
                              "DoProjectClearCurrentPageEvent",
                              "DoProjectCreateImagePageEvent " + picture,
                              "DoPageSelectedChange 2",
                          }));
  EXPECT_EQ(events.LastSender, &sender);
  EXPECT_EQ(events.LastMasterPage, master);
  // One entry, from the valid call; the call with a null page left none.
  EXPECT_EQ(events.Nodes, (QList<TFeskAbstractNode*>{page}));
  EXPECT_EQ(events.LastSelection, (QList<TFeskAbstractNode*>{page, master}));
}

TEST(ProjectEventAdapterTest, ASimpleOrMissingReceiverGetsOnlyPageChanges) {
  MemoryDocument doc;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Home"));
  TProjectEventAdapter adapter(nullptr);
  // Without a receiver nothing happens, and a save under a new name is refused.
  adapter.DoProjectPageChangeEvent(page, TPageChangeMode::PmNone);
  adapter.DoProjectPageEvent(page, TFeskPageEvent::evtRemovePage);
  // The answer defaults to no: with nobody to ask, the save must not go ahead.
  EXPECT_FALSE(adapter.DoProjectBeforeSaveAs(QStringLiteral("/x/a.tvlp")));

  FakeProjectSimpleEvents simple;
  adapter.RegisterEvents(&simple);
  // A simple receiver cannot answer this question, so the result is the same as with none.
  EXPECT_FALSE(adapter.DoProjectBeforeSaveAs(QStringLiteral("/x/a.tvlp")));
  // Not part of what a simple receiver hears, so it is dropped without an error.
  adapter.DoProjectCloseEvent();
  adapter.DoProjectPageChangeEvent(page, TPageChangeMode::PmReload);
  EXPECT_EQ(simple.Pages, (QList<TFeskPage*>{page}));
  EXPECT_EQ(simple.Modes, (QList<TPageChangeMode>{TPageChangeMode::PmReload}));

  // A later registration replaces the earlier receiver.
  FakeProjectEvents full;
  adapter.RegisterEvents(&full);
  adapter.DoProjectCloseEvent();
  EXPECT_EQ(full.Calls, (QStringList{"DoProjectCloseEvent"}));
  // Still the one page from before, so the replaced receiver heard nothing of the later close
  // event.
  EXPECT_EQ(simple.Pages.size(), 1);
}

TEST(ProjectEventAdapterTest, AnUnknownPageEventRaises) {
  MemoryDocument doc;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Home"));
  TProjectEventAdapter adapter(nullptr);
  FakeProjectEvents events;
  adapter.RegisterEvents(&events);
  // The value 7 matches no page event. The adapter must raise before it calls the receiver, which
  // the empty call list confirms.
  EXPECT_THROW(adapter.DoProjectPageEvent(page, static_cast<TFeskPageEvent>(7)), Exception);
  EXPECT_TRUE(events.Calls.isEmpty());
}

// A component on page that links to target, and the record the target keeps
// of it.
void AddLink(TFeskPage* page, const QString& comID, TFeskPage* target) {
  // Both sides of a link are made: the control in the page's XML, which holds the target's ID, and
  // the record at the target.
  pugi::xml_node control = page->GetPageDocument()->GetControlsData().append_child("control");
  SetAttrStr(control, QStringLiteral("controlID"), comID);
  SetAttrStr(control, QStringLiteral("controlTypeID"), QStringLiteral("Button"));
  SetAttrStr(control.append_child("links").append_child("link"), QStringLiteral("targetPageID"), target->ID());
  // The record names the page and the component that point here. Both IDs have to match the
  // control above, or the link could not be found again when the target goes away.
  TFeskComLinkSource* record = target->LinkSources().CreateComLinkSource();
  record->SetSourcePageID(page->ID());
  record->SetComID(comID);
}

QString LinkTarget(TFeskPage* page, const QString& comID) {
  // The start value tells a component without a link apart from a link whose target was cleared,
  // which gives an empty string. If a component has several links, the last one counts.
  QString target = QStringLiteral("<no link>");
  page->GetPageDocument()->TraversalAllLink([&](const QString& id, pugi::xml_node link) {
    if (id == comID) target = GetAttrStr(link, QStringLiteral("targetPageID"));
  });
  return target;
}

// A project container with the given index and page versions and one page.
QByteArray OldContainer(const QString& indexVersion, const QString& pageVersion) {
  // The first argument fills the versions of the project and its params, the second those of the
  // page params. With "2.8" and "5.0" both parts are old; with "2.8" and "5.3" the index alone is.
  const QByteArray index =
      QStringLiteral(
          "<project version=\"%1\" name=\"Old\" ID=\"P-1\"><params>"
          "<pageParam version=\"%2\" minAllowVersion=\"%2\"/>"
          "<projectParam version=\"%1\" minAllowVersion=\"%1\" platform=\"MtWeb\" pageSize=\"(600,1200)\" "
          "backgroundColor=\"4294967295\" fontSize=\"14\" fontFamily=\"Arial\" projectType=\"ptPersonalProject\"/>"
          "</params><pages><page name=\"P\" ID=\"PG-1\"/></pages><trash/><deletes/><masters/></project>")
          .arg(indexVersion, pageVersion)
          .toUtf8();
  const QByteArray page = QStringLiteral("<zodido version=\"%1\"><controls/></zodido>").arg(pageVersion).toUtf8();
  QByteArray stream;
  TProjectDefaultDocumentStrategy strategy;
  // The strategy writes into stream, so the calls must keep this order: BeforeSave opens the
  // container, the entries follow, and AfterSave finishes it before the bytes are returned.
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  strategy.AddResource(QStringLiteral("Main.tvlk"), index);
  // The entry name repeats the page ID from the index; the page is looked up by that path when it
  // is loaded.
  strategy.AddResource(QStringLiteral("TVLB/PG-1.tvlb"), page);
  strategy.AfterSave();
  return stream;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives empty bytes, the same as an empty file, so callers have to
  // compare the content.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project manager as the main window makes it: fake displays, a recording
// prompt alert, this fixture as the event receiver.
class ProjectSinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from an empty table with this one text, which the upgrade test later expects word for
    // word in the alert.
    TFeskMessageStrs strs;
    strs[TFeskMessageID::msgProjectUpdatingFileVersion] =
        QStringLiteral("Upgrading the project file version. Please wait...");
    InstallMessageStrs(strs);
    manager_ = std::make_unique<TProjectManager>();
    manager_->Events()->RegisterEvents(&events_);
  }
  void TearDown() override {
    // The manager goes first, while the displays, the receiver and the parent widgets it was given
    // still exist, and before the project type changes.
    manager_.reset();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  }

  TFeskDocument* CreateProject() {
    if (!manager_->CreateNew(&parent_, &masterParent_, TFeskProjectParams())) return nullptr;
    // Creating a project fires events and display calls of its own. They are dropped here so that
    // a test starts with empty logs.
    events_.Clear();
    displays_.log.clear();
    return manager_->GetDocument();
  }

  QStringList Backups(TBackupMode mode) {
    QStringList files;
    TBackupManager* backups = manager_->BackupManager();
    // The backup list is loaded in the background, so it may be read only once loading has ended.
    // A missing manager or a timeout returns a marker entry and not an empty list, so that a check
    // for no backups cannot pass by accident.
    if (backups == nullptr || !WaitUntil([&] { return !backups->IsLoading(); })) return {QStringLiteral("<busy>")};
    // Entries of other modes are skipped, so the result counts one kind of backup.
    for (const auto& entry : backups->BackupList()) {
      if (entry->BackupMode() == mode) files.append(entry->BackupFilename());
    }
    return files;
  }

  FakeProjectDisplays displays_;
  RecordingProjectFactory factory_;
  QWidget parent_;
  QWidget masterParent_;
  FakeProjectEvents events_;
  std::unique_ptr<TProjectManager> manager_;
};

TEST_F(ProjectSinksTest, TreeChangesReachTheDisplaysAndTheReceiver) {
  TFeskDocument* doc = CreateProject();
  ASSERT_NE(doc, nullptr);
  TFeskPage* home = doc->GetFirstPage();
  TFeskModule* folder = doc->AddModule(doc->GetMainModule(), QStringLiteral("F"));
  TFeskPage* trashed = doc->AddPage(folder, QStringLiteral("Trashed"));
  TFeskPage* removed = doc->AddPage(doc->GetMainModule(), QStringLiteral("Removed"));
  // The folder is announced like a page: one folder and two pages make three events.
  EXPECT_EQ(events_.CallsOf(QStringLiteral("DoProjectPageEvent")),
            (QStringList{"DoProjectPageEvent evtAddPage", "DoProjectPageEvent evtAddPage",
                         "DoProjectPageEvent evtAddPage"}));
  // Both links start from the home page, so the steps below can show that clearing one leaves the
  // other as it was.
  AddLink(home, QStringLiteral("toTrashed"), trashed);
  AddLink(home, QStringLiteral("toRemoved"), removed);

  // A page moved to the trash, and a page removed for good, leave no link behind.
  events_.Clear();
  displays_.log.clear();
  // The page is moved along with its folder, not by itself, and its incoming link must still be
  // cleared.
  folder->MoveToTrash();
  EXPECT_EQ(LinkTarget(home, QStringLiteral("toTrashed")), QString());
  // The page this link points to was not moved, so the link has to keep its target.
  EXPECT_EQ(LinkTarget(home, QStringLiteral("toRemoved")), removed->ID());
  EXPECT_TRUE(events_.Calls.contains(QStringLiteral("DoProjectPageEvent evtMoveToTrash")));
  EXPECT_TRUE(displays_.log.contains(QStringLiteral("RefreshTrash")));
  events_.Clear();
  doc->GetMainModule()->RemoveNode(removed, true);
  EXPECT_EQ(LinkTarget(home, QStringLiteral("toRemoved")), QString());
  EXPECT_EQ(events_.CallsOf(QStringLiteral("DoProjectPageEvent")), QStringList{"DoProjectPageEvent evtRemovePage"});

  // Titles go to the tree; a modified main module is announced once more.
  displays_.log.clear();
  events_.Clear();
  home->SetTitle(QStringLiteral("Start"));
  EXPECT_TRUE(displays_.log.contains(QStringLiteral("UpdatePageItemTitle Start")));
  // At least one is enough; the test does not fix how many times a single change is announced.
  EXPECT_GE(events_.Count(QStringLiteral("DoProjectModifiedChangeEvent")), 1);

  // A master page refreshes the masters list, so does a modified master module.
  displays_.log.clear();
  events_.Clear();
  TFeskMasterPage* master = doc->AddMaster(QStringLiteral("M"));
  EXPECT_TRUE(displays_.log.contains(QStringLiteral("RefreshMasters")));
  EXPECT_TRUE(events_.Calls.contains(QStringLiteral("DoProjectPageEvent evtAddPage")));
  displays_.log.clear();
  // Adding the master page may already have marked the module as modified. Clearing the flag makes
  // the next line a real change, which is what refreshes the list.
  doc->GetMasterModule()->SetIsModified(false);
  master->SetIsModified(true);
  EXPECT_TRUE(displays_.log.contains(QStringLiteral("RefreshMasters")));

  // With nothing given, the page open in the tree is announced.
  displays_.tree->currentPage = home;
  manager_->Events()->DoProjectPageChangeEvent(nullptr, TPageChangeMode::PmOnlySave);
  EXPECT_EQ(events_.LastPage, home);
  EXPECT_EQ(events_.Calls.last(), QStringLiteral("DoProjectPageChangeEvent PmOnlySave"));
}

TEST_F(ProjectSinksTest, LockChangesCountOnlyInTeamProjectsAndTellTheOpenPage) {
  FakeDocumentUser user;
  user.LogIn(QStringLiteral("42"));
  TFeskDocument* doc = CreateProject();
  ASSERT_NE(doc, nullptr);
  TFeskPage* open = doc->GetFirstPage();
  TFeskPage* other = doc->AddPage(doc->GetMainModule(), QStringLiteral("Other"));
  // The fake tree reports this page as the open one, and that decides which lock changes send a
  // message.
  displays_.tree->currentPage = open;
  QList<bool> messages;
  platform::Subscription subscription(platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>(
      [&](const TFeskPageLockedMessage& m) { messages.append(m.FIsCanEdit); }));
  // The logged-in user is 42, so this lock is the user's own, and the one with 7 belongs to
  // somebody else.
  TEnterprisePageLockInfo mine;
  mine.UserID = 42;
  TEnterprisePageLockInfo theirs;
  theirs.UserID = 7;

  // Personal project: ignored.
  displays_.log.clear();
  open->SetLockEidtorInfo(mine);
  EXPECT_TRUE(displays_.log.filter(QStringLiteral("UpdateItemLockInfo")).isEmpty());
  EXPECT_TRUE(messages.isEmpty());

  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  // The page is not open, so its item in the tree is updated but no message goes out.
  other->SetLockEidtorInfo(theirs);
  EXPECT_EQ(displays_.log.filter(QStringLiteral("UpdateItemLockInfo")), QStringList{"UpdateItemLockInfo Other"});
  EXPECT_TRUE(messages.isEmpty());
  open->SetLockEidtorInfo(theirs);
  open->SetLockEidtorInfo(mine);
  // The other user's lock makes the open page read-only, and the user's own lock makes it editable
  // again.
  EXPECT_EQ(messages, (QList<bool>{false, true}));
  // One update for Other and two for the open page; the log was last cleared before the ignored
  // change.
  EXPECT_EQ(displays_.log.filter(QStringLiteral("UpdateItemLockInfo")).size(), 3);
}

TEST(DocumentSinksTest, WithoutAManagerNothingHappensButTheUpgradeIsLogged) {
  // Logging is global, so it is reset before the path points to a fresh folder, which then holds
  // the lines of this test alone.
  ResetLogging();
  SetLogPath(MakeTempFolder() + QStringLiteral("/logs"));
  MemoryDocument doc;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("P"));
  TDocumentNotify notify(nullptr);
  notify.NotfiyAddNode(page);
  notify.NotifyRemoveNode(page, true);
  // With no manager to tell, even a null node must pass without harm.
  notify.NotifyMoveToTrashNode(nullptr, false);
  notify.NotifyModifiedChange(page);
  notify.NotifyTitleChange(page);
  notify.NotifyNodeLockChange(page);
  notify.NotifyTrashChange();
  TDocumentUpdateNotify update(nullptr);
  update.PrepareUpdate(true);
  update.StartUpdate();
  update.ProgressUpdate(TDocumentUpdateEventType::etDocumentReadData, 50);
  update.EndUpdate();
  // A backup is made through the manager, so without one none can have been taken, although
  // PrepareUpdate and StartUpdate ran.
  EXPECT_FALSE(update.IsUpgradeBackupTaken());
  const QString logFolder = LogPath();
  ResetLogging();
  QString text;
  // The files are joined because the test looks for the lines and does not depend on the log's
  // file names.
  for (const QString& name : QDir(logFolder).entryList(QDir::Files)) text += ReadFile(logFolder + "/" + name);
  EXPECT_TRUE(text.contains(QStringLiteral("Info: open project update document source.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Info: open project end update document source.")));
}

TEST_F(ProjectSinksTest, EveryUpgradeOnOpenLeavesOneBackupOfTheOldFile) {
  const QString folder = MakeTempFolder();
  struct Case {
    const char* name;
    QString indexVersion, pageVersion;
    // Off for the viewer case, which upgrades the same versions as the first case but must leave
    // no backup.
    bool useBackup;
    // Also decides, together with useBackup, whether the file on disk has to stay as it was; see
    // the last check in the loop.
    int expectedBackups;
    QStringList alerts;
  };
  const QString fileBase = folder + QStringLiteral("/");
  const QList<Case> cases{
      // The pages are upgraded: the document asks for the backup itself.
      {"pages", QStringLiteral("2.8"), QStringLiteral("5.0"), true, 1,
       {"ShowOpenPropInfo: Upgrading the project file version. Please wait..."}},
      // Only the index is upgraded, and the file is rewritten all the same.
      {"index", QStringLiteral("2.8"), QStringLiteral("5.3"), true, 1, {}},
      {"current", QStringLiteral("2.9"), QStringLiteral("5.3"), true, 0, {}},
      // The viewer makes no backups.
      {"viewer", QStringLiteral("2.8"), QStringLiteral("5.0"), false, 0,
       {"ShowOpenPropInfo: Upgrading the project file version. Please wait..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = fileBase + QLatin1String(c.name) + QStringLiteral(".tvlp");
    const QByteArray old = OldContainer(c.indexVersion, c.pageVersion);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();
    // The backup folder is shared by the cases, so it is emptied to count just what this case
    // leaves.
    QDir(TBackupManager::BackupFolder()).removeRecursively();
    factory_.alerts.clear();
    // Replaces the manager of the previous case, or the one from SetUp, so that each file is
    // opened by a fresh one.
    manager_ = std::make_unique<TProjectManager>();
    manager_->Events()->RegisterEvents(&events_);
    // Has to be set before OpenProject, because the backup is taken while the file is being
    // opened.
    manager_->SetIsUseBackup(c.useBackup);
    ASSERT_TRUE(manager_->OpenProject(&parent_, &masterParent_, path, false));
    const QStringList backups = Backups(TBackupMode::bmProjectCovert);
    // Fatal, since the loop below reads the files that were found.
    ASSERT_EQ(backups.size(), c.expectedBackups);
    for (const QString& backup : backups) {
      // The backup holds the file as it was before the upgrade.
      QByteArray bytes = ReadFile(backup);
      TProjectDefaultDocumentStrategy zip;
      // Opened for reading only; the entry is loaded between BeforeSave and AfterSave, the same
      // bracket that writing uses.
      zip.BeforeSave(bytes, TDocumentOpenMode::omRead);
      QByteArray index;
      zip.LoadResource(QStringLiteral("Main.tvlk"), index);
      zip.AfterSave();
      // An upgraded index would no longer carry 2.8, so finding it proves that the copy was made
      // before the file was rewritten.
      EXPECT_TRUE(index.contains("projectParam version=\"2.8\""));
    }
    // Counts the files on disk whatever their mode, so a second backup of another kind would be
    // noticed.
    EXPECT_EQ(QDir(TBackupManager::BackupFolder()).entryList(QDir::Files).size(), c.expectedBackups);
    EXPECT_EQ(factory_.alerts.filter(QStringLiteral("ShowOpenPropInfo")), c.alerts);
    // The bytes stay the same just for the "current" case, where 0 backups and useBackup give
    // true. With a backup the file was rewritten, and in the viewer case it is rewritten too,
    // although no backup exists.
    EXPECT_EQ(ReadFile(path) == old, c.expectedBackups == 0 && c.useBackup);
  }
}

}  // namespace
}  // namespace tavlo::test
