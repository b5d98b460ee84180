/*
 * Runs a drawing function supplied by the owner from a child item whose Z value of 1e9 lifts it
 * over siblings with lower values; an empty function draws nothing.
 */
#include "components/base/over_children_layer.h"

#include "components/base/basic_controls.h"

namespace tavlo {

namespace {
// Above any stacking order the owner's children take.
constexpr qreal kOverChildrenZ = 1e9;
}  // namespace

TOverChildrenLayer::TOverChildrenLayer(TControl* AOwner, std::function<void(TCanvas&)> ADraw)
    : TControl(AOwner), FOwner(AOwner), FDraw(std::move(ADraw)) {
  SetHitTest(false);
  setZValue(kOverChildrenZ);
  FollowOwner();
}

void TOverChildrenLayer::FollowOwner() { SetSize(FOwner->Size()); }

void TOverChildrenLayer::Paint(QPainter* painter) {
  if (FDraw) PaintWithCanvas(painter, FCanvas, FDraw);
}

}  // namespace tavlo
