#pragma once

// Opens the mind map over the main window from the project panel's button and
// closes it again: the window suspended meanwhile, the project tree and the
// trash reloaded when the map wrote its changes back.

#include <QObject>
#include <QPointer>

#include "flowchart/mindmap/mind_map_presenter.h"

namespace tavlo::app {

class TFrm_Main;

class TMainMindMap : public QObject {
  Q_OBJECT
 public:
  // Binds the action's handler and the project panel's button.
  explicit TMainMindMap(TFrm_Main& AForm);

  void Act_MindMapExecute();
  // The open map's presenter; null while none is open.
  mindmap::TMindMapPresenter* Presenter() const { return FPresenter; }

 private:
  void Leave(bool AChanged, const QString& APageID);

  TFrm_Main& FForm;
  QPointer<mindmap::TMindMapPresenter> FPresenter;
};

}  // namespace tavlo::app
