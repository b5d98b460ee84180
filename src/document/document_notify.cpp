/*
 * Forwards each tree change to the one registered listener, after CanNotify has agreed. Without a
 * listener every call ends quietly.
 */
#include "document/document_notify.h"

#include "document/abstract_document.h"

namespace tavlo {

bool TFeskDocumentNotifyAdapter::CanNotify(bool AIsForceNotify) const {
  // The listener is tested first, so a forced call without one is still dropped. Force only skips
  // the document's GetCanUpdate check.
  return FDocumentNotify != nullptr && (AIsForceNotify || FDocument->GetCanUpdate());
}

void TFeskDocumentNotifyAdapter::NotfiyAddNode(TFeskAbstractNode* ANode) {
  if (CanNotify()) FDocumentNotify->NotfiyAddNode(ANode);
}
void TFeskDocumentNotifyAdapter::NotifyRemoveNode(TFeskAbstractNode* ANode, bool AIsForceNotify) {
  // The listener is told true whatever the caller passed: the flag has done its work in CanNotify.
  // The trash move below does the same.
  if (CanNotify(AIsForceNotify)) FDocumentNotify->NotifyRemoveNode(ANode, true);
}
void TFeskDocumentNotifyAdapter::NotifyMoveToTrashNode(TFeskAbstractNode* ANode, bool AIsForceNotify) {
  if (CanNotify(AIsForceNotify)) FDocumentNotify->NotifyMoveToTrashNode(ANode, true);
}
void TFeskDocumentNotifyAdapter::NotifyModifiedChange(TFeskAbstractNode* ANode) {
  if (CanNotify()) FDocumentNotify->NotifyModifiedChange(ANode);
}
void TFeskDocumentNotifyAdapter::NotifyTitleChange(TFeskAbstractNode* ANode) {
  if (CanNotify()) FDocumentNotify->NotifyTitleChange(ANode);
}
void TFeskDocumentNotifyAdapter::NotifyNodeLockChange(TFeskAbstractNode* ANode) {
  if (CanNotify()) FDocumentNotify->NotifyNodeLockChange(ANode);
}
void TFeskDocumentNotifyAdapter::NotifyTrashChange() {
  if (CanNotify()) FDocumentNotify->NotifyTrashChange();
}

}  // namespace tavlo
