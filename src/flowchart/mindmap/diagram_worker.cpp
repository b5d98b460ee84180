/*
 * Shows a project's pages as a mind map in a graphics view. BuildFromProject clears the old nodes,
 * creates one per page and calls ArrangeNodes, which places them from left to right, sizes the
 * canvas and updates the scene rectangle. Nodes are child items of one canvas item whatever their
 * depth; the tree itself lives in their Items lists, and the canvas draws the links from it. Zoom
 * is the canvas item's scale, so anything that changes scale, size or scroll position also has to
 * move the title editors, which are widgets in the viewport.
 */
#include "flowchart/mindmap/diagram_worker.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/assertions.h"
#include "foundation/deferred_call.h"
#include "foundation/rounding.h"

namespace tavlo::mindmap {

// --- the canvas ----------------------------------------------------------------

TDiagramWorkerContent::TDiagramWorkerContent(TDiagramWorker* AWorker) : FWorker(AWorker) {
  setFlag(QGraphicsItem::ItemIsFocusable);
}

// Width on the scene after zoom: a canvas 1000 wide at scale 0.5 takes up 500. PlaceLayout builds
// the scene rectangle from it.
float TDiagramWorkerContent::VirtualWidth() const { return Width() * static_cast<float>(scale()); }
float TDiagramWorkerContent::VirtualHeight() const { return Height() * static_cast<float>(scale()); }

void TDiagramWorkerContent::SetFillColor(TAlphaColor Value) {
  FFillColor = Value;
  update();
}

// Runs from the parent's right edge to the child's left edge, at mid-height or, for a bottom-line
// shape, at the bottom. A parent 100 by 40 at (10, 20) and a child 32 high at (150, 80) give start
// (109.5, 39.5) and end (149.5, 95.5): 20 straight to the joint at (129.5, 39.5), a curve to
// (143.5, 95.5), then the last 6 straight.
QPainterPath TDiagramWorkerContent::LinkPath(const TNode* AParent, const TNode* AChild, QPointF& AJoint) {
  const bool parentLine = AParent->ShapeKind() == TNodeShapeKind::skBottomLine;
  const bool childLine = AChild->ShapeKind() == TNodeShapeKind::skBottomLine;
  QPointF start(AParent->Width(), RoundHalfEven(parentLine ? AParent->Height() : AParent->Height() / 2.0));
  QPointF end(0, RoundHalfEven(childLine ? AChild->Height() : AChild->Height() / 2.0));
  start += AParent->pos();
  end += AChild->pos();
  // Whole pixels, then half the link's thickness (1) back so the line sits on them.
  start = QPointF(RoundHalfEven(start.x()) - 0.5, RoundHalfEven(start.y()) - 0.5);
  end = QPointF(RoundHalfEven(end.x()) - 0.5, RoundHalfEven(end.y()) - 0.5);
  QPainterPath path(start);
  path.lineTo(start.x() + 20, start.y());
  path.quadTo(QPointF(start.x() + 20, end.y()), QPointF(end.x() - 6, end.y()));
  path.lineTo(end);
  AJoint = QPointF(start.x() + 20, start.y());
  return path;
}

void TDiagramWorkerContent::Paint(QPainter* painter) {
  // The nodes are child items, so Qt paints them over this fill and the links.
  if (qAlpha(FFillColor) != 0) painter->fillRect(LocalRect(), QColor::fromRgba(FFillColor));
  if (FWorker->RootNode() != nullptr) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    DrawLinks(painter, FWorker->RootNode());
    painter->restore();
  }
}

void TDiagramWorkerContent::DrawLinks(QPainter* painter, const TNode* ANode) const {
  for (const TNode* child : ANode->Items()) {
    DrawMindMap(painter, ANode, child);
    DrawLinks(painter, child);
  }
}

void TDiagramWorkerContent::DrawMindMap(QPainter* painter, const TNode* AParent, const TNode* AChild) const {
  QPointF joint;
  const QPainterPath path = LinkPath(AParent, AChild, joint);
  const QPen pen(QColor::fromRgba(AParent->Style().LinkColor), FLinkStrokeThickness);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawPath(path);
  painter->setBrush(QColor::fromRgba(FLinkCirclePointFill));
  // Drawn after the path so that the dot covers the line at the joint where the curve begins.
  painter->drawEllipse(joint, 3.0, 3.0);
}

void TDiagramWorkerContent::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  FWorker->ContentMouseDown(button, shift, point);
}

void TDiagramWorkerContent::MouseMove(Qt::KeyboardModifiers shift, QPointF point) {
  FWorker->ContentMouseMove(shift, point);
}

void TDiagramWorkerContent::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  FWorker->ContentMouseUp(button, shift, point);
}

void TDiagramWorkerContent::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  FWorker->ContentKeyUp(event->key(), event->modifiers());
}

// --- the select frame ------------------------------------------------------------

TSelectFrame::TSelectFrame(TDiagramWorker* AWorker, QGraphicsItem* ACanvas) : TControl(ACanvas), FWorker(AWorker) {
  hide();
}

void TSelectFrame::Paint(QPainter* painter) {
  painter->setPen(QPen(QColor::fromRgba(0xFFF95555), 2));
  painter->setBrush(Qt::black);
  // A pen 2 wide reaches 1 to either side of its path; the inset of 1 keeps the whole stroke
  // inside the frame.
  painter->drawRect(LocalRect().adjusted(1, 1, -1, -1));
}

// --- the worker --------------------------------------------------------------------

TDiagramWorker::TDiagramWorker(QWidget* AOwner) : QGraphicsView(AOwner) {
  FScene = new QGraphicsScene(this);
  setScene(FScene);
  setFrameShape(QFrame::NoFrame);
  setAlignment(Qt::AlignCenter);
  setRenderHint(QPainter::Antialiasing);
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  setFocusPolicy(Qt::StrongFocus);
  FDiagramContent = new TDiagramWorkerContent(this);
  FScene->addItem(FDiagramContent);
  FSelFrame = new TSelectFrame(this, FDiagramContent);
  FNewSiblingNodeTimer = new QTimer(this);
  FNewSiblingNodeTimer->setInterval(100);
  connect(FNewSiblingNodeTimer, &QTimer::timeout, this, [this] { NewSiblingTimerTick(); });
  setFocus(Qt::OtherFocusReason);
}

TDiagramWorker::~TDiagramWorker() {
  // The nodes' editors live in the viewport; the nodes go first.
  FRootNode = nullptr;
  FSelNodeItems.clear();
  FClipboardList.clear();
  // Takes the canvas and its nodes along. Left to QObject's child cleanup, the scene would go only
  // after this class's own members had been destroyed.
  delete FScene;
}

QMenu* TDiagramWorker::MindMapPopupMenu() const { return FPopupMenu.data(); }
void TDiagramWorker::SetMindMapPopupMenu(QMenu* Value) { FPopupMenu = Value; }

// --- the tree ----------------------------------------------------------------------

void TDiagramWorker::BuildFromProject(TProjectManager* AProjectManager) {
  FProjectManager = AProjectManager;
  ClearNodes();
  TFeskDocument* document = AProjectManager != nullptr ? AProjectManager->GetDocument() : nullptr;
  if (document == nullptr || document->GetMainModule() == nullptr) {
    ArrangeNodes();
    return;
  }
  TFeskAbstractNode* main = document->GetMainModule();
  std::function<int(const TFeskAbstractNode*)> count = [&](const TFeskAbstractNode* node) {
    int n = 0;
    for (const TFeskAbstractNode* child : node->GetNodeItems()) n += 1 + count(child);
    return n;
  };
  // Set after ClearNodes, which resets it to 0. The main module counts too: with two children, one
  // of which has a child, the result is 4.
  FAllPageCount = 1 + count(main);
  TNode* lastOpen = nullptr;
  CreateNodesFromPage(main, nullptr, lastOpen);
  ArrangeNodes();
  FDiagramContent->update();
  if (lastOpen != nullptr) {
    // The selection runs 10 ms later, and the tree may have been rebuilt by then; the QPointer
    // turns null if the node was deleted.
    QPointer<TNode> node(lastOpen);
    CallByTimeOut(10, [this, node] {
      if (node) SetSel(node);
    }, this);
  }
}


// Creates the parent before its children, since CreateNode needs the parent node. If several pages
// are marked as last open, the last one visited wins.
void TDiagramWorker::CreateNodesFromPage(TFeskAbstractNode* APage, TNode* AParent, TNode*& ALastOpen) {
  TNode* node = CreateNode(AParent, APage->Title(), APage->NodeDataType());
  node->SetPageID(APage->ID());
  node->SetIsSourceNode(true);
  if (auto* page = dynamic_cast<TFeskPage*>(APage); page != nullptr && page->IsLastOpen()) ALastOpen = node;
  for (TFeskAbstractNode* child : APage->GetNodeItems()) CreateNodesFromPage(child, node, ALastOpen);
}

// Visits a node before its children. The children are read after both procedures have run, so a
// procedure must not delete the node it is given, nor one still waiting in a copied list.
void TDiagramWorker::EnumItems(TNode* ANode, const TNode::TNodeProc& AProc, const TNode::TNodeProc& AProc2) {
  if (ANode == nullptr) return;
  if (AProc) AProc(ANode);
  if (AProc2) AProc2(ANode);
  // A copy: a procedure may change the list it walks.
  const TNodeList items = ANode->Items();
  for (TNode* child : items) EnumItems(child, AProc, AProc2);
}

TNode* TDiagramWorker::CreateNode(TNode* AParent, const QString& ATitle, TNodeDataType ADataType) {
  TNode* node = AParent != nullptr ? new TNode(this, FDiagramContent) : new TRootNode(this, FDiagramContent);
  if (AParent == nullptr) FRootNode = node;
  node->SetNodeDataType(ADataType);
  // Must come before ApplyLevel, which takes the level from the node's parent.
  if (AParent != nullptr) AParent->AppendChild(node);
  ApplyLevel(node);
  node->SetTitle(ATitle);
  node->OwnStyle().SetTheme(FTheme);
  node->OwnStyle().IsGradient = FIsNodeGradient;
  WireNode(node);
  return node;
}

void TDiagramWorker::WireNode(TNode* ANode) {
  ANode->SetOnRename([this](TNode* node) { NodeRenamed(node); });
  ANode->SetOnNodeRenameCheckFailed([this](TNode* node) { ShowRenameAlert(node); });
  ANode->SetOnTrashNodeDrag([this](TNode* node, TFeskPage* page) { RestoreTrashPage(node, page); });
}

void TDiagramWorker::ClearNodes() {
  // One pass reaches the whole tree because nodes hang directly on the canvas. The cast spares the
  // select frame, which is a child of the canvas as well.
  const QList<QGraphicsItem*> children = FDiagramContent->childItems();
  for (auto it = children.crbegin(); it != children.crend(); ++it)
    if (auto* node = dynamic_cast<TNode*>(*it)) delete node;
  // The pointers and lists from here on may refer to nodes just deleted and must not survive them.
  FRootNode = nullptr;
  FSelNodeItems.clear();
  FClipboardList.clear();
  FClipboardType = TClipboardType::CtNone;
  FDropTargetNode = nullptr;
  FLastClickNode = nullptr;
  FDragging = false;
  FAllPageCount = 0;
}

// Drops the worker's own references first, then takes the node off the canvas, so that
// AllNodeCount and ClearNodes no longer see it.
void TDiagramWorker::ReleaseNode(TNode* ANode) {
  if (ANode == nullptr) return;
  FSelNodeItems.removeAll(ANode);
  FClipboardList.removeAll(ANode);
  if (FDropTargetNode == ANode) FDropTargetNode = nullptr;
  if (FLastClickNode == ANode) FLastClickNode = nullptr;
  if (FRootNode == ANode) FRootNode = nullptr;
  if (ANode->IsEditTitle()) ANode->SetIsEditTitle(false);
  ANode->hide();
  if (ANode->scene() != nullptr) ANode->scene()->removeItem(ANode);
  // Deferred so that a handler of this node that is still on the call stack can return before the
  // object goes.
  ANode->deleteLater();
}

int TDiagramWorker::AllNodeCount() const {
  int count = 0;
  for (QGraphicsItem* item : FDiagramContent->childItems())
    if (dynamic_cast<TNode*>(item) != nullptr) ++count;
  return count;
}

// --- layout and zoom -----------------------------------------------------------------

int TDiagramWorker::GetLevelHeight(int ALevel) {
  switch (ALevel) {
    case 0: return 40;
    case 1: return 32;
    case 2: return 24;
    default: return 20;
  }
}

// The parent's level must already be right. A child of the root gets level 1 and height 32; the
// shape is chosen last because it depends on the level.
void TDiagramWorker::ApplyLevel(TNode* ANode) {
  ANode->SetLevel(ANode->ParentNode() != nullptr ? ANode->ParentNode()->Level() + 1 : 0);
  ANode->SetSize(QSizeF(ANode->Width(), GetLevelHeight(ANode->Level())));
  ANode->UpdateWidth();
  UpdateShapeKind(ANode);
}

// Top down, as each child's level is its parent's plus one.
void TDiagramWorker::ApplyLevelDeep(TNode* ANode) {
  ApplyLevel(ANode);
  for (TNode* child : ANode->Items()) ApplyLevelDeep(child);
}

void TDiagramWorker::UpdateShapeKind(TNode* ANode) {
  // A page at level 3 or deeper gets the bottom line; a node there that is no page keeps the round
  // rectangle.
  ANode->SetShapeKind(ANode->Level() < 3 || !ANode->IsPage() ? TNodeShapeKind::skRoundRectangle
                                                               : TNodeShapeKind::skBottomLine);
}

void TDiagramWorker::ArrangeNodes() {
  float maxRight = 0;
  float maxBottom = 0;
  if (FRootNode != nullptr) {
    TNode* root = FRootNode;
    root->setX(FInnerPadding);
    const float scope = CalcScope(root);
    // Centres the root in the height its subtree needs: with a scope of 100 and a height of 40 it
    // lies 30 below the padding.
    root->setY(RoundHalfEven((scope - root->Height()) / 2.0) + FInnerPadding);
    // A root without children still lies on the canvas.
    maxRight = static_cast<float>(root->x()) + root->Width();
    maxBottom = static_cast<float>(root->y()) + root->Height();
    float top = FInnerPadding;
    doArrange_MindMap(root, top, maxRight, maxBottom);
  }
  FDiagramContent->SetSize(QSizeF(2 * FInnerPadding + maxRight, 2 * FInnerPadding + maxBottom));
  // Needs the size set just before, since the scene rectangle is derived from it.
  ApplyContentScale();
  FDiagramContent->update();
}

// Gives each child a band as high as its scope, one below the other with kSiblingGap between them,
// and recurses into it. With ATop 0 and scopes 32 and 100, the second band starts at 32 plus the
// gap, and a child 32 high is centred 34 further down.
void TDiagramWorker::doArrange_MindMap(TNode* ANode, float& ATop, float& AMaxRight, float& AMaxBottom) {
  float top = ATop;
  const TNodeList& items = ANode->Items();
  for (TNode* child : items) {
    const float gap = ANode->Level() < 3 ? 2 * FNodeJointGap : FNodeJointGap;
    child->setX(ANode->x() + ANode->Width() + gap);
    const float scope = CalcScope(child);
    if (items.size() == 1) {
      // A lone child is aligned with the point where LinkPath starts its link, so the link runs
      // level. A round parent at y 10 and 40 high has its anchor at 30; a round child 32 high goes
      // to y 14, and its middle is at 30 too.
      const double anchor = ANode->ShapeKind() == TNodeShapeKind::skBottomLine ? ANode->y() + ANode->Height()
                                                                                : ANode->y() + ANode->Height() / 2.0;
      child->setY(RoundHalfEven(child->ShapeKind() == TNodeShapeKind::skBottomLine ? anchor - child->Height()
                                                                                    : anchor - child->Height() / 2.0));
    } else {
      child->setY(RoundHalfEven((scope - child->Height()) / 2.0) + top);
    }
    AMaxRight = std::max(AMaxRight, static_cast<float>(child->x()) + child->Width());
    AMaxBottom = std::max({AMaxBottom, static_cast<float>(child->y()) + child->Height(),
                           static_cast<float>(ANode->y()) + ANode->Height()});
    // A copy: the grandchildren share the child's band, and the next sibling's place follows from
    // the scope, not from where the recursion ended.
    float childTop = top;
    doArrange_MindMap(child, childTop, AMaxRight, AMaxBottom);
    top += scope + kSiblingGap;
  }
  ATop = top;
}

float TDiagramWorker::CalcScope(TNode* ANode) {
  float acc = 0;
  bool first = true;
  doCalcScope(ANode, acc, first);
  // A leaf adds nothing to acc, so its scope is its own height; a node higher than its subtree
  // also keeps its own height.
  const float scope = std::max(ANode->Height(), acc);
  ANode->SetScope(scope);
  return scope;
}

// Sums the leaves of the subtree; an inner node's own height does not count. AFirst is shared by
// the whole recursion, so only the first leaf reached comes without a gap: three leaves of 32 give
// 96 plus two gaps.
void TDiagramWorker::doCalcScope(TNode* ANode, float& AAcc, bool& AFirst) {
  const TNodeList& items = ANode->Items();
  for (int i = 0; i < items.size(); ++i) {
    TNode* child = items[i];
    if (!child->Items().isEmpty()) {
      doCalcScope(child, AAcc, AFirst);
    } else {
      AAcc += child->Height();
      if (i == 0 && AFirst) AFirst = false;
      else AAcc += kSiblingGap;
    }
  }
  // A node 40 high with a single child 32 high adds 32 - 20 = 12; a child no higher than half its
  // parent adds nothing.
  if (items.size() == 1) AAcc += std::max(0.0f, items.first()->Height() - ANode->Height() / 2);
}

float TDiagramWorker::ContentScale() const { return static_cast<float>(FDiagramContent->scale()); }

void TDiagramWorker::SetContentScale(float Value) {
  // Keeps the scale between 0.1 and 3: 5 becomes 3 and 0 becomes 0.1. Differences up to 0.001
  // count as equal, so rounding alone does not trigger a new layout.
  if (Value - 3.0f > 0.001f) Value = 3.0f;
  if (Value - 0.1f < 0.001f) Value = 0.1f;
  if (std::abs(Value - ContentScale()) > 0.001f) {
    FDiagramContent->setScale(Value);
    ApplyContentScale();
  }
}

void TDiagramWorker::ApplyContentScale() {
  // The scene rectangle comes first because changing it can move the view, and the editors are
  // placed by where their nodes then appear.
  PlaceLayout();
  PlaceEditors();
}

void TDiagramWorker::PlaceLayout() {
  // The view centres the scene along every axis in which it is larger, which is
  // where the canvas goes; along the others the scroll position stays.
  FScene->setSceneRect(QRectF(0, 0, FDiagramContent->VirtualWidth(), FDiagramContent->VirtualHeight()));
}

// The editors do not follow the scene by themselves, so this also runs after each resize and
// scroll, once the base class has applied the change.
void TDiagramWorker::PlaceEditors() {
  EnumItems(FRootNode, [](TNode* node) {
    if (node->IsEditTitle()) node->PlaceEditor();
  });
}

void TDiagramWorker::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  PlaceEditors();
}

void TDiagramWorker::scrollContentsBy(int dx, int dy) {
  QGraphicsView::scrollContentsBy(dx, dy);
  PlaceEditors();
}

// --- themes and flags ---------------------------------------------------------------

void TDiagramWorker::SetTheme(TWorkerTheme Value) {
  if (Value == FTheme) return;
  // Checked before any node is touched, so an invalid value is reported with the old theme still
  // in place.
  if (static_cast<int>(Value) < 0 || static_cast<int>(Value) >= EnumNames<TWorkerTheme>().size())
    RaiseErrorText(QStringLiteral("UnKnown Error."));
  if (FRootNode != nullptr) {
    EnumItems(FRootNode, [Value](TNode* node) {
      node->OwnStyle().SetTheme(Value);
      node->update();
    });
  }
  // Kept even without a root, as CreateNode hands it to nodes made later. The background is read
  // from the root's style, so the nodes must have taken the theme first.
  FTheme = Value;
  if (FRootNode != nullptr) {
    SetBackgroundColor(FRootNode->Style().BackgroundColor);
    if (FOnChangeTheme) FOnChangeTheme(FBackgroundColor);
    FDiagramContent->update();
  }
}

void TDiagramWorker::SetIsNodeGradient(bool Value) {
  if (Value == FIsNodeGradient) return;
  // Nodes created later take this value in CreateNode; EnumItems accepts a null root, so no check
  // is needed here.
  FIsNodeGradient = Value;
  EnumItems(FRootNode, [Value](TNode* node) {
    node->OwnStyle().IsGradient = Value;
    node->update();
  });
}

void TDiagramWorker::SetBackgroundColor(TAlphaColor Value) {
  FBackgroundColor = Value;
  FDiagramContent->SetFillColor(Value);
}

void TDiagramWorker::SetIsModified(bool) { FIsModified = true; }

void TDiagramWorker::SetIsEnable(bool Value) {
  FIsEnable = Value;
  // Disabling an item in Qt disables its child items too, so the nodes stop taking mouse and key
  // input along with the canvas.
  FDiagramContent->setEnabled(Value);
}

}  // namespace tavlo::mindmap
