#include <gtest/gtest.h>

#include <QFile>

#include "document/page_tree.h"
#include "document/project_events.h"
#include "foundation/errors.h"
#include "memory_document.h"
#include "support/fake_project_events.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

TEST(ProjectEventAdapterTest, ForwardsEveryEventToTheFullReceiver) {
  MemoryDocument doc;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Home"));
  TFeskMasterPage* master = doc.AddMaster(QStringLiteral("M"));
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
  events.AllowSaveAs = false;
  EXPECT_FALSE(adapter.DoProjectBeforeSaveAs(QStringLiteral("/x/b.tvlp")));
  adapter.DoProjectAfterSaveAs(QStringLiteral("/x/old.tvlp"));
  adapter.DoProjectMasterMouseEvent(&sender, TMasterMouseEvent::evtMouseUp);
  adapter.DoProjectCreateMasterEvent(master);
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
  EXPECT_FALSE(adapter.DoProjectBeforeSaveAs(QStringLiteral("/x/a.tvlp")));

  FakeProjectSimpleEvents simple;
  adapter.RegisterEvents(&simple);
  EXPECT_FALSE(adapter.DoProjectBeforeSaveAs(QStringLiteral("/x/a.tvlp")));
  adapter.DoProjectCloseEvent();
  adapter.DoProjectPageChangeEvent(page, TPageChangeMode::PmReload);
  EXPECT_EQ(simple.Pages, (QList<TFeskPage*>{page}));
  EXPECT_EQ(simple.Modes, (QList<TPageChangeMode>{TPageChangeMode::PmReload}));

  // A later registration replaces the earlier receiver.
  FakeProjectEvents full;
  adapter.RegisterEvents(&full);
  adapter.DoProjectCloseEvent();
  EXPECT_EQ(full.Calls, (QStringList{"DoProjectCloseEvent"}));
  EXPECT_EQ(simple.Pages.size(), 1);
}

TEST(ProjectEventAdapterTest, AnUnknownPageEventRaises) {
  MemoryDocument doc;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Home"));
  TProjectEventAdapter adapter(nullptr);
  FakeProjectEvents events;
  adapter.RegisterEvents(&events);
  EXPECT_THROW(adapter.DoProjectPageEvent(page, static_cast<TFeskPageEvent>(7)), Exception);
  EXPECT_TRUE(events.Calls.isEmpty());
}

}  // namespace
}  // namespace tavlo::test
