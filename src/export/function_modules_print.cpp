// The facade's printing: one printer per request, which frees itself.

#include "document/fesk_document.h"
#include "document/project_displays.h"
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
  const TPrintType type = AType;
  TFeskNodeList contents;
  if (type == TPrintType::PtCurrentPage) {
    TFeskAbstractNode* current = worker->GetCurrentPage();
    if (current == nullptr && project->Display() != nullptr) current = project->Display()->GetCurrentOpenPage();
    if (current != nullptr) contents << current;
  } else {
    contents << project->GetDocument()->GetMainModule();
  }
  auto* printer = new TFeskPrinter(worker);
  printer->PrintOption().FPrintType = type;
  printer->SetContents(contents);
  printer->ShowPrintForm(AParent);
  return true;
}

}  // namespace tavlo
