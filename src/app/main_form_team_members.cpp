/*
 * Opens the team member dialogs from the window. The member command is bound as an action, while
 * the contributors dialog is registered with the project panel class as a callback that receives
 * its owner and manager. That registration is static and so outlives a single panel, which is why
 * the destructor takes it back.
 */
#include "app/main_form_team_members.h"

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/project_panel.h"
#include "app/panels/startup_frame.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "team/member_manager_dlg.h"
#include "team/project_contributors_dlg.h"

namespace tavlo::app {

TMainTeamMembers::TMainTeamMembers(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  FForm.Actions()->Bind(QStringLiteral("Act_EnterpriseMemberExecute"), [this] { Act_EnterpriseMemberExecute(); });
  TFrame_ProjectPanel::SetContributorsDialog([](QWidget* AOwner, TProjectManager* AManager) {
    // Without an open document there is no project to describe, so no dialog appears.
    if (AManager == nullptr || AManager->GetDocument() == nullptr) return;
    TFeskAbstractDocument* document = AManager->GetDocument();
    TEnterpriseProjectInfo info;
    info.FServerID = document->EnterpriseParams().SyncID;
    info.FTitle = document->ProjectParam().Title;
    info.FOwner = document->EnterpriseParams().Author;
    TFrm_EnterpriseProjectContributors dialog(AOwner);
    dialog.SetProjectInfo(info);
    dialog.ShowModal();
  });
}

// An empty callback replaces the one set in the constructor.
TMainTeamMembers::~TMainTeamMembers() { TFrame_ProjectPanel::SetContributorsDialog({}); }

void TMainTeamMembers::Act_EnterpriseMemberExecute() {
  TFrm_EnterpriseMemberManager dialog(&FForm);
  // Passes changes made in the dialog on to the start page, if one exists.
  dialog.FOnInfoChange = [this] {
    if (TFrameStartup* startup = FForm.FrameStartup()) startup->DoUserLogin();
  };
  dialog.ShowModal();
}

}  // namespace tavlo::app
