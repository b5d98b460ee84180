// The facade's HTML export: the dialog, the main thread's half (checks, save,
// source project) under the veil, then the pictures and the package as
// THtmlExportRun makes them, with the progress on the veil.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/app_status.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "export/export_html.h"
#include "export/export_html_dialog.h"
#include "export/html_export_run.h"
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

}  // namespace

TExportGuard TFunctionModules::ExportHtmlGuard() {
  return {QStringLiteral("ExportHtml"), Msg(M::msgExportAppError)};
}

void TFunctionModules::ExportHtml(QWidget* AParent) {
  AssertTrue(FFuncAdapter != nullptr, QStringLiteral("No adapter is registered."));
  const std::shared_ptr<IFunctionAdapter> adapter = FFuncAdapter;
  TProjectManager* project = adapter->GetProjectManager();
  TExportHtmlOptions options;
  // The open page's components in its document: the dialog reads what the pages hold.
  if (TFeskPageWorker* worker = adapter->GetPageWorker()) worker->SavePageComsData(false);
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
  const bool openFolder = options.IsOpenFloder;
  auto* run = new THtmlExportRun(
      veil, job, project, params.PageWorker, [veil](int ACurrent, int ATotal) { ShowProgress(veil, ACurrent, ATotal); },
      [veil, openFolder](std::optional<QString> APath, std::exception_ptr AError) {
        delete veil.data();
        GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asExporting);
        if (AError) {
          TFunctionModules::HandleFailure(TFunctionModules::ExportHtmlGuard(), AError);
        } else if (openFolder) {
          TFunctionModules::ShowExported(*APath);
        } else {
          TAlert::Ok(Msg(M::msgExportAppSuccess));
        }
      });
  run->Start();
}

}  // namespace tavlo
