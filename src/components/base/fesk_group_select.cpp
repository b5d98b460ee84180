// Selecting, deleting and unlocking the children of a group.

#include <QGraphicsScene>
#include <algorithm>

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/group_kind_interfaces.h"
#include "core/color_dropdown_close.h"

namespace tavlo {

namespace {

// Keeps a group's selection, deletion and unlocking consistent with its FItems and FSelItems
// lists. Selection calls set the flag on each child, then tell the worker and the listeners.
// Deletion drops a child from both lists before freeing it, and may end by dissolving the group
// itself, so callers hold on to the worker and a guarded pointer. Bulk deletion can instead park
// the children until DestroyDelayedFreeComs frees them.
void CloseCurveAdjuster(IFeskPageWorker* worker) {
  if (worker != nullptr && worker->GetCurveAdjuster() != nullptr) {
    worker->GetCurveAdjuster()->CloseSelf();
  }
}

// Out of the group's visual children and off the page.
void DetachCom(TFeskComponent* com) {
  com->setParentItem(nullptr);
  if (com->scene() != nullptr) com->scene()->removeItem(com);
}

bool IsInvisual(TFeskComponent* com) {
  const auto* group = qobject_cast<TFeskGroup*>(com);
  return group != nullptr && group->IsInvisualInteractiveCom();
}

}  // namespace

// Selection.

void TFeskGroup::SelNone(bool IsUpadteSelection) {
  // Without a worker or a current page only the color drop-down closes; FSelItems and the
  // children's flags stay as they were.
  CloseColorDropDown();
  IFeskPageWorker* worker = PageWorker();
  if (worker == nullptr || worker->GetCurrentPage() == nullptr) return;
  FSelItems.clear();
  for (TFeskComponent* com : FItems) com->SetIsSelected(false);
  if (IsUpadteSelection) {
    UpdateWorkerSelection(true);
    Repaint();
  }
  NotificationComsSelecteChanged();
}

void TFeskGroup::SelOneItem(TFeskComponent* ACom) {
  FSelItems.clear();
  if (ACom != nullptr) FSelItems.append(ACom);
  // A null ACom matches no child, so every flag is cleared and the selection ends up empty.
  for (TFeskComponent* com : FItems) com->SetIsSelected(com == ACom);
  NotificationComsSelecteChanged();
  UpdateWorkerSelection(true);
  Repaint();
}

void TFeskGroup::SelAll() {
  SelNone(true);
  // A sole child is selected even when IsInvisual() holds for it; with several children those are
  // left out. Locked or non-editable children are skipped in both cases.
  if (FItems.size() == 1) {
    TFeskComponent* only = FItems.first();
    if (!only->Locked() && only->CanEdited()) AddComToSelItems(only);
  } else {
    for (TFeskComponent* com : FItems) {
      if (!com->Locked() && com->CanEdited() && !IsInvisual(com)) AddComToSelItems(com);
    }
  }
  SelCurrentItems();
}

void TFeskGroup::SelCurrentItems() {
  if (FSelItems.isEmpty()) {
    SelNone(true);
  } else {
    // Ordering by ZOrder makes FSelItems run from the lowest component to the highest, whatever
    // order they were added in.
    std::stable_sort(FSelItems.begin(), FSelItems.end(), [](TFeskComponent* a, TFeskComponent* b) {
      return a->ZOrder() < b->ZOrder();
    });
    if (FSelItems.size() == 1) {
      SelOneItem(FSelItems.first());
    } else {
      // Flags are only switched on here, so children outside the list must have been cleared
      // before, as SelAll does through SelNone.
      for (TFeskComponent* com : FSelItems) com->SetIsSelected(true);
      UpdateWorkerSelection(true);
    }
  }
  // SelOneItem has already notified for a selection of exactly one, so that case is left out.
  if (FSelItems.size() != 1) NotificationComsSelecteChanged();
}

// Deletion.

bool TFeskGroup::CanDeleteChildCom() {
  if (IFeskPageWorker* worker = PageWorker()) {
    const TPageWorkerStatus status = worker->GetWorkerStatus();
    // Clearing or destroying a page overrides the edit mode and needs no selection.
    if (status == TPageWorkerStatus::WsClearingPage || status == TPageWorkerStatus::WsDestroy) {
      return true;
    }
  }
  switch (FEditMode) {
    case TModeGroupEditMode::emNormal:
      return !FSelItems.isEmpty();
    case TModeGroupEditMode::emDeleteLastChildDeny:
      return !FSelItems.isEmpty() && FItems.size() > 1;
    case TModeGroupEditMode::emCreateDeleteChildDeny:
    case TModeGroupEditMode::emReadonly:
      return false;
  }
  return false;
}

void TFeskGroup::BeforeDelComs(const TFeskComList* AComs) {
  // A null list stands for the current selection; an empty list never reaches the callback.
  const TFeskComList& coms = AComs != nullptr ? *AComs : FSelItems;
  if (!coms.isEmpty() && FOnBeforeDeleteSelComs) FOnBeforeDeleteSelComs(coms);
}

void TFeskGroup::InternalRemoveCom(TFeskComponent* Com, bool IsAddUndo, bool AutoUnGroup) {
  // The undo entry needs the living component, so it is added before the delete below. Both lists
  // then lose the pointer before it dangles.
  if (IsAddUndo) AddListComponentToDeleteCmd({Com});
  IFeskPageWorker* worker = PageWorker();
  FSelItems.removeAll(Com);
  FItems.removeAll(Com);
  DetachCom(Com);
  delete Com;
  ResetComsZOrder();
  CloseCurveAdjuster(worker);
  // Removing one of two children leaves one and goes on to dissolve the group; removing one of
  // three leaves two and stops here.
  if (FItems.size() != 1 || IsRootGroup() || !AutoUnGroup || FIsAllowEmpty || worker == nullptr) {
    return;
  }
  // A group never keeps a single child: the editor dissolves it (and may free it).
  if (worker->GetActiveGroup() == this) {
    worker->EndEditGroup(this, false, nullptr);
    worker->UnGroup(false, false, nullptr);
  } else {
    worker->UnGroupItem(this, false, nullptr, false);
  }
}

void TFeskGroup::DeleteCom2(TFeskComponent* Com, bool IsAddUndo, bool AutoUnGroup,
                            bool IsUpdateInteraction) {
  // The callback and the removal notification run first, while Com can still be read.
  if (FOnBeforeDeleteCom) FOnBeforeDeleteCom(Com, IsUpdateInteraction);
  NotificationComsRemove(TFeskComList{Com});
  // Fetched before the removal, because PageWorker() cannot be asked once the group is gone.
  IFeskPageWorker* worker = PageWorker();
  const QPointer<TFeskGroup> self(this);
  // Raised while InternalRemoveCom renumbers the siblings; one notification follows after it is
  // lowered.
  FIsStopZOrderChangedNotify = true;
  InternalRemoveCom(Com, IsAddUndo, AutoUnGroup);
  // Dissolving the group may have freed it.
  if (self != nullptr) {
    FIsStopZOrderChangedNotify = false;
    NotificationComsZOrderChanged();
  }
  CloseCurveAdjuster(worker);
  ContentChanged(worker, TPageContentChangedType::CcComDeleted);
}

void TFeskGroup::DoNotifyComRemovedNotification(TFeskComponent* ACom) {
  if (auto* notify = dynamic_cast<IComponentDelayReleaseNotify*>(ACom)) {
    notify->DoComponentRemovedUINotification();
  }
  // A group's children are visited even if the group itself does not implement the interface.
  if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    for (TFeskComponent* child : group->Items()) group->DoNotifyComRemovedNotification(child);
  }
}

void TFeskGroup::DeleteAllComs(bool ADelayFreeCom, bool IsAddUndo) {
  // The check reads FSelItems, so it has to come before SelNone empties it.
  if (!CanDeleteChildCom()) return;
  FEmptyPos = GetAvailableComsRect(FItems).topLeft();
  SelNone(true);
  IFeskPageWorker* worker = PageWorker();
  CloseCurveAdjuster(worker);
  if (worker != nullptr) {
    worker->ClearTextInputer();
    worker->HideTextInputer(0);
  }
  // The loop walks a copy, from last to first, and does not depend on FItems while components are
  // being destroyed.
  const TFeskComList items = FItems;
  // The snapshots are taken while the children still stand.
  if (IsAddUndo) AddListComponentToDeleteCmd(TFeskComList(items.crbegin(), items.crend()));
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    TFeskComponent* com = *it;
    if (ADelayFreeCom) {
      DoNotifyComRemovedNotification(com);
      DetachCom(com);
      FDelayFreeItems.append(com);
    } else {
      DetachCom(com);
      if (!com->IsReleased()) delete com;
    }
  }
  FItems.clear();
  FSelItems.clear();
  ContentChanged(worker, TPageContentChangedType::CcComDeletedAll);
}

void TFeskGroup::DestroyDelayedFreeComs() {
  // The member is emptied before anything is deleted, so a nested call finds nothing to free
  // twice. The QPointers turn null for components destroyed elsewhere in the meantime.
  const QList<QPointer<TFeskComponent>> kept = std::exchange(FDelayFreeItems, {});
  for (const QPointer<TFeskComponent>& com : kept) {
    if (com != nullptr && !com->IsReleased()) delete com.data();
  }
}

// Locks.

void TFeskGroup::UnLockCom(TFeskComponent* Com, bool IsAddUndo) {
  if (Com == nullptr) return;
  Com->SetIsLocked(false, true);
  // Recorded after the change, unlike a deletion, whose component would no longer exist.
  if (IsAddUndo) AddComponentToLockCmd(Com, TLockType::LtUnLock);
}

void TFeskGroup::UnLockComSize(TFeskComponent* Com, bool IsAddUndo) {
  if (Com == nullptr) return;
  Com->SetSizeLocked(false);
  if (IsAddUndo) AddComponentToLockSizeCmd(Com, TLockType::LtUnLock);
}

}  // namespace tavlo
