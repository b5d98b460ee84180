/*
 * Tests the tree component on two levels: its static node functions, run on plain lists of lines,
 * and whole trees made by the factory, painted into images and clicked through a graphics view.
 * The fixture registers the data kinds and installs the message table before its first tree is
 * created. Render saves a picture and also paints the tree before a test reads row, marker, icon
 * or check box areas, so new tests should keep that order.
 */
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "components/base/fesk_factory.h"
#include "components/data/data_kinds.h"
#include "components/data/tree_kind.h"
#include "components/factory_test_support.h"
#include "core/range.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

using TNode = TFeskTreeEx::TNodeData;
using TCheck = TFeskTreeEx::TCheckBoxCheckeState;

// Leading dots give the level, but a line sits at most one level below the line before it. The
// first line therefore stays at 0 whatever its dots, and in "a", "...b", ".c" the three dots count
// as one, making b and c siblings under node 0.
TEST(TreeNodes, LevelsFoldersAndLeaves) {
  struct {
    const char* text;
    QList<int> levels;
    QList<bool> leaves;
    // Independent of leaves: "[+]f" without children is a leaf with a folder icon, and "a" with
    // children has none. "[x]" and "[+ ]" are no folder marks.
    QList<bool> folders;
    QList<int> parents;
  } cases[] = {
      {"..a\nb", {0, 0}, {true, true}, {false, false}, {-1, -1}},
      {"a\n...b\n.c", {0, 1, 1}, {false, true, true}, {false, false, false}, {-1, 0, 0}},
      {"[+]f\ng", {0, 0}, {true, true}, {true, false}, {-1, -1}},
      {"[-]f\n.-x\n..[+]y", {0, 1, 2}, {false, false, true}, {true, false, true}, {-1, 0, 1}},
      {"[x]a\n[+ ]b", {0, 0}, {true, true}, {false, false}, {-1, -1}},
  };
  for (const auto& c : cases) {
    const QList<TNode> nodes = TFeskTreeEx::BuildNodes(QString::fromLatin1(c.text).split(u'\n'));
    ASSERT_EQ(nodes.size(), c.levels.size()) << c.text;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
      EXPECT_EQ(nodes[i].Hierarchy, c.levels[i]) << c.text << " " << i;
      EXPECT_EQ(nodes[i].IsLeaf, c.leaves[i]) << c.text << " " << i;
      EXPECT_EQ(nodes[i].NodeIcon == TFeskTreeEx::TNodeIcon::NiFolder, c.folders[i]) << c.text << " " << i;
      EXPECT_EQ(nodes[i].ParentIndex, c.parents[i]) << c.text << " " << i;
    }
  }
  const QList<TNode> marked = TFeskTreeEx::BuildNodes({QStringLiteral(".-x"), QStringLiteral("[-]--y")});
  EXPECT_EQ(marked[0].NodeText, QStringLiteral("x"));
  EXPECT_EQ(marked[1].NodeText, QStringLiteral("-y"));  // one "-" only, after the folder mark
}

TEST(TreeNodes, TicksGoDownAndUp) {
  // Indexes: a 0, b 1, c 2, d 3, e 4. c and d hang under b; b and e hang under a.
  QList<TNode> nodes = TFeskTreeEx::BuildNodes(
      QStringLiteral("a\n.b\n..c\n..d\n.e").split(u'\n'));
  nodes[0].CheckBoxCheckeState = TCheck::Checked;
  // Both propagate functions start from a state the caller has already set on the given node.
  TFeskTreeEx::PropagateCheckDown(nodes, 0);
  for (const TNode& n : nodes) EXPECT_EQ(n.CheckBoxCheckeState, TCheck::Checked);
  nodes[2].CheckBoxCheckeState = TCheck::NoChecked;
  // c is clear and d still ticked, so b turns half ticked, and a follows because b is neither
  // clear nor fully ticked.
  TFeskTreeEx::PropagateCheckUp(nodes, 2);
  EXPECT_EQ(nodes[1].CheckBoxCheckeState, TCheck::HalfCheacked);
  EXPECT_EQ(nodes[0].CheckBoxCheckeState, TCheck::HalfCheacked);
  nodes[3].CheckBoxCheckeState = TCheck::NoChecked;
  TFeskTreeEx::PropagateCheckUp(nodes, 3);
  EXPECT_EQ(nodes[1].CheckBoxCheckeState, TCheck::NoChecked);
  EXPECT_EQ(nodes[0].CheckBoxCheckeState, TCheck::HalfCheacked);  // "e" is still ticked
}

class TreeKind : public KindsTest {
 protected:
  // This static function hides the base one, so the base setup has to be called explicitly.
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterDataKinds(FeskFactory());
    TFeskMessageStrs strs = BuiltInTable(2);
    // A text may spell a line break as the four characters \r\n; it becomes a real carriage return
    // and line feed before the table is installed.
    for (int i = 0; i < TFeskMessageStrs::Count(); ++i)
      strs[static_cast<TFeskMessageID>(i)].replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    InstallMessageStrs(std::move(strs));
  }

  TFeskTreeEx* Create() {
    auto* tree = dynamic_cast<TFeskTreeEx*>(
        FeskFactory().CreateComponent(QStringLiteral("Tree"), root, &worker, -1));
    EXPECT_NE(tree, nullptr);
    return tree;
  }

  // Paints in the component's own coordinates, so a local point is also the pixel position in the
  // returned image.
  static QImage Render(TFeskComponent* com, const QString& AName) {
    QImage image(com->Size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      com->paint(&painter, nullptr, nullptr);
    }
    image.save(OutputFolder() + QLatin1Char('/') + AName + QStringLiteral(".png"));
    return image;
  }

  // The clickable area of row i; the tests expect it to be empty for a row that is folded away or
  // does not fit.
  static QRectF Area(TFeskComponent* com, int i) { return com->Links()->Items(i)->Area().Coords; }
  static int Grey(const QImage& image, QRect area) {
    int n = 0;
    // QRect's bottom and right are inclusive, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 0xB0;
    return n;
  }
};

TEST_F(TreeKind, PreviewFoldsByMarkerAndDoubleClickAndTicksBoxes) {
  TFeskTreeEx* tree = Create();
  EXPECT_EQ(tree->MeasuredW(), 300);
  EXPECT_EQ(tree->MeasuredH(), 355);
  tree->SetBounds(QRectF(20, 20, 300, 355));
  ASSERT_EQ(tree->Items().size(), 8);
  Render(tree, QStringLiteral("tree_editor"));
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(Area(tree, i).isEmpty()) << i;  // every row in the editor

  QGraphicsView view(&scene);
  view.setSceneRect(0, 0, 375, 667);
  view.resize(420, 720);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Up to here the tree is in its editor state, where folded children still have areas. Root,
  // worker and tree are switched before the next paint, which hides row 7 under the folded row 6.
  root->SetIsEditing(true);
  worker.platform = TFeskPlatform::MtWeb;
  worker.isPreview = true;
  tree->SetIsPreview(true);
  Render(tree, QStringLiteral("tree_preview"));
  EXPECT_FALSE(tree->NodeList()[7].NodeVisiblestate);
  EXPECT_TRUE(Area(tree, 7).isEmpty());

  // The view may place the scene anywhere in its viewport, so a local point goes through scene and
  // view to find the pixel to click.
  const auto at = [&](QPointF local) { return view.mapFromScene(tree->mapToScene(local)); };
  const QRectF marker = tree->NodeList()[6].NodeArea;
  ASSERT_FALSE(marker.isEmpty());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(marker.center()));
  EXPECT_TRUE(tree->NodeList()[7].NodeVisiblestate);
  Render(tree, QStringLiteral("tree_unfolded"));
  EXPECT_FALSE(Area(tree, 7).isEmpty());
  const QRectF row6 = tree->NodeList()[6].ItemArea;
  // This click goes to the row at x 200, not to the marker. The second double click unfolds the
  // row again, leaving row 7 visible for the check box steps.
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(QPointF(200, row6.center().y())));
  EXPECT_FALSE(tree->NodeList()[7].NodeVisiblestate);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(QPointF(200, row6.center().y())));
  EXPECT_TRUE(tree->NodeList()[7].NodeVisiblestate);

  tree->SetCheckBoxVisible(true);
  Render(tree, QStringLiteral("tree_boxes"));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    at(tree->NodeList()[0].CheckBoxArea.center()));
  for (const TNode& n : tree->NodeList()) EXPECT_EQ(n.CheckBoxCheckeState, TCheck::Checked);
  // Row 2 is cleared while row 3 stays ticked, so row 1 above them turns half ticked.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    at(tree->NodeList()[2].CheckBoxArea.center()));
  EXPECT_EQ(tree->NodeList()[1].CheckBoxCheckeState, TCheck::HalfCheacked);
  const QImage half = Render(tree, QStringLiteral("tree_half_ticked"));
  const QRectF box = tree->NodeList()[1].CheckBoxArea;
  EXPECT_EQ(half.pixel(box.center().toPoint()), 0xFF666666u);  // the 3-pixel inset square
  EXPECT_EQ(half.pixel(QPoint(box.left() + 2, box.center().y())), 0xFFFFFFFFu);
  // Clicking a half-ticked box clears it rather than ticking it, and rows 2 and 3 follow.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(box.center()));
  for (int i : {1, 2, 3}) EXPECT_EQ(tree->NodeList()[i].CheckBoxCheckeState, TCheck::NoChecked) << i;
}

TEST_F(TreeKind, LayoutCases) {
  TFeskTreeEx* tree = Create();
  tree->SetSize(QSizeF(300, 100));
  Render(tree, QStringLiteral("tree_short"));
  // Rows 32 high from y = 1: the third ends at 97, the fourth would end below.
  EXPECT_FALSE(Area(tree, 2).isEmpty());
  EXPECT_TRUE(Area(tree, 3).isEmpty());
  EXPECT_TRUE(Area(tree, 7).isEmpty());

  TRange size(30, 5, 32, 1);
  tree->SetIconSize(&size);
  EXPECT_EQ(tree->IconSize()->Value, 30);
  TRange height(20, 16, 180, 1);
  // The row height caps the icon: at 20 high the icon range ends at 18, and the stored 30 is
  // pulled down to that maximum.
  tree->SetItemHeight(&height);
  EXPECT_EQ(tree->IconSize()->Value, 18);
  EXPECT_EQ(tree->IconSize()->Max, 18);

  // Icons hidden, check boxes shown: the text starts 6 right of the box.
  tree->SetMultilineText(QStringLiteral("WWW"));
  tree->SetIconVisible(false);
  tree->SetCheckBoxVisible(true);
  height.Value = 32;
  tree->SetItemHeight(&height);
  const QImage image = Render(tree, QStringLiteral("tree_no_icons"));
  const QRectF boxArea = tree->NodeList()[0].CheckBoxArea;
  // Finds the first column right of the box with a dark pixel in rows 5 to 27. If there is none,
  // textLeft stays -1 and the lower bound fails.
  int textLeft = -1;
  for (int x = static_cast<int>(boxArea.right()) + 1; x < 120 && textLeft < 0; ++x)
    for (int y = 5; y < 28 && textLeft < 0; ++y)
      if (qGray(image.pixel(x, y)) < 0x80) textLeft = x;
  EXPECT_GE(textLeft, boxArea.right() + 6);
  EXPECT_LE(textLeft, boxArea.right() + 9);
}

TEST_F(TreeKind, MarkersIconsAndDashedLines) {
  TFeskTreeEx* tree = Create();
  tree->SetSize(QSizeF(300, 355));
  tree->SetTreeLineVisible(true);
  QImage image = Render(tree, QStringLiteral("tree_lines"));
  const QList<TNode>& nodes = tree->NodeList();
  // Unfolded square (row 1, not selected): a minus; folded (row 6): a plus.
  // Lines off the half pixel blend over two pixels: "dark" takes either half.
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 0xC0; };
  const QRect open = nodes[1].NodeArea.toRect();
  const QRect folded = nodes[6].NodeArea.toRect();
  const int cx = open.left() + 3;  // the vertical bar's left half
  EXPECT_TRUE(dark(open.left() + 4, open.top() + 3));       // the minus
  EXPECT_FALSE(dark(cx, open.top() + 5));                   // no vertical bar
  EXPECT_TRUE(dark(folded.left() + 3, folded.top() + 5));   // the plus's bar
  EXPECT_TRUE(dark(folded.left(), folded.top() + 4));       // the box
  // Folder and file outlines in their icon boxes.
  EXPECT_GT(Grey(image, nodes[0].IconArea.toRect()), 10);
  EXPECT_GT(Grey(image, nodes[2].IconArea.toRect()), 10);
  // The vertical line below the first marker is dashed, on the half pixel of its column.
  const int column = static_cast<int>(open.center().x());
  int on = 0;
  int off = 0;
  const int lastChildY = static_cast<int>(nodes[nodes[0].FChildIndexs.last()].ItemArea.center().y());
  // Starting 2 below the marker and stopping short of the last child's middle keeps the marker's
  // edge and the final branch out of the counts. Both counts must pass 5, so a solid line fails as
  // well as a missing one.
  for (int y = static_cast<int>(open.bottom()) + 2; y < lastChildY - 1; ++y)
    (image.pixel(column, y) == 0xFF666666u ? on : off) += 1;
  EXPECT_GT(on, 5);
  EXPECT_GT(off, 5);

  tree->SetNodeIconStyle(TTreeIconStyle::isArrow);
  image = Render(tree, QStringLiteral("tree_arrows"));
  const QRectF arrow = tree->NodeList()[6].NodeArea;
  EXPECT_EQ(arrow.width(), 13);
  EXPECT_EQ(image.pixel(static_cast<int>(arrow.center().x() - 1), static_cast<int>(arrow.center().y())),
            0xFF666666u);  // filled
}

TEST_F(TreeKind, WritesBackAndReadsOddStoredValues) {
  TFeskTreeEx* tree = Create();
  pugi::xml_node node = tree->GetXmlNode();
  // A fresh tree leaves these values out of its XML; a missing child tests as false in pugixml.
  for (const char* name : {"borderStyle", "iconSize", "iconColor", "iconStyle", "iconVisible", "itemHeight",
                           "checkboxvisible", "treelinevisible"})
    EXPECT_FALSE(node.child(name)) << name;
  tree->SetIconColor(0xFF112233u);
  tree->SetNodeIconStyle(TTreeIconStyle::isArrow);
  tree->SetCheckBoxVisible(true);
  // append_copy copies deeply, so the edits further down do not reach the tree's own node.
  pugi::xml_document copy;
  copy.append_copy(tree->GetXmlNode());
  EXPECT_STREQ(copy.first_child().child("iconStyle").text().get(), "isArrow");
  auto* back = dynamic_cast<TFeskTreeEx*>(FeskFactory().CreateComponent(QStringLiteral("Tree"), root, &worker, -1));
  back->ComXMLToProperty(copy.first_child());
  EXPECT_EQ(back->IconColor(), 0xFF112233u);
  EXPECT_EQ(back->NodeIconStyle(), TTreeIconStyle::isArrow);
  EXPECT_TRUE(back->CheckBoxVisible());
  EXPECT_EQ(back->NodeList().size(), 8);

  copy.first_child().child("iconStyle").text().set("isRound");
  copy.first_child().child("iconColor").text().set("0xFF445566");
  back->ComXMLToProperty(copy.first_child());
  // An unknown style name falls back to the square instead of keeping the arrow read before.
  EXPECT_EQ(back->NodeIconStyle(), TTreeIconStyle::isSquare);
  EXPECT_EQ(back->IconColor(), 0xFF445566u);
}

}  // namespace
}  // namespace tavlo::test
