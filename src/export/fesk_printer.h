#pragma once

// One print request: the print dialog, then the job, which draws one page
// picture per sheet on the main thread, one sheet per event-loop turn, behind
// the window's veil. The printer frees itself when the job is over.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

#include "document/page_tree.h"
#include "export/print_option.h"

class QPainter;
class QWidget;

namespace tavlo {

class TFeskPage;
class TFeskPageWorker;
class TFullScreenAlertWindow;

// The page's picture as printing takes it from the page-image cache; Found is
// false when the cache has no entry (the page cannot be pictured).
struct TPrintSnapshot {
  bool Found = false;
  QImage Image;
};
TPrintSnapshot PrintPageSnapshot(TFeskPageWorker* APageWorker, TFeskPage* APage, float AScale);

class TFeskPrinter : public QObject {
  Q_OBJECT
 public:
  explicit TFeskPrinter(TFeskPageWorker* APageWorker, QObject* AParent = nullptr);
  ~TFeskPrinter() override;

  TPrintOption& PrintOption() { return *FPrintOption; }
  const TFeskNodeList& Contents() const { return FContents; }
  void SetContents(const TFeskNodeList& AContents) { FContents = AContents; }

  // The dialog, then the job; alerts instead of raising. Frees the printer
  // when nothing is printed or the job is over.
  void ShowPrintForm(QWidget* AParent);
  // Starts the job with the current options; raises "not support!" for
  // PtMultiPage and EPrinterServiceError when the printer refuses the job.
  void DoPrint(QWidget* AVeilParent);
  bool IsPrinting() const;
  bool IsRunning() const { return FRunning; }

  // Pages of the scope in print order (each page before its sub-pages),
  // hidden ones included.
  QList<TFeskPage*> ScopePages() const;
  int PageNumber() const { return FPageNumber; }
  // Pages without a picture in the cache (named at the end).
  const QStringList& SkippedPages() const { return FSkippedPages; }

  // Called once when the job is over: an empty text on success.
  std::function<void(const QString& AError)> FFinishedProc;

 private:
  void NextTurn();
  void PrintPage(TFeskPage* APage);
  void EndJob(std::exception_ptr AError);
  void Alert(std::exception_ptr AError);

  std::unique_ptr<TPrintOption> FPrintOption;
  TFeskPageWorker* FPageWorker;
  QPointer<QObject> FPageWorkerGuard;
  TFeskNodeList FContents;
  QList<TFeskPage*> FSteps;
  TFeskPage* FOpenPage = nullptr;
  QPainter* FPainter = nullptr;
  QSizeF FSheet;  // as the job prints it, in device units
  int FDpi = 0;
  std::unique_ptr<TFullScreenAlertWindow> FFullScreenAlert;
  QStringList FSkippedPages;
  QStringList FUnreadable;  // pages whose stored entry cannot be read
  int FTotalPageNumbers = 0;
  int FCurrentNumber = 0;
  int FPageNumber = 0;
  int FNextStep = 0;
  bool FRunning = false;
  bool FInteractive = false;
};

}  // namespace tavlo
