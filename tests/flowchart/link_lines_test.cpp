/*
 * Covers the store of already drawn segments, which answers whether a new segment would overlap
 * one, and the hit areas that find a line under a point. The store is checked with hand-picked
 * cases and then against a plain walk over its items with random segments. Paths feed both halves:
 * their segments go into the store, and their built areas are searched through the per-page lists.
 */
#include <gtest/gtest.h>

#include <random>

#include "document/page_tree.h"
#include "flowchart/link_line_cache.h"
#include "flowchart/link_line_path.h"
#include "flowchart/page_link_lines.h"

namespace tavlo::test {
namespace {

// The overlap rule walked over every stored item.
bool LinearHasLine(const std::vector<TLinkLineItem>& items, QPoint a, QPoint b) {
  // For a horizontal or vertical segment this puts the smaller end first, whichever way it was
  // given. Slanted segments match neither branch below and so never overlap.
  const bool aFirst = a.x() < b.x() || a.y() < b.y();
  const QPoint lo = aFirst ? a : b;
  const QPoint hi = aFirst ? b : a;
  for (const TLinkLineItem& item : items) {
    const QPoint s = item.StartPoint;
    const QPoint e = item.EndPoint;
    // A single point, with both ends equal, is handled here as a vertical segment of length zero.
    if (lo.x() == hi.x()) {
      // Both comparisons include equality, so segments that share just an end point overlap: 0 to
      // 10 touches 10 to 50, but 0 to 9 does not.
      if (s.x() == lo.x() && e.x() == lo.x() && s.y() <= hi.y() && lo.y() <= e.y()) return true;
    } else if (lo.y() == hi.y()) {
      if (s.y() == lo.y() && e.y() == lo.y() && s.x() <= hi.x() && lo.x() <= e.x()) return true;
    }
  }
  return false;
}

TEST(LinkLineCacheTest, ASegmentOverlapsOnlyOnItsOwnLineAndTouchingEndsCount) {
  TLinkLineCaches cache;
  cache.AddLine({10, 100}, {50, 100});
  const struct {
    QPoint a, b;
    bool overlaps;
  } cases[] = {
      {{60, 100}, {80, 100}, false}, {{50, 100}, {80, 100}, true}, {{80, 100}, {50, 100}, true},
      {{0, 100}, {10, 100}, true},   {{20, 100}, {30, 100}, true}, {{0, 100}, {9, 100}, false},
      {{20, 101}, {30, 101}, false}, {{30, 90}, {30, 110}, false}, {{20, 90}, {30, 100}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cache.HasLine(c.a, c.b), c.overlaps) << c.a.x() << "," << c.a.y() << " " << c.b.x() << "," << c.b.y();
  }
  const std::vector<TLinkLineItem> before = cache.HorizontalLines().Items();
  // 40 to 70 shares the stretch 40 to 50 with the stored line, so it is not added at all, not even
  // the part that is free.
  cache.AddLine({40, 100}, {70, 100});
  EXPECT_EQ(cache.HorizontalLines().Items(), before);
  // Starting at 51, one past the stored end, the segment is free. It is given right to left and
  // stored with the smaller end first.
  cache.AddLine({70, 100}, {51, 100});
  ASSERT_EQ(cache.HorizontalLines().Items().size(), 2u);
  EXPECT_EQ(cache.HorizontalLines().Items()[1], (TLinkLineItem{{51, 100}, {70, 100}}));
  cache.AddLine({0, 0}, {5, 5});
  EXPECT_TRUE(cache.VerticalLines().Items().empty());
}

TEST(LinkLineCacheTest, IndexedAnswersEqualTheWalkOverEveryItem) {
  // The fixed seed makes a failing segment index repeatable, and the small 0 to 40 range makes
  // overlaps frequent.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> coord(0, 40);
  std::uniform_int_distribution<int> shape(0, 9);
  TLinkSortList list;
  int overlaps = 0;
  for (int i = 0; i < 10000; ++i) {
    QPoint a(coord(random), coord(random));
    QPoint b = a;
    // Kinds 0 to 3 are vertical, 4 to 7 horizontal and 8 mostly slanted. Kind 9 leaves b equal to
    // a, which tests a single point.
    const int kind = shape(random);
    if (kind < 4)
      b.setY(coord(random));  // vertical
    else if (kind < 8)
      b.setX(coord(random));  // horizontal
    else if (kind == 8)
      b = {coord(random), coord(random)};  // mostly slanted
    // The expected answer must be taken before Add, since the segment would overlap itself once
    // stored.
    const bool expected = LinearHasLine(list.Items(), a, b);
    ASSERT_EQ(list.HasLine(a, b), expected) << "segment " << i;
    const size_t size = list.Items().size();
    list.Add(a, b);
    // Add stores a segment exactly when nothing overlaps it. Slanted ones never overlap, so they
    // are always stored here.
    ASSERT_EQ(list.Items().size(), size + (expected ? 0 : 1)) << "segment " << i;
    overlaps += expected;
  }
  // Both answers were met many times.
  EXPECT_GT(overlaps, 1000);
  EXPECT_GT(list.Items().size(), 1000u);
}

TEST(LinkLineCacheTest, APathAddsEachDrawnSegmentToItsList) {
  TLinkLinePath path;
  path.MoveTo({200, 175});
  path.LineTo({350, 175});
  path.LineTo({350, 774});
  path.LineTo({300, 774});
  TLinkLineCaches cache;
  cache.AddLinkLine(&path);
  cache.AddLinkLine(nullptr);
  // The last stretch is drawn from x = 350 back to 300 but listed from 300 to 350. The corners
  // shared with the vertical stretch cause no conflict, because the two directions have separate
  // lists.
  EXPECT_EQ(cache.HorizontalLines().Items(),
            (std::vector<TLinkLineItem>{{{200, 175}, {350, 175}}, {{300, 774}, {350, 774}}}));
  EXPECT_EQ(cache.VerticalLines().Items(), (std::vector<TLinkLineItem>{{{350, 175}, {350, 774}}}));
}

TEST(LinkLinePathTest, HitAreasCoverTheStartAndEverySegmentAndTheLaterLineWins) {
  TLinkLinePath single;
  // The start area grows by one on each side, from {10, 20, 30, 40} to {9, 19, 31, 41}. Its left
  // and top edges belong to it and its right edge does not, hence the two points checked below.
  single.SetStartRect({10, 20, 30, 40});
  single.MoveTo({20, 30});
  single.BuildLinkArea();
  EXPECT_EQ(single.LinkArea(), QList<TFlowRect>({{9, 19, 31, 41}}));
  EXPECT_TRUE(single.ContainPoint({9, 19}));
  EXPECT_FALSE(single.ContainPoint({31, 30}));

  TFeskPage a(nullptr, "A"), b(nullptr, "B");
  auto make = [](QPoint from, QPoint to) {
    auto path = std::make_unique<TLinkLinePath>();
    path->SetStartRect({from.x() - 5, from.y() - 5, from.x() + 5, from.y() + 5});
    path->MoveTo(from);
    path->LineTo(to);
    path->BuildLinkArea();
    return path;
  };
  auto first = make({0, 100}, {200, 100});
  auto second = make({100, 0}, {100, 200});
  auto third = make({50, 90}, {50, 300});
  // Entry 0 is the start area, so entry 1 is the first segment. It reaches 2 to either side of the
  // line and 1 past each end.
  EXPECT_EQ(second->LinkArea()[1], (TFlowRect{98, -1, 102, 201}));
  TLinkLinePath* firstRaw = first.get();
  TLinkLinePath* secondRaw = second.get();
  TLinkLinePath* thirdRaw = third.get();
  TDocumentLinkLines lines;
  lines.AddLinePath(&a, std::move(first));
  lines.AddLinePath(&a, std::move(second));
  lines.AddLinePath(&b, std::move(third));
  // A missing page or a missing path is ignored, so the count stays at the two pages.
  lines.AddLinePath(nullptr, make({0, 0}, {1, 0}));
  lines.AddLinePath(&b, nullptr);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.GetLineListByPage(&a)->Count(), 2);
  // Lines one and two cross at (100, 100), and the one added later is found.
  EXPECT_EQ(lines.FinLinkLinePath({100, 100}), secondRaw);
  EXPECT_EQ(lines.FinLinkLinePath({150, 101}), firstRaw);
  // Page A's first line and page B's line both cover (50, 100). Over the whole document the later
  // page wins, while a search in page A's own list still finds its line.
  EXPECT_EQ(lines.FinLinkLinePath({50, 100}), thirdRaw);
  EXPECT_EQ(lines.GetLineListByPage(&a)->FinLinkLinePath({50, 100}), firstRaw);
  EXPECT_EQ(lines.FinLinkLinePath({300, 300}), nullptr);
}

}  // namespace
}  // namespace tavlo::test
