#include "flowchart/flow_chart_export.h"

#include "flowchart/page_flow_content.h"

namespace tavlo {

TFlowChartExportLimits& TFlowChartImageExport::Limits() {
  static TFlowChartExportLimits limits;
  return limits;
}

void TFlowChartImageExport::Run(TPageFlowScrollView&, TPageFlowChartContent&, const QString&,
                                const TFlowChartExportOptions&, std::function<void(bool)> done) {
  if (done) done(false);
}

QList<TFlowChartExportPart> TFlowChartImageExport::PlanParts(int, int, const QString&,
                                                             const TFlowChartExportLimits&) {
  return {};
}

QList<QRect> TFlowChartImageExport::PlanTiles(QSize, int) { return {}; }

}  // namespace tavlo
