/*
 * Runs a print request from the dialog to the end of the job. DoPrint turns the scope into a list
 * of steps, one per page and copy, opens the printer document and queues NextTurn, which handles
 * one step per event-loop turn until the list runs out. PrintPage draws the cached picture of a
 * page, and EndJob closes a started job, whether it succeeded or failed. FRunning is set once the
 * document is open and tells the destructor and later turns whether a job needs ending. Alerts and
 * self-deletion belong to requests made through ShowPrintForm; a direct caller of DoPrint gets
 * exceptions and FFinishedProc instead.
 */
#include "export/fesk_printer.h"

#include <QDir>
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <utility>

#include "core/app_status.h"
#include "document/page_reading.h"
#include "editor/page_cache.h"
#include "editor/page_worker.h"
#include "export/function_modules.h"
#include "export/print_form.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "platform/printer_service.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

// Long enough to read a path.
constexpr int kPdfWrittenToastMs = 4000;

using M = TFeskMessageID;

// Collects what lies below ANode, not ANode itself. It descends through nodes that are not pages
// too, so a page A with sub-page A1, followed by B, gives A, A1, B.
void WalkPages(TFeskAbstractNode* ANode, QList<TFeskPage*>& AOut) {
  for (TFeskAbstractNode* child : ANode->GetNodeItems()) {
    if (auto* page = dynamic_cast<TFeskPage*>(child)) AOut << page;
    WalkPages(child, AOut);
  }
}

QString WithNumber(M AId, int ANumber) { return QString(Msg(AId)).replace(QStringLiteral("%d"), QString::number(ANumber)); }

}  // namespace

// Looks in the cache, and on a miss has the page worker load the page and looks once more. Without
// a page or a cache manager the result stays not found.
TPrintSnapshot PrintPageSnapshot(TFeskPageWorker* APageWorker, TFeskPage* APage, float AScale) {
  TPrintSnapshot result;
  TFeskCacheManager* cache = GetCacheManager();
  if (APage == nullptr || cache == nullptr) return result;
  TFeskPageCacheQueryParameter query(APage);
  query.FTransparent = false;
  query.FOnlyContent = true;
  query.FScale = AScale;
  query.FIncludeBorder = false;
  query.FIncludeOverBoundsCom = false;
  query.FIncludeOverBoundsCommentCom = false;
  query.FIncludeComment = true;
  query.FIncludeComData = false;
  query.FIsEffectiveArea = true;
  std::unique_ptr<TFeskPageCache> entry;
  const auto find = [&] {
    try {
      // A lookup that throws counts as a miss, so the fallback below gets its chance and the
      // caller sees a page without a picture instead of an error.
      entry = cache->FindPageCache(query, true);
    } catch (const std::exception&) {
      entry.reset();
    }
  };
  find();
  // A page the window did not open yet: the editor loads it, once.
  if (entry == nullptr && APageWorker != nullptr && APageWorker->GetCurrentPage() != APage) {
    bool loaded = false;
    try {
      // A load that reports success is not enough: the page must really have become the current
      // one before the second lookup is worth making.
      loaded = APageWorker->LoadPage(APage, false, true) && APageWorker->GetCurrentPage() == APage;
    } catch (const std::exception&) {
      loaded = false;
    }
    if (loaded) find();
  }
  if (entry == nullptr) return result;
  // Found is set even when the bitmap is null. PrintPage relies on the difference: a null picture
  // uses up a blank sheet, a missing entry skips the page.
  result.Found = true;
  result.Image = entry->GetSnapBitmap();
  return result;
}

// The worker is held twice: FPageWorker is used for calls, and the guard turns null when the
// worker is destroyed. A null guard beside a non-null FPageWorker therefore means the worker is
// gone.
TFeskPrinter::TFeskPrinter(TFeskPageWorker* APageWorker, QObject* AParent)
    : QObject(AParent),
      FPrintOption(std::make_unique<TPrintOption>()),
      FPageWorker(APageWorker),
      FPageWorkerGuard(APageWorker) {}

TFeskPrinter::~TFeskPrinter() {
  // EndJob clears FRunning, so the exporting status is not restored a second time after a finished
  // job.
  if (FRunning) {
    GetPrinterService().Abort();
    GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asExporting);
  }
}

bool TFeskPrinter::IsPrinting() const { return GetPrinterService().IsPrinting(); }

QList<TFeskPage*> TFeskPrinter::ScopePages() const {
  QList<TFeskPage*> pages;
  if (FPrintOption->FPrintType == TPrintType::PtCurrentPage) {
    if (FPageWorker != nullptr && FPageWorker->GetCurrentPage() != nullptr) pages << FPageWorker->GetCurrentPage();
    return pages;
  }
  for (TFeskAbstractNode* node : FContents) WalkPages(node, pages);
  return pages;
}

void TFeskPrinter::ShowPrintForm(QWidget* AParent) {
  FInteractive = true;
  TPrinterService& service = GetPrinterService();
  bool started = false;
  try {
    bool busy = false;
    try {
      // The list of printer names is thrown away; it is requested so that a failing printer
      // service shows up before the dialog opens.
      busy = service.IsPrinting();
      (void)service.PrinterNames();
    } catch (const EPrinterServiceError&) {
      TAlert::Ok(Msg(M::msgPrintCannotGetPrinterInfo));
      deleteLater();
      return;
    }
    if (busy) {
      TAlert::Ok(Msg(M::msgPrintCurrentPrinting));
      deleteLater();
      return;
    }
    bool confirmed = false;
    {
      auto dialog = std::make_unique<TPrintForm>(AParent, FPageWorker, FPrintOption.get());
      GetFunctionModules().AddModalForm(dialog.get());
      dialog->SetContents(FContents);
      // The modal loop may destroy the dialog along with its parent. The unique_ptr must then let
      // go of it, or it would be deleted twice.
      QPointer<TPrintForm> alive = dialog.get();
      confirmed = dialog->ShowModal() == QDialog::Accepted;
      if (alive == nullptr) (void)dialog.release();
    }
    if (confirmed) {
      DoPrint(AParent);
      // DoPrint can return normally without a job, when there is no page. FRunning tells the cases
      // apart: a started job is freed by EndJob, otherwise the printer is freed below.
      started = FRunning;
    }
  } catch (...) {
    Alert(std::current_exception());
  }
  if (!started) deleteLater();
}

void TFeskPrinter::DoPrint(QWidget* AVeilParent) {
  if (FPrintOption->FPrintType == TPrintType::PtMultiPage) throw EOlvarError(QStringLiteral("not support!"));
  TPrinterService& service = GetPrinterService();
  service.SetOrientation(PrintSheetOrientation(*FPrintOption));
  const QList<TFeskPage*> pages = ScopePages();
  FSteps.clear();
  // Copies come out as whole sets: pages A and B with two copies give A, B, A, B and a total of 4.
  for (int copy = 0; copy < FPrintOption->FCopies; ++copy) FSteps << pages;
  FTotalPageNumbers = int(FSteps.size());
  FCurrentNumber = 0;
  FPageNumber = 0;
  FNextStep = 0;
  FSkippedPages.clear();
  // Nothing to print: no job is started; a user who asked for one is told.
  if (FSteps.isEmpty()) {
    TLogger::GetInstance().Info(QStringLiteral("Printing found no page to print."));
    if (FInteractive) TAlert::Ok(Msg(M::msgPrintError));
    if (FFinishedProc) FFinishedProc(QString());
    return;
  }
  if (AVeilParent != nullptr) FFullScreenAlert = TFunctionModules::ShowVeil(AVeilParent, Msg(M::msgPrintPromptPrepare));
  try {
    service.SetResolution(1200);
    // Size and resolution are read back after the request, so the layout works with what the
    // service reports and not with the requested number.
    const QSize sheet = service.PageSize();
    FSheet = QSizeF(sheet);
    FDpi = service.Resolution();
    // Margins wider than the sheet would print blank sheets.
    const QString refusal = MarginsRefusal(QSizeF(sheet), service.Resolution(), *FPrintOption);
    // Thrown before BeginDoc, so refused margins leave no document open.
    if (!refusal.isEmpty()) throw EIngoreInfoError(refusal);
    FPainter = service.BeginDoc();
    FPainter->setPen(Qt::black);
    FPainter->setBrush(Qt::black);
    QFont font = FPainter->font();
    font.setBold(true);
    FPainter->setFont(font);
  } catch (...) {
    FFullScreenAlert.reset();
    FPainter = nullptr;
    throw;
  }
  // Printing may make the worker load other pages, so the open one is remembered for EndJob.
  FOpenPage = FPageWorker != nullptr ? FPageWorker->GetCurrentPage() : nullptr;
  FRunning = true;
  // The window takes no commands (closing the project among them) until the
  // job is over.
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asExporting);
  QTimer::singleShot(0, this, [this] { NextTurn(); });
}

void TFeskPrinter::NextTurn() {
  if (!FRunning) return;
  try {
    // The worker may have been destroyed between two turns. The throw ends the job through the
    // same path as a printing error.
    if (FPageWorkerGuard == nullptr && FPageWorker != nullptr) throw EOlvarError(Msg(M::msgPrintError));
    if (FNextStep >= FSteps.size()) {
      // Four steps take five turns: the last one finds no step left, saves the cache and closes
      // the document. A failing EndDoc still ends the job as an error.
      if (TFeskCacheManager* cache = GetCacheManager()) cache->Save();
      GetPrinterService().EndDoc();
      EndJob(nullptr);
      return;
    }
    PrintPage(FSteps.at(FNextStep++));
  } catch (...) {
    EndJob(std::current_exception());
    return;
  }
  QTimer::singleShot(0, this, [this] { NextTurn(); });
}

void TFeskPrinter::PrintPage(TFeskPage* APage) {
  // FCurrentNumber counts steps tried and FPageNumber counts sheets. Three pages with the second
  // one skipped end at 3 and 2.
  ++FCurrentNumber;
  if (FFullScreenAlert != nullptr) {
    FFullScreenAlert->SetPrompt(WithNumber(M::msgPrintPromptPageCount, FTotalPageNumbers),
                                WithNumber(M::msgPrintPromptPageProgress, FCurrentNumber));
  }
  if (TryReadPage(APage) == nullptr) {
    if (!FUnreadable.contains(APage->Title())) FUnreadable << APage->Title();
    return;
  }
  const TPrintSnapshot shot = PrintPageSnapshot(FPageWorker, APage, FPrintOption->FImageScale);
  if (!shot.Found) {
    if (!FSkippedPages.contains(APage->Title())) FSkippedPages << APage->Title();
    return;
  }
  TPrinterService& service = GetPrinterService();
  if (shot.Image.isNull()) {
    // The test is on sheets, not steps, so skipped pages at the start do not cause a blank sheet
    // before the first printed one.
    if (FPageNumber > 0) service.NewPage();
    ++FPageNumber;
    return;
  }
  const TPrintSheetLayout layout = LayoutPrintSheet(FSheet, FDpi, *FPrintOption, shot.Image.size());
  const QImage image = layout.Turned ? shot.Image.transformed(QTransform().rotate(90)) : shot.Image;
  QRectF placed = layout.Placed;
  // The edges are rounded, not the size: 10.4 to 20.6 becomes 10 to 21, so the image starts and
  // ends on whole device units.
  placed = QRectF(QPointF(std::nearbyint(placed.left()), std::nearbyint(placed.top())),
                  QPointF(std::nearbyint(placed.right()), std::nearbyint(placed.bottom())));
  if (FPageNumber > 0) service.NewPage();
  FPainter->setOpacity(1.0);
  FPainter->drawImage(placed, image);
  ++FPageNumber;
}

void TFeskPrinter::EndJob(std::exception_ptr AError) {
  if (FRunning) GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asExporting);
  FRunning = false;
  FPainter = nullptr;
  if (AError) {
    FCurrentNumber = 0;
    FPageNumber = 0;
    GetPrinterService().Abort();
  }
  FFullScreenAlert.reset();
  // The page that was open comes back.
  if (FPageWorkerGuard != nullptr && FOpenPage != nullptr && FPageWorker->GetCurrentPage() != FOpenPage) {
    // A failed reload is swallowed, since the outcome of the job must still be reported below.
    try {
      FPageWorker->LoadPage(FOpenPage, false, true);
    } catch (const std::exception&) {
    }
  }
  QString text;
  TPrinterService& service = GetPrinterService();
  if (FInteractive) NameUnreadablePages(std::exchange(FUnreadable, {}));
  if (AError) {
    text = ExceptionMessage(AError);
    TLogger::GetInstance().Error(QStringLiteral("Printing failed: ") + text);
    if (FInteractive) Alert(AError);
  } else if (FSkippedPages.isEmpty() && FInteractive && service.IsPdfEntry() && !service.OutputFileName().isEmpty()) {
    // No file manager shows a PDF: the note says where it went.
    TToast::ShowToast(Msg(M::msgExportCompleted) + u'\n' + QDir::toNativeSeparators(service.OutputFileName()), true,
                      kPdfWrittenToastMs);
  } else if (!FSkippedPages.isEmpty()) {
    text = Msg(M::msgCreateBitmapError) + u' ' + FSkippedPages.join(QStringLiteral(", "));
    TLogger::GetInstance().Error(QStringLiteral("Printing left out pages without a picture: ") +
                                 FSkippedPages.join(QStringLiteral(", ")));
    if (FInteractive) TAlert::Ok(text);
  }
  // The callback runs while the printer still exists; deleteLater frees it only once control is
  // back in the event loop.
  if (FFinishedProc) FFinishedProc(text);
  if (FInteractive) deleteLater();
}

void TFeskPrinter::Alert(std::exception_ptr AError) {
  try {
    // Rethrown to choose the alert by type: information errors show their own text, printer
    // service errors add their detail, and anything else is submitted to the log first.
    std::rethrow_exception(AError);
  } catch (const EIngoreInfoError& e) {
    TAlert::Ok(e.Message());
  } catch (const EPrinterServiceError& e) {
    if (e.Code == EPrinterServiceError::kSpoolerNotRunning) {
      TAlert::Ok(Msg(M::msgPrintSpoolerServiceError));
    } else {
      TAlert::Ok(Msg(M::msgPrintError) + u'\n' + QString::fromStdString(e.what()));
    }
  } catch (...) {
    TFeskLogger::Submit(QStringLiteral("print"));
    TAlert::Ok(Msg(M::msgPrintError));
  }
}

}  // namespace tavlo
