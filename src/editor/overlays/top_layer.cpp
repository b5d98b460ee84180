/*
 * Turns a drag over the page view into a component selection in the active group. A press fixes
 * the anchor, a move with the left button held rebuilds the band from it and flags the components
 * it would pick, and the release replaces the group's selection and hides the layer. FSelRect
 * stays in the layer's coordinates and is converted to the group's before components are tested.
 * The flags are only a preview: the release tests the components against the band again.
 */
#include "editor/overlays/top_layer.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <algorithm>

#include "components/base/fesk_group.h"
#include "components/base/fesk_invisual_interactive_com.h"
#include "editor/overlays/edit_group_mask_layer.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/rounding.h"
#include "platform/control_bitmap.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

// TFeskSelRectangle

TFeskSelRectangle::TFeskSelRectangle(QGraphicsItem* parent)
    : TControl(parent),
      FFill(TBrushKind::Solid, 0x2041C7D6),
      FStroke(TBrushKind::Solid, 0xFF41C7D6, 1) {
  SetVisible(false);
  SetHitTest(false);
}

TFeskSelRectangle::~TFeskSelRectangle() { MarkDestroying(); }

void TFeskSelRectangle::Paint(QPainter* painter) {
  TCanvas canvas(painter);
  const QRectF rect = LocalRect();
  canvas.FillRect(rect, 0, 0, AllCorners(), 1, FFill);
  // The outline lies inside the rectangle.
  const qreal half = FStroke.Thickness / 2;
  // At thickness 1 the path is inset by 0.5, so on a 10 by 10 rectangle the stroke spans 0 to 10.
  canvas.DrawRect(rect.adjusted(half, half, -half, -half), 0, 0, AllCorners(), 1, FStroke);
}

// TFeskTopLayer

TFeskTopLayer::TFeskTopLayer(TFeskPageWorker* AOwner) : TControl(AOwner), FPageWorker(AOwner) {
  setFlag(QGraphicsItem::ItemIsFocusable, true);
  setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
  FSelRectangle = new TFeskSelRectangle(this);
}

TFeskTopLayer::~TFeskTopLayer() { MarkDestroying(); }

QRectF TFeskTopLayer::GetSelRectInGroup() {
  TFeskGroup* group = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  if (group == nullptr) return {};
  const float zoom = FPageWorker->GetScaleValue();
  const QPointF topLeft = group->mapFromScene(mapToScene(FSelRect.topLeft()));
  // The position is mapped through the scene, the size only divided: 200 by 100 at zoom 2 gives
  // 100 by 50. A zoom of zero or less counts as 1.
  return QRectF(topLeft, FSelRect.size() / (zoom > 0 ? zoom : 1));
}

bool TFeskTopLayer::IsComInSelRect(TFeskComponent* ACom, const QRectF& ARect, bool IsAltDown) {
  return IsComInSelBand(ACom, ARect, IsAltDown);
}

bool IsComInSelBand(TFeskComponent* ACom, const QRectF& ARect, bool IsAltDown) {
  if (ACom == nullptr || ACom->Locked() || qobject_cast<TFeskInvisualInteractiveCom*>(ACom) != nullptr)
    return false;
  const bool intersect = GetAppOption().Worker().IsSelectComIntersect != IsAltDown;
  if (intersect) return ACom->IntersectsWith(ARect);
  return ARect.contains(GetCtrlRect(ACom));
}

QImage TFeskTopLayer::MakeScreenshotWithNotScenceScale() { return MakeControlBitmap(this); }

QImage TFeskTopLayer::MakeScreenshotScaleSize(QSizeF ASize) {
  return MakeControlBitmapScaled(this, ASize);
}

void TFeskTopLayer::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  TControl::MouseDown(button, shift, point);
  // The layer holds the mouse from the press to the release, whatever the
  // press started.
  if (scene() != nullptr && isVisible() && scene()->mouseGrabberItem() != this) grabMouse();
  FButtons = button;
  // Alt alone is let through because it switches between touching and containing; Alt with another
  // modifier starts no band.
  const bool plain = shift == Qt::NoModifier || shift == Qt::AltModifier;
  if (button != Qt::LeftButton || !plain || FPageWorker == nullptr || FPageWorker->GetIsPreview())
    return;
  FSelAnchorPoint = point;
  // The band starts with zero size, so a release without a move passes the click test in MouseUp.
  FSelRect = QRectF(point, point);
  FIsSelecting = true;
}

void TFeskTopLayer::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  // MouseMove is not told the buttons, so they are stored before the base class handles the event.
  FButtons = event->buttons();
  TControl::mouseMoveEvent(event);
}

void TFeskTopLayer::MouseMove(Qt::KeyboardModifiers shift, QPointF point) {
  TControl::MouseMove(shift, point);
  if (!isVisible()) SetVisible(true);
  if (FIsSelecting && FButtons.testFlag(Qt::LeftButton)) {
    // Taking the smaller and larger coordinates keeps the band upright whichever way the drag
    // goes: anchor (50,50) and point (20,80) give (20,50) to (50,80).
    FSelRect = QRectF(QPointF(std::min(FSelAnchorPoint.x(), point.x()), std::min(FSelAnchorPoint.y(), point.y())),
                      QPointF(std::max(FSelAnchorPoint.x(), point.x()), std::max(FSelAnchorPoint.y(), point.y())));
    UpdateSelection(shift.testFlag(Qt::AltModifier));
  }
}

void TFeskTopLayer::UpdateSelection(bool IsAltDown) {
  TFeskGroup* group = FPageWorker->GetActiveGroup();
  if (group != nullptr) {
    const QRectF band = GetSelRectInGroup();
    for (TFeskComponent* com : group->Items()) {
      const bool inScope = IsComInSelRect(com, band, IsAltDown);
      if (com->IsInMultiSelectScope() == inScope) continue;
      com->SetIsInMultiSelectScope(inScope);
      com->Repaint();
    }
  }
  // Shrunk only after the components were tested: (10,10) to (31,21) becomes (10.5,10.5) sized 20
  // by 10. The next move rebuilds FSelRect from the anchor, so the shrinking does not add up.
  FSelRect.adjust(0.5, 0.5, -0.5, -0.5);
  ShowSelRectangle();
}

void TFeskTopLayer::ShowSelRectangle() {
  if (!FIsSelecting) return;
  const QRectF bounds(RoundHalfEven(FSelRect.left()), RoundHalfEven(FSelRect.top()),
                      RoundHalfEven(FSelRect.width()), RoundHalfEven(FSelRect.height()));
  if (QRectF(FSelRectangle->Position(), FSelRectangle->Size()) != bounds) FSelRectangle->SetBounds(bounds);
  FSelRectangle->SetVisible(true);
}

void TFeskTopLayer::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  TControl::MouseUp(button, shift, point);
  // The permission holds for one release, so it is cleared before the early return below.
  bool canEndEdit = FIsCanEndEditGroupWhenMouseUp;
  FIsCanEndEditGroupWhenMouseUp = false;
  if (FPageWorker == nullptr) return;
  TFeskGroup* group = FPageWorker->GetActiveGroup();
  if (FIsSelecting && group != nullptr) {
    FIsSelecting = false;
    // The loop runs over a copy because removing a component changes the group's own list.
    for (TFeskComponent* com : TFeskComList(group->SelItems())) group->RemoveComToSelItems(com);
    const QRectF band = GetSelRectInGroup();
    // Only a click, not a drag, may end group editing.
    if (canEndEdit) canEndEdit = band.width() == 0 && band.height() == 0;
    // Alt is read at the release, so the result can differ from the last preview.
    const bool alt = shift.testFlag(Qt::AltModifier);
    for (TFeskComponent* com : group->Items()) {
      com->SetIsInMultiSelectScope(false);
      com->SetIsSelected(false);
      if (IsComInSelRect(com, band, alt) && !group->SelItems().contains(com)) group->AddComToSelItems(com);
      com->Repaint();
    }
    group->SelCurrentItems();
  }
  FIsSelecting = false;
  TFeskEditGroupMaskLayer* mask = FPageWorker->EditGroupMaskLayer();
  if (canEndEdit && !FPageWorker->GetIsPreview() && mask != nullptr && mask->isVisible()) {
    // The point is in the layer's coordinates and the hole in the mask's.
    const QPointF onMask = mask->mapFromScene(mapToScene(point));
    group = FPageWorker->GetActiveGroup();
    if (group != nullptr && !mask->HollowRect().contains(onMask)) FPageWorker->EndEditGroup(group, true, nullptr);
  }
  if (FSelRectangle->isVisible()) FSelRectangle->SetVisible(false);
  FPageWorker->HideTopLayer();
}

}  // namespace tavlo
