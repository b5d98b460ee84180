#include "core/export_app_resource.h"

namespace tavlo {

namespace {
TExportAppResourceFactory& Factory() {
  static TExportAppResourceFactory factory;
  return factory;
}
}  // namespace

void SetExportAppResourceFactory(TExportAppResourceFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TFeskExportAppResource> CreateExportAppResource() {
  if (Factory()) return Factory()();
  return std::make_unique<TFeskExportAppResource>();
}

}  // namespace tavlo
