#pragma once

// The project layer asks a registered factory for its prompts, its container
// strategy and its data store, so the same project code serves any front end.
// The default factory answers with the ZIP container, the in-memory store and
// silent prompts.

#include <functional>
#include <memory>

#include "core/document_interfaces.h"

namespace tavlo {

class TProjectManagerFactory {
 public:
  using TFactoryClass = std::function<std::unique_ptr<TProjectManagerFactory>()>;

  virtual ~TProjectManagerFactory() = default;
  virtual std::unique_ptr<IProjectAlert> CreateProjectAlert() = 0;
  virtual std::unique_ptr<IDocumentStrategy> CreateDocumentStrategy() = 0;
  virtual std::unique_ptr<IDocumentDataStore> CreateDocumentProxy() = 0;

  // Stores how to make the one instance; start-up calls it once.
  static void RegisterFactoryClass(TFactoryClass factoryClass);
  template <class T>
  static void RegisterFactoryClass() {
    RegisterFactoryClass([] { return std::unique_ptr<TProjectManagerFactory>(new T); });
  }
  // Forgets the class and the instance (tests).
  static void Reset();

 protected:
  TProjectManagerFactory() = default;
};

// The one factory instance, made on first use; raises "Instantiation class is
// empty" when no class is registered.
TProjectManagerFactory& GetProjectManagerFactory();

class TProjectDefaultAlert : public IProjectAlert {
 public:
  bool IsOpenProjectShowPrompt(const QString& filename) override;
  void ShowOpenPropInfo(const QString& content) override;
  void ShowOpenProgressPropInfo(const QString& content, int progress) override;
  void HideOpenPropInfo() override;
  void ShowProjectConvertAlert(const QString& filename) override;
  void Alert(const QString& content) override;
};

class TProjectDefaultFactory : public TProjectManagerFactory {
 public:
  std::unique_ptr<IProjectAlert> CreateProjectAlert() override;
  std::unique_ptr<IDocumentStrategy> CreateDocumentStrategy() override;
  std::unique_ptr<IDocumentDataStore> CreateDocumentProxy() override;
};

}  // namespace tavlo
