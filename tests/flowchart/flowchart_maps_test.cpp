/*
 * Pins down how link lines are routed between page boxes on a flow chart grid. Lay sets up a
 * regular grid and refreshes the maps, which yields a raster of occupied cells and trunk points in
 * the gaps; GetLinkLinePath then routes from an area on one page to another page. Routed lines are
 * remembered until the next layout and push later ones aside, so the order of calls matters. The
 * last test compares raster lookups and walks with a plain byte-per-cell reference.
 */
#include "flowchart/flowchart_maps.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "flowchart/link_line_path.h"
#include "foundation/errors.h"
#include "support/byte_raster.h"

namespace tavlo::test {
namespace {

// Cells of 300 x 500 from (100, 100): page boxes of 200 x 300 whose picture
// starts 48 below the box top; column gaps 100, row gaps 200.
void Lay(TFlowChartMaps& maps, int rows, int columns, const std::function<void(int, int, TCoordItem&)>& tweak = {}) {
  // With two rows and two columns the map is 701 x 1100, and cell (1,1) has its box from (400,
  // 600) to (600, 900) with the picture starting at y = 648.
  maps.SetHorizontalInterval(100);
  maps.SetVerticalInterval(200);
  maps.SetWidth(101 + 300 * columns);
  maps.SetHeight(100 + 500 * rows);
  maps.Coords().SetSize(rows, columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      TCoordItem& cell = maps.Coords().GetItem2(r, c);
      cell.BoundRect = cell.DefaultRect = {100 + 300 * c, 100 + 500 * r, 300 + 300 * c, 400 + 500 * r};
      cell.ActualRect = {100 + 300 * c, 148 + 500 * r, 300 + 300 * c, 400 + 500 * r};
      // Runs after the regular rectangles are set, so a test can override single cells before the
      // map is built.
      if (tweak) tweak(r, c, cell);
    }
  }
  // Must come last, as the raster and trunk points are derived from the sizes and rectangles
  // above. Lines routed earlier no longer count afterwards.
  maps.RefreshMapData();
}

QList<QPoint> Points(const TLinkLinePath& path) {
  QList<QPoint> points;
  for (const TLinkPathPoint& p : path.Points()) points.append(p.Point);
  return points;
}

// Turns points into text such as (200,380)(200,648), so a failed comparison prints both routes in
// full.
std::string Text(const QList<QPoint>& points) {
  std::string text;
  // Appended piece by piece: GCC 12 at -O3 warns falsely about "(" + string.
  for (const QPoint& p : points) {
    text += '(';
    text += std::to_string(p.x());
    text += ',';
    text += std::to_string(p.y());
    text += ')';
  }
  return text;
}

// A grid has one trunk line more than it has columns or rows: 2 x 2 cells give 3 x 3 points. For
// example, x = 350 halves the gap from 300 to 400, and y = 500 the one from 400 to 600.
TEST(FlowChartMapsTest, TrunkPointsLieInTheMiddleOfEveryGapAndMargin) {
  TFlowChartMaps maps;
  Lay(maps, 2, 2);
  const TTrunkPointArray& trunk = maps.TrunkArray();
  ASSERT_EQ(trunk.Width(), 3);
  ASSERT_EQ(trunk.Height(), 3);
  const int xs[] = {50, 350, 650};  // the right margin's 650.5 halves to even
  const int ys[] = {50, 500, 1000};
  for (int c = 0; c < 3; ++c) {
    // GetItem takes the column first, whereas the cells in Lay are addressed row first.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(trunk.GetItem(c, r).Point, QPoint(xs[c], ys[r])) << c << "," << r;
  }
}

// The start area's height picks the exit. The picture of page (0,0) runs from 148 to 400 with its
// middle at 274: an area centred at 365 drops straight to the page below, while one centred at 175
// leaves sideways at x = 250, follows the corridor at 350 and enters the side edge at 774, the
// middle of 648 to 900.
TEST(FlowChartMapsTest, RoutesFollowTheCorridorsAndMoveAsideFromEarlierLines) {
  const auto middleEmpty = [](int, int c, TCoordItem& cell) {
    // An empty BoundRect is enough to take the page out of the way; the cell's other rectangles
    // stay set.
    if (c == 1) cell.BoundRect = {};
  };
  const struct {
    const char* name;
    int rows, columns;
    std::function<void(int, int, TCoordItem&)> tweak;
    bool then;  // routed after the row above, without a refresh
    // The area on the start page where the line begins; the route leaves from one of its edges.
    TFlowRect area;
    // Start row and column, then end row and column, in the order GetLinkLinePath takes them.
    int sr, sc, er, ec;
    QList<QPoint> points;
    // True for the routes that turn through corridors, false for the direct ones.
    bool adjusted;
  } cases[] = {
      {"down to the neighbour from the lower half: straight",
       2,
       2,
       {},
       false,
       {150, 350, 250, 380},
       0,
       0,
       1,
       0,
       {{200, 380}, {200, 648}},
       false},
      {"down to the neighbour from the upper half: via the side corridor",
       2,
       2,
       {},
       false,
       {150, 160, 250, 190},
       0,
       0,
       1,
       0,
       {{250, 175}, {350, 175}, {350, 774}, {300, 774}},
       true},
      {"then the same route moves 20 aside on both corridors",
       2,
       2,
       {},
       true,
       {160, 165, 240, 185},
       0,
       0,
       1,
       0,
       {{240, 175}, {370, 175}, {370, 794}, {300, 794}},
       true},
      {"up to the neighbour from the upper half: straight",
       2,
       2,
       {},
       false,
       {150, 660, 250, 680},
       1,
       0,
       0,
       0,
       {{200, 660}, {200, 400}},
       false},
      {"a loop into its own side edge",
       2,
       2,
       {},
       false,
       {150, 350, 250, 380},
       0,
       0,
       0,
       0,
       {{250, 365}, {350, 365}, {350, 256}, {300, 256}},
       true},
      {"across rows and columns",
       2,
       2,
       {},
       false,
       {150, 350, 250, 380},
       0,
       0,
       1,
       1,
       {{250, 365}, {350, 365}, {350, 500}, {500, 500}, {500, 648}},
       true},
      {"the row neighbour at a height inside its picture: straight",
       2,
       2,
       {},
       false,
       {150, 285, 250, 315},
       0,
       0,
       0,
       1,
       {{250, 300}, {400, 300}},
       false},
      {"the row neighbour above its picture: out sideways, then the corridor above",
       2,
       2,
       {},
       false,
       {150, 120, 250, 140},
       0,
       0,
       0,
       1,
       {{250, 130}, {350, 130}, {350, 50}, {500, 50}, {500, 148}},
       true},
      {"the row neighbour below its picture: out sideways, then the corridor below",
       2,
       2,
       {},
       false,
       {150, 405, 250, 415},
       0,
       0,
       0,
       1,
       {{250, 410}, {350, 410}, {350, 500}, {500, 500}, {500, 400}},
       true},
      {"two rows down in one column is never straight",
       3,
       1,
       {},
       false,
       {150, 350, 250, 380},
       0,
       0,
       2,
       0,
       {{250, 365}, {350, 365}, {350, 1274}, {300, 1274}},
       true},
      {"an empty cell between allows straight",
       1,
       3,
       middleEmpty,
       false,
       {150, 285, 250, 315},
       0,
       0,
       0,
       2,
       {{250, 300}, {700, 300}},
       false},
      {"a page between: out sideways, then round below",
       1,
       3,
       {},
       false,
       {150, 285, 250, 315},
       0,
       0,
       0,
       2,
       {{250, 300}, {350, 300}, {350, 500}, {800, 500}, {800, 400}},
       true},
      {"a one-page chart still loops",
       1,
       1,
       {},
       false,
       {150, 350, 250, 380},
       0,
       0,
       0,
       0,
       {{250, 365}, {350, 365}, {350, 256}, {300, 256}},
       true},
  };
  TFlowChartMaps maps;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Skipping the layout keeps the previous row's line in the cache, so such a row must stay
    // directly below the one it builds on.
    if (!c.then) Lay(maps, c.rows, c.columns, c.tweak);
    const std::unique_ptr<TLinkLinePath> path = maps.GetLinkLinePath(c.area, c.sr, c.sc, c.er, c.ec);
    EXPECT_EQ(Text(Points(*path)), Text(c.points));
    EXPECT_EQ(path->IsAdjustLine(), c.adjusted);
    EXPECT_EQ(path->StartRect(), c.area);
    EXPECT_EQ(path->Items(0).Kind, TLinkPathPointKind::MoveTo);
    // Each point has one link area: the first point gets the start area, the others the segment
    // leading to them.
    EXPECT_EQ(path->LinkArea().size(), path->Count());
  }
  Lay(maps, 2, 2);
  const auto straight = maps.GetLinkLinePath({150, 350, 250, 380}, 0, 0, 1, 0);
  // The start area grows by 1 on each side. The segment from (200, 380) to (200, 648) becomes a
  // strip widened by 2 across and 1 along its direction.
  EXPECT_EQ(straight->LinkArea(), QList<TFlowRect>({{149, 349, 251, 381}, {198, 379, 202, 649}}));
  EXPECT_EQ(maps.TrunkArray().Width(), 3);
  // Even a single page has corridors on both sides, hence two trunk lines each way.
  Lay(maps, 1, 1);
  EXPECT_EQ(maps.TrunkArray().Width(), 2);
  EXPECT_EQ(maps.TrunkArray().Height(), 2);
}

// The corridor at 350 lies between boxes ending at 300 and starting at 400. With 350 taken the
// line tries 370, then 330; the next step of 20 would reach 390, so steps of 10 follow and 340 is
// chosen. Once those run out, a step of 5 gives 345.
TEST(FlowChartMapsTest, ACoveredCorridorShiftsBySteps20Then10Then5InsideTheSideRoomOrStays) {
  QList<int> everyX;
  // Covers each x strictly between 310 and 390, leaving no free shift inside the side room, so the
  // line stays at 350 on top of another.
  for (int x = 311; x <= 389; ++x) everyX.append(x);
  const struct {
    QList<int> taken;
    int x;
  } cases[] = {
      {{}, 350},
      {{350}, 370},
      {{350, 370}, 330},
      {{350, 370, 330}, 340},  // +40 reaches the side room of 40: steps of 10, from the minus side
      {{350, 370, 330, 340}, 380},
      {{350, 370, 330, 340, 380, 320}, 345},
      {everyX, 350},
  };
  TFlowChartMaps maps;
  for (const auto& c : cases) {
    // Laying out anew drops the lines of the previous case, so only those in taken are in the way.
    Lay(maps, 2, 2);
    // From 0 to 1000 the line overlaps the whole vertical stretch of the route, which runs from
    // 175 to 774.
    for (int x : c.taken) maps.LinkLineCaches().AddLine({x, 0}, {x, 1000});
    const auto path = maps.GetLinkLinePath({150, 160, 250, 190}, 0, 0, 1, 0);
    // Only the corridor's x may change; exit and entry heights stay put. The number of taken lines
    // identifies the case on failure.
    EXPECT_EQ(Text(Points(*path)), Text({{250, 175}, {c.x, 175}, {c.x, 774}, {300, 774}})) << c.taken.size();
  }
}

TEST(FlowChartMapsTest, ARouteIntoAWidePageCentredOnACorridorMovesAsOneStraightRun) {
  TFlowChartMaps maps;
  // Page (1,0) spans two columns: its centre lies on the corridor at x = 350.
  Lay(maps, 2, 2, [](int r, int c, TCoordItem& cell) {
    // Box and picture both reach to 600, so the centre is (100 + 600) / 2 = 350, exactly on the
    // corridor.
    if (r == 1 && c == 0) cell.BoundRect.Right = cell.ActualRect.Right = 600;
    // The wide page covers this cell, which therefore must not hold a page of its own.
    if (r == 1 && c == 1) cell.BoundRect = {};
  });
  // The corridor already points at the page's centre, so the route drops to the top edge at 648
  // without another turn. The second call finds this line in place and shifts the whole run, end
  // point included, to 370.
  EXPECT_EQ(Text(Points(*maps.GetLinkLinePath({430, 160, 470, 190}, 0, 1, 1, 0))),
            Text({{430, 175}, {350, 175}, {350, 648}}));
  // The same route beside a line already there.
  EXPECT_EQ(Text(Points(*maps.GetLinkLinePath({430, 160, 470, 190}, 0, 1, 1, 0))),
            Text({{430, 175}, {370, 175}, {370, 648}}));
}

TEST(FlowChartMapsTest, BadGridsFailAsTheRouterSays) {
  TFlowChartMaps maps;
  try {
    Lay(maps, 2, 2, [](int r, int c, TCoordItem& cell) {
      // Its left edge runs through the corner cell (98, 98).
      if (r == 0 && c == 0) cell.BoundRect.Left = 98, cell.BoundRect.Top = 90;
    });
    FAIL() << "no exception";
  } catch (const EAssertionFailed&) {
    // This handler stands before the general one so that an assertion is not mistaken for the
    // expected exception.
    FAIL() << "an assertion instead of the corner message";
  } catch (const Exception& e) {
    // The message says that there is a problem with the strategy generating the flow chart data.
    EXPECT_EQ(e.Message(), QStringLiteral("流程图数据生成策略存在问题"));
  }
  // A zero interval leaves no gap for a corridor, and the refresh refuses it.
  maps.SetHorizontalInterval(0);
  EXPECT_THROW(maps.RefreshMapData(), EAssertionFailed);
  // Restores valid intervals and boxes, so the next two failures come from their arguments alone.
  Lay(maps, 2, 2);
  // Row 2 does not exist in a grid of two rows.
  EXPECT_THROW(maps.GetLinkLinePath({0, 0, 10, 10}, 2, 0, 0, 0), EAssertionFailed);
  // The map is 701 wide, so x runs from 0 to 700 and 701 is the first value outside.
  EXPECT_THROW(maps.FindTrunkPoint({701, 10}, TMoveDirection::mdLeft), EAssertionFailed);
}

TEST(FlowChartMapsTest, TheCompactRasterAnswersLikeTheByteRasterOnEveryCellAndWalk) {
  const struct {
    const char* name;
    int rows, columns;
    std::function<void(int, int, TCoordItem&)> tweak;
  } charts[] = {
      {"two by two", 2, 2, {}},
      {"a page two columns wide", 2, 3,
       [](int r, int c, TCoordItem& cell) {
         if (r == 0 && c == 0) cell.BoundRect.Right = cell.ActualRect.Right = 600;
         if (r == 0 && c == 1) cell.BoundRect = {};
       }},
      {"one page", 1, 1, {}},
  };
  const TMoveDirection directions[] = {TMoveDirection::mdLeft, TMoveDirection::mdUp, TMoveDirection::mdRight,
                                       TMoveDirection::mdDown};
  for (const auto& chart : charts) {
    SCOPED_TRACE(chart.name);
    TFlowChartMaps maps;
    Lay(maps, chart.rows, chart.columns, chart.tweak);
    // Built from the finished maps, so it has to follow Lay.
    const ByteRaster bytes(maps);
    const TMapArray& raster = maps.MapData();
    // Mismatches are counted and checked once; a check per cell could report hundreds of thousands
    // of failures.
    int mismatches = 0;
    for (int y = 0; y < maps.Height(); ++y) {
      for (int x = 0; x < maps.Width(); ++x) mismatches += raster.Items(x, y) != bytes.At(x, y);
    }
    EXPECT_EQ(mismatches, 0);
    int walls = 0;
    for (int x = 0; x < maps.Width(); ++x) {
      // The spans cover the full height, a run from the top margin into the first gap, short hops
      // across the box edges at 100 and 400, and a run through the second row.
      for (const auto& [from, to] : {std::pair{0, maps.Height() - 1}, {0, 500}, {90, 110}, {399, 401}, {500, 1000}}) {
        // The one-page chart is only 600 high, so the span ending at 1000 does not fit.
        if (to >= maps.Height()) continue;
        const bool free = bytes.IsVerticalAvalibleWay({x, from}, {x, to});
        ASSERT_EQ(maps.IsVerticalAvalibleWay({x, from}, {x, to}), free) << x << " " << from << ".." << to;
        walls += !free;
      }
    }
    // Without a single blocked span the comparison above would prove nothing about walls.
    EXPECT_GT(walls, 0);
    // Turns an assertion into an empty result, so both rasters can also be compared on walks that
    // fail.
    const auto walk = [](const std::function<QPoint()>& go) -> std::optional<QPoint> {
      try {
        return go();
      } catch (const EAssertionFailed&) {
        return std::nullopt;
      }
    };
    int failed = 0;
    // Walks start from every seventh cell in both directions, whereas the cell comparison above
    // covers the whole raster.
    for (int y = 0; y < maps.Height(); y += 7) {
      for (int x = 0; x < maps.Width(); x += 7) {
        for (TMoveDirection d : directions) {
          const auto expected = walk([&] { return bytes.FindTrunkPoint({x, y}, d); });
          ASSERT_EQ(walk([&] { return maps.FindTrunkPoint({x, y}, d); }), expected) << x << "," << y;
          failed += !expected.has_value();
        }
      }
    }
    // Walks that leave the raster were compared too.
    EXPECT_GT(failed, 0);
  }
}

}  // namespace
}  // namespace tavlo::test
