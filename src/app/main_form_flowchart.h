#pragma once

// Opens the flow-chart screen over the main window from its status-bar button
// and closes it again, the window suspended meanwhile.

#include <QObject>
#include <QPointer>

#include "flowchart/flow_chart_presenter.h"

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

 private:
  void Release();
  void OpenPage(TFeskPage* APage);

  TFrm_Main& FForm;
  QPointer<TFlowChartPresenter> FPresenter;
};

}  // namespace app
}  // namespace tavlo
