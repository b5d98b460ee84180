#pragma once

// The window's team commands: synchronising the open team project (menu,
// Ctrl+F5 and the sync button), a new team project, the team help page, the
// upgrade of a personal project, the quiet state check after an open, and the
// questions when a team project closes.

#include <QObject>

class QAction;

namespace tavlo {

class TLSSpeedButton;

namespace app {

class TFrm_Main;

class TMainTeam : public QObject {
  Q_OBJECT
 public:
  // Binds the team actions' handlers.
  explicit TMainTeam(TFrm_Main& AForm);

  // Whether the team commands are offered (the window's Team neighbour):
  // outside viewer mode, with the team services registered and configured and
  // an account service. Tests may switch them on regardless.
  static bool CommandsAvailable();
  // test seam: switches the team commands on or off whatever is configured.
  static void SetCommandsAvailable(bool AValue);

  void Act_EnterpriseSyncExecute();
  void Act_EnterpriseNewExecute();
  void Act_EnterpriseHelpExecute();
  // Publishes the open team project, synchronising it first when needed.
  void Act_EnterpriseShareExecute();
  // Turns the open personal project into a team project.
  void Act_EnterpriseUpdateToTeamFileExecute();
  // A synchronisation of the open team project is running.
  bool IsSyncing() const;
  // After a project was created or opened: the sync button follows the team
  // state, and 100 ms later the state is checked.
  void AfterCreateProject();
  // The close of a team project asks whether to upload or synchronise first;
  // false when the close waits for that (the project stays open).
  bool ContinueCloseProject(bool ASavedOrUnchanged);

 private:
  void EndGroupEditing();

  TFrm_Main& FForm;
};

// The toolbar's sync button runs the team or the personal synchronisation,
// by the kind of the open project.
void BindSyncButton(TLSSpeedButton* AButton, QAction* APersonal, QAction* ATeam);

}  // namespace app
}  // namespace tavlo
