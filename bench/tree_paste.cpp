// Pasting a copied branch in the project tree: a folder of 50 and of 500
// pages pasted onto the root folder. The time per page should stay within
// about 1.3 times from the small branch to the large one.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/panels/project_tree.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "support/web_project.h"

namespace {

using namespace tavlo;

struct PasteProject {
  std::unique_ptr<TProjectManager> manager;
  std::unique_ptr<TFeskProjectTree> tree;
};

// A project whose folder "Branch" holds the pages, with that folder on the tree's clipboard.
void MakeCopiedBranch(PasteProject& project, int pages) {
  project.tree.reset();
  project.manager = bench::NewWebProject();
  TFeskDocument* document = project.manager->GetDocument();
  TFeskMainModule* main = document->GetMainModule();
  main->SetIsExpanded(true);
  TFeskModule* branch = document->AddModule(main, QStringLiteral("Branch"));
  for (int i = 0; i < pages; ++i) document->AddPage(branch, QStringLiteral("Page %1").arg(i));
  project.tree = std::make_unique<TFeskProjectTree>(nullptr, project.manager.get());
  project.tree->resize(300, 800);
  project.tree->LoadProject(true);
  TFeskTreeViewItem* item = project.tree->FindTreeViewItem(branch);
  project.tree->SetSelected(item);
  project.tree->SetCurrentClickItem(item);
  project.tree->Copy(true);
  project.tree->SetSelected(project.tree->TopItem(0));
  project.tree->SetCurrentClickItem(project.tree->TopItem(0));
}

void BM_PasteCopiedBranch(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  PasteProject project;
  for (auto _ : state) {
    state.PauseTiming();
    MakeCopiedBranch(project, pages);
    state.ResumeTiming();
    project.tree->Paste();
  }
  state.counters["per_page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_PasteCopiedBranch)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
