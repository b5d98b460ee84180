/*
 * Ties the kind names of the tables, charts and tree to the classes that stand for them, with one
 * factory call for each name.
 */
#include "components/data/data_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/data/chart_kinds.h"
#include "components/data/data_grid_kind.h"
#include "components/data/table/table_kind.h"
#include "components/data/tree_kind.h"

namespace tavlo {

void RegisterDataKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskTable>(QStringLiteral("Table"));
  AFactory.RegisterKind<TFeskDataGrid>(QStringLiteral("DataGrid"));
  AFactory.RegisterKind<TFeskColumnChartEx>(QStringLiteral("ColumnChartEx"));
  AFactory.RegisterKind<TFeskBarChartEx>(QStringLiteral("BarChartEx"));
  AFactory.RegisterKind<TFeskPieChartEx>(QStringLiteral("PieChartEx"));
  AFactory.RegisterKind<TFeskLineChartEx>(QStringLiteral("LineChartEx"));
  // The plain chart names lead to classes of their own, not to the Ex classes above.
  AFactory.RegisterKind<TFeskColumnChart>(QStringLiteral("ColumnChart"));
  AFactory.RegisterKind<TFeskBarChart>(QStringLiteral("BarChart"));
  AFactory.RegisterKind<TFeskPieChart>(QStringLiteral("PieChart"));
  AFactory.RegisterKind<TFeskLineChart>(QStringLiteral("LineChart"));
  // Name and class differ here: "Tree" leads to TFeskTreeEx, and no "TreeEx" name is registered by
  // this function.
  AFactory.RegisterKind<TFeskTreeEx>(QStringLiteral("Tree"));
}

}  // namespace tavlo
