#pragma once

// What a page editor benchmark needs before it loads pages: the catalogue, the
// base, container and basic kinds, and the default project factory.

#include "components/base/fesk_factory.h"
#include "components/basic/basic_kinds.h"
#include "components/containers/container_kinds.h"
#include "document/project_manager_factory.h"
#include "com_catalogue.h"

namespace tavlo::bench {

inline void RegisterPageEditorKinds() {
  LoadComCatalogue();
  RegisterBaseKinds(FeskFactory());
  RegisterContainerKinds(FeskFactory());
  RegisterBasicKinds(FeskFactory());
  TProjectManagerFactory::Reset();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
}

}  // namespace tavlo::bench
