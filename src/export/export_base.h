#pragma once

// The skeleton of exports that walk the page tree: the application is marked as
// exporting, the hooks run in a fixed order, the page that was open comes back,
// and success, failure or cancellation are reported through callbacks. The work
// runs over event-loop turns; a subclass ends it with Finish.

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>

#include "document/page_tree.h"

namespace tavlo {

class TFeskPage;
class TFeskPageWorker;
class TFullScreenAlertWindow;

class TExportBase : public QObject {
  Q_OBJECT
 public:
  using TExportProgress = std::function<void(int ATotal, int AIndex, TFeskAbstractNode* ANode)>;

  // Raises EOlvarError "Parameter is null." without a page editor.
  TExportBase(TFeskPageWorker* APageWorker, const TFeskNodeList& AList);
  ~TExportBase() override;

  // Nothing for an empty list; else the export starts.
  virtual void Start();
  // The running export stops before its next node and calls AProc at its end.
  void Cancel(std::function<void()> AProc);

  bool IsRuning() const { return FIsRuning; }
  bool IsCancel() const { return FIsCancel; }
  bool AutoRelease() const { return FAutoRelease; }
  void SetAutoRelease(bool AValue) { FAutoRelease = AValue; }
  int PageTotalCount() const { return FPageTotalCount; }
  int CurrentExportIndex() const { return FCurrentExportIndex; }

  std::function<void()> FSuccessProc;
  std::function<void(const QString& AText)> FFailProc;
  std::function<void()> FCancelProc;
  std::function<void()> FBeforeProc;
  std::function<void()> FAfterProc;
  TExportProgress FExportProgress;
  // Called last on every path, after the status is restored.
  std::function<void()> FFinishedProc;

 protected:
  virtual void DoStart();
  virtual void DoBeforeExport();
  virtual void DoAfterExport();
  // Starts the work; the subclass calls Finish when it is over.
  virtual void ExportContent() = 0;
  virtual QString GetExportFileName(const QString& AFolder, const QString& ATitle, int AIndex);
  virtual void CalcPageTotal();
  virtual void DoProgress(TFeskAbstractNode* ANode);
  // Ends the export: hooks, callbacks, status; AError is null on success.
  void Finish(std::exception_ptr AError);

  TFeskPageWorker* FPageWorker;
  TFeskNodeList FList;
  bool FIsRuning = false;
  bool FIsCancel = false;
  bool FAutoRelease = false;
  // The editor, while it lives: a project closed under the export ends it.
  QPointer<QObject> FPageWorkerGuard;
  TFeskPage* FCurrentPage = nullptr;
  int FPageTotalCount = 0;
  int FCurrentExportIndex = 0;
};

// Adds the full-window veil with its cancel button.
class TExportAlertBase : public TExportBase {
  Q_OBJECT
 public:
  using TExportBase::TExportBase;
  ~TExportAlertBase() override;

  bool ShowPrompt() const { return FShowPrompt; }
  void SetShowPrompt(bool AValue) { FShowPrompt = AValue; }
  TFullScreenAlertWindow* PromptAlert() const;

 protected:
  void DoBeforeExport() override;
  void DoAfterExport() override;
  virtual void DoShowPrompt();
  virtual void HidePrompt();
  virtual void SetPrompt(const QString& ATitle, const QString& AInfo);

  bool FShowPrompt = false;
  QPointer<QWidget> FPromptAlert;  // a TFullScreenAlertWindow
  float FPageScale = 1;
};

}  // namespace tavlo
