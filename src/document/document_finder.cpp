/*
 * Finds nodes of the document tree by kind, either one at a time or as flat lists. The single-node
 * searches rest on FirstBelow and LastBelow, which look strictly beneath a start node; when the
 * caller gives none, DefaultStart picks the master or the main module. The list methods build on
 * two walks that treat deletion differently: GetAllNodes looks below deleted nodes, while
 * GetAllVisibleNodes drops them with their whole subtree. Results are plain pointers to nodes the
 * tree keeps, and a null pointer or empty list means nothing matched.
 */
#include "document/document_finder.h"

#include "document/abstract_document.h"
#include "foundation/assertions.h"

#include <functional>

namespace tavlo {

namespace {

bool IsMasterKind(TNodeDataType t) {
  return t == TNodeDataType::ndtMasterPageData || t == TNodeDataType::ndtMasterModuleData;
}
bool IsTreeKind(TNodeDataType t) {
  return t == TNodeDataType::ndtPageData || t == TNodeDataType::ndtModuleData;
}

// First node of the kind in pre-order below node; with visibleOnly deleted nodes are skipped with their subtrees.
TFeskAbstractNode* FirstBelow(const TFeskAbstractNode* node, TNodeDataType type, bool visibleOnly) {
  for (TFeskAbstractNode* child : node->GetNodeItems()) {
    if (visibleOnly && child->IsDeleted()) continue;
    if (child->NodeDataType() == type) return child;
    if (TFeskAbstractNode* found = FirstBelow(child, type, visibleOnly)) return found;
  }
  return nullptr;
}

// Counterpart of FirstBelow. A child's subtree is searched before the child itself, because
// descendants follow their parent in pre-order. With page A holding A1 and A2, followed by page B,
// the result is B; without B it is A2.
TFeskAbstractNode* LastBelow(const TFeskAbstractNode* node, TNodeDataType type) {
  // Held in a local so that both reverse iterators belong to the same list, even if GetNodeItems
  // returns by value.
  const TFeskNodeList items = node->GetNodeItems();
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    if (TFeskAbstractNode* found = LastBelow(*it, type)) return found;
    if ((*it)->NodeDataType() == type) return *it;
  }
  return nullptr;
}

bool IsRootKind(TNodeDataType t) {
  return t == TNodeDataType::ndtMainModuleData || t == TNodeDataType::ndtMasterModuleData;
}

}  // namespace

const TFeskAbstractNode* TFeskDocumentFinder::DefaultStart(TNodeDataType ADataType,
                                                           const TFeskAbstractNode* AFindNode) const {
  // A given start node wins over the kind, so the kind picks a module only when there is none.
  if (AFindNode != nullptr) return AFindNode;
  if (IsMasterKind(ADataType)) return FDocument->GetMasterModule();
  return FDocument->GetMainModule();
}

TFeskAbstractNode* TFeskDocumentFinder::GetFirstNode(TNodeDataType ADataType, const TFeskAbstractNode* AFindNode) const {
  if (IsTreeKind(ADataType)) return FirstBelow(DefaultStart(ADataType, AFindNode), ADataType, false);
  if (IsMasterKind(ADataType)) {
    // Without a start node, a master kind is answered with the last match in pre-order: of two
    // sibling masters M1 and M2, M2 is returned. With a start node, the first match below it is
    // returned.
    if (AFindNode == nullptr) return GetLastNode(ADataType, nullptr);
    return FirstBelow(AFindNode, ADataType, false);
  }
  // Kinds that belong to neither group, such as the two root module kinds, end here.
  RaiseUnknownError();
}

TFeskAbstractNode* TFeskDocumentFinder::GetFirstVisibleNode(TNodeDataType ADataType,
                                                            const TFeskAbstractNode* AFindNode) const {
  if (IsMasterKind(ADataType) && AFindNode == nullptr) return GetLastNode(ADataType, nullptr);
  if (!IsTreeKind(ADataType) && !IsMasterKind(ADataType)) RaiseUnknownError();
  const TFeskAbstractNode* start = DefaultStart(ADataType, AFindNode);
  // FirstBelow tests only the nodes beneath its start, so a deleted start node has to be turned
  // away here.
  if (start->IsDeleted()) return nullptr;
  return FirstBelow(start, ADataType, true);
}

TFeskAbstractNode* TFeskDocumentFinder::GetLastNode(TNodeDataType ADataType, const TFeskAbstractNode* AFindNode) const {
  if (!IsTreeKind(ADataType) && !IsMasterKind(ADataType)) RaiseUnknownError();
  return LastBelow(DefaultStart(ADataType, AFindNode), ADataType);
}

TFeskAbstractNode* TFeskDocumentFinder::GetNextNode(const TFeskAbstractNode* ANode, TNodeDataType ADataType) const {
  AssertTrue(ANode != nullptr && !IsRootKind(ADataType), QStringLiteral("GetNextNode needs a node and a node kind"));
  if (TFeskAbstractNode* found = FirstBelow(ANode, ADataType, false)) return found;
  const TFeskAbstractNode* current = ANode;
  // With no match below ANode, tries the siblings after it, then those after its parent, and so on
  // up to the root. The parents themselves are not returned, as they come before ANode.
  while (TFeskAbstractNode* parent = current->ParentNode()) {
    const TFeskNodeList siblings = parent->GetNodeItems();
    // indexOf gives -1 for a node that its parent does not list. Adding 1 makes that 0, and the
    // test i > 0 then skips the loop instead of starting at the first sibling.
    for (qsizetype i = siblings.indexOf(const_cast<TFeskAbstractNode*>(current)) + 1; i > 0 && i < siblings.size();
         ++i) {
      if (TFeskAbstractNode* found = FirstBelow(siblings[i], ADataType, false)) return found;
      if (siblings[i]->NodeDataType() == ADataType) return siblings[i];
    }
    current = parent;
  }
  return nullptr;
}

TFeskAbstractNode* TFeskDocumentFinder::GetPreviousNode(const TFeskAbstractNode* ANode,
                                                        TNodeDataType ADataType) const {
  AssertTrue(ANode != nullptr && !IsRootKind(ADataType),
             QStringLiteral("GetPreviousNode needs a node and a node kind"));
  // The nearest node of the kind before ANode in pre-order.
  const TFeskAbstractNode* current = ANode;
  // With page A holding A1 and A2, followed by page B, going back from B gives A2, then A1, then
  // A.
  while (TFeskAbstractNode* parent = current->ParentNode()) {
    const TFeskNodeList siblings = parent->GetNodeItems();
    for (qsizetype i = siblings.indexOf(const_cast<TFeskAbstractNode*>(current)) - 1; i >= 0; --i) {
      if (TFeskAbstractNode* found = LastBelow(siblings[i], ADataType)) return found;
      if (siblings[i]->NodeDataType() == ADataType) return siblings[i];
    }
    // Tested after the earlier siblings, because a parent comes before all its children in
    // pre-order.
    if (parent->NodeDataType() == ADataType) return parent;
    current = parent;
  }
  return nullptr;
}

TFeskNodeList TFeskDocumentFinder::GetAllNodes(const TFeskAbstractNode* ANode, bool IsIncludeDeleted,
                                               bool IsIncludeSelf, TNodeDataTypes ANodeTypes) const {
  TFeskNodeList result;
  // A std::function lets the lambda call itself by name. The flag self can be false only for the
  // start node, since children are walked with true.
  std::function<void(const TFeskAbstractNode*, bool)> walk = [&](const TFeskAbstractNode* node, bool self) {
    if (self && ANodeTypes.Contains(node->NodeDataType()) && (IsIncludeDeleted || !node->IsDeleted()))
      result.append(const_cast<TFeskAbstractNode*>(node));
    // Stands outside the test above, so a node that is filtered out still has its children
    // searched. A live page under a deleted folder is therefore listed even when IsIncludeDeleted
    // is false.
    for (TFeskAbstractNode* child : node->GetNodeItems()) walk(child, true);
  };
  walk(ANode, IsIncludeSelf);
  return result;
}

TFeskNodeList TFeskDocumentFinder::GetAllNodesWithoutHide(const TFeskAbstractNode* ANode, bool IsIncludeDeleted,
                                                          bool IsIncludeSelf, TNodeDataTypes ANodeTypes,
                                                          bool AIsContainsParentHide) const {
  TFeskNodeList result;
  // A start node that is not shown in the tree empties the whole result, even when IsIncludeSelf
  // is false.
  if (!ANode->GetIsShowNodeInTree()) return result;
  for (TFeskAbstractNode* node : GetAllNodes(ANode, IsIncludeDeleted, IsIncludeSelf, ANodeTypes)) {
    const bool shown = AIsContainsParentHide ? node->IsShowNode() : node->GetIsShowNodeInTree();
    if (shown) result.append(node);
  }
  return result;
}

TFeskNodeList TFeskDocumentFinder::GetAllVisibleNodes(const TFeskAbstractNode* ANode, bool IsIncludeSelf) const {
  TFeskNodeList result;
  if (ANode->IsDeleted()) return result;
  if (IsIncludeSelf) result.append(const_cast<TFeskAbstractNode*>(ANode));
  // Passes true so that each live child adds itself; the caller's IsIncludeSelf concerns the
  // outermost node alone. A deleted child returns an empty list, which cuts off its subtree.
  for (TFeskAbstractNode* child : ANode->GetNodeItems()) result.append(GetAllVisibleNodes(child, true));
  return result;
}

TFeskNodeList TFeskDocumentFinder::GetAllVisibleNodes(const TFeskAbstractNode* ANode, bool IsIncludeSelf,
                                                      TNodeDataTypes ANodeTypes) const {
  TFeskNodeList result;
  // The kind is tested on the finished list, not during the walk, so asking for pages alone still
  // finds those inside folders.
  for (TFeskAbstractNode* node : GetAllVisibleNodes(ANode, IsIncludeSelf))
    if (ANodeTypes.Contains(node->NodeDataType())) result.append(node);
  return result;
}

int TFeskDocumentFinder::GetAllNodeCount(const TFeskAbstractNode* ANode, bool IsIncludeDeleted, bool IsIncludeSelf,
                                         TNodeDataTypes ANodeTypes) const {
  // Counts by building the list, so the number always agrees with GetAllNodes for the same
  // arguments.
  return static_cast<int>(GetAllNodes(ANode, IsIncludeDeleted, IsIncludeSelf, ANodeTypes).size());
}

int TFeskDocumentFinder::GetAllVisibleNodeCount(const TFeskAbstractNode* ANode, bool IsIncludeSelf,
                                                TNodeDataTypes ANodeTypes) const {
  return static_cast<int>(GetAllVisibleNodes(ANode, IsIncludeSelf, ANodeTypes).size());
}

QList<TFeskPage*> TFeskDocumentFinder::GetAllPages(const TFeskAbstractNode* ANode, bool IsIncludeSelf) const {
  QList<TFeskPage*> result;
  // Deleted pages are included, as the true argument asks for them. The cast both checks and
  // converts the type, so a node that is no TFeskPage is left out.
  for (TFeskAbstractNode* node : GetAllNodes(ANode, true, IsIncludeSelf, {TNodeDataType::ndtPageData}))
    if (auto* page = dynamic_cast<TFeskPage*>(node)) result.append(page);
  return result;
}

int TFeskDocumentFinder::GetAllPageCount(const TFeskAbstractNode* ANode) const {
  // Counts deleted pages as well but leaves out ANode itself. It goes by node kind and does
  // without the cast that GetAllPages uses.
  return GetAllNodeCount(ANode, true, false, {TNodeDataType::ndtPageData});
}

}  // namespace tavlo
