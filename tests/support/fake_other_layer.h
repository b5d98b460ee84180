#pragma once

#include "core/page_worker_interfaces.h"

namespace tavlo::test {

// A page layer that is not the page editor (a preview or a viewer): it has no
// worker editor and no page document.
class FakeOtherLayer : public IPageWorkerLayer {
 public:
  TFeskPlatform platform = TFeskPlatform::MtWeb;

  IWorkerEditor* GetWorkerEditor() override { return nullptr; }
  TFeskPageDocument* GetPageDocument() override { return nullptr; }
  float GetScaleValue() override { return 1; }
  TFeskPlatform GetPageDocumentPlatform() override { return platform; }
  QSize GetLayerContentSize() override { return QSize(1024, 768); }
  QSize GetLayerSize() override { return QSize(1024, 768); }
  bool GetIsPreview() override { return true; }
  TFeskPage* GetCurrentPage() override { return nullptr; }
  TFeskRootGroup* GetContentGroup() override { return nullptr; }
  bool IsTopComOnPos(QPointF) override { return false; }
  QRectF GetActualVisualWorkContentRect() override { return QRectF(0, 0, 1024, 768); }
};

}  // namespace tavlo::test
