#pragma once

#include <functional>

#include "platform/control.h"

namespace tavlo {

class TCanvas;

// A scene item paints beneath its own children; what a component draws after
// its children goes through this child instead, stacked over all the others.
// It takes neither presses nor hovering and keeps its owner's size.
class TOverChildrenLayer : public TControl {
  Q_OBJECT
 public:
  TOverChildrenLayer(TControl* AOwner, std::function<void(TCanvas&)> ADraw);
  // Takes the owner's size again; the owner calls it when it is resized.
  void FollowOwner();

 protected:
  void Paint(QPainter* painter) override;

 private:
  TControl* FOwner;
  std::function<void(TCanvas&)> FDraw;
  TCanvas* FCanvas = nullptr;
};

}  // namespace tavlo
