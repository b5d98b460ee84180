#pragma once

// Kinds on a real page root group, as the page editor's GetRootGroup gives it
// to code that looks components up by ID.

#include <memory>

#include "components/base/fesk_root_group.h"
#include "interaction_test_support.h"

namespace tavlo::test {

class PageRootTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    pageRoot = std::make_unique<TFeskRootGroup>(nullptr, &worker);
    pageRoot->AfterConstruction();
    pageRoot->SetSize(QSizeF(1024, 768));
    worker.rootGroup = pageRoot.get();
    worker.activeGroup = pageRoot.get();
    worker.isPreview = false;
  }
  void TearDown() override {
    worker.activeGroup = nullptr;
    worker.rootGroup = nullptr;
    pageRoot.reset();
    InteractionTest::TearDown();
  }
  // A kind of the catalogue on the page's root group.
  template <typename T = TFeskComponent>
  T* Put(const QString& type, QRectF bounds) {
    TFeskComponent* com = FeskFactory().CreateComponent(type, pageRoot.get(), &worker, -1);
    com->SetPosition(bounds.topLeft());
    com->SetSize(bounds.size());
    return dynamic_cast<T*>(com);
  }
  // A stand-in of class T typed `type`, in `parent` (the root when none).
  template <typename T>
  T* PutFake(QRectF bounds, const QString& type = QStringLiteral("Button"), TFeskGroup* parent = nullptr) {
    auto* com = new T(parent != nullptr ? parent : pageRoot.get(), type, &worker, -1);
    com->AfterConstruction();
    com->SetPosition(bounds.topLeft());
    com->SetSize(bounds.size());
    return com;
  }
  std::unique_ptr<TFeskRootGroup> pageRoot;
};

}  // namespace tavlo::test
