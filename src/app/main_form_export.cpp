/*
 * Routes the main window's print, tree, HTML and page-image actions to the facade that
 * FunctionModules() returns. The adapter registered when an editor is bound gives that facade the
 * project and the page editor, and it is removed when the editor goes. Page-image export alone
 * keeps state here: the running exporter blocks a second start, and its finish callback brings the
 * clip handles back.
 */
#include "app/main_form_export.h"

#include <QAction>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "core/cloud_sync_service.h"
#include "editor/page_worker.h"
#include "editor/overlays/clip_scrolls.h"
#include "export/export_picture.h"
#include "export/function_modules.h"

namespace tavlo::app {

TMainExport::TMainExport(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  FForm.Actions()->Bind(QStringLiteral("Act_ExportImagesExecute"), [this] { Act_ExportImagesExecute(); });
  FForm.Actions()->Bind(QStringLiteral("Act_PrintCurrentPageExecute"),
                        [this] { FunctionModules().Print(&FForm, TPrintType::PtCurrentPage); });
  FForm.Actions()->Bind(QStringLiteral("Act_PrintAllPagesExecute"),
                        [this] { FunctionModules().Print(&FForm, TPrintType::PtProject); });
  FForm.Actions()->Bind(QStringLiteral("Act_ExportTreeExecute"), [this] { FunctionModules().ExportTree(&FForm); });
  FForm.Actions()->Bind(QStringLiteral("Act_ExportHtmlExecute"), [this] {
    // The facade knows the project once the window bound its page editor.
    if (FunctionModules().Adapter() != nullptr) FunctionModules().ExportHtml(&FForm);
  });
}

TMainExport::~TMainExport() = default;

// The cast holds because only Act_ExportImagesExecute fills FRunning, with a TExportPicture. The
// QPointer turns null when that object is destroyed, so nothing has to reset it.
TExportPicture* TMainExport::RunningExport() const { return static_cast<TExportPicture*>(FRunning.data()); }

void TMainExport::EditorBound(TProjectManager* AProjectManager, TFeskPageWorker* APageWorker) {
  if (AProjectManager == nullptr) return;
  FunctionModules().RegisterAdapter(
      std::make_shared<TFunctionAdapter>(AProjectManager, &GetCloudProjectSyncManager(), APageWorker));
}

void TMainExport::EditorGone() { FunctionModules().RemoveAdapter(); }

void TMainExport::Act_ExportImagesExecute() {
  if (FForm.FeskPageWorker() == nullptr || FForm.ProjectManager() == nullptr || FRunning != nullptr) return;
  TScrollClipManager* clip = FForm.ScrollClipManager();
  const bool handles = clip != nullptr && clip->IsCtrlPointVisible();
  if (clip != nullptr) clip->SetIsCtrlPointVisible(false);
  // The exporter may outlive the clip manager, hence the guard. The remembered state keeps handles
  // that were already hidden from appearing afterwards.
  QPointer<TScrollClipManager> clipGuard = clip;
  const auto restore = [clipGuard, handles] {
    if (clipGuard != nullptr && handles) clipGuard->SetIsCtrlPointVisible(true);
  };
  TExportPicture* exporter = FunctionModules().ExportPictures(&FForm);
  if (exporter == nullptr) {
    restore();
    return;
  }
  FRunning = exporter;
  // Wraps the callback instead of replacing it, so one already set on the exporter still runs,
  // before the handles return.
  exporter->FFinishedProc = [restore, previous = exporter->FFinishedProc] {
    if (previous) previous();
    restore();
  };
}

}  // namespace tavlo::app
