#pragma once

#include <QSizeF>

namespace tavlo {

// A scene item whose control rectangle, (0, 0) to its size in local coordinates,
// differs from its bounding rectangle (which may reach beyond the control for
// parts drawn outside it). Snapshots and thumbnails take the control's size
// from here; other items are measured by their bounding rectangle.
class ISizedControl {
 public:
  virtual ~ISizedControl() = default;
  virtual QSizeF ControlSize() const = 0;
};

}  // namespace tavlo
