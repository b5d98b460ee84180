// The project tree's clipboard through its keys and menu commands, and the
// start of a drag.

#include <QKeyEvent>
#include <QSet>
#include <QTest>

#include "project_tree_fixture.h"

namespace tavlo::test {
namespace {

using A = TProjectAction;

// Each test saves a project with MakeProject and opens it in the real tree, so keys and clicks
// pass through the tree's own event handling. Root reads the manager that Open creates and may be
// called only after it.
class ProjectTreeClipboard : public ProjectTreeFixture {
 protected:
  void Key(TFeskProjectTree* ATree, Qt::Key AKey) { QTest::keyClick(ATree, AKey, Qt::ControlModifier); }
  TFeskAbstractNode* Root() const { return manager->GetDocument()->GetMainModule(); }
  // Every title below the node is taken once.
  static bool TitlesUnique(const TFeskAbstractNode* ANode) {
    // A set drops repeats, so the two sizes agree only when no title occurs twice. Titles lists
    // direct children, so deeper levels are not compared, and a node without children passes.
    const QStringList titles = Titles(ANode);
    return QSet<QString>(titles.begin(), titles.end()).size() == titles.size();
  }
};

// Every case opens the saved file again. The pastes are never saved, so each row starts from F
// with P1 and P2, then P3. Open also replaces the manager, which is why the tree is fetched anew
// in the loop.
TEST_F(ProjectTreeClipboard, CopiesLandAfterTheLastSelectedInsideAFolderOrAtTheTopLevel) {
  const QString path = MakeProject(QStringLiteral("Places"));
  struct Case {
    const char* name;
    QStringList copied;      // selected in this order, then Ctrl+C
    const char* pasteOn;     // clicked before Ctrl+V; null keeps the selection
    const char* parent;      // whose children are checked; null for the root
    QStringList expected;    // the new titles show as "+"
  };
  const Case cases[] = {
      {"after the last selected page", {"P1", "P2"}, nullptr, "F", {"P1", "P2", "+", "+"}},
      {"after a clicked page of the copy", {"P1"}, "P1", "F", {"P1", "+", "P2"}},
      {"inside a folder", {"P3"}, "F", "F", {"P1", "P2", "+"}},
      {"at the top level", {"P1"}, "Project", nullptr, {"F", "P3", "+"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFeskProjectTree* tree = Open(path);
    ASSERT_NE(tree, nullptr);
    // IDs noted before the paste tell old pages from new ones, since the copies have other titles
    // that the table does not spell out.
    QStringList before;
    for (TFeskAbstractNode* node : manager->GetDocument()->GetAllNodes({TNodeDataType::ndtPageData}))
      before << node->ID();
    Click(tree, Item(tree, c.copied.first()));
    // The first click is plain and replaces the selection; the Ctrl clicks add to it, in the order
    // of the table.
    for (qsizetype i = 1; i < c.copied.size(); ++i) Click(tree, Item(tree, c.copied[i]), Qt::ControlModifier);
    Key(tree, Qt::Key_C);
    ASSERT_EQ(tree->ClipboardType(), TClipboardType::CtCopyBranch);
    if (c.pasteOn != nullptr) {
      // "Project" is a marker of the table for the tree's top item, which is reached by position
      // instead of by title.
      TFeskTreeViewItem* target = QString::fromLatin1(c.pasteOn) == QLatin1String("Project") ? tree->TopItem(0)
                                                                                            : Item(tree, c.pasteOn);
      Click(tree, target);
    }
    Key(tree, Qt::Key_V);
    const TFeskAbstractNode* parent = c.parent != nullptr ? Node(c.parent) : Root();
    QStringList shown;
    for (const TFeskAbstractNode* child : parent->AllNodeItems()) {
      // A page whose ID was not there before shows as "+"; folders keep their title. With P1 and
      // P2 copied and the selection kept, F reads P1, P2, +, +.
      shown << (before.contains(child->ID()) || child->NodeDataType() != TNodeDataType::ndtPageData ? child->Title()
                                                                                                   : QStringLiteral("+"));
    }
    EXPECT_EQ(shown, c.expected);
    EXPECT_TRUE(TitlesUnique(parent));
    // The item order is the node order.
    TFeskTreeViewItem* parentItem = c.parent != nullptr ? Item(tree, c.parent) : tree->TopItem(0);
    EXPECT_EQ(Captions(parentItem).size(), parent->AllNodeItems().size());
    // The copy stays on the clipboard.
    EXPECT_EQ(tree->GetClipboardItemIds().size(), c.copied.size());
  }
}

TEST_F(ProjectTreeClipboard, PastingIntoItsOwnBranchIsRefused) {
  const QString path = MakeProject(QStringLiteral("Refused"));
  TFeskProjectTree* tree = Open(path);
  // The page goes straight into the document, so the tree is reloaded before its item is looked
  // up. P1 is then expanded, because Click aims at a row's rectangle and a collapsed child has
  // none.
  manager->GetDocument()->AddPage(Node(QStringLiteral("P1")), QStringLiteral("P1a"));
  tree->LoadProject(true);
  tree->FindTreeViewItem(Node(QStringLiteral("P1")))->setExpanded(true);
  struct Case {
    const char* copied;
    Qt::Key key;
    const char* clicked;
    bool allowed;
  };
  // A copied node may be pasted with itself selected, but not with a node below it selected. A cut
  // node is refused in both places, and accepted at its sibling P2.
  const Case cases[] = {
      {"F", Qt::Key_C, "P1", false},   {"F", Qt::Key_C, "P1a", false}, {"F", Qt::Key_C, "F", true},
      {"P1", Qt::Key_C, "P1", true},   {"P1", Qt::Key_X, "P1", false}, {"P1", Qt::Key_X, "P1a", false},
      {"P1", Qt::Key_X, "P2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.copied) + (c.key == Qt::Key_X ? " cut, " : " copied, ") + c.clicked);
    Click(tree, Item(tree, c.copied));
    Key(tree, c.key);
    Click(tree, Item(tree, c.clicked));
    // Only the availability of the paste is asked and nothing is pasted, so all rows share one
    // tree. Escape then empties the clipboard for the next row.
    EXPECT_EQ(tree->CanExecuteAction(A::paPaste), c.allowed);
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_EQ(tree->ClipboardType(), TClipboardType::CtNone);
  }
}

TEST_F(ProjectTreeClipboard, ACutMovesOnceAndACopyPastesAgainUnderNewTitles) {
  const QString path = MakeProject(QStringLiteral("CutCopy"));
  TFeskProjectTree* tree = Open(path);
  // The ID is kept to show later that the cut page itself moved, and was not recreated under the
  // same title.
  const QString p1 = Node(QStringLiteral("P1"))->ID();
  Click(tree, Item(tree, QStringLiteral("P1")));
  Key(tree, Qt::Key_X);
  EXPECT_TRUE(Item(tree, QStringLiteral("P1"))->IsCutStatus());
  // P3 lies at the top level, so the page leaves F and lands behind P3 under the root.
  Click(tree, Item(tree, QStringLiteral("P3")));
  Key(tree, Qt::Key_V);
  EXPECT_EQ(Titles(Root()), QStringList({"F", "P3", "P1"}));
  EXPECT_EQ(Titles(Node(QStringLiteral("F"))), QStringList({"P2"}));
  EXPECT_EQ(Root()->AllNodeItems().last()->ID(), p1);
  EXPECT_EQ(tree->ClipboardType(), TClipboardType::CtNone);
  EXPECT_FALSE(Item(tree, QStringLiteral("P1"))->IsCutStatus());
  EXPECT_EQ(Captions(tree->TopItem(0)), QStringList({"F (1)", "P3", "P1"}));

  // The same copy twice: two new pages, each with its own ID and title.
  Click(tree, Item(tree, QStringLiteral("P3")));
  Key(tree, Qt::Key_C);
  Key(tree, Qt::Key_V);
  // P3 is selected again, so both pastes start from the same place.
  Click(tree, Item(tree, QStringLiteral("P3")));
  Key(tree, Qt::Key_V);
  // F, P3 and the moved P1 plus two copies make five. Five distinct IDs below show that no copy
  // took over the ID of P3.
  ASSERT_EQ(Root()->AllNodeItems().size(), 5);
  EXPECT_TRUE(TitlesUnique(Root()));
  QSet<QString> ids;
  for (const TFeskAbstractNode* node : Root()->AllNodeItems()) ids.insert(node->ID());
  EXPECT_EQ(ids.size(), 5);
}

TEST_F(ProjectTreeClipboard, ACopyWithoutBranchTakesThePageAlone) {
  const QString path = MakeProject(QStringLiteral("Single"));
  TFeskProjectTree* tree = Open(path);
  manager->GetDocument()->AddPage(Node(QStringLiteral("P1")), QStringLiteral("P1a"));
  tree->LoadProject(true);
  Click(tree, Item(tree, QStringLiteral("P1")));
  ASSERT_TRUE(tree->CanExecuteAction(A::paCopySingle));
  tree->ExecuteAction(A::paCopySingle);
  tree->ExecuteAction(A::paPaste);
  // P1 was still selected at the paste, so its copy lands right behind it: P1, the copy, P2. P1
  // keeps its child P1a, and the copy has none.
  const TFeskNodeList& children = Node(QStringLiteral("F"))->AllNodeItems();
  ASSERT_EQ(children.size(), 3);
  EXPECT_EQ(children[0]->AllNodeItems().size(), 1);
  EXPECT_TRUE(children[1]->AllNodeItems().isEmpty());
}

TEST_F(ProjectTreeClipboard, DraggingMoreThanAHundredItemsIsRefusedWithTheLimitInTheAlert) {
  InstallTreeTexts();
  TFeskMessageStrs strs = MessageStrs();
  // The limit replaces %d in the shown text, so the alert is expected to read 100.
  strs[TFeskMessageID::msgProjectDragCountMoreThanSizeAlert] =
      QStringLiteral("The number of dragged nodes should be no more than %d.");
  InstallMessageStrs(strs);
  const QString path = MakeProject(QStringLiteral("Many"), TFeskPlatform::MtWeb, [](TFeskDocument* document) {
    TFeskModule* many = document->AddModule(document->GetMainModule(), QStringLiteral("Many"));
    many->SetIsExpanded(true);
    // 101 pages, M0 to M100, are one more than the limit allows.
    for (int i = 0; i < 101; ++i) document->AddPage(many, QStringLiteral("M%1").arg(i));
  });
  TFeskProjectTree* tree = Open(path);
  // Clicks are aimed at rows inside the viewport, so the tree is made tall enough for M100 to be
  // reached without scrolling.
  tree->setGeometry(0, 0, 300, 4000);
  Click(tree, Item(tree, QStringLiteral("M0")));
  Click(tree, Item(tree, QStringLiteral("M100")), Qt::ShiftModifier);
  ASSERT_EQ(tree->MultiSelected().size(), 101);
  // The alert is modal and opens while the move event is being handled. The answerer must already
  // be running, or the sendEvent below would not return.
  ModalAnswerer answers(QDialog::Accepted);
  const QPoint from = tree->visualItemRect(Item(tree, QStringLiteral("M0"))).center();
  // The button is pressed and not released, which is why Click cannot be used here.
  QMouseEvent press(QEvent::MouseButtonPress, from, tree->viewport()->mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &press);
  // Twelve pixels exceed Qt's default drag start distance of ten.
  const QPoint to = from + QPoint(0, 12);
  // No button causes a move, so the held left button appears only in the set of pressed buttons.
  QMouseEvent move(QEvent::MouseMove, to, tree->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &move);
  EXPECT_TRUE(answers.Showed(QStringLiteral("The number of dragged nodes should be no more than 100.")));
  EXPECT_TRUE(tree->DragList().isEmpty());
}

}  // namespace
}  // namespace tavlo::test
