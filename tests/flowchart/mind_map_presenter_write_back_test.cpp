// Writing an edited map back into a saved project: the shape, order and titles
// of the map, copies with new IDs and their content, the trash list; and a
// binding that cannot be resolved leaves the project exactly as it was.

#include "flowchart/mindmap/mind_map_presenter_write_back.h"

#include "foundation/errors.h"
#include "mind_map_presenter_fixture.h"

namespace tavlo::test {
namespace {

using mindmap::MapTreeIntoProject;
using mindmap::TMindMapTreeNode;
using P = TNodeDataType;

TMindMapTreeNode MapNode(const QString& ATitle, const QString& APageID, bool ASource, bool AModified = false,
                         P AType = P::ndtPageData, std::vector<TMindMapTreeNode> AItems = {}) {
  TMindMapTreeNode node;
  node.Title = ATitle;
  node.PageID = APageID;
  node.IsSourceNode = ASource;
  node.IsModified = AModified;
  node.NodeDataType = AType;
  node.Items = std::move(AItems);
  return node;
}

class MindMapWriteBackTest : public MindMapProjectFixture {
 protected:
  void SetUp() override {
    MindMapProjectFixture::SetUp();
    Open(MakeProject(QStringLiteral("Map")));
  }

  // The map as the project stands: every node a source node.
  TMindMapTreeNode Source(const TFeskAbstractNode* ANode) const {
    TMindMapTreeNode node = MapNode(ANode->Title(), ANode->ID(), true, false, ANode->NodeDataType());
    for (const TFeskAbstractNode* child : ANode->AllNodeItems()) node.Items.push_back(Source(child));
    return node;
  }
  TMindMapTreeNode Root(std::vector<TMindMapTreeNode> AItems) const {
    TFeskAbstractNode* main = Document()->GetMainModule();
    return MapNode(main->Title(), main->ID(), true, false, main->NodeDataType(), std::move(AItems));
  }
};

// B renamed "Bee" then F deleted (A and B into the trash list, B keeping its
// old title), D copied and pasted twice under the root, "N1" made under C, D
// dragged before C, T restored under the root; then saved and opened again.
TEST_F(MindMapWriteBackTest, TheReopenedProjectHasTheMapsShapeTitlesCopiesAndTrash) {
  const QString c = ID("C"), d = ID("D"), t = ID("T"), a = ID("A"), b = ID("B");
  TMindMapTreeNode root = Root({
      MapNode("D", d, true, true),
      MapNode("C", c, true, false, P::ndtPageData, {MapNode("N1", {}, false, true)}),
      MapNode("D", d, false, true),
      MapNode("D", d, false, true),
      MapNode("T", t, true, true),
  });
  root.IsModified = true;
  MapTreeIntoProject(*Document(), root, {a, b});
  Document()->SetIsModified(true);
  ASSERT_TRUE(manager->Save()) << factory.alerts.join(u'\n').toStdString();
  const QString path = manager->FileName();
  Open(path);

  TFeskAbstractNode* main = Document()->GetMainModule();
  EXPECT_EQ(ChildTitles(main), QStringList({"D", "C", "D", "D", "T"}));
  const TFeskNodeList top = main->AllNodeItems();
  ASSERT_EQ(top.size(), 5);
  EXPECT_EQ(top[0]->ID(), d);
  EXPECT_EQ(top[1]->ID(), c);
  EXPECT_EQ(top[4]->ID(), t);
  EXPECT_EQ(ChildTitles(top[1]), QStringList({"N1"}));
  QSet<QString> ids{d, c, t, a, b};
  for (TFeskAbstractNode* node : {top[2], top[3], top[1]->AllNodeItems().first()}) {
    EXPECT_FALSE(ids.contains(node->ID())) << node->Title().toStdString();
    ids.insert(node->ID());
  }
  EXPECT_EQ(ControlsText(static_cast<TFeskPage*>(top[0])), QStringLiteral("d1;d2;"));
  EXPECT_EQ(ControlsText(static_cast<TFeskPage*>(top[2])), QStringLiteral("d1;d2;"));
  EXPECT_EQ(ControlsText(static_cast<TFeskPage*>(top[3])), QStringLiteral("d1;d2;"));
  EXPECT_EQ(ControlsText(static_cast<TFeskPage*>(top[1])), QStringLiteral("c1;"));
  EXPECT_TRUE(top[2]->AllNodeItems().isEmpty());
  EXPECT_EQ(ChildTitles(Document()->GetTrashModule()), QStringList({"A", "B"}));
  EXPECT_EQ(Document()->GetTrashModule()->AllNodeItems()[1]->ID(), b);
  EXPECT_EQ(Node("F"), nullptr);
}

// Each copy is its own page: pasted into two places, with the map's children.
TEST_F(MindMapWriteBackTest, ABranchCopiedTwiceBecomesTwoIndependentBranches) {
  const QString c = ID("C"), d = ID("D"), t = ID("T");
  TFeskAbstractNode* f = Node("F");
  TMindMapTreeNode folder = Source(f);
  folder.Items.push_back(MapNode("C", c, false, true, P::ndtPageData, {MapNode("Page", {}, false, true)}));
  TMindMapTreeNode dNode = MapNode("D", d, true, false, P::ndtPageData,
                                   {MapNode("C", c, false, true, P::ndtPageData, {MapNode("Page", {}, false, true)})});
  MapTreeIntoProject(*Document(), Root({folder, MapNode("C", c, true), dNode}), {t});
  TFeskAbstractNode* first = Node("F")->AllNodeItems().last();
  TFeskAbstractNode* second = Node("D")->AllNodeItems().first();
  ASSERT_NE(first, second);
  EXPECT_NE(first->ID(), c);
  EXPECT_NE(second->ID(), c);
  EXPECT_NE(first->ID(), second->ID());
  EXPECT_EQ(ChildTitles(first), QStringList({"Page"}));
  EXPECT_EQ(ChildTitles(second), QStringList({"Page"}));
  EXPECT_NE(first->AllNodeItems().first(), second->AllNodeItems().first());
  EXPECT_EQ(ControlsText(static_cast<TFeskPage*>(first)), QStringLiteral("c1;"));
}

// A rename marks only what the map changed; the rest keeps its saved mark.
TEST_F(MindMapWriteBackTest, OnlyRenamedAndMovedNodesAreMarkedModified) {
  TMindMapTreeNode root = Source(Document()->GetMainModule());
  root.Items[0].Items[1].Title = QStringLiteral("Bee");
  MapTreeIntoProject(*Document(), root, {ID("T")});
  EXPECT_EQ(Node("Bee")->ID(), root.Items[0].Items[1].PageID);
  EXPECT_TRUE(Node("Bee")->IsModified());
  for (const char* title : {"F", "A", "C", "D"}) EXPECT_FALSE(Node(title)->IsModified()) << title;
  EXPECT_FALSE(Document()->GetMainModule()->IsModified());
}

// Every way a binding can fail: the project keeps its tree and trash exactly.
TEST_F(MindMapWriteBackTest, AnUnresolvableNodeLeavesTheProjectAsItWas) {
  const QString c = ID("C"), d = ID("D"), t = ID("T");
  struct Case {
    const char* name;
    std::function<TMindMapTreeNode()> tree;
    QStringList trash;
    QString message;
  };
  const auto base = [this] { return Source(Document()->GetMainModule()); };
  const std::vector<Case> cases = {
      {"source removed behind the map",
       [&] {
         TMindMapTreeNode root = base();
         root.Items.push_back(MapNode("Gone", "no-such-page", true, true));
         root.Items.push_back(MapNode("New", {}, false, true));
         return root;
       },
       {t},
       "UnKnown Error."},
      {"copy of a removed page",
       [&] {
         TMindMapTreeNode root = base();
         root.Items.insert(root.Items.begin(), MapNode("New", {}, false, true));
         root.Items.push_back(MapNode("Gone", "no-such-page", false, true));
         return root;
       },
       {t},
       "UnKnown Error."},
      {"a node of another kind",
       [&] {
         TMindMapTreeNode root = base();
         root.Items.push_back(MapNode("Master", {}, false, true, P::ndtMasterPageData));
         return root;
       },
       {t},
       "UnKnown Error."},
      {"one page bound twice",
       [&] {
         TMindMapTreeNode root = base();
         root.Items.push_back(MapNode("D", d, true, true));
         return root;
       },
       {t},
       "UnKnown Error."},
      {"a trash item without its page",
       [&] {
         TMindMapTreeNode root = base();
         root.Items[1].Title = QStringLiteral("Renamed");
         return root;
       },
       {t, "no-such-page"},
       "TTrashContent CheckNodes Failed."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const QString before = Snapshot();
    const bool modified = Document()->GetIsModified();
    try {
      MapTreeIntoProject(*Document(), test.tree(), test.trash);
      ADD_FAILURE() << "no failure";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), test.message);
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Document()->GetIsModified(), modified);
    EXPECT_EQ(ID("C"), c);
  }
}

}  // namespace
}  // namespace tavlo::test
