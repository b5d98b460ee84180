#pragma once

#include "platform/alpha_color.h"
#include "platform/control.h"

namespace tavlo {

class TFeskPageWorker;

// Placeholder until the page content is built on its own branch.
class TFeskPageWorkerContent : public TControl {
  Q_OBJECT
 public:
  explicit TFeskPageWorkerContent(TFeskPageWorker* AOwner);
  ~TFeskPageWorkerContent() override;

  void SetBackgroundColor(TAlphaColor Value) { FBackgroundColor = Value; }

 private:
  TFeskPageWorker* FPageWorker;
  TAlphaColor FBackgroundColor = 0xFFFFFFFF;
};

}  // namespace tavlo
