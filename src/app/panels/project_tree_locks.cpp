// Page locks of team projects in the project tree: what the tree asks the
// collaboration service for, and what it tells the user when it cannot.

#include <QPointer>

#include "app/panels/project_tree.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "document/team_services.h"
#include "foundation/message_strs.h"
#include "foundation/user_manager.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

// The position of erGuest in the team roles (owner, admin, member, guest).
constexpr int kTeamRoleGuest = 3;
constexpr int kChildLockToastMs = 2000;

// A duration of 0 is what callers pass when they give none; only the child-lock hints in
// RequestLocks ask for kChildLockToastMs.
void LockToast(TFeskMessageID AID, int ADuration = 0) { TToast::ShowToast(MessageStrs()[AID], true, ADuration); }

bool IsMyLock(const TFeskAbstractNode* ANode) {
  // UserID 0 stands for no holder. Without the test for it, a current user ID of 0 would make
  // unlocked nodes count as the user's own.
  const int holder = ANode->LockEidtorInfo().UserID;
  return holder != 0 && holder == LoggedInUserIDAsInt();
}

bool IsLockRoot(const TFeskAbstractNode* ANode) {
  return ANode != nullptr && ANode->NodeDataType() == TNodeDataType::ndtMainModuleData;
}

// The IDs of the folders above ANode, from its parent upwards, without the root folder.
QStringList ParentFolderIDs(const TFeskAbstractNode* ANode) {
  QStringList ids;
  for (const TFeskAbstractNode* parent = ANode->ParentNode(); parent != nullptr && !IsLockRoot(parent);
       parent = parent->ParentNode())
    ids.append(parent->ID());
  return ids;
}

// ANode's children, each one's descendants before the child itself.
void AppendChildrenFirst(const TFeskAbstractNode* ANode, QStringList& AIDs) {
  for (const TFeskAbstractNode* child : ANode->AllNodeItems()) {
    AppendChildrenFirst(child, AIDs);
    AIDs.append(child->ID());
  }
}

}  // namespace

bool TFeskProjectTree::HasSyncID() const {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  return document != nullptr && !document->EnterpriseParams().SyncID.isEmpty();
}

bool TFeskProjectTree::IsTeamDataModified() const {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  return document != nullptr && document->EnterpriseParams().IsModified;
}

// An empty ID, an ID that is not found and the root folder's own ID all give null, so callers need
// only one test and do not set a lock on the root folder.
TFeskAbstractNode* TFeskProjectTree::FindLockNode(const QString& AID) const {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr || AID.isEmpty()) return nullptr;
  TFeskAbstractNode* root = document->GetMainModule();
  TFeskAbstractNode* node = root->FindNodeByID(AID);
  return node != root ? node : nullptr;
}

// --- rules ------------------------------------------------------------------

bool TFeskProjectTree::CanLockPage() {
  if (!HasSyncID() || IsRunningWorker()) return false;
  TFeskTreeViewItem* click = CurrentClickItem();
  if (click == nullptr || MultiSelected().isEmpty()) return false;
  const TFeskAbstractNode* node = click->DataSource();
  if (node == nullptr || IsLockRoot(node)) return false;
  // One holder anywhere in the selection is enough to refuse, even when it is the user.
  // RequestLocks therefore has to tell the user's own lock from someone else's after a false
  // result.
  for (const TFeskTreeViewItem* item : MultiSelected())
    if (item->DataSource()->LockEidtorInfo().UserID != 0) return false;
  return node->CanLockCurrentPage();
}

bool TFeskProjectTree::CanUnLockPage() {
  if (!HasSyncID() || IsRunningWorker()) return false;
  TFeskTreeViewItem* click = CurrentClickItem();
  if (click == nullptr || MultiSelected().isEmpty() || click->DataSource() == nullptr) return false;
  // Only the click item decides. Other selected items may be held by somebody else, and UnLockPage
  // leaves those out one by one.
  return IsMyLock(click->DataSource());
}

bool TFeskProjectTree::CanUnlockAllPages() {
  // A sync ID is not required here, so the command can be enabled without one; UnlockAllPages then
  // shows the sync hint instead of sending a request.
  if (!IsTeam() || FProjectManager == nullptr || FProjectManager->GetDocument() == nullptr) return false;
  for (const TFeskAbstractNode* node : FProjectManager->GetDocument()->GetMainModule()->GetAllVisibleNodes(false))
    if (IsMyLock(node)) return true;
  return false;
}

// --- locking ----------------------------------------------------------------

void TFeskProjectTree::LockPage(TFeskAbstractNode* ANode) {
  // Only the ID travels through the answers: the node may be gone by then.
  const QString nodeID = ANode != nullptr ? ANode->ID() : QString();
  // The answers may arrive after the tree has been destroyed; the guarded pointer turns null then,
  // and both handlers stop.
  QPointer<TFeskProjectTree> self(this);
  GetTeamServices().EnterpriseCheckNewVersion(FProjectManager, [self, nodeID](bool ANewVersion, const TTeamReply& AReply) {
    if (self == nullptr) return;
    if (AReply.Code != 0) {
      TToast::ShowToast(AReply.Message);
      return;
    }
    if (ANewVersion) {
      LockToast(TFeskMessageID::msgEnterpriseProjectTreeCannotLockByNewVersionHint);
      return;
    }
    GetTeamServices().EnterpriseGetPagesLockInfo(
        self->FProjectManager, [self, nodeID](const QList<TEnterprisePageLockInfo>& ALocks, const TTeamReply& AList) {
          // A failed lock list ends the attempt silently, unlike a failed version check, which
          // shows the service's message.
          if (self == nullptr || AList.Code != 0) return;
          self->ApplyLockList(ALocks);
          self->RequestLocks(nodeID);
        });
  });
}

void TFeskProjectTree::ApplyLockList(const QList<TEnterprisePageLockInfo>& ALocks) {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr) return;
  // Resets the nodes before applying the list, because the list names only locked pages. Without
  // this, a lock released elsewhere would remain on its node.
  for (TFeskAbstractNode* node : document->GetMainModule()->GetAllVisibleNodes(false)) node->SetDefaultLockInfo(true);
  for (const TEnterprisePageLockInfo& lock : ALocks)
    if (TFeskAbstractNode* node = FindLockNode(lock.PageID)) node->SetLockEidtorInfo(lock);
}

void TFeskProjectTree::RequestLocks(const QString& ANodeID) {
  TFeskAbstractNode* node = nullptr;
  if (!ANodeID.isEmpty()) {
    node = FindLockNode(ANodeID);
    // The node was removed while the answers were on their way, so there is nothing left to lock.
    if (node == nullptr) return;
  }
  // This tests the click item and the selection as they are now, even when a node ID was given;
  // DoLockImageClick selects the clicked item beforehand so that they match.
  if (!CanLockPage()) {
    // A node the user already holds needs no message. A given node without a holder gets the
    // child-lock hint, worded for a folder or a page, and other cases get the general one.
    if (node == nullptr || !IsMyLock(node)) {
      if (node != nullptr && node->LockEidtorInfo().UserID == 0)
        LockToast(node->NodeDataType() == TNodeDataType::ndtModuleData
                      ? TFeskMessageID::msgEnterpriseProjectTreeCannotLockGroupByChildLockHint
                      : TFeskMessageID::msgEnterpriseProjectTreeCannotLockPageByChildLockHint,
                  kChildLockToastMs);
      else
        LockToast(TFeskMessageID::msgEnterpriseProjectTreeCannotLockByLockHint);
    }
    return;
  }
  QStringList ids;
  if (node == nullptr) {
    SnapshotSelection();
    const TFeskTreeViewItemList snapshot = InternalMultiSelected();
    if (!snapshot.first()->DataSource()->CanLockCurrentPage()) {
      LockToast(TFeskMessageID::msgEnterpriseProjectTreeCannotLockByLockHint);
      return;
    }
    for (const TFeskTreeViewItem* item : snapshot)
      if (item->DataSource()->IsLockRequest()) return;
    for (const TFeskTreeViewItem* item : snapshot) {
      const QString free = item->DataSource()->GetAllVisibleNoLockNodesID(true);
      if (!free.isEmpty()) ids.append(free);
    }
  } else {
    if (node->IsLockRequest()) return;
    if (!node->CanLockCurrentPage()) {
      LockToast(TFeskMessageID::msgEnterpriseProjectTreeCannotLockByLockHint);
      return;
    }
    const QString free = node->GetAllVisibleNoLockNodesID(true);
    if (!free.isEmpty()) ids.append(free);
  }
  // An empty list means no unlocked node was found, and no request is sent.
  if (!ids.isEmpty()) GetTeamServices().EnterpriseLockPages(FProjectManager, ids.join(QLatin1Char(',')), {});
}

void TFeskProjectTree::UnLockPage(TFeskAbstractNode* ANode) {
  if (!CanUnLockPage()) return;
  // Locks are kept while the team data has changes marked as modified; the user gets the sync hint
  // instead.
  if (IsTeamDataModified()) {
    LockToast(TFeskMessageID::msgEnterpriseProjectTreeCannotLockBySyncHint);
    return;
  }
  QStringList ids;
  const TFeskAbstractNode* first = ANode;
  if (ANode != nullptr) {
    if (ANode->IsLockRequest()) return;
    const QString mine = ANode->GetAllVisibleMyLockNodesID(true);
    if (!mine.isEmpty()) ids.append(mine);
  } else {
    SnapshotSelection();
    const TFeskTreeViewItemList snapshot = InternalMultiSelected();
    if (snapshot.isEmpty()) return;
    for (const TFeskTreeViewItem* item : snapshot)
      if (item->DataSource()->IsLockRequest()) return;
    for (const TFeskTreeViewItem* item : snapshot) {
      // The selection may mix holders, so only the items locked by the user contribute IDs.
      if (!IsMyLock(item->DataSource())) continue;
      const QString mine = item->DataSource()->GetAllVisibleMyLockNodesID(true);
      if (!mine.isEmpty()) ids.append(mine);
    }
    first = snapshot.first()->DataSource();
  }
  // The folders above go along with the request. For page P in folder B inside folder A, the IDs
  // end with B, A. Only the first item's ancestors are taken, which fits a selection of siblings.
  ids.append(ParentFolderIDs(first));
  if (!ids.isEmpty()) GetTeamServices().EnterpriseUnLockPages(FProjectManager, ids.join(QLatin1Char(',')));
}

void TFeskProjectTree::UnlockAllPages() {
  if (!CanUnlockAllPages()) return;
  if (IsTeamDataModified() || !HasSyncID()) {
    LockToast(TFeskMessageID::msgEnterpriseProjectTreeCannotLockBySyncHint);
    return;
  }
  QStringList ids;
  for (const TFeskAbstractNode* node : FProjectManager->GetDocument()->GetMainModule()->GetAllVisibleNodes(false))
    if (IsMyLock(node)) ids.append(node->ID());
  if (!ids.isEmpty()) GetTeamServices().EnterpriseUnLockPages(FProjectManager, ids.join(QLatin1Char(',')));
}

void TFeskProjectTree::DoLockImageClick(TFeskTreeViewItem* AItem) {
  TFeskSimpleProjectTree::DoLockImageClick(AItem);
  // Reduces the selection to the clicked item and makes it the click item, because the rules
  // behind LockPage and UnLockPage read those and not the node passed to them.
  SetMultiSelect(false);
  SelectItems({AItem});
  SetCurrentClickItem(AItem);
  // A guest's click still selects the item but changes no lock.
  if (GetUserManager().CurrentUserTeamRole() == kTeamRoleGuest) return;
  if (!HasSyncID()) {
    LockToast(TFeskMessageID::msgEnterpriseProjectTreeCannotLockBySyncHint);
    return;
  }
  // The node is looked up again after the save.
  const QString nodeID = AItem->DataSource() != nullptr ? AItem->DataSource()->ID() : QString();
  // Saving comes before the lock request, and neither AItem nor its old node is used afterwards;
  // the ID taken above leads back to the node, or to null if it is gone.
  if (FProjectManager->CanSave()) FProjectManager->Save();
  TFeskAbstractNode* node = FindLockNode(nodeID);
  if (node == nullptr || node->IsLockRequest()) return;
  // The icon works as a toggle: the user's own lock is released, and in other cases a lock is
  // tried, with RequestLocks explaining a refusal.
  if (IsMyLock(node)) UnLockPage(node);
  else LockPage(node);
}

void TFeskProjectTree::RequestNewNodeLocks(TFeskTreeViewItem* AItem, bool ASubtree) {
  if (!IsTeam() || AItem == nullptr || AItem->DataSource() == nullptr) return;
  // The new node's own ID comes first, followed by its descendants with children before parents.
  // For a node N holding A, which holds A1, the request reads N, A1, A.
  QStringList ids{AItem->DataSource()->ID()};
  if (ASubtree) AppendChildrenFirst(AItem->DataSource(), ids);
  QPointer<TFeskProjectTree> self(this);
  GetTeamServices().EnterpriseLockPages(FProjectManager, ids.join(QLatin1Char(',')),
                                        [self](const QString& APagesID, const TTeamReply&) {
                                          // The reply's code is not looked at, so the pending
                                          // request marks are handed back for a refused lock as
                                          // well as for a granted one.
                                          if (self != nullptr) GetTeamServices().FreePagesLockRequest(self->FProjectManager, APagesID);
                                        });
}

}  // namespace tavlo
