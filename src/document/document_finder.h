/*
 * Read-only lookups over one document's node tree: stepping to the first, last, next or previous
 * node of a type, and collecting or counting the nodes under a starting node by type, deletion and
 * visibility. The finder holds nothing but a plain pointer to its document, so it stores no
 * results between calls.
 */
#pragma once

// Finding and listing nodes of a document's tree. Every walk goes through
// GetNodeItems, so in team projects deleted children are never entered.

#include "document/page_tree.h"

namespace tavlo {

class TFeskDocumentFinder {
 public:
  // The document is borrowed: nothing here frees it, and it must outlive the finder.
  explicit TFeskDocumentFinder(TFeskAbstractDocument* ADocument) : FDocument(ADocument) {}

  // The const on these lookups protects the finder's own pointer, not the tree: a const start node
  // goes in, a node the caller may change comes out.
  TFeskAbstractNode* GetFirstNode(TNodeDataType ADataType, const TFeskAbstractNode* AFindNode = nullptr) const;
  TFeskAbstractNode* GetFirstVisibleNode(TNodeDataType ADataType, const TFeskAbstractNode* AFindNode = nullptr) const;
  TFeskAbstractNode* GetLastNode(TNodeDataType ADataType, const TFeskAbstractNode* AFindNode = nullptr) const;
  TFeskAbstractNode* GetNextNode(const TFeskAbstractNode* ANode, TNodeDataType ADataType) const;
  TFeskAbstractNode* GetPreviousNode(const TFeskAbstractNode* ANode, TNodeDataType ADataType) const;
  TFeskNodeList GetAllNodes(const TFeskAbstractNode* ANode, bool IsIncludeDeleted, bool IsIncludeSelf,
                            TNodeDataTypes ANodeTypes) const;
  TFeskNodeList GetAllNodesWithoutHide(const TFeskAbstractNode* ANode, bool IsIncludeDeleted, bool IsIncludeSelf,
                                       TNodeDataTypes ANodeTypes, bool AIsContainsParentHide) const;
  TFeskNodeList GetAllVisibleNodes(const TFeskAbstractNode* ANode, bool IsIncludeSelf) const;
  TFeskNodeList GetAllVisibleNodes(const TFeskAbstractNode* ANode, bool IsIncludeSelf,
                                   TNodeDataTypes ANodeTypes) const;
  int GetAllNodeCount(const TFeskAbstractNode* ANode, bool IsIncludeDeleted, bool IsIncludeSelf,
                      TNodeDataTypes ANodeTypes) const;
  int GetAllVisibleNodeCount(const TFeskAbstractNode* ANode, bool IsIncludeSelf, TNodeDataTypes ANodeTypes) const;
  QList<TFeskPage*> GetAllPages(const TFeskAbstractNode* ANode, bool IsIncludeSelf) const;
  int GetAllPageCount(const TFeskAbstractNode* ANode) const;

 private:
  // Takes the same pair as the first and last lookups, whose AFindNode may be left null.
  const TFeskAbstractNode* DefaultStart(TNodeDataType ADataType, const TFeskAbstractNode* AFindNode) const;

  TFeskAbstractDocument* FDocument;
};

}  // namespace tavlo
