#pragma once

// Groups built directly on an offscreen scene under a page's root group, with
// the fake page editor.

#include <QGraphicsScene>

#include "component_test_support.h"
#include "components/base/fesk_group.h"
#include "document/page_tree.h"

namespace tavlo::test {

// Stands for the page's root group.
class TestRootGroup : public TFeskGroup {
 public:
  explicit TestRootGroup(IPageWorkerLayer* layer)
      : TFeskGroup(nullptr, QStringLiteral("__group__"), layer, -1) {}
  bool IsRootGroup() const override { return true; }
  int stopPreviewFinished = 0;
  void DoBeforeStopPreviewAllFinished() override { ++stopPreviewFinished; }
};

// Stands for a pop-up or a timer.
class InvisualGroup : public TFeskGroup {
 public:
  using TFeskGroup::TFeskGroup;
  bool IsInvisualInteractiveCom() const override { return true; }
};

class GroupTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    root = new TestRootGroup(&worker);
    root->AfterConstruction();
    root->SetSize(QSizeF(375, 667));
    scene.addItem(root);  // the scene owns the tree
    worker.currentPage = &page;
    worker.pathRoot = root;
  }

  template <typename T = TFeskGroup>
  T* AddGroup(TFeskGroup* parent, int zOrder = -1) {
    auto* group = new T(parent, QStringLiteral("__group__"), &worker, zOrder);
    group->AfterConstruction();
    return group;
  }
  TFeskComponent* AddCom(TFeskGroup* parent, QRectF bounds = QRectF(0, 0, 10, 10), int zOrder = -1,
                         const QString& typeID = QStringLiteral("Button")) {
    auto* com = new TFeskComponent(parent, typeID, &worker, zOrder);
    com->AfterConstruction();
    com->SetPosition(bounds.topLeft());
    com->SetSize(bounds.size());
    return com;
  }
  // Items in list order, as the visual children stack, and their z-orders.
  static QList<TFeskComponent*> Stacked(TFeskGroup* group) {
    QList<TFeskComponent*> result;
    for (QGraphicsItem* item : group->childItems()) {
      if (auto* com = qobject_cast<TFeskComponent*>(item->toGraphicsObject())) result << com;
    }
    return result;
  }
  static QList<int> ZOrders(TFeskGroup* group) {
    QList<int> result;
    for (TFeskComponent* com : group->Items()) result << com->ZOrder();
    return result;
  }

  TFeskPage page{nullptr, QStringLiteral("PAGE-1")};
  QGraphicsScene scene;
  TestRootGroup* root = nullptr;
};

}  // namespace tavlo::test
