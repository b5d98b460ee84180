#pragma once

// The window's team project list and project members: the two commands, and
// what the team manager learns of the open team project (after an open or a
// reload, when the file name changes, at close), with the quiet contributor
// load 200 ms after an open or a reload.

#include <QObject>

namespace tavlo::app {

class TFrm_Main;

class TMainTeamProjects : public QObject {
  Q_OBJECT
 public:
  static constexpr int kContributorsDelay = 200;

  explicit TMainTeamProjects(TFrm_Main& AForm);

  // Offered outside the viewer; without a team service the list says so.

  void Act_EnterpriseProjectsExecute();
  void Act_EnterpriseContributorsExecute();

  void AfterCreateProject();
  void AfterReload();
  void FileNameChanged();
  // Frees the user's page locks of the team project that is closing.
  void BeforeCloseProject();
  void AfterCloseProject();

 private:
  // Tells the team manager the open team project and, unless AIsQuiet is
  // false, loads its contributors later.
  void Remember(bool ALoadContributors);

  TFrm_Main& FForm;
};

}  // namespace tavlo::app
