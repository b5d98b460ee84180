/*
 * Paints a link line board over a small chart and checks single pixels, so the expected
 * coordinates follow from the cell rectangles set up in the fixture. The maps compute the paths,
 * the line list owns them, and the board reads the list and the display parameters through
 * pointers. Tests change the parameters, the current page or the selected line and then render the
 * scene again at one pixel per unit. The last test sends real mouse events through a view instead
 * of painting.
 */
#include "flowchart/link_line_drawingboard.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include "document/page_tree.h"
#include "flowchart/flowchart_maps.h"
#include "flowchart/page_link_lines.h"
#include "foundation/flowchart_params.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// The 2 x 2 chart with two lines from page A (cell 0,0) and one from page B (cell 0,1).
class DrawingboardTest : public ::testing::Test {
 protected:
  // Cells are 200 x 300, placed 300 apart across and 500 apart down, and ActualRect starts 48
  // lower than BoundRect. Cell (1, 0) therefore has its actual top at 148 + 500 = 648, which is
  // where the straight line from the first area ends.
  void SetUp() override {
    maps.SetHorizontalInterval(100);
    maps.SetVerticalInterval(200);
    maps.SetWidth(701);
    maps.SetHeight(1100);
    maps.Coords().SetSize(2, 2);
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c) {
        TCoordItem& cell = maps.Coords().GetItem2(r, c);
        cell.BoundRect = cell.DefaultRect = {100 + 300 * c, 100 + 500 * r, 300 + 300 * c, 400 + 500 * r};
        cell.ActualRect = {100 + 300 * c, 148 + 500 * r, 300 + 300 * c, 400 + 500 * r};
      }
    }
    maps.RefreshMapData();
    auto straight = maps.GetLinkLinePath({150, 350, 250, 380}, 0, 0, 1, 0);  // (200,380) down to (200,648)
    // The raw pointer is taken before the path is moved into the list, which owns it from then on.
    // It stays usable as long as the list keeps the path.
    straightLine = straight.get();
    lines.AddLinePath(&pageA, std::move(straight));
    lines.AddLinePath(&pageA, maps.GetLinkLinePath({150, 160, 250, 190}, 0, 0, 1, 0));  // via x = 350
    lines.AddLinePath(&pageB, maps.GetLinkLinePath({450, 285, 550, 315}, 0, 1, 0, 0));  // (500,300) left to (300,300)
    board = new TLinkLineDrawingboard(nullptr, &lines);
    board->SetSize({701, 1100});
    board->SetParams(&params);
    // The scene takes ownership of the board. It is declared after the lines and the parameters,
    // so it is destroyed before them and the board never outlives what it points to.
    scene.addItem(board);
  }

  // The board painted offscreen, kept as a PNG in the build for a person to look at.
  QImage Render(const QString& name) {
    QImage image(701, 1100, QImage::Format_ARGB32);
    // A fully transparent start lets the tests read alpha 0 as "nothing was painted here".
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source and target rectangles are equal, so a scene coordinate is also a pixel coordinate.
    scene.render(&painter, QRectF(0, 0, 701, 1100), QRectF(0, 0, 701, 1100));
    painter.end();
    image.save(OutputFolder() + "/flowchart_board_" + name + ".png");
    return image;
  }

  // Gives the strongest alpha in the area, so 0 proves that the whole area is blank. QRect's right
  // and bottom are inclusive: {301, 296, 3, 3} reads columns 301 to 303.
  static int MaxAlpha(const QImage& image, QRect area) {
    int alpha = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
    }
    return alpha;
  }

  TFeskPage pageA{nullptr, "A"};
  TFeskPage pageB{nullptr, "B"};
  TFlowChartMaps maps;
  TDocumentLinkLines lines;
  TLinkLinePath* straightLine = nullptr;
  TFlowChartParams params;
  QGraphicsScene scene;
  TLinkLineDrawingboard* board = nullptr;
};

// A line at coordinate 350 is expected as solid colour in pixel column 349, and likewise 199 for
// 200 and 299 for 300. Full opacity matters, because antialiasing would spread a badly aligned
// line over two half-transparent columns.
TEST_F(DrawingboardTest, LinesDotsAndArrowsArePaintedOnTheirPixels) {
  const QImage image = Render("all");
  EXPECT_EQ(image.pixel(349, 500), 0xFFFF0000u);  // the corridor segment at x = 350
  EXPECT_EQ(image.pixel(199, 500), 0xFFFF0000u);  // a two-point line is its arrow's shaft
  EXPECT_EQ(image.pixel(400, 299), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(150, 365), 0xFFFF0000u);       // the start area's outline
  EXPECT_EQ(image.pixel(197, 380), 0xFFFF0000u);       // inside the 6 x 6 start dot, on the area's edge
  EXPECT_EQ(qAlpha(image.pixel(195, 381)), 0);         // beyond it
  EXPECT_EQ(qAlpha(image.pixel(170, 370)), 0);         // the start area is not filled
  EXPECT_GT(MaxAlpha(image, {301, 296, 3, 3}), 0x80);  // a wing of the arrow head at (300, 300)
  EXPECT_GT(MaxAlpha(image, {301, 300, 3, 3}), 0x80);  // and the other wing
  EXPECT_EQ(MaxAlpha(image, {0, 0, 90, 90}), 0);
}

TEST_F(DrawingboardTest, TheModesAndTheSelectedPageDecideWhichLinesShow) {
  board->SetCurrentPage(&pageA);  // freezing is on by default
  QImage image = Render("page_a_frozen");
  EXPECT_EQ(image.pixel(349, 500), 0xFFFF0000u);
  EXPECT_EQ(MaxAlpha(image, {350, 297, 100, 6}), 0);  // page B's line is gone

  // The board got the address of the parameters once, so a new mode takes effect at the next
  // render without another SetParams call.
  params.SetShowLinkLineMode(TShowLinkLineMode::lmShowSelectPage);
  board->SetCurrentPage(&pageB);
  image = Render("only_page_b");
  EXPECT_EQ(image.pixel(400, 299), 0xFFFF0000u);
  // These two strips cover page A's lines at x = 200 and x = 350, so both must be blank when only
  // page B shows.
  EXPECT_EQ(MaxAlpha(image, {190, 400, 20, 200}), 0);
  EXPECT_EQ(MaxAlpha(image, {340, 400, 20, 200}), 0);

  params.SetShowLinkLineMode(TShowLinkLineMode::lmNone);
  EXPECT_EQ(MaxAlpha(Render("none"), {0, 0, 701, 1100}), 0);
}

// Unselected, the line at x = 200 fills column 199 alone; selected, it also fills 198. The dot
// grows from 6 to 8 pixels around (200, 380), so its left edge moves from 197 to 196.
TEST_F(DrawingboardTest, TheSelectedLineIsTwoPixelsWideOverItsTranslucentStartArea) {
  EXPECT_EQ(qAlpha(Render("unselected").pixel(198, 500)), 0);
  board->SetCurrentPage(&pageA);
  board->SetSelectedLinkLinePath(straightLine);
  const QImage image = Render("selected");
  EXPECT_EQ(image.pixel(198, 500), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(199, 500), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(170, 370), TLinkLineDrawingboard::kSelectedStartFill);
  EXPECT_GT(qAlpha(image.pixel(196, 379)), 0x80);  // the 8 x 8 dot
}

TEST_F(DrawingboardTest, PaintingAnExposedPartGivesTheSamePixelsAsTheWhole) {
  const QImage whole = Render("whole");
  // Some parts cut through a shape, such as the 4 x 4 one that holds just a piece of the arrow
  // head at (300, 300). Skipping a shape that lies only partly in the exposed area would show up
  // here.
  const QRect parts[] = {
      {301, 294, 4, 4}, {340, 450, 20, 100}, {100, 100, 50, 50}, {193, 358, 12, 12}, {290, 760, 20, 40}};
  for (const QRect& part : parts) {
    QImage image(701, 1100, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(part);
    QStyleOptionGraphicsItem option;
    // The exposed rectangle equals the clip, as it would in a partial repaint, and the comparison
    // is limited to that same part.
    option.exposedRect = part;
    board->paint(&painter, &option, nullptr);
    painter.end();
    EXPECT_EQ(image.copy(part), whole.copy(part)) << part.x() << "," << part.y();
  }
}

TEST_F(DrawingboardTest, ClicksAndDoubleClicksReportContentPoints) {
  // The offset separates the two coordinate systems: content point (120, 80) lies at scene point
  // (150, 120), so reporting scene coordinates would fail.
  board->setPos(30, 40);
  QList<std::pair<QPointF, TClickType>> clicks;
  board->OnDrawingboardClick = [&](QObject* sender, QPointF point, TClickType type) {
    EXPECT_EQ(sender, board);
    clicks.append({point, type});
  };
  QGraphicsView view(&scene);
  view.resize(400, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Mapping through the view takes its scroll position into account, which matters because the
  // view is smaller than the scene.
  const QPoint at = view.mapFromScene(board->mapToScene(QPointF(120, 80)));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks[0], std::make_pair(QPointF(120, 80), TClickType::mtClick));
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
  // A double click also involves ordinary presses, so the test asks only that the double click is
  // among the reports, not that it is the sole new one.
  ASSERT_TRUE(clicks.contains(std::make_pair(QPointF(120, 80), TClickType::mtDbClick)));
}

}  // namespace
}  // namespace tavlo::test
