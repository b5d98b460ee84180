// The image crop and break tools started from the window.

#include "app/main_actions.h"
#include "app/main_form.h"
#include "components/base/fesk_group.h"
#include "editor/overlays/image_crop_manager.h"
#include "editor/page_worker.h"

namespace tavlo::app {

// Creates the manager at first use and returns the same one afterwards. ImageToolRunning tests the
// field directly, so asking about a tool does not create it.
TImageCropManager* TFrm_Main::ImageCropManager() {
  if (FImageCropManager == nullptr) FImageCropManager = new TImageCropManager(this);
  return FImageCropManager;
}

bool TFrm_Main::ImageToolRunning() const { return FImageCropManager != nullptr && FImageCropManager->IsRuning(); }

void TFrm_Main::BindImageToolActions() {
  // Yields a component only when exactly one is selected in the active group. With none or several
  // it gives null, which StartImageTool ignores.
  const auto selected = [this]() -> TFeskComponent* {
    TFeskGroup* active = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
    return active != nullptr && active->SelItems().size() == 1 ? active->SelItems().front() : nullptr;
  };
  FActions->Bind(QStringLiteral("Act_CropImageExecute"), [this, selected] { DoCropImage(selected()); });
  FActions->Bind(QStringLiteral("Act_BreakImageExecute"), [this, selected] { doBreakImage(selected()); });
}

void TFrm_Main::DoCropImage(TFeskComponent* ACom) { StartImageTool(ACom, false); }

void TFrm_Main::doBreakImage(TFeskComponent* ACom) { StartImageTool(ACom, true); }

void TFrm_Main::StartImageTool(TFeskComponent* ACom, bool ABreak) {
  if (ACom == nullptr) return;
  TImageCropManager* manager = ImageCropManager();
  // The actions are suspended and the callback is set before the start, so a tool that ends at
  // once still refreshes them through ActionListUpdate.
  FActions->SetSuspended(true);
  manager->OnFinish = [this] { ActionListUpdate(); };
  if (ABreak) {
    manager->StartBreak(ACom);
  } else {
    manager->StartCrop(ACom);
  }
  // A tool that did not start leaves the actions as they were.
  ActionListUpdate();
}

}  // namespace tavlo::app
