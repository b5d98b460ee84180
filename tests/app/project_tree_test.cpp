/*
 * Drives the project tree against small project files and checks the widget, the document and the
 * announced events side by side. Most tests start from a folder F holding pages P1 and P2, with P3
 * next to it under the root, then click items, run commands or send keys. Opening a path again
 * gives a fresh tree and document, so nodes and items are looked up by title after each opening.
 * Application options, the project type and the registered callbacks are reached through free
 * functions rather than through the tree, so tests set them up before relying on them and in
 * places put them back.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "document/page_document.h"
#include "foundation/xml_utils.h"
#include "project_tree_fixture.h"
#include "support/fake_document_user.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

using A = TProjectAction;

// A read-only tree that records the commands it is asked to run.
class RecordingSimpleTree final : public TFeskSimpleProjectTree {
 public:
  using TFeskSimpleProjectTree::TFeskSimpleProjectTree;
  // Nothing is carried out and no node is returned, so the document stays exactly as it was loaded
  // while the request is still visible to the test.
  TFeskAbstractNode* ExecuteAction(TProjectAction AAction, const QVariant&) override {
    actions << AAction;
    return nullptr;
  }
  // Kept in the order of the requests with repeats included, so a list of one entry also proves
  // that a command was asked for only once.
  QList<TProjectAction> actions;
};

// Records each announced page change and whether the busy hint was up then.
class HintWatcher final : public IProjectSimpleEvents {
 public:
  // The hint has to be sampled inside the callback, because it is already gone again by the time
  // OpenPage returns.
  void DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) override {
    if (AMode != TPageChangeMode::PmNone) return;
    pages << APage;
    hintShown << (TPopInfo::Current() != nullptr && TPopInfo::Current()->isVisible());
  }
  // Both lists grow by one entry per recorded change, so the same index in each describes the same
  // announcement.
  QList<TFeskPage*> pages;
  QList<bool> hintShown;
};

class ProjectTreeTest : public ProjectTreeFixture {};

TEST_F(ProjectTreeTest, LoadsTheProjectSelectingAndAnnouncingTheLastOpenPage) {
  const QString path = MakeProject(QStringLiteral("Shop"));
  RecordLastOpen(QString());  // a record of another project must not matter
  GetAppOption().Project().LastOpenPages->Items(0)->ProjectID = QStringLiteral("other");
  RegisterProjectDisplayFactory({});
  {
    // This manager is opened only to learn the ID of P2, the second page in tree order after P1.
    // The ID comes from the file, so it still names the same page when Open loads the project
    // again below.
    auto probe = NewManager();
    ASSERT_TRUE(probe->OpenProject(nullptr, nullptr, path, false));
    RecordLastOpen(probe->GetDocument()->GetAllPages().at(1)->ID());  // P2
  }
  // Drops whatever was announced so far, so that the single page change counted below can only
  // come from Open.
  events.Clear();
  TFeskProjectTree* tree = Open(path);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  TFeskTreeViewItem* root = tree->TopItem(0);
  // A folder's caption carries its page count, here two for P1 and P2, while a page shows its bare
  // title.
  EXPECT_EQ(Captions(root), QStringList({QStringLiteral("F (2)"), QStringLiteral("P3")}));
  EXPECT_EQ(Captions(root->ChildItem(0)), QStringList({QStringLiteral("P1"), QStringLiteral("P2")}));
  EXPECT_EQ(tree->Selected(), Item(tree, QStringLiteral("P2")));
  EXPECT_EQ(tree->GetCurrentOpenPage(), Node(QStringLiteral("P2")));
  // Selecting the item and opening the page must not each announce the change, hence exactly one
  // event.
  EXPECT_EQ(events.CallsOf(QStringLiteral("DoProjectPageChangeEvent PmNone")).size(), 1);
  EXPECT_EQ(events.LastPage, Node(QStringLiteral("P2")));
  EXPECT_EQ(tree->GetProjectStatus(), TProjectStatus::psNormal);
}

TEST_F(ProjectTreeTest, ProjectWithoutPagesSelectsTheRootAndAsksForAFirstPageOnce) {
  // The callback empties the main module while the project is being made, so the file on disk has
  // a root but no pages.
  const QString path = MakeProject(QStringLiteral("Empty"), TFeskPlatform::MtWeb,
                                   [](TFeskDocument* d) { d->GetMainModule()->RemoveAllNode(true); });
  RegisterProjectDisplayFactory({});
  manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  RecordingSimpleTree simple(panel, manager.get());
  simple.LoadProject(true);
  // With no page to fall back on, the selection goes to the root item, which is the one top-level
  // item.
  EXPECT_EQ(simple.Selected(), simple.TopItem(0));
  EXPECT_EQ(simple.actions, QList<TProjectAction>({A::paCreateSpecialPage}));

  // The editable tree answers by creating a page there and opening it.
  TFeskProjectTree* tree = Open(path);
  // Open works through the same manager member, so the document is fetched from it again here
  // instead of being kept from before.
  ASSERT_EQ(manager->GetDocument()->GetAllPageCount(), 1);
  EXPECT_EQ(manager->GetDocument()->GetFirstPage()->Title(), QStringLiteral("Page"));
  EXPECT_EQ(tree->GetCurrentOpenPage(), manager->GetDocument()->GetFirstPage());
}

TEST_F(ProjectTreeTest, LastOpenPageUnderAHiddenFolderIsNotSelected) {
  const QString path = MakeProject(QStringLiteral("Hidden"), TFeskPlatform::MtWeb, [](TFeskDocument* d) {
    TFeskModule* hidden = d->AddModule(d->GetMainModule(), QStringLiteral("H"));
    d->AddPage(hidden, QStringLiteral("P4"));
    // The flag is set on H alone. P4 is not marked itself, so it can only end up hidden because of
    // its parent.
    hidden->SetIsShowNode(false);
  });
  RegisterProjectDisplayFactory({});
  manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  // The record names a page that exists in this project, so only the check for visibility can keep
  // it from being selected.
  RecordLastOpen(Node(QStringLiteral("P4"))->ID());
  TFeskSimpleProjectTree simple(panel, manager.get());
  simple.LoadProject(false);
  // The fallback is the first visible page rather than the root, unlike in a project that has no
  // pages.
  EXPECT_EQ(simple.Selected(), simple.FindTreeViewItem(Node(QStringLiteral("P1"))));
  EXPECT_TRUE(simple.FindTreeViewItem(Node(QStringLiteral("P4")))->isHidden());
  EXPECT_TRUE(simple.FindTreeViewItem(Node(QStringLiteral("H")))->isHidden());
}

TEST_F(ProjectTreeTest, CommandsChangeTheTreeAndTheDocumentTogether) {
  const QString path = MakeProject(QStringLiteral("Commands"));
  // Each case gets a newly opened tree and may therefore assume F with P1 and P2, and P3 after it.
  // A failed ASSERT inside a case returns from its lambda only, so the loop still goes on to the
  // next case.
  struct Case {
    const char* name;
    std::function<void(ProjectTreeTest&, TFeskProjectTree*)> run;
  };
  const std::vector<Case> cases = {
      {"new page after a clicked page goes last into its folder, opens and renames",
       [](ProjectTreeTest& t, TFeskProjectTree* tree) {
         Click(tree, t.Item(tree, QStringLiteral("P1")));
         TFeskAbstractNode* page = tree->ExecuteAction(A::paNewPage);
         ASSERT_NE(page, nullptr);
         // P1 is the clicked page, yet the new one lands after P2: the click picks the folder, not
         // the position. The next case uses the command that does follow the position.
         EXPECT_EQ(Titles(t.Node(QStringLiteral("F"))), QStringList({"P1", "P2", "Page"}));
         EXPECT_EQ(tree->GetCurrentOpenPage(), page);
         EXPECT_EQ(t.events.LastPage, page);
         TFeskTreeViewItem* item = tree->FindTreeViewItem(page);
         // The new page is left in rename mode with its default title already in the editor, so a
         // user can type over it at once.
         EXPECT_TRUE(item->IsEditStatus());
         EXPECT_EQ(tree->EditingItem(), item);
         EXPECT_EQ(tree->RenameEditor()->text(), QStringLiteral("Page"));
         // The folder's caption has to be refreshed as well when a page is added, from "F (2)" to
         // "F (3)".
         EXPECT_EQ(Captions(tree->TopItem(0)).first(), QStringLiteral("F (3)"));
       }},
      {"insert page goes directly before the clicked page",
       [](ProjectTreeTest& t, TFeskProjectTree* tree) {
         Click(tree, t.Item(tree, QStringLiteral("P1")));
         ASSERT_NE(tree->ExecuteAction(A::paInsertPage), nullptr);
         // The order is checked twice, first in the document and then in the items, because a
         // command that updates only one of them would leave the two out of step.
         EXPECT_EQ(Titles(t.Node(QStringLiteral("F"))), QStringList({"Page", "P1", "P2"}));
         EXPECT_EQ(Captions(t.Item(tree, QStringLiteral("F"))), QStringList({"Page", "P1", "P2"}));
       }},
      {"new folder on a root page goes green into the root",
       [](ProjectTreeTest& t, TFeskProjectTree* tree) {
         Click(tree, t.Item(tree, QStringLiteral("P3")));
         TFeskAbstractNode* folder = tree->ExecuteAction(A::paNewModule);
         ASSERT_NE(folder, nullptr);
         // P3 lies directly under the root, so the folder is appended there, after P3, and not
         // inside F.
         EXPECT_EQ(Titles(t.manager->GetDocument()->GetMainModule()), QStringList({"F", "P3", "Folder"}));
         EXPECT_EQ(folder->PageStatus(), TFeskPageStatus::psGreen);
         EXPECT_EQ(tree->FindTreeViewItem(folder)->IconType(), TTreeIconType::titFolderGreen);
       }},
      {"clone with branch copies the folder and its pages under unique titles",
       [](ProjectTreeTest& t, TFeskProjectTree* tree) {
         Click(tree, t.Item(tree, QStringLiteral("F")));
         tree->ExecuteAction(A::paClone);
         TFeskMainModule* main = t.manager->GetDocument()->GetMainModule();
         // The copy is placed right behind its source, ahead of P3. Its title F is taken among its
         // siblings, so it becomes F1, while the pages inside keep P1 and P2.
         ASSERT_EQ(Titles(main), QStringList({"F", "F1", "P3"}));
         EXPECT_EQ(Titles(main->AllNodeItems().at(1)), QStringList({"P1", "P2"}));
         // Equal titles are allowed here but equal IDs are not: links and last-open records refer
         // to pages by ID, so a copy needs its own.
         EXPECT_NE(main->AllNodeItems().at(1)->AllNodeItems().at(0)->ID(), t.Node(QStringLiteral("P1"))->ID());
         // Cloning must return the status to normal, since a tree left in the cloning state
         // refuses nearly all commands, as the busy column of the rules table below shows.
         EXPECT_EQ(tree->GetProjectStatus(), TProjectStatus::psNormal);
       }},
      {"clone without branch of two linked pages re-targets the link between the clones",
       [](ProjectTreeTest& t, TFeskProjectTree* tree) {
         auto* p1 = static_cast<TFeskPage*>(t.Node(QStringLiteral("P1")));
         auto* p2 = static_cast<TFeskPage*>(t.Node(QStringLiteral("P2")));
         // Writes a control with one link straight into the page data of P1, aimed at P2 by its
         // ID, so that both ends of the link are among the cloned pages.
         pugi::xml_node control = p1->GetPageDocument()->GetControlsData().append_child("control");
         SetAttrStr(control, QStringLiteral("controlID"), QStringLiteral("btn"));
         SetAttrStr(control.append_child("links").append_child("link"), QStringLiteral("targetPageID"), p2->ID());
         Click(tree, t.Item(tree, QStringLiteral("P1")));
         // The control modifier adds P2 to the selection instead of replacing P1.
         Click(tree, t.Item(tree, QStringLiteral("P2")), Qt::ControlModifier);
         tree->ExecuteAction(A::paClone);
         const TFeskNodeList children = t.Node(QStringLiteral("F"))->AllNodeItems();
         const QStringList titles = Titles(t.Node(QStringLiteral("F")));
         ASSERT_EQ(titles.size(), 4);
         EXPECT_EQ(titles.mid(0, 2), QStringList({"P1", "P2"}));
         // The titles of the clones are not fixed here, only that all four differ: a set drops
         // duplicates, so its size falls below 4 if two are equal.
         EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), 4);
         QString target;
         // Index 2 is the clone of P1 and index 3 the clone of P2. P1 had a single link, so the
         // last one visited is the one wanted. Had the link been copied unchanged, target would
         // still hold the ID of the original P2.
         static_cast<TFeskPage*>(children[2])->GetPageDocument()->TraversalAllLink(
             [&](const QString&, pugi::xml_node link) { target = GetAttrStr(link, QStringLiteral("targetPageID")); });
         EXPECT_EQ(target, children[3]->ID());
         EXPECT_EQ(tree->MultiSelected().size(), 2);
       }},
      {"classifying two pages moves them into a new folder",
       [](ProjectTreeTest& t, TFeskProjectTree* tree) {
         Click(tree, t.Item(tree, QStringLiteral("P1")));
         Click(tree, t.Item(tree, QStringLiteral("P2")), Qt::ControlModifier);
         ASSERT_TRUE(tree->CanExecuteAction(A::paNewClassfiyModule));
         tree->ExecuteAction(A::paNewClassfiyModule);
         tree->UpdatePageItemIndex();
         // The new folder is created inside F, the parent of both pages, and takes them over, so F
         // is left with one child.
         EXPECT_EQ(Titles(t.Node(QStringLiteral("F"))), QStringList({"Folder"}));
         EXPECT_EQ(Titles(t.Node(QStringLiteral("Folder"))), QStringList({"P1", "P2"}));
         EXPECT_EQ(t.Item(tree, QStringLiteral("Folder"))->text(0), QStringLiteral("Folder (2)"));
       }},
      {"Ctrl+Up on a first child is refused, Ctrl+Down moves it",
       [](ProjectTreeTest& t, TFeskProjectTree* tree) {
         Click(tree, t.Item(tree, QStringLiteral("P1")));
         QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier);
         // P1 has no sibling above it, so the key must leave the order alone and must not move the
         // page out of F.
         EXPECT_EQ(Titles(t.Node(QStringLiteral("F"))), QStringList({"P1", "P2"}));
         QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
         EXPECT_EQ(Titles(t.Node(QStringLiteral("F"))), QStringList({"P2", "P1"}));
         EXPECT_EQ(Captions(t.Item(tree, QStringLiteral("F"))), QStringList({"P2", "P1"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFeskProjectTree* tree = Open(path);
    ASSERT_NE(tree, nullptr);
    events.Clear();
    c.run(*this, tree);
  }
}

TEST_F(ProjectTreeTest, DeleteAsksFirstMovesToTheTrashAndOpensANeighbour) {
  const QString path = MakeProject(QStringLiteral("Delete"));
  TFeskProjectTree* tree = Open(path);
  Click(tree, Item(tree, QStringLiteral("P1")));
  {
    // The answerer replies to the confirmation while it is in scope, so each answer is limited to
    // its own block and the "no" cannot carry over to the later deletion.
    ModalAnswerer no(modal::mrNo);
    tree->ExecuteAction(A::paDelete);
    EXPECT_TRUE(no.Showed(QStringLiteral("Are you sure")));
  }
  EXPECT_EQ(Titles(Node(QStringLiteral("F"))), QStringList({"P1", "P2"}));
  {
    ModalAnswerer yes(modal::mrYes);
    tree->ExecuteAction(A::paDelete);
  }
  EXPECT_EQ(Titles(Node(QStringLiteral("F"))), QStringList({"P2"}));
  // Deleting moves the page into the trash module instead of destroying it, so it is gone from F
  // but can still be found in the document.
  EXPECT_EQ(Titles(manager->GetDocument()->GetTrashModule()), QStringList({"P1"}));
  // P1 was the open page, so its removal makes the tree open another one, here the sibling that
  // took its place.
  EXPECT_EQ(tree->GetCurrentOpenPage(), Node(QStringLiteral("P2")));
  // One removal in total also shows that the attempt answered with "no" announced nothing.
  EXPECT_EQ(events.Count(QStringLiteral("DoProjectPageChangeEvent PmRemove")), 1);

  // Deleting every page leaves a new "Page" below the root, open.
  Click(tree, Item(tree, QStringLiteral("F")));
  // F still holds P2, so F and P3 together cover every page that is left, and this deletion would
  // empty the tree.
  Click(tree, Item(tree, QStringLiteral("P3")), Qt::ControlModifier);
  {
    ModalAnswerer yes(modal::mrYes);
    tree->ExecuteAction(A::paDelete);
  }
  EXPECT_EQ(Titles(manager->GetDocument()->GetMainModule()), QStringList({"Page"}));
  EXPECT_EQ(tree->GetCurrentOpenPage(), Node(QStringLiteral("Page")));
  EXPECT_EQ(tree->GetProjectStatus(), TProjectStatus::psNormal);
}

TEST_F(ProjectTreeTest, RenameChecksTheNameAndStoresItTrimmed) {
  const QString path = MakeProject(QStringLiteral("Rename"));
  TFeskProjectTree* tree = Open(path);
  // The loop clicks the same item again and again, which could otherwise start a rename by itself.
  tree->SetIsUseRepeatClickRename(false);
  struct Case {
    QString typed;
    QString stored;
    // Being refused and showing a bubble are separate outcomes: the name of 61 characters is
    // turned down without one, while "a:b" and ".a" do bring it up.
    bool bubble;
  };
  const QString sixtyOne(61, u'n');
  const std::vector<Case> cases = {
      {QStringLiteral("a:b"), QStringLiteral("P1"), true},
      {QStringLiteral(".a"), QStringLiteral("P1"), true},
      {sixtyOne, QStringLiteral("P1"), false},
      {QStringLiteral("  x  "), QStringLiteral("x"), false},
      {QStringLiteral("a,b"), QStringLiteral("a,b"), false},
  };
  TFeskAbstractNode* page = Node(QStringLiteral("P1"));
  TFeskTreeViewItem* item = tree->FindTreeViewItem(page);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Earlier cases may have stored another title, so each one starts from P1 again; a refused
    // name is recognised by that title being unchanged.
    page->SetTitle(QStringLiteral("P1"));
    // Removes the alert of the previous case, so one found after the rename was made by this case.
    // Deleting a null pointer is harmless when there was none.
    delete form->findChild<TPageRenameAlert*>(QString::fromLatin1(TFeskProjectTree::kRenameAlertName));
    Click(tree, item);
    ASSERT_TRUE(item->OnItemRename);
    // Calls the handler directly with the typed text, so the check sees it exactly as given,
    // including the spaces around "x".
    item->OnItemRename(item, c.typed);
    EXPECT_EQ(page->Title(), c.stored);
    EXPECT_EQ(item->text(0), c.stored);
    auto* alert = form->findChild<TPageRenameAlert*>(QString::fromLatin1(TFeskProjectTree::kRenameAlertName));
    EXPECT_EQ(alert != nullptr, c.bubble);
  }
}

TEST_F(ProjectTreeTest, CanExecuteActionFollowsTheRulesForEveryAction) {
  const QString path = MakeProject(QStringLiteral("Rules"));
  FakeDocumentUser user;
  // The user ID matches the one given to lockAll for the team's own lock, while 8 stands for
  // somebody else.
  user.LogIn(QStringLiteral("7"));
  TFeskProjectTree* tree = Open(path);
  // P1 and P2 of F (P1, P2, P4) are selected with P1 clicked; P1 has a child page
  // so cloning without the branch differs.
  manager->GetDocument()->AddPage(Node(QStringLiteral("P1")), QStringLiteral("P1a"));
  manager->GetDocument()->AddPage(Node(QStringLiteral("F")), QStringLiteral("P4"));
  // The pages were added straight to the document, so the tree has to load again before it has
  // items for them.
  tree->LoadProject(true);
  Click(tree, Item(tree, QStringLiteral("P1")));
  Click(tree, Item(tree, QStringLiteral("P2")), Qt::ControlModifier);
  // The last click was on P2. Making P1 the clicked item again, with both still selected, is what
  // lets the move rules see a first child: forward is allowed, backward is not.
  tree->SetCurrentClickItem(Item(tree, QStringLiteral("P1")));
  auto lockAll = [&](int userID) {
    // Covers pages and folders alike, so a command's answer does not depend on which kind of node
    // it looks at.
    for (TFeskAbstractNode* node : manager->GetDocument()->GetAllNodes(
             {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData})) {
      TEnterprisePageLockInfo lock;
      lock.UserID = userID;
      lock.UserName = QStringLiteral("someone");
      node->SetLockEidtorInfo(lock);
    }
  };
  struct Mode {
    const char* name;
    std::function<void()> apply;
  };
  // The modes build on one another and must run in this order. The third has to undo the busy
  // status left by the second, and the fourth relies on the team type set by the third.
  const std::vector<Mode> modes = {
      {"idle personal", [&] { SetCurrentProjectType(TFeskProjectType::ptPersonalProject); }},
      {"busy personal", [&] { tree->SetProjectStatus(TProjectStatus::psCloning); }},
      {"team own lock",
       [&] {
         tree->SetProjectStatus(TProjectStatus::psNormal);
         SetCurrentProjectType(TFeskProjectType::ptTeamProject);
         lockAll(7);
       }},
      {"team foreign lock", [&] { lockAll(8); }},
  };
  // Columns: idle personal, busy personal, team own lock, team foreign lock.
  const std::vector<std::pair<TProjectAction, std::string>> expected = {
      {A::paNewPage, "1010"},          {A::paInsertPage, "1010"},        {A::paNewChildPage, "0000"},
      {A::paNewModule, "1010"},        {A::paNewChildModule, "0000"},    {A::paNewPageFromTemplate, "1010"},
      {A::paMoveNext, "1010"},         {A::paMovePrivious, "0000"},      {A::paCloneSingle, "1010"},
      {A::paCopySingle, "1011"},       {A::paNewClassfiyModule, "1010"}, {A::paDelete, "1010"},
      {A::paClone, "1010"},            {A::paRename, "0000"},            {A::paCopy, "1011"},
      {A::paPaste, "0000"},            {A::paCut, "1010"},               {A::paAddTemplate, "0000"},
      {A::paCopyTo, "1010"},           {A::paMoveTo, "1010"},            {A::paChangePageStatus, "1010"},
      {A::paImportFragment, "0000"},   {A::paLockPage, "0000"},          {A::paUnLockPage, "0000"},
      {A::paUnlockAllPages, "0010"},   {A::paCreateSpecialPage, "1111"}, {A::paImportTemplate, "0000"},
      {A::paShowNode, "1111"},
  };
  // Pins the length of the table, so a row that is lost or added does not go unnoticed.
  ASSERT_EQ(expected.size(), 28u);
  std::vector<std::string> actual(expected.size());
  for (const Mode& mode : modes) {
    mode.apply();
    // Each pass over the modes appends one digit to every action's string, so the position of a
    // digit is the mode. For paCopySingle, "1011" means refused only while busy and still allowed
    // on pages locked by someone else.
    for (size_t i = 0; i < expected.size(); ++i) actual[i] += tree->CanExecuteAction(expected[i].first) ? '1' : '0';
  }
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(actual[i], expected[i].second) << EnumToName(expected[i].first).toStdString();

  // A registered fragment import enables its command for a single selection.
  SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  // The table expects paImportFragment to be refused throughout, as no import was registered then.
  // Registering one is not enough yet, because two pages are still selected.
  RegisterFragmentImport([](TProjectManager*, const QString&) {});
  EXPECT_FALSE(tree->CanExecuteAction(A::paImportFragment));
  Click(tree, Item(tree, QStringLiteral("P3")));
  EXPECT_TRUE(tree->CanExecuteAction(A::paImportFragment));
  // Takes the import away again, as the registration is not tied to this tree and would change the
  // answers for later ones.
  RegisterFragmentImport({});
}

TEST_F(ProjectTreeTest, DisabledFunctionsRunNothingButTheHistoryStillWorks) {
  const QString path = MakeProject(QStringLiteral("Guest"));
  TFeskProjectTree* tree = Open(path);
  Click(tree, Item(tree, QStringLiteral("P1")));
  // The two clicks open P1 and then P3, which gives the history one step to go back over.
  Click(tree, Item(tree, QStringLiteral("P3")));
  ASSERT_EQ(tree->GetCurrentOpenPage(), Node(QStringLiteral("P3")));
  tree->SetFunctionEnabled(false);
  EXPECT_EQ(tree->ExecuteAction(A::paNewPage), nullptr);
  EXPECT_EQ(manager->GetDocument()->GetAllPageCount(), 3);
  // The key has to be blocked just like the direct call above, so the count stays at the three
  // pages of the project.
  QTest::keyClick(tree, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(manager->GetDocument()->GetAllPageCount(), 3);
  // Moving through the history only changes which page is open, so it keeps working in both
  // directions while functions are off.
  QTest::keyClick(tree, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(tree->GetCurrentOpenPage(), Node(QStringLiteral("P1")));
  QTest::keyClick(tree, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(tree->GetCurrentOpenPage(), Node(QStringLiteral("P3")));
}

TEST_F(ProjectTreeTest, HistoryGoesBackAndForwardOverOpenedPages) {
  const QString path = MakeProject(QStringLiteral("History"));
  TFeskProjectTree* tree = Open(path);
  TPageNavigation& history = tree->PageNavigation();
  const QString p1 = Node(QStringLiteral("P1"))->ID();
  const QString p2 = Node(QStringLiteral("P2"))->ID();
  const QString p3 = Node(QStringLiteral("P3"))->ID();
  // Opening the project may already have left entries, so the loop below steps back until none
  // remain. Each call moves the position, which is what ends the loop.
  tree->OpenPage(p1);
  while (history.CanPrevious()) history.GetPreviousPageID();
  tree->OpenPage(p2);
  tree->OpenPage(p3);
  // Oldest first and without the open page itself: with P3 open, the list holds P1 and then P2.
  EXPECT_EQ(history.PreviousPageList(), QStringList({p1, p2}));
  tree->OpenPreviousPage();
  EXPECT_EQ(tree->GetCurrentOpenPage()->ID(), p2);
  // Going back moves one entry across: P2 leaves the back list to become the open page, and P3
  // goes to the forward list.
  EXPECT_EQ(history.PreviousPageList(), QStringList({p1}));
  EXPECT_EQ(history.NextPageList(), QStringList({p3}));
  tree->OpenNextPage();
  EXPECT_EQ(tree->GetCurrentOpenPage()->ID(), p3);
  EXPECT_TRUE(history.NextPageList().isEmpty());
  EXPECT_EQ(history.PreviousPageList(), QStringList({p1, p2}));
  // The forward list is empty now, so another step must change nothing.
  tree->OpenNextPage();
  EXPECT_EQ(tree->GetCurrentOpenPage()->ID(), p3);
}

TEST_F(ProjectTreeTest, OpeningALargePageShowsTheBusyHint) {
  const QString path = MakeProject(QStringLiteral("Large"));
  TFeskProjectTree* tree = Open(path);
  HintWatcher watcher;
  // The watcher is local to this test, so the manager gets the fixture's own listener back at the
  // end, before the watcher goes out of scope.
  manager->Events()->RegisterEvents(&watcher);
  // Only the number of controls matters for the hint, so bare elements without attributes are
  // enough.
  auto fill = [](TFeskAbstractNode* node, int count) {
    pugi::xml_node controls = static_cast<TFeskPage*>(node)->GetPageDocument()->GetControlsData();
    for (int i = 0; i < count; ++i) controls.append_child("control");
  };
  // The two sizes sit on either side of the limit: 200 controls open without the hint, 201 bring
  // it up.
  fill(Node(QStringLiteral("P2")), 200);
  fill(Node(QStringLiteral("P3")), 201);
  // Opening the page that is already open might announce nothing, and then the recorded list would
  // be one entry short.
  ASSERT_NE(tree->GetCurrentOpenPage(), Node(QStringLiteral("P2")));
  tree->OpenPage(static_cast<TFeskPage*>(Node(QStringLiteral("P2"))));
  tree->OpenPage(static_cast<TFeskPage*>(Node(QStringLiteral("P3"))));
  EXPECT_EQ(watcher.hintShown, QList<bool>({false, true}));
  // The hint belongs to the opening alone and must be gone once the call has returned.
  EXPECT_EQ(TPopInfo::Current(), nullptr);
  manager->Events()->RegisterEvents(&events);
}

TEST_F(ProjectTreeTest, SizeTestsFollowPageCountsAndPlatform) {
  struct Case {
    TFeskPlatform platform;
    int pages;
    bool saveAlert;
  };
  // On the web the alert starts at exactly 60 pages, as 59 give none. For mobile the rows show
  // only that 60 is too few and 100 is enough.
  for (const Case& c : {Case{TFeskPlatform::MtWeb, 60, true}, Case{TFeskPlatform::MtMobile, 60, false},
                        Case{TFeskPlatform::MtWeb, 59, false}, Case{TFeskPlatform::MtMobile, 100, true}}) {
    RegisterProjectDisplayFactory({});
    manager = NewManager();
    ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, TFeskProjectParams(c.platform, QSizeF(400, 800))));
    TFeskDocument* document = manager->GetDocument();
    while (document->GetAllPageCount() < c.pages) document->AddPage(document->GetMainModule(), QString());
    // Built inside the loop body, so the tree is destroyed before the next round replaces the
    // manager it points to.
    TFeskProjectTree tree(panel, manager.get());
    EXPECT_EQ(tree.IsSavePropAlert(), c.saveAlert) << c.pages << " " << EnumToName(c.platform).toStdString();
  }
  struct Large {
    int pages;
    int selected;
    bool large;
  };
  // Both numbers count together, and the rows fit a product of 200: 20 x 10 and 40 x 5 are large,
  // while 20 x 9 = 180 and 39 x 5 = 195 are not.
  for (const Large& c : {Large{20, 10, true}, Large{20, 9, false}, Large{40, 5, true}, Large{39, 5, false}}) {
    manager = NewManager();
    ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(400, 800))));
    TFeskDocument* document = manager->GetDocument();
    while (document->GetAllPageCount() < c.pages) document->AddPage(document->GetMainModule(), QString());
    TFeskProjectTree tree(panel, manager.get());
    EXPECT_EQ(tree.IsLargeOperation(c.selected), c.large) << c.pages << "/" << c.selected;
  }
}

TEST_F(ProjectTreeTest, LastOpenRecordsKeepTwentyAndMatchTheProjectIDInAnyCase) {
  const QString path = MakeProject(QStringLiteral("Records"));
  TFeskProjectTree* tree = Open(path);
  TProjectLastOpenPages& records = *GetAppOption().Project().LastOpenPages;
  records.Clear();
  // Fills the list to its limit with projects 0 to 19, none of which is the opened one.
  for (int i = 0; i < 20; ++i) {
    auto* record = new TProjectLastOpenPageBean;
    record->ProjectID = QStringLiteral("project-%1").arg(i);
    record->PageID = QStringLiteral("page");
    records.Add(record);
  }
  tree->OpenPage(static_cast<TFeskPage*>(Node(QStringLiteral("P3"))));
  tree->UpdateLastOpenPage();
  ASSERT_EQ(records.Count(), 20);
  // The new record is the 21st, so the oldest, project-0, is dropped, the rest move up by one and
  // the new one goes last.
  EXPECT_EQ(records[0]->ProjectID, QStringLiteral("project-1"));
  EXPECT_EQ(records[19]->ProjectID, projectID);
  EXPECT_EQ(records[19]->PageID, Node(QStringLiteral("P3"))->ID());

  // Recorded in upper case, the record still names the page to select.
  records.Clear();
  RecordLastOpen(Node(QStringLiteral("P1"))->ID());
  records[0]->ProjectID = projectID.toUpper();
  tree = Open(path);
  EXPECT_EQ(tree->Selected(), Item(tree, QStringLiteral("P1")));
  tree->OpenPage(static_cast<TFeskPage*>(Node(QStringLiteral("P2"))));
  tree->UpdateLastOpenPage();
  // The update has to find the upper-case record as well and change it in place; an exact
  // comparison would add a second one for the same project.
  ASSERT_EQ(records.Count(), 1);
  EXPECT_EQ(records[0]->PageID, Node(QStringLiteral("P2"))->ID());
}

TEST_F(ProjectTreeTest, SavedFileHoldsTheTreeOrderForOtherReaders) {
  const QString path = MakeProject(QStringLiteral("Outside"));
  TFeskProjectTree* tree = Open(path);
  // Reorder through the tree only: P2 above P1, then P3 into F (as a drop would).
  Click(tree, Item(tree, QStringLiteral("P2")));
  QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier);
  // After the key F holds P2, P1. Inserting P3 at index 1 gives P2, P3, P1, and the root is left
  // with F alone.
  tree->MoveItem(Item(tree, QStringLiteral("P3")), Item(tree, QStringLiteral("F")), 1);
  ASSERT_TRUE(manager->Save());

  // Reads the saved file without any of the program's own code. It prints names only for page
  // elements that have an isfolder attribute, two spaces deeper per level, skips other page
  // elements with their contents, and looks through all other tags without adding depth.
  const QString script = QStringLiteral(
      "import sys, zipfile, xml.etree.ElementTree as ET\n"
      "root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('Main.tvlk'))\n"
      "def walk(e, depth):\n"
      "    for c in e:\n"
      "        if c.tag == 'page' and c.get('isfolder') is not None:\n"
      "            print('  ' * depth + c.get('name'))\n"
      "            walk(c, depth + 1)\n"
      "        elif c.tag != 'page':\n"
      "            walk(c, depth)\n"
      "walk(root, 0)\n");
  QProcess python;
  // With -c, argv[0] is the option itself, so the path arrives as argv[1]. The test needs a
  // python3 that can be found on the search path.
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
  ASSERT_TRUE(python.waitForFinished(60000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            QStringList({"F", "  P2", "  P3", "  P1"}));

  tree = Open(path);
  // Loading the file again must give the same order, and the folder's count now includes P3.
  EXPECT_EQ(Captions(tree->TopItem(0)), QStringList({"F (3)"}));
  EXPECT_EQ(Captions(Item(tree, QStringLiteral("F"))), QStringList({"P2", "P3", "P1"}));
}

}  // namespace
}  // namespace tavlo::test
