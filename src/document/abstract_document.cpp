/*
 * Implements the project document's shared behaviour on top of root modules that a derived class
 * supplies through virtual getters. Lookups by ID build on one another: the page and master
 * searches start from a module's own search, then check the node's kind and, in team projects, its
 * deletion state. New nodes of each kind pass through AddNewNode, which attaches the node before
 * announcing it. The notification adapter and the clone hubs are created on first use and then
 * live as long as the document. The remaining methods keep master reference counts and link
 * targets in step with the pages.
 */
#include "document/abstract_document.h"

#include "document/clone_node_hubs.h"
#include "document/com_link_sources.h"
#include "document/document_finder.h"
#include "document/document_notify.h"
#include "document/page_data_management.h"
#include "document/page_document.h"
#include "foundation/assertions.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"

namespace tavlo {

// The finder receives this while the object is still under construction, and the getters it will
// need are pure virtual here. Nothing in the constructor may therefore start a search.
TFeskAbstractDocument::TFeskAbstractDocument()
    : FFinder(std::make_unique<TFeskDocumentFinder>(this)),
      FPageDataManagement(std::make_unique<TFeskDocumentPageDataManagement>()),
      FPageParam(std::make_unique<TFeskPageParam>()),
      FProjectParam(std::make_unique<TFeskProjectParam>()),
      FPreviewParam(std::make_unique<TFeskPreviewParam>()),
      FColorParams(std::make_unique<TFeskColorParams>()),
      FEnterpriseParam(std::make_unique<TFeskEnterpriseParam>()) {
  FPageDataManagement->SetWorkerMode(TPageDataManagementWorkerMode::wmManualManagement);
  // CleanPageData is pure virtual at this level, so the event may fire only while the derived
  // object is alive. The constructor merely registers it.
  FPageDataManagement->RegisterCleanPageDataEvent([this](TFeskAbstractPage* APage) { CleanPageData(APage); });
}

// Defaulted here and not in the header, because the unique_ptr members need the complete types
// that the header only forward-declares.
TFeskAbstractDocument::~TFeskAbstractDocument() = default;

// A counter rather than a flag, so pauses can nest. After two suspends, one restart leaves the
// count at 1 and GetCanUpdate() still returns false.
void TFeskAbstractDocument::SuspendNotification() { ++FRefUpdateCount; }

void TFeskAbstractDocument::RestartNotification() {
  // A restart without a matching suspend is ignored; a negative count would keep GetCanUpdate()
  // false.
  if (FRefUpdateCount > 0) --FRefUpdateCount;
}

// Clears the mark on other pages and remembers APage, but does not set a mark on APage itself. The
// remembered pointer is used only while the tree generation is unchanged, since otherwise that
// page may have been freed.
void TFeskAbstractDocument::SetLastOpenPage(TFeskPage* APage) {
  const quint64 generation = TFeskAbstractNode::TreeGeneration();
  if (FLastOpenPage != nullptr && FLastOpenGeneration == generation) {
    // Nothing was added, moved or freed since the last walk: only that page can be marked.
    if (FLastOpenPage != APage) FLastOpenPage->SetIsLastOpenDirect(false);
  } else {
    // The page marked last is unknown or may be gone, so each page of the main tree is visited.
    // The first call, and a call after a null APage, also come here.
    TraverseAllPages([APage](TFeskPage* page) {
      if (page != APage) page->SetIsLastOpenDirect(false);
    });
  }
  FLastOpenPage = APage;
  FLastOpenGeneration = generation;
}

bool TFeskAbstractDocument::GetIsModified() const {
  // Each root may be missing, so it is tested before its flag is read.
  return (GetMainModule() != nullptr && GetMainModule()->IsModified()) ||
         (GetMasterModule() != nullptr && GetMasterModule()->IsModified()) ||
         (GetTrashModule() != nullptr && GetTrashModule()->IsModified());
}

// Writes to the main module alone. After passing false, GetIsModified still returns true if the
// master or trash module is modified. Needs a main module.
void TFeskAbstractDocument::SetIsModified(bool Value) { GetMainModule()->SetIsModified(Value); }

TFeskCloneNodeHubs* TFeskAbstractDocument::GetCloneHubs() {
  if (!FCloneHubs) FCloneHubs = std::make_unique<TFeskCloneNodeHubs>(this);
  return FCloneHubs.get();
}

TFeskDocumentNotifyAdapter* TFeskAbstractDocument::GetNotification() {
  // The lock covers the check and the creation together, so two threads asking at once cannot
  // build two adapters. It is released on return and does not guard later use of the adapter.
  QMutexLocker lock(&FLock);
  if (!FNotifyAdapter) FNotifyAdapter = std::make_unique<TFeskDocumentNotifyAdapter>(this);
  return FNotifyAdapter.get();
}

void TFeskAbstractDocument::RegisterDocumentNotify(IDocumentNotify* ADocumentNotify) {
  GetNotification()->RegisterDocumentNotify(ADocumentNotify);
}

IDocumentPageDataManagement* TFeskAbstractDocument::GetPageDataManagement() const { return FPageDataManagement.get(); }

// The main module wins if both modules hold the ID. The trash module is not asked.
TFeskAbstractNode* TFeskAbstractDocument::FindNodeByID(const QString& AID) const {
  if (TFeskAbstractNode* node = GetMainModule()->FindNodeByID(AID)) return node;
  return GetMasterModule()->FindNodeByID(AID);
}

TFeskPage* TFeskAbstractDocument::FindAllPageByID(const QString& AID) const {
  TFeskAbstractNode* node = GetMainModule()->FindNodeByID(AID);
  // The module may return a folder, so the kind is tested before the cast. Deleted pages are
  // returned too; FindPageByID filters them.
  if (node == nullptr || node->NodeDataType() != TNodeDataType::ndtPageData) return nullptr;
  return static_cast<TFeskPage*>(node);
}

TFeskPage* TFeskAbstractDocument::FindPageByID(const QString& AID) const {
  TFeskPage* page = FindAllPageByID(AID);
  // In a team project a page can stay in the tree while marked deleted, itself or through a
  // parent. It counts as not found here, while a personal project skips this test.
  if (page != nullptr && IsTeamProject() && (page->IsDeleted() || page->IsParentDeleted())) return nullptr;
  return page;
}

TFeskMasterPage* TFeskAbstractDocument::FindMasterByID(const QString& AID) const {
  TFeskAbstractNode* node = GetMasterModule()->FindNodeByID(AID);
  if (node == nullptr || node->NodeDataType() != TNodeDataType::ndtMasterPageData) return nullptr;
  if (IsTeamProject() && (node->IsDeleted() || node->IsParentDeleted())) return nullptr;
  return static_cast<TFeskMasterPage*>(node);
}

TFeskNodeList TFeskAbstractDocument::GetAllNodes(TNodeDataTypes ANodeTypes) const {
  return FFinder->GetAllNodes(GetMainModule(), false, false, ANodeTypes);
}

int TFeskAbstractDocument::GetAllPageCount() const { return FFinder->GetAllPageCount(GetMainModule()); }

QList<TFeskPage*> TFeskAbstractDocument::GetAllPages() const { return FFinder->GetAllPages(GetMainModule(), false); }

QList<TFeskPage*> TFeskAbstractDocument::GetAllPagesWithoutHide(bool AIsContainParentHide) const {
  QList<TFeskPage*> result;
  for (TFeskAbstractNode* node : FFinder->GetAllNodesWithoutHide(GetMainModule(), false, false,
                                                                 {TNodeDataType::ndtPageData}, AIsContainParentHide))
    result.append(static_cast<TFeskPage*>(node));
  return result;
}

TFeskPage* TFeskAbstractDocument::GetFirstPage() const { return GetMainModule()->GetFirstPage(); }
TFeskPage* TFeskAbstractDocument::GetFirstVisiblePage() const { return GetMainModule()->GetFirstVisiblePage(); }

void TFeskAbstractDocument::TraverseAllNodes(const std::function<void(TFeskAbstractNode*)>& AProc,
                                             TNodeDataTypes ADataTypes, bool ATraverseRecovery) const {
  // Only children of the roots are ever handed to AProc, so asking for a root kind could not be
  // met and is refused.
  AssertTrue(!ADataTypes.Contains(TNodeDataType::ndtMainModuleData) &&
                 !ADataTypes.Contains(TNodeDataType::ndtMasterModuleData),
             QStringLiteral("Root kinds cannot be traversed"));
  if (!AProc) return;
  // An empty set means pages and folders; master pages must be asked for by kind.
  if (ADataTypes.Empty()) ADataTypes = {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData};
  // Visits a node before its children and descends into each child whatever its kind, so a page
  // inside a folder is found even when folders were not asked for. AProc must leave the child
  // alive, because walk(child) reads it next.
  std::function<void(TFeskAbstractNode*)> walk = [&](TFeskAbstractNode* node) {
    for (TFeskAbstractNode* child : node->GetNodeItems()) {
      if (ADataTypes.Contains(child->NodeDataType())) AProc(child);
      walk(child);
    }
  };
  if (ADataTypes.Contains(TNodeDataType::ndtPageData) || ADataTypes.Contains(TNodeDataType::ndtModuleData)) {
    walk(GetMainModule());
    // The trash tree is walked only when pages or folders are wanted; asking for master pages
    // alone ignores ATraverseRecovery.
    if (ATraverseRecovery && GetTrashModule() != nullptr) walk(GetTrashModule());
  }
  if (ADataTypes.Contains(TNodeDataType::ndtMasterPageData)) walk(GetMasterModule());
}

void TFeskAbstractDocument::TraverseAllPages(const std::function<void(TFeskPage*)>& AProc) const {
  if (!AProc) return;
  // The set holds the page kind only, which is what makes the cast valid.
  TraverseAllNodes([&](TFeskAbstractNode* node) { AProc(static_cast<TFeskPage*>(node)); },
                   {TNodeDataType::ndtPageData}, false);
}

TFeskPage* TFeskAbstractDocument::AddPage(TFeskAbstractNode* AParentNode, const QString& ATitle) {
  return static_cast<TFeskPage*>(AddNewNode(ATitle, AParentNode, TNodeDataType::ndtPageData));
}

TFeskModule* TFeskAbstractDocument::AddModule(TFeskAbstractNode* AParentNode, const QString& ATitle) {
  return static_cast<TFeskModule*>(AddNewNode(ATitle, AParentNode, TNodeDataType::ndtModuleData));
}

TFeskMasterPage* TFeskAbstractDocument::AddMaster(const QString& ATitle) {
  return static_cast<TFeskMasterPage*>(AddNewNode(ATitle, GetMasterModule(), TNodeDataType::ndtMasterPageData));
}

// Builds the node in a unique_ptr, names it, attaches it to the parent and announces it, in that
// order. The kind of the parent is asserted before anything is created. An empty title is replaced
// by the default text for the kind.
TFeskAbstractNode* TFeskAbstractDocument::AddNewNode(const QString& ATitle, TFeskAbstractNode* AParentNode,
                                                     TNodeDataType AKind) {
  AssertTrue(AParentNode != nullptr, QStringLiteral("A new node needs a parent"));
  const TNodeDataType parentKind = AParentNode->NodeDataType();
  const bool treeParent = parentKind == TNodeDataType::ndtPageData || parentKind == TNodeDataType::ndtModuleData ||
                          parentKind == TNodeDataType::ndtMainModuleData;
  QString title = ATitle;
  std::unique_ptr<TFeskAbstractNode> owned;
  switch (AKind) {
    case TNodeDataType::ndtPageData: {
      AssertTrue(treeParent, QStringLiteral("A page belongs under a page, a folder or the main module"));
      if (title.isEmpty()) title = MessageStrs()[TFeskMessageID::msgPage];
      auto page = std::make_unique<TFeskPage>(AParentNode, GetGUID());
      page->CreateNew();
      owned = std::move(page);
      break;
    }
    case TNodeDataType::ndtMasterPageData: {
      AssertTrue(parentKind == TNodeDataType::ndtMasterModuleData,
                 QStringLiteral("A master page belongs under the master module"));
      if (title.isEmpty()) title = MessageStrs()[TFeskMessageID::msgMaster];
      auto master = std::make_unique<TFeskMasterPage>(AParentNode, GetGUID());
      master->CreateNew();
      owned = std::move(master);
      break;
    }
    case TNodeDataType::ndtModuleData: {
      AssertTrue(treeParent, QStringLiteral("A folder belongs under a page, a folder or the main module"));
      if (title.isEmpty()) title = MessageStrs()[TFeskMessageID::msgModule];
      auto module = std::make_unique<TFeskModule>(AParentNode, GetGUID());
      module->CreateNew();
      owned = std::move(module);
      break;
    }
    default:
      RaiseUnknownError();
  }
  TFeskAbstractNode* node = owned.get();
  // The title and folder flag are set under a raised count, so the first thing listeners hear of
  // the node is its addition. On a throw the count is lowered again and owned frees the node.
  SuspendNotification();
  try {
    node->SetTitle(title);
    node->SetIsFolder(AKind == TNodeDataType::ndtModuleData);
  } catch (...) {
    RestartNotification();
    throw;
  }
  RestartNotification();
  // Ownership passes to the parent here; node remains as a plain pointer for the announcement and
  // the result.
  AParentNode->AddNode(owned.release(), true, true);
  try {
    GetNotification()->NotfiyAddNode(node);
  } catch (...) {
    // The announcement failed, so the attachment is undone: the node is detached first and then
    // deleted, and the caller gets the exception without an extra node in the tree.
    AParentNode->RemoveNode(node, false);
    delete node;
    throw;
  }
  return node;
}

// Brings the masters' records into line with the page in two passes: the first writes counts that
// differ, the second drops masters the page no longer uses. If the page uses M twice while the
// records say M 1 and N 1, M becomes 2 and N loses its entry.
void TFeskAbstractDocument::RefreshMasterReferenceInPage(TFeskPage* APage) {
  const QHash<QString, int> counts = APage->GetPageDocument()->GetMasterReference();
  // A page only looked at changes nothing: the record just follows the stored page.
  const bool edited = APage->IsModified();
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    TFeskMasterPage* master = FindMasterByID(it.key());
    if (master == nullptr) {
      // A master deleted elsewhere (e.g. by a team member) must not block page changes.
      TLogger::GetInstance().Warn(QStringLiteral("Page %1 refers to master %2, which the project does not hold")
                                      .arg(APage->ID(), it.key()));
      continue;
    }
    // Comparing first means that a master whose count is already right is not touched.
    const auto ref = master->PageReferences().constFind(APage->ID());
    if (ref == master->PageReferences().cend() || ref.value() != it.value())
      master->AddPageReference(APage->ID(), it.value(), edited);
  }
  for (TFeskMasterPage* master : GetMasterModule()->ToArray()) {
    if (master->PageReferences().contains(APage->ID()) && !counts.contains(master->ID()))
      master->RemovePageReference(APage->ID(), edited);
  }
}

void TFeskAbstractDocument::RemoveMasterReferenceByRemovePageID(const QString& APageID) {
  for (TFeskMasterPage* master : GetMasterModule()->ToArray()) master->RemovePageReference(APageID);
}

void TFeskAbstractDocument::CleanLinkPageReferenceWhenRemovePage(TFeskAbstractPage* APage) {
  QStringList sourceIDs;
  // The IDs are copied out first, so the loop below does not depend on the source list while it
  // edits the pages. A source page listed twice does no harm, as the second pass finds no matching
  // target.
  for (const auto& source : APage->LinkSources().ComLinkSources()) sourceIDs.append(source->SourcePageID());
  for (const QString& sourceID : sourceIDs) {
    TFeskAbstractNode* node = FindNodeByID(sourceID);
    if (node == nullptr || !node->IsPageKind()) continue;
    auto* sourcePage = static_cast<TFeskAbstractPage*>(node);
    sourcePage->GetAbstractPageDocument()->TraversalAllLink([&](const QString&, pugi::xml_node ALink) {
      // The link itself stays in the source page; only its target is emptied.
      if (GetAttrStr(ALink, QStringLiteral("targetPageID")) == APage->ID())
        SetAttrStr(ALink, QStringLiteral("targetPageID"), QString());
    });
    // The XML was edited directly, so the page is marked by hand to count as changed.
    sourcePage->SetIsModified(true);
  }
}

// Searches the main, master and trash trees, skipping a missing root, and stops at the first
// modified node.
bool TFeskAbstractDocument::AssertAllNodeModifiedEqualFalse() const {
  const TNodeDataTypes kAllKinds{TNodeDataType::ndtPageData, TNodeDataType::ndtMasterPageData,
                                 TNodeDataType::ndtModuleData, TNodeDataType::ndtMainModuleData,
                                 TNodeDataType::ndtMasterModuleData, TNodeDataType::ndtMainRecoveryModuleData};
  for (TFeskAbstractNode* root : {static_cast<TFeskAbstractNode*>(GetMainModule()),
                                  static_cast<TFeskAbstractNode*>(GetMasterModule()),
                                  static_cast<TFeskAbstractNode*>(GetTrashModule())}) {
    if (root == nullptr) continue;
    for (TFeskAbstractNode* node : FFinder->GetAllNodes(root, true, true, kAllKinds))
      if (node->IsModified()) return false;
  }
  return true;
}

}  // namespace tavlo
