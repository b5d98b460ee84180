// Building and dissolving groups of components.

#include <QPointer>
#include <algorithm>
#include <memory>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_commands.h"
#include "components/containers/repeater.h"
#include "core/dispatcher_messages.h"
#include "core/undo_manager.h"
#include "editor/page_worker.h"

namespace tavlo {

namespace {

const QString kGroupTypeID = QStringLiteral("__group__");

}  // namespace

// Grouping and ungrouping tell a repeater around the active group by message.
TFeskGroup* TFeskPageWorker::Group(bool IsAddUndo, const QString& ANewGroupID) {
  if (FActiveGroup == nullptr) return nullptr;
  const QPointer<TFeskGroup> active(FActiveGroup);
  TFeskComList items = active->SelItems();
  const TFeskComList grouped = items;
  active->DisabledExecuteBy<TFeskCreateNewComMessage>();
  active->DisabledExecuteBy<TFeskComRemovedMessage>();
  TFeskGroup* group = nullptr;
  try {
    group = GroupItem(items, IsAddUndo, ANewGroupID);
  } catch (...) {
    if (active != nullptr) {
      active->EnabledExecuteBy<TFeskCreateNewComMessage>();
      active->EnabledExecuteBy<TFeskComRemovedMessage>();
    }
    throw;
  }
  if (active == nullptr) return group;
  active->EnabledExecuteBy<TFeskCreateNewComMessage>();
  active->EnabledExecuteBy<TFeskComRemovedMessage>();
  if (group != nullptr) active->DispatchEvent(std::make_unique<TFeskGroupMessage>(group, grouped), false);
  return group;
}

TFeskGroup* TFeskPageWorker::GroupItem(QList<TFeskComponent*>& ASelItems, bool IsAddUndo,
                                       const QString& ANewGroupID) {
  if (ASelItems.isEmpty() || ASelItems.first()->ParentGroup() == nullptr) return nullptr;
  TFeskGroup* parent = ASelItems.first()->ParentGroup();
  const TFeskComList sorted = SortedChildren(parent, ASelItems);
  std::unique_ptr<TGroupCmd> cmd = IsAddUndo ? NewGroupCmd(TGroupType::GtGroup, sorted) : nullptr;

  auto* group = qobject_cast<TFeskGroup*>(WrapComs(parent, sorted, kGroupTypeID, ANewGroupID));
  if (group == nullptr) return nullptr;
  ASelItems.clear();

  bool allComments = true;
  for (TFeskComponent* com : sorted) allComments = allComments && com->IsCommentCom();
  group->SetIsCommentCom(allComments);

  if (parent == FActiveGroup) parent->SelOneItem(group);
  if (cmd != nullptr) {
    cmd->SetGroupCom(group);
    AddUndoCommand(std::move(cmd));
  }
  DoContentChanged(TPageContentChangedType::CcContentPropChanged);
  return group;
}

void TFeskPageWorker::DoUnGroup(bool IsAddUndo, bool IsSelComsAfterUnGroup,
                                QList<TFeskComponent*>* ResultComList) {
  if (FActiveGroup == nullptr || FActiveGroup->SelItems().size() != 1) return;
  TFeskGroup* group = qobject_cast<TFeskGroup*>(FActiveGroup->SelItems().first());
  if (group == nullptr) return;
  const QPointer<TFeskGroup> active(FActiveGroup);
  const QString groupRepeatID = group->RepeatID();
  const QString activeRepeatID = active->RepeatID();
  active->DisabledExecuteBy<TFeskCreateNewComMessage>();
  active->DisabledExecuteBy<TFeskComRemovedMessage>();
  const auto enable = [&active] {
    if (active == nullptr) return;
    active->EnabledExecuteBy<TFeskCreateNewComMessage>();
    active->EnabledExecuteBy<TFeskComRemovedMessage>();
  };
  try {
    // A repeater lets go of its items first: their components join it.
    if (auto* repeater = qobject_cast<TFeskRepeater*>(group)) repeater->ReleaseRepeat();
    DoUnGroupItem(group, IsAddUndo, ResultComList, IsSelComsAfterUnGroup);
  } catch (...) {
    enable();
    throw;
  }
  if (active != nullptr && active == FActiveGroup) {
    active->DispatchEvent(std::make_unique<TFeskUnGroupMessage>(activeRepeatID, groupRepeatID), false);
  }
  enable();
}

void TFeskPageWorker::DoUnGroupItem(TFeskGroup* AGroup, bool IsAddUndo,
                                    QList<TFeskComponent*>* ResultComList,
                                    bool IsSelComsAfterUnGroup) {
  if (AGroup == nullptr || AGroup->ParentGroup() == nullptr) return;
  TFeskGroup* parent = AGroup->ParentGroup();
  std::unique_ptr<TGroupCmd> cmd = IsAddUndo ? NewGroupCmd(TGroupType::GtUnGroup, {}) : nullptr;
  if (cmd != nullptr) cmd->SetGroupCom(AGroup);

  DissolveGroup(AGroup, IsSelComsAfterUnGroup, ResultComList, cmd.get(), true);

  if (parent == FActiveGroup) {
    parent->SelCurrentItems();
    parent->NotificationComsSelecteChanged();
  }
  if (cmd != nullptr) AddUndoCommand(std::move(cmd));
  DoContentChanged(TPageContentChangedType::CcContentPropChanged);
}

void TFeskPageWorker::UpdateInteractiveFaceData() {
  if (OnComInteractiveDataChanged) OnComInteractiveDataChanged(this);
}

// ------------------------------------------------- shared with the masters

TFeskComList TFeskPageWorker::SortedChildren(TFeskGroup* AParent, const TFeskComList& AComs) {
  // Only the parent's own children can be wrapped together.
  TFeskComList sorted;
  for (TFeskComponent* com : AComs) {
    if (com != nullptr && com->ParentGroup() == AParent && !sorted.contains(com)) sorted.append(com);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](TFeskComponent* a, TFeskComponent* b) { return a->ZOrder() < b->ZOrder(); });
  return sorted;
}

std::unique_ptr<TGroupCmd> TFeskPageWorker::NewGroupCmd(TGroupType AType, const TFeskComList& AComs) {
  auto cmd = std::make_unique<TGroupCmd>();
  cmd->SetGroupType(AType);
  for (TFeskComponent* com : AComs) cmd->AddComponent(com, QString());
  return cmd;
}

TFeskGroup* TFeskPageWorker::WrapComs(TFeskGroup* AParent, const TFeskComList& ASorted,
                                      const QString& ATypeID, const QString& ANewGroupID) {
  if (ASorted.isEmpty()) return nullptr;
  const TFeskComList& siblings = AParent->Items();
  const int topIndex = static_cast<int>(siblings.indexOf(ASorted.last()));
  TFeskComponent* anchor = topIndex + 1 < siblings.size() ? siblings[topIndex + 1] : nullptr;
  // The selection frame's bounds are the listed components' bounds in the
  // parent's coordinates.
  const QRectF rect = AParent->GetAvailableComsRect(ASorted);

  auto* group = qobject_cast<TFeskGroup*>(
      FeskFactory().CreateComponent(ATypeID, AParent, AParent->PageLayer(), -1));
  if (group == nullptr) return nullptr;
  group->SetOnBeforeDeleteCom(AParent->OnBeforeDeleteCom());
  group->SetOnComCreated(AParent->OnComCreated());

  for (TFeskComponent* com : ASorted) AParent->ForgetChild(com);
  AParent->NotificationComsRemove(ASorted);

  if (anchor != nullptr) group->MoveToGroup(AParent, static_cast<int>(siblings.indexOf(anchor)));
  if (!ANewGroupID.isEmpty()) group->ResetID(ANewGroupID);
  if (AParent->OnComCreated()) AParent->OnComCreated()(AParent, group, true);
  const bool wasStopped = AParent->IsStopZOrdeChangedNotify();
  AParent->SetIsStopZOrdeChangedNotify(true);
  AParent->ResetComsZOrder();
  AParent->SetIsStopZOrdeChangedNotify(wasStopped);
  AParent->NotificationComsAdd({group});

  group->SetMinSize(QSizeF(1, 1));
  group->SetBounds(rect);
  for (int i = 0; i < ASorted.size(); ++i) {
    TFeskComponent* com = ASorted[i];
    com->SetIsSelected(false);
    com->SetPosition(com->Position() - rect.topLeft());
    com->SetHitTest(false);
    com->MoveToGroup(group, -1);
    com->SetZOrder(i);
  }
  group->ConfirmSizeModeAndMinSize();
  for (TFeskComponent* com : ASorted) RecordComLayoutRatios(com, 0, 0, group);
  return group;
}

void TFeskPageWorker::DissolveGroup(TFeskGroup* AGroup, bool IsSelect,
                                    QList<TFeskComponent*>* ResultComList, TGroupCmd* ACmd,
                                    bool AAsGroup) {
  TFeskGroup* parent = AGroup->ParentGroup();
  while (!parent->SelItems().isEmpty()) parent->RemoveComToSelItems(parent->SelItems().first());

  const int index = static_cast<int>(parent->Items().indexOf(AGroup));
  const QPointF offset = AGroup->Position();
  TFeskComList moved;
  const TFeskComList children = AGroup->Items();
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    TFeskComponent* com = *it;
    com->MoveToGroup(parent, index);
    com->SetPosition(com->Position() + offset);
    com->SetHitTest(!com->Locked());
    if (AAsGroup) {
      // A remark stays one; the group's own flag marks every child.
      com->SetIsCommentCom(com->IsCommentCom() || AGroup->IsCommentCom());
      com->SetVisible(true);
      com->SetCanMove(true);
    }
    if (IsSelect) parent->AddComToSelItems(com);
    if (ResultComList != nullptr) ResultComList->append(com);
    moved.prepend(com);
  }

  parent->NotificationComsAdd(moved);
  parent->NotificationComsRemove({AGroup});
  parent->ForgetChild(AGroup);
  const TFeskComList alone{AGroup};
  parent->BeforeDelComs(&alone);
  delete AGroup;
  parent->ResetComsZOrder();
  if (ACmd != nullptr) {
    for (TFeskComponent* com : moved) ACmd->AddComponent(com, QString());
  }
}

void TFeskPageWorker::AddUndoCommand(std::unique_ptr<TCommandBase> ACmd) {
  if (FUndoManager != nullptr) FUndoManager->AddCommand(std::move(ACmd));
}

}  // namespace tavlo
