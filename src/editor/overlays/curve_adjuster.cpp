/*
 * Lets the user reshape an arrow or line by dragging handles drawn over the page. A press is
 * sorted into three cases: on a handle it starts a drag, on the arrow it is passed to the arrow,
 * and elsewhere it closes the overlay and goes to what lies below. During a drag each pointer move
 * rewrites the stored points and calls FOnChanging; the release calls FOnChanged once. Points stay
 * in the parent's coordinates and are converted to local ones for hit tests and painting, so the
 * overlay must have a parent item.
 */
#include "editor/overlays/curve_adjuster.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenu>
#include <QPainter>
#include <cmath>

#include "components/base/fesk_group.h"
#include "components/base/group_kind_interfaces.h"
#include "editor/page_worker.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_worker_content.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kAdjusterHandle = 0xFF41C7D6u;
constexpr TAlphaColor kAdjusterHot = 0xFFFF0000u;
// Same colour as the handles, but with alpha 0x40 (64 of 255, about a quarter), so the idle guide
// lines stay faint.
constexpr TAlphaColor kAdjusterGuide = 0x4041C7D6u;
// Above the components and the selection frame.
constexpr qreal kAdjusterZ = 1e6;

}  // namespace

TCurvedLineAdujster::TCurvedLineAdujster(TFeskPageWorker* APageWorker, QGraphicsItem* AParent)
    : TControl(AParent), FPageWorker(APageWorker) {
  setZValue(kAdjusterZ);
  // A graphics item gets no pointer moves without a pressed button unless it accepts hover events,
  // and the handles turn hot on such moves.
  setAcceptHoverEvents(true);
  SetVisible(false);
}

TCurvedLineAdujster::~TCurvedLineAdujster() = default;

// Dividing by the page scale cancels the zoom: 7 units at scale 1, 3.5 at scale 2. With no page
// worker, or a scale of zero or less, the scale counts as 1.
float TCurvedLineAdujster::GetHandleRadius() const {
  const float z = FPageWorker != nullptr ? FPageWorker->GetScaleValue() : 1.0f;
  return 7.0f / (z > 0 ? z : 1.0f);
}

QRectF TCurvedLineAdujster::HandleRect(QPointF AContentPoint) const {
  const qreal r = GetHandleRadius();
  const QPointF p = ToLocal(AContentPoint);
  return QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r);
}

// A null arrow, or a component that is not an IArrowCom, fails the cast and counts as not curved.
bool TCurvedLineAdujster::IsCurvedArrow() const {
  auto* arrow = dynamic_cast<IArrowCom*>(FArrow.data());
  return arrow != nullptr && arrow->GetIsCurved();
}

// "Absolute" means scene coordinates. The getters and setters convert through the parent item, not
// through this one, so moving the overlay's bounds leaves the stored points valid.
QPointF TCurvedLineAdujster::GetStartAbsolutePoint() { return parentItem()->mapToScene(FStartPoint); }
QPointF TCurvedLineAdujster::GetEndAbsolutePoint() { return parentItem()->mapToScene(FEndPoint); }
QPointF TCurvedLineAdujster::GetControlAbsolutePoint() { return parentItem()->mapToScene(FControlPoint); }

void TCurvedLineAdujster::SetStartAbsolutePoint(QPointF AValue) {
  FStartPoint = parentItem()->mapFromScene(AValue);
  Repaint();
}

void TCurvedLineAdujster::SetEndAbsolutePoint(QPointF AValue) {
  FEndPoint = parentItem()->mapFromScene(AValue);
  Repaint();
}

void TCurvedLineAdujster::SetControlAbsolutePoint(QPointF AValue) {
  FControlPoint = parentItem()->mapFromScene(AValue);
  Repaint();
}

void TCurvedLineAdujster::SetIsControlPointVisible(bool AValue) {
  FIsControlPointVisible = AValue;
  Repaint();
}

// Bounds are taken afresh at each showing, so the overlay covers the content area that is in view
// now. In preview, or without a page worker, it stays as it was.
void TCurvedLineAdujster::ShowSelf() {
  if (FPageWorker == nullptr || FPageWorker->GetIsPreview()) return;
  SetBounds(FPageWorker->GetActualVisualWorkContentRect());
  SetVisible(true);
  Repaint();
}

void TCurvedLineAdujster::CloseSelf() { SetVisible(false); }

// Goes from local to scene, to the first view's viewport, to the screen. Without a view there is
// no screen position to find, and the scene point is returned instead.
QPointF TCurvedLineAdujster::ScreenPointOf(QPointF ALocal) const {
  if (scene() == nullptr || scene()->views().isEmpty()) return mapToScene(ALocal);
  const QGraphicsView* view = scene()->views().first();
  return view->viewport()->mapToGlobal(view->mapFromScene(mapToScene(ALocal)));
}

void TCurvedLineAdujster::ShowPopupMenu(QPointF APoint) {
  const QPoint screen = ScreenPointOf(APoint).toPoint();
  // A point on the arrow ends here even if no component menu is set; the page menu does not open
  // in its place.
  if (FArrow != nullptr && FArrow->ContainSelectionPoints(FArrow->mapFromScene(mapToScene(APoint)))) {
    if (FComPopupMenu != nullptr) FComPopupMenu->popup(screen);
    return;
  }
  if (FPageWorker != nullptr) FPageWorker->ShowPagePopupMenu(screen);
}

void TCurvedLineAdujster::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  // DblClick receives no position, so it relies on the point kept here.
  FMousePoint = point;
  const QPointF absolute = mapToScene(point);
  const bool onArrow = FArrow != nullptr && FArrow->ContainSelectionPoints(FArrow->mapFromScene(absolute));
  if (FArrow != nullptr) {
    FDragType = TDragType::DgNone;
    // The order settles overlaps: a visible control handle wins over the start handle, and start
    // wins over end.
    if (FIsControlPointVisible && GetControlPointRect().contains(point)) {
      FDragType = TDragType::DgControlPoint;
    } else if (GetStartPointRect().contains(point)) {
      FDragType = TDragType::DgStartPoint;
    } else if (GetEndPointRect().contains(point)) {
      FDragType = TDragType::DgEndPoint;
    }
    if (FDragType != TDragType::DgNone) return;
  }
  if (onArrow) {
    // The overlay stays open and no drag of its own begins; the arrow handles the press in its own
    // coordinates.
    FArrow->PassMouseDown(button, shift, FArrow->mapFromScene(absolute));
    return;
  }
  FDragType = TDragType::DgNone;
  // Closing comes before the press is passed on, so whoever receives it finds the overlay already
  // hidden and may show it again.
  CloseSelf();
  TFeskGroup* active = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  TFeskComponent* top = active != nullptr ? active->GetTopZOrderCom(absolute, true) : nullptr;
  if (top == nullptr) {
    // Nothing was hit, so the arrow's parent group takes the press as one on its empty space.
    if (FArrow != nullptr && FArrow->ParentGroup() != nullptr) {
      TFeskGroup* group = FArrow->ParentGroup();
      group->PassMouseDown(button, shift, group->mapFromScene(absolute));
    }
    // A right press: the context-menu event Qt sends next reaches the page,
    // the adjuster being closed, and opens the page menu at the pointer.
  } else if (top != FArrow) {
    top->PassMouseDown(button, shift, top->mapFromScene(absolute));
  }
  bool missed = false;
  // Called last, after the overlay has closed and the press has been forwarded. The point is in
  // the overlay's local coordinates.
  if (NotSelfAreaMouseDown) {
    NotSelfAreaMouseDown(this, button, shift, static_cast<float>(point.x()), static_cast<float>(point.y()),
                         missed);
  }
}

void TCurvedLineAdujster::MouseMove(Qt::KeyboardModifiers, QPointF point) {
  // The hot area is 2 screen pixels wider on each side than the press area: 2 units at scale 1, 1
  // unit at scale 2.
  const qreal grow = 2.0 / (FPageWorker != nullptr && FPageWorker->GetScaleValue() > 0 ? FPageWorker->GetScaleValue() : 1);
  const auto hot = [&](const QRectF& r) { return r.adjusted(-grow, -grow, grow, grow).contains(point); };
  FIsControlPointHot = hot(GetControlPointRect());
  FIsStartPointHot = hot(GetStartPointRect());
  FIsEndPointHot = hot(GetEndPointRect());
  if (FDragType != TDragType::DgNone) {
    const QPointF P = ToContent(point);
    // Snaps the dragged end D level or upright with the other end O when within 10 page units.
    // With O at (100, 50), a pointer at (106, 200) gives (100, 200). The inequality tests keep the
    // ends from merging: at (106, 50) the x snap is skipped and D stays (106, 50). When both axes
    // are near, x wins.
    const auto align = [&](QPointF& D, const QPointF& O) {
      D = P;
      if (std::abs(P.x() - O.x()) < 10 && D.y() != O.y()) {
        D.setX(O.x());
      } else if (std::abs(P.y() - O.y()) < 10 && D.x() != O.x()) {
        D.setY(O.y());
      }
    };
    if (IsCurvedArrow()) {
      if (FDragType == TDragType::DgControlPoint) {
        FControlPoint = P;
      } else if (FDragType == TDragType::DgStartPoint) {
        align(FStartPoint, FEndPoint);
      } else {
        align(FEndPoint, FStartPoint);
      }
      FControlPoint = (FStartPoint + FEndPoint) / 2;
    } else if (FDragType == TDragType::DgControlPoint) {
      // A straight arrow or line has no snapping, and moving one point leaves the other two alone.
      FControlPoint = P;
    } else if (FDragType == TDragType::DgStartPoint) {
      FStartPoint = P;
    } else {
      FEndPoint = P;
    }
    // Runs after the points are updated, so the handler can read the new positions through the
    // getters.
    if (FOnChanging) FOnChanging();
    if (FPageWorker != nullptr && FPageWorker->OnContentChanged) {
      FPageWorker->OnContentChanged(this, TPageContentChangedType::CcComProperyChanged);
    }
  }
  // The adjuster covers the page, so the components under it learn of the pointer here.
  if (TFeskGroup* active = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr) {
    for (TFeskComponent* com : active->Items()) {
      // Locked components never become hovered. The state is set just when it differs, so a still
      // pointer causes no repeated changes.
      const bool over = !com->Locked() && com->ContainSelectionPoints(com->mapFromItem(this, point));
      if (over != com->IsHovered()) com->SetIsHovered(over);
    }
  }
  Repaint();
}

void TCurvedLineAdujster::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
  if (FDragType == TDragType::DgNone) return;
  // Cleared before FOnChanged, so IsDraggingPoint is already false inside the handler. A press and
  // release on a handle without a move also calls FOnChanged.
  FDragType = TDragType::DgNone;
  Repaint();
  if (FOnChanged) FOnChanged();
}

void TCurvedLineAdujster::DblClick() {
  if (FArrow == nullptr || FPageWorker == nullptr) return;
  // Double clicks off the arrow are ignored; those on it act as a double click on the selection
  // frame.
  if (!FArrow->ContainSelectionPoints(FArrow->mapFromScene(mapToScene(FMousePoint)))) return;
  if (auto* frame = dynamic_cast<TFeskSelectFrame*>(FPageWorker->GetSelFrame())) frame->DoFrameDblClick();
}

void TCurvedLineAdujster::Paint(QPainter* painter) {
  const float z = FPageWorker != nullptr && FPageWorker->GetScaleValue() > 0 ? FPageWorker->GetScaleValue() : 1.0f;
  // One unit divided by the scale keeps lines one pixel wide at any zoom.
  const qreal pen = 1.0 / z;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const QPointF c = ToLocal(FControlPoint), s = ToLocal(FStartPoint), e = ToLocal(FEndPoint);
  const QColor guide = QColor::fromRgba(FDragType == TDragType::DgControlPoint ? kAdjusterHandle : kAdjusterGuide);
  painter->setPen(QPen(guide, pen));
  painter->drawLine(c, s);
  painter->drawLine(c, e);
  const qreal r = GetHandleRadius();
  const qreal extra = z == 1.0f ? 0.5 : 0.0;
  const auto painted = [&](const QRectF& hit) {
    // Handles are drawn smaller than their hit areas. At scale 1 the radius is 7, so the 14-unit
    // box loses 3.5 + 0.5 on each side and 6 units are painted; at scale 2 a 7-unit box shrinks to
    // 3.5.
    return hit.adjusted(r / 2 + extra, r / 2 + extra, -r / 2 - extra, -r / 2 - extra);
  };
  if (FIsControlPointVisible) {
    const QColor color = QColor::fromRgba(FIsControlPointHot ? kAdjusterHot : kAdjusterHandle);
    painter->setPen(QPen(color, pen));
    painter->setBrush(color);
    painter->drawRect(painted(GetControlPointRect()));
  }
  const auto circle = [&](const QRectF& hit, bool isHot) {
    painter->setPen(QPen(Qt::black, pen));
    painter->setBrush(QColor::fromRgba(isHot ? kAdjusterHot : kAdjusterHandle));
    painter->drawEllipse(painted(hit));
  };
  circle(GetStartPointRect(), FIsStartPointHot);
  circle(GetEndPointRect(), FIsEndPointHot);
  painter->restore();
}

}  // namespace tavlo
