/*
 * Declares a tree of rows that mirrors a tree of components, together with the widgets that show
 * it. The view owns the root row and each row owns its children, while the pointers back to
 * parent, tree and component own nothing. The scroll box receives painting, mouse and drag events
 * and keeps a guarded pointer to the pressed row; selection, renaming, dropping and menus are
 * handled by the view. Renaming goes through a delay timer and one shared line editor, so a row
 * may vanish between the request and the edit.
 */
#pragma once

// The outline panel: the components of the page being edited as rows, the
// front-most first, indented by group depth. Rows are light objects painted by
// one scroll viewport; each keeps its title, eye, dot and highlight rectangles.

#include <QAbstractScrollArea>
#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "components/base/fesk_group.h"
#include "foundation/option_types.h"
#include "platform/alpha_color.h"
#include "platform/message_bus.h"
#include "toolkit/drag_target.h"

class QLabel;
class QMenu;
class QAction;
class QToolButton;

namespace tavlo {

class TFeskComponent;
class TFeskPageWorker;
class TFeskLockLayer;
class TOutlineTreeView;
class TOutlineTreeItem;

TAVLO_ENUM(TTreeState, tsLoaded, tsNormal, tsClear, tsAddNode)
TAVLO_ENUM(TOutlineState, otsWorking, otsSuppend)


// Orders rows by their components' z-orders; dead rows compare as smaller.
class TOutlineTreeItemComparer {
 public:
  static int Compare(const TOutlineTreeItem* Left, const TOutlineTreeItem* Right);
};

// One row, bound to one component. Owned by its parent row.
class TOutlineTreeItem : public QObject {
  Q_OBJECT
 public:
  using TLongDblClick = std::function<void(TOutlineTreeItem* Sender, const QRectF& ARect)>;

  TOutlineTreeItem(TOutlineTreeView* ATree, TOutlineTreeItem* AParent);
  ~TOutlineTreeItem() override;

  TFeskComponent* ComData() const { return FComData; }
  void SetComData(TFeskComponent* Value);
  // A non-null ComData is not enough: the pointer can outlast its component, so test this before
  // using it.
  bool IsAlive() const { return FComData != nullptr && !FComDataIsReleased; }
  bool IsExpanded() const { return FIsExpanded; }
  void SetIsExpanded(bool Value);
  TOutlineTreeView* TreeView() const { return FTreeView; }
  TOutlineTreeItem* ParentNode() const { return FParentNode; }
  // Lends the rows without giving up ownership; adding or removing children can invalidate
  // iterators into this list.
  const std::vector<std::unique_ptr<TOutlineTreeItem>>& ChildNodes() const { return FChildrenNodes; }
  int Count() const { return static_cast<int>(FChildrenNodes.size()); }
  bool IsSelected() const { return FIsSelected; }
  void SetIsSelected(bool Value);
  bool IsLocked() const { return FIsLocked; }
  void SetIsLocked(bool Value);
  bool IsLeafItem() const { return FIsLeafItem; }
  bool IsLoaded() const { return FIsLoaded; }
  bool IsEditing() const { return FIsEditing; }
  bool IsHoverd() const { return FIsHoverd; }
  bool IsLockVisible() const { return FLockVisible; }
  int Leave() const { return FLeave; }
  float OrignalWidth() const { return FOrignalWidth; }
  float ItemHeight() const { return FItemHeight; }
  float TitleHeight() const { return FTitleHeight; }
  // May be empty, and calling an empty std::function throws, so test it first.
  const TLongDblClick& OnLongDblClick() const { return FOnLongDblClick; }
  void SetOnLongDblClick(TLongDblClick Value) { FOnLongDblClick = std::move(Value); }

  // Geometry: top inside the parent's content, full height (title and
  // expanded children), and the paint rectangles in row coordinates.
  float Top() const { return FTop; }
  float Height() const { return FHeight; }
  QRectF VisibleRect() const { return FVisibleRect; }
  QRectF ExpandRect() const { return FExpandRect; }
  QRectF TitleRect() const { return FTitleRect; }
  // Unlike the three rectangles above, this one has no field behind it and is worked out when
  // asked for.
  QRectF LockRect() const;
  // The row's top in the content of the scroll box.
  float AbsoluteTop() const;
  // The title rectangle right of the group dot, in content coordinates.
  QRectF TitleAbsoluteRect() const;

  QString GetDisplayText() const;
  TOutlineTreeItem* ItemByPoint(QPointF APoint);
  void SetItemHeight(float Value);
  void DoLoad();
  void Clear();
  void MeasureBounds();
  void UpdateChildRect();
  void UpdateLayout();
  void UpdateOrignalWidth();
  void SortChildren();
  // The row's title painted without eye and dot; for the drag picture.
  QPixmap Thumb();
  // AOrigin places the row's own (0, 0), so rectangles kept in row coordinates need no update when
  // the content scrolls.
  void Paint(QPainter& p, QPointF AOrigin, float AWidth, float AScrollX);
  // The count and the interval are cleared together, so that the next click starts from zero
  // instead of completing an older slow double click.
  void ResetSlowClick() {
    FClickCount = 0;
    FLongDblClickInterval = 0;
  }

  // Mouse handling, in row coordinates; called by the tree.
  void MouseDown(QPointF APos, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift);
  void MouseClick(QPointF APos, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, bool APressedHere);
  void DblClick(QPointF APos);
  // These flags are public, so code outside the row can change them without any setter or repaint
  // running.
  bool FIsCanDrag = false;
  bool FStartDrag = false;
  bool FCanDblClick = false;
  bool IsDoubleClicking = false;
  QPointF FDownPos;

 protected:
  // The view may use the protected members below. The scroll box is no friend and has to go
  // through the public methods.
  friend class TOutlineTreeView;
  void HookComData();
  void UnhookComData();
  void CreateChildItem(TFeskComponent* ACom);
  void ReleaseRow();
  void CheckLongDblClick();
  void DoLongDblClick();
  void OnComFreed();
  void OnAddCom(TFeskGroup* AGroup, const TFeskComList& AComs);
  void OnRemoveCom(TFeskGroup* AGroup, const TFeskComList& AComs);
  void OnComsZOrderChanged(TFeskGroup* AGroup);
  void OnComSelChanged();
  void OnGroupEditChanged();
  void OnPropertyChange(TFeskComponent* ACom, const QString& APropName, const QVariant& AValue);
  void RemoveInvalidateItem();
  void ChangeItemIndexByZOrder();
  void PaintLeaveLines(QPainter& p, QPointF AOrigin);
  void PaintTitle(QPainter& p, QPointF AOrigin, float AWidth, float AScrollX);

  // A plain pointer that does not become null when the component is deleted, unlike the QPointer
  // in TItemEdit; FComDataIsReleased makes up for that in IsAlive.
  TFeskComponent* FComData = nullptr;
  bool FComDataIsReleased = false;
  bool FHooked = false;
  QString FCaption;
  int FLeave = -1;
  TOutlineTreeItem* FParentNode = nullptr;
  // Erasing an entry destroys that row and its whole subtree. Reordering the list moves only the
  // owning pointers, so row addresses held elsewhere stay valid.
  std::vector<std::unique_ptr<TOutlineTreeItem>> FChildrenNodes;
  TOutlineTreeView* FTreeView = nullptr;
  bool FIsExpanded = false;
  bool FIsLeafItem = true;
  bool FIsLoaded = false;
  bool FIsHoverd = false;
  bool FIsSelected = false;
  bool FIsLocked = false;
  bool FIsEditing = false;
  bool FLockVisible = false;
  bool FHasMenu = false;
  QRectF FVisibleRect, FExpandRect, FTitleRect;
  QPointF FLeavePoint;
  // The 24 here, in the title and full heights below and in the view's FItemHeight are separate
  // defaults that have to be changed together.
  float FItemHeight = 24;
  float FTitleHeight = 24;
  float FTop = 0;
  float FHeight = 24;
  float FOrignalWidth = 0;
  bool FShowVisibleIcon = true;
  quint32 FClickCount = 0;
  quint32 FLongDblClickInterval = 0;
  TLongDblClick FOnLongDblClick;

 protected:
  bool FIsRoot = false;
};

// The invisible root row: no title of its own, only its children.
class TOutlineTreeRootItem : public TOutlineTreeItem {
  Q_OBJECT
 public:
  // Takes no parent row because it is the top of the tree; code that climbs through ParentNode
  // ends here.
  explicit TOutlineTreeRootItem(TOutlineTreeView* ATree);
  bool FIsFree = false;
};

// A restartable one-shot timer owned by the tree.
class TDelayTimer : public QTimer {
  Q_OBJECT
 public:
  // Proc is stored for the life of the timer, so whatever it captures by reference or pointer has
  // to live as long.
  TDelayTimer(int ADelay, std::function<void()> Proc, QObject* AParent);
  // Not an override of QTimer::start, which differs only in case and stays callable as well.
  void Start();

 private:
  std::function<void()> FOnTimerProc;
};

// The rename delay: which row to rename, and where.
class TDelayEditorTimer : public QTimer {
  Q_OBJECT
 public:
  explicit TDelayEditorTimer(QObject* AParent);
  // Becomes null if the row is destroyed during the delay, so check it when the timer fires.
  // MasterBounds is not reset with it and means something only while Master is set.
  QPointer<TOutlineTreeItem> Master;
  QRectF MasterBounds;
};

// The name editor as the tree sees it.
class IItemNameEdit {
 public:
  virtual ~IItemNameEdit() = default;
  virtual void ShowEditor(TFeskComponent* AComData, TOutlineTreeItem* AParent, const QRectF& ARect) = 0;
  virtual void HideEditor() = 0;
  virtual TFeskComponent* ComData() const = 0;
};

// QLineEdit has to stay the first base, since Qt's meta-object compiler expects the QObject branch
// first; the same holds for the scroll box below.
class TItemEdit : public QLineEdit, public IItemNameEdit {
  Q_OBJECT
 public:
  explicit TItemEdit(TOutlineTreeView* ATree);
  void ShowEditor(TFeskComponent* AComData, TOutlineTreeItem* AParent, const QRectF& ARect) override;
  void HideEditor() override;
  TFeskComponent* ComData() const override { return FComData; }
  // Commits a changed text once, then hides.
  void ExitEditing();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TOutlineTreeView* FTree;
  // Reads as null if the component is deleted during the edit, so there may be nothing left to
  // rename when editing ends.
  QPointer<TFeskComponent> FComData;
  QString FStartText;
  // Hiding an editor that has the focus makes Qt send focusOutEvent, so ending an edit can lead
  // back into itself; this marks an exit already under way.
  bool FExiting = false;
};

// The scrolling area of the rows: its viewport paints them and takes their
// mouse; it is also the target of the row drags.
class TOutlineTreeScrollBox : public QAbstractScrollArea, public IDragTarget {
  Q_OBJECT
 public:
  explicit TOutlineTreeScrollBox(TOutlineTreeView* ATree);
  void UpdateRanges();

  // The answer goes back to the drag source through operation, as the method returns nothing.
  void DragOver(const TDragObject& data, const QPointF& point, TDragOperation& operation) override;
  void DragLeave() override;
  void DragDrop(const TDragObject& data, const QPointF& point) override;

 protected:
  // In a QAbstractScrollArea these paint and mouse handlers serve the viewport: the painter has to
  // be opened on viewport(), and event positions are in viewport coordinates.
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Qt calls this when a scroll bar moves. The rows are painted and are not child widgets, so they
  // have to be painted again at the new offset.
  void scrollContentsBy(int dx, int dy) override;

 private:
  TOutlineTreeView* FTree;
  // The row can be destroyed between press and release; the guarded pointer then reads as null
  // instead of pointing at a dead row.
  QPointer<TOutlineTreeItem> FPressed;
  // Qt reports the second press of a double click as a double-click event followed by an ordinary
  // release, so the release needs this to tell the two apart.
  bool FPressWasDouble = false;
};

class TOutlineTreeView : public QFrame {
  Q_OBJECT
 public:
  explicit TOutlineTreeView(QWidget* AOwner);
  ~TOutlineTreeView() override;

  // The tree the link dragging reaches; none while no tree exists.
  static TOutlineTreeView* Current();

  void Load(TFeskGroup* AGroup);
  void Clear();
  // Does exactly what Clear does, with no extra force.
  void ForceClearAll() { Clear(); }
  void BindAction();
  void ResetStringResource();
  bool StartEditSelectedName();
  TOutlineTreeItem* FindInteractiveTargetItemByAbsolutePoint(QPointF AbsPoint);
  QWidget* GetExpandIcon() const { return Rect_Layout; }
  void SetExpandState(TLibsExpandState Value);
  TLibsExpandState ExpandState() const { return FExpandState; }
  // Holds one handler: setting another replaces the first, and an empty one removes it.
  void SetOnExpandChanged(std::function<void(TLibsExpandState)> Value) { FOnExpandChanged = std::move(Value); }
  void SetItemHeight(float Value);
  float ItemHeight() const { return FItemHeight; }
  void SetShowLeaveLine(bool Value);
  bool ShowLeaveLine() const { return FShowLeaveLine; }
  bool ShowVisibleIcon() const { return FShowVisibleIcon; }
  bool DelayLoad() const { return FDelayLoad; }
  // Only stores the flag; rows that already exist are not loaded or unloaded by it.
  void SetDelayLoad(bool Value) { FDelayLoad = Value; }
  bool AutoExpand() const { return FAutoExpand; }
  bool AllowDrag() const { return FAllowDrag; }
  void SetAllowDrag(bool Value) { FAllowDrag = Value; }
  bool IsMultiSelect() const { return FIsMultiSelect; }
  // Turning this off does not shrink a selection that already holds several rows.
  void SetIsMultiSelect(bool Value) { FIsMultiSelect = Value; }
  TFeskPageWorker* PageWorker() const { return FPageWorker; }
  // Stores a plain pointer and loads nothing; the worker is not owned, so it must be replaced or
  // set to null before it is destroyed.
  void SetPageWorker(TFeskPageWorker* Value) { FPageWorker = Value; }
  TOutlineState OutlineState() const { return FOutlineState; }
  void SetOutlineState(TOutlineState Value) { FOutlineState = Value; }
  TTreeState TreeState() const { return FTreeState; }
  // This is the live list, not a copy. Copy it before a loop that selects, deselects or removes
  // rows, or the iteration breaks.
  const QList<TOutlineTreeItem*>& MultiSelectedItems() const { return FMultiSelectedItems; }
  int SelCount() const { return static_cast<int>(FMultiSelectedItems.size()); }
  bool IsLocked() const { return FIsLocked; }
  void SetPageLocked(bool AIsCanEdit);

  // The ten actions of the main window; not owned.
  QAction* FCopyAction = nullptr;
  QAction* FCopyImgAction = nullptr;
  QAction* FCutAction = nullptr;
  QAction* FPasteAction = nullptr;
  QAction* FCloneAction = nullptr;
  QAction* FDelAction = nullptr;
  QAction* FForwardAction = nullptr;
  QAction* FBackWardAction = nullptr;
  QAction* FLockAction = nullptr;
  QAction* FUnLockAction = nullptr;

  TOutlineTreeRootItem* RootItem() const { return FRootItem.get(); }
  TOutlineTreeScrollBox* ContentScollBox() const { return FContentScollBox; }
  TItemEdit* NameEdit() const { return FEdit; }
  // A field here, whereas the row class has a method of the same name for its own state.
  bool IsEditing = false;
  QMenu* ItemPopupMenu() const { return FItemPopupMenu; }
  QMenu* OptionsMenu() const { return FPopupMenu_Opation; }
  QAction* RenameItem() const { return FMn_Rename; }
  QAction* ShowLeaveLineItem() const { return FMenuItem_ShowLeaveLine; }
  QPointF DropPoint() const { return FDropPoint; }
  TOutlineTreeItem* HoverdItem() const { return FHoverdItem; }
  // The pending rename, if any.
  TOutlineTreeItem* PendingRename() const;

  // Row lookup in viewport coordinates (the root row counts as none).
  TOutlineTreeItem* ItemAt(QPointF AViewportPos);
  QPointF ViewportToContent(QPointF P) const;
  // The inverse of ViewportToContent: with the box scrolled down by 100, a content y of 130 is a
  // viewport y of 30.
  QPointF ContentToViewport(QPointF P) const;
  QRectF RowRectInViewport(const TOutlineTreeItem* AItem) const;

  // Operations the rows call.
  void ItemClick(TOutlineTreeItem* AItem, Qt::KeyboardModifiers AShift);
  void ItemDblClick(TOutlineTreeItem* AItem);
  void ItemLongDblClick(TOutlineTreeItem* AItem, const QRectF& ARect);
  void ChangeComVisible(TOutlineTreeItem* AItem);
  void UnlockItem(TOutlineTreeItem* AItem);
  void ClearSelectedItems(bool AlsoCanvas);
  void RemoveSelectedItem(TOutlineTreeItem* AItem);
  void ToggleSelectedItem(TOutlineTreeItem* AItem);
  void DoUpdateItemSelected(bool AApply);
  void ScrollToItems(const QList<TOutlineTreeItem*>& AList);
  void SetHoverdItem(TOutlineTreeItem* AItem);
  void EndEditName();
  void HideEditor();
  void ShowNameEditor(TOutlineTreeItem* AItem, const QRectF& ARect);
  void DelayEditName(TOutlineTreeItem* AItem, const QRectF& ARect);
  void NameEditorChange(TFeskComponent* ACom, const QString& AText);
  void DoEndEditGroup(TFeskGroup* AGroup);
  void ItemExpandeChange(TOutlineTreeItem* AItem);
  void StartDragItem(TOutlineTreeItem* AItem);
  // Takes a point in row coordinates while DropItem takes a viewport point; both are QPointF, so
  // the compiler will not catch a mix-up.
  void UpdateDropPoint(TOutlineTreeItem* AItem, QPointF ARowPoint);
  // The target comes first and the dragged row second; swapping them compiles.
  bool CanDrop(TOutlineTreeItem* ATarget, TOutlineTreeItem* ASource) const;
  void DropItem(TOutlineTreeItem* ASource, QPointF AViewportPoint);
  void ShowItemMenu(TOutlineTreeItem* AItem, QPointF ARowPoint, QPoint AGlobal);
  void UpdateItemsWidth();
  void Repaint();
  void ForgetRow(TOutlineTreeItem* AItem);
  // A plain flag without a count: if two nested users set and clear it, the inner one ends the
  // outer one's hold early.
  bool FStopCreate = false;
  bool FStopAutoScroll = false;
  TTreeState FTreeState = TTreeState::tsNormal;
  float ContentWidth() const { return FContentWidth; }
  // The two flags have four combinations, matching the four icons kept below.
  const QPixmap& EyePicture(bool AShowInParent, bool ALocked) const;
  void SetSelected(TOutlineTreeItem* AItem);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TOutlineTreeItem;
  void BuildFrame();
  void ShowOptionsMenu();
  void PaintDropFlag(QPainter& p);

  float FItemHeight = 24;
  // Declared before the selection list, so it would be destroyed after it. A row destructor that
  // reaches back into the view's lists needs the root to be freed earlier, in the view's
  // destructor body.
  std::unique_ptr<TOutlineTreeRootItem> FRootItem;
  TOutlineTreeScrollBox* FContentScollBox = nullptr;
  QWidget* Lay_Toolbar = nullptr;
  QLabel* Lab_Title = nullptr;
  QToolButton* Btn_Opation = nullptr;
  QWidget* Rect_Layout = nullptr;
  QLabel* Img_Restore = nullptr;
  QLabel* Img_Max = nullptr;
  QWidget* Lay_Content = nullptr;
  QWidget* FDropFlagLayer = nullptr;
  TFeskLockLayer* FLockLayer = nullptr;
  QMenu* FItemPopupMenu = nullptr;
  QAction* FMn_Rename = nullptr;
  QMenu* FPopupMenu_Opation = nullptr;
  QAction* FMenuItem_ShowLeaveLine = nullptr;
  // This and FMultiSelectedItems hold plain pointers, so a row has to be taken out of both before
  // it is destroyed; FHoverdItem clears itself.
  TOutlineTreeItem* FSelected = nullptr;
  QPointer<TOutlineTreeItem> FHoverdItem;
  QList<TOutlineTreeItem*> FMultiSelectedItems;
  TFeskPageWorker* FPageWorker = nullptr;
  bool FIsMultiSelect = true;
  bool FAllowDrag = true;
  bool FDelayLoad = true;
  bool FAutoExpand = true;
  bool FShowLeaveLine = false;
  bool FShowVisibleIcon = true;
  TOutlineState FOutlineState = TOutlineState::otsWorking;
  TLibsExpandState FExpandState = TLibsExpandState::esNormal;
  std::function<void(TLibsExpandState)> FOnExpandChanged;
  bool FIsLocked = false;
  QPixmap FShowNormalIcon, FShowDisableIcon, FShowDenyIcon, FShowDisableDenyIcon;
  TDelayTimer* FDelayScrollTimer = nullptr;
  // Kept as a field because the procedure of a TDelayTimer takes no arguments.
  int FDelayScrollAmount = 0;
  TItemEdit* FEdit = nullptr;
  TDelayEditorTimer* FDelayEditorTimer = nullptr;
  QPointF FDropPoint;
  float FContentWidth = 0;
  // As the last member it is destroyed first, while the fields above still exist; keep it last.
  std::vector<platform::Subscription> FSubscriptions;
};

}  // namespace tavlo
