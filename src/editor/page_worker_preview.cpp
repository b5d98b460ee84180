// The page worker's preview state: what entering and leaving it switches.
#include <QMenu>

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/interaction_model.h"
#include "editor/overlays/edit_group_mask_layer.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/shell_frame.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"

namespace tavlo {

void TFeskPageWorker::SetIsPreview(bool Value) {
  if (Value != FIsPreview) {
    FIsPreview = Value;
    if (Value) {
      FOldPageBeforePreivew = FCurrentPage;
      PrepareForPreview();
    }
    if (FSelFrame != nullptr) FSelFrame->SetIsPreview(Value);
    if (FShellFrame != nullptr) FShellFrame->SetIsPreview(Value);
    if (Value) {
      // The component menu is put aside for the preview.
      FOldComPopupMenu = FComPopupMenu;
      SetComPopupMenu(nullptr);
      if (FRootGroup != nullptr) FRootGroup->SetCanDisplayPopupMenu(false);
      // The scroll-view controller comes with scroll views.
      if (FEditGroupMaskLayer != nullptr) FEditGroupMaskLayer->SetVisible(false);
    } else {
      if (FOldComPopupMenu != nullptr) {
        SetComPopupMenu(FOldComPopupMenu);
        FOldComPopupMenu = nullptr;
      }
      if (FRootGroup != nullptr) FRootGroup->SetCanDisplayPopupMenu(true);
      FParams->SetIsDisplayCommentComs(true);
    }
    SetIsPreviewOfGroup(FRootGroup, Value);
  }
  setFocus();
}

void TFeskPageWorker::PrepareForPreview() {
  HideTextInputer(1);
  EndEditAllGroup();
  if (TFeskGroup* active = GetActiveGroup()) active->SelNone(true);
}

void TFeskPageWorker::SetIsPreviewOfGroup(TFeskGroup* AGroup, bool Value) {
  if (AGroup == nullptr) return;
  AGroup->SetIsPreview(Value);
  for (TFeskComponent* com : AGroup->Items()) {
    if (auto* group = qobject_cast<TFeskGroup*>(com)) {
      SetIsPreviewOfGroup(group, Value);
    } else {
      com->SetIsPreview(Value);
    }
  }
}

void TFeskPageWorker::UpdateComInteractiveCmdParam(TFeskComponent* ATargetCom, const QString& ACommandName,
                                                   const QVariant& AValue, const QString& AParamName) {
  if (ATargetCom == nullptr || FRootGroup == nullptr) return;
  TFeskComList all;
  FRootGroup->GetAllChildComs(all);
  for (TFeskComponent* com : all) {
    const TInteractiveEntries* entries = com->InteractiveEntries();
    if (entries == nullptr) continue;
    for (int i = 0; i < entries->GetCount(); ++i) {
      TInteractiveData* data = entries->Items(i)->Data();
      if (data == nullptr) continue;
      for (const auto& event : data->Events()) {
        // Only the first behaviour of each event.
        if (event->Behaviours().Count() == 0) continue;
        for (const auto& target : event->Behaviours().Items(0)->Targets()) {
          if (target->TargetID == ATargetCom->ID()) target->Commands().SetCmdParamValue(ACommandName, AParamName, AValue);
        }
      }
    }
  }
}

}  // namespace tavlo
