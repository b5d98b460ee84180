/*
 * Forms the top of a page's component tree and offers work that spans the whole tree. The
 * constructor refuses a missing page layer, and DoConstruct switches editing on once the base is
 * built. UnLockAllComs walks all nested groups, gathers what it unlocked and records that list as
 * one command.
 */
#include "components/base/fesk_root_group.h"

#include <QGraphicsItem>

#include "components/base/component_commands.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

IPageWorkerLayer* CheckedLayer(IPageWorkerLayer* PageWorker) {
  // Called while the base's arguments are evaluated, so the error is raised before any part of the
  // group is built.
  if (PageWorker == nullptr) RaiseUnknownError();
  return PageWorker;
}

// Depth first, each group's children after the group itself.
void CollectLockedEditable(TFeskGroup* AGroup, TFeskGroup* AActiveGroup, QList<TFeskComponent*>& AResult) {
  for (TFeskComponent* com : AGroup->Items()) {
    if (com->CanEdited() && com->Locked()) {
      com->SetIsLocked(false, false);
      // Only direct children of the active group take the mouse again; those nested in other
      // groups are unlocked but keep their hit test setting.
      if (AGroup == AActiveGroup) com->SetHitTest(true);
      AResult.append(com);
    }
    // Groups are entered whether or not they were locked themselves, as a locked component can sit
    // inside an unlocked group.
    if (auto* group = qobject_cast<TFeskGroup*>(com)) CollectLockedEditable(group, AActiveGroup, AResult);
  }
}

}  // namespace

TFeskRootGroup::TFeskRootGroup(QGraphicsItem* AParent, IPageWorkerLayer* PageWorker)
    : TFeskGroup(nullptr, QStringLiteral("__group__"), CheckedLayer(PageWorker), -1) {
  setParentItem(AParent);
}

TFeskRootGroup::~TFeskRootGroup() { MarkDestroying(); }

void TFeskRootGroup::DoConstruct() {
  TFeskGroup::DoConstruct();
  // Its children are always edited one by one.
  SetIsEditing(true);
}

QString TFeskRootGroup::GetDisplayName() { return MessageStrs()[TFeskMessageID::msgRootGroup]; }

void TFeskRootGroup::DoBeforeStopPreviewAllFinished() {
  // Calling an empty std::function throws, hence the test.
  if (FOnBeforeStopPreviewAllFinished) FOnBeforeStopPreviewAllFinished(this);
}

void TFeskRootGroup::SetIsApplyColor(bool Value) {
  if (FIsApplyColor == Value) return;
  FIsApplyColor = Value;
  Repaint();
}

QList<TFeskComponent*> TFeskRootGroup::UnLockAllComs() {
  QList<TFeskComponent*> unlocked;
  IFeskPageWorker* worker = PageWorker();
  // Without a page worker there is no active group, so components are unlocked but none has its
  // hit test switched on.
  CollectLockedEditable(this, worker != nullptr ? worker->GetActiveGroup() : nullptr, unlocked);
  AddListComponentToLockCmd(unlocked, TLockType::LtUnLock);
  return unlocked;
}

void TFeskRootGroup::DrawCom() {
  TFeskGroup::DrawCom();
  // Painted after the base's drawing, so the colour covers whatever the base drew in this
  // rectangle.
  if (FIsApplyColor) Canvas()->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
}

}  // namespace tavlo
