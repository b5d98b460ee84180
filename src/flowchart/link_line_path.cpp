/*
 * Derives a link line's click rectangles from its points and start rectangle; after either
 * changes, BuildLinkArea must run again before ContainPoint answers for the new line.
 */
#include "flowchart/link_line_path.h"

namespace tavlo {

void TLinkLinePath::Clear() {
  FPathList.clear();
  FStartRect = {};
}

void TLinkLinePath::BuildLinkArea() {
  FLinkArea.clear();
  FLinkArea.append(FStartRect.Inflated(1, 1));
  if (FPathList.size() < 2) return;
  for (qsizetype i = 1; i < FPathList.size(); ++i) {
    const QPoint p = FPathList[i - 1].Point;
    const QPoint q = FPathList[i].Point;
    const bool pFirst = p.x() < q.x() || p.y() < q.y();
    const QPoint lo = pFirst ? p : q;
    const QPoint hi = pFirst ? q : p;
    // A horizontal segment from (10, 5) to (30, 5) grows by 1 in X and by 2 in Y.
    const int dx = p.x() == q.x() ? 2 : 1;
    const int dy = p.y() == q.y() ? 2 : 1;
    FLinkArea.append(TFlowRect{lo.x(), lo.y(), hi.x(), hi.y()}.Inflated(dx, dy));
  }
}

bool TLinkLinePath::ContainPoint(QPoint APoint) const {
  for (const TFlowRect& area : FLinkArea) {
    if (area.Contains(APoint)) return true;
  }
  return false;
}

}  // namespace tavlo
