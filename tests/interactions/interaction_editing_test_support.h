#pragma once

// A page root with the container kinds, English texts, the command registry
// and its parameter frames, and a real undo stack on the fake page editor:
// what the interaction panel and the parameter frames are tested on.

#include <memory>

#include "components/base/fesk_factory.h"
#include "components/containers/container_kinds.h"
#include "core/enum_display_texts.h"
#include "core/undo_manager.h"
#include "foundation/enum_str_manager.h"
#include "interactions/cmd_param_panel.h"
#include "interactions/command_registry.h"
#include "page_root_test_support.h"
#include "support/english_texts.h"

namespace tavlo::test {

class InteractionEditingTest : public PageRootTest {
 protected:
  static void SetUpTestSuite() {
    PageRootTest::SetUpTestSuite();
    RegisterContainerKinds(FeskFactory());
    RegisterCoreEnumTexts(EnumStrManager());
    InstallMessageStrs(BuiltInTable(2));
    EnumStrManager().RegisterEnumStrings();
    TInteractiveCommandRegistry::Rebuild();
    RegisterInteractionCommandFrames();
  }
  static void TearDownTestSuite() {
    ForgetInstalledTexts();
    PageRootTest::TearDownTestSuite();
  }
  void SetUp() override {
    PageRootTest::SetUp();
    undo = std::make_unique<TUndoManager>(&worker);
    undo->SetPageID(QStringLiteral("page"));
    worker.undoManager = undo.get();
  }
  void TearDown() override {
    worker.undoManager = nullptr;
    undo.reset();
    PageRootTest::TearDown();
  }

  std::unique_ptr<TUndoManager> undo;
};

}  // namespace tavlo::test
