/*
 * Gives component tests a real page worker with an empty page, so groups and components can be
 * built in code instead of loaded from stored text. The suite setup registers the component kinds,
 * SetUp connects page and worker, and AddGroup and AddCom then create items under a parent and
 * place them through one shared helper.
 */
#pragma once

// A real page worker in its work container, showing a page, with components
// built directly in its root group.

#include <QSizeF>
#include <memory>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/component_test_support.h"
#include "document/page_tree.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "page_worker_test_support.h"

namespace tavlo::test {

// The zoom is set by zooming, which comes later; tests set it directly.
class ZoomableWorker : public TFeskPageWorker {
 public:
  using TFeskPageWorker::TFeskPageWorker;
  // Sets the stored zoom and the item's scale together, so that code reading either one sees the
  // same value.
  void SetZoom(float AValue) {
    FScaleValue = AValue;
    setScale(AValue);
  }
};

class PageComsTest : public ComponentTest {
 protected:
  static void SetUpTestSuite() {
    ComponentTest::SetUpTestSuite();
    // The factory is shared by the whole process, so it is reset before the kinds are registered
    // and again after the suite, leaving none behind for other suites.
    ResetFeskFactory();
    RegisterBaseKinds(FeskFactory());
    FeskFactory().RegisterKind<TFeskComponent>(QStringLiteral("Button"));
  }
  static void TearDownTestSuite() {
    ResetFeskFactory();
    ComponentTest::TearDownTestSuite();
  }

  void SetUp() override {
    ComponentTest::SetUp();
    page->CreateNew();
    Worker().SetCurrentPage(page.get());
    Worker().SetContentSize(QSizeF(1000, 800), false);
  }

  // The cast is valid because the harness below is given a maker that creates a ZoomableWorker.
  ZoomableWorker& Worker() { return static_cast<ZoomableWorker&>(harness.Worker()); }
  TFeskRootGroup* Root() { return Worker().GetRootGroup(); }

  TFeskGroup* AddGroup(TFeskGroup* parent, const QString& id, QRectF bounds = QRectF(0, 0, 100, 100)) {
    auto* group = new TFeskGroup(parent, QStringLiteral("__group__"), &Worker(), -1);
    group->AfterConstruction();
    Place(group, id, bounds);
    return group;
  }
  template <typename T = TFeskComponent>
  T* AddCom(TFeskGroup* parent, const QString& id, QRectF bounds = QRectF(0, 0, 10, 10),
            const QString& typeID = QStringLiteral("Button")) {
    auto* com = new T(parent, typeID, &Worker(), -1);
    com->AfterConstruction();
    Place(com, id, bounds);
    return com;
  }

  // Declared before the harness, so it is destroyed after it: the worker holds a raw pointer to
  // this page.
  std::unique_ptr<TFeskPage> page = std::make_unique<TFeskPage>(nullptr, QStringLiteral("p1"));
  PageWorkerHarness harness{
      ProjectParamsFor(TFeskPlatform::MtWeb), QSize(800, 600),
      [](TFeskPageWorkScrollArea* owner, const TFeskProjectParams& params, const QSizeF& view) {
        return std::make_unique<ZoomableWorker>(owner, params, view);
      }};

 private:
  // Bounds are relative to the parent group.
  static void Place(TFeskComponent* com, const QString& id, QRectF bounds) {
    com->ResetID(id);
    com->SetPosition(bounds.topLeft());
    com->SetSize(bounds.size());
    if (com->ParentGroup() != nullptr) com->ParentGroup()->ResetComsZOrder();
  }
};

}  // namespace tavlo::test
