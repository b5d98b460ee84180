/*
 * Paints a routing raster cell by cell in the constructor and then answers read-only queries on
 * it. A cell holds 0 when untouched, 1 on the outline of a grid box and 2 on a trunk way. The
 * painting order matters, since a later value replaces an earlier one: outlines first, then
 * full-width horizontal ways, then the vertical stretches that no outline blocks.
 */
#pragma once

// One byte per cell, painted step by step as the router's description says:
// the reference that the routing grid's compact raster must answer like.

#include <QPoint>
#include <cstdint>
#include <vector>

#include "flowchart/flowchart_maps.h"
#include "foundation/assertions.h"

namespace tavlo::test {

class ByteRaster {
 public:
  // From the router's size, grid boxes and trunk points (after its refresh).
  explicit ByteRaster(TFlowChartMaps& maps) : width_(maps.Width()), height_(maps.Height()) {
    cells_.assign(std::size_t(width_) * std::size_t(height_), 0);
    TPageCoordinateArray& grid = maps.Coords();
    for (int r = 0; r < grid.Row(); ++r) {
      for (int c = 0; c < grid.Column(); ++c) {
        const TFlowRect box = grid.GetItem2(r, c).BoundRect;
        if (box.IsEmpty()) continue;
        for (int x = box.Left; x <= box.Right; ++x) Set(x, box.Top, 1), Set(x, box.Bottom, 1);
        for (int y = box.Top; y <= box.Bottom; ++y) Set(box.Left, y, 1), Set(box.Right, y, 1);
      }
    }
    const TTrunkPointArray& trunk = maps.TrunkArray();
    // Fewer than two trunk points either way give no ways to draw; the raster then holds outlines
    // only.
    if (trunk.Width() < 2 || trunk.Height() < 2) return;
    for (int r = 0; r < trunk.Height(); ++r) {
      // Horizontal ways run straight through boxes and replace outline cells with 2, so those
      // cells no longer block the vertical pass.
      for (int x = 0; x < width_; ++x) Set(x, trunk.GetItem(0, r).Point.y(), 2);
    }
    const int rows = trunk.Height() - 1;
    for (int c = 0; c < trunk.Width(); ++c) {
      const int x = trunk.GetItem(c, 0).Point.x();
      // The last stretch runs to the raster's bottom edge, not to the last trunk point. With
      // height 100 it is checked and painted down to row 98, leaving row 99 as it was.
      const QPoint end(trunk.GetItem(c, rows).Point.x(), height_ - 1);
      QPoint prev(x, 0);
      for (int r = 1; r <= rows - 1; ++r) {
        const QPoint cur = trunk.GetItem(c, r).Point;
        if (IsVerticalAvalibleWay(prev, cur)) {
          for (int y = prev.y(); y <= cur.y(); ++y) Set(x, y, 2);
        }
        // Moves on even after a blocked stretch, so one obstacle interrupts the column only
        // between its two neighbouring points.
        prev = cur;
      }
      if (IsVerticalAvalibleWay(prev, end)) {
        for (int y = prev.y(); y <= end.y() - 1; ++y) Set(x, y, 2);
      }
    }
  }

  std::int8_t At(int x, int y) const {
    AssertTrue(x >= 0 && x < width_ && y >= 0 && y < height_);
    return cells_[std::size_t(x) + std::size_t(y) * std::size_t(width_)];
  }

  // Looks down the column of the start point only and leaves out the end row; an outline exactly
  // at the end does not block.
  bool IsVerticalAvalibleWay(QPoint from, QPoint to) const {
    for (int y = from.y(); y <= to.y() - 1; ++y) {
      if (At(from.x(), y) == 1) return false;
    }
    return true;
  }

  // Returns the start itself if it already lies on a way. The caller must know that a way exists
  // in that direction: without one, the walk leaves the raster and fails the range assertion in
  // At.
  QPoint FindTrunkPoint(QPoint p, TMoveDirection direction) const {
    for (;;) {
      if (At(p.x(), p.y()) == 2) return p;
      switch (direction) {
        case TMoveDirection::mdLeft:
          p.rx() -= 1;
          break;
        case TMoveDirection::mdUp:
          p.ry() -= 1;
          break;
        case TMoveDirection::mdRight:
          p.rx() += 1;
          break;
        case TMoveDirection::mdDown:
          p.ry() += 1;
          break;
      }
    }
  }

  std::size_t Bytes() const { return cells_.size(); }

 private:
  void Set(int x, int y, std::int8_t value) {
    AssertTrue(x >= 0 && x < width_ && y >= 0 && y < height_);
    cells_[std::size_t(x) + std::size_t(y) * std::size_t(width_)] = value;
  }

  int width_;
  int height_;
  std::vector<std::int8_t> cells_;
};

}  // namespace tavlo::test
