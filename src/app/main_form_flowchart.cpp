/*
 * Opens the flow chart over the main window and takes it down again. The action creates a
 * presenter, loads its pages and suspends the app status; closing the chart or double-clicking a
 * page leads to Release, which undoes both. FPresenter doubles as the "chart is open" flag, and
 * FCloseWindow carries a pending window close across the time the chart needs to stop.
 */
#include "app/main_form_flowchart.h"

#include <QAction>
#include <QTimer>
#include <utility>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "assets/autofit/auto_fit_manager.h"
#include "core/app_status.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "flowchart/flow_chart_presenter.h"
#include "flowchart/page_flow_content.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

TMainFlowChart::TMainFlowChart(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  setObjectName(QStringLiteral("MainFlowChart"));
  FForm.Actions()->Bind(QStringLiteral("Act_ShowFlowChartExecute"), [this] { Act_ShowFlowChartExecute(); });
  QAction* action = FForm.Actions()->Action("Act_ShowFlowChart");
  auto* button = FForm.Control<TLSSpeedButton>(QStringLiteral("Btn_ExportFlowChart"));
  if (button == nullptr) return;
  // The click goes through the action, so the button obeys the same enabled and visible state as
  // other ways of starting it.
  button->OnClick = [action](QObject*) {
    if (action->isEnabled() && action->isVisible()) action->trigger();
  };
  // Shown only where the chart exists: phone and pad projects.
  const auto follow = [button, action] {
    button->setVisible(action->isVisible());
    button->setEnabled(action->isEnabled());
  };
  // The changed signal reports later changes only, so the first state is copied by hand.
  follow();
  connect(action, &QAction::changed, button, follow);
}

void TMainFlowChart::Act_ShowFlowChartExecute() {
  TProjectManager* manager = FForm.ProjectManager();
  if (manager == nullptr || FPresenter != nullptr) return;
  TAutoFitManager::I().Hide();
  // The editor's data is saved before the presenter exists, so LoadPages further down runs after
  // that save.
  if (FForm.FeskPageWorker() != nullptr) FForm.FeskPageWorker()->SavePageComsData(true);
  FPresenter = new TFlowChartPresenter(&FForm, manager);
  FPresenter->CreateBinding(&FForm);
  FPresenter->Show();
  FPresenter->LoadPages();
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asSuspend);
  FPresenter->OnCloseProc = [this] { Release(); };
  FPresenter->OnDoubleClickPage = [this](TFeskPage* APage) {
    Release();
    OpenPage(APage);
  };
}

// Reached from the close callback, a double-click and CloseForWindow; once FPresenter is null a
// further call does nothing, so the status is restored once per opening.
void TMainFlowChart::Release() {
  if (FPresenter == nullptr) return;
  FPresenter->Release();
  FPresenter = nullptr;
  GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asSuspend);
  // Reading the flag also clears it: a chart closed by its own button leaves the window open, and
  // one request closes the window once.
  if (std::exchange(FCloseWindow, false)) {
    // Out of the chart's own call: the window's close asks its usual questions.
    QTimer::singleShot(0, &FForm, [form = &FForm] { form->close(); });
  }
}

void TMainFlowChart::FocusBack(QWidget* ABefore) {
  TPageFlowScrollView* view = FPresenter != nullptr ? FPresenter->ScrollView() : nullptr;
  if (view == nullptr || !view->isVisible()) return;
  // Climbs to the ancestor that is a direct child of the window, so controls beside the scroll
  // view count as the chart's too.
  QWidget* cover = view;
  while (cover->parentWidget() != nullptr && cover->parentWidget() != &FForm) cover = cover->parentWidget();
  const bool mine = ABefore != nullptr && cover->isAncestorOf(ABefore) && ABefore->isVisible() && ABefore->isEnabled();
  (mine ? ABefore : view)->setFocus(Qt::ActiveWindowFocusReason);
}

bool TMainFlowChart::CloseForWindow() {
  if (FPresenter == nullptr) return false;
  FCloseWindow = true;
  // Without content the chart is released at once; otherwise Release comes later, through
  // OnCloseProc.
  if (FPresenter->Content() == nullptr) {
    Release();
  } else {
    // As the chart's close button: once its pictures stopped, it goes.
    FPresenter->DoCloseEvent();
  }
  return true;
}

void TMainFlowChart::OpenPage(TFeskPage* APage) {
  TProjectManager* manager = FForm.ProjectManager();
  if (APage != nullptr && manager != nullptr && manager->Display() != nullptr) manager->Display()->OpenPage(APage);
}

}  // namespace tavlo::app
