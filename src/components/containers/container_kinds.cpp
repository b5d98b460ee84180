#include "components/containers/container_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/containers/fesk_master.h"

namespace tavlo {

void RegisterContainerKinds(TFeskFactory& AFactory) { AFactory.RegisterKind<TFeskMaster>(QStringLiteral("Master")); }

}  // namespace tavlo
