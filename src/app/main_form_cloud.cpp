/*
 * Connects the main window to the personal cloud. The constructor supplies a sync manager when
 * none is registered, routes downloaded projects back to the window and binds three commands to
 * their actions. The commands fetch the project and page editor from the window each time they
 * run, so no copy kept here can go stale. The destructor withdraws its own registration before the
 * manager it owns is destroyed.
 */
#include "app/main_form_cloud.h"

#include <QFileInfo>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "cloud/cloud_project_info_dialog.h"
#include "cloud/cloud_state.h"
#include "cloud/cloud_sync_manager.h"
#include "core/cloud_sync_service.h"
#include "core/editor_records.h"
#include "document/document_globals.h"
#include "document/project_manager.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "toolkit/alert.h"

namespace tavlo::app {

TMainFormCloud::TMainFormCloud(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  setObjectName(QStringLiteral("MainFormCloud"));
  // With a manager already registered FManager stays null, which later tells the destructor that
  // the registration is not its own.
  if (RegisteredCloudProjectSyncManager() == nullptr) {
    FManager = std::make_unique<TCloudProjectSyncManager>();
    SetCloudProjectSyncManager(FManager.get());
  }
  GetCloudProjectManager().SetOpenDownloadProjectEvent([this](const QString& AFileName) { OpenDownloadedProject(AFileName); });
  if (TMainActions* actions = AForm.Actions()) {
    actions->Bind(QStringLiteral("Act_CloudProjectSyncExecute"), [this] { Act_CloudProjectSyncExecute(); });
    actions->Bind(QStringLiteral("Act_CloudProjectVersionExecute"), [this] { Act_CloudProjectVersionExecute(); });
    actions->Bind(QStringLiteral("Act_CloudProjectHelpExecute"), [this] { Act_CloudProjectHelpExecute(); });
  }
}

TMainFormCloud::~TMainFormCloud() {
  // Comparing the pointers leaves another owner's manager registered. FManager is freed after this
  // body, so the registration has to go first.
  if (FManager != nullptr && RegisteredCloudProjectSyncManager() == FManager.get()) SetCloudProjectSyncManager(nullptr);
  FreeCloudProjectManager();
}

bool TMainFormCloud::IsAvailable() const { return GetCloudProjectSyncManager().IsAvailable(); }

void TMainFormCloud::Act_CloudProjectSyncExecute() {
  ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
  // Both are handed over before the check, since either may have been replaced since the last run.
  cloud.SetProjectManager(FForm.ProjectManager());
  cloud.SetPageWorker(FForm.PageWorker());
  cloud.CheckSyncInfo(TSyncTrigger::stCustom);
}

void TMainFormCloud::Act_CloudProjectVersionExecute() {
  TProjectManager* project = FForm.ProjectManager();
  if (project == nullptr) return;
  if (project->CanSaveAs()) {
    TAlert::Ok(Msg(TFeskMessageID::msgCloudSyncIsNewProjectAlert));
    return;
  }
  const QString title = project->GetName();
  const bool demo = project->FileName().compare(GetDemoFilename(), Qt::CaseInsensitive) == 0;
  GetCloudProjectManager().ShowCloudProjectInfo(demo, GetPersonalProjectCloudID(project->GetID(), title), {}, title);
}

void TMainFormCloud::Act_CloudProjectHelpExecute() { OpenURL(TURLHelper::URLs().FHelp); }

void TMainFormCloud::OpenDownloadedProject(const QString& AFileName) {
  TProjectManager* project = FForm.ProjectManager();
  // QFileInfo compares the files rather than the text of the paths, so another spelling of the
  // open project's path still leads to a reload in place.
  if (project != nullptr && QFileInfo(project->FileName()) == QFileInfo(AFileName)) {
    project->ReloadProject();
    return;
  }
  FForm.OpenProjectFromFile(AFileName, true);
}

}  // namespace tavlo::app
