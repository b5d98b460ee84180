#pragma once

// The editable page tree of the open project: the commands that create,
// clone, delete, rename, classify, hide, colour and reorder pages and folders,
// their enabling rules, the keys and the busy status.

#include <QPointer>

#include "app/panels/simple_project_tree.h"

class QLabel;

namespace tavlo {

class TFeskPage;
class TFeskModule;
class TPageZoomer;

TAVLO_ENUM(TCreatePositionType, cpAfter, cpEnter, cpInsert)
TAVLO_ENUM(TCreateNewPageAfterOpenType, cnpOpenNewPage, cnpNotOpenNewPage)

class TFeskProjectTree : public TFeskSimpleProjectTree {
  Q_OBJECT
 public:
  static constexpr int kMaxTitleLength = 60;
  static constexpr const char* kRenameAlertName = "__PROJECT_RENAME_ALERT__";

  TFeskProjectTree(QWidget* AOwner, TProjectManager* AManager);
  ~TFeskProjectTree() override;

  using TPageProc = std::function<void(TFeskPage*)>;

  // IProjectDisplay
  bool CanExecuteAction(TProjectAction AAction) override;
  TFeskAbstractNode* ExecuteAction(TProjectAction AAction, const QVariant& AArgument = {}) override;
  void UpdatePageModified(TFeskAbstractNode* APageItem) override;
  void BeforeSave() override;
  void AfterSave() override;
  void BeforeImportFragment() override;
  void AfterImportFragment(TFeskAbstractNode* AParent, const TFeskNodeList& ASourceList) override;
  void UpdatePageItemTitle(TFeskAbstractNode* APageItem) override;
  void UpdateItemLockInfo(TFeskAbstractNode* AItem) override;
  void DisplayThumbInZoomer(TFeskPage* APage, const QRectF& ADenyRect) override;
  void CloseZoomer() override;
  TPageZoomer* PageZoomer() const;

  TFeskTreeViewItem* CreatePageItem(TFeskAbstractNode* ANode, TFeskTreeViewItem* AParent) override;
  TFeskTreeViewItem* CreatePageItem(TFeskAbstractNode* ANode, TFeskTreeViewItem* AParent, int AIndex,
                                    const std::function<void(TFeskTreeViewItem*)>& AOnCreated,
                                    bool ASkipCaption) override;

  // Commands; each acts on the click item and the selection.
  TFeskPage* CreateNewPage(TCreatePositionType ACreatePosition, TCreateNewPageAfterOpenType AOpenType,
                           const TPageProc& AProc = {});
  TFeskPage* CreateNewChildPage(TCreatePositionType ACreatePosition, TCreateNewPageAfterOpenType AOpenType,
                                const TPageProc& AProc = {});
  TFeskModule* CreateNewModule(TCreatePositionType ACreatePosition);
  TFeskModule* CreateNewChildModule(TCreatePositionType ACreatePosition);
  TFeskPage* CreateSpecialNewPage();
  void CreateClassifyNewModule();
  void CloneItems(bool ACloneBranch);
  bool CloneCurrentPage(const TPageProc& AProc, TCreateNewPageAfterOpenType AOpenType, const QString& ATitle);
  void RenameItem(bool IsMacEnterRename);
  // The rename handler of every item.
  void DoRenameItem(TFeskTreeViewItem* AItem, const QString& ATitle);
  void ShowRenameAlert(TFeskTreeViewItem* AItem, const QString& AText);
  void DeleteItem();
  void ShowNode(bool AIsShow);
  void ChangePageStatus(TFeskPageStatus AValue);
  void MoveItemToPrivious() { MoveNodeUp(); }
  void MoveItemToNext() { MoveNodeDown(); }
  void MoveNodeUp() override;
  void MoveNodeDown() override;
  void OpenPreviousPage();
  void OpenNextPage();
  // Makes the item at the screen position the click item; true when a menu opened.
  bool CalcCurrentClickItem(const QPointF& AScreenPosition);
  void DoCreateTreeItemBySourceList(TFeskTreeViewItem* AParentItem, const TFeskNodeList& ASourceList,
                                    bool AIsOpenFirstPage);
  // IDs of the nodes on the tree's clipboard.
  QStringList GetClipboardItemIds() const;

  // Enabling rules.
  bool IsRunningWorker() const { return FProjectStatus != TProjectStatus::psNormal; }
  bool CanNewPage();
  bool CanNewChildPage();
  bool CanNewModule();
  bool CanNewChildModule() { return CanNewChildPage(); }
  bool CanClassifyToNewModule();
  bool CanClone();
  bool CanSingleClone();
  bool CanAddTemplate() { return CanClone(); }
  bool CanRename();
  bool CanDelete();
  bool CanMovePrevious();
  bool CanMoveNext();
  bool CanMoveNodeUp() override;
  bool CanMoveNodeDown() override;
  bool CanShowNode();
  bool IsShowNode();
  bool CanChangePageStatus();
  bool CanImportFragment();
  // The tree's own clipboard of items and its drag and drop.
  void Copy(bool ACopyBranch);
  void Cut();
  void Paste();
  void CopyTo();
  void MoveTo();
  bool CanCopy();
  bool CanSingleCopy();
  bool CanCopyTo();
  bool CanCut();
  bool CanPaste();
  // Runs with the ID of a trash page restored by a drop onto the tree.
  std::function<void(const QString&)> OnTrashNodeRestored;
  // Page locks of team projects; the server's answers arrive later on the
  // main thread. A null node means the selection.
  bool CanLockPage();
  bool CanUnLockPage();
  bool CanUnlockAllPages();
  void LockPage(TFeskAbstractNode* ANode);
  void UnLockPage(TFeskAbstractNode* ANode);
  void UnlockAllPages();
  void DoLockImageClick(TFeskTreeViewItem* AItem) override;

  // Size tests.
  bool IsSavePropAlert() const;
  bool IsLargeOperation(int APageCount) const;

 protected:
  bool CanStartDrag() const override;
  bool CanDrop() override;
  void DoDrop(const TDragData& ASource) override;
  void AfterItemsMoved(const TFeskTreeViewItemList& AItems, TFeskTreeViewItem* AParentItem) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void WireItem(TFeskTreeViewItem* AItem);
  TFeskPage* DoCreateNewPage(bool AAllowed, TCreatePositionType ACreatePosition,
                             TCreateNewPageAfterOpenType AOpenType, const TPageProc& AProc);
  TFeskModule* DoCreateNewModule(bool AAllowed, TCreatePositionType ACreatePosition);
  bool EnsureClickItem();
  bool Holds(const TFeskAbstractNode* ANode) const;
  bool IsParentEditable(const TFeskAbstractNode* ANode) const;
  bool IsSelectionEditable() const;
  bool IsRootItem(const TFeskTreeViewItem* AItem) const;
  bool PassesNewNodeTest(const TFeskAbstractNode* ANode) const;
  bool SiblingsSorted(TFeskTreeViewItemList& AList);
  void NotifyModuleAllPage(TFeskAbstractNode* ANode);
  void SetOpenPageItem(TFeskTreeViewItem* AParentItem, int AIndex);
  void SetEnterpriseOpenPageItem(TFeskTreeViewItem* AParentItem);
  void SetWaitCursor(bool AOn);
  // Clones the sources' nodes with new IDs into the target's node and makes
  // their items from AIndex on (-1 appends); on failure removes what it made
  // and rethrows.
  TFeskTreeViewItemList CloneItemsInto(const TFeskTreeViewItemList& ASources, bool ABranch,
                                       TFeskTreeViewItem* ATarget, int AIndex);
  void DoPasteCopy(bool ABranch);
  void DoPasetCut();
  void PasteFromDialog(TClipboardType AType);
  // Puts the items into AParent after AAfter in their order (first when AAfter
  // is null, appended when AAppend).
  void PlaceItems(const TFeskTreeViewItemList& AItems, TFeskTreeViewItem* AParent, TFeskTreeViewItem* AAfter,
                  bool AAppend);
  void RestoreDroppedNode(TFeskAbstractNode* ANode, const TDragData& ASource);
  bool HasSyncID() const;
  bool IsTeamDataModified() const;
  // The project's node of that ID below the root folder; null when gone.
  TFeskAbstractNode* FindLockNode(const QString& AID) const;
  void ApplyLockList(const QList<TEnterprisePageLockInfo>& ALocks);
  void RequestLocks(const QString& ANodeID);
  // Asks for the locks of a created node (with its subtree when ASubtree), in a team project.
  void RequestNewNodeLocks(TFeskTreeViewItem* AItem, bool ASubtree);

  QPointer<QLabel> FConvertProjectImage;
  QPointer<TPageZoomer> FPageZoomer;
  int FWaitCursors = 0;
};

}  // namespace tavlo
