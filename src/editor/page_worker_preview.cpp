// The page worker's preview state: what entering and leaving it switches.
#include <QMenu>

#include "core/interactive_manager.h"
#include "foundation/errors.h"
#include "platform/main_thread.h"
#include "toolkit/form_ui_manager.h"

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/interaction_model.h"
#include "editor/overlays/edit_group_mask_layer.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/shell_frame.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"

namespace tavlo {

// Switches the state on a real change; a repeated value just takes the focus. On entry the current
// page is remembered and open edits are closed before the overlays and components are switched.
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
      // Null means there was no menu to put aside, and the current one is left as it is.
      if (FOldComPopupMenu != nullptr) {
        SetComPopupMenu(FOldComPopupMenu);
        FOldComPopupMenu = nullptr;
      }
      if (FRootGroup != nullptr) FRootGroup->SetCanDisplayPopupMenu(true);
      // Comments are shown after leaving, whatever the setting was before or during the preview.
      FParams->SetIsDisplayCommentComs(true);
    }
    SetIsPreviewOfGroup(FRootGroup, Value);
  }
  setFocus();
}

void TFeskPageWorker::PrepareForPreview() {
  HideTextInputer(1);
  EndEditAllGroup();
  // Asked for after the edits have ended, so the selection is cleared in the group that is active
  // then.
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

// Targets are matched by ID over all the components the root group lists, so one call may change
// commands in several sources.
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

// Loads at once when no interaction runs; otherwise terminates the running ones first and loads
// from the finish procedure, where ADelay is dropped and AfterProc runs right after the load. A
// null page returns without calling AfterProc.
void TFeskPageWorker::LoadPageInPreviewState(TFeskPage* APage, std::function<void()> AfterProc, bool NeedSave,
                                             bool DelayFreeCom, int ADelay) {
  if (!FIsPreview) throw EOlvarError(QStringLiteral("Can not use this method in no-preview state."));
  if (APage == nullptr) return;
  IInteractiveManager& manager = GetInteractiveManager();
  if (manager.GetState() != TInteractiveWorkStateType::wsNone) {
    // The page loads once the running interactions have stopped; the editor
    // may be gone by then.
    QPointer<TFeskPageWorker> self(this);
    manager.SetTerminateFinishProc([self, page = APage, AfterProc, NeedSave, DelayFreeCom] {
      // Runs once: the procedure is forgotten before the load (nothing
      // captured is read after that).
      const QPointer<TFeskPageWorker> worker = self;
      TFeskPage* target = page;
      std::function<void()> after = AfterProc;
      const bool save = NeedSave;
      const bool delayFree = DelayFreeCom;
      GetInteractiveManager().SetTerminateFinishProc({});
      // An editor freed or out of preview by now drops the request, and AfterProc is not called.
      if (worker != nullptr && worker->FIsPreview) {
        worker->doLoadPageInPreviewState(target, std::move(after), save, delayFree, 0);
      }
    });
    // The procedure is set first, so even a termination that finishes inside this call finds it.
    manager.TerminateAll();
    return;
  }
  doLoadPageInPreviewState(APage, std::move(AfterProc), NeedSave, DelayFreeCom, ADelay);
}

void TFeskPageWorker::doLoadPageInPreviewState(TFeskPage* APage, std::function<void()> AfterProc, bool NeedSave,
                                               bool DelayFreeCom, int ADelay) {
  RestoreComsPropsForInteraction(FRootGroup);
  // The page can refuse to be left: it then stays loaded with its properties already restored, and
  // AfterProc does not run.
  if (FRootGroup != nullptr && !FRootGroup->doBeforeSkipPage()) return;
  // Goes to doLoad directly because LoadPage throws in preview; a failed load therefore leaves
  // here as an exception and skips AfterProc.
  doLoad(APage, DelayFreeCom, NeedSave);
  // The page's components play from here on.
  SetIsPreviewOfGroup(FRootGroup, true);
  if (!AfterProc) return;
  if (ADelay <= 0) {
    AfterProc();
  } else {
    platform::CallLater(this, ADelay, std::move(AfterProc));
  }
}

// Starts the atLoad interaction from each component's first entry, a group before its children;
// null stands for the root group.
void TFeskPageWorker::StartOnLoadInteraction(TFeskGroup* AGroup) {
  TFeskGroup* group = AGroup != nullptr ? AGroup : FRootGroup;
  if (group == nullptr) return;
  // The list may change while interactions start.
  const QList<TFeskComponent*> items = group->Items();
  QList<QPointer<TFeskComponent>> guarded;
  for (TFeskComponent* com : items) guarded << com;
  for (const QPointer<TFeskComponent>& com : guarded) {
    if (com == nullptr) continue;
    const TInteractiveEntries* entries = com->InteractiveEntries();
    if (com->IsSupportSetAsSource() && entries != nullptr && entries->GetCount() > 0) {
      com->StartInteraction(QStringLiteral("atLoad"), entries->Items(0), nullptr);
    }
    // The interaction may have deleted com; the pointer is then null, the cast gives null and the
    // component is skipped.
    if (auto* child = qobject_cast<TFeskGroup*>(com.data())) StartOnLoadInteraction(child);
  }
}

void TFeskPageWorker::RestoreComsState(TFeskGroup* AGroup) {
  if (AGroup == nullptr) return;
  TFeskComList all;
  AGroup->GetAllChildComs(all);
  for (TFeskComponent* com : all) com->RestoreAllStates();
}

// Called on the page being left, before the load clears its components.
void TFeskPageWorker::RestoreComsPropsForInteraction(TFeskGroup* AGroup) {
  if (AGroup == nullptr) return;
  TFeskComList all;
  AGroup->GetAllChildComs(all);
  for (TFeskComponent* com : all) com->RestorePropsForInteraction();
}

void TFeskPageWorker::PreviewStopReady() {
  // A copy: the handler may replace itself.
  const std::function<void(QObject*)> ready = OnPreviewStopReadyFinished;
  if (ready) ready(this);
  GetRootUI().GetManager().SetIsStopHook(false);
}

// Waits until as many reports have come in as there are components counted here: with 3, the first
// two just count and the third announces that the stop is ready. An empty page would get no
// report, so it is ready at once.
void TFeskPageWorker::BeforeStopPreviewAction() {
  const int total = FRootGroup != nullptr ? FRootGroup->GetAllChildComCount() : 0;
  if (total == 0) {
    PreviewStopReady();
    return;
  }
  FRootGroup->SetOnBeforeStopPreviewAllFinished([this, total](TFeskRootGroup* root) {
    ++root->BeforeStopPreviewActionCount;
    if (root->BeforeStopPreviewActionCount == total) PreviewStopReady();
  });
  // Reset before the action starts, so reports that arrive during the call below are counted from
  // zero.
  FRootGroup->BeforeStopPreviewActionCount = 0;
  FRootGroup->BeforeStopPreviewAction();
}

}  // namespace tavlo
