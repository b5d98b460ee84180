/*
 * Wraps one QPrinter, runs at most one job at a time and offers a PDF entry beside the installed
 * printers. The painter doubles as the job state: BeginDoc sets it, EndDoc and Abort clear it, and
 * a non-null painter means a job is running. The printer and, for the PDF entry, the output file
 * must be chosen before BeginDoc, which hands the file name to the printer.
 */
#include "platform/printer_service.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tavlo {

namespace {
std::unique_ptr<TPrinterService>& ServiceSlot() {
  static std::unique_ptr<TPrinterService> service;
  return service;
}
}  // namespace

TPrinterService::TPrinterService() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  FPrinter->setFullPage(true);
  const QString def = QPrinterInfo::defaultPrinterName();
  SetActivePrinter(def.isEmpty() ? PdfEntryName() : def);
}

TPrinterService::~TPrinterService() {
  // A job still open here counts as dropped, so its partial PDF is removed as well.
  if (FPainter != nullptr) Abort();
}

QString TPrinterService::PdfEntryName() { return QStringLiteral("PDF file"); }

QStringList TPrinterService::PrinterNames() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  // A printer installed under the same name is taken out so that the entry appears once, at the
  // end.
  names.removeAll(PdfEntryName());
  names << PdfEntryName();
  return names;
}

void TPrinterService::SetActivePrinter(const QString& AName) {
  if (AName == PdfEntryName()) {
    FActive = AName;
    FPrinter->setPrinterName(QString());
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    return;
  }
  if (!QPrinterInfo::availablePrinterNames().contains(AName)) return;
  FActive = AName;
  FPrinter->setOutputFormat(QPrinter::NativeFormat);
  FPrinter->setPrinterName(AName);
}

QPageLayout::Orientation TPrinterService::Orientation() const { return FPrinter->pageLayout().orientation(); }
void TPrinterService::SetOrientation(QPageLayout::Orientation AValue) { FPrinter->setPageOrientation(AValue); }
void TPrinterService::SetPageSize(QPageSize::PageSizeId AId) { FPrinter->setPageSize(QPageSize(AId)); }
QPageSize::PageSizeId TPrinterService::PageSizeId() const { return FPrinter->pageLayout().pageSize().id(); }
void TPrinterService::SetResolution(int ADpi) { FPrinter->setResolution(ADpi); }
int TPrinterService::Resolution() const { return FPrinter->resolution(); }

QSize TPrinterService::PageSize() const {
  // Letter paper at 600 dpi gives 5100 x 6600 in portrait and 6600 x 5100 in landscape.
  return FPrinter->pageLayout().fullRectPixels(FPrinter->resolution()).size();
}

QPainter* TPrinterService::BeginDoc() {
  if (FPainter != nullptr) throw EPrinterServiceError(QStringLiteral("A print job is running."), 0);
  if (IsPdfEntry()) FPrinter->setOutputFileName(FOutputFile);
  // The painter stays local until begin succeeds, so a refused job leaves IsPrinting false and
  // BeginDoc can be tried again.
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(FPrinter.get())) {
    if (IsPdfEntry()) throw EPrinterServiceError(QStringLiteral("Cannot write ") + FOutputFile, 0);
    throw EPrinterServiceError(QStringLiteral("The printing system did not start the job."));
  }
  FPainter = std::move(painter);
  return FPainter.get();
}

void TPrinterService::NewPage() {
  if (FPainter != nullptr) FPrinter->newPage();
}

void TPrinterService::EndDoc() {
  if (FPainter == nullptr) return;
  FPainter->end();
  FPainter.reset();
}

void TPrinterService::Abort() {
  if (FPainter == nullptr) return;
  FPrinter->abort();
  if (FPainter->isActive()) FPainter->end();
  FPainter.reset();
  // Removed last, because the painter writes through the printer until it has ended.
  if (IsPdfEntry() && !FOutputFile.isEmpty()) QFile::remove(FOutputFile);
}

TPrinterService& GetPrinterService() {
  auto& slot = ServiceSlot();
  if (slot == nullptr) slot = std::make_unique<TPrinterService>();
  return *slot;
}

void SetPrinterService(std::unique_ptr<TPrinterService> AService) { ServiceSlot() = std::move(AService); }

}  // namespace tavlo
