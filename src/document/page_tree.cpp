/*
 * Holds the document's tree of pages, masters and modules: editing it, finding nodes, cloning,
 * trashing, and loading page data on demand. A parent owns the nodes in FNodeItems, and structural
 * changes bump a shared generation counter that tells FindNodeByID to rebuild its index. Edits
 * flow through SetIsModified, which notifies the document, dates the node and gives it a new
 * random code, making its thumbnail stale. LoadPage takes a page's content out of the data store,
 * and RecyclePage drops the copy in memory only once the store has it again.
 */
#include "document/page_tree.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

#include "core/document_image_list.h"
#include "core/document_interfaces.h"
#include "document/abstract_document.h"
#include "document/clone_node_hubs.h"
#include "document/com_link_sources.h"
#include "document/deleted_nodes.h"
#include "document/document_finder.h"
#include "document/document_notify.h"
#include "document/format_version.h"
#include "document/page_data_management.h"
#include "document/page_document.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "foundation/local_clock.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

constexpr QLatin1StringView kPageFolder("TVLB/");
constexpr QLatin1StringView kMasterFolder("Master/");
constexpr QLatin1StringView kPageExtension(".tvlb");

}  // namespace

QString PageEntryName(const QString& AID) { return kPageFolder + AID + kPageExtension; }
QString MasterEntryName(const QString& AID) { return kMasterFolder + AID + kPageExtension; }

QString ThumbEntryName(const QString& AID) {
  return QStringLiteral("9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E/") + AID + QStringLiteral(".png");
}

// Sorts a store entry by folder and keeps the bare ID: "TVLB/abc.tvlb" is 13 characters, less 5
// for the folder and 5 for the extension, which leaves "abc". Entries with another folder or
// extension are ignored.
void TStoredPageIds::Add(const QString& AEntryName) {
  if (!AEntryName.endsWith(kPageExtension)) return;
  const auto idAfter = [&](QLatin1StringView folder) {
    // The length cannot go negative: the folder ends in a slash and the extension starts with a
    // dot, so the two cannot overlap in a name that has both.
    return AEntryName.sliced(folder.size(), AEntryName.size() - folder.size() - kPageExtension.size());
  };
  if (AEntryName.startsWith(kPageFolder))
    Pages.insert(idAfter(kPageFolder));
  else if (AEntryName.startsWith(kMasterFolder))
    Masters.insert(idAfter(kMasterFolder));
}

namespace {

constexpr int kRandomCodeLength = 10;

bool IsHiddenByDeletion(const TFeskAbstractNode* node) { return node->IsDeleted() || node->IsParentDeleted(); }

// Runs fn inside a load bracket of the page-data manager; without a manager there
// is no loaded-page list to keep.
template <typename Fn>
void InLoadBracket(IDocumentPageDataManagement* manager, Fn fn) {
  // Without a manager fn is not run at all, so it must hold nothing but list upkeep.
  if (manager == nullptr) return;
  manager->BeginLoadPageData();
  try {
    fn(manager);
  } catch (...) {
    // Closed on failure too, or the count would stay above zero and the manager would stop
    // trimming.
    manager->EndLoadPageData();
    throw;
  }
  manager->EndLoadPageData();
}

}  // namespace

// Node.

TFeskAbstractNode::TFeskAbstractNode(TFeskAbstractNode* AParentNode, const QString& AID,
                                     std::optional<QString> ARandomCode)
    : FID(AID),
      FRandomCode(ARandomCode ? std::move(*ARandomCode) : MakeRandomCode(kRandomCodeLength)),
      FParentNode(AParentNode) {
  AssertTrue(!AID.isEmpty(), QStringLiteral("A node needs an ID"));
  // At this point the node knows its parent but is not yet in the parent's list; InsertNode or
  // AppendNewNode puts it there.
  SetDefaultLockInfo(true);
}

namespace {

// One counter for every tree in the process: a change in one tree also makes the indexes of the
// others rebuild at their next lookup. Atomic, so it can be read without a lock.
std::atomic<quint64> treeGeneration{1};

}  // namespace

quint64 TFeskAbstractNode::TreeGeneration() { return treeGeneration.load(std::memory_order_acquire); }

void TFeskAbstractNode::TreeChanged() { treeGeneration.fetch_add(1, std::memory_order_acq_rel); }

// Does not take the node out of its parent's list, so the caller has to do that before deleting,
// as RemoveNode does.
TFeskAbstractNode::~TFeskAbstractNode() {
  TreeChanged();
  // Sent while the children are still in place, so observers see the subtree whole.
  if (FObservable) FObservable->NotifyObservers(new TFeskNodeReleaseMessage(this), true);
  // The list is emptied before the children are deleted, so nothing that runs during their
  // destruction finds a half-deleted child here.
  const TFeskNodeList children = FNodeItems;
  FNodeItems.clear();
  qDeleteAll(children);
}

// Created on first request and under a lock, so two threads asking at once get the same object.
// The node keeps ownership.
IObservable* TFeskAbstractNode::Observable() {
  QMutexLocker guard(&FObservableLock);
  if (!FObservable) FObservable = CreateObservable();
  return FObservable.get();
}

// The test for an equal title comes before trimming, so a title that differs only in outer blanks
// still counts as a change.
void TFeskAbstractNode::SetTitle(const QString& Value) {
  if (Value.isEmpty() || Value == FTitle) return;
  FTitle = TrimBlanks(Value);
  if (TFeskAbstractDocument* doc = GetDocument()) doc->GetNotification()->NotifyTitleChange(this);
  SetIsModified(true);
  FIsSpecialModified = true;
}

void TFeskAbstractNode::MarkStructureChanged() {
  // No undo step records it: taking back the page's edits must leave it counted.
  FIsSpecialModified = true;
  SetIsModified(true);
}

// The flag itself is set in any case; the rest needs a document that accepts updates. Clearing it
// notifies but leaves the date, the last editor and the random code alone.
void TFeskAbstractNode::SetIsModified(bool Value) {
  FIsModified = Value;
  TFeskAbstractDocument* doc = GetDocument();
  if (doc == nullptr || !doc->GetCanUpdate()) return;
  doc->GetNotification()->NotifyModifiedChange(this);
  if (!FIsModified) return;
  // The new code no longer matches FThumbCode, which is how IsNeedMakeThumb learns that the page's
  // picture is out of date.
  FRandomCode = MakeNewRandomCode(FRandomCode, kRandomCodeLength);
  SetIsDataModified(true);  // dates the change
  IDocumentUserInfo* user = GetDocumentUserInfo();
  if (user != nullptr && user->IsLoggedIn()) FLastEditor = LoggedInUserIDAsInt();
}

int TFeskAbstractNode::GetLevel() const { return FParentNode == nullptr ? 0 : FParentNode->GetLevel() + 1; }

// Builds on the parent's index, so parents must be numbered before their children: the third child
// under "2" becomes "2.3", and a child of the root, whose index is empty, becomes just "3".
void TFeskAbstractNode::SetTitleIndex() {
  FIndexTitle.clear();
  if (GetLevel() <= 0 || FParentNode == nullptr) return;
  // Searches the filtered list, so in a team project deleted siblings take up no number and a
  // deleted node keeps an empty index.
  const qsizetype p = FParentNode->GetNodeItems().indexOf(this);
  if (p < 0) return;
  const QString number = QString::number(p + 1);
  FIndexTitle = FParentNode->FIndexTitle.isEmpty() ? number : FParentNode->FIndexTitle + QLatin1Char('.') + number;
}

QString TFeskAbstractNode::GetTitleWithIndex() const {
  if (IsHiddenByDeletion(this)) return FTitle;
  TFeskAbstractDocument* doc = GetDocument();
  if (doc != nullptr && doc->ProjectParam().Params.FIsShowIndexTitle && !FIndexTitle.isEmpty())
    return FIndexTitle + QLatin1Char(' ') + FTitle;
  return FTitle;
}

// Returns a copy. Team projects keep deleted nodes in FNodeItems and they are filtered out here;
// code that needs them has to use FNodeItems itself.
TFeskNodeList TFeskAbstractNode::GetNodeItems() const {
  if (!IsTeamProjectType()) return FNodeItems;
  TFeskNodeList result;
  for (TFeskAbstractNode* child : FNodeItems)
    if (!IsHiddenByDeletion(child)) result.append(child);
  return result;
}

TFeskNodeList TFeskAbstractNode::GetNodeItemsWithoutHide() const {
  const bool team = IsTeamProjectType();
  TFeskNodeList result;
  for (TFeskAbstractNode* child : FNodeItems) {
    if (team && IsHiddenByDeletion(child)) continue;
    if (child->GetIsShowNodeInTree()) result.append(child);
  }
  return result;
}

void TFeskAbstractNode::SetPageStatus(TFeskPageStatus Value) {
  if (Value == FPageStatus) return;
  FPageStatus = Value;
  SetIsModified(true);
}

// Hiding a node hides everything below it. The root counts as shown whatever its own flag says.
bool TFeskAbstractNode::GetIsShowNodeInTree() const {
  if (FParentNode == nullptr) return true;
  return FIsShowNode && FParentNode->GetIsShowNodeInTree();
}

// Stamps the date for false as well as for true.
void TFeskAbstractNode::SetIsDataModified(bool Value) {
  FIsDataModified = Value;
  FModifiedDate = LocalNow();
}

// A deleted node is also collapsed; restoring it does not expand it again.
void TFeskAbstractNode::SetIsDeleted(bool Value) {
  FIsDeleted = Value;
  if (Value) FIsExpanded = false;
}

// Climbs to the root. A subtree cut off from its module ends at a plain node without a parent and
// gets nullptr, which is why callers test the result.
TFeskAbstractDocument* TFeskAbstractNode::GetDocument() const {
  return FParentNode == nullptr ? nullptr : FParentNode->GetDocument();
}

TFeskAbstractNode* TFeskAbstractNode::GetRootNode() const {
  return FParentNode == nullptr ? nullptr : FParentNode->GetRootNode();
}

// Copies only the title and the display state. The ID, random code, lock, author and dates stay
// those of the target, and the folder flag follows the target's own type.
void TFeskAbstractNode::AssignNode(const TFeskAbstractNode& Source) {
  FTitle = Source.FTitle;
  FIsExpanded = Source.FIsExpanded;
  FPageStatus = Source.FPageStatus;
  FIsShowNode = Source.FIsShowNode;
  FIsFolder = FNodeDataType == TNodeDataType::ndtModuleData;
}

// With "/" as delimiter, a node "B" in "A" under the root "Doc" gives "Doc/A/B".
QString TFeskAbstractNode::GetTreePath(const QString& ADelimiter) const {
  if (FParentNode == nullptr) return FTitle;
  return FParentNode->GetTreePath(ADelimiter) + ADelimiter + FTitle;
}

// True when the current user may edit. Outside team projects, and in viewer mode, there are no
// locks to respect. A user who is not logged in has an empty ID, which no lock number equals, so
// the answer is false.
bool TFeskAbstractNode::IsLockedEditor() const {
  if (!IsTeamProjectType() || IsViewerMode()) return true;
  IDocumentUserInfo* user = GetDocumentUserInfo();
  const QString userID = user != nullptr && user->IsLoggedIn() ? user->UserID() : QString();
  return QString::number(FLockEditor.UserID) == userID;
}

void TFeskAbstractNode::AddNode(TFeskAbstractNode* ANode, bool AutoRename, bool IsNotify) {
  InsertNode(-1, ANode, AutoRename, IsNotify);
}

// Takes ownership of ANode. A node that sits under another parent must be removed there first, or
// two lists would own it; MoveToParent does this.
void TFeskAbstractNode::InsertNode(int AIndex, TFeskAbstractNode* ANode, bool AutoRename, bool IsNotify) {
  AssertTrue(ANode != nullptr, QStringLiteral("No node to insert"));
  if (AutoRename) {
    const bool clash = std::any_of(FNodeItems.cbegin(), FNodeItems.cend(), [&](const TFeskAbstractNode* child) {
      return !child->FIsDeleted && child->FTitle == ANode->FTitle;
    });
    // Renamed before it is attached, so the new title is chosen while the clashing sibling still
    // holds the old one.
    if (clash) ANode->SetTitle(GetUniqueChildTitle(ANode));
  }
  // A node already here is moved, and AIndex counts in the list without it: inserting A at 1 in A,
  // B, C gives B, A, C.
  const qsizetype oldIndex = FNodeItems.indexOf(ANode);
  if (oldIndex >= 0) FNodeItems.removeAt(oldIndex);
  TFeskAbstractDocument* doc = GetDocument();
  const bool team = doc != nullptr && doc->IsTeamProject();
  // In a team project such a node keeps its old position and AIndex is ignored.
  if (team && oldIndex >= 0) {
    FNodeItems.insert(oldIndex, ANode);
  } else if (AIndex < 0 || AIndex >= FNodeItems.size()) {
    FNodeItems.append(ANode);
  } else {
    FNodeItems.insert(AIndex, ANode);
  }
  ANode->FParentNode = this;
  TreeChanged();
  // Without notification the tree has changed but nothing is marked as modified.
  if (!IsNotify) return;
  if (team) {
    ANode->SetIsDataModified(true);  // also dates the change
    // Adding a node to a team tree also brings it back if it was flagged as deleted.
    ANode->SetIsDeleted(false);
  }
  MarkStructureChanged();
  NotifyTitleChangeToRoot(this);
}

// Attaches a node as it is: no check for a clashing title, no modified flag and no notification.
void TFeskAbstractNode::AppendNewNode(TFeskAbstractNode* ANode) {
  AssertTrue(ANode != nullptr, QStringLiteral("No node to insert"));
  FNodeItems.append(ANode);
  ANode->FParentNode = this;
  TreeChanged();
}

void TFeskAbstractNode::NotifyTitleChangeToRoot(TFeskAbstractNode* ANode) const {
  TFeskAbstractDocument* doc = ANode != nullptr ? ANode->GetDocument() : nullptr;
  if (doc == nullptr || !doc->GetCanUpdate()) return;
  for (TFeskAbstractNode* n = ANode; n != nullptr; n = n->FParentNode) doc->GetNotification()->NotifyTitleChange(n);
}

// Cuts the trailing digits and counts up from 1: if the name check accepts "Page" and the siblings
// are "Page", "Page1" and "Page12", another "Page12" becomes "Page2". A title of digits alone is
// tried whole first, as its base is empty.
QString TFeskAbstractNode::GetUniqueChildTitle(const TFeskAbstractNode* ANode) const {
  static const QRegularExpression trailingNumber(QStringLiteral("[0-9]\\d*$"));
  const QString title = ANode->FTitle;
  QString base = title;
  const QRegularExpressionMatch m = trailingNumber.match(title);
  if (m.hasMatch()) base = title.left(m.capturedStart());
  QString candidate = base.isEmpty() ? title : base;
  if (!CheckFileName(candidate, false)) {
    candidate += QLatin1Char('1');
    if (!CheckFileName(candidate, false)) candidate = QLatin1Char('_') + candidate;
  }
  // Titles of deleted siblings are free to be used again.
  auto taken = [&](const QString& t) {
    return std::any_of(FNodeItems.cbegin(), FNodeItems.cend(),
                       [&](const TFeskAbstractNode* child) { return !child->FIsDeleted && child->FTitle == t; });
  };
  for (int n = 1; taken(candidate); ++n) candidate = base + QString::number(n);
  return candidate;
}

// With IsNeedFree the node and its subtree are deleted and pointers to them become invalid.
// Otherwise the caller becomes the owner of the detached node.
void TFeskAbstractNode::RemoveNode(TFeskAbstractNode* ANode, bool IsNeedFree) {
  if (ANode == nullptr || !FNodeItems.contains(ANode)) return;
  TFeskAbstractDocument* doc = GetDocument();
  // Marked while still attached: once the parent is cleared, the node no longer reaches the
  // document and no one would be notified.
  ANode->MarkStructureChanged();
  FNodeItems.removeAll(ANode);
  ANode->FParentNode = nullptr;
  TreeChanged();
  if (IsNeedFree) {
    std::function<void(TFeskAbstractNode*)> record = [&](TFeskAbstractNode* node) {
      // Children are recorded before their parent, and all of it happens before the delete, while
      // the nodes can still be read by listeners.
      for (TFeskAbstractNode* child : node->FNodeItems) record(child);
      if (doc == nullptr) return;
      // Remembers the IDs of freed pages, each one once.
      if (node->IsPageKind() && !doc->RemoveItems().contains(node->FID)) doc->RemoveItems().append(node->FID);
      // A freed page must not stay in the loaded-page list.
      if (node->IsPageKind()) doc->GetPageDataManagement()->RemoveLoadedPage(static_cast<TFeskAbstractPage*>(node));
      doc->GetNotification()->NotifyRemoveNode(node, true);
    };
    record(ANode);
    delete ANode;
    MarkStructureChanged();
  }
  NotifyTitleChangeToRoot(this);
}

// Runs from the end so that a removal does not shift the nodes still to come.
void TFeskAbstractNode::RemoveAllNode(bool IsNeedFree) {
  for (qsizetype i = FNodeItems.size() - 1; i >= 0; --i) {
    // The check covers the case where the notifications sent by a removal have shortened the list
    // further.
    if (i < FNodeItems.size()) RemoveNode(FNodeItems[i], IsNeedFree);
  }
}

// Returns a copy that the caller owns and has to insert, or nullptr on failure. The copy already
// points at the original's parent but is not in its list.
std::unique_ptr<TFeskAbstractNode> TFeskAbstractNode::Clone(bool ADeep, bool IsChangeID) const {
  TFeskAbstractDocument* doc = GetDocument();
  TFeskCloneNodeHubs* hubs = doc != nullptr ? doc->GetCloneHubs() : nullptr;
  std::unique_ptr<TFeskAbstractNode> clone;
  try {
    clone = NewInstance(FParentNode, IsChangeID ? GetGUID() : FID);
    clone->AssignNode(*this);
    // In a team project the copy is a new node of the current user: fresh dates, sync version 0
    // and the user's own lock.
    if (doc != nullptr && doc->IsTeamProject()) {
      clone->FAuthor = LoggedInUserIDAsInt();
      clone->FCreateDate = LocalNow();
      clone->FModifiedDate = clone->FCreateDate;
      clone->SetIsDeleted(false);
      clone->SetIsModified(true);
      clone->FSyncVersion = 0;
      clone->FLastEditor = clone->FAuthor;
      clone->SetLockInfoIsMine();
    } else if (clone->FNodeDataType == TNodeDataType::ndtMasterPageData) {
      // Every project stores a master's creation date; a copy is created now.
      clone->FCreateDate = LocalNow();
    }
    if (ADeep) {
      // Uses the filtered list, so deleted children of a team project are not copied.
      for (TFeskAbstractNode* child : GetNodeItems()) {
        std::unique_ptr<TFeskAbstractNode> childClone = child->Clone(ADeep, IsChangeID);
        // A failed child comes back as null; raising here makes the whole copy fail instead of
        // returning one with a gap.
        if (!childClone) RaiseUnknownError();
        clone->AddNode(childClone.release(), true, true);
      }
    }
    if (hubs != nullptr) {
      // Records which new ID stands for which old one, for pages only.
      if (clone->IsPageKind()) hubs->AddIDMapping(FID, clone->FID);
      hubs->AddCloneNode(clone.get());
    }
  } catch (...) {
    if (clone && hubs != nullptr) {
      // The hubs hold plain pointers to the copies made so far, so the whole subtree is taken out
      // of them before it is freed.
      std::function<void(TFeskAbstractNode*)> forget = [&](TFeskAbstractNode* node) {
        hubs->ForgetNode(node);
        for (TFeskAbstractNode* child : node->FNodeItems) forget(child);
      };
      forget(clone.get());
    }
    clone.reset();
  }
  NotifyTitleChangeToRoot(const_cast<TFeskAbstractNode*>(this));
  if (clone && doc != nullptr) doc->GetNotification()->NotfiyAddNode(clone.get());
  return clone;
}

// Searches depth first below this node; the node itself is not compared.
TFeskAbstractNode* TFeskAbstractNode::WalkForID(const QString& AID) const {
  for (TFeskAbstractNode* child : FNodeItems) {
    if (child->FID == AID) return child;
    if (TFeskAbstractNode* found = child->WalkForID(AID)) return found;
  }
  return nullptr;
}

// Only a node without a parent uses the index; others walk their subtree, as the index of the
// whole tree could return a node outside it. Deleted nodes are found too.
TFeskAbstractNode* TFeskAbstractNode::FindNodeByID(const QString& AID) const {
  if (FParentNode != nullptr) return WalkForID(AID);
  QMutexLocker guard(&FIDIndexLock);
  // Read before the index is built: if the tree changes meanwhile, the stored number is already
  // old and the next lookup builds it again.
  const quint64 generation = TreeGeneration();
  if (!FIDIndex || FIDIndex->Generation != generation) {
    if (!FIDIndex) FIDIndex = std::make_unique<TIDIndex>();
    FIDIndex->Nodes.clear();
    std::function<void(const TFeskAbstractNode*)> add = [&](const TFeskAbstractNode* node) {
      for (TFeskAbstractNode* child : node->FNodeItems) {
        if (!FIDIndex->Nodes.contains(child->FID)) FIDIndex->Nodes.insert(child->FID, child);  // first in tree order wins
        add(child);
      }
    };
    add(this);
    FIDIndex->Generation = generation;
  }
  return FIDIndex->Nodes.value(AID);
}

// Looks at the ancestors only, not at the node's own flag.
bool TFeskAbstractNode::IsParentDeleted() const {
  for (const TFeskAbstractNode* n = FParentNode; n != nullptr; n = n->FParentNode)
    if (n->FIsDeleted) return true;
  return false;
}

bool TFeskAbstractNode::IsTrashNode() const {
  TFeskAbstractDocument* doc = GetDocument();
  return doc != nullptr && GetRootNode() == doc->GetTrashModule();
}

void TFeskAbstractNode::MoveToParent(TFeskAbstractNode* AParentNode) {
  // A move to the same parent only marks the node as changed; its position stays.
  if (AParentNode == FParentNode) {
    MarkStructureChanged();
    return;
  }
  if (AParentNode == nullptr) return;
  if (FParentNode != nullptr) {
    // The old parent is marked by hand, as RemoveNode marks it only when it frees the node.
    FParentNode->MarkStructureChanged();
    FParentNode->RemoveNode(this, false);
  }
  // No automatic renaming on a move, so two siblings may end up with the same title.
  AParentNode->AddNode(this, false, true);
  MarkStructureChanged();
  AParentNode->MarkStructureChanged();
}

void TFeskAbstractNode::MoveToTrash() {
  if (IsTrashNode()) return;
  TFeskAbstractDocument* doc = GetDocument();
  // The deletion is recorded first, because DoMoveToTrash frees this node unless it is a page.
  if (doc != nullptr && doc->IsTeamProject() && doc->GetDeletedModule() != nullptr)
    doc->GetDeletedModule()->AddDeleteNodeByNode(this);
  DoMoveToTrash();
}

// Empties ANode: pages are detached and collected, whatever remains is freed. The list comes out
// in reverse tree order, so a module holding P1, a folder with P2, and P3 gives P3, P2, P1.
void TFeskAbstractNode::DoGetNodeList(TFeskAbstractNode* ANode, TFeskNodeList& AList, TFeskAbstractDocument* ADocument) {
  // Backwards, because RemoveNode shortens the list during the loop.
  for (qsizetype i = ANode->FNodeItems.size() - 1; i >= 0; --i) {
    TFeskAbstractNode* child = ANode->FNodeItems[i];
    // A child is emptied before it is detached itself, which is what the assertion below relies
    // on.
    DoGetNodeList(child, AList, ADocument);
    if (child->NodeDataType() == TNodeDataType::ndtPageData) {
      AssertTrue(child->FNodeItems.isEmpty(), QStringLiteral("A page moved to the trash still has children"));
      AList.append(child);
      if (ADocument != nullptr) ADocument->GetNotification()->NotifyMoveToTrashNode(child, true);
      ANode->RemoveNode(child, false);
    }
  }
  // The pages are already out, so this frees only the other nodes.
  ANode->RemoveAllNode(true);
}

// The document and the parent are fetched at the start because a module is freed on the way; after
// that only locals may be used.
void TFeskAbstractNode::DoMoveToTrash() {
  TFeskAbstractDocument* doc = GetDocument();
  TFeskAbstractNode* oldParent = FParentNode;
  TFeskNodeList pages;
  DoGetNodeList(this, pages, doc);
  if (FNodeDataType == TNodeDataType::ndtPageData) {
    // Added last, so the reversal below puts the page ahead of those that were under it.
    pages.append(this);
    if (oldParent != nullptr) oldParent->RemoveNode(this, false);
  } else if (oldParent != nullptr) {
    oldParent->RemoveNode(this, true);  // frees this node
  }
  // Back to tree order, so the pages reach the trash in the order the user saw.
  std::reverse(pages.begin(), pages.end());
  if (doc != nullptr) {
    for (TFeskAbstractNode* page : pages) {
      AssertTrue(page->FNodeItems.isEmpty(), QStringLiteral("A page moved to the trash still has children"));
      page->MoveToParent(doc->GetTrashModule());
    }
    doc->GetNotification()->NotifyTrashChange();
  }
  if (oldParent != nullptr) oldParent->NotifyTitleChangeToRoot(oldParent);
}

// A UserID of 0 is what marks a node as unlocked; the lock queries below test for it.
void TFeskAbstractNode::SetDefaultLockInfo(bool IsNotified) {
  FLockEditor.PageID.clear();
  FLockEditor.UserName.clear();
  FLockEditor.UserEmail.clear();
  FLockEditor.UserID = 0;
  FLockEditor.LockTime = LocalNow();
  if (!IsNotified) return;
  TFeskAbstractDocument* doc = GetDocument();
  if (doc != nullptr && doc->GetCanUpdate()) doc->GetNotification()->NotifyNodeLockChange(this);
}

void TFeskAbstractNode::SetLockEidtorInfo(const TEnterprisePageLockInfo& Value) {
  FLockEditor = Value;
  TFeskAbstractDocument* doc = GetDocument();
  if (doc != nullptr && doc->GetCanUpdate()) doc->GetNotification()->NotifyNodeLockChange(this);
}

// Does nothing in viewer mode or outside team projects.
void TFeskAbstractNode::SetLockInfoIsMine() {
  if (IsViewerMode() || !IsTeamProjectType()) return;
  FLockEditor.PageID = FID;
  IDocumentUserInfo* user = GetDocumentUserInfo();
  if (user == nullptr || !user->IsLoggedIn()) return;
  FLockEditor.UserID = LoggedInUserIDAsInt();
  FLockEditor.UserName = user->NickName();
  FLockEditor.UserEmail = user->Email();
  FLockEditor.LockTime = LocalNow();
  TFeskAbstractDocument* doc = GetDocument();
  if (doc != nullptr && doc->GetCanUpdate()) doc->GetNotification()->NotifyNodeLockChange(this);
}

// The node itself must be free, so a lock of the current user also gives false. Below it only
// locks held by others stand in the way.
bool TFeskAbstractNode::CanLockCurrentPage() const {
  if (FLockEditor.UserID != 0) return false;
  const int me = LoggedInUserIDAsInt();
  for (TFeskAbstractNode* node : GetAllVisibleNodes(false))
    if (node->FLockEditor.UserID != 0 && node->FLockEditor.UserID != me) return false;
  return true;
}

QString TFeskAbstractNode::GetAllVisibleMyLockNodesID(bool IsIncludeSelf) const {
  QStringList ids;
  // Outside team projects IsLockedEditor is true for each node, so this lists the whole visible
  // subtree.
  for (TFeskAbstractNode* node : GetAllVisibleNodes(IsIncludeSelf))
    if (node->IsLockedEditor()) ids.append(node->FID);
  return ids.join(QLatin1Char(','));
}

QString TFeskAbstractNode::GetAllVisibleNoLockNodesID(bool IsIncludeSelf) const {
  QStringList ids;
  for (TFeskAbstractNode* node : GetAllVisibleNodes(IsIncludeSelf))
    if (node->FLockEditor.UserID == 0) ids.append(node->FID);
  return ids.join(QLatin1Char(','));
}

// Climbs to the ancestor just under the root and takes its visible subtree: for root, A, B, C
// nested in that order, C gets the nodes from A down. The root itself gets an empty list.
TFeskNodeList TFeskAbstractNode::GetAllParentsAndChildrenNode() const {
  if (FParentNode == nullptr) return {};
  const TFeskAbstractNode* top = this;
  while (top->FParentNode != nullptr && top->FParentNode->FParentNode != nullptr) top = top->FParentNode;
  return top->GetAllVisibleNodes(true);
}

// Needs the document's finder, so a detached subtree gives an empty list, whereas
// GetAllVisibleNodes works there as well.
TFeskNodeList TFeskAbstractNode::GetAllNodes(bool IsIncludeSelf, TNodeDataTypes ANodeTypes) const {
  TFeskAbstractDocument* doc = GetDocument();
  if (doc == nullptr) return {};
  return doc->Finder()->GetAllNodes(this, true, IsIncludeSelf, ANodeTypes);
}

TFeskNodeList TFeskAbstractNode::GetAllNodesWithoutHide(bool IsIncludeSelf, bool IsIncludeDeleted,
                                                        TNodeDataTypes ANodeTypes, bool AIsContainsParentHide) const {
  TFeskAbstractDocument* doc = GetDocument();
  if (doc == nullptr) return {};
  return doc->Finder()->GetAllNodesWithoutHide(this, IsIncludeDeleted, IsIncludeSelf, ANodeTypes,
                                               AIsContainsParentHide);
}

int TFeskAbstractNode::GetAllNodeCount(bool IsIncludeSelf, bool IsIncludeDeleted, TNodeDataTypes ANodeTypes) const {
  TFeskAbstractDocument* doc = GetDocument();
  return doc == nullptr ? 0 : doc->Finder()->GetAllNodeCount(this, IsIncludeDeleted, IsIncludeSelf, ANodeTypes);
}

TFeskNodeList TFeskAbstractNode::GetAllVisibleNodes(bool IsIncludeSelf) const {
  // The finder's walk needs no document; keep it usable for detached subtrees.
  TFeskDocumentFinder finder(GetDocument());
  return finder.GetAllVisibleNodes(this, IsIncludeSelf);
}

int TFeskAbstractNode::GetAllVisibleNodeCount(bool IsIncludeSelf, TNodeDataTypes ANodeTypes) const {
  TFeskDocumentFinder finder(GetDocument());
  return finder.GetAllVisibleNodeCount(this, IsIncludeSelf, ANodeTypes);
}

TFeskAbstractNode* TFeskAbstractNode::GetFirstNode(TNodeDataType ADataType) const {
  return TFeskDocumentFinder(GetDocument()).GetFirstNode(ADataType, this);
}
TFeskAbstractNode* TFeskAbstractNode::GetFirstVisibleNode(TNodeDataType ADataType) const {
  return TFeskDocumentFinder(GetDocument()).GetFirstVisibleNode(ADataType, this);
}
TFeskAbstractNode* TFeskAbstractNode::GetLastNode(TNodeDataType ADataType) const {
  return TFeskDocumentFinder(GetDocument()).GetLastNode(ADataType, this);
}
TFeskAbstractNode* TFeskAbstractNode::GetPreviousNode(TNodeDataType ADataType) const {
  return TFeskDocumentFinder(GetDocument()).GetPreviousNode(this, ADataType);
}
TFeskAbstractNode* TFeskAbstractNode::GetNextNode(TNodeDataType ADataType) const {
  return TFeskDocumentFinder(GetDocument()).GetNextNode(this, ADataType);
}

// Sets the fields directly, so unlike SetIsModified it sends no notification and leaves the random
// code as it is.
void TFeskAbstractNode::InitTeamCreation() {
  FAuthor = LoggedInUserIDAsInt();
  FCreateDate = LocalNow();
  FModifiedDate = FCreateDate;
  FIsDeleted = false;
  FIsModified = true;
  FSyncVersion = 0;
  FLastEditor = FAuthor;
}

// Pages.

TFeskAbstractPage::TFeskAbstractPage(TFeskAbstractNode* AParentNode, const QString& AID,
                                     std::optional<QString> ARandomCode)
    : TFeskAbstractNode(AParentNode, AID, std::move(ARandomCode)),
      FLinkSources(std::make_unique<TFeskComLinkSources>(this)),
      FImageList(std::make_unique<TDocumentImageList>(false)) {}

TFeskAbstractPage::~TFeskAbstractPage() = default;

void TFeskAbstractPage::AssignNode(const TFeskAbstractNode& Source) {
  TFeskAbstractNode::AssignNode(Source);
  // The cast is needed because asking the source for its document may load it first. The source
  // must be a page too.
  auto& source = const_cast<TFeskAbstractPage&>(static_cast<const TFeskAbstractPage&>(Source));
  if (source.FThumb) FThumb = std::make_unique<QImage>(*source.FThumb);
  QByteArray stream;
  // Copying by way of the stored form gives the target a tree of its own; later edits on one side
  // do not show on the other.
  source.GetAbstractPageDocument()->SaveToStream(stream);
  std::unique_ptr<TFeskAbstractPageDocument> document = CreatePageDocument();
  document->LoadFromStream(stream);
  FAbstractPageDocument = std::move(document);
  FIsLoaded = true;
  // Marked as loaded even without a picture, so the copy does not look for one in the store.
  FIsLoadedThumb = true;
  FImageList->Clear();
  FImageList->AddRange(*source.FImageList);
}

// Moves the content from the store into memory, or starts a new page when the store has no entry.
// Repeated calls return at once.
void TFeskAbstractPage::LoadPage() {
  if (FIsLoaded) return;
  TFeskAbstractDocument* doc = GetDocument();
  IDocumentDataStore* store = doc != nullptr ? doc->GetDocumentDataStore() : nullptr;
  if (store != nullptr && store->IsExist(GetPath())) {
    QByteArray stream;
    store->LoadResource(GetPath(), stream);
    std::unique_ptr<TFeskAbstractPageDocument> document = CreatePageDocument();
    document->LoadFromStream(stream);  // on failure the bytes stay in the store
    // From here on the document in memory holds the content, so it has to be written back to the
    // store before RecyclePage can drop it.
    store->RemoveResource(GetPath());
    FAbstractPageDocument = std::move(document);
    // The node's ID wins over the one written in the file.
    FAbstractPageDocument->SetID(FID);
    FIsLoaded = true;
    // Comes after the document is set, so a request for it from inside this call gets this one
    // instead of loading again.
    doc->ResolvePageImagePaths(this);
  } else {
    CreateNew();
  }
  // Only ordinary pages are listed, so masters are not unloaded by the limit. Closing the bracket
  // may trim older pages; this one is the newest and goes last.
  if (FNodeDataType == TNodeDataType::ndtPageData && doc != nullptr)
    InLoadBracket(doc->GetPageDataManagement(), [this](IDocumentPageDataManagement* m) { m->AddLoadedPage(this); });
}

void TFeskAbstractPage::RecyclePage() {
  if (!FIsLoaded) return;
  TFeskAbstractDocument* doc = GetDocument();
  IDocumentDataStore* store = doc != nullptr ? doc->GetDocumentDataStore() : nullptr;
  // Dropping a page the store does not hold would lose its content, so this raises before anything
  // is changed.
  if (store == nullptr || !store->IsExist(GetPath()))
    RaiseErrorText(QStringLiteral("You must before save page data to data store."));
  FAbstractPageDocument.reset();
  FIsModified = false;
  // Cleared before the bracket closes, because the trimming that may run there asks whether the
  // page is still loaded.
  FIsLoaded = false;
  if (FNodeDataType == TNodeDataType::ndtPageData)
    InLoadBracket(doc->GetPageDataManagement(), [this](IDocumentPageDataManagement* m) { m->RemoveLoadedPage(this); });
}

void TFeskAbstractPage::LoadThumb() {
  if (FIsLoadedThumb) return;
  // Set before trying, so a missing or broken picture is looked for only once.
  FIsLoadedThumb = true;
  try {
    TFeskAbstractDocument* doc = GetDocument();
    IDocumentDataStore* store = doc != nullptr ? doc->GetDocumentDataStore() : nullptr;
    if (store == nullptr || !store->IsExist(GetThumbPath())) return;
    QByteArray bytes;
    store->LoadResource(GetThumbPath(), bytes);
    // Leaves the store before it is decoded, so bytes that are no image are gone as well.
    store->RemoveResource(GetThumbPath());
    QImage image;
    if (!image.loadFromData(bytes)) return;
    if (!FThumb) FThumb = std::make_unique<QImage>();
    *FThumb = image;
  } catch (...) {
    // A missing or broken thumbnail is only redrawn later.
  }
}

// Builds the empty document, stamps the version and ID, and marks page and thumbnail as loaded, so
// nothing is fetched from the store over it.
void TFeskAbstractPage::CreateNew() {
  FAbstractPageDocument = CreatePageDocument();
  FAbstractPageDocument->CreateNew();
  FAbstractPageDocument->SetPageVersion(QLatin1String(kCurrentPageVersion));
  FAbstractPageDocument->SetMinAllowVersion(QLatin1String(kCurrentPageVersion));
  FAbstractPageDocument->SetID(FID);
  FIsModified = true;
  FIsLoaded = true;
  FIsLoadedThumb = true;
  TFeskAbstractDocument* doc = GetDocument();
  if (doc != nullptr && doc->IsTeamProject()) InitTeamCreation();
}

// A page not in memory is passed on as stored bytes without parsing. That branch replaces what
// AStream holds, while the loaded one appends, so the two agree only for an empty stream.
void TFeskAbstractPage::SaveToStream(QByteArray& AStream) {
  if (FIsLoaded && FAbstractPageDocument) {
    FAbstractPageDocument->SaveToStream(AStream);
    return;
  }
  TFeskAbstractDocument* doc = GetDocument();
  IDocumentDataStore* store = doc != nullptr ? doc->GetDocumentDataStore() : nullptr;
  if (store == nullptr) RaiseErrorText(QStringLiteral("ID not exist."));
  AStream.clear();
  store->LoadResource(GetPath(), AStream);
}

QString TFeskAbstractPage::GetThumbPath() const { return ThumbEntryName(FID); }

// Loads on first use, so a plain request can read the store, trim other pages or raise on bad XML.
TFeskAbstractPageDocument* TFeskAbstractPage::GetAbstractPageDocument() {
  if (!FIsLoaded && !FAbstractPageDocument) LoadPage();
  return FAbstractPageDocument.get();
}

const QImage* TFeskAbstractPage::GetThumb() {
  if (!FIsLoadedThumb) LoadThumb();
  return FThumb.get();
}

// Keeps a 160 by 160 picture of its own; a null or empty image removes the thumbnail.
void TFeskAbstractPage::SetThumb(const QImage* Value) {
  if (Value == nullptr || Value->isNull()) {
    FThumb.reset();
    return;
  }
  constexpr int kSide = 160;
  if (Value->width() == kSide && Value->height() == kSide) {
    FThumb = std::make_unique<QImage>(*Value);
  } else {
    QImage scaled = *Value;
    // Larger images shrink with their proportions kept, smaller ones are not enlarged: 320 by 200
    // becomes 160 by 100 and is drawn at 0,30, while 80 by 40 is drawn as it is at 40,60.
    if (scaled.width() > kSide || scaled.height() > kSide)
      scaled = scaled.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto thumb = std::make_unique<QImage>(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    thumb->fill(Qt::transparent);
    QPainter painter(thumb.get());
    painter.drawImage(QPoint((kSide - scaled.width()) / 2, (kSide - scaled.height()) / 2), scaled);
    painter.end();
    FThumb = std::move(thumb);
  }
  TFeskAbstractDocument* doc = GetDocument();
  // Ties the picture to the present state of the page. While the document takes no updates the old
  // code stays, so the picture still counts as out of date if the codes differ.
  if (doc == nullptr || doc->GetCanUpdate()) FThumbCode = FRandomCode;
}

bool TFeskAbstractPage::IsNeedMakeThumb() { return GetThumb() == nullptr || FThumbCode != FRandomCode; }

void TFeskAbstractPage::SetIsLoadToWorker(bool Value) {
  FIsLoadToWorker = Value;
  AssertTrue(FIsLoaded, QStringLiteral("Only a loaded page goes to the page editor"));
  TFeskAbstractDocument* doc = GetDocument();
  if (doc == nullptr) return;
  // A page open in the editor is taken off the list so that trimming cannot unload it. On its
  // return it is added as the newest.
  InLoadBracket(doc->GetPageDataManagement(), [this, Value](IDocumentPageDataManagement* m) {
    if (Value)
      m->RemoveLoadedPage(this);
    else
      m->AddLoadedPage(this);
  });
}

TFeskPage::TFeskPage(TFeskAbstractNode* AParentNode, const QString& AID, std::optional<QString> ARandomCode)
    : TFeskAbstractPage(AParentNode, AID, std::move(ARandomCode)) {
  FNodeDataType = TNodeDataType::ndtPageData;
  FPageStatus = TFeskPageStatus::psWhite;
}

std::unique_ptr<TFeskAbstractNode> TFeskPage::NewInstance(TFeskAbstractNode* AParentNode, const QString& AID) const {
  return std::make_unique<TFeskPage>(AParentNode, AID);
}

QString TFeskPage::GetPath() const { return PageEntryName(FID); }

std::unique_ptr<TFeskAbstractPageDocument> TFeskPage::CreatePageDocument() const {
  return std::make_unique<TFeskPageDocument>();
}

void TFeskPage::CreateNew() {
  // The base builds the document that the project's defaults are then written into.
  TFeskAbstractPage::CreateNew();
  auto* page = static_cast<TFeskPageDocument*>(FAbstractPageDocument.get());
  TFeskAbstractDocument* doc = GetDocument();
  if (doc != nullptr) {
    const TFeskProjectParams& params = doc->ProjectParam().Params;
    page->SetPageVersion(QLatin1String(kCurrentPageVersion));
    page->SetFeskPlatform(params.FeskPlatform);
    page->SetDefaultPageSize(params.FDefaultPageSize);
    page->SetPageSize(params.FDefaultPageSize);
    // Orientation and scale are stored only for the two mobile platforms.
    if (params.FeskPlatform == TFeskPlatform::MtMobile || params.FeskPlatform == TFeskPlatform::MtPad) {
      page->SetScreenOrientation(params.ScreenOrientation);
      page->SetMobilePageRatio(params.PageRatio);
    }
    page->SetBackgroundColor(params.FBackgroundColor);
    page->SetFontSize(params.FDefaultFontSize);
    page->SetFontFamily(params.FDefaultFontFamily);
  }
  SetLockInfoIsMine();
}

void TFeskPage::AfterUpdateData() {
  if (TFeskAbstractDocument* doc = GetDocument()) doc->RefreshMasterReferenceInPage(this);
}

TFeskPageDocument* TFeskPage::GetPageDocument() {
  auto* document = dynamic_cast<TFeskPageDocument*>(GetAbstractPageDocument());
  // No document at all gives nullptr; a document of the wrong type is an error.
  if (document == nullptr && FAbstractPageDocument) throw EConvertError(QStringLiteral("Invalid class typecast"));
  return document;
}

void TFeskPage::SetIsLastOpen(bool Value) {
  FIsLastOpen = Value;
  if (!Value) return;
  // The document is told only when the flag is set, not when it is cleared.
  if (TFeskAbstractDocument* doc = GetDocument()) doc->SetLastOpenPage(this);
}

// Loads the page if need be. IDs that the master module does not know are skipped, so the list can
// be shorter than the page's references.
QList<TFeskMasterPage*> TFeskPage::GetUsingMasters() {
  QList<TFeskMasterPage*> masters;
  TFeskAbstractDocument* doc = GetDocument();
  if (doc == nullptr) return masters;
  for (const QString& id : GetPageDocument()->GetAllRefMasterID()) {
    TFeskAbstractNode* node = doc->GetMasterModule()->FindNodeByID(id);
    if (auto* master = dynamic_cast<TFeskMasterPage*>(node)) masters.append(master);
  }
  return masters;
}

TFeskMasterPage::TFeskMasterPage(TFeskAbstractNode* AParentNode, const QString& AID)
    : TFeskAbstractPage(AParentNode, AID) {
  FNodeDataType = TNodeDataType::ndtMasterPageData;
}

std::unique_ptr<TFeskAbstractNode> TFeskMasterPage::NewInstance(TFeskAbstractNode* AParentNode,
                                                                const QString& AID) const {
  return std::make_unique<TFeskMasterPage>(AParentNode, AID);
}

QString TFeskMasterPage::GetPath() const { return MasterEntryName(FID); }

// The path is the title alone, without the module above it.
QString TFeskMasterPage::GetTreePath(const QString&) const { return FTitle; }

void TFeskMasterPage::AssignNode(const TFeskAbstractNode& Source) {
  TFeskAbstractPage::AssignNode(Source);
  FPageReferences = static_cast<const TFeskMasterPage&>(Source).FPageReferences;
}

std::unique_ptr<TFeskAbstractPageDocument> TFeskMasterPage::CreatePageDocument() const {
  return std::make_unique<TFeskMasterDocument>();
}

void TFeskMasterPage::CreateNew() {
  TFeskAbstractPage::CreateNew();
  // Set again for masters because the base dates new nodes only in team projects, while Sort needs
  // a date everywhere.
  FCreateDate = LocalNow();
}

TFeskMasterDocument* TFeskMasterPage::GetMasterDocument() {
  auto* document = dynamic_cast<TFeskMasterDocument*>(GetAbstractPageDocument());
  if (document == nullptr && FAbstractPageDocument) throw EConvertError(QStringLiteral("Invalid class typecast"));
  return document;
}

void TFeskMasterPage::AddPageReference(const QString& APageID, int ARefCount, bool AMarkModified) {
  // The count replaces the former one and is not added to it: 2 followed by 3 gives 3.
  FPageReferences.insert(APageID, ARefCount);
  if (AMarkModified) SetIsModified(true);
}

void TFeskMasterPage::RemovePageReference(const QString& APageID, bool AMarkModified) {
  FPageReferences.remove(APageID);
  if (AMarkModified) SetIsModified(true);
}

void TFeskMasterPage::CleanupPageReferences() {
  TFeskAbstractDocument* doc = GetDocument();
  if (doc == nullptr) return;
  // keys() returns a list of its own, so removing entries does not disturb the loop.
  for (const QString& id : FPageReferences.keys())
    if (!doc->GetMainModule()->IsExistNode(id)) FPageReferences.remove(id);
}

// Modules.

TFeskModule::TFeskModule(TFeskAbstractNode* AParentNode, const QString& AID) : TFeskAbstractModule(AParentNode, AID) {
  FNodeDataType = TNodeDataType::ndtModuleData;
}

std::unique_ptr<TFeskAbstractNode> TFeskModule::NewInstance(TFeskAbstractNode* AParentNode, const QString& AID) const {
  return std::make_unique<TFeskModule>(AParentNode, AID);
}

QString TFeskModule::GetPath() const { return QStringLiteral("TVLB"); }

// A module has no document to build; only the team data and the lock are set.
void TFeskModule::CreateNew() {
  TFeskAbstractDocument* doc = GetDocument();
  if (doc != nullptr && doc->IsTeamProject()) InitTeamCreation();
  SetLockInfoIsMine();
}

// A root: it has no parent and keeps the document itself.
TFeskAbstractMainModule::TFeskAbstractMainModule(TFeskAbstractDocument* ADocument)
    : TFeskModule(nullptr, GetGUID()), FDocument(ADocument) {}

// The cast relies on TFeskPage being the class that sets ndtPageData. The result is null when
// there is no page.
TFeskPage* TFeskAbstractMainModule::GetFirstPage() const {
  return static_cast<TFeskPage*>(TFeskDocumentFinder(FDocument).GetFirstNode(TNodeDataType::ndtPageData, this));
}

TFeskPage* TFeskAbstractMainModule::GetFirstVisiblePage() const {
  return static_cast<TFeskPage*>(
      TFeskDocumentFinder(FDocument).GetFirstVisibleNode(TNodeDataType::ndtPageData, this));
}

TFeskMainModule::TFeskMainModule(TFeskAbstractDocument* ADocument) : TFeskAbstractMainModule(ADocument) {
  FNodeDataType = TNodeDataType::ndtMainModuleData;
}

// Ignores the parent and ID it is given, so a copy of the root gets a new ID even when Clone is
// asked to keep the old one.
std::unique_ptr<TFeskAbstractNode> TFeskMainModule::NewInstance(TFeskAbstractNode*, const QString&) const {
  return std::make_unique<TFeskMainModule>(GetDocument());
}

TFeskMainTrashModule::TFeskMainTrashModule(TFeskAbstractDocument* ADocument) : TFeskAbstractMainModule(ADocument) {
  FNodeDataType = TNodeDataType::ndtMainRecoveryModuleData;
}

std::unique_ptr<TFeskAbstractNode> TFeskMainTrashModule::NewInstance(TFeskAbstractNode*, const QString&) const {
  return std::make_unique<TFeskMainTrashModule>(GetDocument());
}

// The brackets set the trash apart, and nodes below inherit them: a page "A" in "Trash" has the
// path "[Trash]" followed by the delimiter and "A".
QString TFeskMainTrashModule::GetTreePath(const QString&) const {
  return QLatin1Char('[') + FTitle + QLatin1Char(']');
}

TFeskMainMasterModule::TFeskMainMasterModule(TFeskAbstractDocument* ADocument)
    : TFeskAbstractModule(nullptr, GetGUID()), FDocument(ADocument) {
  FNodeDataType = TNodeDataType::ndtMasterModuleData;
}

std::unique_ptr<TFeskAbstractNode> TFeskMainMasterModule::NewInstance(TFeskAbstractNode*, const QString&) const {
  return std::make_unique<TFeskMainMasterModule>(FDocument);
}

QString TFeskMainMasterModule::GetPath() const { return QStringLiteral("Master"); }

void TFeskMainMasterModule::SetSortType(TAssetSortType Value) {
  FSortType = Value;
  Sort();
}

// Reorders the list itself, and only when called: masters added later stay where they were
// inserted until the next sort.
void TFeskMainMasterModule::Sort() {
  // The order matters to the ID index, where the first of two equal IDs wins.
  TreeChanged();
  if (FSortType == TAssetSortType::stSortByName) {
    // Stable, so titles that differ only in case, such as "home" and "Home", keep their order from
    // one sort to the next.
    std::stable_sort(FNodeItems.begin(), FNodeItems.end(), [](const TFeskAbstractNode* a, const TFeskAbstractNode* b) {
      return a->Title().compare(b->Title(), Qt::CaseInsensitive) < 0;
    });
  } else {
    // Newest first, as recently made masters are the ones looked for.
    std::stable_sort(FNodeItems.begin(), FNodeItems.end(), [](const TFeskAbstractNode* a, const TFeskAbstractNode* b) {
      return a->CreateDate() > b->CreateDate();
    });
  }
}

// Taken from the raw list, so masters flagged as deleted are included.
QList<TFeskMasterPage*> TFeskMainMasterModule::ToArray() const {
  QList<TFeskMasterPage*> result;
  for (TFeskAbstractNode* node : FNodeItems)
    if (auto* master = dynamic_cast<TFeskMasterPage*>(node)) result.append(master);
  return result;
}

}  // namespace tavlo
