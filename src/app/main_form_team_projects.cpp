/*
 * Opens the team project and contributor lists and keeps the team manager informed about the open
 * team project. Remember stores its sync ID and file name after an open, a reload or a rename.
 * Closing takes two steps: locks are released while the document can still supply its ID, and the
 * stored values are cleared afterwards.
 */
#include "app/main_form_team_projects.h"

#include <QPointer>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/user_manager.h"
#include "platform/main_thread.h"
#include "team/lock_release.h"
#include "team/team_manager.h"
#include "team/team_records.h"

namespace tavlo::app {

namespace {

// Gives the document only when the open project is a team project; null covers no manager, no
// document and a personal project alike.
TFeskDocument* OpenTeamDocument(TProjectManager* AManager) {
  if (AManager == nullptr || AManager->GetDocument() == nullptr) return nullptr;
  if (GetCurrentProjectType() != TFeskProjectType::ptTeamProject) return nullptr;
  return AManager->GetDocument();
}

// The open project as the team dialogs take it; mine when the user is its author.
void FillOpenProjectInfo(TFeskDocument& ADocument, TProjectInfo& info) {
  info.FID = ADocument.EnterpriseParams().SyncID;
  info.FTitle = ADocument.ProjectParam().Title;
  bool known = false;
  // A user ID that is empty or not a number leaves known false, so the project is not marked as
  // mine. "42" matches author 42, while user 0 is refused so that it cannot match an author of 0.
  const int user = GetUserManager().CurrentUserID().toInt(&known);
  info.SetIsMine(known && user != 0 && user == ADocument.EnterpriseParams().Author);
}

}  // namespace

TMainTeamProjects::TMainTeamProjects(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  TMainActions& actions = *FForm.Actions();
  actions.Bind(QStringLiteral("Act_EnterpriseProjectsExecute"), [this] { Act_EnterpriseProjectsExecute(); });
  actions.Bind(QStringLiteral("Act_EnterpriseContributorsExecute"), [this] { Act_EnterpriseContributorsExecute(); });
}

void TMainTeamProjects::Act_EnterpriseProjectsExecute() {
  // The pointer turns null when the window is destroyed, so a file delivered after that is
  // ignored.
  QPointer<TFrm_Main> form = &FForm;
  TTeamManager::Instance().ShowTeamProjectList([form](const QString& AFileName) {
    if (form != nullptr) form->OpenProjectFromFile(AFileName, true);
  });
}

void TMainTeamProjects::Act_EnterpriseContributorsExecute() {
  TFeskDocument* document = OpenTeamDocument(FForm.ProjectManager());
  // A project without a sync ID has not been uploaded yet, so there are no contributors to ask
  // for.
  if (document == nullptr || document->EnterpriseParams().SyncID.isEmpty()) return;
  TProjectInfo info;
  FillOpenProjectInfo(*document, info);
  // The command passes true here, whereas the delayed load in Remember passes false.
  TTeamManager::Instance().EnterpriseContributors(&FForm, info, true, FForm.ProjectManager());
}

void TMainTeamProjects::Remember(bool ALoadContributors) {
  if (IsViewerMode()) return;
  TProjectManager* manager = FForm.ProjectManager();
  TFeskDocument* document = OpenTeamDocument(manager);
  if (document == nullptr) return;
  TTeamManager& team = TTeamManager::Instance();
  team.SetOpenProjectID(document->EnterpriseParams().SyncID);
  team.SetOpenProjectFileName(manager->FileName());
  // The ID and file name are stored even for a project not uploaded yet; only the contributor load
  // needs a sync ID.
  if (!ALoadContributors || document->EnterpriseParams().SyncID.isEmpty()) return;
  QPointer<TProjectManager> kept = manager;
  platform::CallLater(&FForm, kContributorsDelay, [this, kept] {
    TFeskDocument* now = OpenTeamDocument(kept);
    // The project may have been closed or replaced during the delay. A destroyed manager makes
    // kept null, another open project fails the comparison, and the details are read afresh from
    // the document.
    if (kept != FForm.ProjectManager() || now == nullptr || now->EnterpriseParams().SyncID.isEmpty()) return;
    TProjectInfo info;
    FillOpenProjectInfo(*now, info);
    TTeamManager::Instance().EnterpriseContributors(&FForm, info, false, kept);
  });
}

void TMainTeamProjects::AfterCreateProject() { Remember(true); }

// A reload follows a synchronisation; the first upload's new sync ID arrives here.
void TMainTeamProjects::AfterReload() { Remember(true); }

// A new file name changes nothing about the members, so they are not loaded again.
void TMainTeamProjects::FileNameChanged() { Remember(false); }

void TMainTeamProjects::BeforeCloseProject() {
  if (IsViewerMode()) return;
  // The locks are found by sync ID, so this has to run before the document is gone.
  if (TFeskDocument* document = OpenTeamDocument(FForm.ProjectManager()))
    ReleaseUserLocks(document->EnterpriseParams().SyncID);
}

void TMainTeamProjects::AfterCloseProject() {
  if (IsViewerMode()) return;
  // Needs no document, and clears the values after a personal project too.
  TTeamManager::Instance().SetOpenProjectID({});
  TTeamManager::Instance().SetOpenProjectFileName({});
}

}  // namespace tavlo::app
