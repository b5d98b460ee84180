// Paste style onto 1 and 200 shapes (the time per target), and a selection
// change of one image with the assist toolbar against the same change with
// the toolbar taken away (toolbar_ratio: with over without). Each paste is
// undone outside the timing.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <memory>

#include "app/main_form.h"
#include "components/base/fesk_root_group.h"
#include "core/undo_manager.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager_factory.h"
#include "editor/page_worker.h"
#include "support/against_floor.h"
#include "support/app_setup.h"
#include "support/com_catalogue.h"

namespace {

using namespace tavlo;

// SetIterationTime takes seconds, hence the division of the nanoseconds.
double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// Holds one main window with a loaded page and the shapes both benchmarks work on. The constructor
// returns early when the form or the page fails, which leaves ready false and the component
// pointers null, so a benchmark must test ready before it touches anything else.
struct Fixture {
  Fixture() {
    bench::SetUpAppOnce();
    bench::LoadComCatalogue();
    window = std::make_unique<app::TFrm_Main>();
    if (!window->FormCreate()) return;
    window->show();
    window->CreatePageWorker(TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)));
    TProjectManagerFactory::Reset();
    TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
    document = std::make_unique<TFeskDocument>();
    TFeskPage* page = document->AddPage(document->GetMainModule(), QStringLiteral("P"));
    page->GetPageDocument()->SetFeskPlatform(TFeskPlatform::MtWeb);
    page->GetPageDocument()->SetPageSize(QSize(1100, 6000));
    // For now ready only says that the page loaded; it is set again at the end, once the
    // components exist.
    ready = window->FeskPageWorker()->LoadPage(page, false, false);
    if (!ready) return;
    TFeskRootGroup* root = window->FeskPageWorker()->GetRootGroup();
    source = root->CreateNewCom(QStringLiteral("Shape"), QPointF(10, 10), false, QString());
    source->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFF336699u));
    source->SetComponentPropValue(QStringLiteral("Radius"), QStringLiteral("12"));
    // The targets form a grid of 10 columns and 20 rows at a pitch of 60: i = 23 gives column 3
    // and row 2, so x = 190 and y = 220.
    for (int i = 0; i < 200; ++i)
      targets << root->CreateNewCom(QStringLiteral("Shape"), QPointF(10 + (i % 10) * 60, 100 + (i / 10) * 60), false,
                                    QString());
    // The last grid column starts at x = 550, so 700 puts the image and the second shape to the
    // right of it.
    image = root->CreateNewCom(QStringLiteral("Image"), QPointF(700, 10), false, QString());
    other = root->CreateNewCom(QStringLiteral("Shape"), QPointF(700, 300), false, QString());
    ready = source != nullptr && image != nullptr && other != nullptr && targets.size() == 200;
  }

  std::unique_ptr<app::TFrm_Main> window;
  std::unique_ptr<TFeskDocument> document;
  TFeskComponent* source = nullptr;
  TFeskComponent* image = nullptr;
  TFeskComponent* other = nullptr;
  QList<TFeskComponent*> targets;
  bool ready = false;
};

Fixture& TheFixture() {
  // As the object is never deleted, the window and the document are not torn down during static
  // destruction.
  static Fixture* fixture = new Fixture();  // lives until the program ends
  return *fixture;
}

void BM_PasteStylePerTarget(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.ready) {
    state.SkipWithError("no page editor");
    return;
  }
  TFeskPageWorker* worker = f.window->FeskPageWorker();
  // Takes the first 1 or 200 targets of the shared list.
  const QList<TFeskComponent*> targets = f.targets.mid(0, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    worker->CopyComStyle(f.source, targets, false);
    // The paste is recorded per target, so 4 ms for 200 targets counts as 20 µs. The Undo after it
    // comes too late to be included.
    state.SetIterationTime(Seconds(timer) / static_cast<double>(targets.size()));
    // Without this, every paste after the first would meet targets that already have the style,
    // and the undo history would grow with the iterations.
    worker->GetUndoManager()->Undo();
  }
}
BENCHMARK(BM_PasteStylePerTarget)->Arg(1)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Selecting the image and then the shape, each with a selection refresh.
double SelectionChanges(Fixture& f) {
  // Ending on the shape means that the next call, which starts with the image, changes the
  // selection again. The returned seconds cover both changes.
  TFeskGroup* root = f.window->FeskPageWorker()->GetRootGroup();
  QElapsedTimer timer;
  timer.start();
  for (TFeskComponent* com : {f.image, f.other}) {
    root->SelOneItem(com);
    f.window->FeskPageWorker()->UpdateSelection(true);
  }
  return Seconds(timer);
}

void BM_SelectionChangeWithToolbar(benchmark::State& state) {
  Fixture& f = TheFixture();
  // Without a toolbar the two sides would not differ by it and the ratio would mean nothing, so
  // the benchmark is skipped.
  if (!f.ready || f.window->FeskPageWorker()->AssistToolbar() == nullptr) {
    state.SkipWithError("no page editor");
    return;
  }
  // Both callables make the same two selections and return seconds; they differ only in what is
  // refreshed after each one.
  bench::RunAgainstFloor(
      state, [&] { return SelectionChanges(f); },
      [&] {
        // The same change refreshing the selection frame alone, as without the bar.
        QElapsedTimer timer;
        timer.start();
        TFeskGroup* root = f.window->FeskPageWorker()->GetRootGroup();
        for (TFeskComponent* com : {f.image, f.other}) {
          root->SelOneItem(com);
          // Goes to the frame directly instead of through UpdateSelection. A null frame is passed
          // over, and then only the selecting itself is timed.
          if (IFeskSelectFrame* frame = f.window->FeskPageWorker()->GetSelFrame()) frame->Refresh();
        }
        return Seconds(timer);
      },
      "toolbar_ratio");
}
BENCHMARK(BM_SelectionChangeWithToolbar)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
