#pragma once

// The main window's personal cloud: the sync manager it creates outside viewer
// mode, and the sync, revisions and help commands.

#include <QObject>
#include <memory>

namespace tavlo {
class TCloudProjectSyncManager;
}

namespace tavlo::app {

class TFrm_Main;

class TMainFormCloud : public QObject {
  Q_OBJECT
 public:
  // Creates the manager and registers it, unless another one is registered
  // (a test's); binds the cloud commands.
  explicit TMainFormCloud(TFrm_Main& AForm);
  ~TMainFormCloud() override;

  // The manager is there and serves the window.
  bool IsAvailable() const;
  TCloudProjectSyncManager* Manager() const { return FManager.get(); }

  void Act_CloudProjectSyncExecute();
  void Act_CloudProjectVersionExecute();
  void Act_CloudProjectHelpExecute();

 private:
  void OpenDownloadedProject(const QString& AFileName);

  TFrm_Main& FForm;
  std::unique_ptr<TCloudProjectSyncManager> FManager;
};

}  // namespace tavlo::app
