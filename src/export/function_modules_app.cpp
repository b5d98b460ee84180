// The facade's viewer-program export: the dialog, then the packages written on
// a pool thread under the veil.

#include <QPointer>
#include <QWidget>

#include "core/app_status.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "export/download_app_form.h"
#include "export/export_app_dialog.h"
#include "export/export_app_resource.h"
#include "export/export_job.h"
#include "export/function_modules.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/runtime_options.h"
#include "foundation/shell.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {
using M = TFeskMessageID;
// One key for both ends of the export: set to true when the packages start and back to false in
// the job's answer.
const QString kAppFreezedWorker = QStringLiteral("isFreezedWorker");
}  // namespace

void TFunctionModules::ExportApp(QWidget* AParent) {
  AssertTrue(FFuncAdapter != nullptr, QStringLiteral("No adapter is registered."));
  TProjectManager* project = FFuncAdapter->GetProjectManager();
  TExportAppOptions options;
  {
    // The inner scope destroys the dialog before the packing begins, so the options are copied out
    // while it still exists.
    auto dialog = std::make_unique<TFrmExportApp>(AParent);
    AddModalForm(dialog.get());
    dialog->SetProjectManager(project);
    // Turns null if the dialog dies during its modal loop; the unique_ptr must then release it
    // instead of deleting it again.
    QPointer<TFrmExportApp> alive = dialog.get();
    const int result = dialog->ShowModal();
    // The window may have closed the dialog's owner meanwhile.
    if (alive == nullptr) {
      (void)dialog.release();
      return;
    }
    if (result != modal::mrOk) return;
    dialog->GetExportAppOptions(options);
  }
  // The modal loop handled other events, so the adapter may be gone, the project replaced or the
  // document closed. The export then ends without a message.
  if (FFuncAdapter == nullptr || FFuncAdapter->GetProjectManager() != project || project->GetDocument() == nullptr) {
    return;
  }
  const TExportAppParams params{options.FilePath, options.IsOnlyExportSelected};
  auto resource = std::make_shared<TFeskExportAppResource>();
  // Shared, because the job and its answer use the list after this method has returned.
  auto jobs = std::make_shared<std::vector<std::unique_ptr<TAppPackJob>>>();
  QPointer<TFullScreenAlertWindow> veil;
  TFeskAppStatusManager& status = GetAppStatusManager();
  const bool started = RunGuarded(ExportAppGuard(), [&] {
    // The veil goes before any alert of the guard.
    std::unique_ptr<TFullScreenAlertWindow> shown = ShowVeil(AParent, Msg(M::msgExportAppProgress));
    TFeskPreviewParam& preview = project->GetDocument()->PreviewParam();
    preview.SetIsShowControllerPanel(options.IsShowControllerPanel);
    preview.SetIsShowPreviewTools(options.IsShowPreviewTools);
    // Packs are prepared before the pool job starts. If either preparation throws, started is
    // false and nothing is written.
    if (options.IsExportWin) jobs->push_back(resource->FWindows->PreparePack(project, params));
    if (options.IsExportMac) jobs->push_back(resource->FMac->PreparePack(project, params));
    // The veil changes hands only after every preparation succeeded; until then unwinding destroys
    // it.
    veil = shown.release();
  });
  if (!started) return;
  // The page editor stays still and the window refuses to close until the packages are written.
  status.SetAppStatus(TFeskAppStatus::asExporting);
  TAppRuntimeOptions::SetProperties(kAppFreezedWorker, true);
  const bool openFolder = options.IsAfterOpenFloder;
  RunExportJob<QString>(
      veil.data(),
      [jobs, resource](TExportJobProgress&) {
        QString last;
        // The packages run one after another and only the last path is kept. With both systems
        // chosen, the folder shown is that of the Mac package.
        for (const std::unique_ptr<TAppPackJob>& job : *jobs) last = job->Run();
        return last;
      },
      [veil, jobs, openFolder](std::optional<QString> APath, std::exception_ptr AError) {
        // The temporary files of the jobs go before anything is shown.
        jobs->clear();
        // Veil, freeze and status are undone on success and failure alike, before any alert can
        // hold up this answer.
        delete veil.data();
        TAppRuntimeOptions::SetProperties(kAppFreezedWorker, false);
        GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asExporting);
        if (AError) {
          HandleFailure(ExportAppGuard(), AError);
        } else if (openFolder) {
          TFunctionModules::ShowExported(*APath);
        } else {
          TAlert::Ok(Msg(M::msgExportAppSuccess));
        }
      });
}

}  // namespace tavlo
