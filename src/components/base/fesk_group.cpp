/*
 * Keeps an ordered list of child components whose index is the stacking position, the last child
 * being on top, and mirrors that order into the Qt scene stacking. Structural helpers change the
 * list and the stacking, ResetComsZOrder then writes the indexes back into the children and tells
 * the listeners. Selection is a second list that refers to components without owning them. Mouse
 * and editing input is judged here against the children and then handed to the page worker, which
 * knows the active group. Searches, counts and visibility changes walk the tree downwards, while
 * the root group is found by climbing.
 */
#include "components/base/fesk_group.h"

#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <vector>

#include "components/base/component_markers.h"
#include "components/base/group_kind_interfaces.h"
#include "foundation/assertions.h"

namespace tavlo {

namespace {

template <typename E>
void AddUnique(QList<E>* list, const E& event) {
  // Keeping each listener at most once lets one removal undo repeated registrations. The list is
  // null once the destructor has reset it.
  if (list != nullptr && !list->contains(event)) list->append(event);
}

template <typename E>
void RemoveEvent(QList<E>* list, const E& event) {
  // Removal finds the listener by equality, so the caller must pass an event that compares equal
  // to the registered one. An unknown event is ignored.
  if (list != nullptr) list->removeOne(event);
}

// Calls the listeners from the last registered to the first, over a copy so
// that a listener may unregister itself.
template <typename E, typename... Args>
void CallBackwards(const QList<E>* list, Args&&... args) {
  if (list == nullptr) return;
  const QList<E> copy = *list;
  for (auto it = copy.crbegin(); it != copy.crend(); ++it) {
    // The arguments are passed as plain lvalues, not forwarded, because a moved-from value would
    // reach the second listener empty. As the walk uses the copy, a listener added during the
    // round is first called in the next one.
    if (it->Call) it->Call(args...);
  }
}

TFeskGroup* AsGroup(TFeskComponent* com) { return qobject_cast<TFeskGroup*>(com); }

}  // namespace

// A group other than the root must be constructed below an existing root group, since the body
// asks RootGroup, which raises an error when it finds none.
TFeskGroup::TFeskGroup(TFeskGroup* AParentGroup, const QString& AComTypeID,
                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FAddChildEvents(std::make_unique<QList<TFeskGroupAddChildEvent>>()),
      FRemoveChildEvents(std::make_unique<QList<TFeskGroupRemoveChildEvent>>()),
      FChangeChildZOrderEvents(std::make_unique<QList<TFeskGroupChildZOrderChangedEvent>>()),
      FSelChangedEvents(std::make_unique<QList<TFeskGroupSelectedsChangedEvent>>()),
      FEditChangedEvents(std::make_unique<QList<TFeskGroupEditChangedEvent>>()) {
  FMinSize = QSizeF(1, 1);
  // Starts as sizable in both directions; ConfirmSizeModeAndMinSize later replaces these defaults
  // for groups with automatic child layout.
  FSizeModes = TComSizeModes{TDirection::SmHori, TDirection::SmVert};
  if (ID() != kRootGroupID) FOnComCreated = RootGroup()->OnComCreated();
}

// Frees the children from the topmost down, then the components whose release was delayed. The
// listener lists go last, so they still exist while the children are being destroyed.
TFeskGroup::~TFeskGroup() {
  MarkDestroying();
  TFeskComList items;
  // The children are moved to a local list first, so a ForgetChild call during the deletes changes
  // the emptied member and not the list being walked.
  items.swap(FItems);
  FSelItems.clear();
  for (auto it = items.crbegin(); it != items.crend(); ++it) delete *it;
  const QList<QPointer<TFeskComponent>> delayed = std::exchange(FDelayFreeItems, {});
  // A delayed component that was freed elsewhere in the meantime has become a null QPointer, and
  // deleting null does nothing.
  for (const QPointer<TFeskComponent>& com : delayed) delete com.data();
  FGroupClipchildrenRecordList.clear();
  FAddChildEvents.reset();
  FRemoveChildEvents.reset();
  FChangeChildZOrderEvents.reset();
  FSelChangedEvents.reset();
  FEditChangedEvents.reset();
}

// Root group.

TFeskGroup* TFeskGroup::RootGroupOf(TFeskComponent* AStart) {
  // Climbs the QObject parents to the top first. If that does not end at a root group, it climbs
  // by ParentGroup instead, but only onto a parent that is itself a root. The result is null when
  // neither way reaches one.
  if (AStart == nullptr) return nullptr;
  TFeskComponent* current = AStart;
  while (TFeskGroup* parent = qobject_cast<TFeskGroup*>(current->parentObject())) current = parent;
  TFeskGroup* group = AsGroup(current);
  if (group == nullptr || !group->IsRootGroup()) {
    while (current->ParentGroup() != nullptr && current->ParentGroup()->IsRootGroup()) {
      current = current->ParentGroup();
    }
    group = AsGroup(current);
  }
  return group != nullptr && group->IsRootGroup() ? group : nullptr;
}

TFeskGroup* TFeskGroup::RootGroup() {
  TFeskGroup* root = RootGroupOf(this);
  // Callers use the result without a null test, so a missing root is reported here and not at the
  // later use.
  if (root == nullptr) RaiseErrorText(QStringLiteral("Tavlo internal error, not find root group!"));
  return root;
}

// Children.

void TFeskGroup::InsertConstructedCom(TFeskComponent* ACom, int AZOrder) {
  // -1 means on top, and anything lower leaves the component out of the list. With three children,
  // 1 inserts before the second child, while 7 is cut to 3 and appends.
  if (AZOrder < -1) return;
  const int count = static_cast<int>(FItems.size());
  const int index = AZOrder == -1 || AZOrder > count ? count : AZOrder;
  // Qt stacks only siblings against each other, so the parent must be set before stackBefore. A
  // newly parented item is already on top, which is why appending needs no restacking.
  ACom->setParentItem(this);
  // Must run before the insert, while FItems[index] is still the component that will follow the
  // new one.
  if (index < count) ACom->stackBefore(FItems[index]);
  FItems.insert(index, ACom);
}

// Drops the component from both lists without freeing it, sending no notification and leaving the
// z-order numbers of the remaining children as they are.
void TFeskGroup::ForgetChild(TFeskComponent* ACom) {
  FItems.removeAll(ACom);
  FSelItems.removeAll(ACom);
}

// Expects FItems to be in its new order already, with both indexes valid.
void TFeskGroup::RestackChildCom(TFeskComponent* ACom, int AOldIndex, int ANewIndex) {
  // Siblings can only be stacked before one another: a component moving down
  // goes before its new successor, one moving up lets the passed ones go
  // before it.
  if (ANewIndex < AOldIndex) {
    // Moving D from 3 to 1 in A B C D gives the list A D B C, so D goes before FItems[2], which is
    // B.
    ACom->stackBefore(FItems[ANewIndex + 1]);
  } else {
    // Moving A from 0 to 2 in A B C D gives the list B C A D; the passed components B and C, now
    // at 0 and 1, are each put before A.
    for (int i = AOldIndex; i < ANewIndex; ++i) FItems[i]->stackBefore(ACom);
  }
}

// Ignores a component that is not a direct child and clamps the target into the list. It neither
// renumbers nor notifies; ResetComsZOrder does both.
void TFeskGroup::MoveChildCom(TFeskComponent* ACom, int ANewIndex) {
  const int oldIndex = static_cast<int>(FItems.indexOf(ACom));
  if (oldIndex < 0) return;
  const int newIndex = std::clamp(ANewIndex, 0, static_cast<int>(FItems.size()) - 1);
  if (newIndex == oldIndex) return;
  FItems.move(oldIndex, newIndex);
  RestackChildCom(ACom, oldIndex, newIndex);
}

// Listeners.

void TFeskGroup::AddComsAddNotify(const TFeskGroupAddChildEvent& AEvent) {
  AddUnique(FAddChildEvents.get(), AEvent);
}
void TFeskGroup::AddComsRemoveNotify(const TFeskGroupRemoveChildEvent& AEvent) {
  AddUnique(FRemoveChildEvents.get(), AEvent);
}
void TFeskGroup::AddComsZOrderChangedNotify(const TFeskGroupChildZOrderChangedEvent& AEvent) {
  AddUnique(FChangeChildZOrderEvents.get(), AEvent);
}
void TFeskGroup::AddComsSelectedChangedNotify(const TFeskGroupSelectedsChangedEvent& AEvent) {
  AddUnique(FSelChangedEvents.get(), AEvent);
}
void TFeskGroup::AddGroupEditChangedNotify(const TFeskGroupEditChangedEvent& AEvent) {
  AddUnique(FEditChangedEvents.get(), AEvent);
}
void TFeskGroup::RemoveComsAddNotify(const TFeskGroupAddChildEvent& AEvent) {
  RemoveEvent(FAddChildEvents.get(), AEvent);
}
void TFeskGroup::RemoveComsRemoveNotify(const TFeskGroupRemoveChildEvent& AEvent) {
  RemoveEvent(FRemoveChildEvents.get(), AEvent);
}
void TFeskGroup::RemoveComsZOrderChangedNotify(const TFeskGroupChildZOrderChangedEvent& AEvent) {
  RemoveEvent(FChangeChildZOrderEvents.get(), AEvent);
}
void TFeskGroup::RemoveComsSelectedChangedNotify(const TFeskGroupSelectedsChangedEvent& AEvent) {
  RemoveEvent(FSelChangedEvents.get(), AEvent);
}
void TFeskGroup::RemoveGroupEditChangedNotify(const TFeskGroupEditChangedEvent& AEvent) {
  RemoveEvent(FEditChangedEvents.get(), AEvent);
}

// Notifications.

void TFeskGroup::NotificationComsAdd(const TFeskComList& AComs) {
  CallBackwards(FAddChildEvents.get(), this, AComs);
}

void TFeskGroup::NotificationComsRemove(const TFeskComList& AComs) {
  CallBackwards(FRemoveChildEvents.get(), this, AComs);
}

void TFeskGroup::NotificationComsZOrderChanged() {
  // Unlike the add and remove notifications, this one is silent in preview and can be muted by a
  // flag while several changes are made.
  if (FIsStopZOrderChangedNotify || IsPreview()) return;
  CallBackwards(FChangeChildZOrderEvents.get(), this);
}

void TFeskGroup::NotificationComsSelecteChanged() {
  if (IsPreview()) return;
  CallBackwards(FSelChangedEvents.get());
}

void TFeskGroup::NotificationGroupEditChanged() { CallBackwards(FEditChangedEvents.get()); }

// Selection primitives.

void TFeskGroup::AddComToSelItems(TFeskComponent* Com) {
  if (Com == nullptr) return;
  // The selected flag is set even when the component is already listed, so list and flag agree
  // afterwards. Listeners are not told here; the caller sends the selection notification.
  if (!FSelItems.contains(Com)) FSelItems.append(Com);
  Com->SetIsSelected(true);
}

void TFeskGroup::RemoveComToSelItems(TFeskComponent* Com) {
  if (Com == nullptr) return;
  FSelItems.removeAll(Com);
  Com->SetIsSelected(false);
}

TFeskComponent* TFeskGroup::GetSelOneItem() const {
  return FSelItems.size() == 1 ? FSelItems.first() : nullptr;
}

// Comparing with the first item is enough to find a mixed selection. An empty selection counts as
// the same type, because the loop never runs.
TComSelectionMode TFeskGroup::GetComSelecionMode() const {
  for (TFeskComponent* com : FSelItems) {
    if (com->TypeID() != FSelItems.first()->TypeID()) return TComSelectionMode::CsMultiType;
  }
  return TComSelectionMode::CsSameType;
}

bool TFeskGroup::SelItemsCanMove() const {
  // The test for an empty selection is needed because all_of is true for an empty range.
  return !FSelItems.isEmpty() && std::all_of(FSelItems.cbegin(), FSelItems.cend(),
                                             [](TFeskComponent* com) { return com->CanMove(); });
}

bool TFeskGroup::SelItemsCanSize() const {
  return !FSelItems.isEmpty() &&
         std::all_of(FSelItems.cbegin(), FSelItems.cend(),
                     [](TFeskComponent* com) { return !com->SizeModes().IsEmpty(); });
}

void TFeskGroup::UpdateWorkerSelection(bool AIsRaiseEvent) {
  if (PageLayer() != nullptr && PageLayer()->GetWorkerEditor() != nullptr) {
    PageLayer()->GetWorkerEditor()->UpdateSelection(AIsRaiseEvent);
  }
}

void TFeskGroup::RefreshSels() { UpdateWorkerSelection(false); }

// Lookups.

TFeskComponent* TFeskGroup::GetComByID(const QString& AComID, bool UseRecursion) {
  // Depth-first search in stacking order: a child's descendants are tested before its next
  // sibling. With duplicate IDs, a grandchild below the first child therefore wins over the second
  // child. The group itself is not tested.
  for (TFeskComponent* com : FItems) {
    if (com->ID() == AComID) return com;
    if (!UseRecursion) continue;
    if (TFeskGroup* group = AsGroup(com)) {
      if (TFeskComponent* found = group->GetComByID(AComID, true)) return found;
    }
  }
  return nullptr;
}

TFeskComponent* TFeskGroup::GetComByAlias(const QString& Alias) {
  // Looks at direct children only; of several with the same alias the lowest in the stacking wins.
  for (TFeskComponent* com : FItems) {
    if (com->Alias() == Alias) return com;
  }
  return nullptr;
}

TFeskComponent* TFeskGroup::GetTopZOrderCom(QPointF AbsolutePos, bool IsIgnoreLockedCom) {
  // Walks from the end of the list because the last child is drawn on top. Ignored locked
  // components let the point fall through to what lies below them.
  for (auto it = FItems.crbegin(); it != FItems.crend(); ++it) {
    TFeskComponent* com = *it;
    if (IsIgnoreLockedCom && com->Locked()) continue;
    if (com->DoContainSelectionPoint(com->mapFromScene(AbsolutePos))) return com;
  }
  return nullptr;
}

namespace {

// Right and bottom edges are outside.
bool HalfOpenContains(const QRectF& rect, QPointF point) {
  // A point on an edge shared by two neighbours thus belongs to just one of them: with x ranges 0
  // to 10 and 10 to 20, x = 10 is in the second. A rectangle without width or height contains
  // nothing.
  return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() &&
         point.y() < rect.bottom();
}

// Starts at the parent, so a group does not count as its own ancestor.
bool HasAncestor(TFeskComponent* com, const TFeskGroup* group) {
  for (TFeskGroup* parent = com->ParentGroup(); parent != nullptr; parent = parent->ParentGroup()) {
    if (parent == group) return true;
  }
  return false;
}

}  // namespace

// Locked components take part in the search like the others and the lock is tested only on the
// winner. A locked component covered by an unlocked one at that point is therefore not returned.
TFeskComponent* TFeskGroup::FindLockedComByPoint(QPointF P) {
  const QPointF absolute = mapToScene(P);
  const float zoom = PageLayer() != nullptr ? PageLayer()->GetScaleValue() : 1;
  TFeskComponent* candidate = nullptr;
  for (TFeskComponent* com : FItems) {
    if (!com->CanEdited()) continue;
    // The origin is mapped to the scene but the size is not, so it is multiplied by the zoom: at
    // 1.5 a width of 100 covers 150 scene units.
    QRectF rect(com->mapToScene(QPointF(0, 0)), QSizeF(com->Width() * zoom, com->Height() * zoom));
    // An arrow may have no height or width, and an empty rectangle would never be hit; the margin
    // makes a flat arrow 5 units tall.
    if (dynamic_cast<IArrowCom*>(com) != nullptr) rect.adjust(-2.5, -2.5, 2.5, 2.5);
    if (HalfOpenContains(rect, absolute) &&
        (candidate == nullptr || com->ZOrder() > candidate->ZOrder())) {
      candidate = com;
    }
  }
  return candidate != nullptr && candidate->Locked() ? candidate : nullptr;
}

// Searches from the active group, not from this one, and needs a selection there, whose first item
// steers the descent. Without a worker, an active group or a selection the result is null.
void TFeskGroup::FindTopInteractiveTargetCom(QPointF AbsolutePos, TFeskComponent*& ResultCom) {
  ResultCom = nullptr;
  IFeskPageWorker* worker = PageWorker();
  TFeskGroup* active = worker != nullptr ? worker->GetActiveGroup() : nullptr;
  if (active == nullptr || active->SelItems().isEmpty()) return;
  ResultCom = active->DoFindTopInteractiveTargetCom(active->SelItems().first(), AbsolutePos);
  // A component that cannot be a target passes the role to its nearest enclosing group that can.
  // Reaching the root group means there is no target.
  while (ResultCom != nullptr && !ResultCom->IsSupportSetAsTarget()) {
    ResultCom = ResultCom->ParentGroup();
  }
  if (TFeskGroup* group = AsGroup(ResultCom); group != nullptr && group->IsRootGroup()) {
    ResultCom = nullptr;
  }
  if (ResultCom == nullptr) return;
  TFeskGroup* parent = ResultCom->ParentGroup();
  // A component that exactly fills its Master group cannot be told from it by position, so the
  // Master is taken as the target.
  if (parent != nullptr && parent->TypeID() == QLatin1String("Master") &&
      parent->LocalRect() == ResultCom->LocalRect()) {
    ResultCom = parent;
  }
}

// Finds the topmost hit among the children, then descends into it if it is a group that may be
// looked into. A deeper result replaces the group; otherwise the group itself stays the target.
TFeskComponent* TFeskGroup::DoFindTopInteractiveTargetCom(TFeskComponent* ASelCom,
                                                          QPointF AbsolutePos) {
  TFeskComponent* result = nullptr;
  for (auto it = FItems.crbegin(); it != FItems.crend(); ++it) {
    TFeskComponent* com = *it;
    if (dynamic_cast<IBorderLayer*>(com) == nullptr &&
        com->DoContainSelectionPoint(com->mapFromScene(AbsolutePos))) {
      result = com;
      break;
    }
    TFeskGroup* group = AsGroup(com);
    // An edited group around the selection is kept as a fallback even when the point is outside
    // it. There is no break here, so a real hit further down the stacking still replaces it.
    if (group != nullptr && group->IsEditing() && HasAncestor(ASelCom, group)) result = group;
  }
  // The selected group itself is not entered. Other groups are entered only if they enclose the
  // selection, by pointer or by ID, if they are a ScrollView or Panel, or if they lie directly in
  // a ScrollView; any other group is a target as a whole.
  if (TFeskGroup* group = AsGroup(result); group != nullptr && group != ASelCom) {
    QStringList ancestorIDs;
    for (TFeskGroup* p = ASelCom->ParentGroup(); p != nullptr; p = p->ParentGroup()) {
      ancestorIDs << p->ID();
    }
    const TFeskGroup* parent = group->ParentGroup();
    if (HasAncestor(ASelCom, group) || group->TypeID() == QLatin1String("ScrollView") ||
        group->TypeID() == QLatin1String("Panel") ||
        (parent != nullptr && parent->TypeID() == QLatin1String("ScrollView")) ||
        ancestorIDs.contains(group->ID())) {
      if (TFeskComponent* inner = group->DoFindTopInteractiveTargetCom(ASelCom, AbsolutePos)) {
        result = inner;
      }
    }
  }
  // With no child hit, a point inside the group gives the group itself. The root is excluded, so
  // empty page area yields null.
  if (result == nullptr && !IsRootGroup() &&
      HalfOpenContains(mapRectToScene(LocalRect()), AbsolutePos)) {
    result = this;
  }
  return result;
}

TFeskGroup* TFeskGroup::GetChildGroupIfIgnoreSelfEdit() {
  TFeskGroup* result = nullptr;
  for (TFeskComponent* com : FItems) {
    TFeskGroup* group = AsGroup(com);
    // The loop runs on after a match, so of several matching groups the topmost one is returned.
    if (group != nullptr && group->Visible() && group->IsIgnoreParentGroupEdit()) result = group;
  }
  return result;
}

// Collections and counts.

void TFeskGroup::GetAllChildComs(TFeskComList& AList) {
  // Appends to the caller's list without clearing it, placing descendants before their group:
  // children A and G, with B and C inside G, give A, B, C, G.
  for (TFeskComponent* com : FItems) {
    if (TFeskGroup* group = AsGroup(com)) group->GetAllChildComs(AList);
    AList.append(com);
  }
}

// Counts nested groups as well as their contents, but not this group: children A and G, with B and
// C inside G, give 4.
int TFeskGroup::GetComCount() {
  int count = 0;
  for (TFeskComponent* com : FItems) {
    ++count;
    if (TFeskGroup* group = AsGroup(com)) count += group->GetComCount();
  }
  return count;
}

int TFeskGroup::GetAllChildComCount() { return GetComCount(); }

int TFeskGroup::GetTotalComsCount() { return GetComCount(); }

// Geometry.

QRectF TFeskGroup::GetAvailableComsRect(const TFeskComList& Coms) {
  // An empty list gives the stored placeholder rectangle only for a group that lays out its
  // children automatically and may be empty, otherwise a null rectangle.
  if (Coms.isEmpty()) {
    if (FIsChildrenLayoutAutoSize && FIsAllowEmpty) return QRectF(FEmptyPos, FEmptySize);
    return QRectF();
  }
  qreal left = Coms.first()->GetX();
  qreal top = Coms.first()->GetY();
  qreal right = left + Coms.first()->Width();
  qreal bottom = top + Coms.first()->Height();
  // Positions are compared as they stand, so the components should share one parent. A 20 by 20
  // component at (10, 10) and a 10 by 10 one at (50, 0) give left 10, top 0, right 60 and bottom
  // 30. Rotation is not taken into account; GetRotationRect does that for a single component.
  for (TFeskComponent* com : Coms) {
    left = std::min<qreal>(left, com->GetX());
    top = std::min<qreal>(top, com->GetY());
    right = std::max<qreal>(right, com->GetX() + com->Width());
    bottom = std::max<qreal>(bottom, com->GetY() + com->Height());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF TFeskGroup::GetSelComsRect() { return GetAvailableComsRect(FSelItems); }

QRectF TFeskGroup::GetRotationRect(TFeskComponent* ACom) {
  // Yields the upright rectangle around the transformed component in this group's coordinates: 100
  // by 20 turned by 90 degrees becomes 20 by 100.
  return ACom->mapRectToParent(ACom->LocalRect());
}

QRectF TFeskGroup::GetContentAbsoluteBounds() {
  // A group that may be empty and has no children reports the whole root group area, in scene
  // coordinates like the normal result.
  if (FIsAllowEmpty && FItems.isEmpty()) {
    TFeskGroup* root = RootGroup();
    return root->mapRectToScene(root->LocalRect());
  }
  qreal left = 1000000;
  qreal top = 1000000;
  qreal right = 0;
  qreal bottom = 0;
  for (TFeskComponent* com : FItems) {
    const QRectF rect = com->mapRectToScene(com->LocalRect());
    left = std::min(left, rect.left());
    top = std::min(top, rect.top());
    right = std::max(right, rect.right());
    bottom = std::max(bottom, rect.bottom());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF TFeskGroup::GetEditingRect() {
  // Children with relative coordinates are edited within the group's own rectangle; in any other
  // mode the root group's area applies.
  if (FChildrenCoordinateMode == TGroupChildCoordinateMode::cmRelative) {
    return mapRectToScene(LocalRect());
  }
  TFeskGroup* root = RootGroup();
  return root->mapRectToScene(QRectF(root->Position(), root->Size()));
}

// Derives the group's limits from its children. The maximum is taken, not the sum, so the group is
// at least as large as its most demanding child. In a direction where a child can be sized its
// minimum counts, in a fixed direction its current size does.
void TFeskGroup::ConfirmSizeModeAndMinSize() {
  if (!FIsChildrenLayoutAutoSize) return;
  const bool recompute =
      TypeID() != QLatin1String("Master") && dynamic_cast<ICompositeComBase*>(this) == nullptr;
  TComSizeModes modes;
  float w = 0;
  float h = 0;
  for (TFeskComponent* com : FItems) {
    const TComSizeModes childModes = com->SizeModes();
    const bool hori = childModes.Contains(TDirection::SmHori);
    const bool vert = childModes.Contains(TDirection::SmVert);
    const QSizeF childMin = com->MinSize();
    const float minW = static_cast<float>(childMin.width());
    const float minH = static_cast<float>(childMin.height());
    if (!hori && !vert) {
      w = std::max(w, com->Width());
      h = std::max(h, com->Height());
    } else if (hori && !vert) {
      w = std::max(w, minW);
      // With a fixed child of 80 by 30 and a child sizable only horizontally, 50 high with a
      // minimum of 40 by 20, the result is w = 80, h = 50 and the horizontal mode alone.
      h = std::max(h, std::max(com->Height(), minH));
      modes.Include(TDirection::SmHori);
    } else if (vert && !hori) {
      w = std::max(w, std::max(com->Width(), minW));
      h = std::max(h, minH);
      modes.Include(TDirection::SmVert);
    } else {
      w = std::max(w, minW);
      h = std::max(h, minH);
      modes.Include(TDirection::SmHori);
      modes.Include(TDirection::SmVert);
    }
  }
  // Master and composite groups keep the size modes they have; only their minimum size follows the
  // children.
  if (recompute) SetSizeModes(modes);
  SetMinSize(QSizeF(std::trunc(w), std::trunc(h)));
}

// Z-order.

void TFeskGroup::ResetComsZOrder() {
  // The numbers are all written before the one notification, so listeners see a complete order
  // without gaps or duplicates.
  for (int i = 0; i < FItems.size(); ++i) FItems[i]->SetZOrder(i);
  NotificationComsZOrderChanged();
}

void TFeskGroup::SetInvisualComsBringtoFront() {
  TFeskComList visual;
  TFeskComList invisual;
  std::vector<bool> isInvisual;
  isInvisual.reserve(static_cast<size_t>(FItems.size()));
  for (TFeskComponent* com : FItems) {
    TFeskGroup* group = AsGroup(com);
    isInvisual.push_back(group != nullptr && group->IsInvisualInteractiveCom());
    (isInvisual.back() ? invisual : visual).append(com);
  }
  // Without invisual children nothing is renumbered, notified or repainted.
  if (invisual.isEmpty()) return;
  // Moving them one at a time restacked the siblings on every move, so a page
  // of thousands of timers loaded in cubic time; one pass gives the same order.
  TFeskComponent* firstInvisual = nullptr;
  for (int i = 0; i < FItems.size(); ++i) {
    if (isInvisual[static_cast<size_t>(i)]) {
      if (firstInvisual == nullptr) firstInvisual = FItems[i];
    } else if (firstInvisual != nullptr) {
      // In A t1 B t2 C, with t1 and t2 invisual, B and then C are put before t1, which gives A B C
      // t1 t2. Both kinds keep their order among themselves.
      FItems[i]->stackBefore(firstInvisual);
    }
  }
  // Replaced only after the loop, which reads FItems by the same indexes as isInvisual.
  FItems = visual + invisual;
  ResetComsZOrder();
  Repaint();
}

// Editing state and mouse.

bool TFeskGroup::ClipChildren() const { return (flags() & ItemClipsChildrenToShape) != 0; }

void TFeskGroup::SetClipChildren(bool Value) { setFlag(ItemClipsChildrenToShape, Value); }

void TFeskGroup::RestoreClipRecords() {
  for (const TFeskGroupClipChilrenRecord& record : FGroupClipchildrenRecordList) {
    // A group may have gone since its clipping was recorded, in which case its record is skipped.
    if (record.Group != nullptr) record.Group->SetClipChildren(record.ClipChilrenValue);
  }
  FGroupClipchildrenRecordList.clear();
}

void TFeskGroup::doSetIsEditing(bool Value) {
  TFeskGroupBase::doSetIsEditing(Value);
  if (!FIsStopEditChangedNotify) NotificationGroupEditChanged();
  // The mute flag works for a single change and is cleared here whether or not it was set.
  FIsStopEditChangedNotify = false;
  if (Value) {
    // Edited children must not be cut by any enclosing group.
    FGroupClipchildrenRecordList.clear();
    for (TFeskGroup* group = this; group != nullptr; group = group->ParentGroup()) {
      // If an enclosing group is already being edited, the values recorded for the shared
      // ancestors are false. Nested edits must therefore end from the inside out, so that the
      // outer records restore the original clipping last.
      FGroupClipchildrenRecordList.push_back({group, group->ClipChildren()});
      group->SetClipChildren(false);
    }
  } else {
    RestoreClipRecords();
  }
  // Called last, when the clipping of the enclosing groups is already changed or restored.
  if (FOnEditingStateChange) FOnEditingStateChange(this, Value);
}

bool TFeskGroup::IsEditingGroup() {
  // Tests for the worker's active group, which is a different state from the IsEditing flag.
  return PageWorker() != nullptr && PageWorker()->GetActiveGroup() == this;
}

void TFeskGroup::OffsetSelection(float X, float Y, bool IsChange) {
  if (PageWorker() != nullptr) PageWorker()->OffsetSelection(X, Y, IsChange);
}

void TFeskGroup::RefreshSelectFrame() {
  if (PageWorker() != nullptr && PageWorker()->GetSelFrame() != nullptr) {
    PageWorker()->GetSelFrame()->Refresh();
  }
}

void TFeskGroup::DoAutoLayoutChildren() {
  // Not run during editing, so resizing the group then leaves the children's bounds to the edit.
  if (IsEditing() || !FIsChildrenLayoutAutoSize || PageWorker() == nullptr) return;
  for (TFeskComponent* com : FItems) PageWorker()->AdjustComBound(com, 0, 0, this);
}

void TFeskGroup::RefreshIsShowIfMaster() {
  // A missing attribute reads as an empty string, so groups without a masterID are left alone. The
  // current value is applied again for its side effects.
  if (!QString::fromUtf8(StoredXmlNode().attribute("masterID").as_string()).isEmpty()) {
    DoSetIsShow(IsShow());
  }
}

// Applying the group's own value again passes it on to the children through DoSetIsShowInParent.
void TFeskGroup::doAfterNewComCreated() { DoSetIsShowInParent(IsShowInParent()); }

void TFeskGroup::OnSelfMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                 float X, float Y) {
  IFeskPageWorker* worker = PageWorker();
  if (worker == nullptr || worker->GetIsPreview()) return;
  const QPointF point(X, Y);
  for (TFeskComponent* com : FItems) {
    // The child under the press handles it.
    if (com->HitTest() && !com->Locked() &&
        HalfOpenContains(QRectF(com->Position(), com->Size()), point)) {
      return;
    }
  }
  // An edited group forwards any button with any modifiers. One that is not edited forwards only a
  // plain left press, and none at all if it is the active group.
  if (!IsEditing()) {
    if (worker->GetActiveGroup() == this) return;
    if (Button != Qt::LeftButton || Shift != Qt::NoModifier) return;
  }
  worker->WorkerMouseDown(Button, Shift, worker->WorkerPointFromAbsolute(mapToScene(point)));
}

void TFeskGroup::OnSelfDblClick(QObject*) {
  IFeskPageWorker* worker = PageWorker();
  if (worker == nullptr || worker->GetIsPreview()) return;
  TFeskGroup* active = worker->GetActiveGroup();
  // Ends the edit of whichever group is active, which need not be the group that was
  // double-clicked.
  if (active != nullptr && active->IsEditing()) worker->EndEditGroup(active, true, nullptr);
}

void TFeskGroup::EndEditGroupByClick(float X, float Y) {
  IFeskPageWorker* worker = PageWorker();
  if (worker == nullptr || worker->GetIsPreview()) return;
  TFeskGroup* active = worker->GetActiveGroup();
  if (active == nullptr || !active->IsEditing()) return;
  // The point must be in the active group's child coordinates, as the rectangle is built from the
  // children's positions. A click in the gap between two children is still inside and does not end
  // the edit.
  if (!HalfOpenContains(active->GetAvailableComsRect(active->Items()), QPointF(X, Y))) {
    worker->EndEditGroup(active, true, nullptr);
  }
}

void TFeskGroup::OnSelfResize(QObject*) {
  if (FIsAllowChildChangeByResize) DoAutoLayoutChildren();
}

void TFeskGroup::MouseMove(Qt::KeyboardModifiers shift, QPointF point) {
  TFeskGroupBase::MouseMove(shift, point);
  FMousePoint = point;
}

void TFeskGroup::DoControlMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                    QPointF point) {
  // A press that arrives while mouseDoubleClickEvent is still running belongs to the double click
  // and must not reach the worker as a new press.
  if (FIsDoubleClickPress) return;
  OnSelfMouseDown(this, button, shift, static_cast<float>(point.x()),
                  static_cast<float>(point.y()));
}

void TFeskGroup::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  // The handlers may free the group.
  struct TPressFlag {
    // The reset is done in a destructor so that it also happens when a handler throws; the
    // QPointer is null if the group was freed, and the flag is then not written.
    QPointer<TFeskGroup> Group;
    ~TPressFlag() {
      if (Group != nullptr) Group->FIsDoubleClickPress = false;
    }
  } flag{this};
  FIsDoubleClickPress = true;
  TFeskGroupBase::mouseDoubleClickEvent(event);
}

void TFeskGroup::DblClick() {
  TFeskGroupBase::DblClick();
  OnSelfDblClick(this);
}

void TFeskGroup::Resize() {
  TFeskGroupBase::Resize();
  OnSelfResize(this);
}

// Passing null clears the hover state of all direct children.
void TFeskGroup::ClearHoverExcept(TFeskComponent* ACom) {
  for (TFeskComponent* com : FItems) {
    if (com != ACom) com->SetIsHovered(false);
  }
}

void TFeskGroup::BeforeStopPreviewAction() {
  TFeskComList all;
  GetAllChildComs(all);
  for (TFeskComponent* com : all) {
    // The callback is set before the action starts, because a component may finish at once. It
    // holds a plain this pointer, so it may run only while this group exists.
    com->SetOnBeforeStopPreviewFinished(
        [this](QObject* Sender) { OnChildPreviewStopFinished(Sender); });
    com->doBeforeStopPreviewAction();
  }
}

void TFeskGroup::OnChildPreviewStopFinished(QObject*) {
  TFeskGroup* root = IsRootGroup()                ? this
                     : ParentGroup() != nullptr ? ParentGroup()->RootGroup()
                                                : RootGroup();
  // Runs for each component that reports its end, so the root is called once per report and not
  // just after the last.
  root->DoBeforeStopPreviewAllFinished();
}

// Context menu.

QMenu* TFeskGroup::GroupPopupMenu() const { return qobject_cast<QMenu*>(FGroupPopupMenu.data()); }

QMenu* TFeskGroup::InstalledPopupMenu() const {
  return qobject_cast<QMenu*>(FInstalledPopupMenu.data());
}

void TFeskGroup::SetGroupPopupMenu(QMenu* Value) {
  FGroupPopupMenu = Value;
  FInstalledPopupMenu = Value;
}

void TFeskGroup::SetCanDisplayPopupMenu(bool Value) {
  if (Value) {
    if (FGroupPopupMenu != nullptr) FInstalledPopupMenu = FGroupPopupMenu;
  } else {
    // Switching off parks the installed menu, null included; switching on puts back a parked menu
    // only if there is one.
    FGroupPopupMenu = FInstalledPopupMenu;
    FInstalledPopupMenu = nullptr;
  }
}

void TFeskGroup::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  if (FInstalledPopupMenu == nullptr) {
    TFeskGroupBase::contextMenuEvent(event);
    return;
  }
  event->accept();
  // popup returns at once, whereas exec would block inside the event handler until the menu
  // closes.
  InstalledPopupMenu()->popup(event->screenPos());
}

// Overridden component operations.

void TFeskGroup::DrawSelectionState() {
  TFeskGroup* parent = ParentGroup();
  // The frame is drawn only while the parent is being edited and is its own content panel.
  if (parent != nullptr && parent->GetContentPanel() == parent && parent->IsEditing()) {
    TFeskGroupBase::DrawSelectionState();
  }
}

void TFeskGroup::DoSetIsShowInParent(bool Value) {
  TFeskGroupBase::DoSetIsShowInParent(Value);
  // The children get the value read back after the base call, not the argument, so they follow
  // what the group really ended up with.
  for (TFeskComponent* com : FItems) com->DoSetIsShowInParent(IsShowInParent());
}

void TFeskGroup::DoSetIsShow(bool Value) { TFeskGroupBase::DoSetIsShow(Value); }

void TFeskGroup::doLinkAreaOpacityChanged() {
  TFeskGroupBase::doLinkAreaOpacityChanged();
  for (TFeskComponent* com : FItems) com->SetLinkAreaOpacity(LinkAreaOpacity());
}

void TFeskGroup::SetIsShowLinkAreaWhenHover(bool Value) {
  TFeskGroupBase::SetIsShowLinkAreaWhenHover(Value);
  for (TFeskComponent* com : FItems) com->SetIsShowLinkAreaWhenHover(Value);
}

void TFeskGroup::SetIsDrawNoShowState(bool Value) {
  TFeskGroupBase::SetIsDrawNoShowState(Value);
  for (TFeskComponent* com : FItems) com->SetIsDrawNoShowState(Value);
}

bool TFeskGroup::doBeforeSkipPage() {
  for (TFeskComponent* com : FItems) {
    // The first child that refuses stops the round and later children are not asked. A group
    // without children agrees.
    if (!com->doBeforeSkipPage()) return false;
  }
  return true;
}

}  // namespace tavlo
