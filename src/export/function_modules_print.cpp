// The facade's printing: one printer per request, which frees itself.

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "export/fesk_printer.h"
#include "export/function_modules.h"

namespace tavlo {

bool TFunctionModules::Print(QWidget* AParent, TPrintType AType) {
  if (FFuncAdapter == nullptr) return false;
  TFeskPageWorker* worker = FFuncAdapter->GetPageWorker();
  TProjectManager* project = FFuncAdapter->GetProjectManager();
  if (worker == nullptr || project == nullptr || project->GetDocument() == nullptr) return false;
  worker->SavePageComsData(true);
  // The dialog can change the scope: the contents are the whole project for
  // either (the current page is the editor's, whatever the contents).
  const TFeskNodeList contents{project->GetDocument()->GetMainModule()};
  auto* printer = new TFeskPrinter(worker);
  printer->PrintOption().FPrintType = AType;
  printer->SetContents(contents);
  printer->ShowPrintForm(AParent);
  return true;
}

}  // namespace tavlo
