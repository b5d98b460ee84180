// Where components may be placed, the bounds of the page's components, hit
// testing, and the proportional layout of a container's children.

#include <algorithm>
#include <cmath>

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_kind_interfaces.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// The component's bounds in its group's coordinates; the right and bottom
// edges lie outside.
bool ComRectContains(const TFeskComponent* com, QPointF point) {
  const float left = com->GetX();
  const float top = com->GetY();
  return left <= point.x() && point.x() < left + com->Width() && top <= point.y() &&
         point.y() < top + com->Height();
}

// The border layer of panels and scroll views is never a hit of its own.
bool IsBorderLayer(TFeskComponent* com) { return dynamic_cast<IBorderLayer*>(com) != nullptr; }

TFeskComponent* GetComAtPoint(TFeskGroup* group, QPointF point, bool IsIgnoreHitTest,
                              bool IsIgnoreVisible, bool IsIgnoreIShow) {
  const TFeskComList& items = group->Items();
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    TFeskComponent* com = *it;
    if (IsIgnoreHitTest && !com->HitTest()) continue;
    // Its own visibility; the editor itself may be hidden.
    if (IsIgnoreVisible && !com->isVisibleTo(com->parentItem())) continue;
    if (IsIgnoreIShow && !com->IsShowInParent()) continue;
    if (IsBorderLayer(com)) continue;
    if (!ComRectContains(com, point)) continue;
    if (auto* child = qobject_cast<TFeskGroup*>(com)) {
      return GetComAtPoint(child, point - child->pos(), IsIgnoreHitTest, IsIgnoreVisible,
                           IsIgnoreIShow);
    }
    return com;
  }
  return group;
}

TFeskComponent* GetComAtPoint2(TFeskGroup* group, QPointF point, bool IsIgnoreHitTest) {
  const TFeskComList& items = group->Items();
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    TFeskComponent* com = *it;
    if (!ComRectContains(com, point)) continue;
    TFeskComponent* found = com;
    if (auto* child = qobject_cast<TFeskGroup*>(com)) {
      found = GetComAtPoint2(child, point - child->pos(), IsIgnoreHitTest);
    }
    if (IsIgnoreHitTest && !found->HitTest()) continue;
    return found;
  }
  return group;
}

float RoundToPixel(float value) { return static_cast<float>(RoundHalfEven(value)); }

}  // namespace

QRectF TFeskPageWorker::GetComsAvailablePositionArea() {
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (area == nullptr || FContent == nullptr) return QRectF(0, 0, 0, 0);
  const QPointF workerOrigin = FContent->mapFromItem(this, QPointF(0, 0));
  const QPointF areaOrigin = FContent->mapFromScene(area->ClientItem()->scenePos());
  qreal left = std::min(workerOrigin.x(), areaOrigin.x());
  const qreal top = std::min(workerOrigin.y(), areaOrigin.y());
  const QSizeF size = area->ContentSize();
  const TFeskPlatform platform = FProjectParams.FeskPlatform;
  if (FScaleValue < 1 && (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad ||
                          platform == TFeskPlatform::MtWeb)) {
    // Centred on the page while zoomed out.
    left = (GetContentSize().width() - size.width()) / 2;
  }
  return QRectF(left, top, size.width(), size.height());
}

QPointF TFeskPageWorker::VerifyComPos(float posX, float PosY, float W, float H) {
  if (FActiveGroup != nullptr &&
      FActiveGroup->ChildrenCoordinateMode() == TGroupChildCoordinateMode::cmRelative) {
    return QPointF(posX, PosY);
  }
  return LimitPosToAvailableArea(posX, PosY, W, H);
}

QPointF TFeskPageWorker::LimitPosToAvailableArea(float X, float Y, float W, float H) {
  const QRectF area = GetComsAvailablePositionArea();
  return LimitPosToRect(area.topLeft(), area.bottomRight(), X, Y, W, H);
}

QPointF TFeskPageWorker::LimitPosToRect(QPointF ATopLeft, QPointF ABottomRight, float X, float Y,
                                        float W, float H) {
  // The axes differ on purpose: one wider than the rectangle ends at its right
  // edge, one taller starts at its top edge.
  qreal x = X;
  if (x < ATopLeft.x()) x = ATopLeft.x();
  if (x > ABottomRight.x() - W) x = ABottomRight.x() - W;
  qreal y = Y;
  if (y > ABottomRight.y() - H) y = ABottomRight.y() - H;
  if (y < ATopLeft.y()) y = ATopLeft.y();
  return QPointF(x, y);
}

QRectF TFeskPageWorker::GetComsValidBound() {
  qreal left = 6000;
  qreal top = 6000;
  qreal right = 0;
  qreal bottom = 0;
  if (FRootGroup != nullptr) {
    for (TFeskComponent* com : FRootGroup->Items()) {
      const QRectF bound = com->GetValidBound();
      left = std::min(left, bound.left());
      top = std::min(top, bound.top());
      right = std::max(right, bound.right());
      bottom = std::max(bottom, bound.bottom());
    }
  }
  if (right - left <= 0 || bottom - top <= 0) return QRectF(0, 0, 0, 0);
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF TFeskPageWorker::GetAbsoluteRect() {
  // Room for the grips around the editor, in unzoomed units.
  const qreal margin = (GetGripSize2() + 4) / FScaleValue;
  return mapRectToScene(LocalRect()).adjusted(-margin, -margin, margin, margin);
}

TFeskComponent* TFeskPageWorker::GetTopMostCom(float RelativelyContentX, float RelativelyContentY,
                                               bool IsIgnoreHitTest, bool IsIgnoreVisible,
                                               bool IsIgnoreIShow) {
  if (FRootGroup == nullptr) return nullptr;
  return GetComAtPoint(FRootGroup, QPointF(RelativelyContentX, RelativelyContentY),
                       IsIgnoreHitTest, IsIgnoreVisible, IsIgnoreIShow);
}

TFeskComponent* TFeskPageWorker::GetTopMostCom2(float RelativelyContentX, float RelativelyContentY,
                                                bool IsIgnoreHitTest) {
  if (FRootGroup == nullptr) return nullptr;
  return GetComAtPoint2(FRootGroup, QPointF(RelativelyContentX, RelativelyContentY),
                        IsIgnoreHitTest);
}

bool TFeskPageWorker::IsTopComOnPos(QPointF AMousePos) {
  if (FActiveGroup == nullptr) return false;
  TFeskComponent* selected = FActiveGroup->GetSelOneItem();
  return selected != nullptr && FActiveGroup->GetTopZOrderCom(AMousePos, true) == selected;
}

void TFeskPageWorker::RecordComLayoutRatios(TFeskComponent* Com, float OffsetX, float OffsetY,
                                            TControl* control) {
  if (Com == nullptr || control == nullptr) return;
  const float cw = control->Width();
  const float ch = control->Height();
  if (cw == 0 || ch == 0) return;
  const float x = Com->GetX() - OffsetX;
  const float y = Com->GetY() - OffsetY;
  TRectRatios ratios(x / cw, y / ch, Com->Width() / cw, Com->Height() / ch);
  ratios.isMostRight = cw - Com->Width() == x;
  ratios.isMostBottom = ch - Com->Height() == y;
  Com->SetRectRatios(ratios);
}

void TFeskPageWorker::AdjustComBound(TFeskComponent* Com, float OffsetX, float OffsetY,
                                     TControl* AControl) {
  if (Com == nullptr || AControl == nullptr) return;
  const TRectRatios& ratios = Com->RectRatios();
  const float cw = AControl->Width();
  const float ch = AControl->Height();
  const bool hori = Com->SizeModes().Contains(TDirection::SmHori);
  const bool vert = Com->SizeModes().Contains(TDirection::SmVert);
  float w = Com->Width();
  float h = Com->Height();
  const float aspect = h != 0 ? w / h : 0;
  if (hori) w = cw * ratios.WRatio;
  if (vert) h = ch * ratios.HRatio;
  const QSizeF minSize = Com->GetMinSize();
  w = std::max(w, static_cast<float>(minSize.width()));
  h = std::max(h, static_cast<float>(minSize.height()));
  if (Com->IsProportionAlways() && aspect > 0) h = w / aspect;
  w = RoundToPixel(w);
  h = RoundToPixel(h);
  if (!Com->SizeLocked()) {
    if (hori) Com->SetWidth(w);
    if (vert) Com->SetHeight(h);
  }
  // The edges follow the size the component has now, so that a size-locked
  // component at the right or bottom edge stays there as well.
  w = Com->Width();
  h = Com->Height();
  const float x = Com->GetX();
  const float newX = !ratios.isMostRight && cw + OffsetX - w > x ? OffsetX + cw * ratios.XRatio
                                                                 : OffsetX + cw - w;
  Com->SetX(RoundToPixel(newX));
  const float y = Com->GetY();
  const float newY = !ratios.isMostBottom && ch + OffsetY - h > y ? OffsetY + ch * ratios.YRatio
                                                                  : OffsetY + ch - h;
  Com->SetY(RoundToPixel(newY));
}

}  // namespace tavlo
