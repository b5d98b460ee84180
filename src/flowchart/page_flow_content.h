#pragma once

// The flow chart's surface: the page boxes and the link lines over them.

#include <QSize>
#include <memory>

#include "flowchart/flowchart_image_cache.h"
#include "flowchart/page_flow_item.h"
#include "foundation/flowchart_params.h"
#include "platform/control.h"

namespace tavlo {

class TPageFlowChartContent : public TControl {
  Q_OBJECT
 public:
  // ACacheFolder: the preview cache's folder; empty for the user's cache folder.
  explicit TPageFlowChartContent(QGraphicsItem* AParent = nullptr, const QString& ACacheFolder = QString());
  ~TPageFlowChartContent() override;

  TFlowChartParams& Params() { return *FParams; }
  TFlowChartImageCache* ImageCaches() { return FImageCaches.get(); }
  TPageFlowLoading& Loading() { return FLoading; }
  // The project's default page size, unscaled.
  QSize ProjectDefaultPageSize() const { return FProjectDefaultPageSize; }
  void SetProjectDefaultPageSize(QSize AValue) { FProjectDefaultPageSize = AValue; }

 private:
  std::unique_ptr<TFlowChartParams> FParams;
  std::unique_ptr<TFlowChartImageCache> FImageCaches;
  TPageFlowLoading FLoading;
  QSize FProjectDefaultPageSize;
};

}  // namespace tavlo
