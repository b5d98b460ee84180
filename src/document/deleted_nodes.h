#pragma once

// Records of team-project nodes deleted locally, kept until the next sync.

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

#include "document/page_tree.h"

namespace tavlo {

struct TFeskDeletedNodeData {
  QString ID;
  QString Title;
  bool IsFloder = false;
  bool IsDeleted = false;
  int LastEditor = 0;
  bool IsModified = false;
  QDateTime ModifiedDate;
  QDateTime CreatedateDate;
  int Author = 0;
  int SyncVersion = 0;
  TNodeDataType NodeDataType = TNodeDataType::ndtPageData;
};

using TFeskDeletedNodeItems = std::vector<std::unique_ptr<TFeskDeletedNodeData>>;

class TFeskDeletedNodesModule {
 public:
  TFeskDeletedNodeItems& PageItems() { return FPageItems; }
  TFeskDeletedNodeItems& MasterItems() { return FMasterItems; }

  static TFeskDeletedNodeData* FindNodeData(const QString& AID, const TFeskDeletedNodeItems& AItems);
  // Records ANode's subtree (children first) when synchronised at least once.
  void AddDeleteNodeByNode(TFeskAbstractNode* ANode);

 private:
  TFeskDeletedNodeItems FPageItems;
  TFeskDeletedNodeItems FMasterItems;
};

}  // namespace tavlo
