#pragma once

// Writing an edited mind map back into the project's page tree. The map is
// handed over as a plain tree, so the project is only touched once every
// binding has been resolved.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "document/page_tree.h"

namespace tavlo {
class TFeskAbstractDocument;
}  // namespace tavlo

namespace tavlo::mindmap {

// What the write-back needs of one node of the map.
struct TMindMapTreeNode {
  QString Title;
  // The project node it stands for (a source node) or was copied from (a pasted
  // copy); empty for a node made in the map.
  QString PageID;
  bool IsSourceNode = false;
  // Its place in the tree changed.
  bool IsModified = false;
  TNodeDataType NodeDataType = TNodeDataType::ndtPageData;
  std::vector<TMindMapTreeNode> Items;
};

// Gives the project's main module exactly the shape, order and titles of ARoot
// (the root standing for the main module) and the trash module the pages of
// ATrashPageIDs in that order. Source nodes keep their project nodes, copies
// become clones (content, no children, new IDs), new nodes new pages and
// folders. Folders the map dropped leave the project.
// Every binding is resolved first: a source or copied node whose project node
// is gone, a node of another kind without one, a project node claimed twice
// ("UnKnown Error."), or a trash ID without its page ("TTrashContent CheckNodes
// Failed.") raises before anything in ADocument changed. Notifications are held
// throughout. Returns the project node of each map node, in pre-order from the
// root.
QList<TFeskAbstractNode*> MapTreeIntoProject(TFeskAbstractDocument& ADocument, const TMindMapTreeNode& ARoot,
                                             const QStringList& ATrashPageIDs);

}  // namespace tavlo::mindmap
