#pragma once

// The window's team member commands: "My team" opens the team administration
// dialog, and the project panel's contributors button opens the contributors
// of the open team project.

#include <QObject>

namespace tavlo::app {

class TFrm_Main;

class TMainTeamMembers : public QObject {
  Q_OBJECT
 public:
  // Binds the member action and registers the contributors dialog.
  explicit TMainTeamMembers(TFrm_Main& AForm);
  ~TMainTeamMembers() override;

  void Act_EnterpriseMemberExecute();

 private:
  TFrm_Main& FForm;
};

}  // namespace tavlo::app
