#pragma once

// The window's part in the design-system panel: the status bar's buttons that
// open it and its help, the panel's place over the window, and the user switch.

#include <QObject>

namespace tavlo::app {

class TFrm_Main;

class TMainDesign : public QObject {
  Q_OBJECT
 public:
  explicit TMainDesign(TFrm_Main& AForm);
  // Shows or hides the panel as the button asks.
  void Btn_DesignCheckChanged();
  void Btn_DesignHelperClick();
  // The buttons show outside the viewer mode with a signed-in user and a
  // configured service; a login signs the panel in again, a logout empties it.
  void OnLoginStateChange();
  void UpdateButtons();
  // Unbinds the manager from the window (the window's end).
  void Release();

 private:
  TFrm_Main& FForm;
  bool FSyncing = false;
};

}  // namespace tavlo::app
