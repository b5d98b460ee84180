/*
 * Exercises the node tree of a project: titles and paths, lookup by ID, trash, freeing, locks and
 * thumbnails. Each test grows a small tree through the document's add methods, changes it, and
 * compares titles, IDs or the recorded notifications. Many results depend on whether the project
 * is personal or a team project, so tests of team behaviour switch the type before they build or
 * query the tree.
 */
#include <gtest/gtest.h>

#include "document/page_tree.h"
#include "support/fake_document_user.h"
#include "foundation/errors.h"
#include "memory_document.h"

namespace tavlo::test {
namespace {

class PageTreeTest : public ::testing::Test {
 protected:
  // The project type is global and outlives doc; without the reset a team test would change the
  // results of the tests after it.
  void TearDown() override { SetCurrentProjectType(TFeskProjectType::ptPersonalProject); }
  MemoryDocument doc;
};

TEST_F(PageTreeTest, NewPagesGetUniqueTitles) {
  TFeskMainModule* main = doc.GetMainModule();
  EXPECT_EQ(doc.AddPage(main, QString())->Title(), "Page");
  EXPECT_EQ(doc.AddPage(main, QString())->Title(), "Page1");
  // The wanted title is taken and so is Page1, so the number goes on to 2.
  EXPECT_EQ(doc.AddPage(main, QStringLiteral("Page"))->Title(), "Page2");
  // The trailing number is cut and the setter trims the space.
  doc.AddPage(main, QStringLiteral("Page 3"));
  TFeskModule* folder = doc.AddModule(main, QString());
  EXPECT_EQ(folder->Title(), "Folder");
  EXPECT_TRUE(folder->IsFolder());
  doc.AddPage(folder, QStringLiteral("Page 3"));
  // Titles are unique among siblings only. "Page 3" is taken in this folder, cutting the number
  // leaves "Page", and that is free here although the main module has one.
  EXPECT_EQ(doc.AddPage(folder, QStringLiteral("Page 3"))->Title(), "Page");
  // A deleted sibling does not block its title.
  TFeskPage* deleted = doc.AddPage(folder, QStringLiteral("Home"));
  deleted->SetIsDeleted(true);
  EXPECT_EQ(doc.AddPage(folder, QStringLiteral("Home"))->Title(), "Home");
  // Re-inserting a child with auto-rename finds its own title.
  TFeskPage* again = doc.AddPage(folder, QStringLiteral("Again"));
  // In this personal project the index counts and moves the node to the front; compare the team
  // project test, where it does not.
  folder->InsertNode(0, again, true, true);
  EXPECT_EQ(again->Title(), "Again1");
  EXPECT_EQ(folder->AllNodeItems().first(), again);
  EXPECT_EQ(Titles(main->GetNodeItems()), (QStringList{"Page", "Page1", "Page2", "Page 3", "Folder"}));
}

TEST_F(PageTreeTest, FindingByIDFollowsEveryChangeOfTheTree) {
  TFeskMainModule* main = doc.GetMainModule();
  TFeskModule* folder = doc.AddModule(main, QStringLiteral("Shop"));
  TFeskPage* cart = doc.AddPage(folder, QStringLiteral("Cart"));
  const QString cartID = cart->ID();
  EXPECT_EQ(doc.FindPageByID(cartID), cart);
  EXPECT_EQ(doc.FindNodeByID(folder->ID()), folder);

  // Added after the index was built.
  TFeskPage* home = doc.AddPage(main, QStringLiteral("Home"));
  EXPECT_EQ(doc.FindPageByID(home->ID()), home);
  // Detached without freeing, then put back elsewhere.
  folder->RemoveNode(cart, false);
  // The node still exists but belongs to no tree, so the lookup must not return it.
  EXPECT_EQ(doc.FindPageByID(cartID), nullptr);
  main->InsertNode(0, cart, false, false);
  EXPECT_EQ(doc.FindPageByID(cartID), cart);
  // Freed with its folder: neither it nor the folder's other pages are found.
  TFeskPage* shelf = doc.AddPage(folder, QStringLiteral("Shelf"));
  // The IDs are copied now because RemoveNode with true frees the nodes.
  const QString shelfID = shelf->ID();
  const QString folderID = folder->ID();
  main->RemoveNode(folder, true);
  EXPECT_EQ(doc.FindNodeByID(folderID), nullptr);
  EXPECT_EQ(doc.FindPageByID(shelfID), nullptr);
  EXPECT_EQ(doc.FindPageByID(cartID), cart);
  // A subtree search still looks below its own node only.
  TFeskModule* other = doc.AddModule(main, QStringLiteral("Other"));
  EXPECT_EQ(other->FindNodeByID(cartID), nullptr);
}

TEST_F(PageTreeTest, OnlyOnePageStaysMarkedLastOpenAcrossSwitchesAndTreeChanges) {
  TFeskMainModule* main = doc.GetMainModule();
  QList<TFeskPage*> pages;
  for (int i = 0; i < 4; ++i) pages.append(doc.AddPage(main, QString()));
  // Collects the marked pages by walking the tree, so it also sees marks the document itself does
  // not know about.
  auto marked = [&] {
    QList<TFeskPage*> result;
    doc.TraverseAllPages([&](TFeskPage* page) {
      if (page->IsLastOpen()) result.append(page);
    });
    return result;
  };
  pages[0]->SetIsLastOpen(true);
  pages[1]->SetIsLastOpen(true);
  EXPECT_EQ(marked(), QList<TFeskPage*>{pages[1]});
  // A page marked without the document's knowledge, then a tree change: a full walk follows.
  pages[2]->SetIsLastOpenDirect(true);
  // At this point pages[1] and pages[2] are both marked. Adding a page changes the tree, so the
  // next switch has to clear both and not just the one the document remembers.
  TFeskPage* added = doc.AddPage(main, QString());
  pages[3]->SetIsLastOpen(true);
  EXPECT_EQ(marked(), QList<TFeskPage*>{pages[3]});
  // The marked page is freed; the next switch must not touch it.
  main->RemoveNode(pages[3], true);
  added->SetIsLastOpen(true);
  EXPECT_EQ(marked(), QList<TFeskPage*>{added});
  pages[0]->SetIsLastOpen(true);
  EXPECT_EQ(marked(), QList<TFeskPage*>{pages[0]});
}

TEST_F(PageTreeTest, TitlesAreTrimmedAndPathsFollowTheKind) {
  TFeskModule* folder = doc.AddModule(doc.GetMainModule(), QStringLiteral("  Shop\t"));
  TFeskPage* page = doc.AddPage(folder, QStringLiteral("Cart"));
  TFeskMasterPage* master = doc.AddMaster(QString());
  EXPECT_EQ(folder->Title(), "Shop");
  EXPECT_EQ(page->GetTreePath("/"), "Main/Shop/Cart");
  // The master module's own title, "Masters", is left out of the path, while a page's path starts
  // with its root "Main".
  EXPECT_EQ(master->GetTreePath("/"), "Master");
  EXPECT_EQ(page->GetPath(), "TVLB/" + page->ID() + ".tvlb");
  EXPECT_EQ(master->GetPath(), "Master/" + master->ID() + ".tvlb");
  EXPECT_EQ(page->GetThumbPath(), "9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E/" + page->ID() + ".png");
  EXPECT_EQ(page->ID().size(), 36);
  // Counts the steps up to the root: Cart to Shop to Main is 2.
  EXPECT_EQ(page->GetLevel(), 2);
  EXPECT_EQ(page->GetRootNode(), doc.GetMainModule());
  // The trash root shows its title in brackets, although the title itself is "Trash".
  EXPECT_EQ(doc.GetTrashModule()->GetTreePath("/"), "[Trash]");
  // A node without an ID is refused at construction, as lookups and store paths are built on the
  // ID.
  EXPECT_THROW(TFeskPage(nullptr, QString()), EAssertionFailed);
}

TEST_F(PageTreeTest, MovingAFolderToTheTrashKeepsOnlyItsPagesInTreeOrder) {
  RecordingNotify notify;
  doc.RegisterDocumentNotify(&notify);
  TFeskMainModule* main = doc.GetMainModule();
  TFeskPage* keep = doc.AddPage(main, QStringLiteral("Keep"));
  TFeskModule* folder = doc.AddModule(main, QStringLiteral("F"));
  doc.AddPage(folder, QStringLiteral("A"));
  TFeskModule* sub = doc.AddModule(folder, QStringLiteral("Sub"));
  TFeskPage* b = doc.AddPage(sub, QStringLiteral("B"));
  doc.AddPage(b, QStringLiteral("B child"));
  doc.AddPage(folder, QStringLiteral("C"));
  // Drops the notifications caused by building the tree.
  notify.log.clear();

  folder->MoveToTrash();

  EXPECT_EQ(Titles(main->GetNodeItems()), QStringList{"Keep"});
  // The tree is flattened depth first: A, then B from inside Sub, then its child, then C. The
  // folders themselves do not reach the trash.
  EXPECT_EQ(Titles(doc.GetTrashModule()->GetNodeItems()), (QStringList{"A", "B", "B child", "C"}));
  for (TFeskAbstractNode* n : doc.GetTrashModule()->GetNodeItems()) {
    EXPECT_TRUE(n->AllNodeItems().isEmpty());
    EXPECT_TRUE(n->IsTrashNode());
  }
  // Pages are moved last first, so the notifications run in the reverse of the order in which the
  // trash lists them.
  EXPECT_EQ(notify.Only("trash"), (QStringList{"trash:C", "trash:B child", "trash:B", "trash:A"}));
  // The inner folder goes before the one that holds it, so no folder is freed while it still has a
  // child folder.
  EXPECT_EQ(notify.Only("remove"), (QStringList{"remove:Sub", "remove:F"}));
  EXPECT_TRUE(notify.log.contains("trashchange"));
  // Only folders were freed, so no page entry is to be deleted.
  EXPECT_TRUE(doc.RemoveItems().isEmpty());
  EXPECT_FALSE(keep->IsTrashNode());
  // Trashing a node again changes nothing.
  TFeskAbstractNode* a = doc.GetTrashModule()->GetNodeItems().first();
  // The node is already in the trash, so it must keep its place at the front.
  a->MoveToTrash();
  EXPECT_EQ(doc.GetTrashModule()->GetNodeItems().first(), a);
}

TEST_F(PageTreeTest, RemovingWithFreeRecordsPageIDsChildrenFirst) {
  TFeskMainModule* main = doc.GetMainModule();
  TFeskPage* parent = doc.AddPage(main, QStringLiteral("Parent"));
  TFeskPage* child = doc.AddPage(parent, QStringLiteral("Child"));
  doc.AddModule(parent, QStringLiteral("Folder"));
  const QString parentID = parent->ID();
  const QString childID = child->ID();
  main->RemoveNode(parent, true);
  // The child is freed, and so recorded, before its parent. The folder under the parent leaves no
  // record because it has no page entry.
  EXPECT_EQ(doc.RemoveItems(), (QStringList{childID, parentID}));
  EXPECT_EQ(doc.FindNodeByID(childID), nullptr);
}

TEST_F(PageTreeTest, ObserversHearOfAFreedNodeOnce) {
  struct Watcher : IObserver {
    void DoObserverNotify(TMessage* msg) override {
      // Other kinds of message may arrive too; the cast keeps the release messages alone.
      if (auto* release = dynamic_cast<TFeskNodeReleaseMessage*>(msg)) released << release->Node;
    }
    // Holds addresses for comparison only; the nodes are being freed and must not be used through
    // this list.
    QList<TFeskAbstractNode*> released;
  } watcher;
  TFeskMainModule* main = doc.GetMainModule();
  TFeskPage* page = doc.AddPage(main, QStringLiteral("Watched"));
  IObservable* observable = page->Observable();
  EXPECT_EQ(page->Observable(), observable);  // created once
  observable->RegObserver(&watcher);
  TFeskPage* quiet = doc.AddPage(main, QStringLiteral("Unwatched"));
  // Nobody registered with this page, so freeing it must add nothing to the list.
  main->RemoveNode(quiet, true);
  main->RemoveNode(page, true);
  EXPECT_EQ(watcher.released, (QList<TFeskAbstractNode*>{page}));
}

TEST_F(PageTreeTest, SuspendedNotificationsKeepTheRandomCode) {
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString());
  const QImage picture(160, 160, QImage::Format_ARGB32);
  // A fresh thumbnail clears the request for a new one, which gives the test a known starting
  // state.
  page->SetThumb(&picture);
  EXPECT_FALSE(page->IsNeedMakeThumb());
  const QString code = page->RandomCode();
  EXPECT_EQ(code.size(), 10);

  doc.SuspendNotification();
  // While notifications are suspended the change must neither renew the code nor ask for a new
  // thumbnail.
  page->SetIsModified(true);
  doc.RestartNotification();
  EXPECT_EQ(page->RandomCode(), code);
  EXPECT_FALSE(page->IsNeedMakeThumb());

  // The flag was already set during the suspension; setting it again still has to renew the code.
  page->SetIsModified(true);
  EXPECT_NE(page->RandomCode(), code);
  EXPECT_TRUE(page->IsNeedMakeThumb());
}

TEST_F(PageTreeTest, ThumbnailsAreFittedIntoASquare) {
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString());
  QImage wide(320, 80, QImage::Format_ARGB32);
  wide.fill(Qt::red);
  page->SetThumb(&wide);
  const QImage* thumb = page->GetThumb();
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->size(), QSize(160, 160));
  // The picture is scaled by one half to 160 x 40 and starts at (160 - 40) / 2 = 60, so it covers
  // rows 60 to 99. Row 80 is red and row 10 stays transparent.
  EXPECT_EQ(thumb->pixelColor(80, 80), QColor(Qt::red));
  EXPECT_EQ(thumb->pixelColor(80, 10).alpha(), 0);  // above the centred 160 x 40 band
  // A null picture clears the thumbnail.
  page->SetThumb(nullptr);
  EXPECT_EQ(page->GetThumb(), nullptr);
}

TEST_F(PageTreeTest, TeamProjectsHideDeletedChildrenAndKeepPositions) {
  // The type is kept both in the document and globally, and the test sets the two alike.
  doc.ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  TFeskMainModule* main = doc.GetMainModule();
  TFeskModule* folder = doc.AddModule(main, QStringLiteral("F"));
  TFeskPage* a = doc.AddPage(folder, QStringLiteral("A"));
  TFeskPage* b = doc.AddPage(folder, QStringLiteral("B"));
  TFeskPage* under = doc.AddPage(b, QStringLiteral("Under"));
  doc.AddPage(folder, QStringLiteral("C"));

  b->SetIsDeleted(true);
  EXPECT_EQ(Titles(folder->GetNodeItems()), (QStringList{"A", "C"}));
  EXPECT_TRUE(under->IsParentDeleted());
  // The page itself is not deleted, but its parent is. The usual lookup hides it for that reason,
  // while FindAllPageByID still finds it.
  EXPECT_EQ(doc.FindPageByID(under->ID()), nullptr);
  EXPECT_EQ(doc.FindAllPageByID(under->ID()), under);
  // Nested walks over one node stay sound: each call gives its own list.
  const TFeskNodeList outer = folder->GetNodeItems();
  for (TFeskAbstractNode* n : outer) EXPECT_EQ(folder->GetNodeItems().size(), 2) << n->Title().toStdString();

  b->SetIsDeleted(false);
  // For a child that is already there, a team project ignores the index: b stays at 1 although 0
  // is asked for, and a stays at 0 although 5, past the end, is asked for.
  folder->InsertNode(0, b, false, true);
  EXPECT_EQ(folder->AllNodeItems().indexOf(b), 1);
  folder->InsertNode(5, a, false, true);
  EXPECT_EQ(folder->AllNodeItems().indexOf(a), 0);
}

TEST_F(PageTreeTest, PageLocksFollowTheLoggedInUser) {
  FakeDocumentUser user;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString());
  EXPECT_TRUE(page->IsLockedEditor());  // personal project
  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  user.LogIn(QStringLiteral("42"));
  // In a team project the lock counts, so the same page reports false until the user takes it.
  EXPECT_FALSE(page->IsLockedEditor());
  EXPECT_TRUE(page->CanLockCurrentPage());
  page->SetLockInfoIsMine();
  EXPECT_TRUE(page->IsLockedEditor());
  EXPECT_EQ(page->LockEidtorInfo().UserID, 42);
  EXPECT_EQ(page->LockEidtorInfo().PageID, page->ID());
  EXPECT_FALSE(page->CanLockCurrentPage());  // locked by anybody, me included
  // The result is a string of IDs; with one locked page it equals that page's ID.
  EXPECT_EQ(doc.GetMainModule()->GetAllVisibleMyLockNodesID(false), page->ID());
  SetViewerMode(true);
  TFeskPage* other = doc.AddPage(doc.GetMainModule(), QString());
  EXPECT_TRUE(other->IsLockedEditor());
  // Viewer mode is global as well and TearDown does not touch it, so the test switches it off
  // itself.
  SetViewerMode(false);
}

}  // namespace
}  // namespace tavlo::test
