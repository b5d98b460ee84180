#pragma once

#include <QPoint>
#include <unordered_map>
#include <vector>

namespace tavlo {

class TLinkLinePath;

// A laid-out segment, the smaller point first.
struct TLinkLineItem {
  QPoint StartPoint;
  QPoint EndPoint;
  bool operator==(const TLinkLineItem&) const = default;
};

// Segments already laid out. Lookups go through an index of closed intervals
// per line (vertical items by X, horizontal ones by Y) and answer exactly as a
// walk over every item would.
class TLinkSortList {
 public:
  // Nothing when the segment overlaps a stored one.
  void Add(QPoint AStartPoint, QPoint AEndPoint);
  // A vertical segment meeting a stored vertical one on the same X, or a
  // horizontal one meeting a stored horizontal one on the same Y; ends touching count.
  bool HasLine(QPoint AStartPoint, QPoint AEndPoint) const;
  void Clear();
  const std::vector<TLinkLineItem>& Items() const { return FList; }

 private:
  // Closed intervals on one line, ordered by start, with the running maximum of their ends.
  struct TIntervals {
    std::vector<std::pair<int, int>> Ranges;
    std::vector<int> MaxEnd;
    void Insert(int ALow, int AHigh);
    bool Meets(int ALow, int AHigh) const;
  };

  std::vector<TLinkLineItem> FList;
  std::unordered_map<int, TIntervals> FByX;
  std::unordered_map<int, TIntervals> FByY;
};

class TLinkLineCaches {
 public:
  void Clear();
  bool HasLine(QPoint AStartPoint, QPoint AEndPoint) const;
  // Vertical and horizontal segments only; a slanted one is ignored.
  void AddLine(QPoint AStartPoint, QPoint AEndPoint);
  // Every drawn segment of the path.
  void AddLinkLine(const TLinkLinePath* ALinkLine);
  const TLinkSortList& VerticalLines() const { return FVerticalLines; }
  const TLinkSortList& HorizontalLines() const { return FHorizontalLines; }

 private:
  TLinkSortList FVerticalLines;
  TLinkSortList FHorizontalLines;
};

}  // namespace tavlo
