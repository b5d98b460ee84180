// The facade's page-image export: the dialog, then the exporter, which runs on
// over event-loop turns after this returns.

#include <QWidget>

#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "export/export_image_dialog.h"
#include "export/export_picture.h"
#include "export/function_modules.h"
#include "foundation/conversions.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/runtime_options.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
// The flag is raised once the dialog has closed and has to come down on each way out after that;
// ExportPictures lowers it itself on its early returns and leaves the rest to the exporter's
// callbacks.
const QString kExportFreezeFlag = QStringLiteral("isFreezedWorker");

// A non-empty text selects the file-occupied message with that text inserted. An empty one gives
// the general error, followed by the chat group and its link under the Chinese locale, or by the
// support mail on a second line under any other.
void AlertPictureFailure(const QString& AText) {
  TLogger::GetInstance().Error(QStringLiteral("Image export failed: ") + AText);
  if (!AText.isEmpty()) {
    TAlert::Ok(FormatArgs(Msg(M::msgExportPictureErrorByFileOccupied), {AText}));
    return;
  }
  const TServiceSettings& settings = GetServiceSettings();
  if (GetLanguageManager().CurrentLocale() == TFeskLanguageLocale::mslChinese) {
    TAlert::Ok(Msg(M::msgExportPictureError), Msg(M::msgQQGroup) + QStringLiteral(": ") + settings.ChatGroupNumber,
               TURLHelper::URLs().FJoinChatGroup, QString());
    return;
  }
  TAlert::Ok(Msg(M::msgExportPictureError) + u'\n' + settings.SupportMail);
}

}  // namespace

// Null stands for a missing adapter, worker or project, a cancelled or destroyed dialog, and an
// empty page list alike, so the caller cannot tell these apart.
TExportPicture* TFunctionModules::ExportPictures(QWidget* AParent) {
  if (FFuncAdapter == nullptr) return nullptr;
  TFeskPageWorker* worker = FFuncAdapter->GetPageWorker();
  TProjectManager* project = FFuncAdapter->GetProjectManager();
  if (worker == nullptr || project == nullptr) return nullptr;
  worker->SavePageComsData(true);
  if (IProjectDisplay* display = project->Display()) display->RefreshSelectedPages();

  TExportPictureSetting setting;
  TFeskNodeList nodes;
  bool confirmed = false;
  {
    auto dialog = std::make_unique<TFrm_ExportImage>(AParent);
    AddModalForm(dialog.get());
    dialog->SetPageWorker(worker);
    dialog->SetProjectManager(project);
    // QPointer turns null when the dialog's parent deletes it during ShowModal. The unique_ptr
    // must then let go of the pointer, or the dialog would be deleted twice.
    QPointer<TFrm_ExportImage> alive = dialog.get();
    confirmed = dialog->ShowModal() == QDialog::Accepted;
    // The window may have closed the dialog's owner meanwhile.
    if (alive == nullptr) {
      (void)dialog.release();
      return nullptr;
    }
    if (confirmed) {
      setting = dialog->GetSetting();
      nodes = dialog->ExportNodes();
      dialog->SaveToHistory();
    }
  }
  TAppRuntimeOptions::SetProperties(kExportFreezeFlag, true);
  // The modal dialog ran an event loop, so the adapter or its worker may have been replaced
  // meanwhile. The old worker pointer is only compared here, not followed, before the exporter
  // receives it.
  if (!confirmed || FFuncAdapter == nullptr || FFuncAdapter->GetPageWorker() != worker) {
    TAppRuntimeOptions::SetProperties(kExportFreezeFlag, false);
    return nullptr;
  }
  auto* exporter = new TExportPicture(worker, nodes);
  exporter->SetSetting(setting);
  exporter->SetAutoRelease(true);
  exporter->SetShowPrompt(true);
  // With CompleteOpenFolder set no success message is installed. Otherwise the flag is lowered
  // first, so it is already down when the message appears.
  if (!setting.CompleteOpenFolder) {
    exporter->FSuccessProc = [] {
      TAppRuntimeOptions::SetProperties(kExportFreezeFlag, false);
      TAlert::Ok(Msg(M::msgExportPictureDone));
    };
  }
  exporter->FFailProc = [](const QString& AText) { AlertPictureFailure(AText); };
  exporter->FFinishedProc = [] { TAppRuntimeOptions::SetProperties(kExportFreezeFlag, false); };
  // An empty list starts nothing and ends nothing: the exporter goes at once.
  if (nodes.isEmpty()) {
    TAppRuntimeOptions::SetProperties(kExportFreezeFlag, false);
    delete exporter;
    return nullptr;
  }
  exporter->Start();
  return exporter;
}

}  // namespace tavlo
