/*
 * Flattens a node and its descendants into records in FPageItems, copying the values so that a
 * record does not need its node afterwards.
 */
#include "document/deleted_nodes.h"

namespace tavlo {

// The returned pointer still belongs to AItems and is null when no ID matches.
TFeskDeletedNodeData* TFeskDeletedNodesModule::FindNodeData(const QString& AID, const TFeskDeletedNodeItems& AItems) {
  for (const auto& item : AItems)
    if (item->ID == AID) return item.get();
  return nullptr;
}

void TFeskDeletedNodesModule::AddDeleteNodeByNode(TFeskAbstractNode* ANode) {
  // Runs before the version test, so synchronised children are recorded even under a parent that
  // is not.
  for (TFeskAbstractNode* child : ANode->GetNodeItems()) AddDeleteNodeByNode(child);
  // A node already recorded keeps its first record unchanged.
  if (ANode->SyncVersion() == 0 || FindNodeData(ANode->ID(), FPageItems) != nullptr) return;
  auto data = std::make_unique<TFeskDeletedNodeData>();
  data->ID = ANode->ID();
  data->Title = ANode->Title();
  data->IsFloder = dynamic_cast<TFeskModule*>(ANode) != nullptr;
  data->IsDeleted = true;
  data->Author = ANode->Author();
  data->SyncVersion = ANode->SyncVersion();
  data->IsModified = true;
  data->LastEditor = ANode->LastEditor();
  data->CreatedateDate = ANode->CreateDate();
  data->ModifiedDate = ANode->ModifiedDate();
  data->NodeDataType = ANode->NodeDataType();
  FPageItems.push_back(std::move(data));
}

}  // namespace tavlo
