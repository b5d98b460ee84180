// Flow-chart routing: charts of 50 and 500 phone pages (6 a row, every tenth
// page twice as wide, 3 links a page to pages up to two rows away). One
// iteration refreshes the routing grid and routes every link; per_page_us is
// its time per page, raster_bytes what the routing raster keeps and
// byte_raster_bytes what one byte per content pixel would take. vs_floor sets
// the routing beside a floor that only takes every link's centre.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "flowchart/flowchart_maps.h"
#include "flowchart/link_line_path.h"
#include "support/against_floor.h"

namespace {

using namespace tavlo;

constexpr int kColumns = 6;
constexpr int kBoxWidth = 400;
constexpr int kBoxHeight = 800;
constexpr int kHorizontalInterval = 100;
constexpr int kVerticalInterval = 200;

struct Link {
  TFlowRect area;
  int sr, sc, er, ec;
};

// cells and wide are indexed by page number. A wide page takes two grid columns, but cells holds
// only the left one.
struct Chart {
  int rows = 0;
  std::vector<std::pair<int, int>> cells;  // of each page
  std::vector<bool> wide;
  std::vector<Link> links;
};

Chart MakeChart(int pages) {
  Chart chart;
  int r = 0;
  int c = 0;
  for (int i = 0; i < pages; ++i) {
    // A page is wide only if a column is left to its right, so c never passes kColumns. Page 9
    // starts in row 1, column 3 and also takes column 4; page 49 lands in column 5 and stays
    // narrow.
    const bool wide = i % 10 == 9 && c < kColumns - 1;
    chart.cells.push_back({r, c});
    chart.wide.push_back(wide);
    c += wide ? 2 : 1;
    if (c >= kColumns) {
      c = 0;
      ++r;
    }
  }
  // c is back at 0 when the last row is full, so only a part-filled row adds one. 50 pages, four
  // of them wide, take 54 cells: exactly nine rows.
  chart.rows = r + (c > 0 ? 1 : 0);
  // The fixed seed and wrapping unsigned arithmetic give the same links in every run, so timings
  // compare like with like.
  unsigned seed = 12345;
  for (int i = 0; i < pages; ++i) {
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      // The offset runs from -12 to 12 and is clamped to the existing pages: page 3 with -12 links
      // to page 0.
      const int target = std::clamp(i + int((seed >> 16) % 25) - 12, 0, pages - 1);
      const auto [sr, sc] = chart.cells[size_t(i)];
      const auto [er, ec] = chart.cells[size_t(target)];
      // The three areas stand side by side, the last ending 320 into the 400-wide box; the lowest
      // possible bottom is 729 down the 800-high box, so every area stays inside its page.
      const int left = 100 + sc * (kBoxWidth + kHorizontalInterval) + 40 + 100 * k;
      const int top = 100 + sr * (kBoxHeight + kVerticalInterval) + 100 + int((seed >> 8) % 600);
      chart.links.push_back({{left, top, left + 80, top + 30}, sr, sc, er, ec});
    }
  }
  return chart;
}

void Lay(TFlowChartMaps& maps, const Chart& chart) {
  maps.SetHorizontalInterval(kHorizontalInterval);
  maps.SetVerticalInterval(kVerticalInterval);
  maps.SetWidth(100 + kColumns * (kBoxWidth + kHorizontalInterval) + 1);
  maps.SetHeight(100 + chart.rows * (kBoxHeight + kVerticalInterval));
  maps.Coords().SetSize(chart.rows, kColumns);
  for (int r = 0; r < chart.rows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      TCoordItem& cell = maps.Coords().GetItem2(r, c);
      const int left = 100 + c * (kBoxWidth + kHorizontalInterval);
      const int top = 100 + r * (kBoxHeight + kVerticalInterval);
      cell.DefaultRect = {left, top, left + kBoxWidth, top + kBoxHeight};
      // Cells where no page starts keep this empty rectangle, including the right half of a wide
      // page. The loop below fills in the others, so it has to come second.
      cell.BoundRect = {};
      cell.ActualRect = {left, top + 48, left + kBoxWidth, top + kBoxHeight};
    }
  }
  for (size_t i = 0; i < chart.cells.size(); ++i) {
    TCoordItem& cell = maps.Coords().GetItem2(chart.cells[i].first, chart.cells[i].second);
    cell.BoundRect = cell.DefaultRect;
    // A wide box spans two columns and the gap between them, 400 + 100 + 400 = 900, while
    // DefaultRect stays 400 wide.
    if (chart.wide[i])
      cell.BoundRect.Right = cell.ActualRect.Right = cell.DefaultRect.Right + kHorizontalInterval + kBoxWidth;
  }
}

void BM_RouteEveryLink(benchmark::State& state) {
  const int pages = int(state.range(0));
  const Chart chart = MakeChart(pages);
  TFlowChartMaps maps;
  Lay(maps, chart);
  std::size_t routed = 0;
  double total = 0;
  tavlo::bench::RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        maps.RefreshMapData();
        for (const Link& link : chart.links) {
          const std::unique_ptr<TLinkLinePath> path =
              maps.GetLinkLinePath(link.area, link.sr, link.sc, link.er, link.ec);
          routed += size_t(path->Count());
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // Only the routing's time is summed, so the floor stays out of per_page_us.
        total += seconds;
        return seconds;
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        long sum = 0;
        for (const Link& link : chart.links) sum += link.area.Center().x() + link.area.Center().y();
        // Using the sum keeps the compiler from dropping the floor's loop.
        benchmark::DoNotOptimize(sum);
        return double(timer.nsecsElapsed()) / 1e9;
      });
  benchmark::DoNotOptimize(routed);
  state.counters["per_page_us"] = total * 1e6 / double(state.iterations()) / double(pages);
  state.counters["raster_bytes"] = double(maps.MapData().MemoryBytes());
  state.counters["byte_raster_bytes"] = double(maps.Width()) * double(maps.Height());
}
BENCHMARK(BM_RouteEveryLink)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
