#include "flowchart/page_flow_content.h"

namespace tavlo {

TPageFlowChartContent::TPageFlowChartContent(QGraphicsItem* AParent, const QString& ACacheFolder)
    : TControl(AParent),
      FParams(std::make_unique<TFlowChartParams>()),
      FImageCaches(std::make_unique<TFlowChartImageCache>(ACacheFolder)) {
  FImageCaches->Load();
}

TPageFlowChartContent::~TPageFlowChartContent() {
  MarkDestroying();
  // Boxes go first: a box still rendering reports to the loading bookkeeping.
  qDeleteAll(childItems());
  FImageCaches->Save();
}

}  // namespace tavlo
