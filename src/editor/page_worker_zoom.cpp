// Zoom, scrolling and hand dragging of the page editor.
#include <QCursor>
#include <QGraphicsScene>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "components/base/clip_area_alias.h"
#include "components/base/fesk_root_group.h"
#include "editor/editor_pictures.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/shell_frame.h"
#include "editor/overlays/top_layer.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/page_worker_sizer.h"
#include "platform/resource_manager.h"
#include "toolkit/image_cursor.h"

namespace tavlo {

namespace {

// Auto-scrolling starts this close to the view's edge.
constexpr float kAutoScrollMargin = 40;
// Distance covered by one timer tick; AutoScrollStep flips its sign to go backward.
constexpr float kAutoScrollStep = 10;
// The selection frame is not dragged beyond this.
constexpr float kAutoScrollLimit = 6000;
// In milliseconds, so a steady scroll aims at 100 ticks of 10 units each second.
constexpr int kAutoScrollInterval = 10;

// A zoom step text read as a zoom: "125%" or " 125 % " gives 1.25.
bool StepTextToScale(const QString& AText, float& AScale) {
  // Only whole percentages are read: "12.5%" fails in toInt. On failure AScale keeps the value the
  // caller put there, which GetNextZoomStep uses as its fallback.
  QString text = AText.trimmed();
  text.remove(QLatin1Char('%'));
  bool ok = false;
  const int percent = text.trimmed().toInt(&ok);
  if (ok) AScale = static_cast<float>(percent) / 100.0f;
  return ok;
}

}  // namespace

// Zoom limits and steps

float TFeskPageWorker::PercentTextToScale(const QString& AText) {
  // The last character is dropped without being looked at, so the text has to end in its percent
  // sign: "250%" becomes "250" and gives 2.5. Empty or unreadable text gives 0.
  bool ok = false;
  const float value = AText.chopped(AText.isEmpty() ? 0 : 1).toFloat(&ok);
  return ok ? value / 100.0f : 0.0f;
}

// The range list must run from the smallest to the largest zoom, because its first and last
// entries are taken as the limits without comparing them. With an empty list both limits equal the
// current scale, so ZoomTo cannot change the zoom.
float TFeskPageWorker::GetMinZoom() {
  return FZoomRangeList.isEmpty() ? FScaleValue : PercentTextToScale(FZoomRangeList.first());
}

float TFeskPageWorker::GetMaxZoom() {
  return FZoomRangeList.isEmpty() ? FScaleValue : PercentTextToScale(FZoomRangeList.last());
}

// Finds the neighbouring step by a search from the low end, so FScaleList must be in ascending
// order. The current scale need not be a step itself: with 50%, 100% and 150% at a scale of 1.2,
// zooming in gives 1.5 and zooming out gives 1.0.
float TFeskPageWorker::GetNextZoomStep(bool IsZoomOut) {
  if (FScaleList.isEmpty()) return FScaleValue;
  auto valueAt = [this](int index) {
    // An unreadable step counts as the current scale, so the search for a larger step passes over
    // it.
    float scale = FScaleValue;
    StepTextToScale(FScaleList.at(index), scale);
    return scale;
  };
  const int count = static_cast<int>(FScaleList.size());
  if (!IsZoomOut) {
    for (int i = 0; i < count; ++i)
      if (valueAt(i) > FScaleValue) return valueAt(i);
    // No step is larger, so zooming in at the last step stays there.
    return valueAt(count - 1);
  }
  // The first step not below the current scale marks the place, and the one before it is the
  // answer. At exactly 1.0 in the example that is index 1, so index 0 and 0.5 result; on the first
  // step the answer is that step itself.
  for (int i = 0; i < count; ++i)
    if (!(valueAt(i) < FScaleValue)) return valueAt(i > 0 ? i - 1 : 0);
  return valueAt(0);
}

void TFeskPageWorker::ZoomIn() { ZoomTo(GetNextZoomStep(false)); }

void TFeskPageWorker::ZoomOut() { ZoomTo(GetNextZoomStep(true)); }

// Still subject to the clamp in ZoomTo, so a range that excludes 100% gives its nearest limit.
void TFeskPageWorker::ZoomNone() { ZoomTo(1.0f); }

// The zoom operation

void TFeskPageWorker::ZoomTo(float AValue) {
  HideTextInputer(1);
  const float oldValue = FScaleValue;
  // The old scale is saved before this line because the scroll offset depends on the difference.
  // The clamp needs the lower limit not to exceed the upper one.
  FScaleValue = std::clamp(AValue, GetMinZoom(), GetMaxZoom());
  const float newValue = FScaleValue;

  // The mapping to the editor's coordinates uses the scale still in force, so centre and corner
  // must be worked out before setScale.
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (area) {
    // The view's centre in the editor's own (unzoomed) coordinates.
    const QPointF centre = mapFromItem(
        area->ClientItem(), QPointF(area->ClientWidth() / 2.0, area->ClientHeight() / 2.0));
    QPointF offset;
    const TFeskComList selected = FActiveGroup ? FActiveGroup->SelItems() : TFeskComList();
    if (!selected.isEmpty()) {
      // Moves the selection's top-left corner on screen by the distance from
      // the selection's centre to the view's centre, drawing it to the middle.
      const QRectF bounds = FActiveGroup->GetAvailableComsRect(selected);
      const QPointF corner = mapFromItem(FActiveGroup, bounds.topLeft());
      const QPointF selCentre = corner + QPointF(bounds.width() / 2, bounds.height() / 2);
      // For example, going from 1 to 2 with the corner at 300, a width of 100 and the view's
      // centre at 500: growth pushes the corner out by 300, the selection's centre at 350 is 150
      // short of the view's centre, and the offset is 300 - 150 = 150.
      offset = (newValue - oldValue) * corner - (centre - selCentre) * oldValue;
    } else {
      // A point at distance c from the editor's origin lies at c times the scale, so this is how
      // far the centre drifts: 400 at 1.0 to 1.5 gives 200. Passing it to ReAlign lets the same
      // spot stay in the middle.
      offset = (newValue - oldValue) * centre;
    }
    setScale(newValue);
    area->ReAlign(static_cast<float>(offset.x()), static_cast<float>(offset.y()));
  } else {
    setScale(newValue);
  }

  // From here on everything that depends on the zoom is brought up to date, after the new scale
  // and scroll position are in place. There is no early exit for an unchanged scale, so
  // OnZoomChange can receive equal values.
  UpdateSnapAlignLinesThickness();
  RefreshLinkDragButtonbars();
  if (OnZoomChange) OnZoomChange(this, oldValue, newValue);
  RefreshEditGroupMaskLayer(true);
  RefreshScrollViewController();
  UpdateAssistToolbarPos();
  if (FShellFrame) FShellFrame->SetPageworkerScale(newValue);
}

// Scrolling

void TFeskPageWorker::Scroll() {
  // The refreshes below match those at the end of ZoomTo; line thickness and link bars are left
  // out because the scale has not changed.
  if (OnScrollChange) OnScrollChange(this);
  RefreshEditGroupMaskLayer(true);
  RefreshScrollViewController();
  UpdateAssistToolbarPos();
}

// Brings the frame's top-left corner to the view's top-left corner, but only when some part of the
// frame lies outside. Both rectangles are in scene coordinates, so their difference is the scroll
// distance. A frame larger than the view is never contained and is aligned on every call.
void TFeskPageWorker::ScrollToSelFrame() {
  IFeskSelectFrame* selFrame = GetSelFrame();
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (!selFrame || !area) return;
  TControl* frame = selFrame->AsControl();
  if (!frame->isVisible()) return;
  const QRectF frameRect = frame->mapRectToScene(frame->LocalRect());
  const QRectF viewRect = ScrollAreaAbsoluteRect();
  if (viewRect.contains(frameRect)) return;
  area->ScrollBy(static_cast<float>(viewRect.left() - frameRect.left()),
                 static_cast<float>(viewRect.top() - frameRect.top()));
}

// Auto-scrolling while the selection is dragged

bool TFeskPageWorker::AutoScrollByDrag(QPointF MousePoint, float OffsetX, float OffsetY) {
  // Called with the pointer in the frame's own coordinates. The result tells whether
  // auto-scrolling is running after this move because the pointer is near an edge.
  IFeskSelectFrame* selFrame = GetSelFrame();
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (!selFrame || !area) return false;
  // A group being edited keeps the view where it is.
  if (FActiveGroup != FRootGroup) return false;
  // A drag straight up or straight left does not scroll while the editor itself stands at 0 on
  // that axis.
  if (OffsetX == 0 && OffsetY < 0 && Position().y() == 0) return false;
  if (OffsetY == 0 && OffsetX < 0 && Position().x() == 0) return false;

  // The checks below only add axes, so those found on the previous move must be cleared first.
  FAutoScrollDirections.Orientation = TDirections();
  TControl* frame = selFrame->AsControl();
  // The pointer is compared with the visible client area, while the frame's bounds are compared
  // with the editor's full extent; the two must not be mixed.
  const QPointF mouse = frame->mapToItem(area->ClientItem(), MousePoint);

  const TFeskPlatform platform = FProjectParams.FeskPlatform;
  if (platform != TFeskPlatform::MtWeb && platform != TFeskPlatform::MtBlank) return false;

  // One axis: forward when the frame can still go on and the pointer nears
  // the view's far edge, backward when it nears the near edge.
  auto nearEdge = [this](TDirection Axis, float FrameStart, float FrameEnd, float EditorExtent,
                         float Mouse, float ClientExtent) {
    // With a client height of 600 and an editor height of 2000, a pointer at 570 scrolls forward
    // (610 > 600) as long as the frame's bottom is above 1960.
    if (FrameEnd < EditorExtent - kAutoScrollMargin && Mouse + kAutoScrollMargin > ClientExtent) {
      FAutoScrollDirections.Orientation.Include(Axis);
      FAutoScrollDirections.IsForward = true;
    }
    // Tested second, so backward wins in a view narrower than 80, where the pointer can be near
    // both edges.
    if (FrameStart > kAutoScrollMargin && Mouse < kAutoScrollMargin) {
      FAutoScrollDirections.Orientation.Include(Axis);
      FAutoScrollDirections.IsForward = false;
    }
  };
  const QRectF bounds(frame->Position(), frame->Size());
  // Web pages scroll only vertically here; the blank platform checks the horizontal axis as well.
  nearEdge(TDirection::SmVert, bounds.top(), bounds.bottom(), Height(), mouse.y(),
           area->ClientHeight());
  if (platform == TFeskPlatform::MtBlank)
    nearEdge(TDirection::SmHori, bounds.left(), bounds.right(), Width(), mouse.x(),
             area->ClientWidth());

  if (!FAutoScrollDirections.Orientation.IsEmpty()) {
    StartAutoScroll();
    return true;
  }
  // The pointer has left the margins, so a scroll begun by an earlier move ends.
  StopAutoScroll();
  return false;
}

void TFeskPageWorker::StartAutoScroll() {
  if (!FAutoScrollTimer) {
    // Freed by the destructor, not by the Qt parent.
    FAutoScrollTimer = new QTimer();
    FAutoScrollTimer->setInterval(kAutoScrollInterval);
    QObject::connect(FAutoScrollTimer, &QTimer::timeout, this, [this] { AutoScrollStep(); });
  }
  // Starting an active QTimer restarts its interval, so quick mouse moves would keep postponing
  // the tick without this check.
  if (!FAutoScrollTimer->isActive()) FAutoScrollTimer->start();
  FIsAutoScrolling = true;
}

void TFeskPageWorker::StopAutoScroll() {
  // The timer is created on the first auto-scroll, so there may be nothing to stop yet.
  if (!FAutoScrollTimer) return;
  FAutoScrollTimer->stop();
  FIsAutoScrolling = false;
  FAutoScrollDirections.Orientation = TDirections();
}

void TFeskPageWorker::AutoScrollStep() {
  IFeskSelectFrame* selFrame = GetSelFrame();
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (!selFrame || !area) return;
  TControl* frame = selFrame->AsControl();
  const QRectF bounds(frame->Position(), frame->Size());
  // At these bounds a tick does nothing but the timer keeps running, so scrolling goes on once the
  // frame is back inside. Both axes are tested even when only one is scrolling.
  if (bounds.left() <= 0 || bounds.top() <= 0) return;
  if (bounds.right() >= kAutoScrollLimit || bounds.bottom() >= kAutoScrollLimit) return;
  // The frame alone moves; the components follow it when the drag ends. The
  // assist toolbar stays where it is until the drag ends.
  const float step = FAutoScrollDirections.IsForward ? kAutoScrollStep : -kAutoScrollStep;
  if (FAutoScrollDirections.Orientation.Contains(TDirection::SmHori)) {
    // The frame and the view get opposite steps, so the page runs beneath the frame while the
    // frame stays near the pointer.
    frame->SetPosition(frame->Position() + QPointF(step, 0));
    area->ScrollBy(-step, 0);
  }
  if (FAutoScrollDirections.Orientation.Contains(TDirection::SmVert)) {
    frame->SetPosition(frame->Position() + QPointF(0, step));
    area->ScrollBy(0, -step);
  }
}

// Hand dragging

void TFeskPageWorker::ShowDragHand(bool AClosed) {
  InitEditorPictures();
  QPixmap picture;
  try {
    picture = platform::ResourceManager().GetPicRes(AClosed ? QStringLiteral("cur_hand3")
                                                            : QStringLiteral("cur_hand2"));
  } catch (const platform::EResourcePictureError&) {
    // Without the hand pictures the platform's own hand shapes stand in.
    SetCursor(AClosed ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    return;
  }
  // The system pointer is blanked because the hand is drawn by the custom cursor; otherwise both
  // would show.
  SetCursor(Qt::BlankCursor);
  TCustomCursor* cursor = TCustomCursor::GetCustomCursor();
  // A shown cursor keeps its picture; closing it first lets the new one show.
  cursor->Close();
  cursor->SetCursor(picture, 16, 16);
  const QPoint at = QCursor::pos();
  cursor->Show(at.x(), at.y());
}

void TFeskPageWorker::SetIsDragging(bool Value) {
  TFeskPageWorkScrollArea* area = ScrollArea();
  // Hand mode makes sense only when there is something to scroll, and the checks that follow keep
  // it from cutting into a resize, a clone, a rubber-band selection or a curve point drag.
  if (!area || (!area->HasHoriScroll() && !area->HasVertScroll())) return;
  if (FSelFrame && (FSelFrame->IsMouseDown() || FSelFrame->Sizing() || FSelFrame->Cloning()))
    return;
  if (FTopLayer && FTopLayer->IsSelecting()) return;
  if (ICurvedLineAdujster* adjuster = GetCurveAdjuster(); adjuster != nullptr && adjuster->IsDraggingPoint()) return;
  // Keeps the mouse grab and the cursor change below from being repeated for the same state.
  if (FIsDragging == Value) return;
  FIsDragging = Value;

  // While dragging, the content layer alone takes the mouse; the root group, its items, the select
  // frame, the sizer and the curve adjuster are switched off, then back on at the end. Locked
  // components stay off, as they must not react to the mouse in normal editing either.
  if (FContent) FContent->SetHitTest(Value);
  if (FRootGroup) {
    FRootGroup->SetHitTest(!Value);
    for (TFeskComponent* com : FRootGroup->Items()) {
      if (Value)
        com->SetHitTest(false);
      else if (!com->Locked())
        com->SetHitTest(true);
    }
  }
  if (IFeskSelectFrame* selFrame = GetSelFrame()) selFrame->AsControl()->SetHitTest(!Value);
  if (FPageWorkerSizer) FPageWorkerSizer->SetHitTest(!Value);
  if (ICurvedLineAdujster* adjuster = GetCurveAdjuster()) adjuster->AsControl()->SetHitTest(!Value);
  SetHitTest(!Value);

  if (Value) {
    // Qt grants a mouse grab only to a visible item in a scene.
    if (FContent && FContent->isVisible() && FContent->scene()) FContent->grabMouse();
    ShowDragHand(false);
  } else {
    // Released only when the content still holds the grab, since another item may have taken it
    // meanwhile.
    if (FContent && FContent->scene() && FContent->scene()->mouseGrabberItem() == FContent)
      FContent->ungrabMouse();
    TCustomCursor::GetCustomCursor()->Close();
    SetCursor(Qt::ArrowCursor);
  }
}

void TFeskPageWorker::HandDragMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                        QPointF AbsolutePoint, QPointF& MouseOriPos,
                                        QPointF& DragedBasePosition) {
  if (FIsDragging && Button == Qt::LeftButton && Shift == Qt::NoModifier) ShowDragHand(true);
  // The start point and scroll position are recorded in any mode; HandDragMouseMove checks the
  // mode itself. Without a scroll area DragedBasePosition keeps the caller's value.
  MouseOriPos = AbsolutePoint;
  if (TFeskPageWorkScrollArea* area = ScrollArea()) {
    const QSizeF pos = area->GetPosValue();
    DragedBasePosition = QPointF(pos.width(), pos.height());
  }
}

void TFeskPageWorker::HandDragMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift,
                                        QPointF AbsolutePoint, QPointF MouseOriPos,
                                        QPointF DragedBasePosition) {
  TFeskPageWorkScrollArea* area = ScrollArea();
  // Exactly the left button must be down; a second button or a modifier key pauses the drag.
  if (!area || !FIsDragging || Buttons != Qt::LeftButton || Shift != Qt::NoModifier) return;
  const TFeskPlatform platform = FProjectParams.FeskPlatform;
  const bool sideways = platform == TFeskPlatform::MtWeb || platform == TFeskPlatform::MtDesktop ||
                        platform == TFeskPlatform::MtBlank;
  const double dx =
      area->HasHoriScroll() && sideways ? AbsolutePoint.x() - MouseOriPos.x() : 0.0;
  const double dy = area->HasVertScroll() ? AbsolutePoint.y() - MouseOriPos.y() : 0.0;
  // Computed from the position at the press, not the last move, so rounding or clamping never adds
  // up. Pressed at y 500 with the scroll at 300, a pointer at 450 gives dy -50 and a scroll of
  // 350: the page follows the hand.
  area->SetPosValue(DragedBasePosition - QPointF(dx, dy));
}

void TFeskPageWorker::HandDragMouseUp() {
  if (FIsDragging) ShowDragHand(false);
}

// The scroll-view controller

void TFeskPageWorker::ScrollViewControllerScrollBefore(float NewHValue, float NewVValue, float,
                                                       float) {
  FScrollViewControllerBeforeValue = QPointF(NewHValue, NewVValue);
}

// The clip area

bool TFeskPageWorker::ComInClipAreaInPreview(TFeskComponent* ACom) {
  if (!ACom || !FRootGroup) return false;
  for (TFeskComponent* com : FRootGroup->Items()) {
    // The first root item with the clip alias decides and later ones are not looked at; without
    // one the answer is false.
    if (com->Alias() != ClipAreaAlias()) continue;
    const QRectF clip = com->mapRectToScene(com->LocalRect());
    // The whole rectangle must fit, not just overlap. Scene coordinates make the comparison work
    // for a component nested in other groups.
    return clip.contains(ACom->mapRectToScene(ACom->LocalRect()));
  }
  return false;
}

}  // namespace tavlo
