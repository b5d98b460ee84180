// The worker's selection, keys, mouse, drag moves, trash drops and rename alert.

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "flowchart/mindmap/diagram_worker.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/tick_count.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::mindmap {

namespace {

// Meta counts as Ctrl because Qt on macOS reports the Command key as ControlModifier and the
// Control key as MetaModifier; either one works.
bool IsCtrl(Qt::KeyboardModifiers AShift) { return (AShift & (Qt::ControlModifier | Qt::MetaModifier)) != 0; }

// The keys a focused node answers; the window's shortcuts must not take them.
bool IsNodeKey(int AKey, Qt::KeyboardModifiers AShift) {
  switch (AKey) {
    case Qt::Key_Tab:
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_F2:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Escape: return true;
    // The clipboard letters are claimed only together with Ctrl, so a plain C, V or X keeps its
    // ordinary handling.
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X: return IsCtrl(AShift);
    default: return false;
  }
}

// Measured per axis in the node's own units and compared with ">", so a move of exactly 10 doesn't
// show the thumbnail yet.
constexpr int kDragThreshold = 10;
constexpr int kAutoScrollEdge = 40;
constexpr float kAutoScrollStep = 20;
// Both click limits are exclusive and in milliseconds.
constexpr quint32 kSlowClickMin = 400;
constexpr quint32 kSlowClickMax = 2000;

}  // namespace

// --- selection ---------------------------------------------------------------------

void TDiagramWorker::SetSel(TNode* ANode) {
  // Null leaves the selection as it is; SelParentdNode relies on this when the root, which has no
  // parent, is selected.
  if (ANode == nullptr) return;
  FSelNodeItems.clear();
  // The walk rewrites the flag of every node in the tree, so flags and FSelNodeItems stay in step
  // and at most one node is left selected.
  EnumItems(FRootNode, [this, ANode](TNode* node) {
    node->SetSelected(node == ANode);
    if (node->Selected()) FSelNodeItems.append(node);
  });
  // The view takes the widget focus and the node the scene focus. Both are needed: event() and
  // keyReleaseEvent() route keys by the scene's focus item.
  setFocus(Qt::OtherFocusReason);
  ANode->setFocus(Qt::OtherFocusReason);
  DoScrollToNode(ANode);
}

// Forgetting the last click means the next click on a node starts a new pair in SlowSecondClick
// instead of opening the title editor.
void TDiagramWorker::SelNone() {
  FSelNodeItems.clear();
  EnumItems(FRootNode, [](TNode* node) { node->SetSelected(false); });
  FLastClickNode = nullptr;
}

// SelNode() is null unless exactly one node is selected, so this and the other Sel moves do
// nothing for an empty selection.
void TDiagramWorker::SelParentdNode() {
  if (TNode* node = SelNode(); node != nullptr) SetSel(node->ParentNode());
}

void TDiagramWorker::SelChildNode() {
  if (TNode* node = SelNode(); node != nullptr && !node->Items().isEmpty()) SetSel(node->Items().first());
}

// Stops at the first sibling without wrapping round.
void TDiagramWorker::SelBilingPriorNode() {
  TNode* node = SelNode();
  if (node == nullptr || node->ParentNode() == nullptr) return;
  const int index = node->ParentNode()->Items().indexOf(node);
  if (index > 0) SetSel(node->ParentNode()->Items()[index - 1]);
}

void TDiagramWorker::SelBilingNextNode() {
  TNode* node = SelNode();
  if (node == nullptr || node->ParentNode() == nullptr) return;
  const TNodeList& items = node->ParentNode()->Items();
  const int index = items.indexOf(node);
  // The test for a negative index matters: with -1, index + 1 would be 0 and the first sibling
  // would be picked by mistake.
  if (index >= 0 && index + 1 < items.size()) SetSel(items[index + 1]);
}

void TDiagramWorker::SelBilingFirstNode() {
  TNode* node = SelNode();
  // first() needs a non-empty list; it is, as long as a node with a parent also stands in that
  // parent's Items.
  if (node != nullptr && node->ParentNode() != nullptr) SetSel(node->ParentNode()->Items().first());
}

void TDiagramWorker::SelBilingLastNode() {
  TNode* node = SelNode();
  if (node != nullptr && node->ParentNode() != nullptr) SetSel(node->ParentNode()->Items().last());
}

// The flags on the nodes and FDropTargetNode are cleared together, since NodeMouseUp acts on the
// pointer while the nodes carry the mark.
void TDiagramWorker::DragTargetNone() {
  EnumItems(FRootNode, [](TNode* node) { node->SetIsTarget(false); });
  FDropTargetNode = nullptr;
}

void TDiagramWorker::DoScrollToNode(TNode* ANode) {
  const QRectF view = mapToScene(viewport()->rect()).boundingRect();
  const QRectF node = ANode->sceneBoundingRect();
  if (view.contains(node)) return;
  float dx = 0;
  float dy = 0;
  // Scrolls just far enough to bring the edge in: with the view at 0..600 and a node at 580..640,
  // dy is 40. A node that overhangs both ends is aligned at its top.
  if (node.top() < view.top()) dy = static_cast<float>(node.top() - view.top());
  else if (node.bottom() > view.bottom()) dy = static_cast<float>(node.bottom() - view.bottom());
  if (node.left() < view.left()) dx = static_cast<float>(node.left() - view.left());
  else if (node.right() > view.right()) dx = static_cast<float>(node.right() - view.right());
  ScrollBy(dx, dy);
}

bool TDiagramWorker::HasScrollBar() const {
  return horizontalScrollBar()->isVisible() || verticalScrollBar()->isVisible();
}

void TDiagramWorker::ScrollBy(float dx, float dy) {
  // Up to the next whole pixel, so a part of a pixel still brings a node in.
  auto step = [](float d) { return d > 0 ? static_cast<int>(std::ceil(d)) : static_cast<int>(std::floor(d)); };
  // Positive steps move the view right and down, so the content goes left and up. QScrollBar
  // clamps the value to its range, so a step past the end is harmless.
  if (dx != 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + step(dx));
  if (dy != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + step(dy));
}

// --- moves ---------------------------------------------------------------------------

void TDiagramWorker::MoveNode(TNode* ANode, TNode* ATarget) {
  // Moving a node below itself would cut its subtree off from the root and close a cycle that the
  // recursive walks could not leave.
  if (ANode == nullptr || ATarget == nullptr || ANode->IsChild(ATarget)) return;
  if (TNode* parent = ANode->ParentNode(); parent != nullptr) {
    // Removal comes before the append, so ATarget may be the present parent: with children A, B,
    // C, moving A to its own parent gives B, C, A. NodeMouseUp uses this for the last place.
    parent->Items().removeOne(ANode);
    parent->SetIsModified(true);
  }
  ATarget->Items().append(ANode);
  ATarget->SetIsModified(true);
  ANode->SetParentNode(ATarget);
  ANode->SetIsModified(true);
  // A new parent can mean a new depth for ANode and everything below it, so levels are redone
  // after the parent is set and before the layout.
  ApplyLevelDeep(ANode);
  SetIsModified(true);
  ArrangeNodes();
}

void TDiagramWorker::MoveNodeBefore(TNode* ANode, TNode* ASibling) {
  if (ANode == nullptr || ASibling == nullptr || ANode == ASibling) return;
  TNode* parent = ANode->ParentNode();
  if (parent == nullptr || parent != ASibling->ParentNode()) return;
  // Cleared only after the checks, so a drop that changes nothing keeps the clipboard.
  ClearClipboard();
  parent->SetIsModified(true);
  parent->Items().removeOne(ANode);
  // The index is looked up after the removal. For A, B, C with A going before C, C is then at 1
  // and the result is B, A, C; its old index 2 would give B, C, A.
  parent->Items().insert(parent->Items().indexOf(ASibling), ANode);
  ANode->SetIsModified(true);
  SetIsModified(true);
  ArrangeNodes();
}

// --- keys ----------------------------------------------------------------------------

bool TDiagramWorker::event(QEvent* event) {
  // A key that went down here and comes up elsewhere (an editor took the focus) is forgotten.
  if (event->type() == QEvent::FocusOut) FKeyDownShift.clear();
  // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press instead of firing
  // a window shortcut bound to it.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Escape closes the map from the canvas too.
    const bool nodeKey = dynamic_cast<TNode*>(FScene->focusItem()) != nullptr && IsNodeKey(key->key(), key->modifiers());
    if (nodeKey || key->key() == Qt::Key_Escape) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    // Tab belongs to the nodes (a new child), not to focus moves.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // The key goes straight to the focused item, because QGraphicsView's own handling could use
      // it to move the focus. It counts as handled even when no item has the focus.
      if (QGraphicsItem* item = FScene->focusItem(); item != nullptr) FScene->sendEvent(item, event);
      return true;
    }
  }
  return QGraphicsView::event(event);
}

void TDiagramWorker::keyReleaseEvent(QKeyEvent* event) {
  // With a focused item, the base class passes the key through the scene to that item;
  // ContentKeyUp is the path for when nothing in the scene has the focus.
  if (FScene->focusItem() != nullptr) {
    QGraphicsView::keyReleaseEvent(event);
    return;
  }
  event->accept();
  ContentKeyUp(event->key(), event->modifiers());
}

// Editing and navigation commands run on release, and only for keys that NodeKeyDown recorded; the
// clipboard commands run on the press.
void TDiagramWorker::NodeKeyUp(TNode* ANode, int AKey, Qt::KeyboardModifiers AShift) {
  // A key that went down elsewhere (the Return that closed a message) does nothing here.
  if (!FKeyDownShift.contains(AKey)) return;
  // Ctrl may go up before the key it modifies: Ctrl held when the key went down counts.
  const bool ctrl = IsCtrl(AShift) || IsCtrl(FKeyDownShift.take(AKey));
  if (FDragging || FIsPresenterReleased) return;
  switch (AKey) {
    // Ctrl selects the module variant of the same command. The casts drop the returned node, which
    // isn't needed here.
    case Qt::Key_Tab: ctrl ? static_cast<void>(NewChildModul()) : static_cast<void>(NewChildNode()); break;
    case Qt::Key_Insert: NewChildNode(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: ctrl ? static_cast<void>(NewSiblingModul()) : static_cast<void>(NewSiblingNode()); break;
    case Qt::Key_Delete: DeleteNode(); break;
    case Qt::Key_F2: Rename(); break;
    case Qt::Key_Left: SelParentdNode(); break;
    case Qt::Key_Right: SelChildNode(); break;
    case Qt::Key_Up: SelBilingPriorNode(); break;
    case Qt::Key_Down: SelBilingNextNode(); break;
    case Qt::Key_Home: SelBilingFirstNode(); break;
    case Qt::Key_End: SelBilingLastNode(); break;
    case Qt::Key_Escape: CloseMap(); break;
    default: break;
  }
}

void TDiagramWorker::NodeKeyDown(TNode* ANode, int AKey, Qt::KeyboardModifiers AShift) {
  // Recorded before any early return, because NodeKeyUp ignores a key that has no entry.
  FKeyDownShift.insert(AKey, AShift);
  if (FDragging || !IsCtrl(AShift)) return;
  switch (AKey) {
    case Qt::Key_C: Copy(); break;
    case Qt::Key_V: PasteChild(); break;
    case Qt::Key_X: Cut(); break;
    default: break;
  }
}

void TDiagramWorker::ContentKeyUp(int AKey, Qt::KeyboardModifiers AShift) {
  if (AKey == Qt::Key_Escape && !FDragging) CloseMap();
}

void TDiagramWorker::CloseMap() {
  // FIsEnable is a latch shared with NodeDblClick: once the map is closing or a page is being
  // opened, further requests end here.
  if (!FIsEnable) return;
  FNewSiblingNodeTimer->stop();
  // Disabled before the callback, so a second CloseMap from inside the handler returns at once.
  SetIsEnable(false);
  if (FOnCloseEvnet) FOnCloseEvnet();
}

// --- mouse on a node -------------------------------------------------------------------

void TDiagramWorker::NodeMouseDown(TNode* ANode, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift,
                                   QPointF APoint) {
  if (FReadonly) return;
  // Pressing another button during a left drag cancels it: NodeMouseUp then finds FDragging false
  // and moves nothing.
  if (AButton != Qt::LeftButton) {
    HideDragThumb();
    FDragging = false;
    return;
  }
  // Set at the press, not at the first movement, so a plain click also goes through the whole of
  // NodeMouseUp.
  FDragging = true;
  // Kept in the node's coordinates; both the drag threshold and the panning by the root are
  // measured from it.
  FMouseDownPoint = APoint;
  SetSel(ANode);
  // Drops a target left from an earlier gesture; otherwise a click without movement could move the
  // node there on release.
  DragTargetNone();
  // The root can't be moved, so it gets no thumbnail; dragging it pans the map instead.
  if (ANode != FRootNode) {
    if (FDragThumb == nullptr) {
      // Created once and reused. As a child of the canvas it takes canvas coordinates and follows
      // the zoom, and it accepts no buttons so it doesn't catch presses meant for the nodes.
      FDragThumb = new QGraphicsPixmapItem(FDiagramContent);
      FDragThumb->setAcceptedMouseButtons(Qt::NoButton);
      FDragThumb->setOpacity(0.7);
      FDragThumb->hide();
    }
    FDragThumb->setPixmap(QPixmap::fromImage(ANode->Snapshot()));
  } else if (HasScrollBar()) {
    viewport()->setCursor(Qt::PointingHandCursor);
  }
}

void TDiagramWorker::NodeMouseMove(TNode* ANode, Qt::KeyboardModifiers AShift, QPointF APoint) {
  if (FReadonly || !FDragging) return;
  const float scale = ContentScale();
  if (ANode == FRootNode) {
    // Node units times the zoom give pixels: 40 units at zoom 0.5 scroll by 20. The press point
    // isn't updated, because after the scroll the pointer is over the same spot of the node again.
    const QPointF delta = (APoint - FMouseDownPoint) * scale;
    ScrollBy(static_cast<float>(-delta.x()), static_cast<float>(-delta.y()));
    return;
  }
  const QPointF canvasPoint = ANode->mapToParent(APoint);
  // Called for its effect, not its result: it marks the node under the pointer and sets
  // FDropTargetNode for the release.
  FindNodeMousePoint(canvasPoint);
  // Once shown, the thumbnail keeps following even if the pointer returns to within the threshold.
  if (FDragThumb != nullptr &&
      (FDragThumb->isVisible() || std::abs(APoint.x() - FMouseDownPoint.x()) > kDragThreshold ||
       std::abs(APoint.y() - FMouseDownPoint.y()) > kDragThreshold)) {
    FDragThumb->setPos(canvasPoint);
    FDragThumb->setZValue(1);
    FDragThumb->show();
    // Restarts the slow-click clock, so a release 50 ms after the last drag move is below the 400
    // ms minimum and doesn't start a rename.
    FLastClickTime = platform::GetTickCount();
  }
  // The auto-scroll zones are measured in viewport pixels, hence the way from node to scene to
  // view.
  CheckAutoScroll(QPointF(mapFromScene(ANode->mapToScene(APoint))));
}

void TDiagramWorker::NodeMouseUp(TNode* ANode, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, QPointF APoint) {
  if (FReadonly) return;
  FIsDraggingBackground = false;
  if (!FDragging) return;
  StopAutoScroll();
  FDragging = false;
  HideDragThumb();
  if (ANode == FRootNode) {
    viewport()->unsetCursor();
  } else if (TNode* target = FDropTargetNode; target != nullptr) {
    ClearClipboard();
    MoveNode(ANode, target);
    target->SetIsTarget(false);
    FDropTargetNode = nullptr;
  } else if (TNode* sibling = FindInsertSibling(ANode, ANode->mapToParent(APoint)); sibling != nullptr) {
    MoveNodeBefore(ANode, sibling);
  } else {
    ClearClipboard();
    // A null sibling means the last place, reached by appending ANode again to its own parent. The
    // parent can't be null here, since FindInsertSibling returns ANode for a node without one.
    MoveNode(ANode, ANode->ParentNode());
  }
  SlowSecondClick(ANode);
}

// Two separate clicks on one node start a rename. With the first at 1000 ms, a second at 1700 is
// 700 ms later and opens the editor; one at 1300 comes too early and becomes the new first click.
void TDiagramWorker::SlowSecondClick(TNode* ANode) {
  const quint32 now = platform::GetTickCount();
  if (FLastClickNode == ANode) {
    // Unsigned difference: right across the tick counter's wrap.
    const quint32 elapsed = now - FLastClickTime;
    if (elapsed > kSlowClickMin && elapsed < kSlowClickMax) {
      if (!ANode->IsEditTitle()) Rename();
      // Forgotten so that a third click begins a new pair.
      FLastClickNode = nullptr;
      return;
    }
  }
  FLastClickNode = ANode;
  FLastClickTime = now;
}

void TDiagramWorker::NodeDblClick(TNode* ANode) {
  if (FReadonly || !FIsEnable || !ANode->IsPage()) return;
  // Disabled before the handler runs, so neither another double click nor Escape can start a
  // second exit from the map.
  SetIsEnable(false);
  if (FOnNodeDbClick) FOnNodeDbClick(ANode->PageID());
}

void TDiagramWorker::NodeContextMenu(TNode* ANode, const QPoint& AScreenPos) {
  SetSel(ANode);
  // The handler is told after the selection changes and before the menu pops up, so it can set the
  // menu up for this node.
  NodeShowContextMenu();
  if (QMenu* menu = MindMapPopupMenu()) menu->popup(AScreenPos);
}

void TDiagramWorker::NodeShowContextMenu() {
  if (FOnNodeShowContextMenu) FOnNodeShowContextMenu();
}

TNode* TDiagramWorker::FindNodeMousePoint(QPointF ACanvasPoint) {
  TNode* found = nullptr;
  // The walk doesn't stop at the hit: the remaining nodes must still lose their target mark, which
  // keeps at most one node marked.
  EnumItems(FRootNode, [&](TNode* node) {
    const QRectF bounds(node->pos(), node->Size());
    // Left and top edges belong to the node, right and bottom don't, so a point on a shared border
    // falls in only one of two touching nodes.
    const bool inside = found == nullptr && ACanvasPoint.x() >= bounds.left() && ACanvasPoint.x() < bounds.right() &&
                        ACanvasPoint.y() >= bounds.top() && ACanvasPoint.y() < bounds.bottom();
    if (inside) found = node;
    node->SetIsTarget(inside);
  });
  FDropTargetNode = found;
  return found;
}

TNode* TDiagramWorker::FindInsertSibling(TNode* ANode, QPointF ACanvasPoint) {
  TNode* parent = ANode->ParentNode();
  if (parent == nullptr) return ANode;
  const TNodeList& items = parent->Items();
  const int index = items.indexOf(ANode);
  for (int i = 0; i < items.size(); ++i) {
    // Relies on siblings being laid out top to bottom in list order. With A, B, C at y 0, 50 and
    // 100, A dropped at 70 goes before C; dropped at 20, the next one is B, already its follower,
    // so A stays.
    if (items[i]->y() > ACanvasPoint.y()) return i == index + 1 ? ANode : items[i];
  }
  // Dropped below every sibling's top: no change for the node already last, null (the last place)
  // for any other.
  return index == items.size() - 1 ? ANode : nullptr;
}

void TDiagramWorker::CheckAutoScroll(QPointF APoint) {
  if (!HasScrollBar()) return;
  // Recomputed on each move, so leaving the edge zone clears the direction; a timer still running
  // then ticks without scrolling.
  FAutoScrollDirection = TAutoScrollDirections();
  const QScrollBar* vbar = verticalScrollBar();
  const QScrollBar* hbar = horizontalScrollBar();
  const QRect client = viewport()->rect();
  // In a viewport 600 high the lower zone starts beyond 560, so y = 570 gives -20. A bar already
  // at its end sets no offset.
  if (APoint.y() > client.height() - kAutoScrollEdge && vbar->value() < vbar->maximum())
    FAutoScrollDirection.OffSetY = -kAutoScrollStep;
  else if (APoint.y() < kAutoScrollEdge && vbar->value() > vbar->minimum())
    FAutoScrollDirection.OffSetY = kAutoScrollStep;
  if (APoint.x() > client.width() - kAutoScrollEdge && hbar->value() < hbar->maximum())
    FAutoScrollDirection.OffsetX = -kAutoScrollStep;
  else if (APoint.x() < kAutoScrollEdge && hbar->value() > hbar->minimum())
    FAutoScrollDirection.OffsetX = kAutoScrollStep;
  if (FAutoScrollDirection.OffSetY != 0) FAutoScrollDirection.Orientation |= 2;
  if (FAutoScrollDirection.OffsetX != 0) FAutoScrollDirection.Orientation |= 1;
  if (FAutoScrollDirection.Orientation == 0) return;
  if (FAutoScrollTimer == nullptr) {
    FAutoScrollTimer = new QTimer(this);
    FAutoScrollTimer->setInterval(10);
    connect(FAutoScrollTimer, &QTimer::timeout, this, &TDiagramWorker::AutoScrollTick);
  }
  // Starting an active QTimer restarts its interval, so a steady stream of mouse moves could hold
  // back the ticks.
  if (!FAutoScrollTimer->isActive()) FAutoScrollTimer->start();
}

void TDiagramWorker::AutoScrollTick() {
  if (FAutoScrollDirection.Orientation == 0) return;
  const int h = horizontalScrollBar()->value();
  const int v = verticalScrollBar()->value();
  // The offsets move the content; the view goes the other way.
  ScrollBy(-FAutoScrollDirection.OffsetX, -FAutoScrollDirection.OffSetY);
  // Neither bar moved, so the end is reached and the timer stops; a later CheckAutoScroll can
  // start it again.
  if (h == horizontalScrollBar()->value() && v == verticalScrollBar()->value()) FAutoScrollTimer->stop();
}

void TDiagramWorker::StopAutoScroll() {
  if (FAutoScrollTimer != nullptr) FAutoScrollTimer->stop();
  // Cleared along with the timer so that no direction carries over into the next drag.
  FAutoScrollDirection = TAutoScrollDirections();
}

void TDiagramWorker::HideDragThumb() {
  if (FDragThumb != nullptr) FDragThumb->hide();
}

// --- mouse on the canvas ------------------------------------------------------------------

void TDiagramWorker::ContentMouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, QPointF APoint) {
  if (FReadonly) return;
  FDragging = false;
  HideDragThumb();
  setFocus(Qt::OtherFocusReason);
  // Focus goes to the canvas item, so keys no longer reach the node that had it.
  FDiagramContent->setFocus(Qt::OtherFocusReason);
  SelNone();
  if (AButton == Qt::LeftButton && HasScrollBar()) {
    viewport()->setCursor(Qt::PointingHandCursor);
    FIsDraggingBackground = true;
    // In canvas coordinates, unlike FMouseDownPoint, which is in those of the pressed node.
    FNodeMouseDownPoint = APoint;
  }
}

void TDiagramWorker::ContentMouseMove(Qt::KeyboardModifiers AShift, QPointF APoint) {
  if (FReadonly || !FIsDraggingBackground) return;
  // Works like the panning by the root: the start point stays fixed because the canvas follows the
  // pointer. At zoom 2, a distance of 15 units scrolls by 30 pixels.
  const QPointF delta = (APoint - FNodeMouseDownPoint) * ContentScale();
  ScrollBy(static_cast<float>(-delta.x()), static_cast<float>(-delta.y()));
}

void TDiagramWorker::ContentMouseUp(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, QPointF APoint) {
  if (FReadonly) return;
  FIsDraggingBackground = false;
  viewport()->unsetCursor();
}

// --- inline rename --------------------------------------------------------------------------

void TDiagramWorker::NodeRenamed(TNode* ANode) {
  // The whole map is laid out again, not just the renamed node, because its neighbours may have to
  // shift.
  ArrangeNodes();
  SetIsModified(true);
}

void TDiagramWorker::ShowRenameAlert(TNode* ANode) {
  const QString name = QString::fromLatin1(kRenameAlertName);
  // At most one alert exists at a time: the earlier one is found by its name and deleted, and
  // deleting null is harmless when there is none.
  delete findChild<TPageRenameAlert*>(name, Qt::FindDirectChildrenOnly);
  auto* alert = new TPageRenameAlert(this);
  alert->setObjectName(name);
  alert->SetCalloutOffset(28);
  const QString text = MessageStrs()[TFeskMessageID::msgProjectRenamePageErrorByFormat];
  // Must come before the placement below, which uses the alert's width and height.
  alert->MeasureText(text);
  // mapFromScene gives viewport coordinates; adding the viewport's position turns them into the
  // worker's, where the alert is placed as a child.
  const QRect node = mapFromScene(ANode->sceneBoundingRect()).boundingRect().translated(viewport()->pos());
  const int room = viewport()->geometry().bottom() - node.bottom();
  QPoint pos(node.left() - 20, node.bottom() + 1);
  // The alert goes below the node if there is room for 2.5 node heights: a node 30 high needs 75
  // pixels. Otherwise it sits above, with its callout on the bottom edge.
  if (room < 2.5 * node.height()) {
    alert->SetCalloutPosition(TCalloutPosition::cpBottom);
    pos.setY(node.top() - alert->height());
  }
  // Kept inside the worker, which clips it, with the pointer still on the node.
  const int left = std::max(0, std::min(pos.x(), width() - alert->width()));
  // The callout moves by as much as the alert was shifted. With x = 700, a worker 800 wide and an
  // alert 200 wide, left is 600 and the offset 128, so the pointer stays at 728.
  alert->SetCalloutOffset(static_cast<float>(28 + pos.x() - left));
  pos.setX(left);
  alert->move(pos);
  alert->ShowAlert(text);
}

// --- trash pages dragged in -------------------------------------------------------------------

namespace {

// Searches the node and its whole subtree and stops at the first match.
bool HoldsSourceOf(const TNode* ANode, const QString& APageID) {
  if (ANode->IsSourceNode() && ANode->PageID() == APageID) return true;
  return std::any_of(ANode->Items().cbegin(), ANode->Items().cend(),
                     [&](const TNode* AChild) { return HoldsSourceOf(AChild, APageID); });
}

}  // namespace

TFeskPage* TDiagramWorker::TrashPageOfDrag(const TDragObject& AData) const {
  if (FProjectManager == nullptr || FProjectManager->GetDocument() == nullptr) return nullptr;
  // Checked before toString(), since QVariant would also turn other types, such as numbers, into a
  // string.
  if (AData.Data.typeId() != QMetaType::QString) return nullptr;
  const QString id = AData.Data.toString();
  TFeskAbstractNode* trash = FProjectManager->GetDocument()->GetTrashModule();
  if (id.isEmpty() || trash == nullptr) return nullptr;
  // The trash is searched first; an entry with this identifier that isn't a page yields null
  // through the dynamic_cast.
  for (TFeskAbstractNode* node : trash->GetNodeItems())
    if (node->ID() == id) return dynamic_cast<TFeskPage*>(node);
  // A page deleted on the map stays in the project's tree until the map is
  // left, while the trash list already offers it.
  if (FRootNode == nullptr || HoldsSourceOf(FRootNode, id)) return nullptr;
  TFeskAbstractNode* node = FProjectManager->GetDocument()->GetMainModule()->FindNodeByID(id);
  // The type test is what permits the static_cast; a module with this identifier gives null.
  return node != nullptr && node->NodeDataType() == TNodeDataType::ndtPageData ? static_cast<TFeskPage*>(node)
                                                                                  : nullptr;
}

void TDiagramWorker::DragOver(const TDragObject& AData, const QPointF& APoint, TDragOperation& AOperation) {
  // The point arrives in the worker's coordinates and passes through viewport and scene to the
  // canvas, where FindNodeMousePoint compares it with the nodes.
  const QPointF canvasPoint = FDiagramContent->mapFromScene(mapToScene(viewport()->mapFrom(this, APoint.toPoint())));
  TNode* node = TrashPageOfDrag(AData) != nullptr ? FindNodeMousePoint(canvasPoint) : nullptr;
  if (node == nullptr) {
    // Reached both for a drag that names no trash page and for a pointer over empty canvas; the
    // first case skips FindNodeMousePoint, so an old mark has to be cleared here.
    DragTargetNone();
    AOperation = TDragOperation::None;
    return;
  }
  AOperation = TDragOperation::Move;
}

void TDiagramWorker::DragLeave() { DragTargetNone(); }

void TDiagramWorker::DragDrop(const TDragObject& AData, const QPointF& APoint) {
  const QPointF canvasPoint = FDiagramContent->mapFromScene(mapToScene(viewport()->mapFrom(this, APoint.toPoint())));
  // Page and node are looked up again from the drop itself rather than taken from the last
  // DragOver.
  TFeskPage* page = TrashPageOfDrag(AData);
  TNode* node = page != nullptr ? FindNodeMousePoint(canvasPoint) : nullptr;
  // The marks are cleared before the handler, which may change the tree; the local pointer still
  // holds the node that was hit.
  DragTargetNone();
  if (node != nullptr && node->OnTrashNodeDrag()) node->OnTrashNodeDrag()(node, page);
}

}  // namespace tavlo::mindmap
