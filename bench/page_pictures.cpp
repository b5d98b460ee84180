// Page pictures through the page image cache: 30 pages (15 web pages of
// 1100 x 6000, 15 phone pages of 375 x 1500) looked up in an empty cache
// folder (cold: each page is loaded into its editor, painted, written as PNG,
// then the index is saved) and again in the filled one (warm: each picture is
// found in the index and read back from its file). cold_ms and warm_ms are per
// round of 30 pages; cold_over_warm their ratio.
//
// The HTML-use picture of one 1100 x 6000 web page beside its floor: the same
// top-level items painted into a plain QImage of the same size (vs_floor).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "components/base/fesk_root_group.h"
#include "editor/export_bitmap_util.h"
#include "editor/export_options.h"
#include "editor/page_cache.h"
#include "editor/page_worker_content.h"
#include "platform/control_bitmap.h"
#include "support/against_floor.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;

constexpr int kPagesPerKind = 15;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// The page is first made as a web page and then turned into a phone page. The platform set here is
// what later sends it to the phone editor in SnapPageBitmap. The default size is one screen of 375
// x 667, while the page itself is 1500 high.
TFeskPage* AddPhonePage(TFeskDocument& document, const QString& title, const QByteArray& controls) {
  TFeskPage* page = bench::AddWebPage(document, title, controls, QSize(375, 1500));
  TFeskPageDocument* doc = page->GetPageDocument();
  doc->SetFeskPlatform(TFeskPlatform::MtMobile);
  doc->SetDefaultPageSize(QSize(375, 667));
  doc->SetPageSize(QSize(375, 1500));
  return page;
}

// Loads a missed page into the editor of its platform and stores its picture.
class TBenchCacheAdapter : public ICacheAdapter {
 public:
  // The adapter owns none of these pointers; the manager, document and both editors have to
  // outlive its use.
  TBenchCacheAdapter(TFeskCacheManager* AManager, TFeskDocument* ADocument, TFeskPageWorker* AWeb,
                     TFeskPageWorker* APhone)
      : FManager(AManager), FDocument(ADocument), FWeb(AWeb), FPhone(APhone) {}
  TFeskPage* GetPage(const QString& APageID) override { return FDocument->FindPageByID(APageID); }
  // Returns null if the page is unknown, does not load or its picture is not accepted; LookUpAll
  // counts a null entry as a failure.
  std::unique_ptr<TFeskPageCache> SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) override {
    TFeskPage* page = GetPage(AQuery.FPageID);
    if (page == nullptr) return nullptr;
    const bool phone = page->GetPageDocument()->GetFeskPlatform() == TFeskPlatform::MtMobile;
    TFeskPageWorker* worker = phone ? FPhone : FWeb;
    // A page already shown in its editor is not loaded again.
    if (worker->GetCurrentPage() != page && !worker->LoadPage(page, false, false)) return nullptr;
    TExportOptions options;
    options.Scale = AQuery.FScale;
    options.SetIsTransparentBackground(AQuery.FTransparent);
    // The query asks for content only, while the option asks for the device shell, hence the
    // negation.
    options.IsIncludeDeviceShell = !AQuery.FOnlyContent;
    options.IsIncludeBorderLine = AQuery.FIncludeBorder;
    // A variable of its own, handed to the snapping and then stored as the actual scale, next to
    // the requested one that Assign takes from the query.
    float scale = AQuery.FScale;
    const QImage picture = TExportBitmapUtil::SnapBitmapWithImg(worker, options, scale);
    std::unique_ptr<TFeskPageCache> entry = FManager->CreatePageCache(page);
    entry->Assign(AQuery);
    entry->FActualScale = scale;
    // The entry is added to the manager only once it has its picture, so a failed one is never
    // registered. AddCache gets a plain pointer, and the entry itself goes to the caller.
    if (!entry->SetBitmap(picture)) return nullptr;
    FManager->AddCache(entry.get());
    return entry;
  }
  // The benchmarks here look up pages only, so component pictures are left empty.
  QImage SnapComBitmap(TFeskComCache*) override { return {}; }

 private:
  TFeskCacheManager* FManager;
  TFeskDocument* FDocument;
  TFeskPageWorker* FWeb;
  TFeskPageWorker* FPhone;
};

struct Fixture : bench::PageEditorRig {
  Fixture() {
    phoneContainer = std::make_unique<TFeskPageWorkContainer>();
    // Sized and shown before the worker is made, because the worker's constructor is given the
    // view area's size.
    phoneContainer->resize(1280, 800);
    phoneContainer->show();
    phone = std::make_unique<TFeskPageWorker>(phoneContainer->ScrollArea(),
                                              TFeskProjectParams(TFeskPlatform::MtMobile, QSizeF(375, 667)),
                                              phoneContainer->GetViewAreaSize());
    phoneContainer->SetWorker(phone.get());
    for (int i = 0; i < kPagesPerKind; ++i) {
      // Web and phone pages alternate (W0, P0, W1, P1 and so on), so the first page in the list is
      // a web page, which BM_HtmlPictureVsPlainItems depends on. The prefixes keep the control IDs
      // of the pages apart.
      pages.append(bench::AddWebPage(*document, QStringLiteral("W%1").arg(i),
                                     bench::GroupedPageControls(QStringLiteral("w%1_").arg(i), 150),
                                     QSize(1100, 6000)));
      pages.append(AddPhonePage(*document, QStringLiteral("P%1").arg(i),
                                bench::GroupedPageControls(QStringLiteral("p%1_").arg(i), 10)));
    }
  }
  std::unique_ptr<TFeskPageWorkContainer> phoneContainer;
  std::unique_ptr<TFeskPageWorker> phone;
  QList<TFeskPage*> pages;
};

// Looks every page up once; true when each gave a picture.
bool LookUpAll(TFeskCacheManager& AManager, const QList<TFeskPage*>& APages) {
  bool all = true;
  for (TFeskPage* page : APages) {
    TFeskPageCacheQueryParameter query(page);
    // The lookup comes before the test of all, so every page is looked up even after one has
    // failed, and a round covers the full list.
    const std::unique_ptr<TFeskPageCache> entry = AManager.FindPageCache(query, true);
    all = all && entry != nullptr && !entry->GetBitmap().isNull();
  }
  return all;
}

void BM_CacheColdThenWarm(benchmark::State& state) {
  Fixture& f = bench::Once<Fixture>();
  double cold = 0;
  double warm = 0;
  for (auto _ : state) {
    // A new temporary folder for each iteration makes its first round start cold. It is removed at
    // the end of the body, outside both timed stretches.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Image"));
    QElapsedTimer timer;
    timer.start();
    {
      // The block ends the manager's life before the clock is read, so tearing it down counts
      // towards the cold time and nothing held in memory passes to the warm round.
      TFeskCacheManager manager(folder);
      TBenchCacheAdapter adapter(&manager, f.document.get(), f.worker.get(), f.phone.get());
      manager.SetCacheAdapter(&adapter);
      if (!LookUpAll(manager, f.pages)) state.SkipWithError("a cold picture is missing");
      // The second manager knows the pictures only through the folder, so the index has to be
      // written before this one goes.
      manager.Save();
    }
    const double c = Seconds(timer);
    timer.restart();
    {
      TFeskCacheManager manager(folder);
      TBenchCacheAdapter adapter(&manager, f.document.get(), f.worker.get(), f.phone.get());
      manager.SetCacheAdapter(&adapter);
      if (!LookUpAll(manager, f.pages)) state.SkipWithError("a warm picture is missing");
    }
    const double w = Seconds(timer);
    cold += c;
    warm += w;
    // The reported time is the sum of both rounds; the counters below give each one's share.
    state.SetIterationTime(c + w);
  }
  // The sums are averaged over the iterations: 6 s of cold time in 3 iterations gives a cold_ms of
  // 2000.
  const double n = static_cast<double>(state.iterations());
  state.counters["cold_ms"] = cold * 1e3 / n;
  state.counters["warm_ms"] = warm * 1e3 / n;
  state.counters["cold_over_warm"] = warm > 0 ? cold / warm : 0;
}
BENCHMARK(BM_CacheColdThenWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HtmlPictureVsPlainItems(benchmark::State& state) {
  Fixture& f = bench::Once<Fixture>();
  TFeskPageWorker& worker = *f.worker;
  // Loaded ahead of the measuring, so both sides time painting alone, on the same loaded items.
  worker.LoadPage(f.pages.first(), false, false);
  TExportOptions options;
  options.SetUseType(TFeskImageUseType::UsHtml);
  options.SetIsTransparentBackground(true);
  options.IsIncludeBorderLine = false;
  // Shared by the two lambdas: the first stores the size of its picture, and the floor makes its
  // image equally large. Until a picture exists, the floor falls back to 1100 x 6000.
  QSize size;
  bench::RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        const QImage picture = SnapBitmapWithExport(&worker, options);
        size = picture.size();
        benchmark::DoNotOptimize(picture.constBits());
        return Seconds(timer);
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        QImage plain(size.isEmpty() ? QSize(1100, 6000) : size, QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        QPainter painter(&plain);
        // The floor paints each top-level item straight into its own rectangle, with nothing of
        // the export around it.
        for (TFeskComponent* com : worker.GetRootGroup()->Items())
          PaintControlTo(com, painter, QRectF(com->Position(), com->Size()));
        // The painter has to let go of the image before its pixels are read below.
        painter.end();
        benchmark::DoNotOptimize(plain.constBits());
        return Seconds(timer);
      });
  // Reports the size of the last exported picture, which shows how many pixels the two times stand
  // for.
  state.counters["width"] = size.width();
  state.counters["height"] = size.height();
}
BENCHMARK(BM_HtmlPictureVsPlainItems)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
