/*
 * Checks the diagram built from a project's page tree: spacing, indents, mind-map alignment,
 * hidden folders, theme colours and the rendered picture. A test adds pages or folders to the
 * fixture's document, has the fixture build a worker in tree or mind-map mode, and then measures
 * the nodes or renders them. The fixture owns one worker at a time and the next build replaces it,
 * so a reference taken from one build must not be used after another. Expected positions are
 * computed from the neighbouring nodes' own sizes, not from fixed coordinates.
 */
#include "export/sitemap/diagram.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "export_fixture.h"
#include "foundation/errors.h"
#include "foundation/rounding.h"

namespace tavlo::test {
namespace {

using namespace tavlo::sitemap;

class SiteMap : public PhoneExportTest {
 protected:
  TFeskDocument* doc() const { return phone->GetDocument(); }
  // Pages below the main folder until the project holds ACount nodes below it.
  void FillTo(int ACount) {
    // The nodes are counted afresh on each pass, so those already there are included. A later call
    // with a larger number adds just the difference, and one with a smaller number adds nothing.
    while (int(PhoneRoot()->GetAllNodes(false, {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData}).size()) <
           ACount) {
      doc()->AddPage(PhoneRoot(), "P");
    }
  }
  // Replaces the worker, which ends the life of the one returned before. Mode, padding and entry
  // page are set before the build runs. A null entry stands for the main folder here, so a build
  // without an entry cannot be tested through this helper.
  TDiagramWorker& Built(TDiagramMode AMode, const TFeskAbstractNode* AEntry = nullptr, bool AShowHidden = false,
                        bool ASelected = false) {
    worker = std::make_unique<TDiagramWorker>();
    worker->SetMode(AMode);
    worker->SetInnerPadding(4);
    worker->SetEntryPage(AEntry != nullptr ? AEntry : PhoneRoot());
    worker->BuildFromProject(AShowHidden, ASelected);
    return *worker;
  }
  static QList<TNode*> All(TDiagramWorker& AWorker) {
    QList<TNode*> nodes;
    AWorker.EnumItems(AWorker.RootNode(), [&](TNode* N) { nodes << N; });
    return nodes;
  }
  std::unique_ptr<TDiagramWorker> worker;
};

TEST_F(SiteMap, GapsFollowThePageCount) {
  // The rows must rise in node count, because they share one document and FillTo can add pages but
  // not take them away.
  const struct {
    int nodes;
    int mind;
    int tree;
  } cases[] = {{49, 12, 8}, {59, 10, 6}, {200, 6, 2}};  // 1 + nodes below the entry
  for (const auto& c : cases) {
    FillTo(c.nodes);
    TDiagramWorker& tree = Built(TDiagramMode::dmTreeView);
    // The entry itself is counted too: 49 nodes below it give 50.
    EXPECT_EQ(tree.AllPageCount(), c.nodes + 1);
    EXPECT_EQ(tree.GetSiblingGap(), c.tree) << c.nodes;
    const QList<TNode*> rows = tree.RootNode()->Items();
    // FillTo hangs its pages directly under the main folder, so the first two children are
    // neighbouring rows. Their tops lie one height plus one gap apart.
    EXPECT_EQ(rows[1]->Y - rows[0]->Y, rows[0]->Height + c.tree) << "tree rows, " << c.nodes;
    TDiagramWorker& mind = Built(TDiagramMode::dmMindMap);
    EXPECT_EQ(mind.GetSiblingGap(), c.mind) << c.nodes;
    const QList<TNode*> kids = mind.RootNode()->Items();
    EXPECT_EQ(kids[1]->Y - kids[0]->Y, kids[0]->Height + c.mind) << "mind-map siblings, " << c.nodes;
  }
}

TEST_F(SiteMap, TreeViewIndentsAndTheCanvasHoldsTheExtents) {
  TFeskAbstractNode* parent = PhoneRoot();
  QList<TFeskAbstractNode*> chain;
  // Each new page becomes the parent of the next, which gives a chain five levels deep.
  for (int level = 1; level <= 5; ++level) chain << (parent = doc()->AddPage(parent, QStringLiteral("L%1").arg(level)));
  TDiagramWorker& tree = Built(TDiagramMode::dmTreeView);
  QList<TNode*> nodes;
  // Follows the last child because the main folder already has a first page ahead of the chain.
  // The root and five levels make six nodes.
  for (TNode* n = tree.RootNode(); n != nullptr; n = n->Items().isEmpty() ? nullptr : n->Items().last()) nodes << n;
  ASSERT_EQ(nodes.size(), 6);
  // Entry i is the step from level i to level i + 1, so the deepest page starts 3 * 58 + 2 * 38 =
  // 250 pixels to the right of the root.
  const double indents[] = {58, 58, 58, 38, 38};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(nodes[i + 1]->X - nodes[i]->X, indents[i]) << "below level " << i;
  EXPECT_EQ(nodes[0]->Height, 30);
  EXPECT_EQ(nodes[1]->Height, 18);
  double right = 0, bottom = 0;
  for (TNode* n : All(tree)) {
    right = std::max(right, n->X + n->Width);
    bottom = std::max(bottom, n->Y + n->Height);
    QFont font(n->Style().FontName);
    font.setPixelSize(12);
    EXPECT_EQ(n->Width, RoundHalfEven(QFontMetricsF(font).horizontalAdvance(n->Title())) + 20);
  }
  // The canvas is the furthest edge plus the padding of 4 set in Built on both sides: a right edge
  // of 300 gives a width of 308.
  EXPECT_EQ(tree.DiagramContent().Width, 2 * 4 + right);
  EXPECT_EQ(tree.DiagramContent().Height, 2 * 4 + bottom);
}

TEST_F(SiteMap, ASingleMindMapChildSitsOnItsParentsLine) {
  TFeskAbstractNode* parent = PhoneRoot();
  for (int level = 1; level <= 5; ++level) parent = doc()->AddPage(parent, QStringLiteral("Only %1").arg(level));
  TDiagramWorker& mind = Built(TDiagramMode::dmMindMap);
  for (TNode* n : All(mind)) {
    // The alignment checked here concerns a lone child, so nodes with several children, such as
    // the root with its first page and the chain, are passed over.
    if (n->Items().size() != 1) continue;
    const TNode* c = n->Items().first();
    EXPECT_EQ(c->X, n->X + n->Width + (n->Level() < 3 ? 104 : 52));
    if (c->ShapeKind() == TNodeShapeKind::skBottomLine) {
      // An underlined parent is met at its bottom edge, another shape at half its height. A box at
      // Y 10 with height 20 gives the anchor 20, and an underlined child must have its bottom edge
      // there.
      const double anchor = n->ShapeKind() == TNodeShapeKind::skBottomLine ? n->Y + n->Height : n->Y + n->Height / 2;
      EXPECT_EQ(c->Y + c->Height, RoundHalfEven(anchor)) << "underline, level " << c->Level();
    } else {
      EXPECT_NEAR(c->Y + c->Height / 2, n->Y + n->Height / 2, 0.5) << "centre line, level " << c->Level();
    }
  }
  QList<TNode*> nodes;
  for (TNode* n = mind.RootNode(); n != nullptr; n = n->Items().isEmpty() ? nullptr : n->Items().last()) nodes << n;
  ASSERT_EQ(nodes.size(), 6);
  // The first five nodes of the chain, root first. The height stops shrinking at index 3, which is
  // also where the shape changes from a box to an underline.
  const double heights[] = {40, 28, 20, 16, 16};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(nodes[i]->Height, heights[i]);
  EXPECT_EQ(nodes[3]->ShapeKind(), TNodeShapeKind::skBottomLine);
  EXPECT_EQ(nodes[2]->ShapeKind(), TNodeShapeKind::skRoundRectangle);
}

TEST_F(SiteMap, AHiddenFolderDropsItsSubtreeUnlessShownOrSelected) {
  TFeskAbstractNode* folder = doc()->AddModule(PhoneRoot(), "Hidden");
  doc()->AddPage(doc()->AddPage(folder, "A"), "B");
  folder->SetIsShowNode(false);
  const int all = 1 + 1 + 3;  // the main folder, its first page, the folder's subtree
  // The hidden folder goes together with both pages nested in it, so 5 - 3 = 2 nodes remain.
  EXPECT_EQ(All(Built(TDiagramMode::dmMindMap)).size(), all - 3);
  EXPECT_EQ(All(Built(TDiagramMode::dmMindMap, nullptr, true)).size(), all);
  EXPECT_EQ(All(Built(TDiagramMode::dmTreeView, nullptr, false, true)).size(), all);
  // No entry: the diagram built before stays.
  worker->SetEntryPage(nullptr);
  // Called on the worker directly, since Built would put the main folder in place of the null
  // entry and start from an empty worker.
  worker->BuildFromProject(false, false);
  EXPECT_EQ(All(*worker).size(), all);
}

TEST_F(SiteMap, ThemesColourEveryNode) {
  doc()->AddPage(PhoneRoot(), "Two");
  TDiagramWorker& mind = Built(TDiagramMode::dmMindMap);
  const struct {
    TWorkerTheme theme;
    QRgb color, color1, stroke, font;
  } themes[] = {
      {TWorkerTheme::wtBlue, 0xFFFFFFFF, 0xFFB7D8FA, 0xFF2979D3, 0xFF000000},
      {TWorkerTheme::wtGreen, 0xFFFFFFFF, 0xFFBDEAA8, 0xFF59B52D, 0xFF000000},
      {TWorkerTheme::wtYellow, 0xFFFFFFFF, 0xFFFFEEAA, 0xFFB08D00, 0xFF000000},
      {TWorkerTheme::wtRed, 0xFFFFFFFF, 0xFFFED6C0, 0xFFE75303, 0xFF000000},
      {TWorkerTheme::wtGrey, 0xFFFFFFFF, 0xFFE4E4E4, 0xFF666666, 0xFF000000},
      {TWorkerTheme::wtBlack, 0xFF999999, 0xFF444444, 0xFF000000, 0xFFFFFFFF},
  };
  for (const auto& t : themes) {
    // The theme is changed on a finished diagram without building again, so the existing nodes
    // must take the new colours.
    mind.SetTheme(t.theme);
    for (TNode* n : All(mind)) {
      EXPECT_EQ(n->Style().Color.rgba(), t.color);
      EXPECT_EQ(n->Style().Color1.rgba(), t.color1);
      EXPECT_EQ(n->Style().StrokeColor.rgba(), t.stroke);
      EXPECT_EQ(n->Style().FontColor.rgba(), t.font);
    }
  }
  // Black: dark grey nodes with white titles in the picture.
  mind.EnumItems(mind.RootNode(), [](TNode* N) { N->Style().IsGradient = false; });
  // The last row of the table leaves the black theme in force. Without the gradient the fill is
  // one flat colour, which allows an exact pixel comparison.
  const QImage picture = RenderDiagram(mind);
  const TNode* root = mind.RootNode();
  EXPECT_EQ(picture.pixel(int(root->X) + 3, int(root->Y + root->Height / 2)), 0xFF444444u);
  int white = 0;
  for (int x = int(root->X); x < int(root->X + root->Width); ++x)
    white += picture.pixel(x, int(root->Y + root->Height / 2)) == 0xFFFFFFFFu ? 1 : 0;
  EXPECT_GT(white, 0) << "white title strokes";
}

TEST_F(SiteMap, TilesGiveThePixelsOfOneRenderAndTheBackgroundMayBeClear) {
  FillTo(440);
  TDiagramWorker& tree = Built(TDiagramMode::dmTreeView);
  // Rows 18 high with a gap of 2 advance by 20 pixels, so 440 of them take about 8800 and the root
  // comes on top. Such a height needs many tiles of 64.
  ASSERT_GT(tree.DiagramContent().Height, 8800);
  // A tile size beyond both dimensions draws the picture in one go, as the reference for the tiled
  // one.
  const QImage whole = RenderDiagram(tree, 100000);
  const QImage tiled = RenderDiagram(tree, 64);
  ASSERT_EQ(whole.size(), QSize(int(tree.DiagramContent().Width), int(tree.DiagramContent().Height)));
  int differ = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      if (whole.pixel(x, y) != tiled.pixel(x, y)) {
        // Keeps the first differing position for the failure message while the count goes on.
        if (differ++ == 0) first = QPoint(x, y);
      }
  EXPECT_EQ(differ, 0) << "64-pixel tiles, first at " << first.x() << "," << first.y() << " "
                       << std::hex << whole.pixel(first) << " " << tiled.pixel(first);
  EXPECT_EQ(whole.pixel(1, 1), 0xFFFFFFFFu);
  tree.DiagramContent().Fill = QColor(255, 255, 255, 0);
  const QImage clear = RenderDiagram(tree, 64);
  EXPECT_EQ(qAlpha(clear.pixel(1, 1)), 0);
  // Clearing the background must leave the nodes opaque.
  EXPECT_EQ(qAlpha(clear.pixel(int(tree.RootNode()->X) + 5, int(tree.RootNode()->Y) + 5)), 255);

  // Too large a picture is refused with its size.
  const struct {
    double w, h;
  } big[] = {{16385, 10}, {10, 20000}, {16384, 16385}};
  // The sizes are written straight into the built diagram, so no huge project is needed. The
  // message must name the size as in "16385 x 10".
  for (const auto& b : big) {
    tree.DiagramContent().Width = b.w;
    tree.DiagramContent().Height = b.h;
    try {
      RenderDiagram(tree);
      ADD_FAILURE() << b.w << "x" << b.h;
    } catch (const EOlvarError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("%1 x %2").arg(b.w).arg(b.h))) << e.Message().toStdString();
    }
  }
}

}  // namespace
}  // namespace tavlo::test
