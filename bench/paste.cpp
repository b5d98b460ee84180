// Pasting five 4000 x 3000 PNG files from the clipboard through the main
// window's paste command (copy to the temporary folder, decode, one image
// component each, one undo step), beside the floor of decoding the same five
// files alone. vs_floor is the paste's time over the decoding's; each
// iteration's paste is undone outside the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "app/main_form.h"
#include "app/main_manager.h"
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
using tavlo::bench::RunAgainstFloor;

constexpr int kFiles = 5;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

struct Fixture {
  Fixture() {
    bench::SetUpAppOnce();
    bench::LoadComCatalogue();
    QImage picture(4000, 3000, QImage::Format_ARGB32);
    // A gradient, so the files are not trivially compressed.
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) line[x] = qRgba(x % 256, y % 256, (x + y) % 256, 255);
    }
    for (int i = 0; i < kFiles; ++i) {
      files << folder.filePath(QStringLiteral("p%1.png").arg(i));
      picture.save(files.last(), "PNG");
    }
    window = std::make_unique<app::TFrm_Main>();
    if (!window->FormCreate()) return;
    window->CreatePageWorker(TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)));
    TProjectManagerFactory::Reset();
    TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
    document = std::make_unique<TFeskDocument>();
    TFeskPage* page = document->AddPage(document->GetMainModule(), QStringLiteral("P"));
    page->GetPageDocument()->SetFeskPlatform(TFeskPlatform::MtWeb);
    page->GetPageDocument()->SetPageSize(QSize(1100, 6000));
    ready = window->FeskPageWorker()->LoadPage(page, false, false);
  }

  void PutFilesOnClipboard() const {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    QApplication::clipboard()->setMimeData(data);
  }

  QTemporaryDir folder;
  QStringList files;
  std::unique_ptr<app::TFrm_Main> window;
  std::unique_ptr<TFeskDocument> document;
  bool ready = false;
};

Fixture& TheFixture() {
  static Fixture* fixture = new Fixture();  // lives until the program ends
  return *fixture;
}

void BM_PasteFivePngFiles(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.ready) {
    state.SkipWithError("no page editor");
    return;
  }
  f.PutFilesOnClipboard();
  TFeskPageWorker* worker = f.window->FeskPageWorker();
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        app::TMainManager(*f.window).PasteComponents(QPointF(10, 10));
        const double seconds = Seconds(timer);
        if (worker->GetRootGroup()->Items().size() != kFiles) state.SkipWithError("the paste made no five images");
        worker->GetUndoManager()->Undo();
        return seconds;
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        for (const QString& file : f.files) benchmark::DoNotOptimize(QImage(file));
        return Seconds(timer);
      });
}
BENCHMARK(BM_PasteFivePngFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
