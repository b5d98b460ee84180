/*
 * Keeps the window's adapter and runs the team project export, the phone preview and the shared
 * failure handling on top of it. The export reads, converts and writes in stages under a veil, and
 * its failures end in HandleFailure. The preview is held through one guarded pointer, which
 * StartMobilePreview fills and StopMobilePreview clears; removing the adapter stops the preview
 * first, because the presenter works on the adapter's project. The facade itself lives in a static
 * slot that is filled on first use and can be emptied again.
 */
#include "export/function_modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "document/backup_manager.h"
#include "document/project_manager.h"
#include "export/export_job.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "foundation/shell.h"
#include "interactions/preview/local_web_server_presenter.h"
#include "toolkit/alert.h"
#include "toolkit/exported_place.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Returns the slot itself by reference, so that FunctionModules can fill it and
// ResetFunctionModules can empty it.
std::unique_ptr<TFunctionModules>& Instance() {
  static std::unique_ptr<TFunctionModules> modules;
  return modules;
}

constexpr int kAbortResult = 3;
constexpr int kExportCompletedToastMs = 500;

}  // namespace

TFunctionAdapter::TFunctionAdapter(TProjectManager* AProjectManager, ICloudProjectSyncManager* ASyncManager,
                                   TFeskPageWorker* APageWorker)
    : FProjectManager(AProjectManager), FSyncManager(ASyncManager), FPageWorker(APageWorker) {
  // Only the project manager is required here; the sync manager and the page worker are stored
  // unchecked and may be null.
  AssertTrue(AProjectManager != nullptr, QStringLiteral("The adapter needs a project manager."));
}

TFunctionModules::TFunctionModules() = default;

TFunctionModules::~TFunctionModules() { StopMobilePreview(); }

void TFunctionModules::RegisterAdapter(std::shared_ptr<IFunctionAdapter> Adapter) {
  if (Adapter == nullptr) {
    RemoveAdapter();
    return;
  }
  FFuncAdapter = std::move(Adapter);
}

void TFunctionModules::RemoveAdapter() {
  StopMobilePreview();
  FFuncAdapter.reset();
}

TExportGuard TFunctionModules::ExportAppGuard() { return {QStringLiteral("ExportApp"), Msg(M::msgExportAppError)}; }

TExportGuard TFunctionModules::ExportTVLPGuard() {
  return {QStringLiteral("ImportTVLPFile"), Msg(M::msgExportAppError)};
}

void TFunctionModules::HandleFailure(const TExportGuard& AGuard, std::exception_ptr AError) {
  // A null error means nothing to report, so no alert appears. An exception that fits none of the
  // handlers below leaves this method again.
  if (!AError) return;
  QString text;
  try {
    std::rethrow_exception(AError);
  } catch (const EIngoreInfoError& e) {
    text = e.Message();
  } catch (const EOlvarError& e) {
    TFeskLogger::Submit(AGuard.Tag, e.Message());
    text = e.Message();
  } catch (const std::exception& e) {
    TFeskLogger::Submit(AGuard.Tag, QString::fromUtf8(e.what()));
    text = AGuard.FailText;
  }
  TAlert::Ok(text);
}

bool TFunctionModules::RunGuarded(const TExportGuard& AGuard, const std::function<void()>& ABody) {
  // Only exceptions derived from std::exception become alerts and a false answer; anything else
  // passes through to the caller.
  try {
    ABody();
    return true;
  } catch (const std::exception&) {
    HandleFailure(AGuard, std::current_exception());
  }
  return false;
}

void TFunctionModules::ShowExported(const QString& APath) { ShowExportedPlace(APath); }

std::unique_ptr<TFullScreenAlertWindow> TFunctionModules::ShowVeil(QWidget* AParent, const QString& ATitle) {
  auto veil = std::make_unique<TFullScreenAlertWindow>(AParent);
  veil->SetPrompt(ATitle, QString());
  veil->show();
  veil->raise();
  return veil;
}

// Works in three stages: one job reads the source, its answer converts the bytes, and a second job
// writes the result. The method returns while the first job may still be running, so the lambdas
// capture their data by value.
void TFunctionModules::ExportTVLPFile(QWidget* AParent, const QString& SourceFileName, const QString& SaveFileName) {
  if (!QFile::exists(SourceFileName)) {
    TAlert::Ok(Msg(M::msgCloudSyncIsNewProjectAlert));
    return;
  }
  QString target = SaveFileName;
  // "plan" becomes "plan.tvlp", while "plan.TVLP" stays as it is.
  if (!target.endsWith(QStringLiteral(".tvlp"), Qt::CaseInsensitive)) target += QStringLiteral(".tvlp");
  // The veil lives until the last step, on every path.
  // The window owns the veil; its end also drops the job's answer.
  QPointer<TFullScreenAlertWindow> veil = ShowVeil(AParent, Msg(M::msgExporting)).release();
  QObject* context = veil.data();
  // Any failure of the copy reads as the one export failure.
  const auto fail = [veil](std::exception_ptr) {
    // The veil goes first so that it does not cover the alert. Deleting through the QPointer does
    // nothing if the window has already destroyed the veil.
    delete veil.data();
    HandleFailure(ExportTVLPGuard(), std::make_exception_ptr(EOlvarError(Msg(M::msgExportFail))));
  };
  RunExportJob<QByteArray>(
      context,
      [SourceFileName](TExportJobProgress&) {
        QFile file(SourceFileName);
        if (!file.open(QIODevice::ReadOnly)) throw EOlvarError(QStringLiteral("UnKnown Error."));
        return file.readAll();
      },
      [veil, context, target, fail](std::optional<QByteArray> ABytes, std::exception_ptr AError) mutable {
        if (AError) return fail(AError);
        std::optional<QByteArray> personal;
        try {
          personal = TBackupManager::TeamProjectExportPersonal(*ABytes, true);
        } catch (...) {
          return fail(std::current_exception());
        }
        // No stream is the conversion's failure, never a success.
        if (!personal) return fail(nullptr);
        // The converted bytes are copied into the job, because the local they come from is gone
        // once this answer returns.
        RunExportJob<bool>(
            context,
            [target, data = *personal](TExportJobProgress&) {
              QString error;
              if (!SaveFileAtomically(target, data, &error)) throw EOlvarError(error);
              return true;
            },
            [veil, fail](std::optional<bool>, std::exception_ptr AWriteError) mutable {
              if (AWriteError) return fail(AWriteError);
              delete veil.data();
              TToast::ShowToast(Msg(M::msgExportCompleted), true, kExportCompletedToastMs);
            });
      });
}

void TFunctionModules::StartMobilePreview(QWidget* AParent) {
  // A second start while a preview is running does nothing, which keeps it to one presenter.
  if (FLocalWebPresenter != nullptr || FFuncAdapter == nullptr || AParent == nullptr) return;
  TProjectManager* project = FFuncAdapter->GetProjectManager();
  if (project == nullptr) return;
  if (project->CanSaveAs()) {
    TAlert::Ok(Msg(M::msgMainPreviewBeforeSaveProject));
    return;
  }
  if (GetAppOption().IsShowDownloadAppForm && FDownloadAppPrompt) {
    // This copy keeps the adapter alive while the prompt runs. A replacement can therefore not
    // turn up at the same address and pass the comparison below.
    const std::shared_ptr<IFunctionAdapter> adapter = FFuncAdapter;
    // Only the abort result stops here; with any other answer to the prompt the preview goes on.
    if (FDownloadAppPrompt(AParent, project, adapter->GetSyncManager()) == kAbortResult) return;
    // The prompt ran the event loop: the project or a preview may have changed.
    if (FLocalWebPresenter != nullptr || FFuncAdapter != adapter) return;
  }
  auto* presenter = new TLocalWebServerPresenter(AParent);
  FLocalWebPresenter = presenter;
  presenter->CreateBinding(AParent);
  presenter->Show();
  presenter->SetProjectManager(project);
  presenter->SetActive(true);
  // The panel's close button takes the same path as every other stop, so the field is cleared as
  // well.
  presenter->FOnCloseProc = [this] { StopMobilePreview(); };
}

void TFunctionModules::StopMobilePreview() {
  if (FLocalWebPresenter == nullptr) return;
  // Fetched before the field is cleared, since Presenter reads that field. Clearing it ahead of
  // the teardown makes a nested call to this method return at once.
  TLocalWebServerPresenter* presenter = Presenter();
  FLocalWebPresenter = nullptr;
  // Closing comes from the panel's own button: the presenter goes once the click is over.
  presenter->FOnCloseProc = nullptr;
  presenter->SetActive(false);
  presenter->SetProjectManager(nullptr);
  presenter->Hide();
  presenter->Release();
}

TLocalWebServerPresenter* TFunctionModules::Presenter() const {
  // The cast holds because StartMobilePreview stores nothing but a TLocalWebServerPresenter here.
  // The result is null when no preview runs or the presenter has been destroyed.
  return static_cast<TLocalWebServerPresenter*>(FLocalWebPresenter.data());
}

void TFunctionModules::RefreshMobilePreview() {
  if (TLocalWebServerPresenter* presenter = Presenter()) presenter->RefreshWebServer();
}

void TFunctionModules::UpdateMobilePreviewWebServerStatus() {
  if (TLocalWebServerPresenter* presenter = Presenter()) presenter->GoRefresh();
}

TFunctionModules& FunctionModules() {
  std::unique_ptr<TFunctionModules>& modules = Instance();
  if (modules == nullptr) modules = std::make_unique<TFunctionModules>();
  return *modules;
}

void ResetFunctionModules() {
  std::unique_ptr<TFunctionModules>& modules = Instance();
  // The registered facade is unset only if it is this very object; one registered by someone else
  // stays. This happens before the reset, so that the registration does not outlive the object.
  if (modules != nullptr && &GetFunctionModules() == modules.get()) SetFunctionModules(nullptr);
  modules.reset();
}

}  // namespace tavlo
