// The mind map's editing actions: new pages and folders, delete, copy, cut,
// paste, rename, and restoring a page from the trash list. Each works on the
// worker's own tree only and marks the worker modified.

#include <QTimer>
#include <vector>

#include "document/page_tree.h"
#include "document/project_manager.h"
#include "flowchart/mindmap/diagram_worker.h"
#include "flowchart/mindmap/mind_map_node.h"
#include "foundation/assertions.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"

namespace tavlo::mindmap {

namespace {

// Least time, in milliseconds, between adding a sibling page and opening its title editor;
// NewSiblingTimerTick counts up to it.
constexpr int kNewSiblingEditDelayMs = 400;

// Children before their parent.
void CollectPostOrder(TNode* ANode, std::vector<TNode*>& AList) {
  // The whole list is built before a node is removed, so the loops over Items() are not disturbed
  // by Detach. For A with children B and C, and D under B, the list is D, B, C, A.
  for (TNode* child : ANode->Items()) CollectPostOrder(child, AList);
  AList.push_back(ANode);
}

// Gathers page IDs from the branch, ANode included. A node that fails the test adds no ID itself,
// but its children are still visited, so a source page below a module is found.
void CollectSourcePages(const TNode* ANode, QStringList& AIDs) {
  if (ANode->IsSourceNode() && ANode->IsPage()) AIDs.append(ANode->PageID());
  for (const TNode* child : ANode->Items()) CollectSourcePages(child, AIDs);
}

// Unlinks both directions: the parent's list and the node's own parent pointer. A node without a
// parent is accepted, which the clean-up in PasteCopies relies on.
void Detach(TNode* ANode) {
  if (TNode* parent = ANode->ParentNode()) parent->Items().removeAll(ANode);
  ANode->SetParentNode(nullptr);
}

}  // namespace

bool TDiagramWorker::CanNewChild() { return FProjectManager != nullptr && SelNode() != nullptr; }

// The root has no parent and so can have no sibling. Delete, copy and cut reuse this test, which
// keeps the root out of them as well.
bool TDiagramWorker::CanNewSibling() {
  return FProjectManager != nullptr && SelNode() != nullptr && SelNode()->ParentNode() != nullptr;
}

bool TDiagramWorker::CanDelete() { return CanNewSibling(); }

bool TDiagramWorker::CanCopy() { return CanNewSibling(); }

bool TDiagramWorker::CanCut() { return CanNewSibling(); }

// Every clipboard node must accept the selection as a target: one that reports it as its child
// blocks the paste, since a branch hung below itself would make a loop. This holds for copies as
// well as for cut nodes.
bool TDiagramWorker::CanPaste() {
  TNode* selected = SelNode();
  if (selected == nullptr || FClipboardList.isEmpty()) return false;
  for (const TNode* node : FClipboardList) {
    if (node->IsChild(selected)) return false;
  }
  return true;
}

bool TDiagramWorker::CanRename() { return SelNode() != nullptr && SelNode()->ParentNode() != nullptr; }

bool TDiagramWorker::CanExecuteAction(TMindMapAction AAction) {
  switch (AAction) {
    case TMindMapAction::maNewChild:
    case TMindMapAction::maNewChildModul:
      return CanNewChild();
    case TMindMapAction::maNewSibling:
    case TMindMapAction::maNewSiblingModul:
      return CanNewSibling();
    case TMindMapAction::maDelete:
      return CanDelete();
    case TMindMapAction::maCopy:
      return CanCopy();
    case TMindMapAction::maCut:
      return CanCut();
    case TMindMapAction::maPasteChild:
      return CanPaste();
    case TMindMapAction::maRename:
      return CanRename();
  }
  // Reached only by a value that matches none of the cases, as each case returns.
  RaiseUnknownError();
}

void TDiagramWorker::ExecuteAction(TMindMapAction AAction) {
  switch (AAction) {
    case TMindMapAction::maNewChild:
      NewChildNode();
      return;
    case TMindMapAction::maNewSibling:
      NewSiblingNode();
      return;
    case TMindMapAction::maNewChildModul:
      NewChildModul();
      return;
    case TMindMapAction::maNewSiblingModul:
      NewSiblingModul();
      return;
    case TMindMapAction::maDelete:
      DeleteNode();
      return;
    case TMindMapAction::maCopy:
      Copy();
      return;
    case TMindMapAction::maCut:
      Cut();
      return;
    case TMindMapAction::maPasteChild:
      PasteChild();
      return;
    case TMindMapAction::maRename:
      Rename();
      return;
  }
  RaiseUnknownError();
}

TNode* TDiagramWorker::AddChildPage(TNode* ANode) {
  return CreateNode(ANode, MessageStrs()[TFeskMessageID::msgPage], TNodeDataType::ndtPageData);
}

TNode* TDiagramWorker::AddChildModule(TNode* ANode) {
  return CreateNode(ANode, MessageStrs()[TFeskMessageID::msgModule], TNodeDataType::ndtModuleData);
}

// A new sibling goes last among its parent's children, not right after ANode.
TNode* TDiagramWorker::AddSiblingPage(TNode* ANode) { return AddChildPage(ANode->ParentNode()); }

// ANode must have a parent, since the new node is created under it; callers check CanNewSibling
// first.
TNode* TDiagramWorker::AddSiblingModule(TNode* ANode) { return AddChildModule(ANode->ParentNode()); }

TNode* TDiagramWorker::NewChildNode() {
  if (!CanNewChild()) return nullptr;
  // A new node ends a pending copy or cut, and the cut mark goes with it.
  ClearClipboard();
  TNode* node = AddChildPage(SelNode());
  SetIsModified(true);
  // The node is placed before it is selected and its title editor opened.
  ArrangeNodes();
  SetSel(node);
  FLastClickNode = nullptr;
  node->SetIsEditTitle(true);
  return node;
}

TNode* TDiagramWorker::NewChildModul() {
  if (!CanNewChild()) return nullptr;
  ClearClipboard();
  TNode* node = AddChildModule(SelNode());
  SetIsModified(true);
  ArrangeNodes();
  SetSel(node);
  FLastClickNode = nullptr;
  node->SetIsEditTitle(true);
  return node;
}

// Unlike NewSiblingNode, this opens the title editor at once, without the timer.
TNode* TDiagramWorker::NewSiblingModul() {
  if (!CanNewSibling()) return nullptr;
  ClearClipboard();
  TNode* node = AddSiblingModule(SelNode());
  SetIsModified(true);
  ArrangeNodes();
  SetSel(node);
  FLastClickNode = nullptr;
  node->SetIsEditTitle(true);
  return node;
}

// Enter makes the sibling page: its editor opens once the key is over, through
// the new-sibling timer.
TNode* TDiagramWorker::NewSiblingNode() {
  if (!CanNewSibling()) return nullptr;
  ClearClipboard();
  TNode* node = AddSiblingPage(SelNode());
  SetIsModified(true);
  ArrangeNodes();
  SetSel(node);
  FLastClickNode = nullptr;
  // The count restarts with each new sibling, and start() restarts a running timer, so a second
  // Enter within the delay makes the wait begin again for the newer node.
  FNewSiblingNodeTimerTag = 0;
  FNewSiblingNodeTimerNode = node;
  FNewSiblingNodeTimer->start();
  return node;
}

// Adds up whole intervals until the delay is reached. With an interval of 100 ms, the first three
// ticks stop at 300 and the fourth, at 400, opens the editor.
void TDiagramWorker::NewSiblingTimerTick() {
  FNewSiblingNodeTimerTag += FNewSiblingNodeTimer->interval();
  if (FNewSiblingNodeTimerTag < kNewSiblingEditDelayMs) return;
  TNode* node = FNewSiblingNodeTimerNode;
  // The timer state is reset before the editor opens, so the wait is over whether or not the node
  // is still selected.
  FNewSiblingNodeTimer->stop();
  FNewSiblingNodeTimerTag = 0;
  FNewSiblingNodeTimerNode = nullptr;
  // If the selection has moved on meanwhile, the editor stays closed rather than opening on a node
  // the user has left.
  if (node != nullptr && SelNode() == node) node->SetIsEditTitle(true);
}

void TDiagramWorker::DeleteNode() {
  if (!CanDelete()) return;
  // Must come before the nodes are released: the clipboard holds plain node pointers, and clearing
  // it writes the cut mark on each of them.
  ClearClipboard();
  TNode* node = SelNode();
  // A branch with source nodes goes through doRecycleNode, which reports their page IDs; a branch
  // without them is just removed.
  if (node->IsSourceNode() || node->ChildIsSourceNode()) {
    doRecycleNode(node);
  } else {
    DeleteSubtree(node);
  }
}

// The IDs are collected and handed over while the branch still exists, because DeleteSubtree
// releases the nodes they are read from.
void TDiagramWorker::doRecycleNode(TNode* ANode) {
  QStringList ids;
  CollectSourcePages(ANode, ids);
  if (FOnRecycleNode) FOnRecycleNode(ids);
  DeleteSubtree(ANode);
}

void TDiagramWorker::DeleteSubtree(TNode* ANode) {
  // Kept now because Detach clears the parent pointer, and the parent becomes the selection
  // afterwards.
  TNode* parent = ANode->ParentNode();
  AssertTrue(parent != nullptr, QStringLiteral("The root cannot be deleted"));
  std::vector<TNode*> doomed;
  CollectPostOrder(ANode, doomed);
  // Children go first, so each node's parent is still alive when Detach edits its list.
  for (TNode* node : doomed) {
    Detach(node);
    ReleaseNode(node);
  }
  SetIsModified(true);
  if (!FRootNode->Items().isEmpty()) {
    ArrangeNodes();
    SetSel(parent);
    return;
  }
  // The project never ends up without a page.
  TNode* page = AddChildPage(FRootNode);
  ArrangeNodes();
  SetSel(page);
  FLastClickNode = nullptr;
  page->SetIsEditTitle(true);
}

// Marks or unmarks the nodes listed at this moment, so the list has to be filled before the call.
void TDiagramWorker::SetClipboardType(TClipboardType Value) {
  FClipboardType = Value;
  for (TNode* node : FClipboardList) node->SetIsCutStatus(Value == TClipboardType::CtCut);
}

void TDiagramWorker::ClearClipboard() {
  // The type is reset while the list is still full; emptied first, the nodes would keep their cut
  // mark.
  SetClipboardType(TClipboardType::CtNone);
  FClipboardList.clear();
}

void TDiagramWorker::Copy() {
  if (!CanCopy()) return;
  ClearClipboard();
  // The list holds the node itself, not a clone. Cloning waits until PasteCopies, so a paste takes
  // the branch as it stands then.
  FClipboardList.append(SelNode());
  SetClipboardType(TClipboardType::CtCopyBranch);
}

void TDiagramWorker::Cut() {
  if (!CanCut()) return;
  ClearClipboard();
  FClipboardList.append(SelNode());
  SetClipboardType(TClipboardType::CtCut);
}

void TDiagramWorker::PasteChild() {
  if (!CanPaste()) return;
  // Repainting is off while nodes move and is switched on again on both ways out, including the
  // rethrow, or the map would stay frozen.
  setUpdatesEnabled(false);
  try {
    switch (FClipboardType) {
      case TClipboardType::CtCopyBranch:
      case TClipboardType::CtCopySingle:
        PasteCopies();
        break;
      case TClipboardType::CtCut:
        PasteCut();
        break;
      case TClipboardType::CtNone:
        break;
      default:
        RaiseUnknownError();
    }
  } catch (...) {
    setUpdatesEnabled(true);
    throw;
  }
  setUpdatesEnabled(true);
  viewport()->update();
}

// Pastes all the copies or none: if a clone or a move throws, the copies made so far are detached
// and released before the exception goes on.
void TDiagramWorker::PasteCopies() {
  TNode* target = SelNode();
  // The clipboard stays as it is, so a copied branch can be pasted again.
  const TNodeList sources = FClipboardList;
  const TClipboardType type = FClipboardType;
  std::vector<TNode*> copies;
  try {
    for (TNode* source : sources) {
      TNode* copy = source->Clone();
      // Recorded before the move, so a copy whose move fails is cleaned up too.
      copies.push_back(copy);
      MoveNode(copy, target);
    }
  } catch (...) {
    for (TNode* copy : copies) {
      std::vector<TNode*> doomed;
      CollectPostOrder(copy, doomed);
      for (TNode* node : doomed) {
        Detach(node);
        ReleaseNode(node);
      }
    }
    throw;
  }
  // Written back after the moves, so the clipboard ends up the same whatever MoveNode does to it.
  FClipboardList = sources;
  SetClipboardType(type);
}

void TDiagramWorker::PasteCut() {
  TNode* target = SelNode();
  // The loop runs over its own copy of the list, so a change to the clipboard during a move cannot
  // upset it.
  const TNodeList sources = FClipboardList;
  for (TNode* source : sources) MoveNode(source, target);
  // A cut branch can be pasted once only; clearing also takes off its cut mark.
  ClearClipboard();
}

void TDiagramWorker::Rename() {
  if (!CanRename()) return;
  ClearClipboard();
  SelNode()->SetIsEditTitle(true);
}

// Builds a new node under ATarget that takes over the trashed page's title, type and ID. A null
// target or page leaves the tree untouched.
void TDiagramWorker::RestoreTrashPage(TNode* ATarget, TFeskPage* APage) {
  if (ATarget == nullptr || APage == nullptr) return;
  DragTargetNone();
  TNode* node = CreateNode(ATarget, APage->Title(), APage->NodeDataType());
  node->SetPageID(APage->ID());
  // Marks the node as a source node, so deleting it later takes the recycle path again.
  node->SetIsSourceNode(true);
  node->SetIsModified(true);
  ATarget->SetIsModified(true);
  SetIsModified(true);
  ArrangeNodes();
  SetSel(node);
  // The listener is told only once the node is in the tree and selected.
  if (FOnTrashNodeDrag) FOnTrashNodeDrag(APage->ID());
  FDiagramContent->setFocus(Qt::OtherFocusReason);
}

}  // namespace tavlo::mindmap
