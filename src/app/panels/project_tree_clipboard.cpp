// The project tree's own clipboard of items (copy, cut, paste, copy to, move
// to) and the dragging of items inside the tree and of pages from the trash.

#include <QGuiApplication>

#include "app/dialogs/project_paste_dialog.h"
#include "app/panels/project_tree.h"
#include "document/clone_node_hubs.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

// A null node is neither a page nor the root, here and in IsClipboardRoot. The paste code treats
// whatever fails this test as a container that takes items inside itself.
bool IsClipboardPage(const TFeskAbstractNode* ANode) {
  return ANode != nullptr && ANode->NodeDataType() == TNodeDataType::ndtPageData;
}
bool IsClipboardRoot(const TFeskAbstractNode* ANode) {
  return ANode != nullptr && ANode->NodeDataType() == TNodeDataType::ndtMainModuleData;
}

// The node's pages, itself included.
int PagesIn(const TFeskAbstractNode* ANode) {
  int count = IsClipboardPage(ANode) ? 1 : 0;
  for (const TFeskAbstractNode* child : ANode->AllNodeItems()) count += PagesIn(child);
  return count;
}

// Adds up whole subtrees: a page with three childless child pages counts 4 and a folder with two
// such pages counts 2, so both together give 6. An item listed along with its own ancestor would
// be counted twice.
int PagesIn(const TFeskTreeViewItemList& AItems) {
  int count = 0;
  for (const TFeskTreeViewItem* item : AItems) count += PagesIn(item->DataSource());
  return count;
}

// True when AItem lies strictly inside AOuter's subtree.
bool LiesInside(const TFeskTreeViewItem* AItem, const TFeskTreeViewItem* AOuter) {
  // The walk starts at the parent, so an item does not lie inside itself, and a null AItem gives
  // false.
  for (const TFeskTreeViewItem* up = AItem != nullptr ? AItem->ParentItem() : nullptr; up != nullptr;
       up = up->ParentItem()) {
    if (up == AOuter) return true;
  }
  return false;
}

// Status, busy notice, wait cursor and repaints of one paste, all undone on every way out.
class TPasteScope {
 public:
  // Sets psPasting first, which makes IsRunningWorker true and so turns off the copy, cut and
  // paste rules while a paste is under way.
  TPasteScope(TFeskSimpleProjectTree* ATree, TFeskMessageID ANotice, bool AShowNotice) : FTree(ATree) {
    FTree->SetProjectStatus(TProjectStatus::psPasting);
    FTree->setUpdatesEnabled(false);
    if (AShowNotice) {
      // Remembers whether a notice really came up, so that the destructor releases only one that
      // this scope opened.
      FNotice = TPopInfo::ShowPopInfo(CurrentModalOrMainForm(), MessageStrs()[ANotice]) != nullptr;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  // Runs on normal exit and during unwinding alike. The paste methods keep the scope in an inner
  // block, so that repaints are on again before their final doItemsLayout.
  ~TPasteScope() {
    QGuiApplication::restoreOverrideCursor();
    if (FNotice) TPopInfo::ReleaseSelf();
    FTree->setUpdatesEnabled(true);
    FTree->SetProjectStatus(TProjectStatus::psNormal);
    FTree->setFocus();
  }
  TPasteScope(const TPasteScope&) = delete;
  TPasteScope& operator=(const TPasteScope&) = delete;

 private:
  TFeskSimpleProjectTree* FTree;
  bool FNotice = false;
};

}  // namespace

// --- rules ----------------------------------------------------------------

bool TFeskProjectTree::CanCopy() {
  if (IsRunningWorker() || CurrentClickItem() == nullptr) return false;
  TFeskTreeViewItemList list;
  if (!SiblingsSorted(list)) return false;
  for (const TFeskTreeViewItem* item : list) {
    if (IsRootItem(item)) return false;
  }
  return true;
}

// Copying without children is offered only when it differs from a branch copy: the selection must
// be sibling pages and at least one of them must have children. A single childless page gives
// false, as does a selection with a folder in it.
bool TFeskProjectTree::CanSingleCopy() {
  if (IsRunningWorker() || CurrentClickItem() == nullptr || MultiSelected().isEmpty()) return false;
  bool hasChildren = false;
  for (const TFeskTreeViewItem* item : MultiSelected()) {
    if (item->parent() != MultiSelected().first()->parent() || !IsClipboardPage(item->DataSource())) return false;
    if (!item->DataSource()->AllNodeItems().isEmpty()) hasChildren = true;
  }
  return hasChildren;
}

bool TFeskProjectTree::CanCopyTo() { return CanCopy() && (!IsTeam() || IsSelectionEditable()); }

bool TFeskProjectTree::CanCut() {
  if (!CanCopy()) return false;
  if (!IsTeam()) return true;
  // In a team project a cut changes the old parent as well as the items, so both must be editable.
  // Only the first item's parent is tested, which covers the rest as long as they are siblings.
  return IsParentEditable(MultiSelected().first()->DataSource()) && IsSelectionEditable();
}

bool TFeskProjectTree::CanPaste() {
  TFeskTreeViewItem* click = CurrentClickItem();
  if (IsRunningWorker() || click == nullptr || ClipboardType() == TClipboardType::CtNone) return false;
  const TFeskTreeViewItemList& clipboard = ClipboardList();
  if (clipboard.isEmpty()) return false;
  for (const TFeskTreeViewItem* item : clipboard) {
    // The paste code takes one old parent for the whole list, so items that no longer share a
    // parent block the paste.
    if (item->parent() != clipboard.first()->parent()) return false;
    // Pasting into a descendant of a clipboard item would put a branch inside itself. Pasting onto
    // the item itself is refused only for a cut; a copy may land there, for example to duplicate a
    // page beside itself.
    if (LiesInside(click, item)) return false;
    if (ClipboardType() == TClipboardType::CtCut && item == click) return false;
  }
  if (!IsTeam()) return true;
  const TFeskAbstractNode* node = click->DataSource();
  if (IsClipboardRoot(node)) return true;
  // A folder receives the items itself, so the user must hold it. For a page the items land beside
  // it, and the page's parent is what has to be editable.
  if (!IsClipboardPage(node)) return Holds(node);
  return IsParentEditable(node);
}

// --- copy, cut, paste ------------------------------------------------------

void TFeskProjectTree::Copy(bool ACopyBranch) {
  if (!CanCopy()) return;
  // The snapshot has to come before the next line, because the clipboard is filled from
  // InternalMultiSelected and not from the live selection.
  SnapshotSelection();
  SetClipboardList(InternalMultiSelected(), ACopyBranch ? TClipboardType::CtCopyBranch : TClipboardType::CtCopySingle);
}

void TFeskProjectTree::Cut() {
  if (!CanCut()) return;
  SnapshotSelection();
  SetClipboardList(InternalMultiSelected(), TClipboardType::CtCut);
}

void TFeskProjectTree::Paste() {
  if (!CanPaste()) return;
  // The mode recorded by Copy or Cut, not the present selection, decides whether nodes are cloned
  // or moved.
  switch (ClipboardType()) {
    case TClipboardType::CtCopyBranch:
      DoPasteCopy(true);
      break;
    case TClipboardType::CtCopySingle:
      DoPasteCopy(false);
      break;
    case TClipboardType::CtCut:
      DoPasetCut();
      break;
    case TClipboardType::CtNone:
      break;
  }
}

// Works in two passes: first all nodes are cloned and added to the target node, then their tree
// items are made. Items are inserted at consecutive places, so with AIndex 3 and two sources they
// land at 3 and 4.
TFeskTreeViewItemList TFeskProjectTree::CloneItemsInto(const TFeskTreeViewItemList& ASources, bool ABranch,
                                                       TFeskTreeViewItem* ATarget, int AIndex) {
  TFeskAbstractNode* targetNode = ATarget->DataSource();
  TFeskNodeList clones;
  TFeskTreeViewItemList created;
  try {
    TFeskCloneNodeHubs* hubs = FProjectManager->GetDocument()->GetCloneHubs();
    // BeforeClone and AfterClone bracket the whole batch, so nodes cloned together share one
    // bracket. The inner catch closes it before the error travels on to the cleanup.
    hubs->BeforeClone();
    try {
      for (TFeskTreeViewItem* item : ASources) {
        std::unique_ptr<TFeskAbstractNode> clone = item->DataSource()->Clone(ABranch, true);
        if (!clone) throw Exception(QStringLiteral("Page Item is nil"));
        if (IsTeam()) clone->SetLockInfoIsMine();
        TFeskAbstractNode* raw = clone.release();
        // The raw pointer is recorded before AddNode, so that the cleanup below also reaches a
        // node whose adding failed.
        clones.append(raw);
        targetNode->AddNode(raw, true, true);
      }
    } catch (...) {
      hubs->AfterClone();
      throw;
    }
    hubs->AfterClone();
    for (TFeskAbstractNode* clone : clones) {
      TFeskTreeViewItem* item = CreatePageItem(clone, ATarget, AIndex < 0 ? -1 : AIndex++, nullptr, false);
      item->setExpanded(false);
      item->CalcShowText();
      created.append(item);
    }
  } catch (...) {
    // Items go before nodes, because each item refers to its node as its data source.
    for (TFeskTreeViewItem* item : created) delete item;
    for (TFeskAbstractNode* clone : clones) targetNode->RemoveNode(clone, true);
    throw;
  }
  // Locks are requested only once everything has been made, so a failed clone asks the service for
  // nothing.
  for (TFeskTreeViewItem* item : created) RequestNewNodeLocks(item, true);
  return created;
}

void TFeskProjectTree::DoPasteCopy(bool ABranch) {
  // A copy of the list, so sorting it leaves the clipboard as it was. This method does not clear
  // the clipboard, and the same copy can be pasted again.
  TFeskTreeViewItemList sources = ClipboardList();
  {
    // A single copy clones just the listed items, while a branch copy clones their subtrees too.
    // Two pages with three childless child pages each count as 2 or as 8, and that number decides
    // whether the busy notice appears.
    const int pages = ABranch ? PagesIn(sources) : static_cast<int>(sources.size());
    TPasteScope scope(this, TFeskMessageID::msgProjectCopyingPage, IsLargeOperation(pages));
    // The open page's edits belong in what is copied.
    FProjectManager->Events()->DoProjectPageChangeEvent(GetCurrentOpenPage(), TPageChangeMode::PmOnlySave);
    // With several items selected, the clones go after the last one in the selection list; the
    // click item only serves when nothing is selected.
    TFeskTreeViewItem* anchor = MultiSelected().isEmpty() ? CurrentClickItem() : MultiSelected().last();
    TFeskTreeViewItem* target = anchor;
    int index = -1;
    // When the click item is a page, the clones become siblings right after the anchor: an anchor
    // at index 2 gives index 3. Otherwise index stays -1 and they are appended inside the anchor.
    if (IsClipboardPage(CurrentClickItem()->DataSource()) && anchor->ParentItem() != nullptr) {
      target = anchor->ParentItem();
      index = anchor->Index() + 1;
    }
    SortItemsByIndex(sources, true);
    try {
      const TFeskTreeViewItemList created = CloneItemsInto(sources, ABranch, target, index);
      SelectItems(created);
      // Only a single pasted page is opened; a folder or a group of items is merely selected.
      if (created.size() == 1 && IsClipboardPage(created.first()->DataSource())) SetOpenItem(created.first());
      SetCurrentClickItem(Selected());
    } catch (...) {
      TFeskLogger::Submit(QStringLiteral("TFeskProjectTree.DoPasteCopy"));
      TAlert::Ok(MessageStrs()[TFeskMessageID::msgProjectClonePageError]);
    }
    UpdatePageItemIndex();
    UpdatePageIndexTile();
  }
  doItemsLayout();
}

// Each placed item becomes the predecessor of the next, which keeps the list's order. With
// children A, B, C, D, putting A and B after C first computes 3 for A, lowered to 2, giving B, C,
// A, D; B then also goes to 2, giving C, A, B, D. AAfter must not be one of AItems.
void TFeskProjectTree::PlaceItems(const TFeskTreeViewItemList& AItems, TFeskTreeViewItem* AParent,
                                  TFeskTreeViewItem* AAfter, bool AAppend) {
  TFeskTreeViewItem* previous = AAfter;
  for (TFeskTreeViewItem* item : AItems) {
    int at = -1;
    if (!AAppend) {
      if (previous != nullptr) {
        at = previous->Index() + 1;
        // Taking the item out first moves everything after it up by one.
        if (item->ParentItem() == AParent && item->Index() < at) --at;
      } else {
        at = 0;
      }
    }
    MoveItem(item, AParent, at);
    previous = item;
  }
}

void TFeskProjectTree::DoPasetCut() {
  TFeskTreeViewItemList moved = ClipboardList();
  {
    TPasteScope scope(this, TFeskMessageID::msgProjectMovingPage, IsLargeOperation(PagesIn(moved)));
    TFeskTreeViewItem* click = CurrentClickItem();
    // Clicking a page means "right after this page, in its parent", while clicking a folder or the
    // root means "append inside it". The target and both placing arguments below follow from this
    // one flag.
    const bool positionCounts = IsClipboardPage(click->DataSource()) && click->ParentItem() != nullptr;
    TFeskTreeViewItem* target = positionCounts ? click->ParentItem() : click;
    TFeskTreeViewItem* oldParent = moved.first()->ParentItem();
    SortItemsByIndex(moved, true);
    QList<int> oldIndexes;
    // Recorded after sorting and before the first move, so that oldIndexes[i] belongs to moved[i]
    // if the places have to be restored.
    for (const TFeskTreeViewItem* item : moved) oldIndexes.append(item->Index());
    try {
      PlaceItems(moved, target, positionCounts ? click : nullptr, !positionCounts);
      for (TFeskTreeViewItem* item : moved) {
        // A move within the same parent changes only the item order, so the node is reparented
        // only when its parent really differs.
        if (item->DataSource()->ParentNode() != target->DataSource()) item->DataSource()->MoveToParent(target->DataSource());
        item->DataSource()->SetIsModified(true);
      }
      target->DataSource()->SetIsModified(true);
      if (oldParent != nullptr) oldParent->DataSource()->SetIsModified(true);
      SelectItems(moved);
    } catch (...) {
      // Back to the recorded places, nodes included.
      for (int i = 0; i < moved.size(); ++i) {
        // Going through the list in sorted order matters: with B and D taken from A, B, C, D, E,
        // putting B back at 1 first makes index 3 correct for D.
        MoveItem(moved[i], oldParent, oldIndexes[i]);
        if (oldParent != nullptr && moved[i]->DataSource()->ParentNode() != oldParent->DataSource()) {
          moved[i]->DataSource()->MoveToParent(oldParent->DataSource());
        }
      }
      doItemsLayout();
      TFeskLogger::Submit(QStringLiteral("TFeskProjectTree.DoPasetCut"));
      TAlert::Ok(MessageStrs()[TFeskMessageID::msgProjectMovePageError]);
    }
    // A cut is pasted once.
    ClearClipboard();
    UpdatePageItemIndex();
    UpdatePageIndexTile();
  }
  doItemsLayout();
}

void TFeskProjectTree::PasteFromDialog(TClipboardType AType) {
  TFrmProjectPaste dialog(CurrentModalOrMainForm(), AType, this);
  if (dialog.ShowModal() == QDialog::Accepted && !dialog.ID().isEmpty()) {
    TFeskAbstractNode* node = FProjectManager->GetDocument()->FindNodeByID(dialog.ID());
    if (TFeskTreeViewItem* item = node != nullptr ? FindTreeViewItem(node) : nullptr) {
      // DoPasteCopy prefers the last selected item over the click item, so the selection is
      // emptied to make the item chosen in the dialog the anchor. DoPasetCut looks at the click
      // item alone and needs no such step.
      if (AType == TClipboardType::CtCopyBranch) ClearSelection();
      SetCurrentClickItem(item);
      Paste();
    }
  }
  // Clears on cancel as well, so an abandoned CopyTo or MoveTo leaves nothing behind for a later
  // Paste.
  ClearClipboard();
}

void TFeskProjectTree::CopyTo() {
  if (!CanCopyTo()) return;
  Copy(true);
  PasteFromDialog(TClipboardType::CtCopyBranch);
}

void TFeskProjectTree::MoveTo() {
  if (!CanCut()) return;
  Cut();
  PasteFromDialog(TClipboardType::CtCut);
}

// --- drag and drop ----------------------------------------------------------

bool TFeskProjectTree::CanStartDrag() const {
  const TFeskTreeViewItemList& dragged = InternalMultiSelected();
  if (dragged.isEmpty() || IsRootItem(dragged.first())) return false;
  if (dragged.size() > kMaxDragCount) {
    QString text = MessageStrs()[TFeskMessageID::msgProjectDragCountMoreThanSizeAlert];
    TAlert::Ok(text.replace(QStringLiteral("%d"), QString::number(kMaxDragCount)));
    return false;
  }
  if (!IsTeam()) return true;
  const TFeskAbstractNode* first = dragged.first()->DataSource();
  if (IsClipboardRoot(first)) return false;
  // A team drag takes the items out of their parent, so the parent must be the root folder or held
  // by the user. The loop below then asks the same of each dragged item.
  if (!IsClipboardRoot(first->ParentNode()) && !Holds(first->ParentNode())) {
    TToast::ShowToast(MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreeCannotMoveByParentLock]);
    return false;
  }
  for (const TFeskTreeViewItem* item : dragged) {
    if (!Holds(item->DataSource())) {
      TToast::ShowToast(MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreeCannotMoveByLock]);
      return false;
    }
  }
  return true;
}

bool TFeskProjectTree::CanDrop() {
  const TDragData& data = DragData();
  if (data.ParentItem == nullptr || data.DestItem == nullptr) return false;
  if (data.DragList != nullptr) {
    if (data.DragList->isEmpty()) return false;
    for (const TFeskTreeViewItem* item : *data.DragList) {
      // Refuses a drop that would put an item into itself or its own subtree, or place it relative
      // to itself. PlaceItems relies on the last point, since it reads the destination's index
      // while moving.
      if (item == data.ParentItem || LiesInside(data.ParentItem, item) || item == data.DestItem) return false;
    }
  } else if (data.DragNode == nullptr) {
    return false;
  }
  if (!IsTeam()) return true;
  const TFeskAbstractNode* dest = data.DestItem->DataSource();
  const TFeskAbstractNode* parent = data.ParentItem->DataSource();
  if (IsClipboardRoot(dest) || IsClipboardRoot(parent)) return true;
  // The marker tells which node gains a child: the destination for DmEnter, its parent for
  // DmAfter. With other markers the code throws, but only in a team project and away from the root
  // folder.
  if (data.DragMarker == TDragMarker::DmEnter) return Holds(dest);
  if (data.DragMarker == TDragMarker::DmAfter) return Holds(parent);
  throw Exception(QStringLiteral("UnKnown Error."));
}

void TFeskProjectTree::DoDrop(const TDragData& ASource) {
  // A node without a list comes from the trash and is cloned into the tree; a list holds items of
  // this tree, which are moved.
  if (ASource.DragNode != nullptr && ASource.DragList == nullptr) {
    RestoreDroppedNode(ASource.DragNode, ASource);
    return;
  }
  if (ASource.DragList == nullptr || ASource.DragList->isEmpty()) return;
  TFeskTreeViewItemList dragged = *ASource.DragList;
  SortItemsByIndex(dragged, true);
  TFeskTreeViewItem* dest = ASource.DestItem;
  TFeskTreeViewItem* parent = ASource.ParentItem;
  TFeskTreeViewItem* oldParent = dragged.first()->ParentItem();
  QList<int> oldIndexes;
  for (const TFeskTreeViewItem* item : dragged) oldIndexes.append(item->Index());
  setUpdatesEnabled(false);
  try {
    if (ASource.DragMarker == TDragMarker::DmAfter) {
      // After the parent itself means append; after another item means directly behind it.
      PlaceItems(dragged, parent, dest == parent ? nullptr : dest, dest == parent);
    } else {
      // Entering an expanded item puts the dragged ones first among its children, entering a
      // collapsed one appends them.
      PlaceItems(dragged, parent, nullptr, !dest->isExpanded());
    }
  } catch (...) {
    // Only items need restoring here, because the nodes are not reparented until AfterItemsMoved.
    ReinsertItems(oldParent, dragged, oldIndexes);
    setUpdatesEnabled(true);
    throw;
  }
  if (oldParent != nullptr && oldParent->childCount() == 0) oldParent->setExpanded(false);
  setUpdatesEnabled(true);
  AfterItemsMoved(dragged, parent);
  SelectItems(dragged);
  doItemsLayout();
}

void TFeskProjectTree::AfterItemsMoved(const TFeskTreeViewItemList& AItems, TFeskTreeViewItem* AParentItem) {
  for (TFeskTreeViewItem* item : AItems) {
    if (item->DataSource()->ParentNode() != AParentItem->DataSource()) item->DataSource()->MoveToParent(AParentItem->DataSource());
    item->DataSource()->SetIsModified(true);
  }
  AParentItem->DataSource()->SetIsModified(true);
  UpdatePageItemIndex();
  UpdatePageIndexTile();
  if (topLevelItemCount() > 0) TopItem(0)->CalcShowText();
  // CanPaste needs the clipboard's items to share a parent and to lie outside the target, and a
  // drag can change both, so a pending copy or cut is dropped.
  ClearClipboard();
}

void TFeskProjectTree::RestoreDroppedNode(TFeskAbstractNode* ANode, const TDragData& ASource) {
  // The entry that leaves the trash is the one dropped, named now.
  const QString droppedID = ANode->ID();
  TFeskTreeViewItem* parent = ASource.ParentItem;
  TFeskTreeViewItem* dest = ASource.DestItem;
  TFeskCloneNodeHubs* hubs = FProjectManager->GetDocument()->GetCloneHubs();
  hubs->BeforeClone();
  std::unique_ptr<TFeskAbstractNode> clone;
  try {
    clone = ANode->Clone(true, true);
  } catch (...) {
    hubs->AfterClone();
    throw;
  }
  hubs->AfterClone();
  if (!clone) throw Exception(QStringLiteral("Page Item is nil"));
  if (IsTeam()) clone->SetLockInfoIsMine();
  TFeskAbstractNode* raw = clone.release();
  parent->DataSource()->AddNode(raw, true, true);
  // The item is first appended and then moved if the drop asked for a definite place: behind dest,
  // or first in an expanded dest. In the other cases it stays last.
  TFeskTreeViewItem* item = CreatePageItem(raw, parent, -1, nullptr, false);
  RequestNewNodeLocks(item, true);
  if (ASource.DragMarker == TDragMarker::DmAfter && dest != parent) {
    PlaceItems({item}, parent, dest, false);
  } else if (ASource.DragMarker == TDragMarker::DmEnter && dest->isExpanded()) {
    PlaceItems({item}, parent, nullptr, false);
  }
  UpdatePageItemIndex();
  UpdatePageIndexTile();
  doItemsLayout();
  // Passes the ID of the trash entry, since the clone in the tree has a new one. ANode is not used
  // after this call, so the handler may remove it.
  if (OnTrashNodeRestored) OnTrashNodeRestored(droppedID);
  if (IsClipboardPage(raw)) SetOpenItem(item);
}

}  // namespace tavlo
