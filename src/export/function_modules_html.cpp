// The facade's HTML export: the dialog, the main thread's half (checks, save,
// source project, page pictures) under the veil, then the package written on
// a pool thread with its progress on the veil.

#include <QPointer>
#include <QWidget>

#include "core/app_status.h"
#include "document/project_manager.h"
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
    job = resource->FResouce->PrepareExport(project, params);
    veil = shown.release();
  });
  if (!started) return;
  // The window refuses to close until the package is written.
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asExporting);
  const bool openFolder = options.IsOpenFloder;
  RunExportJob<QString>(
      veil.data(), [job, resource](TExportJobProgress& AProgress) { return job->Run(&AProgress); },
      [veil, job, openFolder](std::optional<QString> APath, std::exception_ptr AError) mutable {
        // The temporary fragment goes before anything is shown.
        job.reset();
        delete veil.data();
        GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asExporting);
        if (AError) {
          HandleFailure(ExportHtmlGuard(), AError);
        } else if (openFolder) {
          ShowInExplorer(*APath);
        } else {
          TAlert::Ok(Msg(M::msgExportAppSuccess));
        }
      },
      [veil](int ACurrent, int ATotal) {
        if (veil != nullptr) {
          veil->SetPrompt(Msg(M::msgExportAppProgress), QStringLiteral("%1 / %2").arg(ACurrent).arg(ATotal));
        }
      });
}

}  // namespace tavlo
