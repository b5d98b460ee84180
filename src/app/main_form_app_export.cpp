/*
 * Connects two export actions of the main window to the export facade. The handlers keep a
 * reference to the form, so the form must outlive them. One passes the form straight on; the other
 * first settles unsaved changes and a target path, and stops at the first step that cannot go on.
 */
#include "app/main_form_app_export.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "document/project_manager.h"
#include "document/team_services.h"
#include "export/function_modules.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"

namespace tavlo::app {

void BindAppExportActions(TFrm_Main& AForm) {
  AForm.Actions()->Bind(QStringLiteral("Act_ExportAppExecute"), [&AForm] {
    // The facade knows the project once the window bound its page editor.
    if (FunctionModules().Adapter() == nullptr) return;
    FunctionModules().ExportApp(&AForm);
  });
  AForm.Actions()->Bind(QStringLiteral("Act_EnterpriseExportTVLPExecute"), [&AForm] { EnterpriseExportTVLP(AForm); });
}

void EnterpriseExportTVLP(TFrm_Main& AForm) {
  TProjectManager* project = AForm.ProjectManager();
  if (project == nullptr) return;
  // Tested before CanSave(), so a project in this state gets the message and never reaches Save().
  if (project->CanSaveAs()) {
    TAlert::Ok(Msg(TFeskMessageID::msgCloudSyncIsNewProjectAlert));
    return;
  }
  // The facade is given a file path, not the open document, so pending changes must be on disk
  // first. A failed save ends the export.
  if (project->CanSave() && !project->Save()) return;
  const QString source = project->FileName();
  QFileDialog dialog(&AForm, QString(), QFileInfo(source).absolutePath(), QStringLiteral("Tavlo Project(*.tvlp)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Qt appends this when the typed name has no suffix: "copy" becomes "copy.tvlp".
  dialog.setDefaultSuffix(QStringLiteral("tvlp"));
  dialog.selectFile(GetTeamServices().GetFileTitleName(source) + QStringLiteral(".tvlp"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  FunctionModules().ExportTVLPFile(&AForm, source, dialog.selectedFiles().first());
}

}  // namespace tavlo::app
