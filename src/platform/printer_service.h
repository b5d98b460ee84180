#pragma once

// The printers of the system as the print dialog and the print job use them:
// the installed printers plus one entry that writes a PDF file, the page size
// in device units, the resolution, and one job at a time.

#include <QPageLayout>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QPainter;
class QPrinter;

namespace tavlo {

// The printing system did not answer (listing printers or starting a job).
class EPrinterServiceError : public std::runtime_error {
 public:
  static constexpr int kSpoolerNotRunning = 1722;
  explicit EPrinterServiceError(const QString& AText, int ACode = kSpoolerNotRunning)
      : std::runtime_error(AText.toStdString()), Code(ACode) {}
  int Code;
};

class TPrinterService {
 public:
  TPrinterService();
  virtual ~TPrinterService();
  TPrinterService(const TPrinterService&) = delete;
  TPrinterService& operator=(const TPrinterService&) = delete;

  // The entry that writes a PDF file; always offered, last.
  static QString PdfEntryName();

  // Installed printers, then the PDF entry.
  virtual QStringList PrinterNames();
  virtual QString ActivePrinter() const { return FActive; }
  // An unknown name keeps the active printer.
  virtual void SetActivePrinter(const QString& AName);
  bool IsPdfEntry() const { return FActive == PdfEntryName(); }
  // The PDF entry's file; asked for before a job starts.
  void SetOutputFileName(const QString& AFileName) { FOutputFile = AFileName; }
  const QString& OutputFileName() const { return FOutputFile; }

  QPageLayout::Orientation Orientation() const;
  void SetOrientation(QPageLayout::Orientation AValue);
  void SetPageSize(QPageSize::PageSizeId AId);
  QPageSize::PageSizeId PageSizeId() const;
  // Asks for a resolution; the printer may answer with another one.
  void SetResolution(int ADpi);
  int Resolution() const;
  // The whole sheet in device units, in the current orientation.
  QSize PageSize() const;

  virtual bool IsPrinting() const { return FPainter != nullptr; }
  // Starts the job; raises EPrinterServiceError when the printer refuses it.
  virtual QPainter* BeginDoc();
  void NewPage();
  void EndDoc();
  // Drops the job; a PDF written so far is removed.
  void Abort();

 protected:
  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<QPainter> FPainter;
  QString FActive;
  QString FOutputFile;
};

// The process's one printer service, made on first use.
TPrinterService& GetPrinterService();
// Replaces it (tests); null makes a new default on the next use.
// test seam: a fake printer for tests.
void SetPrinterService(std::unique_ptr<TPrinterService> AService);

}  // namespace tavlo
