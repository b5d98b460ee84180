#pragma once

// One node of the mind map: a drawn control on the worker's canvas. The tree
// lives only in Items and ParentNode; every node is a direct child of the canvas,
// which owns it.

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "document/page_tree.h"
#include "flowchart/mindmap/node_style.h"
#include "platform/control.h"

class QLineEdit;

namespace tavlo::mindmap {

class TDiagramWorker;
class TNode;
using TNodeList = QList<TNode*>;

class TNode : public TControl {
  Q_OBJECT
 public:
  using TNodeProc = std::function<void(TNode*)>;
  using TTrashNodeDragProc = std::function<void(TNode*, TFeskPage*)>;

  // A node on ACanvas (its owner) for AWorker; not yet in any Items list.
  TNode(TDiagramWorker* AWorker, QGraphicsItem* ACanvas);
  ~TNode() override;

  TDiagramWorker* Worker() const { return FWorker; }

  const QString& Title() const { return FTitle; }
  // Also measures the width again.
  void SetTitle(const QString& Value);
  float Scope() const { return FScope; }
  void SetScope(float Value) { FScope = Value; }
  int Count() const { return FCount; }
  int AvailableCount() const { return FAvailableCount; }
  // The children, top to bottom. Whoever edits the list keeps ParentNode in step.
  const TNodeList& Items() const { return FItems; }
  TNodeList& Items() { return FItems; }
  TNodeShapeKind ShapeKind() const { return FShapeKind; }
  void SetShapeKind(TNodeShapeKind Value);
  const TNodeStyle& Style() const { return *FStyle; }
  // Copies the colours, gradient flag, stroke, border and font of AStyle into the
  // node's own style (its theme value stays) and repaints.
  void SetStyle(const TNodeStyle& AStyle);
  // The node's own style, for a theme or gradient change of the whole map.
  TNodeStyle& OwnStyle() { return *FStyle; }
  int Level() const { return FLevel; }
  void SetLevel(int Value) { FLevel = Value; }
  bool IsMainLevel() const { return FLevel < 3; }
  bool IsPage() const { return FNodeDataType == TNodeDataType::ndtPageData; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  bool IsTarget() const { return FIsTarget; }
  void SetIsTarget(bool Value);
  TNode* ParentNode() const { return FParentNode; }
  void SetParentNode(TNode* Value) { FParentNode = Value; }
  bool IsSourceNode() const { return FIsSourceNode; }
  void SetIsSourceNode(bool Value) { FIsSourceNode = Value; }
  // True when any node below this one, at any depth, is a source node.
  bool ChildIsSourceNode() const;
  const QString& PageID() const { return FPageID; }
  void SetPageID(const QString& Value) { FPageID = Value; }
  bool IsModified() const { return FIsModified; }
  void SetIsModified(bool Value) { FIsModified = Value; }
  bool IsEditTitle() const { return FIsEditTitle; }
  // Opens the title editor (title selected, focused) or closes it.
  void SetIsEditTitle(bool Value);
  bool IsCutStatus() const { return FIsCutStatus; }
  // Half opacity for the node and its whole subtree while cut, else full.
  void SetIsCutStatus(bool Value);
  TNodeDataType NodeDataType() const { return FNodeDataType; }
  void SetNodeDataType(TNodeDataType Value) { FNodeDataType = Value; }
  // The project node bound during write-back.
  TFeskAbstractNode* Page() const { return FPage; }
  // Stores the project node and renames it to Title when the two differ.
  void SetPage(TFeskAbstractNode* APage);
  // The title editor; null until it first opens.
  QLineEdit* Edit() const;

  void SetOnRename(TNodeProc Value) { FOnRename = std::move(Value); }
  void SetOnNodeRenameCheckFailed(TNodeProc Value) { FOnNodeRenameCheckFailed = std::move(Value); }
  const TNodeProc& OnNodeRenameCheckFailed() const { return FOnNodeRenameCheckFailed; }
  void SetOnTrashNodeDrag(TTrashNodeDragProc Value) { FOnTrashNodeDrag = std::move(Value); }
  const TTrashNodeDragProc& OnTrashNodeDrag() const { return FOnTrashNodeDrag; }

  // The width from the measured title and the level.
  void UpdateWidth();
  // The style's family and size, regular, no style: what titles are drawn and measured in.
  QFont TitleFont() const;
  // Closes the editor; a changed, non-blank title that passes the name check
  // becomes the title (OnRename), any other change calls OnNodeRenameCheckFailed.
  void CommitTitle();
  // Closes the editor without a change and focuses the node.
  void CancelEdit();
  // True when ANode is this node or lies below it.
  bool IsChild(const TNode* ANode) const;
  // A deep copy on the same canvas with this node's parent (not in its Items):
  // title, data type, page identifier, theme, gradient flag and events; never a
  // root and never a source node. Level and size follow when it is placed.
  TNode* Clone() const;
  void AssignFrom(const TNode& ASource);
  // Appends ANode to Items and makes this node its parent.
  void AppendChild(TNode* ANode);
  // A picture of the node as drawn (the drag thumbnail).
  QImage Snapshot() const;
  // Where the editor sits, in the node's coordinates.
  QRectF EditRect() const { return LocalRect().adjusted(2, 2, -2, -2); }
  // Puts the editor over the node in the worker's viewport.
  void PlaceEditor();

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void DblClick() override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool sceneEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString FTitle;
  float FScope = 0;
  int FCount = 0;
  int FAvailableCount = 0;
  TNodeList FItems;
  TNodeShapeKind FShapeKind = TNodeShapeKind::skRoundRectangle;
  int FLevel = 0;
  QPointer<QLineEdit> FEdit;
  TDiagramWorker* FWorker;
  bool FSelected = false;
  TNode* FParentNode = nullptr;
  bool FIsTarget = false;
  std::unique_ptr<TNodeStyle> FStyle;
  bool FIsSourceNode = false;
  bool FIsModified = false;
  bool FIsEditTitle = false;
  TNodeProc FOnRename;
  bool FIsCutStatus = false;
  QString FPageID;
  TNodeDataType FNodeDataType = TNodeDataType::ndtPageData;
  TFeskAbstractNode* FPage = nullptr;
  TTrashNodeDragProc FOnTrashNodeDrag;
  TNodeProc FOnNodeRenameCheckFailed;
};

// The single root; the worker makes one for a node without parent.
class TRootNode final : public TNode {
  Q_OBJECT
 public:
  using TNode::TNode;
};

}  // namespace tavlo::mindmap
