// Building and dissolving groups of components.

#include <algorithm>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "editor/page_worker.h"

namespace tavlo {

namespace {

const QString kGroupTypeID = QStringLiteral("__group__");

}  // namespace

// The repeater's group messages are not built yet: grouping tells only the
// group's own listeners.
TFeskGroup* TFeskPageWorker::Group(bool IsAddUndo, const QString& ANewGroupID) {
  if (FActiveGroup == nullptr) return nullptr;
  TFeskComList items = FActiveGroup->SelItems();
  return GroupItem(items, IsAddUndo, ANewGroupID);
}

TFeskGroup* TFeskPageWorker::GroupItem(QList<TFeskComponent*>& ASelItems, bool IsAddUndo,
                                       const QString& ANewGroupID) {
  Q_UNUSED(IsAddUndo);  // group commands are not built yet
  if (ASelItems.isEmpty() || ASelItems.first()->ParentGroup() == nullptr) return nullptr;
  TFeskGroup* parent = ASelItems.first()->ParentGroup();
  // Only the parent's own children can be grouped together.
  TFeskComList sorted;
  for (TFeskComponent* com : ASelItems) {
    if (com != nullptr && com->ParentGroup() == parent && !sorted.contains(com)) sorted.append(com);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](TFeskComponent* a, TFeskComponent* b) { return a->ZOrder() < b->ZOrder(); });

  const TFeskComList& siblings = parent->Items();
  const int topIndex = static_cast<int>(siblings.indexOf(sorted.last()));
  TFeskComponent* anchor = topIndex + 1 < siblings.size() ? siblings[topIndex + 1] : nullptr;
  // The selection frame's bounds are the listed components' bounds in the
  // parent's coordinates.
  const QRectF rect = parent->GetAvailableComsRect(sorted);

  auto* group = qobject_cast<TFeskGroup*>(
      FeskFactory().CreateComponent(kGroupTypeID, parent, parent->PageLayer(), -1));
  if (group == nullptr) return nullptr;
  group->SetOnBeforeDeleteCom(parent->OnBeforeDeleteCom());
  group->SetOnComCreated(parent->OnComCreated());

  for (TFeskComponent* com : sorted) parent->ForgetChild(com);
  parent->NotificationComsRemove(sorted);
  ASelItems.clear();

  if (anchor != nullptr) group->MoveToGroup(parent, static_cast<int>(siblings.indexOf(anchor)));
  if (!ANewGroupID.isEmpty()) group->ResetID(ANewGroupID);
  if (parent->OnComCreated()) parent->OnComCreated()(parent, group, true);
  const bool wasStopped = parent->IsStopZOrdeChangedNotify();
  parent->SetIsStopZOrdeChangedNotify(true);
  parent->ResetComsZOrder();
  parent->SetIsStopZOrdeChangedNotify(wasStopped);
  parent->NotificationComsAdd({group});

  group->SetMinSize(QSizeF(1, 1));
  group->SetBounds(rect);

  bool allComments = true;
  for (int i = 0; i < sorted.size(); ++i) {
    TFeskComponent* com = sorted[i];
    com->SetIsSelected(false);
    com->SetPosition(com->Position() - rect.topLeft());
    com->SetHitTest(false);
    com->MoveToGroup(group, -1);
    com->SetZOrder(i);
    allComments = allComments && com->IsCommentCom();
  }
  group->SetIsCommentCom(allComments);
  group->ConfirmSizeModeAndMinSize();
  for (TFeskComponent* com : sorted) RecordComLayoutRatios(com, 0, 0, group);

  if (parent == FActiveGroup) parent->SelOneItem(group);
  DoContentChanged(TPageContentChangedType::CcContentPropChanged);
  return group;
}

void TFeskPageWorker::DoUnGroup(bool IsAddUndo, bool IsSelComsAfterUnGroup,
                                QList<TFeskComponent*>* ResultComList) {
  if (FActiveGroup == nullptr || FActiveGroup->SelItems().size() != 1) return;
  TFeskGroup* group = qobject_cast<TFeskGroup*>(FActiveGroup->SelItems().first());
  if (group == nullptr) return;
  // A repeater releases its repeated items first once repeaters are built.
  DoUnGroupItem(group, IsAddUndo, ResultComList, IsSelComsAfterUnGroup);
}

void TFeskPageWorker::DoUnGroupItem(TFeskGroup* AGroup, bool IsAddUndo,
                                    QList<TFeskComponent*>* ResultComList,
                                    bool IsSelComsAfterUnGroup) {
  Q_UNUSED(IsAddUndo);  // group commands are not built yet
  if (AGroup == nullptr || AGroup->ParentGroup() == nullptr) return;
  TFeskGroup* parent = AGroup->ParentGroup();
  while (!parent->SelItems().isEmpty()) parent->RemoveComToSelItems(parent->SelItems().first());

  const int index = static_cast<int>(parent->Items().indexOf(AGroup));
  const QPointF offset = AGroup->Position();
  TFeskComList moved;
  const TFeskComList children = AGroup->Items();
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    TFeskComponent* com = *it;
    com->MoveToGroup(parent, index);
    com->SetIsCommentCom(AGroup->IsCommentCom());
    com->SetPosition(com->Position() + offset);
    com->SetHitTest(!com->Locked());
    com->SetVisible(true);
    com->SetCanMove(true);
    if (IsSelComsAfterUnGroup) parent->AddComToSelItems(com);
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
  if (parent == FActiveGroup) {
    parent->SelCurrentItems();
    parent->NotificationComsSelecteChanged();
  }
  DoContentChanged(TPageContentChangedType::CcContentPropChanged);
}

}  // namespace tavlo
