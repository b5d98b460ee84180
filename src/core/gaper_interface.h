#pragma once

#include <QRectF>

#include "core/editor_types.h"

namespace tavlo {

// The gap handle of the selection frame, as the repeater places it while the
// pointer hovers over a selected repeater. The handle lives with the editor's
// overlays; the repeater only sees this.
class IGaper {
 public:
  virtual ~IGaper() = default;
  // Mode gmNone and the repeater's current gaps; called before placing.
  virtual void Init(float AHoriGap, float AVertGap) = 0;
  // Offset from the placed position back to the start of the cell being
  // resized (the negative item size).
  virtual void SetReferencePoint(float Value) = 0;
  // Half the width of the strip around an edge that a press may grab.
  virtual float GripSize() = 0;
  // Mode, bounds in the selection frame's coordinates, the lowest position a
  // near-edge drag may reach, and the edge the handle stands for. gmNone with
  // an empty rectangle parks it.
  virtual void UpdateBounds(TGaperMode AMode, const QRectF& ABounds, float AMinPos, TGaperDownMode APosMode) = 0;
};

}  // namespace tavlo
