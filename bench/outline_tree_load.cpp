// The outline panel building its rows for a page of 500 and of 3,000
// top-level Shapes, and for one group of 3,000 Shapes entered for editing.
// time_per_row is the time over the number of rows; it should stay about the
// same between the sizes (within about 1.3 times).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "components/base/fesk_root_group.h"
#include "document/fesk_document.h"
#include "editor/overlays/outline_tree.h"
#include "editor/page_work_container.h"
#include "editor/page_worker.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;

// Twenty shapes of 40 x 40 go in a row, 50 apart both ways: shape 23 is at x = 23 % 20 * 50 = 150
// and y = 23 / 20 * 50 = 50. The index serves as both the ID and the z-order, so both are unique
// within the page.
QString OutlineShapes(int count) {
  QString xml;
  for (int i = 0; i < count; ++i) {
    xml += QStringLiteral(R"(<control controlID="c%1" controlTypeID="Shape" x="%2" y="%3" w="40" h="40" zOrder="%1"/>)")
               .arg(i)
               .arg(i % 20 * 50)
               .arg(i / 20 * 50);
  }
  return xml;
}

// With grouped, the shapes become children of one group, which is then the page's single top-level
// control. LoadOutline relies on that when it takes the first item.
QByteArray OutlinePage(int count, bool grouped) {
  QString inner = OutlineShapes(count);
  if (grouped) {
    inner = QStringLiteral(R"(<control controlID="g" controlTypeID="__group__" x="0" y="0" w="1000" h="6000" zOrder="0">)"
                           R"(<groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
                .arg(inner);
  }
  return (QStringLiteral("<controls>") + inner + QStringLiteral("</controls>")).toUtf8();
}

// The tree is a member of the derived struct, so it is destroyed before the rig's worker that it
// was given.
struct OutlineFixture : bench::PageEditorRig {
  OutlineFixture() {
    tree = std::make_unique<TOutlineTreeView>(nullptr);
    tree->resize(260, 400);
    tree->SetPageWorker(worker.get());
  }
  std::unique_ptr<TOutlineTreeView> tree;
};

OutlineFixture& TheOutlineFixture() { return bench::Once<OutlineFixture>(); }

// Loads the rows of the page's top level; with grouped, then enters the group.
void LoadOutline(benchmark::State& state, bool grouped) {
  OutlineFixture& f = TheOutlineFixture();
  const int count = static_cast<int>(state.range(0));
  TFeskPage* page = bench::AddWebPage(*f.document, QStringLiteral("outline %1 %2").arg(count).arg(grouped),
                                      OutlinePage(count, grouped), QSize(1100, 6000));
  f.worker->Clear(false, false);
  // SkipWithError does not leave the function by itself, so the return is needed to keep the loop
  // from running without a page.
  if (!f.worker->LoadPage(page, false, false)) {
    state.SkipWithError("the page did not load");
    return;
  }
  for (auto _ : state) {
    // Timed by hand, because each pass also has to undo its work, and that should not count.
    QElapsedTimer timer;
    timer.start();
    f.tree->Load(f.worker->GetRootGroup());
    // Inside the timed part, so that work posted to the event loop while loading is counted as
    // well.
    QCoreApplication::processEvents();
    if (grouped) {
      auto* group = qobject_cast<TFeskGroup*>(f.worker->GetRootGroup()->Items().first());
      f.worker->EditGroup(group, false, nullptr);
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    // Leaving the group and emptying the tree, both untimed, let the next pass start again from
    // the top level with no rows.
    if (grouped) f.worker->EndEditGroup(f.worker->GetActiveGroup(), false, nullptr);
    f.tree->Clear();
  }
  f.worker->Clear(false, false);
  // With grouped, count is the number of shapes inside the group; the group itself is not
  // included.
  state.counters["time_per_row"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OutlineTopLevel(benchmark::State& state) { LoadOutline(state, false); }
// UseManualTime makes the benchmark report the value given to SetIterationTime instead of the time
// of the whole loop body.
BENCHMARK(BM_OutlineTopLevel)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OutlineEnteredGroup(benchmark::State& state) { LoadOutline(state, true); }
BENCHMARK(BM_OutlineEnteredGroup)->Arg(500)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
