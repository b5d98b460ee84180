#pragma once

// The window's part in updates: it owns the update manager, runs the check
// after start-up and from the help menu, keeps an installer the user agreed
// to install and hands it to the desktop once the window has really closed.

#include <QObject>
#include <QString>

namespace tavlo {

class TUpdateManager;

namespace app {

class TFrm_Main;

class TMainFormUpdate : public QObject {
  Q_OBJECT
 public:
  // Makes the manager (off in viewer mode) and binds its OnInstallNotify.
  explicit TMainFormUpdate(TFrm_Main& AForm);
  ~TMainFormUpdate() override;

  TUpdateManager& Manager() const { return *FUpdateManager; }
  // The start-up check, once the window is shown and a user is logged in.
  void CheckAfterShow();
  void Act_CheckForUpdateExecute();
  // The window closed for good: a kept installer, verified once more, goes to
  // the desktop's installer for its package type. Only a Debian package is
  // handed over; for any other type the download page opens instead.
  void WindowClosed();
  const QString& InstallerPath() const { return FInstallerPath; }

 private:
  void OnInstallNotify(const QString& AFileName);

  TFrm_Main& FForm;
  TUpdateManager* FUpdateManager = nullptr;  // child object
  QString FInstallerPath;
  QString FInstallerDigest;
  QString FDownloadWebURL;
};

}  // namespace app
}  // namespace tavlo
