/*
 * Redirects links between pages that were cloned together, so they lead to the clones rather than
 * the originals. Brackets may nest: clones and ID pairs gather until the outermost AfterClone,
 * which rewrites the links and then empties both collections.
 */
#include "document/clone_node_hubs.h"

#include "document/abstract_document.h"
#include "document/com_link_sources.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/assertions.h"
#include "foundation/xml_utils.h"

namespace tavlo {

void TFeskCloneNodeHubs::BeforeClone() {
  if (FReferenceCount == 0) {
    // Only the outermost bracket clears, so a nested one keeps what its caller has collected.
    FCloneNewItems.clear();
    FIdDictionary.clear();
  }
  ++FReferenceCount;
}

void TFeskCloneNodeHubs::AfterClone() {
  --FReferenceCount;
  if (FReferenceCount == 0) {
    try {
      // The count is already 0 here, so an error leaves the next bracket able to start afresh.
      ResetNewPageID();
    } catch (...) {
      FCloneNewItems.clear();
      FIdDictionary.clear();
      throw;
    }
    FCloneNewItems.clear();
    FIdDictionary.clear();
  }
}

void TFeskCloneNodeHubs::AddCloneNode(TFeskAbstractNode* ANode) {
  AssertTrue(ANode != nullptr, QStringLiteral("No node to remember as a clone"));
  if (!ANode->IsPageKind()) return;
  if (!FCloneNewItems.contains(ANode)) FCloneNewItems.append(ANode);
}

void TFeskCloneNodeHubs::ResetNewPageID() {
  for (TFeskAbstractNode* node : FCloneNewItems) {
    auto* clone = static_cast<TFeskAbstractPage*>(node);
    clone->GetAbstractPageDocument()->TraversalAllLink([&](const QString& AComID, pugi::xml_node ALink) {
      // If A and B become A2 and B2, A2's link to B now targets B2; a target without a mapping
      // stays.
      const QString newID = GetNewID(GetAttrStr(ALink, QStringLiteral("targetPageID")));
      if (newID.isEmpty()) return;
      SetAttrStr(ALink, QStringLiteral("targetPageID"), newID);
      TFeskAbstractPage* target = FDocument->FindPageByID(newID);
      if (target == nullptr) target = FDocument->FindMasterByID(newID);
      if (target == nullptr) return;
      TFeskComLinkSource* source = target->LinkSources().CreateComLinkSource();
      source->SetComID(AComID);
      source->SetSourcePageID(clone->ID());
    });
  }
}

}  // namespace tavlo
