/*
 * Checks the document tree and the references between its nodes on a document held in memory.
 * Helpers write controls, links and master instances straight into a page's XML, and the tests
 * then call the document, its clone hubs or its finder and read the attributes and records back.
 * Since such writes bypass the document's own bookkeeping, reference counts and link records
 * change only once the matching refresh, clean or clone call is made. Nodes belong to the tree, so
 * the raw pointers in the tests stay good while the document keeps them.
 */
#include <gtest/gtest.h>

#include "document/clone_node_hubs.h"
#include "document/com_link_sources.h"
#include "document/deleted_nodes.h"
#include "document/document_finder.h"
#include "document/page_document.h"
#include "foundation/errors.h"
#include "foundation/xml_utils.h"
#include "memory_document.h"

namespace tavlo::test {
namespace {

// The returned node is a handle into the page's XML document, not a copy, so callers can add
// children and attributes to it.
pugi::xml_node AddControl(TFeskPage* page, const QString& comID, const QString& typeID = QStringLiteral("Button")) {
  pugi::xml_node c = page->GetPageDocument()->GetControlsData().append_child("control");
  SetAttrStr(c, QStringLiteral("controlID"), comID);
  SetAttrStr(c, QStringLiteral("controlTypeID"), typeID);
  return c;
}

// Changes the linking page only. The target page gets no link source record from this.
void AddLink(TFeskPage* page, const QString& comID, const QString& targetID) {
  pugi::xml_node link = AddControl(page, comID).append_child("links").append_child("link");
  SetAttrStr(link, QStringLiteral("targetPageID"), targetID);
}

void AddMasterInstance(TFeskPage* page, const QString& comID, const QString& masterID) {
  SetAttrStr(AddControl(page, comID, QStringLiteral("Master")), QStringLiteral("masterID"), masterID);
}

// Link targets of a page by component ID.
QMap<QString, QString> LinkTargets(TFeskAbstractPage* page) {
  QMap<QString, QString> targets;
  // Keyed by component, so with several links on one component the last one visited would win; the
  // tests give each component one link.
  page->GetAbstractPageDocument()->TraversalAllLink([&](const QString& comID, pugi::xml_node link) {
    targets.insert(comID, GetAttrStr(link, QStringLiteral("targetPageID")));
  });
  return targets;
}

QStringList SourceRecords(TFeskAbstractPage* page) {
  // Keeps the stored order, which lets a test see which of two equal records was dropped.
  QStringList records;
  for (const auto& s : page->LinkSources().ComLinkSources()) records.append(s->SourcePageID() + "/" + s->ComID());
  return records;
}

class DocumentModelTest : public ::testing::Test {
 protected:
  MemoryDocument doc;
};

TEST_F(DocumentModelTest, ClonedPagesLinkingEachOtherPointToTheClones) {
  TFeskMainModule* main = doc.GetMainModule();
  TFeskModule* folder = doc.AddModule(main, QStringLiteral("F"));
  TFeskPage* a = doc.AddPage(folder, QStringLiteral("A"));
  TFeskPage* b = doc.AddPage(folder, QStringLiteral("B"));
  TFeskPage* outside = doc.AddPage(main, QStringLiteral("Outside"));
  AddLink(a, "toB", b->ID());
  AddLink(b, "toA", a->ID());
  AddLink(b, "toOutside", outside->ID());

  TFeskCloneNodeHubs* hubs = doc.GetCloneHubs();
  // Opens the bracket in which clones are noted. Links can be turned to the clones only when both
  // pages exist, so that step waits for AfterClone.
  hubs->BeforeClone();
  std::unique_ptr<TFeskAbstractNode> clone = folder->Clone(true, true);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->ParentNode(), main);  // points to the source's parent before it is added
  EXPECT_FALSE(main->AllNodeItems().contains(clone.get()));
  // Kept because release below empties the unique_ptr when the tree takes the node over.
  TFeskAbstractNode* folderClone = clone.get();
  main->AddNode(clone.release(), true, true);
  hubs->AfterClone();

  // The title "F" is taken next to the source and gets a number. The pages inside keep "A" and
  // "B", as the new folder has no others.
  EXPECT_EQ(folderClone->Title(), "F1");
  ASSERT_EQ(folderClone->AllNodeItems().size(), 2);
  // Children keep their order, so index 0 is the clone of A and index 1 the clone of B.
  auto* a2 = static_cast<TFeskPage*>(folderClone->AllNodeItems()[0]);
  auto* b2 = static_cast<TFeskPage*>(folderClone->AllNodeItems()[1]);
  EXPECT_NE(a2->ID(), a->ID());
  EXPECT_EQ(a2->Title(), "A");
  EXPECT_EQ(LinkTargets(a2).value("toB"), b2->ID());
  EXPECT_EQ(LinkTargets(b2).value("toA"), a2->ID());
  // Outside wasn't cloned, so the link to it is left as it is.
  EXPECT_EQ(LinkTargets(b2).value("toOutside"), outside->ID());
  // The sources keep their links.
  EXPECT_EQ(LinkTargets(a).value("toB"), b->ID());
  // Turning a link also records it at its new target: the clone of B learns that the clone of A
  // links to it through "toB".
  EXPECT_EQ(SourceRecords(b2), QStringList{a2->ID() + "/toB"});
  EXPECT_EQ(SourceRecords(a2), QStringList{b2->ID() + "/toA"});
  EXPECT_TRUE(SourceRecords(outside).isEmpty());
  EXPECT_EQ(hubs->ReferenceCount(), 0);
}

TEST_F(DocumentModelTest, NestedCloneBracketsRemapOnlyWhenTheOutermostCloses) {
  TFeskMainModule* main = doc.GetMainModule();
  TFeskPage* a = doc.AddPage(main, QStringLiteral("A"));
  TFeskPage* b = doc.AddPage(main, QStringLiteral("B"));
  AddLink(a, "toB", b->ID());
  TFeskCloneNodeHubs* hubs = doc.GetCloneHubs();
  hubs->BeforeClone();
  hubs->BeforeClone();
  auto a2 = a->Clone(false, true);
  // Lowers the nesting from 2 to 1 and remaps nothing. B has no clone yet, so a remap here would
  // miss it.
  hubs->AfterClone();
  auto b2 = b->Clone(false, true);
  TFeskAbstractNode* b2raw = b2.get();
  main->AddNode(a2.release(), true, true);
  main->AddNode(b2.release(), true, true);
  // Main holds A, B and then the two clones in the order they were added.
  auto* a2page = static_cast<TFeskPage*>(main->AllNodeItems()[2]);
  EXPECT_EQ(LinkTargets(a2page).value("toB"), b->ID());
  hubs->AfterClone();
  EXPECT_EQ(LinkTargets(a2page).value("toB"), b2raw->ID());
  EXPECT_EQ(a2page->Title(), "A1");
}

TEST_F(DocumentModelTest, MasterReferenceCountsFollowThePages) {
  TFeskMasterPage* header = doc.AddMaster(QStringLiteral("Header"));
  TFeskMasterPage* footer = doc.AddMaster(QStringLiteral("Footer"));
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString());
  AddMasterInstance(page, "h1", header->ID());
  AddMasterInstance(page, "h2", header->ID());
  AddMasterInstance(page, "f1", footer->ID());
  AddMasterInstance(page, "gone", QStringLiteral("NO-SUCH-MASTER"));

  page->AfterUpdateData();  // the unknown master is skipped, not an error
  // Counts are kept per page and per instance: two headers on the page give 2, not 1.
  EXPECT_EQ(header->PageReferences().value(page->ID()), 2);
  EXPECT_EQ(footer->PageReferences().value(page->ID()), 1);
  ASSERT_EQ(page->GetUsingMasters().size(), 2);

  // The page drops the footer instance.
  pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
  for (pugi::xml_node c : controls.children("control"))
    if (GetAttrStr(c, "controlID") == "f1") controls.remove_child(c);
  // Counts the page's instances again. The footer's entry disappears instead of staying at 0, so
  // the reference array lists only pages that use the master.
  doc.RefreshMasterReferenceInPage(page);
  EXPECT_FALSE(footer->PageReferences().contains(page->ID()));
  EXPECT_EQ(header->ToPageReferenceArray(), QStringList{page->ID()});

  doc.RemoveMasterReferenceByRemovePageID(page->ID());
  EXPECT_TRUE(header->PageReferences().isEmpty());

  // A page that isn't in the document, entered by hand so that the clean-up has something to drop.
  header->AddPageReference(QStringLiteral("VANISHED"), 3);
  header->AddPageReference(page->ID(), 1);
  header->CleanupPageReferences();
  EXPECT_EQ(header->ToPageReferenceArray(), QStringList{page->ID()});
}

TEST_F(DocumentModelTest, FinderWalksInTreeOrder) {
  TFeskMainModule* main = doc.GetMainModule();
  TFeskModule* f = doc.AddModule(main, QStringLiteral("F"));
  TFeskPage* p1 = doc.AddPage(f, QStringLiteral("P1"));
  TFeskPage* p2 = doc.AddPage(p1, QStringLiteral("P2"));
  TFeskPage* p3 = doc.AddPage(main, QStringLiteral("P3"));
  doc.AddMaster(QStringLiteral("M1"));
  TFeskMasterPage* m2 = doc.AddMaster(QStringLiteral("M2"));
  TFeskDocumentFinder* finder = doc.Finder();

  // Order is parent before children, then the next sibling: F, P1, P2, P3, with P2 inside P1.
  EXPECT_EQ(finder->GetFirstNode(TNodeDataType::ndtPageData), p1);
  EXPECT_EQ(finder->GetLastNode(TNodeDataType::ndtPageData), p3);
  EXPECT_EQ(finder->GetFirstNode(TNodeDataType::ndtMasterPageData), m2);  // without a start: the last master
  // The next page after P1 is its own child. After P2 the search climbs out of P1 and F to reach
  // P3.
  EXPECT_EQ(finder->GetNextNode(p1, TNodeDataType::ndtPageData), p2);
  EXPECT_EQ(finder->GetNextNode(p2, TNodeDataType::ndtPageData), p3);
  EXPECT_EQ(finder->GetNextNode(p3, TNodeDataType::ndtPageData), nullptr);
  // Going back from P3 enters F again and takes its deepest last page, P2, before P1.
  EXPECT_EQ(finder->GetPreviousNode(p3, TNodeDataType::ndtPageData), p2);
  EXPECT_EQ(finder->GetPreviousNode(p2, TNodeDataType::ndtPageData), p1);
  EXPECT_EQ(finder->GetPreviousNode(p1, TNodeDataType::ndtPageData), nullptr);
  // The result follows the tree, not the order of the requested types, and the main module isn't
  // part of it.
  EXPECT_EQ(Titles(doc.GetAllNodes({TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData})),
            (QStringList{"F", "P1", "P2", "P3"}));
  EXPECT_EQ(doc.GetAllPageCount(), 3);
  p1->SetIsShowNode(false);
  EXPECT_EQ(doc.GetAllPagesWithoutHide(true).size(), 2);   // P2 itself is shown
  EXPECT_EQ(doc.GetAllPagesWithoutHide(false).size(), 1);  // P2 is under a hidden page
  // A deleted node takes its subtree out of sight: P2 isn't deleted itself but no longer counts,
  // which leaves P3.
  p1->SetIsDeleted(true);
  EXPECT_EQ(finder->GetFirstVisibleNode(TNodeDataType::ndtPageData), p3);
  EXPECT_EQ(main->GetAllVisibleNodeCount(false, {TNodeDataType::ndtPageData}), 1);
  QStringList visited;
  // The empty type list means no filter. Deleted and hidden nodes are still visited, while the
  // main module and the masters are not.
  doc.TraverseAllNodes([&](TFeskAbstractNode* n) { visited.append(n->Title()); }, {}, false);
  EXPECT_EQ(visited, (QStringList{"F", "P1", "P2", "P3"}));

  try {
    finder->GetFirstNode(TNodeDataType::ndtMainRecoveryModuleData);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "UnKnown Error.");
  }
  // Types the search doesn't support fail an assertion here, unlike the plain exception from
  // GetFirstNode above.
  EXPECT_THROW(finder->GetNextNode(p1, TNodeDataType::ndtMainModuleData), EAssertionFailed);
  EXPECT_THROW(doc.TraverseAllNodes([](TFeskAbstractNode*) {}, {TNodeDataType::ndtMasterModuleData}, false),
               EAssertionFailed);
}

TEST_F(DocumentModelTest, AddingNodesChecksTheParentAndNotifies) {
  RecordingNotify notify;
  doc.RegisterDocumentNotify(&notify);
  // Pages are refused under the master module and without a parent. The checks run before anything
  // changes: no node is left behind and no "add" is sent.
  EXPECT_THROW(doc.AddPage(doc.GetMasterModule(), QString()), EAssertionFailed);
  EXPECT_THROW(doc.AddPage(nullptr, QString()), EAssertionFailed);
  EXPECT_TRUE(doc.GetMasterModule()->AllNodeItems().isEmpty());
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString());
  EXPECT_EQ(notify.Only("add"), QStringList{"add:Page"});
  EXPECT_TRUE(page->IsLoaded());
  EXPECT_EQ(page->GetPageDocument()->GetID(), page->ID());

  // Suspension nests and never goes below zero.
  doc.RestartNotification();
  // The restart before this had nothing to undo, so the count runs 0, 1, 2, 1 and updates are
  // still held back.
  doc.SuspendNotification();
  doc.SuspendNotification();
  doc.RestartNotification();
  EXPECT_FALSE(doc.GetCanUpdate());
  notify.log.clear();
  page->SetTitle(QStringLiteral("Quiet"));
  EXPECT_TRUE(notify.log.isEmpty());
  // The first of these two calls brings the count to 0 and the second leaves it there.
  doc.RestartNotification();
  doc.RestartNotification();
  EXPECT_TRUE(doc.GetCanUpdate());
  EXPECT_EQ(doc.RefUpdateCount(), 0);
}

TEST_F(DocumentModelTest, LinkSourceRecordsDropDuplicates) {
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString());
  TFeskComLinkSources& sources = page->LinkSources();
  auto add = [&](const QString& pageID, const QString& comID) {
    TFeskComLinkSource* s = sources.CreateComLinkSource();
    s->SetSourcePageID(pageID);
    s->SetComID(comID);
  };
  add("P", "a");
  add("P", "b");
  add("P", "a");
  // The third record equals the first. The earlier one stays, so the order P/a, P/b is kept.
  sources.CheckAndCleanEqualLinkSource();
  EXPECT_EQ(SourceRecords(page), (QStringList{"P/a", "P/b"}));
  EXPECT_EQ(sources.FindComLinkSource(TFeskLinkSourceQueryParameter{"P", "b"}), sources.ComLinkSources()[1].get());
  // Unlike the find call above, this one adds a blank record when there is no match. It is the
  // last of three, and removing it leaves two.
  EXPECT_EQ(sources.GetComLinkSource({"Q", "x"})->SourcePageID(), "");
  sources.RemoveComLinkSource(sources.ComLinkSources().back().get());
  EXPECT_EQ(sources.ComLinkSources().size(), 2u);
  // Records whose component is gone from the page are dropped.
  AddControl(page, "a");
  // Only component "a" exists on the page, so P/b goes.
  sources.CleanInvalidLinkSource();
  EXPECT_EQ(SourceRecords(page), QStringList{"P/a"});
}

TEST_F(DocumentModelTest, RemovingAPageClearsLinksToIt) {
  TFeskPage* target = doc.AddPage(doc.GetMainModule(), QStringLiteral("Target"));
  TFeskPage* source = doc.AddPage(doc.GetMainModule(), QStringLiteral("Source"));
  AddLink(source, "btn", target->ID());
  // Written by hand, since AddLink changes only the XML of the source page.
  TFeskComLinkSource* record = target->LinkSources().CreateComLinkSource();
  record->SetSourcePageID(source->ID());
  record->SetComID("btn");
  doc.CleanLinkPageReferenceWhenRemovePage(target);
  // The map also yields an empty string for a missing entry, so this holds whether the target was
  // blanked or the link removed.
  EXPECT_EQ(LinkTargets(source).value("btn"), "");
}

TEST_F(DocumentModelTest, DeletedNodeRecordsOnlySynchronisedNodesChildrenFirst) {
  doc.ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
  TFeskModule* folder = doc.AddModule(doc.GetMainModule(), QStringLiteral("F"));
  TFeskPage* synced = doc.AddPage(folder, QStringLiteral("Synced"));
  // Gets no sync version and therefore must not show up among the deleted records.
  doc.AddPage(folder, QStringLiteral("New"));
  folder->SetSyncVersion(3);
  synced->SetSyncVersion(2);
  folder->MoveToTrash();
  const TFeskDeletedNodeItems& items = doc.GetDeletedModule()->PageItems();
  // One call on the folder covers its content. The child's record comes before the folder's, and
  // the folder is marked as one by IsFloder.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->Title, "Synced");
  EXPECT_FALSE(items[0]->IsFloder);
  EXPECT_EQ(items[1]->Title, "F");
  EXPECT_TRUE(items[1]->IsFloder);
  EXPECT_TRUE(items[1]->IsDeleted);
  EXPECT_EQ(items[1]->SyncVersion, 3);
}

}  // namespace
}  // namespace tavlo::test
