/*
 * Connects the preview view and the open project to the local web server. Preparing a project
 * saves it if needed, publishes its identity to the server manager and copies its file to the path
 * in the manager's snapshot. Starting the server and refreshing both go through that preparation,
 * and a failure in it is remembered so that a running server is not reported as a success. Status
 * changes reach the view through one method that tolerates a missing view. The port is claimed at
 * construction and given back at destruction, after the server has stopped.
 */
#include "interactions/preview/local_web_server_presenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "core/fesk_services.h"
#include "core/multi_instance_service.h"
#include "document/project_manager.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "interactions/preview/frame_local_web_server.h"
#include "interactions/preview/local_web_server_manager.h"
#include "interactions/preview/web_preview_setting_dialog.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

// Null when the service is not available; the constructor then keeps the default port and the
// destructor has nothing to release.
IMultiInstanceService* LanPreviewInstances() {
  IMultiInstanceService* service = nullptr;
  return TFeskServices::Support(service) ? service : nullptr;
}

// Writes the copy under a temporary name beside the target and renames it into
// place, so a request never reads a half-written file.
void CopyServedFile(const QString& ASource, const QString& ATarget) {
  if (ATarget.isEmpty()) throw Exception(QStringLiteral("No safe folder for the preview copy"));
  const QString folder = QFileInfo(ATarget).absolutePath();
  if (!QDir().mkpath(folder)) throw Exception(QStringLiteral("Cannot create the folder ") + folder);
  const QString partial = ATarget + QStringLiteral(".part");
  // QFile::copy refuses to overwrite, so a ".part" file left by an interrupted run would make each
  // later copy fail.
  QFile::remove(partial);
  if (!QFile::copy(ASource, partial)) {
    QFile::remove(partial);
    throw Exception(QStringLiteral("Cannot copy the project to ") + partial);
  }
  // QFile::copy carries over the source's permissions; setting them here keeps a read-only project
  // from yielding a read-only copy and limits access to the owner.
  QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
  std::error_code error;
  // Unlike QFile::rename, this replaces an existing target. Both names share a folder, so
  // "mobilepreview.tvlp.part" becomes "mobilepreview.tvlp" without crossing file systems.
  std::filesystem::rename(partial.toStdString(), ATarget.toStdString(), error);
  if (error) {
    QFile::remove(partial);
    throw Exception(QStringLiteral("Cannot replace ") + ATarget);
  }
}

}  // namespace

TLocalWebServerPresenter::TLocalWebServerPresenter(QObject* AOwner) : mvp::TMvpPresenter(AOwner) {
  FWebPort = kDefaultWebPort;
  if (IMultiInstanceService* instances = LanPreviewInstances()) {
    FWebPort = instances->GetAvailablePort();
    instances->SetUsePort(FWebPort);
  }
  FServerManager = std::make_unique<TLocalWebServerManager>(static_cast<quint16>(FWebPort));
  // The handler captures this presenter, which owns the manager and destroys it in its own
  // destructor.
  FServerManager->FOnError = [this](QObject*, const Exception&) {
    ShowStatus(TLocalWebServerStatus::lwLaunchError, Msg(TFeskMessageID::msgWebServerCannotActive));
  };
  FServerManager->SetActive(false);
}

// The order matters: the server stops before its port is released for others, and the manager goes
// last because removing the copy still reads its snapshot.
TLocalWebServerPresenter::~TLocalWebServerPresenter() {
  FServerManager->SetActive(false);
  if (IMultiInstanceService* instances = LanPreviewInstances()) instances->ReleaseProt(FWebPort);
  RemoveServedCopy();
  FServerManager.reset();
}

void TLocalWebServerPresenter::RemoveServedCopy() {
  // Only a path the manager built under the temporary folder is removed.
  const QString path = FServerManager->Snapshot().FilePath;
  if (path.isEmpty()) return;
  QFile::remove(path);
  // rmdir removes only an empty folder, so one that holds other files stays.
  QDir().rmdir(QFileInfo(path).absolutePath());
}

void TLocalWebServerPresenter::DoCreateBinding(QWidget* parent) {
  auto* view = BindingView(&TFrameLocalWebServer::staticMetaObject, parent);
  // Null when the view lacks the interface; the users of this pointer check for that.
  FLocalWebView = dynamic_cast<ILocalWebServerView*>(view);
}

void TLocalWebServerPresenter::DoShow() {
  mvp::TMvpPresenter::DoShow();
  ShowStatus(TLocalWebServerStatus::lwLaunchBefore);
}

void TLocalWebServerPresenter::ShowStatus(TLocalWebServerStatus AStatus, const QString& AText) {
  if (FLocalWebView != nullptr) FLocalWebView->UpdateWebServerStatus(AStatus, AText);
}

// Returns false without a status when there is no project; other failures are shown as a launch
// error and set FFileFailed, which the next successful run clears.
bool TLocalWebServerPresenter::PrepareFile() {
  if (FProjectManager == nullptr) return false;
  try {
    if (FProjectManager->CanSave() && !FProjectManager->Save()) {
      throw Exception(QStringLiteral("The project was not saved"));
    }
    const bool team = FProjectManager->GetIsTeamProject();
    // Must come before the copy, because the manager derives the target path from the project
    // published here.
    FServerManager->SetProject(FProjectManager->GetID(), FProjectManager->GetName(), team);
    const QString target = FServerManager->Snapshot().FilePath;
    FPreviewFilename = target;
    CopyServedFile(FProjectManager->FileName(), target);
    FFileFailed = false;
    return true;
  } catch (const std::exception&) {
    FFileFailed = true;
    ShowStatus(TLocalWebServerStatus::lwLaunchError, Msg(TFeskMessageID::msgWebServerCreateFileError));
    return false;
  }
}

void TLocalWebServerPresenter::SetProjectManager(TProjectManager* AManager) {
  FProjectManager = AManager;
  PrepareFile();
  // Publishes again because a failed save leaves PrepareFile before its own SetProject call, and
  // the server would still describe the previous project.
  if (FProjectManager != nullptr) {
    FServerManager->SetProject(FProjectManager->GetID(), FProjectManager->GetName(),
                               FProjectManager->GetIsTeamProject());
  }
}

void TLocalWebServerPresenter::SetActive(bool v) {
  if (v) PrepareFile();
  FServerManager->SetActive(v);
  // Success needs both a running server and a prepared file; otherwise it would overwrite the
  // error already on display.
  if (v && FServerManager->GetActive() && !FFileFailed) ShowStatus(TLocalWebServerStatus::lwLaunchSuccess);
}

bool TLocalWebServerPresenter::GetActive() const { return FServerManager->GetActive(); }

const QStringList& TLocalWebServerPresenter::GetIPList() const { return FServerManager->GetIPList(); }

QString TLocalWebServerPresenter::GetRunURL() const {
  return FServerManager->GetSecretRoot() + u'/' + QLatin1String(kMobilePreviewSegment);
}

void TLocalWebServerPresenter::RefreshWebServer() {
  if (FLocalWebView != nullptr && FServerManager->GetActive()) FLocalWebView->NotifyRefresh();
}

// The secret is renewed only once the new copy is in place, so a failed refresh leaves the current
// run address valid. Showing the success status again lets the view pick up the changed address.
void TLocalWebServerPresenter::GoRefresh() {
  if (!PrepareFile()) return;
  if (FServerManager->GetActive()) {
    FServerManager->RenewToken();
    ShowStatus(TLocalWebServerStatus::lwLaunchSuccess);
  }
}

void TLocalWebServerPresenter::GoClose() {
  if (FOnCloseProc) FOnCloseProc();
}

void TLocalWebServerPresenter::GoHelpError() { FServerManager->HelpError(); }

void TLocalWebServerPresenter::GoShowIPListView() {
  if (FServerManager->GetActive()) {
    FServerManager->SetActive(false);
    FServerManager->SetActive(true);
  }
  QWidget* owner = nullptr;
  // With several views the last one's window becomes the owner; with none the dialog has no owner.
  for (mvp::IMvpView* view : Views()) owner = view->GetViewControl()->window();
  {
    TFrm_WebPreviewSetting dialog(owner);
    dialog.SetIPList(FServerManager->GetIPList());
    dialog.SetIP(FServerManager->GetIP());
    if (dialog.ShowModal() == modal::mrOk) {
      // The address is changed while the server is stopped. Accepting the dialog starts the server
      // even if it was inactive before.
      FServerManager->SetActive(false);
      FServerManager->SetIP(dialog.GetIP());
      FServerManager->SetActive(true);
    }
  }
  // Runs after a cancel too. The restarts above address the manager directly and skip PrepareFile,
  // so the file is prepared here, once.
  GoRefresh();
}

}  // namespace tavlo
