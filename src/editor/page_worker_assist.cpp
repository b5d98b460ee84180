/*
 * Creates the page worker's assist toolbar in a hidden state, passes its actions on to
 * OnAssistActionExecute, and lets the later refresh, move and hide calls do nothing when no
 * toolbar exists.
 */
#include "editor/overlays/assist_toolbar.h"
#include "editor/page_worker.h"

namespace tavlo {

void TFeskPageWorker::CreateAssistToolbar() {
  FAssistToolbar = new TAssistToolbar(this);
  // If the toolbar is destroyed first, the pointer becomes null, which the other methods test for.
  QObject::connect(FAssistToolbar, &QObject::destroyed, this, [this] { FAssistToolbar = nullptr; });
  FAssistToolbar->OnActionExecute = [this](QObject* Sender, TFeskComponent* SelCom, TFeskComAssistActionKind Kind) {
    if (OnAssistActionExecute) OnAssistActionExecute(Sender, SelCom, static_cast<int>(Kind));
  };
  FAssistToolbar->HideSelf();
}

void TFeskPageWorker::RefreshAssistToolbar() {
  if (FAssistToolbar != nullptr) FAssistToolbar->Refresh();
}

void TFeskPageWorker::UpdateAssistToolbarPos() {
  if (FAssistToolbar != nullptr && FAssistToolbar->CanShow()) FAssistToolbar->UpdatePos();
}

void TFeskPageWorker::HideAssistToolbar() {
  if (FAssistToolbar != nullptr) FAssistToolbar->HideSelf();
}

}  // namespace tavlo
