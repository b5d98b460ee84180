// The page thumbnail popup beside the project tree.

#include <QTest>

#include "app/panels/page_zoomer.h"
#include "document/page_tree.h"
#include "project_tree_fixture.h"

namespace tavlo::test {
namespace {

// Switches page thumbnails on for each test and gives pages a picture to show, since a page
// without one keeps the popup hidden.
class PageZoomerTest : public ProjectTreeFixture {
 protected:
  void SetUp() override {
    ProjectTreeFixture::SetUp();
    GetAppOption().Project().IsShowPageThumb = true;
    GetAppOption().IsLeftPanelVisible = true;
  }
  void TearDown() override {
    // The options are shared by the whole test program, so the thumbnail switch is turned off
    // again before the next test.
    GetAppOption().Project().IsShowPageThumb = false;
    ProjectTreeFixture::TearDown();
  }
  static void GiveThumb(TFeskAbstractNode* ANode) {
    QImage thumb(160, 160, QImage::Format_ARGB32);
    thumb.fill(Qt::white);
    static_cast<TFeskPage*>(ANode)->SetThumb(&thumb);
  }
  // Moves the pointer over the item as a user's mouse does.
  static void HoverOver(TFeskTreeView* ATree, TFeskTreeViewItem* AItem) {
    // visualItemRect gives viewport coordinates, so the move has to be sent to the viewport and
    // not to the tree itself.
    QTest::mouseMove(ATree->viewport(), ATree->visualItemRect(AItem).center());
  }
};

TEST_F(PageZoomerTest, HoveringAPageShowsItsThumbnailBesideTheTreeAndAFolderHidesIt) {
  TFeskProjectTree* tree = Open(MakeProject(QStringLiteral("Hover")));
  GiveThumb(Node(QStringLiteral("P1")));
  HoverOver(tree, Item(tree, QStringLiteral("P1")));
  TPageZoomer* zoomer = tree->PageZoomer();
  ASSERT_NE(zoomer, nullptr);
  // The first appearance is waited for, while the later hovers are checked at once.
  ASSERT_TRUE(WaitUntil([&] { return zoomer->isVisible(); }));
  // The picture is 160 pixels square and the popup adds 24 in each direction, which makes 184.
  EXPECT_EQ(zoomer->size(), QSize(184, 184));
  EXPECT_EQ(zoomer->Title(), QStringLiteral("P1"));
  // Placed 6 pixels past the tree's width, level with the tree's top edge in window coordinates.
  EXPECT_EQ(zoomer->pos(), QPoint(tree->width() + 6, tree->mapTo(tree->window(), QPoint(0, 0)).y()));
  HoverOver(tree, Item(tree, QStringLiteral("F")));
  EXPECT_FALSE(zoomer->isVisible());
  // A page without a thumbnail hides it too.
  HoverOver(tree, Item(tree, QStringLiteral("P1")));
  ASSERT_TRUE(zoomer->isVisible());
  HoverOver(tree, Item(tree, QStringLiteral("P2")));
  EXPECT_FALSE(zoomer->isVisible());
}

TEST_F(PageZoomerTest, TheOptionOffShowsNothingAndADenyRectangleKeepsItAway) {
  TFeskProjectTree* tree = Open(MakeProject(QStringLiteral("Deny")));
  auto* page = static_cast<TFeskPage*>(Node(QStringLiteral("P1")));
  GiveThumb(page);
  GetAppOption().Project().IsShowPageThumb = false;
  tree->DisplayThumbInZoomer(page, QRectF());
  // The popup may not have been created yet, so having none counts as showing nothing.
  EXPECT_TRUE(tree->PageZoomer() == nullptr || !tree->PageZoomer()->isVisible());
  GetAppOption().Project().IsShowPageThumb = true;

  tree->DisplayThumbInZoomer(page, QRectF());
  TPageZoomer* zoomer = tree->PageZoomer();
  ASSERT_TRUE(zoomer != nullptr && zoomer->isVisible());
  // The place taken without any restriction; the rectangles in the table are laid out from it, one
  // starting at its centre and one 50 pixels beyond its right edge.
  const QRect place = zoomer->geometry();
  tree->CloseZoomer();
  EXPECT_FALSE(zoomer->isVisible());
  struct Case {
    const char* name;
    QRectF deny;
    bool shown;
  };
  const Case cases[] = {
      {"overlapping", QRectF(place.center(), QSizeF(10, 10)), false},
      {"apart", QRectF(place.right() + 50, place.top(), 10, 10), true},
      {"empty", QRectF(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closing first keeps a popup shown by the previous case from passing as the result of this
    // one.
    tree->CloseZoomer();
    tree->DisplayThumbInZoomer(page, c.deny);
    EXPECT_EQ(zoomer->isVisible(), c.shown);
  }
}

TEST_F(PageZoomerTest, ATeamProjectLeavesRoomForTheEditorAndTheDate) {
  TFeskProjectTree* tree = Open(MakeProject(QStringLiteral("Team")));
  auto* page = static_cast<TFeskPage*>(Node(QStringLiteral("P1")));
  GiveThumb(page);
  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  tree->DisplayThumbInZoomer(page, QRectF());
  ASSERT_NE(tree->PageZoomer(), nullptr);
  // At least the picture's room; wider when the editor's and date's lines need it.
  EXPECT_EQ(tree->PageZoomer()->height(), 232);
  EXPECT_GE(tree->PageZoomer()->width(), 232);
  EXPECT_EQ(tree->PageZoomer()->ModifiedTime(), page->ModifiedDate());
  QImage shot(tree->PageZoomer()->size(), QImage::Format_ARGB32);
  // Starting from transparent means that white at the sampled point can only have been painted by
  // the popup.
  shot.fill(Qt::transparent);
  tree->PageZoomer()->render(&shot);
  // The picture (white) sits in the middle, between the title strip and the two lines.
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, 100), QColor(Qt::white));
}

}  // namespace
}  // namespace tavlo::test
