#pragma once

// The main window's publishing: the publish-and-share command and the cloud
// project list, whose downloaded file the window opens.

#include <QObject>

namespace tavlo::app {

class TFrm_Main;

class TMainFormPublish : public QObject {
  Q_OBJECT
 public:
  explicit TMainFormPublish(TFrm_Main& AForm);

  void Act_CloudProjectShareExecute();
  void Act_CloudProjectManageExecute();

 private:
  TFrm_Main& FForm;
};

}  // namespace tavlo::app
