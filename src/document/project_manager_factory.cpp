/*
 * Holds the registered way to make the project factory together with the one instance made from
 * it, and supplies the default factory. Registering only stores a function; the first
 * GetProjectManagerFactory call runs it and later calls return the same object. A class registered
 * after that first call is not used until Reset has dropped the instance.
 */
#include "document/project_manager_factory.h"

#include "document/project_default_data_store.h"
#include "document/project_default_strategy.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

TProjectManagerFactory::TFactoryClass& FactoryClass() {
  static TProjectManagerFactory::TFactoryClass factoryClass;
  return factoryClass;
}

std::unique_ptr<TProjectManagerFactory>& FactoryInstance() {
  static std::unique_ptr<TProjectManagerFactory> instance;
  return instance;
}

}  // namespace

void TProjectManagerFactory::RegisterFactoryClass(TFactoryClass factoryClass) {
  FactoryClass() = std::move(factoryClass);
}

// References handed out by GetProjectManagerFactory dangle after this, so none may be kept across
// it.
void TProjectManagerFactory::Reset() {
  FactoryInstance().reset();
  FactoryClass() = nullptr;
}

TProjectManagerFactory& GetProjectManagerFactory() {
  auto& instance = FactoryInstance();
  if (!instance) {
    if (!FactoryClass()) throw Exception(QStringLiteral("Instantiation class is empty"));
    // If the registered function raises, the instance stays empty and the next call tries again.
    instance = FactoryClass()();
  }
  return *instance;
}

bool TProjectDefaultAlert::IsOpenProjectShowPrompt(const QString&) { return false; }
void TProjectDefaultAlert::ShowOpenPropInfo(const QString&) {}
void TProjectDefaultAlert::ShowOpenProgressPropInfo(const QString&, int) {}
void TProjectDefaultAlert::HideOpenPropInfo() {}
void TProjectDefaultAlert::ShowProjectConvertAlert(const QString&) {}
void TProjectDefaultAlert::Alert(const QString&) {}

std::unique_ptr<IProjectAlert> TProjectDefaultFactory::CreateProjectAlert() {
  return std::make_unique<TProjectDefaultAlert>();
}

std::unique_ptr<IDocumentStrategy> TProjectDefaultFactory::CreateDocumentStrategy() {
  return std::make_unique<TProjectDefaultDocumentStrategy>();
}

std::unique_ptr<IDocumentDataStore> TProjectDefaultFactory::CreateDocumentProxy() {
  return std::make_unique<TProjectDefaultDocumentDataStore>();
}

}  // namespace tavlo
