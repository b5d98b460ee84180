#pragma once

// A project with one page loaded into a page's root group on the fake page
// editor, with the base and container kinds registered.

#include <QSizeF>
#include <memory>

#include "component_test_support.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/container_kinds.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager_factory.h"

namespace tavlo::test {

// A project of the default container strategy.
inline std::unique_ptr<TFeskDocument> NewTestDocument() {
  TProjectManagerFactory::Reset();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
  return std::make_unique<TFeskDocument>();
}

class PageKindsTest : public ComponentTest {
 protected:
  PageKindsTest() {
    ResetFeskFactory();
    RegisterBaseKinds(FeskFactory());
    RegisterContainerKinds(FeskFactory());
    worker.currentPage = page;
    worker.pageDocument = page->GetPageDocument();
    root = std::make_unique<TFeskRootGroup>(nullptr, &worker);
    root->AfterConstruction();
    root->SetSize(QSizeF(1200, 1000));
    worker.rootGroup = root.get();
    worker.activeGroup = root.get();
  }
  ~PageKindsTest() override {
    root.reset();
    document.reset();
    TProjectManagerFactory::Reset();
    ResetFeskFactory();
  }

  std::unique_ptr<TFeskDocument> document = NewTestDocument();
  TFeskPage* page = document->AddPage(document->GetMainModule(), QStringLiteral("Home"));
  std::unique_ptr<TFeskRootGroup> root;
};

}  // namespace tavlo::test
