/*
 * Runs the window's team commands and decides whether a team project may close. Each command
 * fetches the project manager afresh and returns quietly when the open project does not suit it.
 * Sync and share also refuse while a synchronisation runs, and end group editing before they
 * start. After an open or an upgrade, AfterCreateProject ties the sync button to the manager's
 * state. ContinueCloseProject can hold a close back, start a synchronisation and have the close
 * action triggered again afterwards.
 */
#include "app/main_form_team.h"

#include <QAction>
#include <QUrl>
#include <QUrlQuery>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/project_panel.h"
#include "app/service_notes.h"
#include "core/page_worker_interfaces.h"
#include "components/base/fesk_group.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "document/team_services.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "foundation/user_manager.h"
#include "platform/main_thread.h"
#include "properties/sync_button.h"
#include "toolkit/alert.h"
#include "team/enterprise_sync.h"
#include "team/service_missing.h"
#include "team/team_services_impl.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

namespace {

// Shared by all windows; while true it skips the service checks in CommandsAvailable.
bool gTeamCommandsAvailable = false;

// The project type is global, not a property of the manager, so the manager and its document are
// checked first.
bool IsTeamOpen(TProjectManager* AManager) {
  return AManager != nullptr && AManager->GetDocument() != nullptr &&
         GetCurrentProjectType() == TFeskProjectType::ptTeamProject;
}

}  // namespace

TMainTeam::TMainTeam(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  TMainActions& actions = *FForm.Actions();
  actions.Bind(QStringLiteral("Act_EnterpriseSyncExecute"), [this] { Act_EnterpriseSyncExecute(); });
  actions.Bind(QStringLiteral("Act_EnterpriseNewExecute"), [this] { Act_EnterpriseNewExecute(); });
  actions.Bind(QStringLiteral("Act_EnterpriseHelpExecute"), [this] { Act_EnterpriseHelpExecute(); });
  actions.Bind(QStringLiteral("Act_EnterpriseShareExecute"), [this] { Act_EnterpriseShareExecute(); });
  actions.Bind(QStringLiteral("Act_EnterpriseUpdateToTeamFileExecute"),
               [this] { Act_EnterpriseUpdateToTeamFileExecute(); });
}

bool TMainTeam::CommandsAvailable() {
  // Tested before the switch below, so viewer mode stays without team commands even when
  // SetCommandsAvailable(true) was called.
  if (IsViewerMode()) return false;
  if (gTeamCommandsAvailable) return true;
  // The cast gives null when the registered service is of another class than TTeamServices, which
  // counts as not available.
  return dynamic_cast<TTeamServices*>(&GetTeamServices()) != nullptr && TFeskEnterpriseSync::IsServiceConfigured() &&
         GetUserManager().IsAvailable();
}

// Passing false returns CommandsAvailable to its normal checks.
void TMainTeam::SetCommandsAvailable(bool AValue) { gTeamCommandsAvailable = AValue; }

bool TMainTeam::IsSyncing() const {
  TProjectManager* manager = FForm.ProjectManager();
  return manager != nullptr && manager->SyncOperationState() == TEnterpriseProjectSyncOperation::psoSync;
}

void TMainTeam::EndGroupEditing() {
  // Group editing ends first, so the synchronised pages hold what is shown.
  if (IFeskPageWorker* worker = FForm.PageWorker()) {
    // Works from the inside out, reading the active group again on each pass. With group B edited
    // inside A inside the root, B ends first, then A if it is now active and in edit, and the loop
    // stops at the root.
    for (TFeskGroup* group = worker->GetActiveGroup();
         group != nullptr && !group->IsRootGroup() && group->ParentGroup() != nullptr && worker->ActiveGroupIsInEdit();
         group = worker->GetActiveGroup()) {
      worker->EndEditGroup(group, true, nullptr);
      // If ending the group left it active, another pass would repeat the same call forever.
      if (worker->GetActiveGroup() == group) break;
    }
  }
}

void TMainTeam::Act_EnterpriseSyncExecute() {
  TProjectManager* manager = FForm.ProjectManager();
  if (!IsTeamOpen(manager) || manager->TeamProject() == nullptr || IsSyncing()) return;
  EndGroupEditing();
  manager->TeamProject()->EnterpriseSync(manager, {});
  FForm.RequestActionsUpdate();
}

void TMainTeam::Act_EnterpriseShareExecute() {
  TProjectManager* manager = FForm.ProjectManager();
  // Unlike the sync command this needs no TeamProject(), since the work goes through the team
  // services.
  if (!IsTeamOpen(manager) || IsSyncing()) return;
  EndGroupEditing();
  GetTeamServices().EnterprisePublishAndSync(manager);
  FForm.RequestActionsUpdate();
}

void TMainTeam::Act_EnterpriseNewExecute() { FForm.CreateNewProject(TFeskProjectType::ptTeamProject); }

void TMainTeam::Act_EnterpriseHelpExecute() {
  // The help page needs no sign-in: the token stays out of the address.
  QUrl url(TURLHelper::EnterpriseURL().FTeamHelpURL);
  QUrlQuery query(url);
  // Other query items survive: "?lang=en&sid=abc" becomes "?lang=en".
  query.removeAllQueryItems(QStringLiteral("sid"));
  url.setQuery(query);
  OpenURL(url.toString());
}

void TMainTeam::Act_EnterpriseUpdateToTeamFileExecute() {
  TProjectManager* manager = FForm.ProjectManager();
  // A project that is already a team project has nothing to upgrade.
  if (manager == nullptr || manager->GetDocument() == nullptr || IsTeamOpen(manager)) return;
  GetTeamServices().EnterpriseUpdateToTeamFile(manager, true);
  // The reload made a new page tree; a team project also gets its sync button.
  if (FForm.ProjectManager() != manager) return;
  if (TFrame_ProjectPanel* panel = FForm.MainProjectPanel()) panel->AfterCreateProjectAction();
  AfterCreateProject();
  FForm.RequestActionsUpdate();
}

void TMainTeam::AfterCreateProject() {
  TProjectManager* manager = FForm.ProjectManager();
  if (!IsTeamOpen(manager) || IsViewerMode()) return;
  manager->SetOnSyncStateChange([this](TEnterpriseProjectSyncState) {
    // The state passed in is ignored; the manager that is current now is asked instead. The button
    // is found by name each time, and nothing happens when it does not exist. Any state other than
    // psNeedSync shows as finished.
    TProjectManager* current = FForm.ProjectManager();
    TSyncButton* button = FForm.findChild<TSyncButton*>(QStringLiteral("SyncStateBtn"));
    if (button == nullptr || current == nullptr) return;
    button->SetSyncState(current->SyncState() == TEnterpriseProjectSyncState::psNeedSync ? TSyncState::SyChange
                                                                                         : TSyncState::SyFinish);
  });
  if (manager->TeamProject() != nullptr) manager->TeamProject()->ScheduleStateCheck(100);
}

// Returning true lets the close go on. The question is reached just for a team project that is
// saved or unchanged, while the prompt option is on.
bool TMainTeam::ContinueCloseProject(bool ASavedOrUnchanged) {
  TProjectManager* manager = FForm.ProjectManager();
  if (!IsTeamOpen(manager) || IsViewerMode() || !ASavedOrUnchanged || manager->TeamProject() == nullptr) return true;
  TAppOption& option = GetAppOption();
  if (!option.IsPromptSyncWithClose) return true;
  const TFeskEnterpriseParam& team = manager->GetDocument()->EnterpriseParams();
  // An empty sync ID means the project was never uploaded. It is asked about even when unmodified,
  // whereas one with an ID is asked about only if IsModified is set.
  const bool neverUploaded = team.SyncID.isEmpty();
  if (!neverUploaded && !team.IsModified) return true;
  if (TellUploadNeedsService()) return true;
  bool promptAgain = true;
  const int answer = TAlert::PromptAgain(
      {TDialogButtonType::BtYes, TDialogButtonType::BtNo},
      Msg(neverUploaded ? TFeskMessageID::msgEnterpriseProjectClosePushQuery
                        : TFeskMessageID::msgEnterpriseProjectCloseSyncQuery),
      promptAgain, QString(), QString(), QString());
  // The opt-out is stored whichever button was pressed, and later closes then pass at the option
  // check above.
  if (!promptAgain) {
    option.IsPromptSyncWithClose = false;
    option.Save();
  }
  if (answer != modal::mrYes) return true;
  // Only a project that already has a sync ID gets the repeated close; a first upload sets no
  // close callback here.
  if (!neverUploaded) {
    QAction* close = FForm.Actions()->Action("Act_ProjectClose");
    manager->SetCloseProc([close](QObject*) {
      // The close runs again once the synchronisation has ended.
      platform::CallLater(close, 0, [close] { close->trigger(); });
    });
  }
  manager->TeamProject()->EnterpriseSync(manager, {});
  return false;
}

void BindSyncButton(TLSSpeedButton* AButton, QAction* APersonal, QAction* ATeam) {
  // The choice is made at each call from the current project type, so one binding serves both
  // kinds of project.
  const auto current = [APersonal, ATeam] {
    return GetCurrentProjectType() == TFeskProjectType::ptTeamProject ? ATeam : APersonal;
  };
  BindButtonToAction(AButton, current, {APersonal, ATeam});
}

}  // namespace tavlo::app
