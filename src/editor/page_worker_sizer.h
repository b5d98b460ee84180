#pragma once

#include "editor/size_move_control.h"

namespace tavlo {

class TFeskPageWorker;

// Placeholder until the page sizer is built on its own branch.
class TPageWorkerSizer : public TSizeMoveControl {
  Q_OBJECT
 public:
  explicit TPageWorkerSizer(TFeskPageWorker* AOwner);
  ~TPageWorkerSizer() override;

 protected:
  float GetGripSize2() override { return 3; }
  bool ConfirmActiveGrip() override { return false; }
  void UpdateHotGrips(QPointF) override {}

 private:
  TFeskPageWorker* FPageWorker;
};

}  // namespace tavlo
