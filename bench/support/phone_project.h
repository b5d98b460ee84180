/*
 * Builds an editor over generated pages and installs an adapter in the shared cache manager,
 * through which requests for pictures reach that editor. A request names a page; the adapter looks
 * it up in the document, loads it into the worker if needed, draws it and returns an entry the
 * caller owns. Drawing alone stops there, while snapping also sets the bitmap and registers the
 * entry. All requests share one worker, so answering one can change the page that is open.
 */
#pragma once

// A phone project in a shown page editor whose missed page pictures are
// drawn on demand (and left unwritten when the caller writes them), as the export and print benchmarks use it.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

#include "document/fesk_document.h"
#include "editor/export_bitmap_util.h"
#include "editor/export_options.h"
#include "editor/page_cache.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "page_editor_kinds.h"
#include "phone_pages.h"

namespace tavlo::bench {

// Opens a missed page in the phone editor and stores its picture.
class TBenchAdapter : public ICacheAdapter {
 public:
  // Both pointers are borrowed; PhoneProject owns the objects behind them.
  TBenchAdapter(TFeskDocument* ADocument, TFeskPageWorker* AWorker) : FDocument(ADocument), FWorker(AWorker) {}
  TFeskPage* GetPage(const QString& APageID) override { return FDocument->FindPageByID(APageID); }
  std::unique_ptr<TFeskPageCache> SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) override {
    std::unique_ptr<TFeskPageCache> entry = DrawPageBitmap(AQuery);
    // Failure returns before AddCache, so an entry whose bitmap could not be set is never
    // registered.
    if (entry == nullptr || !entry->SetBitmap(entry->GetBitmap())) return nullptr;
    GetCacheManager()->AddCache(entry.get());
    return entry;
  }
  std::unique_ptr<TFeskPageCache> DrawPageBitmap(const TFeskPageCacheQueryParameter& AQuery) override {
    TFeskPage* page = GetPage(AQuery.FPageID);
    // Loading is skipped for the page already open, so asking for one page at two scales in a row
    // loads it once. An unknown id or a failed load gives null.
    if (page == nullptr || (FWorker->GetCurrentPage() != page && !FWorker->LoadPage(page, false, false))) return nullptr;
    TExportOptions options;
    options.Scale = AQuery.FScale;
    options.SetIsTransparentBackground(AQuery.FTransparent);
    // The query's sense is turned round here: content only means no device shell.
    options.IsIncludeDeviceShell = !AQuery.FOnlyContent;
    options.IsIncludeBorderLine = AQuery.FIncludeBorder;
    options.IsExportValidRect = AQuery.FIsEffectiveArea;
    float scale = AQuery.FScale;
    const QImage picture = TExportBitmapUtil::SnapBitmapWithImg(FWorker, options, scale);
    std::unique_ptr<TFeskPageCache> entry = GetCacheManager()->CreatePageCache(page);
    entry->Assign(AQuery);
    // Set after Assign, so that copying the query cannot overwrite it.
    entry->FActualScale = scale;
    if (picture.isNull()) return nullptr;
    entry->KeepBitmap(picture);
    return entry;
  }
  QImage SnapComBitmap(TFeskComCache*) override { return {}; }

 private:
  TFeskDocument* FDocument;
  TFeskPageWorker* FWorker;
};

// APages phone pages, page i holding AControls(i), with the adapter installed
// for the project's lifetime.
struct PhoneProject {
  PhoneProject(int APages, const std::function<QByteArray(int)>& AControls) {
    RegisterPageEditorKinds();
    document = std::make_unique<TFeskDocument>();
    document->ProjectParam().Params.FeskPlatform = TFeskPlatform::MtMobile;
    container = std::make_unique<TFeskPageWorkContainer>();
    container->resize(1280, 800);
    container->show();
    worker = std::make_unique<TFeskPageWorker>(container->ScrollArea(),
                                               TFeskProjectParams(TFeskPlatform::MtMobile, QSizeF(kPhone)),
                                               container->GetViewAreaSize());
    container->SetWorker(worker.get());
    for (int i = 0; i < APages; ++i) {
      pages.append(AddPlatformPage(*document, TFeskPlatform::MtMobile, kPhone, QStringLiteral("P%1").arg(i),
                                   AControls(i), kPhone));
    }
    // Installed last, when the document, worker and pages it answers from all exist.
    adapter = std::make_unique<TBenchAdapter>(document.get(), worker.get());
    GetCacheManager()->SetCacheAdapter(adapter.get());
  }
  ~PhoneProject() {
    // The manager keeps no pointer to the adapter beyond this line. The worker is then destroyed
    // by hand, while the container, document and adapter are all still there.
    GetCacheManager()->SetCacheAdapter(nullptr);
    worker.reset();
  }
  std::unique_ptr<TFeskDocument> document;
  std::unique_ptr<TFeskPageWorkContainer> container;
  std::unique_ptr<TFeskPageWorker> worker;
  std::unique_ptr<TBenchAdapter> adapter;
  QList<TFeskPage*> pages;
};

}  // namespace tavlo::bench
