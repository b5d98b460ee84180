/*
 * Implements the editable project tree: which commands are allowed, and how they change the
 * document's nodes and the tree items together. CanExecuteAction and ExecuteAction map an action
 * to a Can method and a command, and many commands repeat their own test before acting. In team
 * projects the tests also ask for locks on the nodes and often on their parent. Commands set a
 * project status that returns to psNormal, change nodes and items, and then restore selection,
 * open page and indexes as needed. They work from the clicked item, the multiple selection and a
 * snapshot of it, because the live selection can change while items move. Keyboard, context menu,
 * import and save hooks come at the end.
 */
#include "app/panels/project_tree.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSet>

#include "app/dialogs/project_rename_dialog.h"
#include "document/abstract_document.h"
#include "document/clone_node_hubs.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "foundation/sys_utils.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

// Looks the text up on each call, so a message appears in the language that is current when it is
// shown.
QString TreeMsg(TFeskMessageID AID) { return MessageStrs()[AID]; }

// Accepts null and answers false, so callers can pass an item's data source without testing it
// first.
bool IsPage(const TFeskAbstractNode* ANode) {
  return ANode != nullptr && ANode->NodeDataType() == TNodeDataType::ndtPageData;
}
// The main module is the project's root node. Null counts as not being the root.
bool IsRootNode(const TFeskAbstractNode* ANode) {
  return ANode != nullptr && ANode->NodeDataType() == TNodeDataType::ndtMainModuleData;
}

// Every status change of a command ends at psNormal, also when it fails.
class TStatusScope {
 public:
  // The status is set in the constructor and reset in the destructor, so the braces around a
  // command's steps decide how long it lasts.
  TStatusScope(TFeskSimpleProjectTree* ATree, TProjectStatus AStatus) : FTree(ATree) { FTree->SetProjectStatus(AStatus); }
  ~TStatusScope() { FTree->SetProjectStatus(TProjectStatus::psNormal); }
  TStatusScope(const TStatusScope&) = delete;
  TStatusScope& operator=(const TStatusScope&) = delete;

 private:
  TFeskSimpleProjectTree* FTree;
};

// Leading and trailing characters below code 33 removed.
QString TrimLow(const QString& AText) {
  qsizetype start = 0;
  qsizetype end = AText.size();
  while (start < end && AText[start].unicode() < 33) ++start;
  while (end > start && AText[end - 1].unicode() < 33) --end;
  // Removes spaces, tabs, line breaks and other control characters, while a no-break space, code
  // 160, stays. A text made of nothing else comes back empty, because both ends meet.
  return AText.mid(start, end - start);
}

// Searches depth first: the item itself, then each child with its branch before the next child.
// For a folder this gives the topmost page in it, or null if it has none.
TFeskPage* FirstPageOfItem(TFeskTreeViewItem* AItem) {
  if (AItem == nullptr) return nullptr;
  if (IsPage(AItem->DataSource())) return static_cast<TFeskPage*>(AItem->DataSource());
  for (int i = 0; i < AItem->childCount(); ++i)
    if (TFeskPage* page = FirstPageOfItem(AItem->ChildItem(i))) return page;
  return nullptr;
}

}  // namespace

TFeskProjectTree::TFeskProjectTree(QWidget* AOwner, TProjectManager* AManager)
    : TFeskSimpleProjectTree(AOwner, AManager) {
  SetAllowDrag(true);
  SetIsUseRepeatClickRename(true);
  // Hovering over a page shows its thumbnail beside the tree.
  viewport()->setMouseTracking(true);
  const std::pair<TItemLockType, const char*> locks[] = {{TItemLockType::ltLockMine, "tree_item_lock_mine"},
                                                         {TItemLockType::ltLockOthers, "tree_item_lock_others"},
                                                         {TItemLockType::ltUnlock, "tree_item_unlock"}};
  // A lock picture that cannot be loaded is skipped, so its lock type just stays without a
  // picture.
  for (const auto& [type, key] : locks)
    if (std::unique_ptr<QImage> image = LoadBitmapFromResourceKey(QString::fromLatin1(key)))
      AddLockBitmap(type, std::make_unique<QPixmap>(QPixmap::fromImage(*image)));
}

// Both helper widgets may sit on the main window, so deleting the tree would not remove them. The
// loop then takes back wait cursors still counted, because the application's cursor stack outlives
// this tree.
TFeskProjectTree::~TFeskProjectTree() {
  delete FConvertProjectImage.data();
  // The thumbnail pop-up lives on the main window, which outlasts the project's tree.
  delete FPageZoomer.data();
  while (FWaitCursors-- > 0) QGuiApplication::restoreOverrideCursor();
}

// Counts its own entries on the application's cursor stack, so calls may nest. Switching off with
// a count of zero does nothing and cannot remove a cursor that someone else has set.
void TFeskProjectTree::SetWaitCursor(bool AOn) {
  if (AOn) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++FWaitCursors;
  } else if (FWaitCursors > 0) {
    QGuiApplication::restoreOverrideCursor();
    --FWaitCursors;
  }
}

// --- items ------------------------------------------------------------------

void TFeskProjectTree::WireItem(TFeskTreeViewItem* AItem) {
  // The item's handlers lead back to the tree: a finished caption edit ends in DoRenameItem, and
  // CanRename is asked each time an edit wants to start, so a lost lock takes effect at once.
  AItem->OnItemRename = [this](TFeskTreeViewItem* item, const QString& title) { DoRenameItem(item, title); };
  AItem->OnItemBeforeRename = [this](TFeskTreeViewItem*, bool& can) { can = CanRename(); };
  // The item is new while its node may have been changed earlier, so the modified mark is copied
  // over once here.
  AItem->SetIsModified(AItem->DataSource() != nullptr && AItem->DataSource()->IsModified());
  AItem->OnDoubleClick = [](TFeskTreeViewItem* item) { item->setExpanded(!item->isExpanded()); };
}

TFeskTreeViewItem* TFeskProjectTree::CreatePageItem(TFeskAbstractNode* ANode, TFeskTreeViewItem* AParent) {
  TFeskTreeViewItem* item = TFeskSimpleProjectTree::CreatePageItem(ANode, AParent);
  WireItem(item);
  return item;
}

TFeskTreeViewItem* TFeskProjectTree::CreatePageItem(TFeskAbstractNode* ANode, TFeskTreeViewItem* AParent, int AIndex,
                                                    const std::function<void(TFeskTreeViewItem*)>& AOnCreated,
                                                    bool ASkipCaption) {
  TFeskTreeViewItem* item = TFeskSimpleProjectTree::CreatePageItem(ANode, AParent, AIndex, AOnCreated, ASkipCaption);
  // The base class may create a whole branch in one call, so the handlers are set on the item and
  // all its descendants. The std::function lets the lambda call itself.
  std::function<void(TFeskTreeViewItem*)> wire = [&](TFeskTreeViewItem* created) {
    WireItem(created);
    for (int i = 0; i < created->childCount(); ++i) wire(created->ChildItem(i));
  };
  wire(item);
  return item;
}

// --- terms of the rules ------------------------------------------------------

bool TFeskProjectTree::Holds(const TFeskAbstractNode* ANode) const { return ANode != nullptr && ANode->IsLockedEditor(); }

// A missing parent and the main module count as editable, so children of the root need no lock on
// their parent.
bool TFeskProjectTree::IsParentEditable(const TFeskAbstractNode* ANode) const {
  const TFeskAbstractNode* parent = ANode != nullptr ? ANode->ParentNode() : nullptr;
  return parent == nullptr || IsRootNode(parent) || Holds(parent);
}

// Each selected node must be locked by this editor, except deleted nodes and those below a deleted
// parent, which are skipped. An empty selection passes, so callers that need an item must test for
// one themselves.
bool TFeskProjectTree::IsSelectionEditable() const {
  if (IsViewerMode()) return false;
  for (const TFeskTreeViewItem* item : MultiSelected()) {
    const TFeskAbstractNode* node = item->DataSource();
    if (node == nullptr || node->IsDeleted() || node->IsParentDeleted()) continue;
    if (!Holds(node)) return false;
  }
  return true;
}

bool TFeskProjectTree::IsRootItem(const TFeskTreeViewItem* AItem) const {
  // The first top-level item is the project root; an empty tree has none, so the count is tested
  // before it is fetched.
  return AItem != nullptr && topLevelItemCount() > 0 && AItem == TopItem(0);
}

// Decides whether a new node may be added by way of this one. A folder needs its own lock because
// the node goes into it, while a page needs its parent's because the node goes beside it. The root
// always passes.
bool TFeskProjectTree::PassesNewNodeTest(const TFeskAbstractNode* ANode) const {
  if (ANode == nullptr) return false;
  if (IsRootNode(ANode)) return true;
  if (ANode->NodeDataType() == TNodeDataType::ndtModuleData) return Holds(ANode);
  return IsParentEditable(ANode);
}

// The selection sorted by position; false unless it holds items that all share the first one's parent.
bool TFeskProjectTree::SiblingsSorted(TFeskTreeViewItemList& AList) {
  // The list is filled and sorted even when the answer is false, so callers should use it just
  // after a true result.
  AList = MultiSelected();
  SortItemsByIndex(AList, true);
  if (AList.isEmpty()) return false;
  for (const TFeskTreeViewItem* item : AList)
    if (item->parent() != AList.first()->parent()) return false;
  return true;
}

// --- enabling rules ---------------------------------------------------------

bool TFeskProjectTree::CanNewPage() {
  if (IsRunningWorker()) return false;
  // Locks matter in team projects alone; any other project can add a page as soon as no worker is
  // running.
  if (!IsTeam()) return true;
  if (MultiSelected().isEmpty())
    return CurrentClickItem() != nullptr && PassesNewNodeTest(CurrentClickItem()->DataSource());
  // The first selected item takes precedence here; the clicked item is used when nothing is
  // selected.
  return PassesNewNodeTest(MultiSelected().first()->DataSource());
}

bool TFeskProjectTree::CanNewChildPage() {
  // A child page needs one clear parent, so more than one selected item rules it out.
  if (IsRunningWorker() || MultiSelected().size() > 1) return false;
  if (!IsTeam() || MultiSelected().isEmpty()) return true;
  const TFeskAbstractNode* first = MultiSelected().first()->DataSource();
  return IsRootNode(first) || Holds(first);
}

bool TFeskProjectTree::CanNewModule() {
  if (IsRunningWorker()) return false;
  if (!IsTeam() || MultiSelected().isEmpty()) return true;
  const TFeskAbstractNode* first = MultiSelected().first()->DataSource();
  // The root and its direct children need no lock, since the new folder lands at the top level
  // there. Deeper down, both the node and its parent must be editable.
  if (IsRootNode(first) || IsRootNode(first->ParentNode())) return true;
  return Holds(first) && IsParentEditable(first);
}

bool TFeskProjectTree::CanClassifyToNewModule() {
  if (IsRunningWorker() || CurrentClickItem() == nullptr || !MultiSelected().contains(CurrentClickItem())) return false;
  // Grouping takes at least two items. They must share one parent, because the new folder is
  // created under that parent and takes their place.
  if (MultiSelected().size() <= 1) return false;
  const TFeskAbstractNode* first = MultiSelected().first()->DataSource();
  if (first->NodeDataType() == TNodeDataType::ndtModuleData || IsRootNode(first)) return false;
  for (const TFeskTreeViewItem* item : MultiSelected())
    if (item->DataSource()->ParentNode() != first->ParentNode()) return false;
  if (!IsTeam()) return true;
  if (!IsParentEditable(first)) return false;
  // Each item leaves its old parent, so in a team project all of them must be locked, besides the
  // parent tested above.
  for (const TFeskTreeViewItem* item : MultiSelected())
    if (!Holds(item->DataSource())) return false;
  return true;
}

bool TFeskProjectTree::CanClone() {
  TFeskTreeViewItem* click = CurrentClickItem();
  if (IsRunningWorker() || click == nullptr || IsRootItem(click) || !MultiSelected().contains(click)) return false;
  // Copies are put in beside their originals, so the whole selection must have the clicked item's
  // parent.
  for (const TFeskTreeViewItem* item : MultiSelected())
    if (item->parent() != click->parent()) return false;
  if (!IsTeam()) return true;
  const TFeskAbstractNode* first = MultiSelected().first()->DataSource();
  // Directly under the root, copying is allowed without any lock, unlike in deeper levels.
  if (IsRootNode(first->ParentNode())) return true;
  if (!IsParentEditable(first)) return false;
  for (const TFeskTreeViewItem* item : MultiSelected())
    if (!Holds(item->DataSource())) return false;
  return true;
}

// Cloning without children makes sense when there are children to leave out, so at least one
// selected page must have some. Folders rule the command out.
bool TFeskProjectTree::CanSingleClone() {
  if (!CanClone()) return false;
  bool hasChildren = false;
  for (const TFeskTreeViewItem* item : MultiSelected()) {
    if (item->parent() != MultiSelected().first()->parent() || item->ItemType() != TItemType::ItPage) return false;
    if (!item->DataSource()->AllNodeItems().isEmpty()) hasChildren = true;
  }
  return hasChildren;
}

bool TFeskProjectTree::CanRename() {
  if (IsRunningWorker() || MultiSelected().size() != 1 || CurrentClickItem() == nullptr) return false;
  const TFeskAbstractNode* node = CurrentClickItem()->DataSource();
  // Outside team projects the root cannot be renamed here. In a team project it can, and
  // RenameItem then uses a dialog.
  if (!IsTeam()) return !IsRootNode(node);
  return IsRootNode(node) || IsViewerMode() || Holds(node);
}

bool TFeskProjectTree::CanDelete() {
  if (IsRunningWorker() || CurrentClickItem() == nullptr || !MultiSelected().contains(CurrentClickItem())) return false;
  // The root item must not be among the selected ones, because everything else hangs below it.
  for (const TFeskTreeViewItem* item : MultiSelected())
    if (IsRootItem(item)) return false;
  if (!IsTeam()) return true;
  // Deleting changes the parent's list of children as well, so the parent must be editable along
  // with the selected nodes.
  return IsParentEditable(MultiSelected().first()->DataSource()) && IsSelectionEditable();
}

bool TFeskProjectTree::CanMovePrevious() { return CurrentClickItem() != nullptr && CanMoveNodeUp(); }
bool TFeskProjectTree::CanMoveNext() { return CurrentClickItem() != nullptr && CanMoveNodeDown(); }

bool TFeskProjectTree::CanMoveNodeUp() {
  TFeskTreeViewItemList list;
  if (IsRunningWorker() || !SiblingsSorted(list)) return false;
  TFeskTreeViewItem* first = list.first();
  if (first->parent() == nullptr) return false;
  // In a project without locks it is enough that the topmost selected item is not already first.
  if (!IsTeam()) return first->Index() > 0;
  if (!IsParentEditable(first->DataSource()) || !IsSelectionEditable()) return false;
  // Hidden siblings do not count in a team project. With the first selected item at index 2 and
  // items 0 and 1 hidden, there is nothing to pass and the answer is false.
  for (int i = first->Index() - 1; i >= 0; --i)
    if (!first->parent()->child(i)->isHidden()) return true;
  return false;
}

bool TFeskProjectTree::CanMoveNodeDown() {
  TFeskTreeViewItemList list;
  if (IsRunningWorker() || !SiblingsSorted(list)) return false;
  TFeskTreeViewItem* last = list.last();
  QTreeWidgetItem* parent = last->parent();
  if (parent == nullptr) return false;
  // The last valid index is the child count less one: the item at 3 of 4 children cannot go
  // further down.
  if (!IsTeam()) return last->Index() < parent->childCount() - 1;
  if (!IsParentEditable(last->DataSource()) || !IsSelectionEditable()) return false;
  // Looks for a visible sibling below, the mirror of the test for moving up.
  for (int i = last->Index() + 1; i < parent->childCount(); ++i)
    if (!parent->child(i)->isHidden()) return true;
  return false;
}

bool TFeskProjectTree::CanShowNode() {
  // Has a side effect: without a clicked item it takes the selected one, and later commands then
  // work on that item.
  if (CurrentClickItem() == nullptr) SetCurrentClickItem(Selected());
  if (CurrentClickItem() == nullptr || IsRootItem(CurrentClickItem())) return false;
  return !IsTeam() || IsSelectionEditable();
}

bool TFeskProjectTree::IsShowNode() {
  // Answers true when there is no item to ask, so the panel's hide button is not shown as checked.
  if (IsRunningWorker() || CurrentClickItem() == nullptr) return true;
  return CurrentClickItem()->DataSource()->IsShowNode();
}

bool TFeskProjectTree::CanChangePageStatus() {
  if (IsRunningWorker() || MultiSelected().isEmpty()) return false;
  const TFeskAbstractNode* first = MultiSelected().first()->DataSource();
  const TNodeDataType type = first->NodeDataType();
  // Pages, master pages and folders carry a tag; the root does not. Just the first selected node's
  // type is looked at.
  if (type != TNodeDataType::ndtPageData && type != TNodeDataType::ndtMasterPageData &&
      type != TNodeDataType::ndtModuleData)
    return false;
  return !IsTeam() || IsSelectionEditable();
}

bool TFeskProjectTree::CanImportFragment() {
  if (IsRunningWorker() || MultiSelected().size() != 1) return false;
  if (!IsTeam()) return true;
  const TFeskAbstractNode* node = MultiSelected().first()->DataSource();
  return IsRootNode(node) || Holds(node);
}

// Answers whether an action is available right now, by handing it to the matching Can method.
// Menus and the panel's buttons can ask without causing the action.
bool TFeskProjectTree::CanExecuteAction(TProjectAction AAction) {
  using A = TProjectAction;
  switch (AAction) {
    case A::paNewPage:
    case A::paInsertPage:
    case A::paNewPageFromTemplate:
      return CanNewPage();
    case A::paNewChildPage:
      return CanNewChildPage();
    case A::paNewModule:
      return CanNewModule();
    case A::paNewChildModule:
      return CanNewChildModule();
    case A::paMoveNext:
      return CanMoveNext();
    case A::paMovePrivious:
      return CanMovePrevious();
    case A::paCloneSingle:
      return CanSingleClone();
    case A::paCopySingle:
      return CanSingleCopy();
    case A::paNewClassfiyModule:
      return CanClassifyToNewModule();
    case A::paDelete:
      return CanDelete();
    case A::paClone:
      return CanClone();
    case A::paRename:
      return CanRename();
    case A::paCopy:
      return CanCopy();
    case A::paPaste:
      return CanPaste();
    case A::paCut:
    case A::paMoveTo:
      return CanCut();
    case A::paAddTemplate:
      // Nothing carries it out; an enabled entry could only fail.
      return false;
    case A::paCopyTo:
      return CanCopyTo();
    case A::paChangePageStatus:
      return CanChangePageStatus();
    case A::paImportFragment:
      // Importing needs both the right and a registered import function, as ExecuteAction has
      // nothing to call otherwise.
      return static_cast<bool>(GetFragmentImport()) && CanImportFragment();
    case A::paLockPage:
      return CanLockPage();
    case A::paUnLockPage:
      return CanUnLockPage();
    case A::paUnlockAllPages:
      return CanUnlockAllPages();
    case A::paCreateSpecialPage:
      return true;
    case A::paImportTemplate:
      return false;
    case A::paShowNode:
      // The one case that reports a state and not a right: true means the clicked item is
      // currently shown. The panel negates it for its hide button.
      return IsShowNode();
  }
  return false;
}

// Carries out an action and returns the new node for actions that create a page or folder,
// otherwise null. While functions are switched off it does nothing at all.
TFeskAbstractNode* TFeskProjectTree::ExecuteAction(TProjectAction AAction, const QVariant& AArgument) {
  if (!FIsFunctionEnabled) return nullptr;
  using A = TProjectAction;
  using O = TCreateNewPageAfterOpenType;
  switch (AAction) {
    case A::paNewPage:
    case A::paNewPageFromTemplate:
      return CreateNewPage(TCreatePositionType::cpAfter, O::cnpOpenNewPage);
    case A::paInsertPage:
      return CreateNewPage(TCreatePositionType::cpInsert, O::cnpOpenNewPage);
    case A::paNewChildPage:
      return CreateNewChildPage(TCreatePositionType::cpEnter, O::cnpOpenNewPage);
    case A::paNewModule:
      return CreateNewModule(TCreatePositionType::cpAfter);
    case A::paNewChildModule:
      return CreateNewChildModule(TCreatePositionType::cpEnter);
    case A::paMoveNext:
      MoveItemToNext();
      break;
    case A::paMovePrivious:
      MoveItemToPrivious();
      break;
    case A::paCloneSingle:
      CloneItems(false);
      break;
    case A::paNewClassfiyModule:
      CreateClassifyNewModule();
      break;
    case A::paDelete:
      DeleteItem();
      break;
    case A::paClone:
      CloneItems(true);
      break;
    case A::paRename:
      RenameItem(false);
      break;
    case A::paAddTemplate:
      // CanExecuteAction refuses this action, so arriving here means a caller skipped that test.
      throw Exception(QStringLiteral("UnKnown Error."));
    case A::paChangePageStatus:
      // An argument that does not hold a page status is ignored, and the tags stay as they are.
      if (AArgument.canConvert<TFeskPageStatus>()) ChangePageStatus(AArgument.value<TFeskPageStatus>());
      break;
    case A::paImportFragment:
      // The empty name gives the import function no file. The template case below passes the file
      // name from the argument.
      if (GetFragmentImport()) GetFragmentImport()(FProjectManager, QString());
      break;
    case A::paCreateSpecialPage:
      return CreateSpecialNewPage();
    case A::paImportTemplate:
      if (GetFragmentImport()) GetFragmentImport()(FProjectManager, AArgument.toString());
      break;
    case A::paShowNode:
      ShowNode(AArgument.toBool());
      break;
    case A::paCopySingle:
      Copy(false);
      break;
    case A::paCopy:
      Copy(true);
      break;
    case A::paPaste:
      Paste();
      break;
    case A::paCut:
      Cut();
      break;
    case A::paCopyTo:
      CopyTo();
      break;
    case A::paMoveTo:
      MoveTo();
      break;
    case A::paLockPage:
      LockPage(nullptr);
      break;
    case A::paUnLockPage:
      UnLockPage(nullptr);
      break;
    case A::paUnlockAllPages:
      UnlockAllPages();
      break;
  }
  return nullptr;
}

// --- creating -----------------------------------------------------------------

bool TFeskProjectTree::EnsureClickItem() {
  // Falls back to the selected item when nothing was clicked and remembers it as clicked. False
  // means that there is no item to attach a new node to.
  if (CurrentClickItem() == nullptr) SetCurrentClickItem(Selected());
  return CurrentClickItem() != nullptr;
}

TFeskPage* TFeskProjectTree::CreateNewPage(TCreatePositionType ACreatePosition, TCreateNewPageAfterOpenType AOpenType,
                                           const TPageProc& AProc) {
  // The right is tested while the arguments are evaluated, before EnsureClickItem can change the
  // clicked item.
  return DoCreateNewPage(CanNewPage(), ACreatePosition, AOpenType, AProc);
}

TFeskPage* TFeskProjectTree::CreateNewChildPage(TCreatePositionType ACreatePosition,
                                                TCreateNewPageAfterOpenType AOpenType, const TPageProc& AProc) {
  return DoCreateNewPage(CanNewChildPage(), ACreatePosition, AOpenType, AProc);
}

// Shared by sibling and child pages; the caller supplies the result of its own test. It adds the
// node to the document first and then a tree item for it, and returns null if it is not allowed or
// has no item to start from.
TFeskPage* TFeskProjectTree::DoCreateNewPage(bool AAllowed, TCreatePositionType ACreatePosition,
                                             TCreateNewPageAfterOpenType AOpenType, const TPageProc& AProc) {
  if (!AAllowed || !EnsureClickItem()) return nullptr;
  TFeskPage* page = nullptr;
  TFeskTreeViewItem* item = nullptr;
  {
    // The inner block ends the psNewing status before the indexes are renewed and the page is
    // opened, so those steps run at psNormal.
    TStatusScope status(this, TProjectStatus::psNewing);
    TFeskTreeViewItem* click = CurrentClickItem();
    TFeskTreeViewItem* target = click;
    bool positionCounts = false;
    // With a clicked page, the new one becomes its sibling under the same parent. A clicked folder
    // or root takes it as a child, and cpEnter puts it below the clicked item even when that is a
    // page.
    if (ACreatePosition != TCreatePositionType::cpEnter && IsPage(click->DataSource()) && click->ParentItem()) {
      target = click->ParentItem();
      positionCounts = true;
    }
    SetMultiSelect(false);
    page = FProjectManager->GetDocument()->AddPage(target->DataSource(), QString());
    // Inserting takes over the clicked page's index: with that page at 3, the new item gets 3 and
    // the clicked one moves to 4. A position matters just when the page goes beside the clicked
    // one.
    if (ACreatePosition == TCreatePositionType::cpInsert && positionCounts)
      item = CreatePageItem(page, target, click->Index(), nullptr, false);
    else
      item = CreatePageItem(page, target);
    RequestNewNodeLocks(item, false);
    target->setExpanded(true);
    // The caller's function sees the page while it is in the document and tree but not yet opened,
    // so it can still fill it in.
    if (AProc) AProc(page);
    doItemsLayout();
  }
  UpdatePageItemIndex();
  UpdatePageIndexTile();
  if (AOpenType == TCreateNewPageAfterOpenType::cnpOpenNewPage) {
    // Leaves multiple selection first, so that the new page ends up as the single selected item
    // with its caption ready for editing.
    SetMultiSelect(false);
    SetOpenItem(item);
    SetSelected(item);
    item->SetIsEditStatus(true);
  }
  return page;
}

TFeskModule* TFeskProjectTree::CreateNewModule(TCreatePositionType ACreatePosition) {
  return DoCreateNewModule(CanNewModule(), ACreatePosition);
}

TFeskModule* TFeskProjectTree::CreateNewChildModule(TCreatePositionType ACreatePosition) {
  return DoCreateNewModule(CanNewChildModule(), ACreatePosition);
}

// Like DoCreateNewPage, but it selects the folder, opens its caption for editing and leaves the
// open page alone.
TFeskModule* TFeskProjectTree::DoCreateNewModule(bool AAllowed, TCreatePositionType ACreatePosition) {
  if (!AAllowed || !EnsureClickItem()) return nullptr;
  TFeskModule* module = nullptr;
  TFeskTreeViewItem* item = nullptr;
  {
    TStatusScope status(this, TProjectStatus::psNewing);
    TFeskTreeViewItem* click = CurrentClickItem();
    TFeskTreeViewItem* target = click;
    // The folder goes beside the clicked item, whether that is a page or a folder. It goes inside
    // when cpEnter asks for it or when the root was clicked.
    if (ACreatePosition != TCreatePositionType::cpEnter && !IsRootItem(click) && click->ParentItem() != nullptr)
      target = click->ParentItem();
    module = FProjectManager->GetDocument()->AddModule(target->DataSource(), QString());
    // New folders start with the green tag; CreateClassifyNewModule sets the same one.
    module->SetPageStatus(TFeskPageStatus::psGreen);
    item = CreatePageItem(module, target);
    RequestNewNodeLocks(item, false);
    target->setExpanded(true);
    doItemsLayout();
    SetMultiSelect(false);
    SetSelected(item);
  }
  UpdatePageItemIndex();
  UpdatePageIndexTile();
  setFocus();
  item->SetIsEditStatus(true);
  return module;
}

// Adds a page below the clicked item and returns it without selecting, opening or renaming it. It
// makes no test of rights, in line with CanExecuteAction, which answers true for this action.
TFeskPage* TFeskProjectTree::CreateSpecialNewPage() {
  if (!EnsureClickItem()) return nullptr;
  TStatusScope status(this, TProjectStatus::psNewing);
  SetMultiSelect(false);
  TFeskTreeViewItem* click = CurrentClickItem();
  TFeskPage* page = FProjectManager->GetDocument()->AddPage(click->DataSource(), QString());
  RequestNewNodeLocks(CreatePageItem(page, click), false);
  click->setExpanded(true);
  doItemsLayout();
  return page;
}

// Wraps the selected siblings in a new folder. The nodes are moved in the document first, then the
// items follow in the tree, and a failure puts the items back.
void TFeskProjectTree::CreateClassifyNewModule() {
  if (CurrentClickItem() == nullptr) return;
  TStatusScope status(this, TProjectStatus::psClassifing);
  RefreshSelectedPages();
  // Moving items alters the live selection, so the loops below work on a copy taken now.
  SnapshotSelection();
  const TFeskTreeViewItemList snapshot = InternalMultiSelected();
  if (snapshot.isEmpty()) return;
  // Switched on after the last early return, so each path from here reaches a matching call that
  // switches it off.
  SetWaitCursor(true);
  TFeskTreeViewItem* parentItem = CurrentClickItem()->ParentItem();
  // These two lists grow together, one index for each item, and tell the error path what to undo.
  QList<int> oldIndexes;
  TFeskTreeViewItemList moved;
  try {
    TFeskAbstractNode* parentNode = FSelectedPageItems.first()->ParentNode();
    TFeskModule* module = FProjectManager->GetDocument()->AddModule(parentNode, QString());
    module->SetPageStatus(TFeskPageStatus::psGreen);
    for (qsizetype i = FSelectedPageItems.size() - 1; i >= 0; --i) {
      TFeskAbstractNode* node = FSelectedPageItems[i];
      // The node is taken from its old parent but stays alive, because the next line hands it to
      // the folder.
      node->ParentNode()->RemoveNode(node, false);
      module->AddNode(node, true, true);
    }
    // Painting is held back while the rows move, so the user does not see half-finished steps.
    // Both the normal path and the error path switch it on again.
    setUpdatesEnabled(false);
    TFeskTreeViewItem* folderItem = CreatePageItem(module, parentItem);
    RequestNewNodeLocks(folderItem, false);
    for (TFeskTreeViewItem* item : snapshot) {
      // The index is read just before the move, when earlier items are already gone. Items at 2
      // and 3 are therefore both recorded as 2.
      oldIndexes.append(item->Index());
      ItemSelectionChanged(item, false);
      moved.append(item);
      MoveItem(item, folderItem, -1);
    }
    MoveItem(folderItem, parentItem, -1);
    folderItem->CalcShowText();
    setUpdatesEnabled(true);
    module->SetIsModified(true);
    doItemsLayout();
    SelectItems({folderItem});
    folderItem->SetIsEditStatus(true);
    SetWaitCursor(false);
  } catch (...) {
    setUpdatesEnabled(true);
    // Undone in reverse order, since each index was read after the moves before it. With 2 and 2
    // recorded, the second item returns to 2, then the first goes in at 2 and pushes it back to 3.
    for (qsizetype i = moved.size() - 1; i >= 0; --i) MoveItem(moved[i], parentItem, oldIndexes[i]);
    SetWaitCursor(false);
    TAlert::Ok(TreeMsg(TFeskMessageID::msgProjectClassifyNewModuleError));
  }
}

// --- cloning ----------------------------------------------------------------

void TFeskProjectTree::CloneItems(bool ACloneBranch) {
  // ACloneBranch tells whether the children are copied as well; CloneItemsInto does the copying.
  if (!CanClone()) return;
  TFeskTreeViewItemList created;
  {
    TStatusScope status(this, TProjectStatus::psCloning);
    SetWaitCursor(true);
    bool notice = false;
    // The notice appears for large projects and selections. It is remembered whether it was shown,
    // so that it is released on success and on failure alike.
    if (IsLargeOperation(GetSelectedPageCount()))
      notice = TPopInfo::ShowPopInfo(CurrentModalOrMainForm(), TreeMsg(TFeskMessageID::msgProjectCloningPage)) != nullptr;
    // Raised before copying, so that listeners can save the open page and its latest edits are
    // part of the clone.
    FProjectManager->Events()->DoProjectPageChangeEvent(GetCurrentOpenPage(), TPageChangeMode::PmOnlySave);
    SnapshotSelection();
    const TFeskTreeViewItemList snapshot = InternalMultiSelected();
    try {
      // The copies start right behind the last original: if that sits at index 4, the first copy
      // goes to 5.
      created = CloneItemsInto(snapshot, ACloneBranch, snapshot.first()->ParentItem(), snapshot.last()->Index() + 1);
      if (notice) TPopInfo::ReleaseSelf();
      SelectItems(created);
      // A single cloned page is opened at once; with several copies, or a folder, the open page
      // stays as it was.
      if (created.size() == 1 && IsPage(created.first()->DataSource())) SetOpenItem(created.first());
      SetCurrentClickItem(Selected());
    } catch (...) {
      // Emptying the list stops the rename at the end, as there is nothing new to name. The error
      // is logged and shown, and does not reach the caller.
      created.clear();
      if (notice) TPopInfo::ReleaseSelf();
      TFeskLogger::Submit(QStringLiteral("TFeskProjectTree.CloneItems"));
      TAlert::Ok(TreeMsg(TFeskMessageID::msgProjectCloneError));
    }
    SetWaitCursor(false);
  }
  UpdatePageItemIndex();
  UpdatePageIndexTile();
  setFocus();
  // Runs after the status is back at psNormal and lets the user name the copy straight away.
  // RenameItem does nothing with several copies, because CanRename wants exactly one selected
  // item.
  if (!created.isEmpty()) RenameItem(false);
}

// Copies the open page beside itself. Unlike CloneItems it passes errors on to the caller, and it
// returns false when there is no open page or no parent item to hold the copy.
bool TFeskProjectTree::CloneCurrentPage(const TPageProc& AProc, TCreateNewPageAfterOpenType AOpenType,
                                        const QString& ATitle) {
  if (!CanClone()) return false;
  TFeskTreeViewItem* openItem = OpenItem();
  TFeskPage* page = GetCurrentOpenPage();
  if (openItem == nullptr || page == nullptr || openItem->ParentItem() == nullptr) return false;
  TFeskTreeViewItem* item = nullptr;
  {
    TStatusScope status(this, TProjectStatus::psCloning);
    FProjectManager->Events()->DoProjectPageChangeEvent(page, TPageChangeMode::PmOnlySave);
    TFeskCloneNodeHubs* hubs = FProjectManager->GetDocument()->GetCloneHubs();
    // BeforeClone and AfterClone must come in pairs, so the error path calls AfterClone too before
    // it throws again.
    hubs->BeforeClone();
    std::unique_ptr<TFeskAbstractNode> clone;
    try {
      clone = page->Clone(false, true);
    } catch (...) {
      hubs->AfterClone();
      throw;
    }
    hubs->AfterClone();
    if (!clone) throw Exception(QStringLiteral("Page Item is nil"));
    // The title is set before the page joins the document and tree, so the new item shows it from
    // the start. An empty title keeps the one the clone came with.
    if (!ATitle.isEmpty()) clone->SetTitle(ATitle);
    // The parent node takes over ownership with AddNode, so the smart pointer has to let go first.
    TFeskAbstractNode* raw = clone.release();
    page->ParentNode()->AddNode(raw, true, true);
    item = CreatePageItem(raw, openItem->ParentItem(), openItem->Index() + 1, nullptr, false);
    RequestNewNodeLocks(item, true);
    if (AProc) AProc(static_cast<TFeskPage*>(raw));
    doItemsLayout();
  }
  UpdatePageItemIndex();
  if (AOpenType == TCreateNewPageAfterOpenType::cnpOpenNewPage) {
    SetOpenItem(item);
    item->SetIsEditStatus(true);
  }
  return true;
}

// --- deleting ---------------------------------------------------------------

void TFeskProjectTree::NotifyModuleAllPage(TFeskAbstractNode* ANode) {
  // Goes down the whole branch and reports children before the page above them. Folders are passed
  // through without a notice of their own, and an open page in the branch is forgotten before its
  // item goes.
  for (TFeskAbstractNode* child : ANode->AllNodeItems()) {
    NotifyModuleAllPage(child);
    if (!IsPage(child)) continue;
    FProjectManager->Events()->DoProjectPageChangeEvent(static_cast<TFeskPage*>(child), TPageChangeMode::PmRemove);
    if (OpenItem() != nullptr && OpenItem()->DataSource() == child) ForgetOpenItem();
  }
}

void TFeskProjectTree::DeleteItem() {
  if (!CanDelete()) return;
  TAlert::YesNo(TreeMsg(TFeskMessageID::msgSureWantToDeleteSingle));
  // Either positive answer counts. On any other the focus returns to the tree and nothing has
  // changed yet.
  if (TAlert::ModalResult != modal::mrYes && TAlert::ModalResult != modal::mrOk) {
    setFocus();
    return;
  }
  setFocus();
  SetWaitCursor(true);
  // Its destructor resets cursor, status and focus on every way out, including an exception in the
  // middle of the loop.
  struct TRestore {
    TFeskProjectTree* tree;
    ~TRestore() {
      tree->SetWaitCursor(false);
      tree->SetProjectStatus(TProjectStatus::psNormal);
      tree->setFocus();
    }
  } restore{this};
  SetProjectStatus(TProjectStatus::psDeleting);
  SnapshotSelection();
  const TFeskTreeViewItemList snapshot = InternalMultiSelected();
  // Index and parent are read before the loop, because the items are deleted in it.
  const int firstIndex = snapshot.first()->Index();
  TFeskTreeViewItem* parentItem = snapshot.first()->ParentItem();
  for (TFeskTreeViewItem* item : snapshot) {
    TFeskAbstractNode* node = item->DataSource();
    // The open item must be forgotten before it is deleted, or the tree would keep a pointer to a
    // dead item.
    if (item == OpenItem()) ForgetOpenItem();
    if (IsPage(node)) {
      FProjectManager->Events()->DoProjectPageChangeEvent(static_cast<TFeskPage*>(node), TPageChangeMode::PmRemove);
      // Takes the page out of the back and forward history, so the navigation does not offer it
      // any more.
      PageNavigation().RemovePage(node->ID());
    }
    // Pages below the item must be reported while node and branch are still in place, so this
    // comes before the move to the trash.
    NotifyModuleAllPage(node);
    node->MoveToTrash();
    // Deletes the tree row together with its child rows; the document node lives on in the trash.
    delete item;
  }
  ClearSelection();
  // Without locks, a neighbour is opened just when the open page was among the deleted ones. Team
  // projects look for a visible page in any case, since some rows may be hidden there.
  if (!IsTeam()) {
    if (OpenItem() == nullptr) SetOpenPageItem(parentItem, firstIndex);
  } else {
    SetEnterpriseOpenPageItem(parentItem);
  }
  if (OpenItem() != nullptr) {
    // With a page open, that page becomes the selection. Otherwise a new page is created from the
    // root, so that the user is not left without one.
    SetSelected(OpenItem());
  } else if (topLevelItemCount() > 0) {
    SetCurrentClickItem(TopItem(0));
    // Deleting ends here as far as the status goes, because CreateNewPage sets a status of its
    // own.
    SetProjectStatus(TProjectStatus::psNormal);
    CreateNewPage(TCreatePositionType::cpAfter, TCreateNewPageAfterOpenType::cnpOpenNewPage);
  }
  doItemsLayout();
}

void TFeskProjectTree::SetOpenPageItem(TFeskTreeViewItem* AParentItem, int AIndex) {
  if (AParentItem == nullptr) return;
  TFeskTreeViewItem* candidate = nullptr;
  // After the deletion the old index holds the next sibling. If the deleted items were the last
  // ones, the sibling before them is taken, and the parent if none is left. Deleting index 4 of 5
  // leaves 4 children, so index 3 is used.
  if (AIndex < AParentItem->childCount()) candidate = AParentItem->ChildItem(AIndex);
  else if (AIndex > 0 && AIndex - 1 < AParentItem->childCount()) candidate = AParentItem->ChildItem(AIndex - 1);
  else candidate = AParentItem;
  TFeskAbstractNode* node = candidate->DataSource();
  TFeskAbstractNode* page = nullptr;
  if (IsPage(node)) page = node;
  // A folder cannot be opened, so the next page after it is looked for, then the one before it.
  // The document's first page is the last resort, also when the candidate is the root.
  if (page == nullptr && !IsRootNode(node)) page = node->GetNextNode(TNodeDataType::ndtPageData);
  if (page == nullptr && !IsRootNode(node)) page = node->GetPreviousNode(TNodeDataType::ndtPageData);
  if (page == nullptr) page = FProjectManager->GetDocument()->GetFirstPage();
  if (page != nullptr) OpenPage(static_cast<TFeskPage*>(page));
}

// Picks the page to open in a team project, where hidden rows must be passed over. Without any
// visible page it changes nothing.
void TFeskProjectTree::SetEnterpriseOpenPageItem(TFeskTreeViewItem* AParentItem) {
  auto firstVisiblePage = [](TFeskTreeViewItem* parent) -> TFeskTreeViewItem* {
    for (int i = 0; i < parent->childCount(); ++i) {
      TFeskTreeViewItem* child = parent->ChildItem(i);
      if (!child->isHidden() && IsPage(child->DataSource())) return child;
    }
    return nullptr;
  };
  TFeskTreeViewItem* found = nullptr;
  // Starts with the parent of the deleted items and climbs one level at a time, looking at direct
  // children alone, so the page found is as near as possible.
  for (TFeskTreeViewItem* parent = AParentItem; parent != nullptr && found == nullptr; parent = parent->ParentItem())
    found = firstVisiblePage(parent);
  if (found == nullptr && topLevelItemCount() > 0) {
    // The second attempt covers the whole tree depth first. A hidden item is skipped with all that
    // lies below it.
    std::function<TFeskTreeViewItem*(TFeskTreeViewItem*)> walk = [&](TFeskTreeViewItem* item) -> TFeskTreeViewItem* {
      for (int i = 0; i < item->childCount(); ++i) {
        TFeskTreeViewItem* child = item->ChildItem(i);
        if (child->isHidden()) continue;
        if (IsPage(child->DataSource())) return child;
        if (TFeskTreeViewItem* below = walk(child)) return below;
      }
      return nullptr;
    };
    found = walk(TopItem(0));
  }
  if (found != nullptr) {
    ForgetOpenItem();
    OpenPage(static_cast<TFeskPage*>(found->DataSource()));
  }
}

// --- renaming ---------------------------------------------------------------

void TFeskProjectTree::RenameItem(bool IsMacEnterRename) {
  if (!CanRename()) return;
  TFeskTreeViewItem* click = CurrentClickItem();
  // Most items are renamed in place. The root of a team project gets a dialog, because its title
  // is the project's title.
  if (!IsTeam() || !IsRootNode(click->DataSource())) {
    click->SetIsEditStatus(true);
    return;
  }
  // The flag suppresses the dialog, so a rename started that way has no effect on the team
  // project's root.
  if (IsMacEnterRename) return;
  TFrm_ProjectRenameDlg dialog(MainForm());
  dialog.SetProjectTilte(click->DataSource()->Title());
  // Takes the same way as an edit in place, so the checks on the title apply to the dialog as
  // well.
  if (dialog.ShowModal() == modal::mrOk) DoRenameItem(click, dialog.ProjectTilte());
}

// Checks a new title and stores it in the node. The caption is recalculated on every outcome, so a
// refused title disappears from the row and the old one returns.
void TFeskProjectTree::DoRenameItem(TFeskTreeViewItem* AItem, const QString& ATitle) {
  if (!CanRename() || AItem == nullptr || AItem->DataSource() == nullptr) return;
  TFeskAbstractNode* node = AItem->DataSource();
  if (!CheckFileName(ATitle, false)) {
    ShowRenameAlert(AItem, TreeMsg(TFeskMessageID::msgProjectRenamePageErrorByFormat));
    AItem->CalcShowText();
  } else if (ATitle.size() > kMaxTitleLength) {
    // A title that is too long is dropped without a message. The length is measured before
    // trimming, so spaces at the ends count.
    AItem->CalcShowText();
  } else {
    const QString title = TrimLow(ATitle);
    node->SetTitle(title);
    node->SetIsSpecialModified(true);
    if (IsTeam() && IsRootNode(node)) {
      // The project keeps its title outside the root node too, so both copies change together and
      // a flag records that the project title is new.
      FProjectManager->GetDocument()->EnterpriseParams().IsProjectTileModified = true;
      FProjectManager->GetDocument()->ProjectParam().Title = title;
    }
    if (IsPage(node))
      FProjectManager->Events()->DoProjectPageChangeEvent(static_cast<TFeskPage*>(node), TPageChangeMode::PmRename);
    AItem->CalcShowText();
    doItemsLayout();
  }
  setFocus();
}

void TFeskProjectTree::ShowRenameAlert(TFeskTreeViewItem* AItem, const QString& AText) {
  QWidget* form = MainForm() != nullptr ? MainForm() : window();
  const QString name = QString::fromLatin1(kRenameAlertName);
  // The fixed object name allows one alert at a time. Deleting a null result does nothing, so the
  // first call needs no special case.
  delete form->findChild<TPageRenameAlert*>(name);
  auto* alert = new TPageRenameAlert(form);
  alert->setObjectName(name);
  // Measuring comes first, because the height is needed below to place the alert above the row.
  alert->MeasureText(AText);
  const QRect rect = visualItemRect(AItem);
  // The row's position is converted to the window's coordinates, since the alert is a child of the
  // window and not of the tree.
  QPoint pos = viewport()->mapTo(form, rect.topLeft()) - QPoint(20, 0);
  // Needs two and a half row heights below the row's top. With rows of 24 that is 60: a row at 350
  // in a viewport of 400 has just 50 left, so the alert goes above it.
  if (ItemHeight() * 2.5 > viewport()->height() - rect.top()) pos.ry() -= alert->height();
  else pos.ry() += rect.height();
  alert->move(pos);
  alert->ShowAlert(AText);
}

// --- showing and colouring ----------------------------------------------------

void TFeskProjectTree::ShowNode(bool AIsShow) {
  if (!CanShowNode()) return;
  // The snapshot also keeps the loop apart from changes to the live selection.
  SnapshotSelection();
  for (TFeskTreeViewItem* item : InternalMultiSelected()) {
    TFeskAbstractNode* node = item->DataSource();
    // Nodes already in the wanted state are skipped and so are not marked as modified.
    if (node->IsShowNode() == AIsShow) continue;
    node->SetIsShowNode(AIsShow);
    item->ChangeItemShowInfo();
    node->SetIsModified(true);
  }
}

void TFeskProjectTree::ChangePageStatus(TFeskPageStatus AValue) {
  if (!CanChangePageStatus()) return;
  // Rebuilds the list of selected nodes, which the loop then uses in place of the tree items.
  RefreshSelectedPages();
  for (TFeskAbstractNode* node : FSelectedPageItems) {
    node->SetPageStatus(AValue);
    // A node without a row in the tree still gets its tag; there is just nothing to repaint.
    if (TFeskTreeViewItem* item = FindTreeViewItem(node)) item->ChangeItemStatus();
  }
}

// --- moving -----------------------------------------------------------------

void TFeskProjectTree::MoveNodeUp() {
  if (!CanMoveNodeUp()) return;
  {
    TStatusScope status(this, TProjectStatus::psMoving);
    TFeskTreeViewItemList list = MultiSelected();
    SortItemsByIndex(list, true);
    SnapshotSelection();
    auto* parent = static_cast<TFeskTreeViewItem*>(list.first()->parent());
    if (!IsTeam()) {
      // Moving up lets the sibling above change sides. With items 2 and 3 selected, the sibling at
      // 1 ends up at 3, the index the last selected item had before.
      TFeskTreeViewItem* displaced = parent->ChildItem(list.first()->Index() - 1);
      const int lastIndex = list.last()->Index();
      for (qsizetype i = list.size() - 1; i >= 0; --i) {
        MoveItem(list[i], parent, list[i]->Index() - 1);
        list[i]->DataSource()->SetIsModified(true);
      }
      MoveItem(displaced, parent, lastIndex);
    } else {
      TFeskTreeViewItem* displaced = nullptr;
      // Finds the nearest visible sibling above. CanMoveNodeUp has already made sure that there is
      // one, so the result is used without a null test.
      for (int i = list.first()->Index() - 1; i >= 0 && displaced == nullptr; --i)
        if (!parent->child(i)->isHidden()) displaced = parent->ChildItem(i);
      const int displacedIndex = displaced->Index();
      // The block is laid down from the displaced sibling's index onwards. If that is 2 and two
      // items are selected, they go to 2 and 3 and the sibling goes to 4.
      for (qsizetype k = 0; k < list.size(); ++k) {
        MoveItem(list[k], parent, displacedIndex + static_cast<int>(k));
        list[k]->DataSource()->SetIsModified(true);
      }
      MoveItem(displaced, parent, displacedIndex + static_cast<int>(list.size()));
    }
    SelectItems(list);
  }
  UpdatePageItemIndex();
  UpdatePageIndexTile();
}

void TFeskProjectTree::MoveNodeDown() {
  if (!CanMoveNodeDown()) return;
  {
    TStatusScope status(this, TProjectStatus::psMoving);
    TFeskTreeViewItemList list = MultiSelected();
    SortItemsByIndex(list, true);
    SnapshotSelection();
    auto* parent = static_cast<TFeskTreeViewItem*>(list.first()->parent());
    // Read before anything moves, because the displaced sibling is put at this index at the end.
    const int firstIndex = list.first()->Index();
    TFeskTreeViewItem* displaced = nullptr;
    if (!IsTeam()) {
      displaced = parent->ChildItem(list.last()->Index() + 1);
      // Goes from the last item to the first, so that each item steps into a place its successor
      // has just left.
      for (qsizetype i = list.size() - 1; i >= 0; --i) {
        MoveItem(list[i], parent, list[i]->Index() + 1);
        list[i]->DataSource()->SetIsModified(true);
      }
    } else {
      for (int i = list.last()->Index() + 1; i < parent->childCount() && displaced == nullptr; ++i)
        if (!parent->child(i)->isHidden()) displaced = parent->ChildItem(i);
      const int distance = displaced->Index() - firstIndex;
      for (qsizetype i = list.size() - 1; i >= 0; --i) {
        MoveItem(list[i], parent, list[i]->Index() + distance);
        list[i]->DataSource()->SetIsModified(true);
      }
    }
    MoveItem(displaced, parent, firstIndex);
    SelectItems(list);
  }
  UpdatePageItemIndex();
  UpdatePageIndexTile();
}

// --- history ----------------------------------------------------------------

void TFeskProjectTree::OpenPreviousPage() {
  // Goes back one page in the history. A missing ID, or the ID of the page already open, ends it
  // without any change.
  const QString id = PageNavigation().GetPreviousPageID();
  TFeskPage* open = GetCurrentOpenPage();
  const QString openID = open != nullptr ? open->ID() : QString();
  if (id.isEmpty() || id == openID) return;
  // The history stores IDs, so the node is looked up again; an ID that no longer leads to a page
  // gives null.
  auto* page = dynamic_cast<TFeskPage*>(FProjectManager->GetDocument()->GetMainModule()->FindNodeByID(id));
  if (page == nullptr) return;
  OpenPage(page);
  if (openID.isEmpty()) return;
  // Done after OpenPage: the page just left is dropped from the way back and becomes the next one,
  // so going forward returns to it.
  PageNavigation().RemovePreviousPage(openID, false);
  PageNavigation().SetNextOpenPage(openID);
}

void TFeskProjectTree::OpenNextPage() {
  // Going forward needs no correction of the history here; it just opens the page if it still
  // exists.
  const QString id = PageNavigation().GetNextPageID();
  TFeskPage* open = GetCurrentOpenPage();
  if (id.isEmpty() || (open != nullptr && id == open->ID())) return;
  auto* page = dynamic_cast<TFeskPage*>(FProjectManager->GetDocument()->GetMainModule()->FindNodeByID(id));
  if (page != nullptr) OpenPage(page);
}

// --- imports ----------------------------------------------------------------

void TFeskProjectTree::DoCreateTreeItemBySourceList(TFeskTreeViewItem* AParentItem, const TFeskNodeList& ASourceList,
                                                    bool AIsOpenFirstPage) {
  if (AParentItem == nullptr) throw Exception(QStringLiteral("UnKnown Error."));
  // The whole list is checked before the first row is created, so a wrong node causes an error
  // without leaving a half-built tree.
  for (const TFeskAbstractNode* node : ASourceList)
    if (node == nullptr || node->ParentNode() != AParentItem->DataSource())
      throw Exception(QStringLiteral("UnKnown Error."));
  TFeskTreeViewItemList created;
  try {
    for (TFeskAbstractNode* node : ASourceList) created.append(CreatePageItem(node, AParentItem, -1, nullptr, false));
  } catch (...) {
    // If one row fails, the rows made so far are removed again and the error is passed on. The
    // nodes themselves are not touched.
    for (TFeskTreeViewItem* item : created) delete item;
    throw;
  }
  // Locks are requested after all rows exist, so a failure while building cannot leave locks
  // behind for removed rows.
  for (TFeskTreeViewItem* item : created) RequestNewNodeLocks(item, true);
  AParentItem->setExpanded(true);
  UpdatePageItemIndex();
  UpdatePageIndexTile();
  SelectItems(created);
  if (AIsOpenFirstPage) {
    TFeskPage* first = nullptr;
    // Takes the first page in list order, looking into folders as well. If the import contains no
    // page, the open item is cleared.
    for (TFeskTreeViewItem* item : created)
      if ((first = FirstPageOfItem(item)) != nullptr) break;
    SetOpenItem(first != nullptr ? FindTreeViewItem(first) : nullptr);
  }
  SetCurrentClickItem(Selected());
  doItemsLayout();
  setFocus();
}

void TFeskProjectTree::BeforeImportFragment() {
  // AfterImportFragment switches the cursor off again, so the two calls belong together, also when
  // there is no main window.
  SetWaitCursor(true);
  QWidget* form = MainForm();
  if (form == nullptr) return;
  // Removes a picture left by an earlier call, so that covers do not pile up.
  delete FConvertProjectImage.data();
  FConvertProjectImage = new QLabel(form);
  // A still picture of the window is laid on top of it, hiding the changes beneath while the
  // import runs.
  FConvertProjectImage->setPixmap(form->grab());
  FConvertProjectImage->setGeometry(form->rect());
  FConvertProjectImage->show();
  FConvertProjectImage->raise();
}

// Ends what BeforeImportFragment began. A null parent means there is nothing to add, so just the
// cover and the cursor are removed.
void TFeskProjectTree::AfterImportFragment(TFeskAbstractNode* AParent, const TFeskNodeList& ASourceList) {
  delete FConvertProjectImage.data();
  FConvertProjectImage = nullptr;
  SetWaitCursor(false);
  if (AParent != nullptr) DoCreateTreeItemBySourceList(FindTreeViewItem(AParent), ASourceList, true);
}

// --- document notifications ---------------------------------------------------

void TFeskProjectTree::UpdatePageModified(TFeskAbstractNode* APageItem) {
  // A notice for a node without a row is ignored here and in the two methods below.
  if (TFeskTreeViewItem* item = FindTreeViewItem(APageItem)) item->SetIsModified(APageItem->IsModified());
}

void TFeskProjectTree::UpdatePageItemTitle(TFeskAbstractNode* APageItem) {
  if (TFeskTreeViewItem* item = FindTreeViewItem(APageItem)) item->CalcShowText();
}

void TFeskProjectTree::UpdateItemLockInfo(TFeskAbstractNode* AItem) {
  if (TFeskTreeViewItem* item = FindTreeViewItem(AItem)) item->ChangeItemLockInfo();
}

// Leaves cursor and status set for the time of saving. AfterSave must follow, also after a failed
// save, or the tree stays in psSaving.
void TFeskProjectTree::BeforeSave() {
  SetWaitCursor(true);
  SetProjectStatus(TProjectStatus::psSaving);
  UpdatePageItemIndex();
}

void TFeskProjectTree::AfterSave() {
  SetWaitCursor(false);
  SetProjectStatus(TProjectStatus::psNormal);
}

QStringList TFeskProjectTree::GetClipboardItemIds() const {
  QStringList ids;
  // Items without a node are skipped, so the result can be shorter than the clipboard list.
  for (const TFeskTreeViewItem* item : ClipboardList())
    if (item->DataSource() != nullptr) ids.append(item->DataSource()->ID());
  return ids;
}

// --- size tests -------------------------------------------------------------

bool TFeskProjectTree::IsSavePropAlert() const {
  TFeskDocument* document = FProjectManager->GetDocument();
  if (document == nullptr) return false;
  const int pages = document->GetAllPageCount();
  const TFeskPlatform platform = document->ProjectParam().Params.FeskPlatform;
  // Web and blank projects reach the limit at 60 pages, all others at 100.
  if (platform == TFeskPlatform::MtWeb || platform == TFeskPlatform::MtBlank) return pages > 59;
  return pages > 99;
}

bool TFeskProjectTree::IsLargeOperation(int APageCount) const {
  TFeskDocument* document = FProjectManager->GetDocument();
  if (document == nullptr) return false;
  const int pages = document->GetAllPageCount();
  // Large means at least 10 pages in a project of 20 or more, or at least 5 in one of 40 or more.
  // Five pages count as large among 45 but not among 25.
  return (pages > 19 && APageCount > 9) || (pages > 39 && APageCount > 4);
}

// --- input ------------------------------------------------------------------

void TFeskProjectTree::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const int key = event->key();
  // Alt with an arrow is used up here even when the history has nowhere to go, so the base class
  // does not take it as a normal arrow key.
  if (mods == Qt::AltModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
    const bool back = key == Qt::Key_Left;
    if (back ? PageNavigation().CanPrevious() : PageNavigation().CanNext()) {
      if (back) OpenPreviousPage();
      else OpenNextPage();
      setFocus();
    }
    return;
  }
  const bool ctrl = mods & (Qt::ControlModifier | Qt::MetaModifier);
  // Handled before the base class sees the key. Shift makes it a folder instead of a page, as the
  // panel's button hints say.
  if (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    if (FIsFunctionEnabled) {
      if (mods & Qt::ShiftModifier) CreateNewModule(TCreatePositionType::cpAfter);
      else CreateNewPage(TCreatePositionType::cpAfter, TCreateNewPageAfterOpenType::cnpOpenNewPage);
    }
    return;
  }
  // With functions switched off, these keys are kept from the base class as well.
  if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down) && !FIsFunctionEnabled) return;
  TFeskSimpleProjectTree::keyPressEvent(event);
  // The base class has handled its own keys by now, so selection and navigation still work while
  // the editing shortcuts below are blocked.
  if (!FIsFunctionEnabled) return;
  if (ctrl && key == Qt::Key_D) CloneItems(true);
  else if (ctrl && key == Qt::Key_C) Copy(true);
  else if (ctrl && key == Qt::Key_X) Cut();
  else if (ctrl && key == Qt::Key_V) Paste();
  else if (mods == Qt::NoModifier && key == Qt::Key_Escape) ClearClipboard();
  else if (mods == Qt::NoModifier && key == Qt::Key_F2) RenameItem(false);
}

void TFeskProjectTree::keyReleaseEvent(QKeyEvent* event) {
  TFeskSimpleProjectTree::keyReleaseEvent(event);
  // Deleting reacts to the release of the key, not the press, and opens the confirmation from
  // there.
  if (event->key() == Qt::Key_Delete && FIsFunctionEnabled) DeleteItem();
}

// Prepares the tree for a context menu at a screen position and opens the menu. The result tells
// whether there was a menu to open; the clicked item is updated in either case.
bool TFeskProjectTree::CalcCurrentClickItem(const QPointF& AScreenPosition) {
  TFeskTreeViewItem* item = ItemByPoint(viewport()->mapFromGlobal(AScreenPosition));
  SetCurrentClickItem(item);
  // A click on an item outside the selection selects that one alone, while a click inside keeps
  // the whole selection for the menu's commands. On empty space the clicked item becomes null and
  // the selection stays.
  if (item != nullptr && !MultiSelected().contains(item)) {
    ClearSelection();
    SetSelected(item);
  }
  if (FPopupMenu == nullptr) return false;
  SetPopupMenuHasShow(true);
  FPopupMenu->popup(AScreenPosition.toPoint());
  return true;
}

void TFeskProjectTree::contextMenuEvent(QContextMenuEvent* event) { CalcCurrentClickItem(event->globalPos()); }

void TFeskProjectTree::enterEvent(QEnterEvent* event) {
  unsetCursor();
  CloseZoomer();
  // Entering the tree raises the event for building page thumbnails, so listeners can prepare them
  // before the user rests on a row.
  FProjectManager->Events()->DoProjectBuildPageThumbEvent();
  TFeskSimpleProjectTree::enterEvent(event);
}

void TFeskProjectTree::leaveEvent(QEvent* event) {
  // Closes the thumbnail with the mouse gone, as it is not part of the tree and would stay on the
  // window.
  CloseZoomer();
  TFeskSimpleProjectTree::leaveEvent(event);
}

}  // namespace tavlo
