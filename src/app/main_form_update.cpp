/*
 * Takes an update the user accepted from the manager's notice to the desktop in two stages. The
 * notice stores path, digest and download page, then asks the form to close; WindowClosed later
 * picks up what was stored. Until that call the path stays kept, so a close that is refused loses
 * nothing.
 */
#include "app/main_form_update.h"

#include <QFileInfo>

#include "account/update_manager.h"
#include "app/main_form.h"
#include "document/document_globals.h"
#include "foundation/logger.h"
#include "foundation/shell.h"

namespace tavlo::app {

namespace {

constexpr int kStartUpCheckDelayMs = 800;

}  // namespace

TMainFormUpdate::TMainFormUpdate(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  setObjectName(QStringLiteral("MainFormUpdate"));
  FUpdateManager = new TUpdateManager(&AForm);
  // Ties the manager's life to this object, whose members its callback uses.
  FUpdateManager->setParent(this);
  FUpdateManager->SetEnable(!IsViewerMode());
  FUpdateManager->OnInstallNotify = [this](const QString& AFileName) { OnInstallNotify(AFileName); };
}

TMainFormUpdate::~TMainFormUpdate() = default;

void TMainFormUpdate::CheckAfterShow() {
  if (IsViewerMode()) return;
  FUpdateManager->CheckUpdateForDelay(kStartUpCheckDelayMs);
}

void TMainFormUpdate::Act_CheckForUpdateExecute() { FUpdateManager->CheckUpdate(false); }

void TMainFormUpdate::OnInstallNotify(const QString& AFileName) {
  // With no file there, nothing is stored and the window stays open.
  if (!QFileInfo::exists(AFileName)) return;
  FInstallerPath = AFileName;
  // What the hand-over checks against, taken while the answer is at hand.
  FInstallerDigest = FUpdateManager->UpdateEntity().InstallerMD5;
  FDownloadWebURL = FUpdateManager->UpdateEntity().DownloadWebURL;
  FForm.close();
}

void TMainFormUpdate::WindowClosed() {
  if (FInstallerPath.isEmpty()) return;
  const QString path = FInstallerPath;
  // Cleared before any check, so a second call finds nothing and one notice leads to at most one
  // hand-over.
  FInstallerPath.clear();
  // The file may have gone between the notice and the real close.
  if (!QFileInfo::exists(path)) return;
  if (!update::InstallerMatches(path, FInstallerDigest)) {
    TLogger::GetInstance().Error(QStringLiteral("update installer no longer matches its digest; not handed over: ") +
                                 path);
    return;
  }
  // Tavlo never starts an installer: the system's package installer shows it
  // and asks for permission first. Other package types are not for this system.
  if (!path.endsWith(QLatin1String(".deb"))) {
    TLogger::GetInstance().Info(QStringLiteral("update installer is no Debian package; download page opened."));
    OpenURL(FDownloadWebURL);
    return;
  }
  TLogger::GetInstance().Info(QStringLiteral("update installer handed to the desktop: ") + path);
  ShellOpen(path);
}

}  // namespace tavlo::app
