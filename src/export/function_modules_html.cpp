// The facade's HTML export: the dialog, the main thread's half (checks, save,
// source project) under the veil, the page pictures one per event-loop turn
// so the window keeps painting, then the package written on a pool thread
// with its progress on the veil.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/app_status.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "export/export_html.h"
#include "export/export_html_dialog.h"
#include "export/export_job.h"
#include "export/function_modules.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

void ShowProgress(TFullScreenAlertWindow* AVeil, int ACurrent, int ATotal) {
  if (AVeil != nullptr) {
    AVeil->SetPrompt(Msg(M::msgExportAppProgress), QStringLiteral("%1 / %2").arg(ACurrent).arg(ATotal));
  }
}

// One export after its dialog: pictures page by page, then the package. Lives
// on the veil, so a window that goes takes it along.
class THtmlExportRun final : public QObject {
 public:
  THtmlExportRun(TFullScreenAlertWindow* AVeil, std::shared_ptr<THtmlExportJob> AJob, TProjectManager* AManager,
                 TFeskPageWorker* AWorker, bool AOpenFolder)
      : QObject(AVeil),
        FVeil(AVeil),
        FJob(std::move(AJob)),
        FManager(AManager),
        FWorker(AWorker),
        FPages(FJob->PagesToPicture()),
        FOpenFolder(AOpenFolder) {
    FOriginal = AWorker != nullptr ? AWorker->GetCurrentPage() : nullptr;
  }

  void Start() { QTimer::singleShot(0, this, [this] { Next(); }); }

 private:
  void Next() {
    if (FNext < FPages.size() && FWorker != nullptr) {
      THtmlPagePicture picture;
      if (DrawHtmlPagePicture(FWorker, FManager, FPages.at(FNext), picture)) FJob->AddPicture(std::move(picture));
      ++FNext;
      ShowProgress(FVeil, static_cast<int>(FNext), static_cast<int>(FPages.size()));
      QTimer::singleShot(0, this, [this] { Next(); });
      return;
    }
    if (FWorker != nullptr && FOriginal != nullptr && FWorker->GetCurrentPage() != FOriginal) {
      try {
        FWorker->LoadPage(FOriginal, false, true);
      } catch (const std::exception&) {
        // The package does not depend on the page shown afterwards.
      }
    }
    WritePackage();
  }

  void WritePackage() {
    QPointer<TFullScreenAlertWindow> veil = FVeil;
    const bool openFolder = FOpenFolder;
    std::shared_ptr<THtmlExportJob> job = FJob;
    RunExportJob<QString>(
        FVeil, [job](TExportJobProgress& AProgress) { return job->Run(&AProgress); },
        [veil, job, openFolder](std::optional<QString> APath, std::exception_ptr AError) mutable {
          // The temporary fragment goes before anything is shown.
          job.reset();
          delete veil.data();
          GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asExporting);
          if (AError) {
            TFunctionModules::HandleFailure(TFunctionModules::ExportHtmlGuard(), AError);
          } else if (openFolder) {
            ShowInExplorer(*APath);
          } else {
            TAlert::Ok(Msg(M::msgExportAppSuccess));
          }
        },
        [veil](int ACurrent, int ATotal) { ShowProgress(veil, ACurrent, ATotal); });
  }

  QPointer<TFullScreenAlertWindow> FVeil;
  std::shared_ptr<THtmlExportJob> FJob;
  TProjectManager* FManager;
  QPointer<TFeskPageWorker> FWorker;
  QList<THtmlPageRef> FPages;
  qsizetype FNext = 0;
  TFeskPage* FOriginal = nullptr;
  bool FOpenFolder;
};

}  // namespace

TExportGuard TFunctionModules::ExportHtmlGuard() {
  return {QStringLiteral("ExportHtml"), Msg(M::msgExportAppError)};
}

void TFunctionModules::ExportHtml(QWidget* AParent) {
  AssertTrue(FFuncAdapter != nullptr, QStringLiteral("No adapter is registered."));
  const std::shared_ptr<IFunctionAdapter> adapter = FFuncAdapter;
  TProjectManager* project = adapter->GetProjectManager();
  TExportHtmlOptions options;
  {
    auto dialog = std::make_unique<TFrm_ExportHtml>(AParent, project);
    AddModalForm(dialog.get());
    QPointer<TFrm_ExportHtml> alive = dialog.get();
    const int result = dialog->ShowModal();
    // The window may have closed the dialog's owner meanwhile.
    if (alive == nullptr) {
      (void)dialog.release();
      return;
    }
    if (result != modal::mrOk) return;
    dialog->GetExportHtmlOptions(options);
  }
  if (FFuncAdapter != adapter || project->GetDocument() == nullptr) return;
  auto resource = std::make_shared<TFeskExportHtmlResource>();
  const TExportHtmlParams params{options, adapter->GetPageWorker()};
  std::shared_ptr<THtmlExportJob> job;
  QPointer<TFullScreenAlertWindow> veil;
  const bool started = RunGuarded(ExportHtmlGuard(), [&] {
    // The veil goes before any alert of the guard.
    std::unique_ptr<TFullScreenAlertWindow> shown = ShowVeil(AParent, Msg(M::msgExportAppProgress));
    job = resource->FResouce->PrepareExport(project, params, false);
    veil = shown.release();
  });
  if (!started) return;
  // The window refuses to close until the package is written.
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asExporting);
  auto* run = new THtmlExportRun(veil, job, project, params.PageWorker, options.IsOpenFloder);
  run->Start();
}

}  // namespace tavlo
