/*
 * Remembers the straight segments of link lines already laid out and tells whether another segment
 * would run over them. TLinkLineCaches splits segments by direction into two TLinkSortList
 * objects, which keep a plain list plus intervals indexed by the line's fixed coordinate. Adding
 * asks HasLine first, so what gets stored depends on the order in which lines are added.
 */
#include "flowchart/link_line_cache.h"

#include <algorithm>

#include "flowchart/link_line_path.h"
#include "foundation/assertions.h"

namespace tavlo {

namespace {
// The smaller point first: the start when its X or its Y is smaller.
std::pair<QPoint, QPoint> Ordered(QPoint AStart, QPoint AEnd) {
  // On a vertical or horizontal segment one coordinate is equal, so the other decides: (5, 9) and
  // (5, 2) come back as (5, 2), (5, 9).
  if (AStart.x() < AEnd.x() || AStart.y() < AEnd.y()) return {AStart, AEnd};
  return {AEnd, AStart};
}
}  // namespace

void TLinkSortList::TIntervals::Insert(int ALow, int AHigh) {
  const auto at = std::upper_bound(Ranges.begin(), Ranges.end(), std::make_pair(ALow, AHigh));
  const size_t index = size_t(at - Ranges.begin());
  Ranges.insert(at, {ALow, AHigh});
  MaxEnd.resize(Ranges.size());
  // Entries before the new range do not see it, so their maximum stands; from the new range on it
  // must be rebuilt.
  for (size_t i = index; i < Ranges.size(); ++i) {
    MaxEnd[i] = i == 0 ? Ranges[i].second : std::max(MaxEnd[i - 1], Ranges[i].second);
  }
}

bool TLinkSortList::TIntervals::Meets(int ALow, int AHigh) const {
  // Among the ranges starting at or before AHigh, one must reach ALow.
  const auto after = std::upper_bound(Ranges.begin(), Ranges.end(), AHigh,
                                      [](int value, const std::pair<int, int>& r) { return value < r.first; });
  if (after == Ranges.begin()) return false;
  // With ranges 0-10, 2-4 and 6-7 the maxima are 10, 10, 10: a query for 8-9 meets the first range
  // although the last one ends at 7.
  return MaxEnd[size_t(after - Ranges.begin()) - 1] >= ALow;
}

bool TLinkSortList::HasLine(QPoint AStartPoint, QPoint AEndPoint) const {
  const auto [lo, hi] = Ordered(AStartPoint, AEndPoint);
  if (lo.x() == hi.x()) {
    const auto it = FByX.find(lo.x());
    return it != FByX.end() && it->second.Meets(lo.y(), hi.y());
  }
  if (lo.y() == hi.y()) {
    const auto it = FByY.find(lo.y());
    return it != FByY.end() && it->second.Meets(lo.x(), hi.x());
  }
  return false;
}

void TLinkSortList::Add(QPoint AStartPoint, QPoint AEndPoint) {
  if (HasLine(AStartPoint, AEndPoint)) return;
  const auto [lo, hi] = Ordered(AStartPoint, AEndPoint);
  // Kept in the order added: the lookups go through the index, not the order.
  FList.push_back({lo, hi});
  if (lo.x() == hi.x()) FByX[lo.x()].Insert(lo.y(), hi.y());
  // Not an else: a zero-length segment goes into both indexes, so vertical and horizontal queries
  // through that point both find it.
  if (lo.y() == hi.y()) FByY[lo.y()].Insert(lo.x(), hi.x());
}

void TLinkSortList::Clear() {
  FList.clear();
  FByX.clear();
  FByY.clear();
}

void TLinkLineCaches::Clear() {
  FVerticalLines.Clear();
  FHorizontalLines.Clear();
}

bool TLinkLineCaches::HasLine(QPoint AStartPoint, QPoint AEndPoint) const {
  if (AStartPoint.x() == AEndPoint.x()) return FVerticalLines.HasLine(AStartPoint, AEndPoint);
  if (AStartPoint.y() == AEndPoint.y()) return FHorizontalLines.HasLine(AStartPoint, AEndPoint);
  return false;
}

void TLinkLineCaches::AddLine(QPoint AStartPoint, QPoint AEndPoint) {
  if (AStartPoint.x() == AEndPoint.x()) {
    FVerticalLines.Add(AStartPoint, AEndPoint);
  } else if (AStartPoint.y() == AEndPoint.y()) {
    FHorizontalLines.Add(AStartPoint, AEndPoint);
  }
}

void TLinkLineCaches::AddLinkLine(const TLinkLinePath* ALinkLine) {
  if (ALinkLine == nullptr) return;
  // A path has to begin with MoveTo; a leading LineTo would be taken as a segment from (0, 0).
  QPoint previous;
  for (const TLinkPathPoint& point : ALinkLine->Points()) {
    switch (point.Kind) {
      case TLinkPathPointKind::MoveTo:
        break;
      case TLinkPathPointKind::LineTo:
        AddLine(previous, point.Point);
        break;
      default:
        RaiseUnknownError();
    }
    previous = point.Point;
  }
}

}  // namespace tavlo
