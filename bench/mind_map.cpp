// The mind map on projects of 500 and 2,000 pages (folders of 20 pages under
// the root).
// - BM_MindMapBuild: the worker builds its tree from the project and lays it out.
// - BM_MindMapWriteBack: one page renamed, then the whole tree written back
//   into the project.
// per_node_us: the time per node; it should stay within about 1.3 times
// between the two sizes of one run.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <memory>

#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"
#include "document/startup_registration.h"
#include "flowchart/mindmap/diagram_worker.h"
#include "flowchart/mindmap/mind_map_presenter_write_back.h"

namespace {

using namespace tavlo;
using namespace tavlo::mindmap;

constexpr int kPagesPerFolder = 20;

// Adds pages - 1 pages below the main module in folders of 20. For 500 that is P1 to P499 in 25
// folders, F1, F21 and so on up to F481, the last one holding 19.
struct MapProject {
  explicit MapProject(int pages) {
    // The static makes the registration run once per process, however many projects the benchmarks
    // build.
    static const bool registered = (InitRegisterClass(), true);
    (void)registered;
    manager = std::make_unique<TProjectManager>();
    manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 800)));
    TFeskDocument* document = manager->GetDocument();
    TFeskModule* folder = nullptr;
    for (int i = 1; i < pages; ++i) {
      if (folder == nullptr || folder->AllNodeItems().size() == kPagesPerFolder)
        folder = document->AddModule(document->GetMainModule(), QStringLiteral("F%1").arg(i));
      document->AddPage(folder, QStringLiteral("P%1").arg(i));
    }
    // The 1 is for the main module itself, the root of the tree.
    nodes = 1 + document->GetMainModule()->GetAllNodeCount(false, false,
                                                           {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData});
  }
  std::unique_ptr<TProjectManager> manager;
  int nodes = 0;
};

// Copies a node and everything below it, depth first, into a tree separate from the document.
// PageID keeps the document's own ID, which ties each copy to its node.
TMindMapTreeNode Take(const TFeskAbstractNode* ANode) {
  TMindMapTreeNode node;
  node.Title = ANode->Title();
  node.PageID = ANode->ID();
  node.IsSourceNode = true;
  node.NodeDataType = ANode->NodeDataType();
  for (const TFeskAbstractNode* child : ANode->AllNodeItems()) node.Items.push_back(Take(child));
  return node;
}

void BM_MindMapBuild(benchmark::State& state) {
  MapProject project(int(state.range(0)));
  TDiagramWorker worker;
  worker.resize(1200, 800);
  worker.SetInnerPadding(4);
  double nanoseconds = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    // The same worker is used throughout, so from the second iteration on it builds over the tree
    // of the previous one.
    worker.BuildFromProject(project.manager.get());
    nanoseconds += double(timer.nsecsElapsed());
    benchmark::DoNotOptimize(worker.RootNode());
  }
  // Nanoseconds to microseconds, then per iteration, then per node: 1,050,000 ns over 2 iterations
  // of 525 nodes gives 1.
  state.counters["per_node_us"] = nanoseconds / 1e3 / double(state.iterations()) / project.nodes;
}
BENCHMARK(BM_MindMapBuild)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_MindMapWriteBack(benchmark::State& state) {
  MapProject project(int(state.range(0)));
  TFeskDocument* document = project.manager->GetDocument();
  int turn = 0;
  double nanoseconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Taken afresh each time, since the last write-back changed the document, and with timing
    // paused so the copying isn't counted.
    TMindMapTreeNode tree = Take(document->GetMainModule());
    // Picks the last child of the root's last child. Both lists must be non-empty, as back() on an
    // empty one is undefined.
    TMindMapTreeNode& renamed = tree.Items.back().Items.back();
    // The counter makes each title new (Renamed1, Renamed2), so every iteration has a real change
    // to write back.
    renamed.Title = QStringLiteral("Renamed%1").arg(++turn);
    const QStringList trash;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    MapTreeIntoProject(*document, tree, trash);
    nanoseconds += double(timer.nsecsElapsed());
  }
  state.counters["per_node_us"] = nanoseconds / 1e3 / double(state.iterations()) / project.nodes;
}
BENCHMARK(BM_MindMapWriteBack)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
