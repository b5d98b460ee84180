// The page tree over generated projects of 500 and 2,000 pages in nested
// folders (groups of 100 pages, folders of 10): filling the tree from the
// document and recomputing every caption. The time per page should stay flat
// as the project grows.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/panels/project_tree.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "support/web_project.h"

namespace {

using namespace tavlo;

struct Project {
  std::unique_ptr<TProjectManager> manager;
  std::unique_ptr<TFeskProjectTree> tree;
};

// Built before the timing starts and freed while the application object lives.
void MakeProject(Project& project, int pages) {
  project.manager = bench::NewWebProject();
  TFeskDocument* document = project.manager->GetDocument();
  TFeskMainModule* main = document->GetMainModule();
  main->SetIsExpanded(true);
  TFeskModule* group = nullptr;
  TFeskModule* folder = nullptr;
  for (int i = document->GetAllPageCount(); i < pages; ++i) {
    if (i % 100 == 0 || group == nullptr) {
      group = document->AddModule(main, QStringLiteral("Group %1").arg(i / 100));
      group->SetIsExpanded(true);
    }
    if (i % 10 == 0 || folder == nullptr) {
      folder = document->AddModule(group, QStringLiteral("Folder %1").arg(i / 10));
      folder->SetIsExpanded(true);
    }
    document->AddPage(folder, QStringLiteral("Page %1").arg(i));
  }
  project.tree = std::make_unique<TFeskProjectTree>(nullptr, project.manager.get());
  project.tree->resize(300, 800);
}

void BM_LoadProjectAndCaptions(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  Project project;
  MakeProject(project, pages);
  for (auto _ : state) {
    project.tree->LoadProject(true);
    project.tree->UpdatePageIndexTile();
  }
  state.counters["per_page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadProjectAndCaptions)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
