#pragma once

// Opens the flow-chart screen over the main window from its status-bar button
// and closes it again, the window suspended meanwhile.

#include <QObject>
#include <QPointer>

#include "flowchart/flow_chart_presenter.h"

class QWidget;

namespace tavlo {

class TFeskPage;

namespace app {

class TFrm_Main;

class TMainFlowChart : public QObject {
  Q_OBJECT
 public:
  // Binds the action's handler and the status-bar button.
  explicit TMainFlowChart(TFrm_Main& AForm);

  void Act_ShowFlowChartExecute();
  // The open chart's presenter; null while none is open.
  TFlowChartPresenter* Presenter() const { return FPresenter; }
  // On the window's activation, after the page editor took the focus: an open
  // chart takes it back, to ABefore when that is one of its controls.
  void FocusBack(QWidget* ABefore);
  // The window's close box while the chart is open: the chart closes, then the
  // window is closed again. False when no chart is open.
  bool CloseForWindow();

 private:
  void Release();
  void OpenPage(TFeskPage* APage);

  TFrm_Main& FForm;
  QPointer<TFlowChartPresenter> FPresenter;
  bool FCloseWindow = false;  // the window closes once the chart has gone
};

}  // namespace app
}  // namespace tavlo
