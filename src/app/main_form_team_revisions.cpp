/*
 * Passes a revision request on to the history window only when a team project with a sync ID is
 * open, and opens the file chosen there in the main form.
 */
#include "app/main_form_team_revisions.h"

#include <QPointer>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "team/sync_manager.h"

namespace tavlo::app {

void BindTeamRevisionActions(TFrm_Main& AForm) {
  AForm.Actions()->Bind(QStringLiteral("Act_EnterpriseRevisionExecute"), [&AForm] {
    TProjectManager* manager = AForm.ProjectManager();
    if (manager == nullptr || manager->GetDocument() == nullptr ||
        GetCurrentProjectType() != TFeskProjectType::ptTeamProject)
      return;
    const QString syncID = manager->GetDocument()->EnterpriseParams().SyncID;
    if (syncID.isEmpty()) return;
    // The history window may answer late; the guarded pointer reads as null once the form is
    // destroyed, and the answer is then dropped.
    QPointer<TFrm_Main> form = &AForm;
    TSyncManager::ShowProjectHistoryVersion(syncID, manager->GetName(), [form](const QString& AFileName) {
      if (form != nullptr) form->OpenProjectFromFile(AFileName, true);
    });
  });
}

}  // namespace tavlo::app
