#include "app/main_form_mind_map.h"

#include <QAction>
#include <QTimer>
#include <utility>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/project_panel.h"
#include "assets/autofit/auto_fit_manager.h"
#include "core/app_status.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "flowchart/mindmap/diagram_worker.h"

namespace tavlo::app {

TMainMindMap::TMainMindMap(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  setObjectName(QStringLiteral("MainMindMap"));
  FForm.Actions()->Bind(QStringLiteral("Act_MindMapExecute"), [this] { Act_MindMapExecute(); });
  QAction* action = FForm.Actions()->Action("Act_MindMap");
  if (TFrame_ProjectPanel* panel = FForm.MainProjectPanel()) {
    // The panel asks; the map opens only where the action allows it.
    panel->OnMindMapClick = [action] {
      if (action->isEnabled() && action->isVisible()) action->trigger();
    };
    panel->SetButtonEnabledState();
  }
}

void TMainMindMap::Act_MindMapExecute() {
  TProjectManager* manager = FForm.ProjectManager();
  if (manager == nullptr || FPresenter != nullptr) return;
  TAutoFitManager::I().Hide();
  if (FForm.FeskPageWorker() != nullptr) FForm.FeskPageWorker()->SavePageComsData(true);
  auto* presenter = new mindmap::TMindMapPresenter(&FForm);
  FPresenter = presenter;
  presenter->CreateView(&FForm);
  presenter->Show();
  presenter->LoadProject(manager);
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asSuspend);
  presenter->FOnClose = [this](bool AChanged) { Leave(AChanged, QString()); };
  presenter->FOnDbClick = [this](bool AChanged, const QString& APageID) { Leave(AChanged, APageID); };
}

void TMainMindMap::Leave(bool AChanged, const QString& APageID) {
  TProjectManager* manager = FForm.ProjectManager();
  if (AChanged && manager != nullptr) {
    if (manager->Display() != nullptr) manager->Display()->LoadProject(true);
    if (manager->TrashDisplay() != nullptr) manager->TrashDisplay()->RefreshTrash();
  }
  if (!APageID.isEmpty() && manager != nullptr && manager->Display() != nullptr) manager->Display()->OpenPage(APageID);
  if (FPresenter != nullptr) {
    // Freed once its own event is over; gone from sight now.
    FPresenter->Hide();
    FPresenter->Release();
    FPresenter = nullptr;
  }
  GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asSuspend);
  if (std::exchange(FCloseWindow, false)) {
    // Out of the map's own call: the window's close asks its usual questions.
    QTimer::singleShot(0, &FForm, [form = &FForm] { form->close(); });
  }
}

void TMainMindMap::FocusBack(QWidget* ABefore) {
  mindmap::TDiagramWorker* map = FPresenter != nullptr ? FPresenter->MindMapContent() : nullptr;
  if (map == nullptr || !map->isVisible()) return;
  QWidget* cover = map;
  while (cover->parentWidget() != nullptr && cover->parentWidget() != &FForm) cover = cover->parentWidget();
  const bool mine = ABefore != nullptr && cover->isAncestorOf(ABefore) && ABefore->isVisible() && ABefore->isEnabled();
  // The map's scene gives its node the focus again with the view's.
  (mine ? ABefore : map)->setFocus(Qt::ActiveWindowFocusReason);
}

bool TMainMindMap::CloseForWindow() {
  mindmap::TDiagramWorker* map = FPresenter != nullptr ? FPresenter->MindMapContent() : nullptr;
  if (map == nullptr) return false;
  // The export's dialog or message first; the map goes once its call is over.
  if (!FPresenter->StopExport([this] { CloseForWindow(); })) return true;
  FCloseWindow = true;
  // As Escape: a write-back that fails keeps the map open and says why.
  map->CloseMap();
  if (FPresenter != nullptr) FCloseWindow = false;
  return true;
}

}  // namespace tavlo::app
