// The facade's page-tree export: the dialog, shown modally; failures that
// escape it are reported by the guard.

#include <QPointer>

#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "export/export_tree_dialog.h"
#include "export/function_modules.h"
#include "foundation/message_strs.h"

namespace tavlo {

bool TFunctionModules::ExportTree(QWidget* AParent) {
  if (FFuncAdapter == nullptr || FFuncAdapter->GetProjectManager() == nullptr) return false;
  TProjectManager* project = FFuncAdapter->GetProjectManager();
  if (TFeskPageWorker* worker = FFuncAdapter->GetPageWorker()) worker->SavePageComsData(true);
  return RunGuarded({QStringLiteral("ExportTree"), Msg(TFeskMessageID::msgExportFail)}, [&] {
    auto dialog = std::make_unique<TFrm_ExportTree>(AParent);
    AddModalForm(dialog.get());
    dialog->SetProjectManager(project);
    QPointer<TFrm_ExportTree> alive = dialog.get();
    dialog->ShowModal();
    if (alive == nullptr) (void)dialog.release();
  });
}

}  // namespace tavlo
