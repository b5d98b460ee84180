#include "document/project_displays.h"

namespace tavlo {

namespace {
TProjectDisplayFactory& Factory() {
  static TProjectDisplayFactory factory;
  return factory;
}
}  // namespace

void RegisterProjectDisplayFactory(TProjectDisplayFactory AFactory) { Factory() = std::move(AFactory); }

const TProjectDisplayFactory& GetProjectDisplayFactory() { return Factory(); }

}  // namespace tavlo
