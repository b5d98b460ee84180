// Editing operations on the selected children of a group: alignment, equal
// spacing, sizes, z-order, locks, deletion, copies and imports. Each records
// one undo step.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "components/base/com_sheet_fitting.h"
#include "components/base/com_sheet_packer.h"
#include "components/base/com_xml_helper.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/group_commands.h"
#include "components/containers/repeater.h"
#include "foundation/assertions.h"
#include "foundation/rounding.h"
#include "platform/control_bitmap.h"

namespace tavlo {

namespace {

const QString kPropX = QStringLiteral("X");
const QString kPropY = QStringLiteral("Y");
const QString kPropWidth = QStringLiteral("Width");
const QString kPropHeight = QStringLiteral("Height");
const QString kPropURL = QStringLiteral("URL");

// Without a worker or an undo manager the command is dropped here: the edit itself stays, but
// nothing can undo it.
void RecordOn(IFeskPageWorker* worker, std::unique_ptr<TCommandBase> cmd) {
  if (worker != nullptr && worker->GetUndoManager() != nullptr) {
    worker->GetUndoManager()->AddCommand(std::move(cmd));
  }
}

// Sets a published float property and records its old and new value.
void SetRecorded(TPropertyCmd& cmd, TFeskComponent* com, const QString& name, float value) {
  // The old value has to be read before the set. The new value is read back from the component
  // instead of being taken from the argument, so that redo repeats what the component really kept.
  const QVariant before = com->GetComponentPropValue(name);
  com->SetComponentPropValue(name, value);
  cmd.AddPropValue(com, name, before, com->GetComponentPropValue(name), false, false);
}

void DispatchBoundsChange(TFeskComponent* com) {
  com->DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), false);
}

QRectF BoundsOf(TFeskComponent* com) { return QRectF(com->Position(), com->Size()); }

bool IsHorizontal(TComsSizeMode Mode) {
  return Mode == TComsSizeMode::CsShrikToSmallestHori || Mode == TComsSizeMode::CsGrowToLargestHori ||
         Mode == TComsSizeMode::CsByValueHori;
}

// Component and its position along the spacing axis.
struct TCenterRec {
  // Pos is the position before any move. SetComsEqualSpace sorts by it and then reads live
  // positions while it moves the middle components.
  TFeskComponent* Com = nullptr;
  float Pos = 0;
};

// Works on its own copy, so the caller's list keeps its order. The result runs from the lowest to
// the highest z-order.
TFeskComList SortedByZOrder(TFeskComList list) {
  std::stable_sort(list.begin(), list.end(),
                   [](TFeskComponent* a, TFeskComponent* b) { return a->ZOrder() < b->ZOrder(); });
  return list;
}

// Locks switched on and locks switched off, undone together: each component
// gets back the lock it had.
void RecordLockSwitch(IFeskPageWorker* worker, std::unique_ptr<TCommandBase> locked,
                      std::unique_ptr<TCommandBase> unlocked) {
  // A lone command is recorded as it is; only a mixed switch needs the array. Both callers return
  // early on an empty selection, so at least one component was switched.
  if (!locked->HasContent()) {
    RecordOn(worker, std::move(unlocked));
  } else if (!unlocked->HasContent()) {
    RecordOn(worker, std::move(locked));
  } else {
    auto both = std::make_unique<TCmdArray>();
    both->AddCommand(std::move(locked));
    both->AddCommand(std::move(unlocked));
    RecordOn(worker, std::move(both));
  }
}

// Ends the editing of AGroup and dissolves it into its parent, recording both
// into ACmds: undo groups the children again and enters the group's editing
// when it was being edited; otherwise the group takes back its place and size.
// AGroup is freed.
void DissolveRecorded(IFeskPageWorker* worker, TFeskGroup* AGroup, TCmdArray& ACmds) {
  // Read before the editing ends, because the answer is needed again below to decide about
  // restoring the bounds.
  const bool editing = worker->GetActiveGroup() == AGroup;
  std::unique_ptr<TGroupCmd> unEdit;
  if (editing) {
    unEdit = std::make_unique<TGroupCmd>();
    unEdit->SetGroupType(TGroupType::GtUnEditGroup);
    unEdit->SetGroupCom(AGroup);
    worker->EndEditGroup(AGroup, false, nullptr);
  }
  auto unGroup = std::make_unique<TGroupCmd>();
  unGroup->SetGroupType(TGroupType::GtUnGroup);
  unGroup->SetGroupCom(AGroup);
  // Ending an edit fits the group to its children; outside one it keeps the
  // place and size it was written with.
  unGroup->SetIsRestoreBounds(!editing);
  // The parent must be fetched while AGroup still exists; the ungrouping below frees it.
  TFeskGroup* parent = AGroup->ParentGroup();
  TFeskComList moved;
  // UnGroup works through the selection of the active group, so AGroup must be its only selected
  // child. When the parent is not the active group, the item is dissolved directly instead.
  if (worker->GetActiveGroup() == parent) {
    if (parent->SelItems() != TFeskComList{AGroup}) parent->SelOneItem(AGroup);
    worker->UnGroup(false, false, &moved);
  } else {
    worker->UnGroupItem(AGroup, false, &moved, false);
  }
  // The freed children are known only after the ungrouping, so the command gets them here; they
  // are what undo has to group again.
  for (TFeskComponent* com : moved) unGroup->AddComponent(com, QString());
  // The commands are added in the order the steps were done: first the end of editing, then the
  // ungrouping.
  if (unEdit != nullptr) ACmds.AddCommand(std::move(unEdit));
  ACmds.AddCommand(std::move(unGroup));
  // AGroup is gone by now, so the group that took the children is reached through the first of
  // them. Nothing stays selected in it.
  if (!moved.isEmpty() && moved.first()->ParentGroup() != nullptr) moved.first()->ParentGroup()->SelNone(true);
}

}  // namespace

// Alignment and spacing.

void TFeskGroup::ChangeComsAlignment(TComsAlignment Mode) {
  // A single component has nothing to align with, so neither an undo step nor a change is
  // produced.
  if (FSelItems.size() <= 1) return;
  if (Mode == TComsAlignment::CaEqualSpaceHori || Mode == TComsAlignment::CaEqualSpaceVert) {
    SetComsEqualSpace(Mode);
  } else {
    const bool horizontal = Mode == TComsAlignment::CaLeft || Mode == TComsAlignment::CaCenter ||
                            Mode == TComsAlignment::CaRight;
    // When neither start nor middle holds, the mode is right or bottom and the ends are aligned.
    const bool start = Mode == TComsAlignment::CaLeft || Mode == TComsAlignment::CaTop;
    const bool middle = Mode == TComsAlignment::CaCenter || Mode == TComsAlignment::CaMiddle;
    // The enclosing rectangle spans from the smallest start to the largest end.
    const QRectF rect = GetSelComsRect();
    // The target values are fixed before the loop, so components moved early do not shift the line
    // the later ones are aligned to.
    const double low = horizontal ? rect.left() : rect.top();
    const double extent = horizontal ? rect.width() : rect.height();
    // Centre and half size are rounded separately, halves going to the even number. With low 10
    // and extent 101 the centre is 60.5, so 60; a component 25 wide has a half of 12.5, so 12, and
    // goes to 48. Aligned right it would go to 10 + 101 - 25 = 86.
    const double centre = RoundHalfEven(low + extent / 2);
    auto cmd = std::make_unique<TPropertyCmd>();
    for (TFeskComponent* com : FSelItems) {
      const double size = horizontal ? com->Width() : com->Height();
      const double value = start ? low : middle ? centre - RoundHalfEven(size / 2) : low + extent - size;
      SetRecorded(*cmd, com, horizontal ? kPropX : kPropY, static_cast<float>(value));
      DispatchBoundsChange(com);
    }
    RecordOn(PageWorker(), std::move(cmd));
  }
  // Shared by both branches, since SetComsEqualSpace neither updates the selection display nor
  // reports the content change itself.
  UpdateWorkerSelection(true);
  ContentChanged(PageWorker(), TPageContentChangedType::CcComProperyChanged);
}

void TFeskGroup::SetComsEqualSpace(TComsAlignment Mode) {
  // With two components there is no middle one to place. This test comes before the check of the
  // mode, so a wrong mode raises the error only for three or more.
  if (FSelItems.size() <= 2) return;
  if (Mode != TComsAlignment::CaEqualSpaceHori && Mode != TComsAlignment::CaEqualSpaceVert) {
    RaiseErrorText(QStringLiteral("Invalid params."));
  }
  const bool horizontal = Mode == TComsAlignment::CaEqualSpaceHori;
  auto posOf = [horizontal](TFeskComponent* com) { return horizontal ? com->GetX() : com->GetY(); };
  auto sizeOf = [horizontal](TFeskComponent* com) { return horizontal ? com->Width() : com->Height(); };
  std::vector<TCenterRec> recs;
  float total = 0;
  for (TFeskComponent* com : FSelItems) {
    recs.push_back({com, posOf(com)});
    total += sizeOf(com);
  }
  // Components at the same position keep their selection order, which then decides which of them
  // is placed first.
  std::stable_sort(recs.begin(), recs.end(),
                   [](const TCenterRec& a, const TCenterRec& b) { return a.Pos < b.Pos; });
  const TCenterRec& first = recs.front();
  const TCenterRec& last = recs.back();
  // The summed sizes of the middle components alone.
  const float inner = total - (sizeOf(first.Com) + sizeOf(last.Com));
  // The free space between the outer two is shared by count - 1 gaps. With the first at 0 and 20
  // wide, a middle one 30 wide and the last at 100, the gap is (100 - 20 - 30) / 2 = 25 and the
  // middle one goes to 45. The gap is negative when the components do not fit. Rounding leaves its
  // remainder in the last gap: 100 over three gaps gives 33, 33 and 34.
  const float gap = static_cast<float>(RoundHalfEven(
      (last.Pos - (first.Pos + sizeOf(first.Com)) - inner) / static_cast<double>(recs.size() - 1)));
  const QString& name = horizontal ? kPropX : kPropY;
  auto cmd = std::make_unique<TPropertyCmd>();
  // The outer two join the command with equal old and new values, so undo and redo cover the whole
  // selection while these two stay where they are.
  cmd->AddPropValue(first.Com, name, first.Pos, first.Pos, false, false);
  cmd->AddPropValue(last.Com, name, last.Pos, last.Pos, false, false);
  for (size_t i = 1; i + 1 < recs.size(); ++i) {
    TFeskComponent* prev = recs[i - 1].Com;
    // The previous component has already been moved, so its live position is the base for this
    // one. The loop must therefore run in ascending order.
    SetRecorded(*cmd, recs[i].Com, name, posOf(prev) + sizeOf(prev) + gap);
    DispatchBoundsChange(recs[i].Com);
  }
  RecordOn(PageWorker(), std::move(cmd));
}

// Sizes.

void TFeskGroup::ChangeComsSize(TComsSizeMode Mode, float Value) {
  if (FSelItems.isEmpty()) return;
  const bool byValue = Mode == TComsSizeMode::CsByValueHori || Mode == TComsSizeMode::CsByValueVert;
  // Only the by-value modes look at Value, so the -1 passed with the other modes does not stop
  // them here.
  if (byValue && Value <= 0) return;
  const bool horizontal = IsHorizontal(Mode);
  auto sizeOf = [horizontal](TFeskComponent* com) { return horizontal ? com->Width() : com->Height(); };
  // The first selected component seeds the search for the smallest or largest size; the by-value
  // modes overwrite it.
  float size = sizeOf(FSelItems.first());
  switch (Mode) {
    case TComsSizeMode::CsShrikToSmallestHori:
    case TComsSizeMode::CsShrikToSmallestVert:
      for (TFeskComponent* com : FSelItems) size = std::min(size, sizeOf(com));
      break;
    case TComsSizeMode::CsGrowToLargestHori:
    case TComsSizeMode::CsGrowToLargestVert:
      for (TFeskComponent* com : FSelItems) size = std::max(size, sizeOf(com));
      break;
    case TComsSizeMode::CsByValueHori:
    case TComsSizeMode::CsByValueVert: {
      // The component furthest along the axis must still end inside the area.
      TFeskComponent* furthest = FSelItems.first();
      auto posOf = [horizontal](TFeskComponent* com) { return horizontal ? com->GetX() : com->GetY(); };
      // Furthest means the largest start position, not the largest end. As all the selected get
      // the same size, the others end inside the area whenever this one does.
      for (TFeskComponent* com : FSelItems) {
        if (posOf(com) > posOf(furthest)) furthest = com;
      }
      size = Value;
      if (IFeskPageWorker* worker = PageWorker()) {
        const QRectF area = worker->GetComsAvailablePositionArea();
        const float edge = static_cast<float>(horizontal ? area.right() : area.bottom());
        // With the edge at 1000, the furthest component at 900 and a Value of 200, the whole
        // selection gets the size 100. Without a worker there is no area and Value is used as
        // given.
        if (size + posOf(furthest) > edge) size = edge - posOf(furthest);
      }
      break;
    }
  }
  auto cmd = std::make_unique<TPropertyCmd>();
  for (TFeskComponent* com : FSelItems) {
    SetRecorded(*cmd, com, horizontal ? kPropWidth : kPropHeight, size);
    // Such a component gets the same number for its other dimension as well. Both changes are in
    // the same command, so one undo brings back both.
    if (com->IsProportionAlways()) SetRecorded(*cmd, com, horizontal ? kPropHeight : kPropWidth, size);
  }
  UpdateWorkerSelection(true);
  RecordOn(PageWorker(), std::move(cmd));
  ContentChanged(PageWorker(), TPageContentChangedType::CcComProperyChanged);
}

// Z-order.

int TFeskGroup::GetBringForwardStep() {
  const TFeskComList sel = SortedByZOrder(FSelItems);
  if (sel.isEmpty()) return 0;
  const QRectF rect = GetSelComsRect();
  const int top = sel.last()->ZOrder();
  // The z-order of the selection is used as an index into FItems, so the children must be numbered
  // without gaps. With six children, the selection on top at 2 and an overlapping child at 4, the
  // step is 2; without an overlap it is 6 - 1 - 2 = 3. Rectangles that only touch at an edge do
  // not count as overlapping.
  for (int i = top + 1; i < FItems.size(); ++i) {
    if (BoundsOf(FItems[i]).intersects(rect)) return FItems[i]->ZOrder() - top;
  }
  return static_cast<int>(FItems.size()) - 1 - top;
}

int TFeskGroup::GetBringBackwardStep() {
  const TFeskComList sel = SortedByZOrder(FSelItems);
  if (sel.isEmpty()) return 0;
  const QRectF rect = GetSelComsRect();
  const int bottom = sel.first()->ZOrder();
  // The mirror of the forward search, from the child just below the selection down to the first.
  // With the lowest selected at 4, an overlapping child at 2 gives -2, and no overlap gives -4.
  for (int i = bottom - 1; i >= 0; --i) {
    if (BoundsOf(FItems[i]).intersects(rect)) return FItems[i]->ZOrder() - bottom;
  }
  return -bottom;
}

void TFeskGroup::ChangeComsZOrder(TComsZOrderMode Mode) {
  if (FSelItems.isEmpty()) return;
  // The selection itself is put into z-order here; the copy below serves the moves and the undo
  // command.
  FSelItems = SortedByZOrder(FSelItems);
  const TFeskComList sel = FSelItems;
  const int bottom = sel.first()->ZOrder();
  const int top = sel.last()->ZOrder();
  // True when no unselected child lies between the selected ones, as with 3, 4 and 5: 5 - 3 + 1 =
  // 3. Such a block already at the end it is sent to has nowhere to go, so no undo step is made. A
  // selection with a gap still moves, even if it touches that end.
  const bool contiguous = top - bottom + 1 == sel.size();
  const bool upward = Mode == TComsZOrderMode::CzBringToFront || Mode == TComsZOrderMode::CzBringForward;
  if (contiguous && upward && top == FItems.size() - 1) return;
  if (contiguous && !upward && bottom == 0) return;

  // The old places must be noted before the first move; they match sel by index.
  std::vector<int> oldOrders;
  for (TFeskComponent* com : sel) oldOrders.push_back(com->ZOrder());
  auto cmd = std::make_unique<TOrderCmd>();
  // Set for the length of the moves and reset before the notification, so that the whole change is
  // announced once at the end.
  FIsStopZOrderChangedNotify = true;
  switch (Mode) {
    case TComsZOrderMode::CzBringToFront:
      // Going from the lowest up keeps the selected in their order among themselves, as each one
      // lands above those moved before it. Sending to back runs the other way for the same reason.
      for (TFeskComponent* com : sel) com->BringtoFrontSelf();
      break;
    case TComsZOrderMode::CzSendToBack:
      for (auto it = sel.crbegin(); it != sel.crend(); ++it) (*it)->SendToBackSelf();
      break;
    case TComsZOrderMode::CzBringForward: {
      // The step is worked out once, before anything moves, because it depends on the current
      // z-orders. The highest component then moves first, so that the lower ones do not push into
      // it; the backward case starts with the lowest.
      const int step = GetBringForwardStep();
      for (auto it = sel.crbegin(); it != sel.crend(); ++it) (*it)->BringForwardSelf(step);
      break;
    }
    case TComsZOrderMode::CzBringBackward: {
      const int step = GetBringBackwardStep();
      for (TFeskComponent* com : sel) com->SendBackwardSelf(step);
      break;
    }
  }
  // This can shift z-orders once more, so the new places are read for the command only afterwards.
  SetInvisualComsBringtoFront();
  // Undo moves them back in this order, which keeps every old place free.
  if (upward) {
    // If the children at 1 and 3 of five went to 3 and 4, putting the lower one back to 1 and then
    // the other to 3 restores the order. The other way round would leave them at 1 and 4.
    for (int i = 0; i < sel.size(); ++i) cmd->AddComponent(sel[i], oldOrders[i], sel[i]->ZOrder());
  } else {
    for (int i = static_cast<int>(sel.size()) - 1; i >= 0; --i) {
      cmd->AddComponent(sel[i], oldOrders[i], sel[i]->ZOrder());
    }
  }
  FIsStopZOrderChangedNotify = false;
  NotificationComsZOrderChanged();
  DispatchEvent(std::make_unique<TFeskGroupChangeComsZOrderMessage>(Mode), false);
  RecordOn(PageWorker(), std::move(cmd));
  ContentChanged(PageWorker(), TPageContentChangedType::CcComProperyChanged);
}

void TFeskGroup::MoveComToZOrder(TFeskComponent* ACom, int ToZOrder) {
  if (ACom == nullptr) return;
  ACom->DoChangeZOrder(ToZOrder, true);
  SetInvisualComsBringtoFront();
  // The flag is reset here whether or not a caller had set it, so a caller that wants it on must
  // set it again.
  FIsStopZOrderChangedNotify = false;
  NotificationComsZOrderChanged();
  // The message carries the place that was asked for, not one read back after the invisual
  // components were brought to the front.
  ACom->DispatchEvent(std::make_unique<TFeskComZOrderChangedMessage>(ToZOrder), false);
  ContentChanged(PageWorker(), TPageContentChangedType::CcComProperyChanged);
}

// Locks.

void TFeskGroup::LockComs() {
  if (FSelItems.isEmpty()) return;
  // Switching a lock changes the selection.
  const TFeskComList sel = FSelItems;
  auto locked = std::make_unique<TLockCmd>();
  auto unlocked = std::make_unique<TLockCmd>();
  // Only this command is given a type; the other keeps the default of TLockCmd.
  unlocked->SetLockType(TLockType::LtUnLock);
  for (TFeskComponent* com : sel) {
    // Each component is switched by its own state. With one locked and two unlocked components
    // selected, one ends unlocked and two end locked, which fills both commands.
    const bool lock = !com->Locked();
    com->SetIsLocked(lock, true);
    (lock ? locked : unlocked)->AddComponent(com, QString());
  }
  RecordLockSwitch(PageWorker(), std::move(locked), std::move(unlocked));
  if (IFeskPageWorker* worker = PageWorker()) worker->SetCurrentPageIsModified(true);
}

void TFeskGroup::LockComsSizeSwitch() {
  if (FSelItems.isEmpty()) return;
  const TFeskComList sel = FSelItems;
  auto locked = std::make_unique<TLockSizeCmd>();
  auto unlocked = std::make_unique<TLockSizeCmd>();
  unlocked->SetLockType(TLockType::LtUnLock);
  for (auto it = sel.crbegin(); it != sel.crend(); ++it) {
    TFeskComponent* com = *it;
    const bool lock = !com->SizeLocked();
    com->SetSizeLocked(lock);
    (lock ? locked : unlocked)->AddComponent(com, QString());
  }
  RecordLockSwitch(PageWorker(), std::move(locked), std::move(unlocked));
  // The selection frame may be missing, for example when there is no worker; the locks are
  // switched and recorded before this either way.
  if (IFeskPageWorker* worker = PageWorker(); worker != nullptr && worker->GetSelFrame() != nullptr) {
    worker->GetSelFrame()->Refresh();
  }
}

// Deletion.

void TFeskGroup::DeleteSelComs(bool IsAddUndo) {
  if (!CanDeleteChildCom()) return;
  // The first child alone decides. Children that carry a repeat ID are not deleted here: the
  // message hands over the selection, and neither a removal nor an undo step follows in this
  // method.
  if (!FItems.isEmpty() && !FItems.first()->RepeatID().isEmpty()) {
    DispatchEvent(std::make_unique<TFeskComRemovedFromRepeaterMessage>(FSelItems), false);
    return;
  }
  IFeskPageWorker* worker = PageWorker();
  // Measured over all the children while they are still there; after the removal the rectangle
  // could no longer be found.
  FEmptyPos = GetAvailableComsRect(FItems).topLeft();
  // The event and the removal notification both come before the first removal, so that receivers
  // still get existing components.
  BeforeDelComs(nullptr);
  FIsStopZOrderChangedNotify = true;
  NotificationComsRemove(FSelItems);
  // Some branches below free this group. The guarded pointer turns null then, which the end of the
  // method tests.
  const QPointer<TFeskGroup> self(this);
  // From the last selected to the first, each with its element as it is now.
  const auto removeSelected = [this](TDeleteCmd& cmd, bool autoUnGroup) {
    // A copy is walked, so that a removal may change FSelItems during the loop.
    const TFeskComList sel = FSelItems;
    for (auto it = sel.crbegin(); it != sel.crend(); ++it) {
      cmd.AddComponent(*it, ComXmlText(*it));
      InternalRemoveCom(*it, false, autoUnGroup);
    }
  };
  // The number of children left picks the branch. In an ordinary group, deleting two of five
  // leaves three and is a plain deletion; two of three leaves one and dissolves the group; two of
  // two leaves none and removes the group itself.
  const qsizetype staying = FItems.size() - FSelItems.size();
  if (staying == 0 && IsRootGroup()) {
    DeleteAllComs(false, IsAddUndo);
    // The root group, a group that may be empty and a group without a worker take the plain path
    // whatever is left, apart from an emptied root group, which is handled above. The later
    // branches need the worker.
    SelNone(true);
  } else if (staying > 1 || IsRootGroup() || FIsAllowEmpty || worker == nullptr) {
    auto cmd = std::make_unique<TDeleteCmd>();
    removeSelected(*cmd, true);
    if (IsAddUndo) RecordOn(worker, std::move(cmd));
    SelNone(true);
  } else if (staying == 0) {
    // The group goes as a whole; a parent that may not be empty and keeps
    // one child is dissolved in the same step.
    worker->EndEditGroup(this, false, nullptr);
    TFeskGroup* parent = ParentGroup();
    // Two children here means this group and one sibling, so the parent would be left with a
    // single child.
    if (parent != nullptr && !parent->IsRootGroup() && !parent->IsAllowEmpty() && parent->Items().size() == 2) {
      auto cmds = std::make_unique<TCmdArray>();
      auto deleted = std::make_unique<TDeleteCmd>();
      // The group is stored whole, with its children still inside, before it is deleted.
      // DeleteCom2 then runs without undo, because the array already records the deletion.
      deleted->AddComponent(this, ComXmlText(this));
      cmds->AddCommand(std::move(deleted));
      parent->DeleteCom2(this, false, false, false);
      parent->SelNone(true);
      DissolveRecorded(worker, parent, *cmds);
      if (IsAddUndo) RecordOn(worker, std::move(cmds));
    } else if (parent != nullptr) {
      // No second step has to be joined to this one, so DeleteCom2 records the deletion itself.
      parent->DeleteCom2(this, IsAddUndo, false, false);
      parent->SelNone(true);
    }
  } else {
    auto cmds = std::make_unique<TCmdArray>();
    auto deleted = std::make_unique<TDeleteCmd>();
    // Automatic ungrouping is off, as DissolveRecorded does it explicitly and places it in the
    // same undo step as the deletion.
    removeSelected(*deleted, false);
    cmds->AddCommand(std::move(deleted));
    DissolveRecorded(worker, this, *cmds);
    if (IsAddUndo) RecordOn(worker, std::move(cmds));
    ContentChanged(worker, TPageContentChangedType::CcComDeleted);
  }
  // Past here the group may be gone.
  if (self != nullptr && worker != nullptr && worker->GetActiveGroup() == self) {
    // The notification runs only when the group still exists and is still the active one.
    FIsStopZOrderChangedNotify = false;
    NotificationComsZOrderChanged();
  }
  ContentChanged(worker, TPageContentChangedType::CcComDeleted);
  // The active group may be another one by now, so it is asked for again instead of using this
  // group.
  if (worker != nullptr && worker->GetActiveGroup() != nullptr) worker->GetActiveGroup()->AdjustChildRect();
}

// Copy sheets.

QString TFeskGroup::GetComXmlDataSheet(TFeskComponent* ASourceCom) {
  if (ASourceCom == nullptr) return QString();
  return GetComSheetPacker().PackCopyData(PageWorker(), {ASourceCom});
}

QString TFeskGroup::GetComsXmlDataSheet(const TFeskComList& ASourceComList) {
  return GetComSheetPacker().PackCopyData(PageWorker(), ASourceComList);
}

QString TFeskGroup::GetSelComXmlDataSheets() { return GetComsXmlDataSheet(FSelItems); }

// Copies and imports.

void TFeskGroup::CloneCom(QPointF Offset) {
  if (FEditMode == TModeGroupEditMode::emCreateDeleteChildDeny) {
    RefreshSelectFrame();
    return;
  }
  // The sheet must be taken before the selection is cleared, as it is built from the selected
  // components.
  QString sheet = GetSelComXmlDataSheets();
  if (sheet.isEmpty()) return;
  SelNone(false);
  FIsStopZOrderChangedNotify = true;
  if (!RepeatID().isEmpty()) TComXmlHelper::RenewRepeatIDs(sheet);
  // The sources stay on the page, so their copies need IDs of their own.
  TComXmlHelper::RenewComIDsInXml(sheet, -1);
  // Declared outside the try block, so that the handler can reach the copies made before an error.
  TFeskComList created;
  try {
    CreateComItemsByXMLStr(sheet, &created, Offset, TCreateComFromXMLZOrderMode::zmReferenceEx, false);
    if (IFeskPageWorker* worker = PageWorker()) worker->ClearInvalidInteractiveTarget(created);
    // These additions notify nobody; SelCurrentItems makes the new selection take effect once all
    // the copies are in it.
    for (TFeskComponent* com : created) AddComToSelItems(com);
    NotificationComsAdd(created);
    SelCurrentItems();
    AddListComponentToAddCmd(created);
    DispatchEvent(std::make_unique<TFeskCreateComsFromXMLMessage>(
                      sheet, TCreateComFromXMLZOrderMode::zmForceEqualEx, Offset),
                  false);
  } catch (...) {
    // Copies nobody could undo must not stay behind.
    NotificationComsRemove(created);
    // The removal records nothing and does not dissolve the group, so the failed copy leaves no
    // undo step.
    for (TFeskComponent* com : created) InternalRemoveCom(com, false, false);
    SelNone(true);
    // The rethrow skips the reset at the end of the method, so the flag has to be cleared here
    // too.
    FIsStopZOrderChangedNotify = false;
    throw;
  }
  FIsStopZOrderChangedNotify = false;
}

void TFeskGroup::ImportCom(const QString& XMLDataStr, TFeskComList& List, QPointF Pos) {
  // List and the selection are cleared before any check, so a refused import returns an empty List
  // and leaves nothing selected.
  List.clear();
  SelNone(true);
  // FIsForceCreateChild lifts the ban on new children here; CloneCom does not look at it.
  if (FEditMode == TModeGroupEditMode::emCreateDeleteChildDeny && !FIsForceCreateChild) return;
  if (XMLDataStr.isEmpty()) return;
  if (!RepeatID().isEmpty() && !TFeskRepeater::ValidateInsertXML(XMLDataStr)) return;
  QString sheet = AdjustComsSheetToWorkSpace(XMLDataStr, PageWorker(), false,
                                             QPoint(RoundHalfEvenInt(Pos.x()), RoundHalfEvenInt(Pos.y())));
  // A text that cannot be fitted is left for the creation to refuse.
  if (sheet.isEmpty()) sheet = XMLDataStr;
  FIsStopZOrderChangedNotify = true;
  TComXmlHelper::RenewComIDsInXml(sheet, static_cast<int>(FItems.size()));
  // An item of a repeater is recognised by its type as well, so its new children get fresh repeat
  // IDs even when the item has none itself. Anywhere else repeat IDs are removed.
  if (!RepeatID().isEmpty() || TypeID() == QLatin1String("RepeaterItem")) {
    TComXmlHelper::RenewRepeatIDs(sheet);
  } else {
    TComXmlHelper::RemoveRepeatIDOutsideRepeater(sheet);
  }
  // Used on success and on error alike. List then holds whatever was created, and unlike in
  // CloneCom these components stay, selected and undoable.
  const auto finish = [&] {
    NotificationComsAdd(List);
    FIsStopZOrderChangedNotify = false;
    for (TFeskComponent* com : List) AddComToSelItems(com);
    SelCurrentItems();
    AddListComponentToAddCmd(List);
    DispatchEvent(std::make_unique<TFeskCreateComsFromXMLMessage>(
                      sheet, TCreateComFromXMLZOrderMode::zmForceEqual, QPointF(0, 0)),
                  false);
  };
  try {
    // The offset is zero because Pos already went into the fitting of the sheet above.
    CreateComItemsByXMLStr(sheet, &List, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmForceEqual, false);
    if (IFeskPageWorker* worker = PageWorker()) worker->ClearInvalidInteractiveTarget(List);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

TFeskComponent* TFeskGroup::ImportImage(const QString& URL, QPointF Pos, bool AddUndo) {
  // Created without undo, so that the add command below is made only after the URL is set.
  TFeskComponent* image = CreateNewCom(QStringLiteral("Image"), Pos, false, QString());
  if (image == nullptr) return nullptr;
  image->SetComponentPropValue(kPropURL, URL);
  image->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(kPropURL, URL, nullptr, false), false);
  if (AddUndo) AddComponentToAddCmd(image);
  return image;
}

QImage TFeskGroup::MakeScreenShotForSelComs() {
  if (FSelItems.isEmpty()) return QImage();
  // The list is copied before the selection is cleared, and its order makes higher components
  // paint over lower ones.
  const TFeskComList coms = SortedByZOrder(FSelItems);
  // No selection frame may show in the picture.
  SelNone(true);
  const QRectF rect = GetAvailableComsRect(coms);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the picture is made at scale 1.
  const qreal scale = screen != nullptr ? screen->devicePixelRatio() : 1;
  QImage image(QSize(RoundHalfEvenInt(rect.width() * scale), RoundHalfEvenInt(rect.height() * scale)),
               QImage::Format_ARGB32_Premultiplied);
  // A rectangle without width or height, or a failed allocation, gives a null image.
  if (image.isNull()) return QImage();
  // A new QImage has undefined pixels, so the gaps between the components would show random
  // content without this.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  try {
    for (TFeskComponent* com : coms) {
      // Positions are taken relative to the joint rectangle and then scaled. With the rectangle
      // starting at (10, 10) and scale 2, a component at (30, 40) is painted at (40, 60).
      PaintControlTo(com, painter, QRectF((com->Position() - rect.topLeft()) * scale, com->Size() * scale));
    }
  } catch (const std::exception&) {
    // A half-painted picture is not handed out. The painter was declared after the image, so it is
    // destroyed first on this early return.
    return QImage();
  }
  painter.end();
  return image;
}

}  // namespace tavlo
