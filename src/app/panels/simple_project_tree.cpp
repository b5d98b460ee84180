/*
 * Fills a tree widget with the folders and pages of one project's document and keeps track of the
 * open page and the selection. Loading hands over through shared state: the last open page is
 * flagged in the document, the items are built and the flagged one is selected, then the selected
 * page is opened. In the other direction, the order of the items is written back into the
 * document's node lists, and the open page is recorded in the options for the next load. The
 * project status steers clicks and hints meanwhile. Two free functions at the end register the
 * editable tree and the fragment import.
 */
#include "app/panels/simple_project_tree.h"

#include <QSet>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "app/panels/project_tree.h"
#include "document/abstract_document.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_reading.h"
#include "document/project_events.h"
#include "document/project_fragment.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function, which inside
// tavlo would be looked up under the wrong name and fail to link.
static void InitTreeIconResources() { Q_INIT_RESOURCE(tree_icons); }

namespace tavlo {

namespace {

// Runs a loading step; any failure inside becomes the step's own error.
template <typename F>
void LoadingStep(const char* AMessage, F&& AStep) {
  try {
    AStep();
  } catch (...) {
    // The caught exception ends here: LoadProject's caller learns which step failed, not the cause
    // underneath.
    throw EOlvarError(QString::fromLatin1(AMessage));
  }
}

// Guards casts from a node to TFeskPage. Null gives false, so a data source can be passed in
// unchecked.
bool IsSimpleTreePage(const TFeskAbstractNode* ANode) {
  return ANode != nullptr && ANode->NodeDataType() == TNodeDataType::ndtPageData;
}

}  // namespace

TFeskSimpleProjectTree::TFeskSimpleProjectTree(QWidget* AOwner, TProjectManager* AManager)
    : TFeskTreeView(AOwner), FProjectManager(AManager), FParent(AOwner) {
  AssertTrue(AManager != nullptr, QStringLiteral("A page tree needs its project manager"));
  SetItemHeight(24);
  SetMultiSelect(false);
  SetAllowDrag(false);
  SetIsUseRepeatClickRename(false);
  SetDragFlagColor(0xFF41C7D6);
  SetDisableDragPromptColor(IsTeamProjectType() ? 0xFFFF461F : 0xFF41C7D6);
  // Registered ahead of LoadPageIcons, so that icons kept in the resource file can already be
  // found.
  InitTreeIconResources();
  LoadPageIcons();
  // The tree places itself in its owner: a bare owner gets a layout without margins, so the tree
  // fills it, while an existing layout just takes the tree as one more widget.
  if (AOwner != nullptr && AOwner->layout() == nullptr) {
    auto* layout = new QVBoxLayout(AOwner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
  } else if (AOwner != nullptr) {
    AOwner->layout()->addWidget(this);
  }
}

TFeskSimpleProjectTree::~TFeskSimpleProjectTree() = default;

bool TFeskSimpleProjectTree::IsTeam() const { return IsTeamProjectType(); }

// Null without a document. Team projects ask for the first visible page because their deleted
// nodes stay in the document and are merely hidden in the tree.
TFeskPage* TFeskSimpleProjectTree::FirstPage() const {
  TFeskDocument* document = FProjectManager->GetDocument();
  if (document == nullptr) return nullptr;
  return IsTeam() ? document->GetFirstVisiblePage() : document->GetFirstPage();
}

// --- items ------------------------------------------------------------------

TFeskTreeViewItem* TFeskSimpleProjectTree::CreatePageItem(TFeskAbstractNode* ANode, TFeskTreeViewItem* AParent) {
  // Makes the one item and no children; AddChildItems walks the subtree itself when a project is
  // loaded.
  auto* item = new TFeskTreeViewItem(this, AParent, ANode);
  SetUpPageItem(item, true);
  return item;
}

// FClickTypes is read here, once per item, so SetClickTypes has to come before the items are built
// to have an effect on them. Click and double click both end in DoItemClick.
void TFeskSimpleProjectTree::SetUpPageItem(TFeskTreeViewItem* AItem, bool ACalcCaption) {
  AItem->setExpanded(false);
  if (ACalcCaption) AItem->CalcShowText();
  if (FClickTypes.Contains(TTreeClickType::tctClick)) AItem->OnClick = [this](TFeskTreeViewItem* i) { DoItemClick(i); };
  if (FClickTypes.Contains(TTreeClickType::tctDoubleClick))
    AItem->OnDoubleClick = [this](TFeskTreeViewItem* i) { DoItemClick(i); };
  AItem->SetIsModified(false);
  AItem->ChangeItemShowInfo();
  if (IsTeam()) {
    AItem->OnLockImageClick = [this](TFeskTreeViewItem* i) { DoLockImageClick(i); };
    AItem->ChangeItemLockInfo();
  }
}

TFeskTreeViewItem* TFeskSimpleProjectTree::CreatePageItem(TFeskAbstractNode* ANode, TFeskTreeViewItem* AParent,
                                                          int AIndex,
                                                          const std::function<void(TFeskTreeViewItem*)>& AOnCreated,
                                                          bool ASkipCaption) {
  auto* item = new TFeskTreeViewItem(this, AParent, ANode, AIndex);
  // Runs ahead of SetUpPageItem, which then sets the click handlers, the modified marker and the
  // collapsed state over whatever the callback put there.
  if (AOnCreated) AOnCreated(item);
  SetUpPageItem(item, !ASkipCaption);
  // The qualified call keeps the recursion in this version even when a derived tree overrides it.
  // Index -1 appends, which preserves the node order, and the final false gives every descendant a
  // caption even if the top item skipped its own.
  for (TFeskAbstractNode* child : ANode->AllNodeItems())
    TFeskSimpleProjectTree::CreatePageItem(child, item, -1, AOnCreated, false);
  return item;
}

// A click type left out of FClickTypes leaves its handler empty, and calling an empty
// std::function would throw.
void TFeskSimpleProjectTree::ItemClicked(TFeskTreeViewItem* AItem) {
  if (AItem->OnClick) AItem->OnClick(AItem);
}

void TFeskSimpleProjectTree::ItemDoubleClicked(TFeskTreeViewItem* AItem) {
  if (AItem->OnDoubleClick) AItem->OnDoubleClick(AItem);
}

// The selection decides whether anything happens, and it is the selected item that opens; AItem is
// merely handed to OnItemClick. With FIsUserControlClick set, the host reacts to the click and the
// tree opens nothing.
void TFeskSimpleProjectTree::DoItemClick(TFeskTreeViewItem* AItem) {
  if (FProjectStatus == TProjectStatus::psSuspended) return;
  if (Selected() == nullptr || Selected()->ItemType() != TItemType::ItPage) return;
  if (!FIsUserControlClick) {
    SetOpenItem(Selected());
    setFocus();
  } else if (OnItemClick) {
    OnItemClick(AItem);
  }
}

// --- loading ----------------------------------------------------------------

void TFeskSimpleProjectTree::LoadProject(bool AIsShowAllNode) {
  // The status has to return to psNormal on both ways out, or clicks and opening would go on
  // seeing a project in the middle of loading. A read-only tree passes through unchanged, since
  // SetProjectStatus ignores it.
  SetProjectStatus(TProjectStatus::psOpening);
  try {
    // The order matters: InitTreeView selects the page flagged by this step, and the third step
    // opens what InitTreeView selected.
    LoadingStep("SetlastOpenPage Error!", [&] { SetLastOpenPage(AIsShowAllNode); });
    LoadingStep("InitTreeView Error!", [&] { InitTreeView(AIsShowAllNode); });
    LoadingStep("SetSelectedAndOpenStatus Error!", [&] { SetSelectedAndOpenStatus(); });
  } catch (...) {
    SetProjectStatus(TProjectStatus::psNormal);
    throw;
  }
  SetProjectStatus(TProjectStatus::psNormal);
}

// Flags the recorded page for AddChildItems to find. Without a document, a record or a matching
// page nothing is flagged, and SetSelectedAndOpenStatus falls back to the first page. Pages that
// the tree would hide, by the show setting or as deleted team pages, are passed over too.
void TFeskSimpleProjectTree::SetLastOpenPage(bool AIsShowAllNode) {
  TFeskDocument* document = FProjectManager->GetDocument();
  if (document == nullptr) return;
  const QString projectID = FProjectManager->GetID();
  QString pageID;
  for (const auto& record : *GetAppOption().Project().LastOpenPages)
    if (record->ProjectID.compare(projectID, Qt::CaseInsensitive) == 0) pageID = record->PageID;
  if (pageID.isEmpty()) return;
  TFeskPage* page = document->FindPageByID(pageID);
  if (page == nullptr) return;
  if (!AIsShowAllNode && !page->GetIsShowNodeInTree()) return;
  if (IsTeam() && (page->IsDeleted() || page->IsParentDeleted())) return;
  page->SetIsLastOpen(true);
}

void TFeskSimpleProjectTree::InitTreeView(bool AIsShowAllNode) {
  TFeskDocument* document = FProjectManager->GetDocument();
  setUpdatesEnabled(false);
  // Switches painting back on however the function is left, including the early return without a
  // document and an exception while the items are made.
  struct TRestore {
    QWidget* w;
    ~TRestore() { w->setUpdatesEnabled(true); }
  } restore{this};
  // Selection and open item are dropped before clear() deletes the items they point to.
  ClearSelection();
  ForgetOpenItem();
  clear();
  if (document == nullptr) return;
  TFeskMainModule* main = document->GetMainModule();
  TFeskTreeViewItem* root = CreatePageItem(main, nullptr);
  root->SetIsShowAllNode(AIsShowAllNode);
  TFeskTreeViewItem* selected = nullptr;
  AddChildItems(main, root, AIsShowAllNode, selected);
  root->CalcShowText();
  root->setExpanded(main->IsExpanded());
  // Selecting waits until the whole tree stands, with captions and expansion set.
  if (selected != nullptr) SetSelected(selected);
}

// Goes depth first and makes an item for each node. ASelected is passed by reference through the
// recursion, so with several flagged pages the last one in tree order is selected.
void TFeskSimpleProjectTree::AddChildItems(TFeskAbstractNode* ANode, TFeskTreeViewItem* AItem, bool AIsShowAllNode,
                                           TFeskTreeViewItem*& ASelected) {
  TFeskDocument* document = FProjectManager->GetDocument();
  const bool team = IsTeam();
  for (TFeskAbstractNode* child : ANode->AllNodeItems()) {
    TFeskTreeViewItem* item = CreatePageItem(child, AItem);
    item->SetIsShowAllNode(AIsShowAllNode);
    if (auto* page = dynamic_cast<TFeskPage*>(child); page != nullptr && page->IsLastOpen()) {
      if (!team || (!page->IsDeleted() && !page->IsParentDeleted())) ASelected = item;
    }
    if (team && document->EnterpriseParams().SyncID.isEmpty()) child->SetLockInfoIsMine();
    child->SetTitleIndex();
    AddChildItems(child, item, AIsShowAllNode, ASelected);
    // The caption made in CreatePageItem came before SetTitleIndex and SetIsShowAllNode, so it is
    // calculated again.
    item->CalcShowText();
    item->setExpanded(child->IsExpanded());
    // Hidden, not left out, because UpdatePageItemIndex takes the node order from the items. With
    // B missing from A, B, C it would find A, C, remove both and add them again, leaving B, A, C.
    if (team && child->IsDeleted()) {
      item->setHidden(true);
      item->setExpanded(false);
    }
    if (!AIsShowAllNode && !child->GetIsShowNodeInTree()) {
      item->setHidden(true);
      item->setExpanded(false);
    }
  }
}

void TFeskSimpleProjectTree::SetSelectedAndOpenStatus() {
  if (Selected() == nullptr) SetSelected(FindTreeViewItem(FirstPage()));
  // No page could be selected: the root is selected and a page is asked for. ExecuteAction does
  // nothing in this class, so creating one is up to a derived tree; the root stays selected if
  // there is still no first page.
  if (Selected() == nullptr && topLevelItemCount() > 0) {
    SetSelected(TopItem(0));
    ExecuteAction(TProjectAction::paCreateSpecialPage);
    if (TFeskTreeViewItem* first = FindTreeViewItem(FirstPage())) SetSelected(first);
  }
  if (Selected() != nullptr && Selected()->ItemType() == TItemType::ItPage)
    OpenPage(static_cast<TFeskPage*>(Selected()->DataSource()));
  // A page that cannot be read was named; the first shown page that can be
  // read opens instead.
  if (OpenItem() != nullptr) return;
  for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
    auto* item = static_cast<TFeskTreeViewItem*>(*it);
    if (item->isHidden() || item->ItemType() != TItemType::ItPage || !IsSimpleTreePage(item->DataSource())) continue;
    auto* page = static_cast<TFeskPage*>(item->DataSource());
    // Tested before OpenPage, so that unreadable pages are skipped and the search moves on to the
    // next item.
    if (TryReadPage(page) == nullptr) continue;
    OpenPage(page);
    if (OpenItem() != nullptr) return;
  }
}

// --- opening pages ----------------------------------------------------------

void TFeskSimpleProjectTree::OpenPage(TFeskPage* APage) {
  if (APage == nullptr) return;
  TFeskTreeViewItem* item = FindTreeViewItem(APage);
  if (item == nullptr) return;
  // Nothing to open again; the item is just scrolled back into view if it has left it.
  if (item == OpenItem() && item == Selected()) {
    if (!IsItemInVisualArea(item)) scrollToItem(item);
    return;
  }
  // An item inside a collapsed branch has no place on screen, so its ancestors are expanded before
  // scrolling to it.
  for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent())
    if (!p->isExpanded()) p->setExpanded(true);
  SetMultiSelect(false);
  if (Selected() != item) SetSelected(item);
  if (OpenItem() != item) SetOpenItem(item);
  scrollToItem(item);
}

void TFeskSimpleProjectTree::OpenPage(const QString& APageID) {
  TFeskDocument* document = FProjectManager->GetDocument();
  // An unknown ID gives a null page, which the other overload ignores.
  if (document != nullptr) OpenPage(document->FindPageByID(APageID));
}

// Null stands for the page that is open now; with a folder open, or nothing, the call has no
// effect.
void TFeskSimpleProjectTree::EnsurePageVisualArea(TFeskPage* APage) {
  if (APage != nullptr) OpenPage(APage);
  else if (OpenItem() != nullptr && OpenItem()->ItemType() == TItemType::ItPage) OpenPage(GetCurrentOpenPage());
}

TFeskPage* TFeskSimpleProjectTree::GetCurrentOpenPage() const {
  if (OpenItem() == nullptr || !IsSimpleTreePage(OpenItem()->DataSource())) return nullptr;
  return static_cast<TFeskPage*>(OpenItem()->DataSource());
}

// Items that are not pages have no content to read and pass at once.
bool TFeskSimpleProjectTree::CanOpenItem(TFeskTreeViewItem* AItem) {
  if (!IsSimpleTreePage(AItem->DataSource())) return true;
  return ReadPageOrName(static_cast<TFeskPage*>(AItem->DataSource())) != nullptr;
}

void TFeskSimpleProjectTree::DoOpenPage() {
  TFeskTreeView::DoOpenPage();
  TFeskTreeViewItem* item = OpenItem();
  if (item == nullptr || !IsSimpleTreePage(item->DataSource())) return;
  auto* page = static_cast<TFeskPage*>(item->DataSource());
  bool hint = false;
  // Takes the popup down on each way out, also when a listener of the page change throws. It holds
  // a reference, so it sees the value hint gets later.
  struct TReleaseHint {
    bool& shown;
    ~TReleaseHint() {
      if (shown) TPopInfo::ReleaseSelf();
    }
  } release{hint};
  // A page with exactly 200 components opens without the hint; 201 bring it up.
  if (FIsAssociationManagerStatus && FProjectStatus != TProjectStatus::psSuspended &&
      FProjectManager->GetWorkerStatus() == TWorkerStatus::psNormal &&
      page->GetPageDocument()->GetComsCoumt() > kBusyHintComponentCount) {
    hint = TPopInfo::ShowPopInfo(MainForm(), MessageStrs()[TFeskMessageID::msgProjectOpeningPage]) != nullptr;
  }
  // With the association off, the tree changes its own open item but neither announces the page
  // nor flags it as last open.
  if (FIsAssociationManagerStatus) {
    FProjectManager->Events()->DoProjectPageChangeEvent(page, TPageChangeMode::PmNone);
    page->SetIsLastOpen(true);
  }
  if (Selected() != item) SetSelected(item);
}

// --- selection --------------------------------------------------------------

void TFeskSimpleProjectTree::RefreshSelectedPages() { FSelectedPageItems = MultiSelectedDataSource(); }

// Counts pages in the selected subtrees, each once: a folder with two pages, selected along with
// one of them, gives 2 and not 3. A deleted node is skipped with everything below it.
int TFeskSimpleProjectTree::GetSelectedPageCount() {
  RefreshSelectedPages();
  QSet<const TFeskAbstractNode*> counted;
  std::function<void(const TFeskAbstractNode*)> walk = [&](const TFeskAbstractNode* node) {
    if (node->IsDeleted()) return;
    if (IsSimpleTreePage(node)) counted.insert(node);
    for (const TFeskAbstractNode* child : node->AllNodeItems()) walk(child);
  };
  for (const TFeskAbstractNode* node : FSelectedPageItems)
    if (node != nullptr) walk(node);
  return static_cast<int>(counted.size());
}

int TFeskSimpleProjectTree::GetSelectedModuleWithoutChildCount() {
  RefreshSelectedPages();
  int count = 0;
  for (const TFeskAbstractNode* node : FSelectedPageItems)
    if (node != nullptr && node->NodeDataType() == TNodeDataType::ndtModuleData) ++count;
  return count;
}

// Read-only is final: once set, no later status replaces it.
void TFeskSimpleProjectTree::SetProjectStatus(TProjectStatus AStatus) {
  if (FProjectStatus == TProjectStatus::psReadonly) return;
  FProjectStatus = AStatus;
}

// --- order and captions -----------------------------------------------------

void TFeskSimpleProjectTree::UpdatePageItemIndex() {
  TFeskDocument* document = FProjectManager->GetDocument();
  if (document == nullptr || topLevelItemCount() == 0) return;
  TNotificationPause pause(document);
  // First detach every node whose item sits under another parent, so no child
  // list still holds a node another list takes.
  std::function<void(TFeskTreeViewItem*)> detach = [&](TFeskTreeViewItem* item) {
    TFeskAbstractNode* node = item->DataSource();
    for (int i = 0; i < item->childCount(); ++i) {
      TFeskTreeViewItem* childItem = item->ChildItem(i);
      TFeskAbstractNode* child = childItem->DataSource();
      // A node whose item was dragged from one folder to another is still in the old folder's list
      // and leaves it here. The loop runs over items, so shrinking node lists do not disturb it.
      if (child->ParentNode() != node && child->ParentNode() != nullptr) child->ParentNode()->RemoveNode(child, false);
      detach(childItem);
    }
  };
  std::function<void(TFeskTreeViewItem*)> rebuild = [&](TFeskTreeViewItem* item) {
    TFeskAbstractNode* node = item->DataSource();
    node->SetIsExpanded(item->isExpanded());
    node->SetTitleIndex();
    TFeskNodeList wanted;
    for (int i = 0; i < item->childCount(); ++i) wanted.append(item->ChildItem(i)->DataSource());
    // An unchanged list is left alone. Otherwise the wanted nodes are taken out and added back in
    // item order: with A, B, C in the list and C, A, B in the tree, all three go and return as C,
    // A, B. This relies on AddNode adding at the end.
    if (node->AllNodeItems() != wanted) {
      for (TFeskAbstractNode* child : wanted)
        if (node->AllNodeItems().contains(child)) node->RemoveNode(child, false);
      for (TFeskAbstractNode* child : wanted) node->AddNode(child, false, false);
    }
    for (int i = 0; i < item->childCount(); ++i) rebuild(item->ChildItem(i));
  };
  // The whole tree is detached before any list is rebuilt.
  detach(TopItem(0));
  rebuild(TopItem(0));
}

// Recalculates captions below the root and leaves the title indexes as they are;
// UpdatePageItemIndex sets those.
void TFeskSimpleProjectTree::UpdatePageIndexTile() {
  if (topLevelItemCount() == 0) return;
  TNotificationPause pause(FProjectManager->GetDocument());
  setUpdatesEnabled(false);
  std::function<void(TFeskTreeViewItem*)> walk = [&](TFeskTreeViewItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
      TFeskTreeViewItem* child = item->ChildItem(i);
      child->CalcShowText();
      walk(child);
    }
  };
  walk(TopItem(0));
  setUpdatesEnabled(true);
  viewport()->update();
}

void TFeskSimpleProjectTree::UpdateLastOpenPage() {
  UpdatePageItemIndex();
  // Failing to record the page is logged and goes no further, while an error from
  // UpdatePageItemIndex still reaches the caller.
  try {
    RecordLastOpenPage();
  } catch (...) {
    TFeskLogger::Submit(QStringLiteral("TFeskSimpleProjectTree.UpdateLastOpenPage"));
  }
}

void TFeskSimpleProjectTree::RecordLastOpenPage() {
  if (OpenItem() == nullptr || OpenItem()->DataSource() == nullptr) return;
  const QString projectID = FProjectManager->GetID();
  TProjectLastOpenPages& records = *GetAppOption().Project().LastOpenPages;
  // Runs backwards because Delete shifts the later records down. Removing the project's old record
  // and adding a new one at the end keeps index 0 the oldest: with 20 records a known project
  // stays at 20, while a new one makes 21 and record 0 is dropped.
  for (int i = records.Count() - 1; i >= 0; --i)
    if (records[i]->ProjectID.compare(projectID, Qt::CaseInsensitive) == 0) records.Delete(i);
  auto* record = new TProjectLastOpenPageBean;
  record->ProjectID = projectID;
  record->PageID = OpenItem()->DataSource()->ID();
  records.Add(record);
  while (records.Count() > kMaxLastOpenRecords) records.Delete(0);
}

// --- registration -----------------------------------------------------------

void RegisterProjectTreeDisplay() {
  // Starts from the factory already registered and replaces one function, so its other members
  // survive.
  TProjectDisplayFactory factory = GetProjectDisplayFactory();
  factory.CreateProjectTree = [](TProjectManager* AManager, QWidget* AParent) {
    return std::unique_ptr<IProjectDisplay>(new TFeskProjectTree(AParent, AManager));
  };
  RegisterProjectDisplayFactory(std::move(factory));
}

void RegisterProjectFragmentImport() {
  // The tree's import item reads a fragment or project file into the open project.
  RegisterFragmentImport([](TProjectManager* AManager, const QString& AFileName) {
    TProjectFragment* fragment = AManager != nullptr ? AManager->Fragment() : nullptr;
    if (fragment == nullptr) return;
    if (AFileName.isEmpty()) fragment->ImportFragment();
    else fragment->ImportFragment(AFileName);
  });
}

}  // namespace tavlo
