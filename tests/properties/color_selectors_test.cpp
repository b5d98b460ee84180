/*
 * Tests three sets of colour swatches: a row of recent colours, a row of favourites with an add
 * button, and a fixed grid of 248. The two rows work on a TColorValueList owned by the test:
 * SetColors hands over its address, and adding or deleting a colour changes the list and the
 * swatches together. After a direct change to the list, UpdateBlocks brings the row up to date.
 * Swatches give RGB and alpha apart, and those of the grid give -1 as their alpha.
 */
#include "properties/color_selectors.h"

#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "properties/color_box.h"
#include "toolkit/speed_button.h"

namespace tavlo {
namespace {

std::unique_ptr<TColorValue> Value(TAlphaColor color) {
  auto v = std::make_unique<TColorValue>();
  v->Color = color;
  return v;
}

// Copies the plain colours out in list order, so that a whole list can be compared at once.
std::vector<TAlphaColor> ColorsOf(const TColorValueList& list) {
  std::vector<TAlphaColor> out;
  for (const auto& v : list) out.push_back(v->Color);
  return out;
}

TEST(RecentColorSelectorTest, KnownRgbMovesToTheFrontOpaqueAndTheTwentyFirstDropsTheOldest) {
  // Declared before the row and so destroyed after it, since the row is given the list's address.
  TColorValueList list;
  list.push_back(Value(0xFF00FF00u));
  list.push_back(Value(0xFFFF0000u));
  TRecentColorSelector row;
  row.SetColors(&list);
  ASSERT_EQ(row.Items().size(), 2u);

  // The match goes by RGB: half-transparent red is taken for the red already listed, which moves
  // to the front with full alpha, and no third entry appears.
  row.AddRecentColor(0x80FF0000u);
  EXPECT_EQ(ColorsOf(list), (std::vector<TAlphaColor>{0xFFFF0000u, 0xFF00FF00u}));
  EXPECT_EQ(row.Items()[0]->Color(), 0xFF0000u);
  EXPECT_EQ(row.Items()[0]->Alpha(), 1.f);

  // Eighteen new colours join red and green to make exactly 20. Green was behind red after the
  // move, so it is now the oldest.
  for (TAlphaColor c = 1; c <= 18; ++c) row.AddRecentColor(0xFF000000u | c);
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.back()->Color, 0xFF00FF00u);
  // One more than 20 fits: green falls off the end and red becomes the oldest.
  row.AddRecentColor(0xFF0000FFu);
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.front()->Color, 0xFF0000FFu);
  EXPECT_EQ(list.back()->Color, 0xFFFF0000u);
  ASSERT_EQ(row.Items().size(), 20u);
  // Swatches are 14 wide but placed 13 apart, so neighbours overlap by one pixel; the last starts
  // at 13 x 19 = 247.
  EXPECT_EQ(row.Items()[19]->geometry(), QRect(13 * 19, 2, 14, 14));
}

TEST(FavColorSelectorTest, AddButtonFollowsTheSwatchesAndHidesAtTwentyFour) {
  TColorValueList list;
  // One short of the limit of 24, so the button still shows and a single click fills the row.
  for (int i = 0; i < 23; ++i) list.push_back(Value(0xFF000000u | static_cast<TAlphaColor>(i)));
  TLsColorBox box;
  box.SetColor(0x803366CCu);
  TFavColorSelector row;
  row.SetComboColorBox(&box);
  row.SetColors(&list);
  ASSERT_EQ(row.Items().size(), 23u);
  const QWidget* last = row.Items().back();
  // Twelve swatches go in a line, so index 22 is column 10 of the second line: x = 10 x 22 = 220
  // and y = 2 + 19 = 21.
  EXPECT_EQ(last->geometry(), QRect(10 * 22, 2 + 19, 20, 20));
  EXPECT_FALSE(row.AddButton()->isHidden());
  EXPECT_EQ(row.AddButton()->pos(), QPoint(last->x() + 23, last->y() + 1));

  // The add button takes the box's colour, alpha included.
  QTest::mouseClick(row.AddButton(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(list.size(), 24u);
  EXPECT_EQ(list.back()->Color, 0x803366CCu);
  EXPECT_EQ(row.Items()[23]->Alpha(), 128 / 255.f);
  EXPECT_TRUE(row.AddButton()->isHidden());

  // At 24 a further colour is turned away and the list keeps its size.
  row.AddColor(Value(0xFFFFFFFFu));
  EXPECT_EQ(list.size(), 24u);

  // Removing one brings the button back.
  row.DeleteColor(row.Items()[0]);
  EXPECT_EQ(list.size(), 23u);
  // The entry went with its swatch: colour 0 is gone from the front and colour 1 has moved up.
  EXPECT_EQ(list.front()->Color, 0xFF000001u);
  EXPECT_FALSE(row.AddButton()->isHidden());
}

TEST(FavColorSelectorTest, AFullFirstRowPutsTheButtonAtTheStartOfTheNext) {
  TColorValueList list;
  for (int i = 0; i < 12; ++i) list.push_back(Value(0xFF101010u));
  TFavColorSelector row;
  // Until SetColors gives the row a list, there is no add button to see.
  EXPECT_TRUE(row.AddButton()->isHidden());
  row.SetColors(&list);
  EXPECT_EQ(row.AddButton()->pos(), QPoint(0, 2 + 20));
  list.clear();
  row.UpdateBlocks();
  EXPECT_EQ(row.AddButton()->pos(), QPoint(0, 0));
  EXPECT_FALSE(row.AddButton()->isHidden());
}

TEST(ColorSelectorTest, GridHas248SwatchesAtTheirPlaces) {
  TColorSelector grid;
  ASSERT_EQ(grid.Items().size(), 248u);
  // A set drops duplicates, so 248 entries in it show that no two swatches share a place.
  std::set<std::pair<int, int>> places;
  for (const TColorBlock* b : grid.Items()) {
    EXPECT_EQ(b->size(), QSize(14, 14));
    EXPECT_EQ(b->Alpha(), -1.f);
    places.insert({b->x(), b->y()});
  }
  EXPECT_EQ(places.size(), 248u);
  struct Probe {
    size_t index;
    QPoint pos;
    TAlphaColor rgb;
  };
  // Indexes 0 to 215 are the cube, six blocks of 36 with three blocks across; 216 to 227 are the
  // column and 228 to 247 the greys. Places step by 13: index 215 is column 17, row 11 of the
  // cube, so x = 26 + 17 x 13 = 247 and y = 11 x 13 = 143.
  for (const Probe& p : std::initializer_list<Probe>{
           {0, {26, 0}, 0x000000},          // first block, top left
           {7, {39, 13}, 0x003333},         // column 2, row 2 of the first block
           {36, {104, 0}, 0x330000},        // second block
           {108, {26, 78}, 0x990000},       // second block row, first block
           {215, {247, 143}, 0xFFFFFF},     // last cube swatch
           {216, {0, 0}, 0x000000},         // the colour column
           {224, {0, 104}, 0xFF0000},
           {227, {0, 143}, 0xFF00FF},
           {228, {0, 166}, 0x000000},       // the greys
           {229, {13, 166}, 0x0D0D0D},
           {247, {247, 166}, 0xFFFFFF}}) {
    EXPECT_EQ(grid.Items()[p.index]->pos(), p.pos) << p.index;
    EXPECT_EQ(grid.Items()[p.index]->Color(), p.rgb) << p.index;
  }
  const QImage shot = grid.Items()[224]->MakeScreenshotWithNotScenceScale();
  EXPECT_EQ(shot.size(), QSize(14, 14));
  EXPECT_EQ(shot.pixelColor(7, 7), QColor(Qt::red));
}

TEST(ColorSelectorTest, SelectionKeepsOffGridAndPrefersTheFirstOfEqualSwatches) {
  TColorSelector grid;
  int changes = 0;
  grid.OnChanged = [&](QObject*, TAlphaColor, float, bool) { ++changes; };
  grid.SetColor(0xFF3366u);
  const auto selected = [&] {
    std::vector<size_t> out;
    for (size_t i = 0; i < grid.Items().size(); ++i)
      if (grid.Items()[i]->Selected()) out.push_back(i);
    return out;
  };
  ASSERT_EQ(selected().size(), 1u);
  const size_t before = selected()[0];
  // A colour that no swatch has leaves the earlier selection alone. Neither SetColor call raises
  // OnChanged.
  grid.SetColor(0x123456u);
  EXPECT_EQ(selected(), std::vector<size_t>{before});
  EXPECT_EQ(changes, 0);

  // Black is in the cube (0) and in the column (216): a click on the later one
  // highlights the first.
  grid.show();
  std::optional<std::tuple<TAlphaColor, float, bool>> picked;
  grid.OnChanged = [&](QObject*, TAlphaColor c, float a, bool mouse) { picked = {c, a, mouse}; };
  QTest::mouseClick(grid.Items()[216], Qt::LeftButton, {}, QPoint(7, 7));
  EXPECT_EQ(selected(), std::vector<size_t>{0});
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(*picked, std::make_tuple(TAlphaColor(0), -1.f, true));
}

TEST(ColorSelectorTest, HoverReportsMinusOneOnTheGridAndTheStoredAlphaOnRows) {
  TColorSelector grid;
  std::optional<float> gridAlpha;
  grid.OnHovered = [&](QObject*, TAlphaColor, float a, bool) { gridAlpha = a; };
  // Sent straight to the swatches, so hovering is tested without showing a window or moving a
  // pointer.
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  QCoreApplication::sendEvent(grid.Items()[5], &enter);
  EXPECT_EQ(gridAlpha, -1.f);

  TColorValueList list;
  list.push_back(Value(0x40AABBCCu));
  TFavColorSelector row;
  row.SetColors(&list);
  std::optional<std::pair<TAlphaColor, float>> rowHover;
  row.OnHovered = [&](QObject*, TAlphaColor c, float a, bool) { rowHover = {c, a}; };
  QCoreApplication::sendEvent(row.Items()[0], &enter);
  ASSERT_TRUE(rowHover.has_value());
  EXPECT_EQ(rowHover->first, 0xAABBCCu);
  // The stored alpha byte 0x40 is 64, which gives 64 / 255 or about 0.25, while the colour arrives
  // without it.
  EXPECT_FLOAT_EQ(rowHover->second, 0x40 / 255.f);
}

}  // namespace
}  // namespace tavlo
