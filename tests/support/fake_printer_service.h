#pragma once

// The printer service with the system's answers replaced: a job another
// program runs, and a printing system that does not answer. Its PDF entry
// prints for real.

#include <functional>
#include <memory>

#include "platform/printer_service.h"

namespace tavlo::test {

class FakePrinterService : public TPrinterService {
 public:
  bool Busy = false;
  bool Unreachable = false;

  QStringList PrinterNames() override {
    if (Unreachable) throw EPrinterServiceError(QStringLiteral("no answer"));
    return {PdfEntryName()};
  }
  bool IsPrinting() const override { return Busy || TPrinterService::IsPrinting(); }
  // Runs once the job has begun, before its first sheet.
  std::function<void()> OnBeginDoc;
  QPainter* BeginDoc() override {
    QPainter* painter = TPrinterService::BeginDoc();
    if (OnBeginDoc) OnBeginDoc();
    return painter;
  }
};

// Installs a fake for the scope and a fresh default service after it.
class PrinterServiceScope {
 public:
  PrinterServiceScope() {
    auto fake = std::make_unique<FakePrinterService>();
    Fake = fake.get();
    Fake->SetActivePrinter(TPrinterService::PdfEntryName());
    SetPrinterService(std::move(fake));
  }
  ~PrinterServiceScope() { SetPrinterService(nullptr); }
  PrinterServiceScope(const PrinterServiceScope&) = delete;
  PrinterServiceScope& operator=(const PrinterServiceScope&) = delete;
  FakePrinterService* Fake;
};

}  // namespace tavlo::test
