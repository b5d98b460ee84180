#include "components/data/data_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/data/table/table_kind.h"

namespace tavlo {

void RegisterDataKinds(TFeskFactory& AFactory) { AFactory.RegisterKind<TFeskTable>(QStringLiteral("Table")); }

}  // namespace tavlo
