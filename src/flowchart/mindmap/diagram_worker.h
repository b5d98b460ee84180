#pragma once

// The mind map's diagram worker: a scroll view over one canvas item whose scale
// is the zoom. It holds a private copy of the project's page tree as TNode
// controls, lays it out, paints it, selects, edits titles inline, drags and
// zooms. Edits change only this tree and set IsModified; the presenter writes
// the tree back into the project when the map is left.
//
// The editing actions (CanExecuteAction, ExecuteAction, the New.../Delete/Copy/
// Cut/Paste/Rename calls, the clipboard, the new-sibling timer's tick,
// RestoreTrashPage and ExportImage) are members of this class defined in
// mind_map_actions.cpp and the presenter's files.

#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>

#include "flowchart/mindmap/mind_map_node.h"
#include "flowchart/mindmap/node_style.h"
#include "platform/control.h"
#include "toolkit/drag_target.h"

class QGraphicsPixmapItem;
class QMenu;
class QTimer;

namespace tavlo {
class TProjectManager;
class TFeskPage;
}  // namespace tavlo

namespace tavlo::mindmap {

class TDiagramWorker;

// The canvas: the background, the link lines and the nodes as its children.
class TDiagramWorkerContent final : public TControl {
  Q_OBJECT
 public:
  explicit TDiagramWorkerContent(TDiagramWorker* AWorker);

  TDiagramWorker* Worker() const { return FWorker; }
  // Size times the zoom.
  float VirtualWidth() const;
  float VirtualHeight() const;
  bool ShowDragLine() const { return FShowDragLine; }
  void SetShowDragLine(bool Value) { FShowDragLine = Value; }
  TAlphaColor FillColor() const { return FFillColor; }
  void SetFillColor(TAlphaColor Value);
  // The link from AParent to AChild, in canvas coordinates.
  static QPainterPath LinkPath(const TNode* AParent, const TNode* AChild, QPointF& AJoint);

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void DrawLinks(QPainter* painter, const TNode* ANode) const;
  void DrawMindMap(QPainter* painter, const TNode* AParent, const TNode* AChild) const;

  TDiagramWorker* FWorker;
  TAlphaColor FFillColor = 0xFFFFFFFF;
  TAlphaColor FLinkCirclePointFill = 0xFFFFFFFF;
  float FLinkStrokeThickness = 1;
  bool FShowDragLine = true;
};

// Created hidden on the canvas; nothing shows it.
class TSelectFrame final : public TControl {
  Q_OBJECT
 public:
  TSelectFrame(TDiagramWorker* AWorker, QGraphicsItem* ACanvas);

 protected:
  void Paint(QPainter* painter) override;

 private:
  TDiagramWorker* FWorker;
};

struct TAutoScrollDirections {
  // Bit 1 horizontal, bit 2 vertical.
  int Orientation = 0;
  // Pixels per tick.
  float OffsetX = 0;
  float OffSetY = 0;
};

class TDiagramWorker : public QGraphicsView, public IDragTarget {
  Q_OBJECT
 public:
  using TRecycleNodeProc = std::function<void(const QStringList& APageIDs)>;
  using TPageIDProc = std::function<void(const QString& APageID)>;
  using TNotifyProc = std::function<void()>;
  using TChangeThemeProc = std::function<void(TAlphaColor ABackground)>;

  // The name of the rename warning among the worker's children.
  static constexpr const char* kRenameAlertName = "__MINDMAP_RENAME_ALERT__";
  static constexpr int kSiblingGap = 12;

  explicit TDiagramWorker(QWidget* AOwner = nullptr);
  ~TDiagramWorker() override;

  // --- the tree -------------------------------------------------------------
  // Rebuilds the tree from the project's main module and lays it out; the last
  // open page is selected 10 ms later.
  void BuildFromProject(TProjectManager* AProjectManager);
  TProjectManager* ProjectManager() const { return FProjectManager; }
  // Pre-order walk: AProc then AProc2 for ANode, then its children in order.
  void EnumItems(TNode* ANode, const TNode::TNodeProc& AProc, const TNode::TNodeProc& AProc2 = {});
  // A node under AParent (the root when AParent is null) with the worker's theme
  // and gradient flag and its handlers wired; appended to AParent's Items.
  TNode* CreateNode(TNode* AParent, const QString& ATitle, TNodeDataType ADataType);
  // Detaches every node from the canvas and frees it.
  void ClearNodes();
  // Forgets ANode (selection, drop target, last click, clipboard) and frees it
  // once control returns to the event loop; the caller has taken it out of the tree.
  void ReleaseNode(TNode* ANode);

  // --- layout and zoom ------------------------------------------------------
  void ApplyLevel(TNode* ANode);
  static int GetLevelHeight(int ALevel);
  void UpdateShapeKind(TNode* ANode);
  void ArrangeNodes();
  float CalcScope(TNode* ANode);
  static int GetSiblingGap() { return kSiblingGap; }
  float NodeHoriGap() const { return FNodeJointGap; }
  float ContentScale() const;
  // Clamped to 0.1 .. 3.
  void SetContentScale(float Value);
  void ApplyContentScale();
  void PlaceLayout();

  // --- selection (the keys and the mouse use these) ---------------------------
  void SetSel(TNode* ANode);
  void SelNone();
  void SelParentdNode();
  void SelChildNode();
  void SelBilingPriorNode();
  void SelBilingNextNode();
  void SelBilingFirstNode();
  void SelBilingLastNode();
  void DragTargetNone();
  void DoScrollToNode(TNode* ANode);

  // --- moves ------------------------------------------------------------------
  // ANode becomes ATarget's last child; nothing when ATarget lies in ANode's subtree.
  void MoveNode(TNode* ANode, TNode* ATarget);
  // ANode goes to ASibling's place among their common parent's children.
  void MoveNodeBefore(TNode* ANode, TNode* ASibling);

  // --- actions (mind_map_actions.cpp) -----------------------------------------
  bool CanExecuteAction(TMindMapAction AAction);
  void ExecuteAction(TMindMapAction AAction);
  bool CanNewChild();
  bool CanNewSibling();
  bool CanDelete();
  bool CanCopy();
  bool CanCut();
  bool CanPaste();
  bool CanRename();
  TNode* NewChildNode();
  TNode* NewSiblingNode();
  TNode* NewChildModul();
  TNode* NewSiblingModul();
  void DeleteNode();
  void Copy();
  void Cut();
  void PasteChild();
  void Rename();
  void RestoreTrashPage(TNode* ATarget, TFeskPage* APage);
  TClipboardType ClipboardType() const { return FClipboardType; }
  void SetClipboardType(TClipboardType Value);
  void ClearClipboard();
  const TNodeList& ClipboardList() const { return FClipboardList; }
  void ExportImage(const QString& AFileName);
  QTimer* NewSiblingNodeTimer() const { return FNewSiblingNodeTimer; }

  // --- keys and mouse ---------------------------------------------------------
  void NodeKeyUp(TNode* ANode, int AKey, Qt::KeyboardModifiers AShift);
  void NodeKeyDown(TNode* ANode, int AKey, Qt::KeyboardModifiers AShift);
  void ContentKeyUp(int AKey, Qt::KeyboardModifiers AShift);
  // Points are in ANode's coordinates.
  void NodeMouseDown(TNode* ANode, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, QPointF APoint);
  void NodeMouseMove(TNode* ANode, Qt::KeyboardModifiers AShift, QPointF APoint);
  void NodeMouseUp(TNode* ANode, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, QPointF APoint);
  void NodeDblClick(TNode* ANode);
  void NodeContextMenu(TNode* ANode, const QPoint& AScreenPos);
  void NodeShowContextMenu();
  // Points are in canvas coordinates.
  void ContentMouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, QPointF APoint);
  void ContentMouseMove(Qt::KeyboardModifiers AShift, QPointF APoint);
  void ContentMouseUp(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, QPointF APoint);
  // Once: stops the new-sibling timer, disables the worker and calls OnCloseEvent.
  void CloseMap();
  // The first node in tree order whose bounds hold the canvas point becomes the
  // only drop target; null when none does.
  TNode* FindNodeMousePoint(QPointF ACanvasPoint);
  // Where a node released at the canvas point goes among its siblings: the
  // sibling to go before, ANode itself for no change, null for the last place.
  TNode* FindInsertSibling(TNode* ANode, QPointF ACanvasPoint);
  // APoint in the viewport's coordinates.
  void CheckAutoScroll(QPointF APoint);

  // --- inline rename ----------------------------------------------------------
  void NodeRenamed(TNode* ANode);
  void ShowRenameAlert(TNode* ANode);

  // --- a trash page dragged from the window's list ----------------------------
  // The drag names the page by its identifier: the drag's Data is the
  // identifier as a string.
  void DragOver(const TDragObject& AData, const QPointF& APoint, TDragOperation& AOperation) override;
  void DragLeave() override;
  void DragDrop(const TDragObject& AData, const QPointF& APoint) override;
  // The trash page a drag names, or null.
  TFeskPage* TrashPageOfDrag(const TDragObject& AData) const;

  // --- properties -------------------------------------------------------------
  TDiagramWorkerContent* DiagramContent() const { return FDiagramContent; }
  float InnerPadding() const { return FInnerPadding; }
  void SetInnerPadding(float Value) { FInnerPadding = Value; }
  const TNodeList& SelNodeItems() const { return FSelNodeItems; }
  // The selected node when exactly one is selected.
  TNode* SelNode() const { return FSelNodeItems.size() == 1 ? FSelNodeItems.first() : nullptr; }
  TNode* RootNode() const { return FRootNode; }
  int AllPageCount() const { return FAllPageCount; }
  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor Value);
  TWorkerTheme Theme() const { return FTheme; }
  void SetTheme(TWorkerTheme Value);
  bool IsNodeGradient() const { return FIsNodeGradient; }
  void SetIsNodeGradient(bool Value);
  bool Readonly() const { return FReadonly; }
  void SetReadonly(bool Value) { FReadonly = Value; }
  bool IsModified() const { return FIsModified; }
  // Sets the flag whatever the argument: the worker never clears it.
  void SetIsModified(bool Value);
  QRectF DragLineRect() const { return FDragLineRect; }
  int AllNodeCount() const;
  bool IsPresenterReleased() const { return FIsPresenterReleased; }
  void SetIsPresenterReleased(bool Value) { FIsPresenterReleased = Value; }
  bool IsEnable() const { return FIsEnable; }
  void SetIsEnable(bool Value);
  QMenu* MindMapPopupMenu() const;
  void SetMindMapPopupMenu(QMenu* Value);
  // The drag thumbnail (null before the first node drag), the press state.
  QGraphicsPixmapItem* DragThumb() const { return FDragThumb; }
  bool IsDragging() const { return FDragging; }
  bool IsDraggingBackground() const { return FIsDraggingBackground; }
  TNode* DropTargetNode() const { return FDropTargetNode; }
  QTimer* AutoScrollTimer() const { return FAutoScrollTimer; }
  const TAutoScrollDirections& AutoScrollDirection() const { return FAutoScrollDirection; }
  TSelectFrame* SelFrame() const { return FSelFrame; }

  // --- events -----------------------------------------------------------------
  const TRecycleNodeProc& OnRecycleNode() const { return FOnRecycleNode; }
  void SetOnRecycleNode(TRecycleNodeProc Value) { FOnRecycleNode = std::move(Value); }
  void SetOnNodeDbClick(TPageIDProc Value) { FOnNodeDbClick = std::move(Value); }
  const TPageIDProc& OnTrashNodeDrag() const { return FOnTrashNodeDrag; }
  void SetOnTrashNodeDrag(TPageIDProc Value) { FOnTrashNodeDrag = std::move(Value); }
  void SetOnContentScaleChange(TNotifyProc Value) { FOnContentScaleChange = std::move(Value); }
  void SetOnChangeTheme(TChangeThemeProc Value) { FOnChangeTheme = std::move(Value); }
  void SetOnCloseEvent(TNotifyProc Value) { FOnCloseEvnet = std::move(Value); }
  void SetOnNodeShowContextMenu(TNotifyProc Value) { FOnNodeShowContextMenu = std::move(Value); }

 protected:
  bool event(QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void CreateNodesFromPage(TFeskAbstractNode* APage, TNode* AParent, TNode*& ALastOpen);
  void doArrange_MindMap(TNode* ANode, float& ATop, float& AMaxRight, float& AMaxBottom);
  void doCalcScope(TNode* ANode, float& AAcc, bool& AFirst);
  void ApplyLevelDeep(TNode* ANode);
  void WireNode(TNode* ANode);
  bool HasScrollBar() const;
  void ScrollBy(float dx, float dy);
  void AutoScrollTick();
  void StopAutoScroll();
  void HideDragThumb();
  void SlowSecondClick(TNode* ANode);
  void PlaceEditors();
  // Helpers of the actions (mind_map_actions.cpp).
  void NewSiblingTimerTick();
  TNode* AddChildPage(TNode* ANode);
  TNode* AddChildModule(TNode* ANode);
  TNode* AddSiblingPage(TNode* ANode);
  TNode* AddSiblingModule(TNode* ANode);
  void doRecycleNode(TNode* ANode);
  void DeleteSubtree(TNode* ANode);
  void PasteCopies();
  void PasteCut();

  QGraphicsScene* FScene;
  TDiagramWorkerContent* FDiagramContent;
  TProjectManager* FProjectManager = nullptr;
  TNodeShapeKind FNodeShapeKind = TNodeShapeKind::skRoundRectangle;
  float FNodeJointGap = 52;
  QGraphicsPixmapItem* FDragThumb = nullptr;
  QPointer<QMenu> FPopupMenu;
  bool FIsDraggingBackground = false;
  float FInnerPadding = 2000;
  QPointF FNodeMouseDownPoint;
  TSelectFrame* FSelFrame;
  TNodeList FSelNodeItems;
  TNode* FRootNode = nullptr;
  bool FDragging = false;
  QPointer<TNode> FDropTargetNode;
  QPointF FMouseDownPoint;
  int FAllPageCount = 0;
  TWorkerTheme FTheme = TWorkerTheme::wtBlue;
  bool FReadonly = false;
  bool FIsNodeGradient = false;
  TAlphaColor FBackgroundColor = 0;
  QRectF FDragLineRect;
  QTimer* FNewSiblingNodeTimer;
  // The new-sibling timer's elapsed milliseconds and the node waiting for its editor.
  int FNewSiblingNodeTimerTag = 0;
  QPointer<TNode> FNewSiblingNodeTimerNode;
  TAutoScrollDirections FAutoScrollDirection;
  QTimer* FAutoScrollTimer = nullptr;
  QPointer<TNode> FLastClickNode;
  quint32 FLastClickTime = 0;
  TClipboardType FClipboardType = TClipboardType::CtNone;
  TNodeList FClipboardList;
  bool FIsModified = false;
  TRecycleNodeProc FOnRecycleNode;
  TPageIDProc FOnNodeDbClick;
  TPageIDProc FOnTrashNodeDrag;
  TNotifyProc FOnContentScaleChange;
  TChangeThemeProc FOnChangeTheme;
  TNotifyProc FOnCloseEvnet;
  TNotifyProc FOnNodeShowContextMenu;
  bool FIsPresenterReleased = false;
  bool FIsEnable = true;
  // The modifiers each key went down with, until it comes up.
  QHash<int, Qt::KeyboardModifiers> FKeyDownShift;
};

}  // namespace tavlo::mindmap
