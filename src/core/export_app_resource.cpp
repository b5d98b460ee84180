/*
 * Hands out the export object: one built by the registered factory, or else a default that carries
 * no project and refuses to pack.
 */
#include "core/export_app_resource.h"

#include "foundation/errors.h"

namespace tavlo {

namespace {

// No export subsystem: nothing is carried and nothing can be written.
class TNoExportAppResource final : public IExportAppResource {
 public:
  QString PackSource(TProjectManager*, const TExportAppParams&) override {
    throw EOlvarError(QStringLiteral("The viewer-program export is not available."));
  }
  void ResotreSource(TAppRestoreParams& AParams) override { AParams.InitParams(); }
  bool GetIsPreview() override { return false; }
};

// A function-local static is built on first use, so a factory can be registered even during static
// initialisation.
TExportAppResourceFactory& Factory() {
  static TExportAppResourceFactory factory;
  return factory;
}

}  // namespace

void SetExportAppResourceFactory(TExportAppResourceFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IExportAppResource> CreateExportAppResource() {
  // The first call fetches the stored factory and the second runs it.
  if (Factory()) return Factory()();
  return std::make_unique<TNoExportAppResource>();
}

}  // namespace tavlo
