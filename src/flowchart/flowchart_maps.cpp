/*
 * Routes link lines between page boxes laid out in a grid of cells. RefreshMapData has to run
 * after the grid, size and intervals are set: it draws the box outlines as walls, puts a trunk
 * point in the gaps around the cells and paints trunk rows and columns through them.
 * GetLinkLinePath then picks a route shape from the two cells, looks up corridors in that raster
 * and moves segments that would cover a line already in FLinkLineCaches. Each finished path joins
 * that cache, so the order of the calls influences the routes.
 */
#include "flowchart/flowchart_maps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "flowchart/link_line_path.h"
#include "foundation/assertions.h"
#include "foundation/debug_hooks.h"
#include "foundation/rounding.h"

namespace tavlo {

// --- raster -------------------------------------------------------------------

void TMapArray::SetSize(int AWidth, int AHeight) {
  AssertTrue(AWidth >= 0 && AHeight >= 0);
  FWidth = AWidth;
  FHeight = AHeight;
  FWalls.clear();
  FMaxWallWidth = 0;
  FTrunkRows.clear();
  FTrunkColumns.clear();
}

void TMapArray::CheckCell(int AX, int AY) const {
  AssertTrue(AX >= 0 && AX < FWidth && AY >= 0 && AY < FHeight, QStringLiteral("Raster cell out of range"));
}

bool TMapArray::IsTrunkRow(int AY) const { return std::binary_search(FTrunkRows.begin(), FTrunkRows.end(), AY); }

// Runs are disjoint and sorted by start, so only the last run starting at or before AY can hold
// it. With runs {5,9} and {20,30}, AY 12 steps back to {5,9} and gives -1, while AY 7 gives 9.
int TMapArray::TrunkRunEnd(int AX, int AY) const {
  const auto column = FTrunkColumns.find(AX);
  if (column == FTrunkColumns.end()) return -1;
  const auto& runs = column->second;
  auto it =
      std::upper_bound(runs.begin(), runs.end(), AY, [](int y, const std::pair<int, int>& r) { return y < r.first; });
  if (it == runs.begin()) return -1;
  --it;
  return AY <= it->second ? it->second : -1;
}

bool TMapArray::IsTrunkCell(int AX, int AY) const { return IsTrunkRow(AY) || TrunkRunEnd(AX, AY) >= 0; }

std::int8_t TMapArray::Items(int AX, int AY) const {
  CheckCell(AX, AY);
  // Tested before the walls because trunk paints over them: a cell that is both answers 2.
  if (IsTrunkCell(AX, AY)) return 2;
  const bool wall = AnyWallAt(AX, [&](const TFlowRect& box) {
    // AnyWallAt has already made sure that AX lies between Left and Right, so the top and bottom
    // edges need only a test of the row.
    const bool onColumn = (AX == box.Left || AX == box.Right) && AY >= box.Top && AY <= box.Bottom;
    const bool onRow = (AY == box.Top || AY == box.Bottom);
    return onColumn || onRow;
  });
  return wall ? 1 : 0;
}

// Relies on FWalls being sorted by Left and on FMaxWallWidth being no smaller than any stored
// Right - Left. For AX 500 and a widest box of 120 the scan starts at Left 380 and ends at the
// first box with Left above 500.
template <class F>
bool TMapArray::AnyWallAt(int AX, F AVisit) const {
  // Only boxes starting at most the widest box's width to the left can span AX.
  auto it = std::lower_bound(FWalls.begin(), FWalls.end(), AX - FMaxWallWidth,
                             [](const TFlowRect& box, int left) { return box.Left < left; });
  for (; it != FWalls.end() && it->Left <= AX; ++it) {
    if (AX <= it->Right && AVisit(*it)) return true;
  }
  return false;
}

void TMapArray::SetWallOutline(const TFlowRect& ABox) {
  // Right and Bottom are cells of the outline, not one past it, so they too must lie inside the
  // raster.
  CheckCell(ABox.Left, ABox.Top);
  CheckCell(ABox.Right, ABox.Bottom);
  // Inserting in place keeps the order by Left that AnyWallAt searches on.
  FWalls.insert(std::upper_bound(FWalls.begin(), FWalls.end(), ABox,
                                 [](const TFlowRect& a, const TFlowRect& b) { return a.Left < b.Left; }),
                ABox);
  FMaxWallWidth = std::max(FMaxWallWidth, ABox.Right - ABox.Left);
}

// A trunk row spans the full width, so its Y is all that is stored. A repeated row is ignored,
// which keeps the list sorted and free of duplicates for the binary searches.
void TMapArray::SetTrunkRow(int AY) {
  if (FWidth > 0) CheckCell(0, AY);
  const auto at = std::lower_bound(FTrunkRows.begin(), FTrunkRows.end(), AY);
  if (at == FTrunkRows.end() || *at != AY) FTrunkRows.insert(at, AY);
}

void TMapArray::SetTrunkColumn(int AX, int AFromY, int AToY) {
  // An empty range is accepted and paints nothing; it returns before the cell checks, so its ends
  // may lie outside the raster.
  if (AFromY > AToY) return;
  CheckCell(AX, AFromY);
  CheckCell(AX, AToY);
  auto& runs = FTrunkColumns[AX];
  // Merge with the runs it meets or touches.
  int low = AFromY;
  int high = AToY;
  // The margin of 1 on both sides joins runs that merely touch. Adding 11..19 to {0,10} and
  // {20,30} takes in both and leaves the single run {0,30}, so TrunkRunEnd can rely on disjoint
  // runs.
  auto first = std::lower_bound(runs.begin(), runs.end(), low - 1,
                                [](const std::pair<int, int>& r, int y) { return r.second < y; });
  auto last = first;
  while (last != runs.end() && last->first <= high + 1) {
    low = std::min(low, last->first);
    high = std::max(high, last->second);
    ++last;
  }
  // Erase returns the place where the absorbed runs stood, or where the new one belongs if there
  // were none, so inserting there keeps the order.
  first = runs.erase(first, last);
  runs.insert(first, {low, high});
}

bool TMapArray::IsWallFree(int AX, int AFromY, int AToY) const {
  if (AFromY > AToY) return true;
  CheckCell(AX, AFromY);
  CheckCell(AX, AToY);
  // Any wall cell of the range that no trunk has painted over.
  const auto uncovered = [&](int low, int high) {
    // Expects every cell of low..high to be wall and looks for one without trunk. A whole trunk
    // run is skipped in one jump; an empty range, from a box that lies above or below the tested
    // cells, gives false.
    for (int y = low; y <= high;) {
      const int runEnd = TrunkRunEnd(AX, y);
      if (runEnd >= 0) {
        y = runEnd + 1;
      } else if (IsTrunkRow(y)) {
        ++y;
      } else {
        return true;
      }
    }
    return false;
  };
  return !AnyWallAt(AX, [&](const TFlowRect& box) {
    // On a box's side columns the whole overlap with the range is wall; on a column between them
    // only the Top and Bottom cells are. For the range 0..99 and a box from 40 to 80 that means
    // cells 40..80 or just 40 and 80.
    if (AX == box.Left || AX == box.Right) return uncovered(std::max(AFromY, box.Top), std::min(AToY, box.Bottom));
    for (int y : {box.Top, box.Bottom}) {
      if (y >= AFromY && y <= AToY && uncovered(y, y)) return true;
    }
    return false;
  });
}

// Walls do not stop the search; only trunk cells count. If there is no trunk in the direction, the
// assertion fails rather than an end point being made up.
QPoint TMapArray::FindTrunk(QPoint APoint, TMoveDirection ADirection) const {
  CheckCell(APoint.x(), APoint.y());
  const int x = APoint.x();
  const int y = APoint.y();
  switch (ADirection) {
    case TMoveDirection::mdLeft:
    case TMoveDirection::mdRight: {
      // All cells of a trunk row are trunk, so the point itself is the nearest one.
      if (IsTrunkRow(y)) return APoint;
      const bool left = ADirection == TMoveDirection::mdLeft;
      std::optional<int> found;
      for (const auto& [columnX, runs] : FTrunkColumns) {
        // Passes over columns on the wrong side and those whose runs do not hold y; column x
        // itself stays a candidate for both directions.
        if ((left && columnX > x) || (!left && columnX < x) || TrunkRunEnd(columnX, y) < 0) continue;
        if (!found || (left ? columnX > *found : columnX < *found)) found = columnX;
      }
      AssertTrue(found.has_value(), QStringLiteral("The walk left the raster"));
      return {*found, y};
    }
    case TMoveDirection::mdUp:
    case TMoveDirection::mdDown: {
      const bool up = ADirection == TMoveDirection::mdUp;
      std::optional<int> found;
      const auto take = [&](int candidate) {
        if (!found || (up ? candidate > *found : candidate < *found)) found = candidate;
      };
      if (up) {
        const auto it = std::upper_bound(FTrunkRows.begin(), FTrunkRows.end(), y);
        if (it != FTrunkRows.begin()) take(*std::prev(it));
      } else {
        const auto it = std::lower_bound(FTrunkRows.begin(), FTrunkRows.end(), y);
        if (it != FTrunkRows.end()) take(*it);
      }
      const auto column = FTrunkColumns.find(x);
      if (column != FTrunkColumns.end()) {
        for (const auto& [low, high] : column->second) {
          // A run offers its cell nearest to y. Going up from y 50, the run {10,30} offers 30 and
          // {40,60} offers 50 itself; take keeps the closest of these and the trunk row found
          // above.
          if (up && low <= y) take(std::min(high, y));
          if (!up && high >= y) take(std::max(low, y));
        }
      }
      AssertTrue(found.has_value(), QStringLiteral("The walk left the raster"));
      return {x, *found};
    }
  }
  RaiseUnknownError();
}

// --- grid and trunk points ---------------------------------------------------------

void TPageCoordinateArray::SetSize(int ARow, int AColumn) {
  AssertTrue(ARow >= 0 && AColumn >= 0);
  // Emptied first so that resize makes every cell anew; resizing alone would keep the old contents
  // of the leading cells.
  FDataArray.clear();
  FRow = ARow;
  FColumn = AColumn;
  FDataArray.resize(std::size_t(ARow) * std::size_t(AColumn));
}

TCoordItem& TPageCoordinateArray::GetItem2(int ARow, int AColumn) {
  AssertTrue(ARow >= 0 && ARow < FRow && AColumn >= 0 && AColumn < FColumn, QStringLiteral("Grid cell out of range"));
  // Cells lie row by row: row 2, column 3 of a grid with 5 columns is element 13.
  return FDataArray[std::size_t(AColumn + ARow * FColumn)];
}

const TCoordItem& TPageCoordinateArray::GetItem2(int ARow, int AColumn) const {
  return const_cast<TPageCoordinateArray*>(this)->GetItem2(ARow, AColumn);
}

void TTrunkPointArray::SetSize(int AWidth, int AHeight) {
  AssertTrue(AWidth >= 0 && AHeight >= 0);
  FDataArray.clear();
  FWidth = AWidth;
  FHeight = AHeight;
  FDataArray.resize(std::size_t(AWidth) * std::size_t(AHeight));
}

TTrunkItem& TTrunkPointArray::GetItem(int AX, int AY) {
  // Takes the column first, unlike the grid's GetItem2, which takes the row first.
  AssertTrue(AX >= 0 && AX < FWidth && AY >= 0 && AY < FHeight, QStringLiteral("Trunk point out of range"));
  return FDataArray[std::size_t(AX + AY * FWidth)];
}

const TTrunkItem& TTrunkPointArray::GetItem(int AX, int AY) const {
  return const_cast<TTrunkPointArray*>(this)->GetItem(AX, AY);
}

// --- router --------------------------------------------------------------------------

namespace {
// Dividing by 2.0 keeps the half for the rounding to decide: for 0 and 25 it gets 12.5, which
// integer division would already have cut to 12.
int Half(int AFrom, int ATo) { return RoundHalfEvenInt(AFrom + (ATo - AFrom) / 2.0); }

// Drops points that repeat their predecessor or lie on the straight run
// between their neighbours: a route into a page centred on a corridor has
// such a run, and moving one half of it aside would break the other.
void MergeStraightRuns(TLinkLinePath& APath) {
  // The index stays put after a removal because the next point moves into its place. Point 0 is
  // never dropped.
  for (int i = 1; i < APath.Count();) {
    const QPoint a = APath.Items(i - 1).Point;
    const QPoint b = APath.Items(i).Point;
    // Only a LineTo may go as a repeat; another kind of point is not just the end of a segment.
    bool drop = a == b && APath.Items(i).Kind == TLinkPathPointKind::LineTo;
    if (!drop && i + 1 < APath.Count() && APath.Items(i + 1).Kind == TLinkPathPointKind::LineTo) {
      const QPoint c = APath.Items(i + 1).Point;
      // The product is negative when the line doubles back, and then the turning point must stay.
      // For y 10, 40, 90 it is (-30)*(-50), so 40 is dropped; for 10, 40, 20 it is (-30)*20, so 40
      // is kept.
      const bool vertical = a.x() == b.x() && b.x() == c.x() && (a.y() - b.y()) * (b.y() - c.y()) >= 0;
      const bool horizontal = a.y() == b.y() && b.y() == c.y() && (a.x() - b.x()) * (b.x() - c.x()) >= 0;
      drop = vertical || horizontal;
    }
    if (drop) {
      APath.RemoveItem(i);
    } else {
      ++i;
    }
  }
}

// A line leaves its link area at the edge it heads for, not from the middle of
// the component through its label.
void StartAtAreaEdge(TLinkLinePath& APath, const TFlowRect& AArea) {
  if (APath.Count() < 2 || AArea.IsEmpty()) return;
  const QPoint from = APath.Items(0).Point;
  const QPoint to = APath.Items(1).Point;
  QPoint edge = from;
  // Moves the start only along the first segment, which keeps it straight, and only if that
  // segment leaves the area. With an area from x 100 to 160 and the next point at x 300, the start
  // goes from 130 to 160.
  if (from.y() == to.y() && (to.x() < AArea.Left || to.x() > AArea.Right)) {
    edge.setX(to.x() < from.x() ? AArea.Left : AArea.Right);
  } else if (from.x() == to.x() && (to.y() < AArea.Top || to.y() > AArea.Bottom)) {
    edge.setY(to.y() < from.y() ? AArea.Top : AArea.Bottom);
  }
  APath.SetItem(0, {APath.Items(0).Kind, edge});
}

bool IsOrthogonal(const TLinkLinePath& APath) {
  for (int i = 1; i < APath.Count(); ++i) {
    const QPoint p = APath.Items(i - 1).Point;
    const QPoint q = APath.Items(i).Point;
    if (p.x() != q.x() && p.y() != q.y()) return false;
  }
  return true;
}
}  // namespace

TFlowChartMaps::TFlowChartMaps() = default;
TFlowChartMaps::~TFlowChartMaps() = default;

void TFlowChartMaps::Clear() {
  FTrunkArray.Clear();
  FMapData.Clear();
}

// The order matters. The corner check in BuildTrunkPoints reads the outlines, and BuildTrunkLines
// needs both the points and the outlines. The segment cache goes first because its lines belong to
// the previous layout.
void TFlowChartMaps::RefreshMapData() {
  FLinkLineCaches.Clear();
  FMapData.SetSize(FWidth, FHeight);
  SetBoundRect();
  BuildTrunkPoints();
  BuildTrunkLines();
}

void TFlowChartMaps::SetBoundRect() {
  for (int r = 0; r < FCoordsArray.Row(); ++r) {
    for (int c = 0; c < FCoordsArray.Column(); ++c) {
      const TFlowRect& box = FCoordsArray.GetItem2(r, c).BoundRect;
      if (!box.IsEmpty()) FMapData.SetWallOutline(box);
    }
  }
}

void TFlowChartMaps::CheckMapCorners() const {
  const int hi = FHorizontalInterval;
  const int w = FMapData.Width();
  const int h = FMapData.Height();
  // Four cells just inside the outer margin, with the horizontal interval used on both axes. For
  // an interval of 40 and a raster of 800 by 600 they are (38,38), (761,38), (761,561) and
  // (38,561). An interval below 2 would put the first one outside the raster.
  const QPoint corners[] = {{hi - 2, hi - 2}, {w - hi + 1, hi - 2}, {w - hi + 1, h - hi + 1}, {hi - 2, h - hi + 1}};
  for (const QPoint& corner : corners) {
    if (TMapArray::IsWallWay(FMapData.Items(corner.x(), corner.y()))) {
      RaiseErrorText(QStringLiteral("流程图数据生成策略存在问题"));
    }
  }
}

void TFlowChartMaps::BuildTrunkPoints() {
  AssertTrue(FHorizontalInterval != 0);
  AssertTrue(FVerticalInterval != 0);
  CheckMapCorners();
  const int rows = FCoordsArray.Row();
  const int columns = FCoordsArray.Column();
  const int w = FMapData.Width();
  const int h = FMapData.Height();
  // One point more than cells in each direction, since the gaps at the raster's edges count too.
  // Cells at x 40..380 and 420..760 in a width of 800 give trunk columns at 20, 400 and 780.
  FTrunkArray.SetSize(columns + 1, rows + 1);
  for (int c = 0; c < columns; ++c) {
    // The right edge of the previous column is read from its bottom row and used for all rows, so
    // the cells of a column should share their Left and Right.
    const int a = c == 0 ? 0 : FCoordsArray.GetItem2(rows - 1, c - 1).DefaultRect.Right;
    int b = 0;
    for (int r = 0; r < rows; ++r) {
      const TFlowRect& cell = FCoordsArray.GetItem2(r, c).DefaultRect;
      FTrunkArray.GetItem(c, r).Point = {Half(a, cell.Left), Half(b, cell.Top)};
      // Carries the lower edge of this cell to the next row, whose point lies halfway between the
      // two cells.
      b = cell.Bottom;
    }
    if (rows > 0)
      FTrunkArray.GetItem(c, rows).Point = {Half(a, FCoordsArray.GetItem2(rows - 1, c).DefaultRect.Left), Half(b, h)};
  }
  // The column right of the last cells has no cell of its own, so it borrows the heights of the
  // last column. An empty grid has none to borrow and keeps default points.
  if (columns > 0 && rows > 0) {
    const int a = FCoordsArray.GetItem2(rows - 1, columns - 1).DefaultRect.Right;
    int b = 0;
    for (int r = 0; r < rows; ++r) {
      const TFlowRect& cell = FCoordsArray.GetItem2(r, columns - 1).DefaultRect;
      FTrunkArray.GetItem(columns, r).Point = {Half(a, w), Half(b, cell.Top)};
      b = cell.Bottom;
    }
    FTrunkArray.GetItem(columns, rows).Point = {Half(a, w), Half(b, h)};
  }
  if (!IsTrunkGridAligned()) RaiseUnknownError();
}

// Compares only the top row and the left column, the two lines from which BuildTrunkLines takes
// its x and y values for whole columns and rows.
bool TFlowChartMaps::IsTrunkGridAligned() const {
  if (FTrunkArray.Width() == 0 || FTrunkArray.Height() == 0) return true;
  const QPoint origin = FTrunkArray.GetItem(0, 0).Point;
  for (int c = 0; c < FTrunkArray.Width(); ++c) {
    if (FTrunkArray.GetItem(c, 0).Point.y() != origin.y()) return false;
  }
  for (int r = 0; r < FTrunkArray.Height(); ++r) {
    if (FTrunkArray.GetItem(0, r).Point.x() != origin.x()) return false;
  }
  return true;
}

void TFlowChartMaps::BuildTrunkLines() {
  const int width = FTrunkArray.Width();
  const int height = FTrunkArray.Height();
  // A grid without cells gets no trunk, and FindTrunkPoint then has nothing to find.
  if (width < 2 || height < 2) return;
  // Rows go first and run across walls. The column tests below then treat a wall cell on a trunk
  // row as free, because trunk covers it.
  for (int r = 0; r < height; ++r) FMapData.SetTrunkRow(FTrunkArray.GetItem(0, r).Point.y());
  const int rows = height - 1;
  for (int c = 0; c < width; ++c) {
    const int x = FTrunkArray.GetItem(c, 0).Point.x();
    const QPoint end(FTrunkArray.GetItem(c, rows).Point.x(), FMapData.Height() - 1);
    QPoint prev(x, 0);
    // Each piece between neighbouring points is tested alone, so a box across the gap blocks only
    // that piece. The first piece starts at the raster's top edge; the final one runs past the
    // bottom trunk point, which is why the loop ends at rows - 1.
    for (int r = 1; r <= rows - 1; ++r) {
      const QPoint cur = FTrunkArray.GetItem(c, r).Point;
      if (IsVerticalAvalibleWay(prev, cur)) FMapData.SetTrunkColumn(x, prev.y(), cur.y());
      prev = cur;
    }
    // The raster's last row stays out.
    if (IsVerticalAvalibleWay(prev, end)) FMapData.SetTrunkColumn(x, prev.y(), end.y() - 1);
  }
}

// The row of ATo is not tested and its x is ignored: from y 20 to y 400 the cells 20..399 must be
// free. If ATo is not below AFrom, the range is empty and counts as free.
bool TFlowChartMaps::IsVerticalAvalibleWay(QPoint AFrom, QPoint ATo) const {
  return FMapData.IsWallFree(AFrom.x(), AFrom.y(), ATo.y() - 1);
}

QPoint TFlowChartMaps::FindTrunkPoint(QPoint APoint, TMoveDirection ADirection) const {
  return FMapData.FindTrunk(APoint, ADirection);
}

std::unique_ptr<TLinkLinePath> TFlowChartMaps::GetLinkLinePath(const TFlowRect& AStartRect, int AStartRow,
                                                               int AStartColumn, int AEndRow, int AEndColumn) {
  const TFlowRect s = FCoordsArray.GetItem2(AStartRow, AStartColumn).ActualRect;
  const TFlowRect e = FCoordsArray.GetItem2(AEndRow, AEndColumn).ActualRect;
  const QPoint c = AStartRect.Center();
  // Chooses the side on which the line leaves; a link exactly in the middle of the page goes
  // right.
  const bool isLeft = c.x() < s.Center().x();
  auto path = std::make_unique<TLinkLinePath>();
  path->MoveTo(c);
  path->SetStartRect(AStartRect);
  if (AStartRow == AEndRow && AStartColumn == AEndColumn) {
    GetSelfLinkPath(*path, c, s, isLeft);
  } else if (AStartColumn == AEndColumn) {
    GetSameColumnPath(*path, c, s, e, AStartRow, AEndRow, isLeft);
  } else if (AStartRow == AEndRow) {
    GetSameRowPath(*path, c, s, e, AStartRow, AStartColumn, AEndColumn);
  } else {
    GetCrossPath(*path, c, e, AEndRow > AStartRow, isLeft);
  }
  StartAtAreaEdge(*path, AStartRect);
  AdjustLinePath(*path);
  // Must follow AdjustLinePath: otherwise HasLine would meet the path's own segments and push them
  // aside.
  FLinkLineCaches.AddLinkLine(path.get());
  return path;
}

void TFlowChartMaps::GetSelfLinkPath(TLinkLinePath& APath, QPoint AC, const TFlowRect& AS, bool AIsLeft) const {
  const TMoveDirection side = AIsLeft ? TMoveDirection::mdLeft : TMoveDirection::mdRight;
  // Comes back halfway between the link and the farther of the page's top and bottom edges, which
  // keeps the two ends of the loop apart. On a page from y 100 to 500, a link at 200 returns at
  // 350 and one at 400 returns at 250.
  const QPoint t(AIsLeft ? AS.Left : AS.Right, (AC.y() + (AC.y() < AS.Center().y() ? AS.Bottom : AS.Top)) / 2);
  APath.LineTo(FindTrunkPoint(AC, side));
  // Both searches have to end at the same x, or the segment between them would be slanted.
  APath.LineTo(FindTrunkPoint(t, side));
  APath.LineTo(t);
  APath.SetIsAdjustLine(true);
}

void TFlowChartMaps::GetSameColumnPath(TLinkLinePath& APath, QPoint AC, const TFlowRect& AS, const TFlowRect& AE,
                                       int AStartRow, int AEndRow, bool AIsLeft) const {
  const bool below = AEndRow > AStartRow;
  const int cs = AS.Center().y();
  // The link lies in the half of its page that faces the target.
  const bool facing = below ? cs < AC.y() : cs >= AC.y();
  if (std::abs(AEndRow - AStartRow) == 1 && facing) {
    const QPoint p(AC.x(), below ? AE.Top : AE.Bottom);
    // The straight line needs the link's x to lie within the target's width, give or take a pixel;
    // otherwise the route goes through the corridor. It returns without setting the adjust flag.
    if (AE.Inflated(1, 1).Contains(p)) {
      APath.LineTo(p);
      return;
    }
  }
  const QPoint q = FindTrunkPoint(AC, AIsLeft ? TMoveDirection::mdLeft : TMoveDirection::mdRight);
  const int ce = AE.Center().y();
  APath.LineTo(q);
  // Follows the corridor to the height of the target's centre and enters the target on the side
  // where it left the start page.
  APath.LineTo({q.x(), ce});
  APath.LineTo({AIsLeft ? AE.Left : AE.Right, ce});
  APath.SetIsAdjustLine(true);
}

bool TFlowChartMaps::IsBetweenColumnsFree(int ARow, int AStartColumn, int AEndColumn) const {
  // Looks only at the columns strictly between the two, so neighbours count as free.
  for (int c = std::min(AStartColumn, AEndColumn) + 1; c < std::max(AStartColumn, AEndColumn); ++c) {
    if (!FCoordsArray.GetItem2(ARow, c).BoundRect.IsEmpty()) return false;
  }
  return true;
}

void TFlowChartMaps::GetSameRowPath(TLinkLinePath& APath, QPoint AC, const TFlowRect& AS, const TFlowRect& AE, int ARow,
                                    int AStartColumn, int AEndColumn) const {
  if (std::abs(AEndColumn - AStartColumn) == 1 || IsBetweenColumnsFree(ARow, AStartColumn, AEndColumn)) {
    // A level line works only if the link's height also falls on the target page; a shorter target
    // sends the route around.
    const QPoint p(AEndColumn > AStartColumn ? AE.Left : AE.Right, AC.y());
    if (AE.Inflated(1, 1).Contains(p)) {
      APath.LineTo(p);
      return;
    }
  }
  const bool up = AC.y() < AS.Center().y();
  // Out sideways to the corridor beside the page first: straight up or down the
  // line would run through the page's other components.
  const QPoint side =
      FindTrunkPoint(AC, AEndColumn > AStartColumn ? TMoveDirection::mdRight : TMoveDirection::mdLeft);
  // Trunk row r lies above cell row r and trunk row r + 1 below it, so a link in the upper half of
  // row 2 uses trunk row 2 and one in the lower half uses 3.
  const QPoint q(side.x(), FTrunkArray.GetItem(0, up ? ARow : ARow + 1).Point.y());
  const int ce = AE.Center().x();
  APath.LineTo(side);
  APath.LineTo(q);
  APath.LineTo({ce, q.y()});
  APath.LineTo({ce, up ? AE.Top : AE.Bottom});
  APath.SetIsAdjustLine(true);
}

void TFlowChartMaps::GetCrossPath(TLinkLinePath& APath, QPoint AC, const TFlowRect& AE, bool ABelow,
                                  bool AIsLeft) const {
  const QPoint q1 = FindTrunkPoint(AC, AIsLeft ? TMoveDirection::mdLeft : TMoveDirection::mdRight);
  APath.LineTo(q1);
  const QPoint t(AE.Center().x(), ABelow ? AE.Top : AE.Bottom);
  // Searches from the target back towards the start. From (130,200) with q1 (20,200), t (600,500)
  // and q2 (600,450), the line runs through (20,200), (20,450) and (600,450) to (600,500).
  const QPoint q2 = FindTrunkPoint(t, ABelow ? TMoveDirection::mdUp : TMoveDirection::mdDown);
  APath.LineTo({q1.x(), q2.y()});
  APath.LineTo(q2);
  APath.LineTo(t);
  APath.SetIsAdjustLine(true);
}

// Half the gap less a margin of 10, so an interval of 60 leaves room for 20. At 20 or less the
// room is zero or negative, and ShiftSegment then finds no place to move to.
int TFlowChartMaps::GetAllowSideLineSize(bool AVertical) const {
  if (AVertical) return int(std::trunc(FHorizontalInterval / 2.0 - 10));
  return int(std::trunc(FVerticalInterval / 2.0)) - 10;
}

void TFlowChartMaps::AdjustLinePath(TLinkLinePath& APath) const {
  DebugAssert(IsOrthogonal(APath), QStringLiteral("线条计算错误"));
  if (APath.IsAdjustLine()) MergeStraightRuns(APath);
  if (APath.IsAdjustLine() && APath.Count() > 2) {
    // Two versions of the previous point are carried along: routed as calculated, moved after the
    // shift of the segment before. If (20,200)-(20,450) moves to x 40, the next segment starts at
    // (40,450) while its direction is still judged from (20,450).
    QPoint routed = APath.Items(1).Point;
    QPoint moved = routed;
    for (int i = 2; i < APath.Count(); ++i) {
      const QPoint cur = APath.Items(i).Point;
      QPoint movedCur = cur;
      if (routed.x() == cur.x()) {
        ShiftVerticalSegment(routed, moved, movedCur);
      } else if (routed.y() == cur.y()) {
        ShiftHorizontalSegment(routed, moved, movedCur);
      }
      // Only now is this point final, because shifting the segment that starts here may have moved
      // it too.
      APath.SetItem(i - 1, {APath.Items(i - 1).Kind, moved});
      routed = cur;
      moved = movedCur;
    }
    APath.SetItem(APath.Count() - 1, {APath.Items(APath.Count() - 1).Kind, moved});
  }
  DebugAssert(IsOrthogonal(APath), QStringLiteral("调整线段链接线出错"));
  APath.BuildLinkArea();
}

void TFlowChartMaps::ShiftVerticalSegment(QPoint AReference, QPoint& AStart, QPoint& AEnd) const {
  // Holds because the segment before was horizontal and changed only y. Two vertical segments in a
  // row would break it, which is one more reason to merge straight runs first.
  AssertTrue(AStart.x() == AEnd.x() && AStart.x() == AReference.x());
  ShiftSegment(&QPoint::rx, AReference, AStart, AEnd, GetAllowSideLineSize(true));
}

void TFlowChartMaps::ShiftHorizontalSegment(QPoint AReference, QPoint& AStart, QPoint& AEnd) const {
  AssertTrue(AStart.y() == AEnd.y() && AStart.y() == AReference.y());
  ShiftSegment(&QPoint::ry, AReference, AStart, AEnd, GetAllowSideLineSize(false));
}

// Tries +20, -20, +40, -40 ... across the segment inside the side room, then
// steps of 10 and of 5; without a free place the segment stays.
void TFlowChartMaps::ShiftSegment(int& (QPoint::*AAcross)(), QPoint AReference, QPoint& AStart, QPoint& AEnd,
                                  int ARoom) const {
  const int reference = (AReference.*AAcross)();
  int step = 20;
  int multiplier = 1;
  bool alternate = false;
  QPoint s = AStart;
  QPoint e = AEnd;
  // The place as routed is tried first, so a segment that covers no cached line is not moved.
  while (FLinkLineCaches.HasLine(s, e)) {
    if (!alternate) {
      (s.*AAcross)() = reference + step * multiplier;
      alternate = true;
    } else {
      (s.*AAcross)() = reference - step * multiplier;
      alternate = false;
      ++multiplier;
    }
    (e.*AAcross)() = (s.*AAcross)();
    // A place at the limit is never tried. The original, known to be taken, is put back so that
    // the loop goes on with half the step. With room 25 the places are +20, -20, then -10, +20,
    // -20 and then steps of 5.
    if (std::abs((s.*AAcross)() - reference) >= ARoom) {
      step /= 2;
      multiplier = 1;
      s = AStart;
      e = AEnd;
    }
    // The step goes 20, 10, 5, 2, which ends the search: the growing multiplier reaches the limit
    // for every step. The segment then stays on top of the earlier line.
    if (step < 5) {
      s = AStart;
      e = AEnd;
      break;
    }
  }
  AStart = s;
  AEnd = e;
}

}  // namespace tavlo
