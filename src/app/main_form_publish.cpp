/*
 * Connects the two cloud publishing actions to the window and carries them out. An action calls
 * the window's method, which forwards to the object in FPublish, so an action and a direct call
 * take the same path. That object then hands the open project to the cloud manager, or opens the
 * file picked in the cloud list.
 */
#include "app/main_form_publish.h"

#include "app/main_actions.h"
#include "app/main_form.h"
#include "cloud/cloud_projects.h"
#include "core/cloud_sync_service.h"
#include "core/function_modules.h"

namespace tavlo::app {

TMainFormPublish::TMainFormPublish(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  setObjectName(QStringLiteral("MainFormPublish"));
  if (TMainActions* actions = AForm.Actions()) {
    actions->Bind(QStringLiteral("Act_CloudProjectShareExecute"), [this] { FForm.Act_CloudProjectShareExecute(); });
    actions->Bind(QStringLiteral("Act_CloudProjectManageExecute"), [this] { FForm.Act_CloudProjectManageExecute(); });
  }
}

void TMainFormPublish::Act_CloudProjectShareExecute() {
  // The phone preview serves the project from this machine; publishing replaces it.
  GetFunctionModules().StopMobilePreview();
  ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
  // Handed over on every run and before PublishProject, because the window's project and page
  // worker can differ from those of the last run.
  cloud.SetProjectManager(FForm.ProjectManager());
  cloud.SetPageWorker(FForm.PageWorker());
  cloud.PublishProject();
}

void TMainFormPublish::Act_CloudProjectManageExecute() {
  ShowPersonalCloudProjectList([this](const QString& AFileName) { FForm.OpenProjectFromFile(AFileName, true); });
}

}  // namespace tavlo::app

namespace tavlo::app {

void TFrm_Main::Act_CloudProjectShareExecute() {
  // Without a publishing object the command does nothing.
  if (FPublish != nullptr) FPublish->Act_CloudProjectShareExecute();
}

void TFrm_Main::Act_CloudProjectManageExecute() {
  if (FPublish != nullptr) FPublish->Act_CloudProjectManageExecute();
}

}  // namespace tavlo::app
