#pragma once

// The one front door through which the main window starts exports and the
// phone preview. It knows the window only through the adapter the window
// registers once its page editor exists.

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "core/function_modules.h"
#include "export/print_option.h"

class QWidget;

namespace tavlo {

class ICloudProjectSyncManager;
class TExportPicture;
class TFeskPageWorker;
class TFullScreenAlertWindow;
class TLocalWebServerPresenter;
class TProjectManager;

class IFunctionAdapter {
 public:
  virtual ~IFunctionAdapter() = default;
  virtual TFeskPageWorker* GetPageWorker() const = 0;
  virtual TProjectManager* GetProjectManager() const = 0;
  virtual ICloudProjectSyncManager* GetSyncManager() const = 0;
};

// Plain references to the window's parts; owns nothing.
class TFunctionAdapter : public IFunctionAdapter {
 public:
  // Raises EAssertionFailed without a project manager.
  TFunctionAdapter(TProjectManager* AProjectManager, ICloudProjectSyncManager* ASyncManager,
                   TFeskPageWorker* APageWorker);
  TFeskPageWorker* GetPageWorker() const override { return FPageWorker; }
  TProjectManager* GetProjectManager() const override { return FProjectManager; }
  ICloudProjectSyncManager* GetSyncManager() const override { return FSyncManager; }

 private:
  TProjectManager* FProjectManager;
  ICloudProjectSyncManager* FSyncManager;
  TFeskPageWorker* FPageWorker;
};

// One guarded operation's log tag and the text shown for a failure that is not
// the program's own.
struct TExportGuard {
  QString Tag;
  QString FailText;
};

class TFunctionModules : public IFunctionModules {
 public:
  TFunctionModules();
  ~TFunctionModules() override;
  TFunctionModules(const TFunctionModules&) = delete;
  TFunctionModules& operator=(const TFunctionModules&) = delete;

  // Null acts as RemoveAdapter.
  void RegisterAdapter(std::shared_ptr<IFunctionAdapter> Adapter);
  // Stops the phone preview, then drops the adapter.
  void RemoveAdapter();
  const std::shared_ptr<IFunctionAdapter>& Adapter() const { return FFuncAdapter; }

  // The viewer program; defined with its dialog.
  void ExportApp(QWidget* AParent);
  // The HTML package: the dialog, then the package written on a pool thread
  // under the veil; defined with its exporter.
  void ExportHtml(QWidget* AParent);
  // Page images: the dialog, then the exporter, which runs on after this returns
  // (one page per event-loop turn); failures arrive as alerts. Answers the
  // running exporter (it frees itself at its end), or null when none starts.
  TExportPicture* ExportPictures(QWidget* AParent);
  // A team project file written as a personal one: ".tvlp" is added unless the
  // name ends with it (any case).
  void ExportTVLPFile(QWidget* AParent, const QString& SourceFileName, const QString& SaveFileName);
  // The print dialog, then the job, which runs on after this returns; false
  // when no printer was made (no page editor).
  bool Print(QWidget* AParent, TPrintType AType);
  // The page-tree export dialog over the adapter's project; false without one.
  bool ExportTree(QWidget* AParent);

  bool IsMobilePreviewAvailable() const override { return true; }
  // One presenter at a time, over the adapter's project.
  void StartMobilePreview(QWidget* AParent) override;
  void StopMobilePreview() override;
  void RefreshMobilePreview() override;
  void UpdateMobilePreviewWebServerStatus() override;
  TLocalWebServerPresenter* Presenter() const;

  // The prompt to fetch the phone client, shown before a preview while the
  // setting asks for it; it answers a dialog result, 3 (abort) for "publish
  // now" instead. The viewer dialogs register it; unset, no prompt is shown.
  using TDownloadAppPrompt =
      std::function<int(QWidget* AParent, TProjectManager* AManager, ICloudProjectSyncManager* ASync)>;
  void SetDownloadAppPrompt(TDownloadAppPrompt APrompt) { FDownloadAppPrompt = std::move(APrompt); }

  // The guard of the guarded operations: the program's information errors are
  // alerted only, its other errors reported under the tag and alerted with
  // their message, anything else reported and alerted with the fail text.
  static void HandleFailure(const TExportGuard& AGuard, std::exception_ptr AError);
  // Runs ABody inside the guard; true when it ended without an error.
  static bool RunGuarded(const TExportGuard& AGuard, const std::function<void()>& ABody);
  static TExportGuard ExportAppGuard();
  static TExportGuard ExportTVLPGuard();
  static TExportGuard ExportHtmlGuard();

  // The full-window veil the operations show while they work.
  static std::unique_ptr<TFullScreenAlertWindow> ShowVeil(QWidget* AParent, const QString& ATitle);
  // Shows what an export wrote in the file manager; where none answers, an
  // alert says where it went.
  static void ShowExported(const QString& APath);

 private:
  std::shared_ptr<IFunctionAdapter> FFuncAdapter;
  QPointer<QObject> FLocalWebPresenter;  // the running presenter
  TDownloadAppPrompt FDownloadAppPrompt;
};

// The process's one facade, made on first use.
TFunctionModules& FunctionModules();
// Frees the facade (tests, shutdown); the next call makes a new one.
void ResetFunctionModules();

}  // namespace tavlo
