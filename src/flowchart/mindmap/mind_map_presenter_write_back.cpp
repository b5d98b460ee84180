/*
 * Rebuilds the project's page tree from the map's plain tree. The map is flattened into a list of
 * plans, each tied to an existing project node, a clone or a newly made node; then the tree and
 * the trash are taken apart and hung together again along that list. The order of steps carries
 * the error handling: bindings are checked before any change, whatever may fail to be made is made
 * before anything is detached, and the modified marks are recorded first and settled last.
 */
#include "flowchart/mindmap/mind_map_presenter_write_back.h"

#include <QHash>
#include <QSet>
#include <memory>

#include "document/abstract_document.h"
#include "document/clone_node_hubs.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"

namespace tavlo::mindmap {

namespace {

// How a map node gets its project node: the main module itself, the existing node it stands for, a
// clone of an existing node, or a page or folder made on the spot.
enum class TBindKind { bkRoot, bkSource, bkCopy, bkNew };

// Node points into the caller's tree, which must stay unchanged while the plans are in use. A
// parent stands before its children in the list.
struct TBindPlan {
  const TMindMapTreeNode* Node = nullptr;
  int Parent = -1;  // index into the plan list
  TBindKind Kind = TBindKind::bkNew;
  TFeskAbstractNode* Found = nullptr;   // the source, or what a copy copies
  TFeskAbstractNode* Target = nullptr;  // the project node once made
};

struct TModifiedMark {
  bool Modified;
  bool Special;
};

const TNodeDataTypes kTreeKinds{TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData};

// Step 2 makes a folder of whatever is not a page, so this check keeps other kinds from turning
// into folders.
bool IsTreeKind(TNodeDataType AType) {
  return AType == TNodeDataType::ndtPageData || AType == TNodeDataType::ndtModuleData;
}

// Appends the nodes below ANode in pre-order. A root with children A and B, where A holds A1,
// gives A at 1, A1 at 2 and B at 3, with parents 0, 1 and 0. Indexes stay valid when the vector
// grows, which pointers would not.
void PlanNodes(const TMindMapTreeNode& ANode, int AParent, std::vector<TBindPlan>& APlans) {
  for (const TMindMapTreeNode& child : ANode.Items) {
    TBindPlan plan;
    plan.Node = &child;
    plan.Parent = AParent;
    // Tested before PageID, because a source node carries a PageID too and would otherwise be
    // taken for a copy.
    if (child.IsSourceNode) {
      plan.Kind = TBindKind::bkSource;
    } else if (!child.PageID.isEmpty()) {
      plan.Kind = TBindKind::bkCopy;
    } else {
      plan.Kind = TBindKind::bkNew;
    }
    APlans.push_back(plan);
    PlanNodes(child, static_cast<int>(APlans.size()) - 1, APlans);
  }
}

int CountNodes(const TMindMapTreeNode& ANode) {
  int count = 1;
  for (const TMindMapTreeNode& child : ANode.Items) count += CountNodes(child);
  return count;
}

// Frees a node that no longer belongs anywhere the way the tree frees its
// nodes (the container forgets its pages, listeners hear of it).
void FreeDetachedNode(TFeskAbstractDocument& ADocument, TFeskAbstractNode* ANode) {
  TFeskAbstractNode* holder = ADocument.GetTrashModule();
  // The node has no parent at this point; the trash module takes it in just so that it can be
  // removed and freed through a parent.
  holder->AppendNewNode(ANode);
  holder->RemoveNode(ANode, true);
}

}  // namespace

// Ownership differs while the nodes are made: clones belong to a local list until they hang in the
// tree, whereas new nodes hang under their parents at once. The error path of step 2 therefore
// removes the new nodes itself and leaves the clones to the list.
QList<TFeskAbstractNode*> MapTreeIntoProject(TFeskAbstractDocument& ADocument, const TMindMapTreeNode& ARoot,
                                             const QStringList& ATrashPageIDs) {
  TFeskAbstractNode* mainModule = ADocument.GetMainModule();
  TFeskAbstractNode* trashModule = ADocument.GetTrashModule();

  // 1. Resolve, touching nothing.
  const TFeskNodeList tree = ADocument.GetAllNodes(kTreeKinds);
  const TFeskNodeList trashed = trashModule->GetAllNodes(false, {TNodeDataType::ndtPageData});
  QHash<QString, TFeskAbstractNode*> inTree;
  QHash<QString, TFeskAbstractNode*> inTrash;
  inTree.reserve(tree.size());
  for (TFeskAbstractNode* node : tree) inTree.insert(node->ID(), node);
  for (TFeskAbstractNode* node : trashed) inTrash.insert(node->ID(), node);
  // Both places are searched, since a map node may stand for a page still lying in the trash, and
  // a trash ID for a page still in the tree.
  const auto find = [&](const QString& AID) -> TFeskAbstractNode* {
    if (TFeskAbstractNode* node = inTree.value(AID)) return node;
    return inTrash.value(AID);
  };

  std::vector<TBindPlan> plans;
  plans.reserve(CountNodes(ARoot));
  // The root has its target from the start, so its children find a parent at index 0.
  plans.push_back({&ARoot, -1, TBindKind::bkRoot, mainModule, mainModule});
  PlanNodes(ARoot, 0, plans);
  // Project nodes that already have a place. Copies are not entered, because they just read their
  // original: two copies of one page are fine, two source nodes for it are not.
  QSet<TFeskAbstractNode*> claimed;
  claimed.reserve(static_cast<qsizetype>(plans.size()));
  for (TBindPlan& plan : plans) {
    switch (plan.Kind) {
      case TBindKind::bkRoot:
        break;
      case TBindKind::bkSource:
        plan.Found = find(plan.Node->PageID);
        if (plan.Found == nullptr || claimed.contains(plan.Found)) RaiseUnknownError();
        claimed.insert(plan.Found);
        plan.Target = plan.Found;
        break;
      case TBindKind::bkCopy:
        plan.Found = find(plan.Node->PageID);
        if (plan.Found == nullptr) RaiseUnknownError();
        break;
      case TBindKind::bkNew:
        if (!IsTreeKind(plan.Node->NodeDataType)) RaiseUnknownError();
        break;
    }
  }
  QList<TFeskAbstractNode*> trashPages;
  trashPages.reserve(ATrashPageIDs.size());
  for (const QString& id : ATrashPageIDs) {
    // The shared set also catches an ID listed twice and a page the map still shows as a source
    // node.
    TFeskAbstractNode* page = find(id);
    if (page == nullptr || page->NodeDataType() != TNodeDataType::ndtPageData || claimed.contains(page))
      throw EOlvarError(QStringLiteral("TTrashContent CheckNodes Failed."));
    claimed.insert(page);
    trashPages.append(page);
  }

  // Declared outside the try block, so notifications stay held while a failure is being undone.
  TNotificationPause pause(&ADocument);

  // The marks as they are: what the map did not move keeps its own, while
  // adding and detaching below mark every node they touch.
  QHash<TFeskAbstractNode*, TModifiedMark> marks;
  marks.reserve(tree.size() + trashed.size() + 2);
  for (TFeskAbstractNode* node : tree) marks.insert(node, {node->IsModified(), node->IsSpecialModified()});
  for (TFeskAbstractNode* node : trashed) marks.insert(node, {node->IsModified(), node->IsSpecialModified()});
  marks.insert(mainModule, {mainModule->IsModified(), mainModule->IsSpecialModified()});
  marks.insert(trashModule, {trashModule->IsModified(), trashModule->IsSpecialModified()});
  // Used when step 2 fails; after a success, step 6 settles the marks node by node instead.
  const auto restoreMarks = [&marks] {
    for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark) {
      mark.key()->SetIsModified(mark->Modified);
      mark.key()->SetIsSpecialModified(mark->Special);
    }
  };

  // 2. Make the copies and the new nodes. Either can still fail (a clone
  // nobody could make): what was made goes again, in reverse.
  std::vector<std::unique_ptr<TFeskAbstractNode>> clones;
  QList<TFeskAbstractNode*> added;
  try {
    TFeskCloneNodeHubs* hubs = ADocument.GetCloneHubs();
    hubs->BeforeClone();
    try {
      for (TBindPlan& plan : plans) {
        if (plan.Kind != TBindKind::bkCopy) continue;
        std::unique_ptr<TFeskAbstractNode> clone = plan.Found->Clone(false, true);
        if (!clone) RaiseUnknownError();
        plan.Target = clone.get();
        clones.push_back(std::move(clone));
      }
    } catch (...) {
      // AfterClone is called on the failing path as well, so what BeforeClone opened is closed
      // either way.
      hubs->AfterClone();
      throw;
    }
    hubs->AfterClone();
    for (TBindPlan& plan : plans) {
      if (plan.Kind != TBindKind::bkNew) continue;
      // Set by now in every case: clones were made in the loop above, and a new parent comes
      // earlier in this one.
      TFeskAbstractNode* parent = plans[plan.Parent].Target;
      AssertTrue(parent != nullptr, QStringLiteral("A map node's parent has no project node"));
      plan.Target = plan.Node->NodeDataType == TNodeDataType::ndtPageData
                        ? static_cast<TFeskAbstractNode*>(ADocument.AddPage(parent, plan.Node->Title))
                        : static_cast<TFeskAbstractNode*>(ADocument.AddModule(parent, plan.Node->Title));
      added.append(plan.Target);
    }
  } catch (...) {
    // Backwards, so a new node's new children are gone before the node itself is freed. Clones are
    // freed later, when the list unwinds, and by then no new node hangs under them.
    for (qsizetype i = added.size() - 1; i >= 0; --i) {
      if (TFeskAbstractNode* parent = added[i]->ParentNode()) parent->RemoveNode(added[i], true);
    }
    restoreMarks();
    throw;
  }

  // 3. Titles; a renamed node keeps the mark the rename gives it.
  QSet<TFeskAbstractNode*> renamed;
  for (TBindPlan& plan : plans) {
    // Skipping equal titles keeps those nodes out of renamed, so step 6 can give them their old
    // marks back.
    if (plan.Target->Title() == plan.Node->Title) continue;
    plan.Target->SetTitle(plan.Node->Title);
    renamed.insert(plan.Target);
  }

  // 4. Take every node of the tree and the trash off its parent, then hang
  // each where the map has it.
  const auto detachChildren = [](TFeskAbstractNode* ANode) {
    // Works on its own copy of the list, because RemoveNode changes the original. Passing false
    // detaches the children without freeing them.
    const TFeskNodeList children = ANode->AllNodeItems();
    for (qsizetype i = children.size() - 1; i >= 0; --i) ANode->RemoveNode(children[i], false);
  };
  detachChildren(mainModule);
  detachChildren(trashModule);
  for (TFeskAbstractNode* node : tree) detachChildren(node);
  for (TFeskAbstractNode* node : trashed) detachChildren(node);
  for (TFeskAbstractNode* node : added) detachChildren(node);
  // Bound nodes that still have a parent after the loops above are taken off it, so they are hung
  // below without an old tie.
  for (TBindPlan& plan : plans) {
    if (plan.Kind == TBindKind::bkNew || plan.Kind == TBindKind::bkRoot) continue;
    if (TFeskAbstractNode* parent = plan.Target->ParentNode()) parent->RemoveNode(plan.Target, false);
  }
  for (std::unique_ptr<TFeskAbstractNode>& clone : clones) {
    // A clone may name a parent that does not list it, so membership is checked before the
    // removal.
    if (TFeskAbstractNode* parent = clone->ParentNode(); parent != nullptr && parent->AllNodeItems().contains(clone.get()))
      parent->RemoveNode(clone.get(), false);
  }
  for (TBindPlan& plan : plans) {
    if (plan.Kind != TBindKind::bkNew) continue;
    if (TFeskAbstractNode* parent = plan.Target->ParentNode()) parent->RemoveNode(plan.Target, false);
  }

  // Starts at 1, as the main module is not hung anywhere. Pre-order puts a parent in place before
  // its children and keeps siblings in the map's order.
  for (size_t i = 1; i < plans.size(); ++i) {
    TBindPlan& plan = plans[i];
    TFeskAbstractNode* parent = plans[plan.Parent].Target;
    AssertTrue(parent != nullptr && plan.Target != nullptr, QStringLiteral("A map node has no project node"));
    parent->AddNode(plan.Target, false, false);
  }
  // The tree holds the clones now; without the release, the list would free nodes in use.
  for (std::unique_ptr<TFeskAbstractNode>& clone : clones) (void)clone.release();
  for (TFeskAbstractNode* page : trashPages) trashModule->AddNode(page, true, true);

  // 5. What the map left out: folders leave the project; a page never goes
  // without a trace.
  for (TFeskAbstractNode* node : tree) {
    // Everything was detached in step 4, so a node with a parent here was placed by the map or by
    // the trash list.
    if (node->ParentNode() != nullptr) continue;
    if (node->NodeDataType() == TNodeDataType::ndtPageData) {
      trashModule->AddNode(node, true, true);
    } else {
      // The folder lost its children in step 4, so freeing it takes no page along.
      FreeDetachedNode(ADocument, node);
    }
  }
  // Former trash pages that were neither put in the map nor listed return to the trash, behind the
  // listed ones.
  for (TFeskAbstractNode* node : trashed) {
    if (node->ParentNode() == nullptr) trashModule->AddNode(node, true, true);
  }

  // 6. Modified marks: what the map moved is marked, the rest keeps its mark.
  QList<TFeskAbstractNode*> bound;
  bound.reserve(static_cast<qsizetype>(plans.size()));
  for (TBindPlan& plan : plans) {
    bound.append(plan.Target);
    const auto mark = marks.constFind(plan.Target);
    // A node that was moved is marked. One that existed before and kept its title gets its
    // recorded marks back, since detaching and adding altered them. Clones and new nodes have no
    // record and keep the marks they have.
    if (plan.Node->IsModified) {
      plan.Target->MarkStructureChanged();
    } else if (mark != marks.constEnd() && !renamed.contains(plan.Target)) {
      plan.Target->SetIsModified(mark->Modified);
      plan.Target->SetIsSpecialModified(mark->Special);
    }
  }
  return bound;
}

}  // namespace tavlo::mindmap
