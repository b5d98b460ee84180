#pragma once

// Real basic kinds on a page's root group in preview, the interaction run time
// registered with the core, its command registry filled in English, and the
// run clock on a manual timeline.

#include <QGraphicsView>
#include <QTest>
#include <utility>

#include "components/basic/basic_kinds.h"
#include "components/factory_test_support.h"
#include "core/interaction_model.h"
#include "interactions/command_registry.h"
#include "interactions/interactive_workers.h"
#include "support/manual_timeline.h"

namespace tavlo::test {

using TParams = QList<std::pair<QString, QVariant>>;

class InteractionTest : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterBasicKinds(FeskFactory());
    TInteractiveCommandRegistry::Initialise();
    TInteractiveCommandRegistry::Rebuild();
  }
  static void TearDownTestSuite() {
    TInteractiveCommandRegistry::Finalise();
    KindsTest::TearDownTestSuite();
  }
  void SetUp() override {
    KindsTest::SetUp();
    SetInteractiveManager(&manager);
    manager.SetOnFinish([this](bool byTerminate) { finishes << byTerminate; });
    worker.isPreview = true;
  }
  void TearDown() override {
    SetInteractiveManager(nullptr);
    KindsTest::TearDown();
  }

  // A kind of the catalogue on the root group.
  template <typename T = TFeskComponent>
  T* Add(const QString& type, QRectF bounds) {
    TFeskComponent* com = FeskFactory().CreateComponent(type, root, &worker, -1);
    com->SetPosition(bounds.topLeft());
    com->SetSize(bounds.size());
    return dynamic_cast<T*>(com);
  }
  // A stand-in kind on the root group.
  template <typename T>
  T* AddFake(QRectF bounds) {
    auto* com = new T(root, QStringLiteral("Button"), &worker, -1);
    com->AfterConstruction();
    com->SetPosition(bounds.topLeft());
    com->SetSize(bounds.size());
    return com;
  }
  // Every component of the page enters preview.
  void Preview() {
    root->SetIsPreview(true);
    for (TFeskComponent* com : root->Items()) com->SetIsPreview(true);
  }

  // A checked command under the source's first entry for the event, a copy of
  // the target's default one (or a bare one), with the parameters set.
  static TInteractiveCommand* AddCmd(TFeskComponent* source, TFeskComponent* target, const QString& name,
                                     const TParams& params = {}, const QString& event = QStringLiteral("atClick")) {
    TInteractiveRecord record =
        source->AddInteractiveCmd(source->InteractiveEntries()->Items(0), event, true, name, target);
    for (const auto& [param, value] : params) SetParam(record.Command, param, value);
    return record.Command;
  }
  static void SetParam(TInteractiveCommand* command, const QString& name, const QVariant& value) {
    if (TInteractiveCommandParam* param = command->Params().Find(name)) {
      param->Value = value;
      return;
    }
    auto param = std::make_unique<TInteractiveCommandParam>();
    param->ParamName = name;
    param->Value = value;
    command->Params().Add(std::move(param));
  }
  static TInteractiveBehaviour* BehaviourOf(TFeskComponent* source, const QString& event = QStringLiteral("atClick")) {
    return source->InteractiveEntries()->Items(0)->Data()->GetEvent(event)->Behaviours().Items(0);
  }
  static TInteractiveTarget* TargetOf(TFeskComponent* source, int index = 0) {
    return BehaviourOf(source)->Targets().Items(index);
  }
  // What a click on the source starts.
  static void Click(TFeskComponent* source, const QString& event = QStringLiteral("atClick")) {
    source->StartInteraction(event, source->InteractiveEntries()->Items(0), nullptr);
  }

  ManualTimeline timeline;
  TInteractiveManager manager;
  QList<bool> finishes;
};

}  // namespace tavlo::test
