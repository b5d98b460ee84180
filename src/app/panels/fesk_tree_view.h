#pragma once

// The tree control every page tree is built on: items bound to document nodes,
// status and lock icons, a modified marker, an in-place rename editor, page
// counts of folders, multi-selection, a rename gesture by a second slower
// click, its own drag and drop with a computed drop position, auto-scroll, and
// the page history.

#include <QDateTime>
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <functional>
#include <map>
#include <memory>

#include "app/panels/page_navigation.h"
#include "document/page_tree.h"
#include "foundation/named_enum.h"
#include "platform/alpha_color.h"
#include "toolkit/drag_target.h"

class QLineEdit;

namespace tavlo {

class TFeskAbstractNode;
class TFeskTreeView;

TAVLO_ENUM(TItemType, ItPage, ItModule)
TAVLO_ENUM(TItemLockType, ltLockMine, ltLockOthers, ltUnlock)
TAVLO_ENUM(TTreeIconType, titWhite, titWhiteSelected, titBlue, titBlueSelected, titGreen, titGreenSelected, titRed,
           titRedSelected, titYellow, titYellowSelected, titGray, titGraySelected, titFolderWhite, titFolderWhiteOpen,
           titFolderBlue, titFolderBlueOpen, titFolderGreen, titFolderGreenOpen, titFolderRed, titFolderRedOpen,
           titFolderYellow, titFolderYellowOpen, titFolderGray, titFolderGrayOpen, titMainModule)
TAVLO_ENUM(TMultiSelection, stNone, stPage, stModule, stMixed)
TAVLO_ENUM(TMultiSelectionMode, MtNone, MtSameItemType, MtSameParent)
TAVLO_ENUM(TClipboardType, CtNone, CtCopyBranch, CtCopySingle, CtCut)
TAVLO_ENUM(TItemInVisualAreaMode, amContain, amUpOver, amDownOver)
TAVLO_ENUM(TDragMarker, DmAfter, DmEnter)

class TFeskTreeViewItem;
using TFeskTreeViewItemList = QList<TFeskTreeViewItem*>;

// The drop position while something is dragged over the tree.
struct TDragData {
  TFeskTreeViewItem* ParentItem = nullptr;
  TFeskTreeViewItem* DestItem = nullptr;
  TDragMarker DragMarker = TDragMarker::DmAfter;
  // What is dragged: the tree's own item list, or a node from elsewhere.
  const TFeskTreeViewItemList* DragList = nullptr;
  TFeskAbstractNode* DragNode = nullptr;
};

class TFeskTreeViewItem : public QTreeWidgetItem {
 public:
  using TItemRenameEvent = std::function<void(TFeskTreeViewItem* Sender, const QString& Title)>;
  using TItemBeforeRenameEvent = std::function<void(TFeskTreeViewItem* Sender, bool& CanRename)>;
  using TItemEvent = std::function<void(TFeskTreeViewItem* Sender)>;

  // Placed under AParentItem, or at the top of ATree when AParentItem is null;
  // AIndex -1 appends.
  TFeskTreeViewItem(TFeskTreeView* ATree, TFeskTreeViewItem* AParentItem, TFeskAbstractNode* ANode,
                    int AIndex = -1);
  ~TFeskTreeViewItem() override;

  TFeskTreeView* Tree() const { return FTree; }
  TFeskTreeViewItem* ParentItem() const { return static_cast<TFeskTreeViewItem*>(parent()); }
  TFeskTreeViewItem* ChildItem(int AIndex) const { return static_cast<TFeskTreeViewItem*>(child(AIndex)); }
  // Position among its siblings.
  int Index() const;
  // 1 for a top-level item.
  int Level() const;

  TFeskAbstractNode* DataSource() const { return FDataSource; }
  // A page gives ItPage, a folder ItModule; any other node raises "UnKnown Error.".
  void SetDataSource(TFeskAbstractNode* ANode);
  TItemType ItemType() const { return FItemType; }
  void SetItemType(TItemType AValue);
  bool IsModified() const { return FIsModified; }
  void SetIsModified(bool AValue);
  bool IsCutStatus() const { return FIsCutStatus; }
  void SetIsCutStatus(bool AValue) { FIsCutStatus = AValue; }
  bool IsOpenItem() const { return FIsOpenItem; }
  void SetIsOpenItem(bool AValue);
  bool IsBoldStatus() const { return FIsBoldStatus; }
  bool IsEditStatus() const { return FIsEditStatus; }
  // The rename protocol: nothing without the before-rename consent.
  void SetIsEditStatus(bool AValue);
  bool IsShowAllNode() const { return FIsShowAllNode; }
  void SetIsShowAllNode(bool AValue) { FIsShowAllNode = AValue; }
  bool IsDragEnter() const { return FDragEnter; }

  TItemRenameEvent OnItemRename;
  TItemBeforeRenameEvent OnItemBeforeRename;
  TItemEvent OnLockImageClick;
  TItemEvent OnClick;
  TItemEvent OnDoubleClick;

  // The caption: title with index, and " (n)" for a folder holding n counted pages.
  void CalcShowText();
  void ChangeItemStatus();
  void ChangeItemLockInfo();
  void ChangeItemShowInfo();
  void SetChildrenVisible(bool AVisible);

  // What the painted parts show.
  TTreeIconType IconType() const { return FIconType; }
  bool HasLockImage() const { return FHasLockImage; }
  TItemLockType LockType() const { return FLockType; }
  const QString& LockHint() const { return FLockHint; }
  bool IsHiddenIconShown() const { return FShowHiddenIcon; }

  // The item drawn directly above, for drop positions.
  TFeskTreeViewItem* GetPrevItem() const;
  virtual void CalcDragPosition(const QPointF& APoint);
  void DragEnter(const TDragData& ASource, const QPointF& APoint);
  void DragLeave();

 private:
  friend class TFeskTreeView;
  TFeskTreeView* FTree;
  TFeskAbstractNode* FDataSource = nullptr;
  TItemType FItemType = TItemType::ItPage;
  bool FIsModified = false;
  bool FIsEditStatus = false;
  bool FIsCutStatus = false;
  bool FIsBoldStatus = false;
  bool FIsOpenItem = false;
  bool FDragEnter = false;
  bool FOldSelected = false;
  bool FIsShowAllNode = false;
  TTreeIconType FIconType = TTreeIconType::titWhite;
  bool FHasLockImage = false;
  TItemLockType FLockType = TItemLockType::ltUnlock;
  QString FLockHint;
  bool FShowHiddenIcon = false;
};

class TFeskTreeView : public QTreeWidget, public IDragTarget {
  Q_OBJECT
 public:
  static constexpr int kMaxDragCount = 100;
  static constexpr int kSlideInterval = 100;
  static constexpr int kSlowClickInterval = 400;

  explicit TFeskTreeView(QWidget* AOwner = nullptr);
  ~TFeskTreeView() override;

  // Takes ownership; a key already present raises.
  void AddIconBitmap(TTreeIconType AIconType, std::unique_ptr<QPixmap> ABitmap);
  // The page and folder pictures of every status colour, from the resources.
  void LoadPageIcons();
  void AddLockBitmap(TItemLockType ALockType, std::unique_ptr<QPixmap> ABitmap);
  const QPixmap* GetIconBitmap(TTreeIconType AIconType) const;
  const QPixmap* GetLockBitmap(TItemLockType ALockType) const;
  // Where the item's lock icon is drawn (viewport coordinates); empty without one.
  QRect LockImageRect(const TFeskTreeViewItem* AItem) const;
  // The spot over the hovered item's lock icon that takes its hint and click.
  QWidget* LockImageSpot() const { return FLockSpot; }

  // The first item, depth first, showing the node; null when none.
  TFeskTreeViewItem* FindTreeViewItem(const TFeskAbstractNode* APageItem) const;
  TFeskTreeViewItem* ItemByPoint(const QPointF& APoint) const;
  TFeskTreeViewItem* TopItem(int AIndex) const { return static_cast<TFeskTreeViewItem*>(topLevelItem(AIndex)); }
  // Every item laid out (children of expanded items), depth first.
  TFeskTreeViewItemList GlobalItems() const;
  int GlobalIndex(const TFeskTreeViewItem* AItem) const;

  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AValue);
  bool AllowDrag() const { return FAllowDrag; }
  void SetAllowDrag(bool AValue) { FAllowDrag = AValue; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValue) { FMultiSelect = AValue; }

  // Selection.
  TFeskTreeViewItem* Selected() const { return FSelected; }
  virtual void SetSelected(TFeskTreeViewItem* AItem);
  virtual void ClearSelection();
  TMultiSelection MultiSelection() const;
  TMultiSelectionMode MultiSelectionMode() const { return FMultiSelectionMode; }
  void SetMultiSelectionMode(TMultiSelectionMode AValue) { FMultiSelectionMode = AValue; }
  const TFeskTreeViewItemList& MultiSelected() const { return FMultiSelected; }
  QList<TFeskAbstractNode*> MultiSelectedDataSource() const;
  bool CanJoinSelection(const TFeskTreeViewItem* AItem) const;
  // Selects the visible items between the two (by global index) that may join; deselects the rest.
  void SelectRange(TFeskTreeViewItem* AFrom, TFeskTreeViewItem* ATo);
  virtual void SelectItems(const TFeskTreeViewItemList& AList);
  void SortItemsByIndex(TFeskTreeViewItemList& AList, bool AAscending) const;
  TFeskTreeViewItem* CurrentClickItem() const { return FCurrentClickItem; }
  void SetCurrentClickItem(TFeskTreeViewItem* AItem) { FCurrentClickItem = AItem; }
  std::function<void()> OnChange;

  // The page open in the editor.
  TFeskTreeViewItem* OpenItem() const { return FOpenItem; }
  void SetOpenItem(TFeskTreeViewItem* AItem);
  // No item is open any more; nothing is announced or recorded.
  void ForgetOpenItem();
  std::function<void(QObject*)> OnOpenPage;
  TPageNavigation& PageNavigation() { return FPageNavigation; }
  bool IsPreview() const { return FIsPreview; }
  void SetIsPreview(bool AValue) { FIsPreview = AValue; }
  bool PopupMenuHasShow() const { return FPopupMenuHasShow; }
  void SetPopupMenuHasShow(bool AValue) { FPopupMenuHasShow = AValue; }

  // Clipboard marks.
  TClipboardType ClipboardType() const { return FClipboardType; }
  void SetClipboardType(TClipboardType AValue);
  const TFeskTreeViewItemList& ClipboardList() const { return FClipboardList; }
  // For the clipboard commands: the items now on the clipboard, marked for AType.
  void SetClipboardList(const TFeskTreeViewItemList& AItems, TClipboardType AType);
  virtual void ClearClipboard();

  bool IsItemInVisualArea(const TFeskTreeViewItem* AItem) const;
  TItemInVisualAreaMode IsItemInVisualAreaDetail(const TFeskTreeViewItem* AItem) const;

  // Rename by a repeated click.
  bool IsUseRepeatClickRename() const { return FIsUseRepeatClickRename; }
  void SetIsUseRepeatClickRename(bool AValue) { FIsUseRepeatClickRename = AValue; }
  QTimer& SlowDoubleClickTimer() { return FTimer_SlowDoubleClick; }
  // Where click times come from; the system clock unless replaced.
  void SetClock(std::function<QDateTime()> AClock) { FClock = std::move(AClock); }
  QLineEdit* RenameEditor() const { return FEdit; }
  TFeskTreeViewItem* EditingItem() const { return FEditingItem; }

  // Drag and drop.
  TAlphaColor DragFlagColor() const { return FDragFlagColor; }
  void SetDragFlagColor(TAlphaColor AValue) { FDragFlagColor = AValue; }
  TAlphaColor DisableDragPromptColor() const { return FDisableDragPromptColor; }
  void SetDisableDragPromptColor(TAlphaColor AValue) { FDisableDragPromptColor = AValue; }
  const TDragData& DragData() const { return FDragData; }
  const TFeskTreeViewItemList& DragList() const { return FDragList; }
  bool IsShowDragPromptLine() const { return FShowDragPropmtLine; }
  TFeskTreeViewItem* MoveOverItem() const { return FMoveOverItem; }
  void SetMoveOverItem(TFeskTreeViewItem* AItem);
  void OpenSlideMode();
  void CloseSlideMode();
  void OpenMoveOverMode() { FIsMoveOverEnable = true; }
  void CloseMoveOverMode() { FIsMoveOverEnable = false; }
  bool IsMoveOverEnable() const { return FIsMoveOverEnable; }
  QTimer& ContentSlideTimer() { return FContentSlideTimer; }
  // One auto-scroll step for the pointer at APoint (viewport coordinates).
  void ContentSlide(const QPointF& APoint);
  virtual int GetSlideStep() const { return 30; }
  bool IsUseConnectineLine() const { return FIsUseConnectionLine; }
  void SetIsUseConnectineLine(bool AValue) { FIsUseConnectionLine = AValue; }
  TAlphaColor ConnectLineColor() const { return FConnectLineColor; }
  void SetConnectLineColor(TAlphaColor AValue) { FConnectLineColor = AValue; }

  // IDragTarget
  void DragOver(const TDragObject& data, const QPointF& point, TDragOperation& operation) override;
  void DragLeave() override;
  void DragDrop(const TDragObject& data, const QPointF& point) override;

  // For subclasses.
  void SnapshotSelection() { FInternalMultiSelected = FMultiSelected; }
  const TFeskTreeViewItemList& InternalMultiSelected() const { return FInternalMultiSelected; }
  void ReinsertItems(TFeskTreeViewItem* AParent, const TFeskTreeViewItemList& AItems, const QList<int>& AIndexes);
  // Detaches AItem from its place and inserts it under AParent (null: top level) at AIndex.
  void MoveItem(TFeskTreeViewItem* AItem, TFeskTreeViewItem* AParent, int AIndex);
  virtual void DoOpenPage();
  // Whether AItem may become the open item; a refused item leaves the tree on
  // the item open before.
  virtual bool CanOpenItem(TFeskTreeViewItem* AItem) { return true; }
  virtual bool CanStartDrag() const { return FInternalMultiSelected.size() <= kMaxDragCount; }
  virtual bool CanMoveNodeUp() { return false; }
  virtual bool CanMoveNodeDown() { return false; }
  virtual void MoveNodeUp() {}
  virtual void MoveNodeDown() {}
  virtual void AfterItemsMoved(const TFeskTreeViewItemList& AItems, TFeskTreeViewItem* AParentItem) {}
  virtual bool CanDrop() { return false; }
  virtual void DoDrop(const TDragData& ASource) {}

  // Called by items; not for other callers.
  void ItemFreed(TFeskTreeViewItem* AItem);
  void ItemSelectionChanged(TFeskTreeViewItem* AItem, bool ASelected);
  void SetShowDragPromptLine(bool AValue) { FShowDragPropmtLine = AValue; }
  void ShowEditor(TFeskTreeViewItem* AItem, bool AShow);
  bool IsEditorShownFor(const TFeskTreeViewItem* AItem) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Hooks for the item's click and double click.
  virtual void ItemClicked(TFeskTreeViewItem* AItem);
  virtual void ItemDoubleClicked(TFeskTreeViewItem* AItem);
  QPointF MouseDownPoint() const { return FMouseDownPoint; }

 private:
  friend class TFeskTreeViewItem;
  void DoPress(QMouseEvent* event);
  void StartDrag();
  void MoveSelection(bool AUp);
  TFeskTreeViewItem* TopmostMember() const;
  TFeskTreeViewItem* BottommostMember() const;
  void OnSlowClickTimer();
  void CancelEdit();
  void PaintDropPromptLine();
  void PaintConnectionLines();
  void RemoveFromLists(TFeskTreeViewItem* AItem);
  void UpdateLockSpot(const QPointF& APoint);
  void RefreshLockSpot();
  void LockImageClicked(TFeskTreeViewItem* AItem);

  std::map<TTreeIconType, std::unique_ptr<QPixmap>> FIconBmps;
  std::map<TItemLockType, std::unique_ptr<QPixmap>> FLockBmps;
  int FItemHeight = 24;
  bool FAllowDrag = false;
  bool FMultiSelect = false;
  TMultiSelectionMode FMultiSelectionMode = TMultiSelectionMode::MtSameParent;
  TFeskTreeViewItem* FSelected = nullptr;
  TFeskTreeViewItem* FAnchor = nullptr;
  TFeskTreeViewItem* FOpenItem = nullptr;
  TFeskTreeViewItemList FMultiSelected;
  TFeskTreeViewItemList FInternalMultiSelected;
  TClipboardType FClipboardType = TClipboardType::CtNone;
  TFeskTreeViewItemList FClipboardList;
  TFeskTreeViewItem* FCurrentClickItem = nullptr;
  bool FStartDrag = false;
  QPointF FMouseDownPoint;
  TFeskTreeViewItem* FPressItem = nullptr;
  bool FPopupMenuHasShow = false;
  TFeskTreeViewItemList FDragList;
  TAlphaColor FDragFlagColor = 0xFFF95555;
  TAlphaColor FDisableDragPromptColor = 0xFFFF0000;
  QTimer FContentSlideTimer;
  TFeskTreeViewItem* FMoveOverItem = nullptr;
  TFeskTreeViewItem* FDragOverItem = nullptr;
  bool FIsMoveOverEnable = false;
  TDragData FDragData;
  bool FShowDragPropmtLine = false;
  TAlphaColor FConnectLineColor = 0x66444444;
  bool FIsUseConnectionLine = true;
  QTimer FTimer_SlowDoubleClick;
  TFeskTreeViewItem* FOldMouseDownItem = nullptr;
  QDateTime FClickOnTheIntervalTime;
  bool FIsFullOperationMouseClick = false;
  bool FIsUseRepeatClickRename = true;
  bool FOldSelected = false;
  TPageNavigation FPageNavigation;
  QWidget* FLockSpot = nullptr;
  TFeskTreeViewItem* FLockSpotItem = nullptr;
  bool FIsPreview = false;
  std::function<QDateTime()> FClock;
  QLineEdit* FEdit = nullptr;
  TFeskTreeViewItem* FEditingItem = nullptr;
  bool FInEditChange = false;
  bool FDestroying = false;
};

}  // namespace tavlo

// A node dragged in from another panel travels as the drag's data.
Q_DECLARE_METATYPE(tavlo::TFeskAbstractNode*)
