#pragma once

// Opens the mind map over the main window from the project panel's button and
// closes it again: the window suspended meanwhile, the project tree and the
// trash reloaded when the map wrote its changes back.

#include <QObject>
#include <QPointer>

#include "flowchart/mindmap/mind_map_presenter.h"

class QWidget;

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
  // On the window's activation, after the page editor took the focus: an open
  // map takes it back, to ABefore when that is one of its controls.
  void FocusBack(QWidget* ABefore);
  // The window's close box while the map is open: the map is left as Escape
  // leaves it (its changes written back), then the window is closed again.
  // False when no map is open.
  bool CloseForWindow();

 private:
  void Leave(bool AChanged, const QString& APageID);

  TFrm_Main& FForm;
  QPointer<mindmap::TMindMapPresenter> FPresenter;
  bool FCloseWindow = false;  // the window closes once the map has gone
};

}  // namespace tavlo::app
