// Entering and leaving groups for editing in place, the faded look of what
// lies outside them, and editing master instances.

#include <algorithm>
#include <memory>

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_kind_interfaces.h"
#include "components/containers/repeater.h"
#include "components/containers/scroll_view.h"
#include "core/dispatcher_messages.h"
#include "core/undo_manager.h"
#include "editor/export_bitmap_util.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/worker_params.h"

namespace tavlo {

namespace {

// Tests the interface rather than the class, so EditGroup needs a separate cast to TFeskRepeater
// before it can show the tips.
bool IsRepeater(TFeskGroup* AGroup) { return dynamic_cast<IRepeater*>(AGroup) != nullptr; }

bool IsScrollView(TFeskGroup* AGroup) { return AGroup->TypeID() == QLatin1String("ScrollView"); }

// The opacity the component's own element holds; the component keeps it as
// its alpha.
float OwnOpacity(TFeskComponent* ACom) {
  // A component without an alpha object counts as fully opaque.
  return ACom->Alpha() != nullptr ? ACom->Alpha()->Value : 1.0f;
}

void ClearSelList(TFeskGroup* AGroup) {
  while (!AGroup->SelItems().isEmpty()) AGroup->RemoveComToSelItems(AGroup->SelItems().first());
}

}  // namespace

// Makes AGroup the active group and moves its children into editing coordinates; EndEditGroup
// undoes this from the values saved here. A null, root, active or read-only group is ignored, and
// OnBeforeEditGroup can still refuse before anything changes. AUnGroup carries the first group
// opened when the call goes on into a child.
void TFeskPageWorker::EditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup* AUnGroup) {
  if (AGroup == nullptr || AGroup->IsRootGroup() || AGroup == FActiveGroup) return;
  if (AGroup->EditMode() == TModeGroupEditMode::emReadonly) return;
  bool canGoon = true;
  if (OnBeforeEditGroup) OnBeforeEditGroup(this, AGroup, canGoon, IsAddUndo);
  if (!canGoon) return;

  TFeskGroup* previous = FActiveGroup;
  if (previous != nullptr) {
    previous->SelNone(true);
    if (!previous->IsInvisualInteractiveCom()) {
      previous->SetIsStopEditChangedNotify(true);
      previous->SetIsEditing(false);
    }
    AGroup->SetGroupPopupMenu(previous->GroupPopupMenu());
  }
  FActiveGroup = AGroup;
  AGroup->SetIsEditing(true);
  if (IsRepeater(AGroup)) {
    if (auto* repeater = qobject_cast<TFeskRepeater*>(AGroup)) repeater->ShowTips();
    // Undo stays off while a repeater is edited; EndEditGroup turns it on again.
    FUndoManager->SetEnable(false);
    IsEditingRepeater = true;
  }
  if (IsScrollView(AGroup)) IsEditingScrollBox = true;

  // A group directly under the root starts a new chain, so opening A and then B inside it gives A,
  // B. The chain must hold AGroup before the freeze below, which spares only chain members.
  if (AGroup->ParentGroup() == FRootGroup) FGroupChainItems.clear();
  if (!FGroupChainItems.contains(AGroup)) FGroupChainItems.append(AGroup);
  FreezeComsOutsideGroup(AGroup);
  Repaint();

  // Origin and old bounds are both taken before SetBounds changes the group. The children are
  // shifted by the first, and EndEditGroup works from the second.
  const QPointF origin = AGroup->mapToItem(FRootGroup, QPointF(0, 0));
  AGroup->SetOldBoundBeforeEdit(QRectF(AGroup->Position(), AGroup->Size()));
  if (qobject_cast<TFeskScrollView*>(AGroup->ParentGroup()) != nullptr) {
    RefreshScrollViewController();
  } else {
    HideScrollViewController();
  }
  RefreshEditGroupMaskLayer(false);

  if (AGroup->IsAllowEmpty() && AGroup->Items().isEmpty()) AGroup->SetEmptyPos(AGroup->Position());
  const QRectF editing = AGroup->GetEditingRect();
  QGraphicsItem* parentItem = AGroup->parentItem();
  // The editing rectangle is treated as scene coordinates, while bounds are relative to the parent
  // item, hence the mapping.
  AGroup->SetBounds(parentItem != nullptr ? parentItem->mapRectFromScene(editing) : editing);
  const bool absolute =
      AGroup->ChildrenCoordinateMode() == TGroupChildCoordinateMode::cmAbsolute;
  if (!absolute) AGroup->SetPosOffset(AGroup->mapToItem(FContent, QPointF(0, 0)));

  for (TFeskComponent* com : AGroup->Items()) {
    com->SetHitTest(!com->Locked());
    // Absolute children get the group's origin added: with the group at (100, 50), a child at (10,
    // 20) moves to (110, 70).
    if (absolute) com->SetPosition(com->Position() + origin);
  }
  // Measured after the shift, so that EndEditGroup compares two corners in the same coordinates.
  AGroup->SetItemsOldAvailablePosBeforeEdit(AGroup->GetAvailableComsRect(AGroup->Items()).topLeft());

  AGroup->DispatchEvent(std::make_unique<TFeskGroupEditChangedMessage>(true, previous), false);

  TFeskGroup* undoGroup = AUnGroup != nullptr ? AUnGroup : AGroup;
  // When a child is opened in turn, only the innermost call records the undo command, and it names
  // the first group opened as well as the last.
  if (TFeskGroup* child = AGroup->GetChildGroupIfIgnoreSelfEdit()) {
    EditGroup(child, IsAddUndo, undoGroup);
  } else if (IsAddUndo) {
    AddComponentToEditGroupCmd(undoGroup, TEditGroupType::egtEditGroup, AGroup);
  }
  if (OnGroupChainChange) OnGroupChainChange(this, FGroupChainItems);
}

// Leaves AGroup, puts its children back into group coordinates and makes the parent active with
// AGroup selected. If the group is not being edited or the root is active, only the mask and the
// scroll view controller are updated.
void TFeskPageWorker::EndEditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup* AUnGroup) {
  if (AGroup == nullptr) return;
  if (!AGroup->IsEditing() || FActiveGroup == FRootGroup) {
    // The mask hides itself while the root group is active.
    RefreshEditGroupMaskLayer(false);
    HideScrollViewController();
    return;
  }
  ClearSelList(AGroup);

  const bool absolute =
      AGroup->ChildrenCoordinateMode() == TGroupChildCoordinateMode::cmAbsolute;
  if (AGroup->IsChildrenLayoutAutoSize()) {
    const QRectF used = AGroup->GetAvailableComsRect(AGroup->Items());
    const QSizeF minSize = AGroup->MinSize();
    const qreal w = std::max(minSize.width(), used.width());
    const qreal h = std::max(minSize.height(), used.height());
    AGroup->ConfirmSizeModeAndMinSize();
    const QPointF oldItemsPos = AGroup->ItemsOldAvailablePosBeforeEdit();
    const QRectF oldBounds = AGroup->OldBoundBeforeEdit();
    // The group moves by as much as the corner of its content moved. With that corner at x 0
    // before and -15 now, and an old left of 100, the new left is 85; the child at -15 then goes
    // to 0 and stays in place on the page.
    AGroup->SetBounds(QRectF(used.left() - oldItemsPos.x() + oldBounds.left(),
                             used.top() - oldItemsPos.y() + oldBounds.top(), w, h));
    for (TFeskComponent* com : AGroup->Items()) {
      com->SetHitTest(false);
      com->SetPosition(com->Position() - used.topLeft());
      com->SetIsSelected(false);
      RecordComLayoutRatios(com, 0, 0, AGroup);
    }
  } else {
    const QRectF oldBounds = AGroup->OldBoundBeforeEdit();
    for (TFeskComponent* com : AGroup->Items()) {
      com->SetHitTest(false);
      // Takes back the shift from EditGroup: (110, 70) less the old corner (100, 50) gives (10,
      // 20) again.
      if (absolute) com->SetPosition(com->Position() - oldBounds.topLeft());
      com->SetIsSelected(false);
    }
    // A group that does not size itself to its children returns to its old bounds, however far
    // they were moved.
    AGroup->SetBounds(oldBounds);
  }

  UnfreezeGroupSiblings(AGroup);
  if (TFeskGroup* parent = AGroup->ParentGroup()) {
    for (TFeskComponent* com : parent->Items()) {
      if (com != AGroup && com->Locked()) com->SetHitTest(false);
    }
  }

  FGroupChainItems.removeAll(AGroup);
  AGroup->SetIsEditing(false);
  _FIsDelayDisplayLinkDragBtn = true;
  AGroup->SetGroupPopupMenu(nullptr);
  FActiveGroup = AGroup->ParentGroup() != nullptr ? AGroup->ParentGroup() : FRootGroup;
  FActiveGroup->SelOneItem(AGroup);

  if (!FActiveGroup->IsInvisualInteractiveCom()) FActiveGroup->SetIsEditing(true);
  // With the root group active the mask hides itself.
  if (FActiveGroup == FRootGroup || FActiveGroup->IsInvisualInteractiveCom()) {
    HideScrollViewController();
  } else {
    RefreshScrollViewController();
  }
  RefreshEditGroupMaskLayer(false);

  AGroup->DispatchEvent(std::make_unique<TFeskGroupEditChangedMessage>(false, FActiveGroup), false);
  if (OnGroupChainChange) OnGroupChainChange(this, FGroupChainItems);

  TFeskGroup* undoGroup = AUnGroup != nullptr ? AUnGroup : AGroup;
  // The parent is left too, passing on the innermost group. The early return leaves the undo
  // command, the content change and OnAfterEndEditGroup to that nested call.
  if (AGroup->IsIgnoreParentGroupEdit()) {
    EndEditGroup(FActiveGroup, IsAddUndo, undoGroup);
    return;
  }
  // The outer group comes first and the inner one last, the same order as in the command from
  // EditGroup.
  if (IsAddUndo) AddComponentToEditGroupCmd(AGroup, TEditGroupType::egtEndEditGroup, undoGroup);
  if (IsRepeater(AGroup)) {
    FUndoManager->SetEnable(true);
    IsEditingRepeater = false;
  }
  if (IsScrollView(AGroup)) IsEditingScrollBox = false;

  DoContentChanged(TPageContentChangedType::CcContentPropChanged);
  bool canGoon = true;
  if (OnAfterEndEditGroup) OnAfterEndEditGroup(this, AGroup, canGoon, IsAddUndo);
}

// Leaves groups from the inside out with undo recorded. One pass can leave several levels, because
// EndEditGroup may continue into the parent.
void TFeskPageWorker::EndEditAllGroup() {
  while (FActiveGroup != nullptr && FActiveGroup != FRootGroup && FActiveGroup->IsEditing()) {
    TFeskGroup* before = FActiveGroup;
    EndEditGroup(FActiveGroup, true, nullptr);
    if (FActiveGroup == before) break;  // nothing could be left
  }
  IsEditingRepeater = false;
}

bool TFeskPageWorker::ActiveGroupIsInEdit() {
  return FActiveGroup != nullptr && FActiveGroup != FRootGroup && FActiveGroup->IsEditing();
}

// Fading

void TFeskPageWorker::ApplyFreezeState() {
  // Gives the components already frozen the look of the current setting; which ones are frozen
  // does not change.
  for (TFeskComponent* com : FFreezeComItems) ApplyFreezeLook(com);
  Repaint();
}

void TFeskPageWorker::ApplyFreezeLook(TFeskComponent* ACom) {
  switch (FParams->FreezeState()) {
    case TFreezeState::FsInvisible:
      ACom->SetOpacity(0);
      break;
    case TFreezeState::FsLightVisible:
      ACom->SetOpacity(0.5f);
      break;
    case TFreezeState::FsVisible:
      // Even at its own opacity the component stays frozen, since FreezeCom has switched its hit
      // testing off.
      ACom->SetOpacity(OwnOpacity(ACom));
      break;
  }
}

void TFeskPageWorker::FreezeCom(TFeskComponent* ACom) {
  ACom->SetHitTest(false);
  ApplyFreezeLook(ACom);
}

void TFeskPageWorker::UnfreezeCom(TFeskComponent* ACom) {
  // A locked component gets its look back but still takes no hits.
  ACom->SetHitTest(!ACom->Locked());
  ACom->SetOpacity(OwnOpacity(ACom));
}

// Walks from the parent up to the top, freezing whatever is not on the chain. With A and X in the
// root, and B and Y in A, editing B freezes Y and then X.
void TFeskPageWorker::FreezeOutsideGroupChain(TFeskGroup* AGroup) {
  for (TFeskGroup* parent = AGroup->ParentGroup(); parent != nullptr;
       parent = parent->ParentGroup()) {
    for (TFeskComponent* com : parent->Items()) {
      if (FGroupChainItems.contains(com)) continue;
      FreezeCom(com);
      // Opening a deeper group visits the outer levels again, so this check keeps each component
      // in the list once.
      if (!FFreezeComItems.contains(com)) FFreezeComItems.append(com);
    }
  }
}

void TFeskPageWorker::FreezeComsOutsideGroup(TFeskGroup* AGroup) {
  FreezeOutsideGroupChain(AGroup);
  Repaint();
}

// Frees one level only. After leaving B in A, the siblings of B are normal again, while those of A
// stay frozen until A is left.
void TFeskPageWorker::UnfreezeGroupSiblings(TFeskGroup* AGroup) {
  TFeskGroup* parent = AGroup->ParentGroup();
  if (parent == nullptr) return;
  for (TFeskComponent* com : parent->Items()) {
    if (com == AGroup) continue;
    UnfreezeCom(com);
    FFreezeComItems.removeAll(com);
  }
  Repaint();
}

}  // namespace tavlo
