// The interaction panel's Update for a source with 20 targets, each with one
// "Move", on pages of 200 and 2,000 components: the growth per component shows
// whether finding the targets scans the page once per target. "ns_per_com" is
// one Update's time over the page's component count.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <memory>
#include <vector>

#include "components/base/fesk_root_group.h"
#include "core/enum_display_texts.h"
#include "foundation/enum_str_manager.h"
#include "foundation/language_loaders.h"
#include "foundation/message_strs.h"
#include "core/interaction_model.h"
#include "interactions/cmd_param_panel.h"
#include "interactions/command_registry.h"
#include "interactions/interactive_panel.h"
#include "support/built_in_locale.h"
#include "support/fake_page_worker.h"
#include "support/page_editor_kinds.h"

namespace {

constexpr int kTargets = 20;

struct TPanelPage {
  explicit TPanelPage(int components) {
    tavlo::bench::RegisterPageEditorKinds();
    // The frames show the easing names: the English texts and the enumerations' display texts.
    static const bool texts = [] {
      BuiltInLocale locale;
      tavlo::TLanguageMessageLoader loader(&locale, &locale);
      const tavlo::TFeskLanguageID english = tavlo::BuiltInLanguages()[2];
      tavlo::InstallMessageStrs(loader.LoadLanguage(english, english));
      tavlo::RegisterCoreEnumTexts(tavlo::EnumStrManager());
      tavlo::EnumStrManager().RegisterEnumStrings();
      return true;
    }();
    (void)texts;
    tavlo::TInteractiveCommandRegistry::Initialise();
    tavlo::TInteractiveCommandRegistry::Rebuild();
    tavlo::RegisterInteractionCommandFrames();
    root = std::make_unique<tavlo::TFeskRootGroup>(nullptr, &worker);
    root->AfterConstruction();
    root->SetSize(QSizeF(4000, 4000));
    scene.addItem(root.get());
    worker.rootGroup = root.get();
    source = tavlo::FeskFactory().CreateComponent(QStringLiteral("Button"), root.get(), &worker, -1);
    std::vector<tavlo::TFeskComponent*> shapes;
    for (int i = 1; i < components; ++i) {
      shapes.push_back(tavlo::FeskFactory().CreateComponent(QStringLiteral("Shape"), root.get(), &worker, -1));
    }
    // The targets spread over the page, the last one at its end.
    tavlo::TInteractiveEntry* entry = source->InteractiveEntries()->Items(0);
    for (int t = 0; t < kTargets; ++t) {
      tavlo::TFeskComponent* target = shapes[(shapes.size() - 1) * static_cast<size_t>(t + 1) / kTargets];
      source->AddInteractiveCmd(entry, QStringLiteral("atClick"), true, QStringLiteral("Move"), target);
    }
    panel = std::make_unique<tavlo::TFrame_InteractivePanel>(nullptr);
    panel->FPageWorker = &worker;
    panel->resize(260, 680);
    panel->show();
  }
  ~TPanelPage() {
    panel.reset();
    scene.removeItem(root.get());
  }

  tavlo::test::FakePageWorker worker;
  QGraphicsScene scene;
  std::unique_ptr<tavlo::TFeskRootGroup> root;
  tavlo::TFeskComponent* source = nullptr;
  std::unique_ptr<tavlo::TFrame_InteractivePanel> panel;
};

void BM_UpdateTwentyTargets(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  TPanelPage page(components);
  for (auto _ : state) {
    page.panel->Update(page.source, page.source->LastInteractiveRec(), true);
    benchmark::DoNotOptimize(page.panel->Lst_Targets->count());
  }
  state.counters["targets"] = page.panel->Lst_Targets->count();
  state.counters["ns_per_com"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * components,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateTwentyTargets)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
