/*
 * Paints a translucent sheet with a rectangular hole over its parent. The owner aligns it and sets
 * both rectangles; each setter requests a repaint, and Paint builds the path anew from them.
 */
#include "editor/overlays/edit_group_mask_layer.h"

#include "editor/page_worker.h"
#include "platform/canvas.h"
#include "platform/control_bitmap.h"

namespace tavlo {

TFeskEditGroupMaskLayer::TFeskEditGroupMaskLayer(TFeskPageWorker* AOwner)
    : TControl(AOwner), FPageWorker(AOwner) {
  SetHitTest(false);
  setFlag(QGraphicsItem::ItemIsFocusable, false);
}

TFeskEditGroupMaskLayer::~TFeskEditGroupMaskLayer() { MarkDestroying(); }

void TFeskEditGroupMaskLayer::SetHollowRect(const QRectF& Value) {
  FHollowRect = Value;
  Repaint();
}

void TFeskEditGroupMaskLayer::SetMaskRect(const QRectF& Value) {
  FMaskRect = Value;
  Repaint();
}

void TFeskEditGroupMaskLayer::AlignToParent() {
  if (parentItem() == nullptr) return;
  // Bounds are relative to the parent, so the origin is zero whatever the parent's own position.
  SetBounds(QRectF(QPointF(0, 0), ParentRect().size()));
}

QImage TFeskEditGroupMaskLayer::MakeScreenshotWithNotScenceScale() { return MakeControlBitmap(this); }

QImage TFeskEditGroupMaskLayer::MakeScreenshotScaleSize(QSizeF ASize) {
  return MakeControlBitmapScaled(this, ASize);
}

void TFeskEditGroupMaskLayer::Paint(QPainter* painter) {
  TControl::Paint(painter);
  // A fresh layer has this empty hole too, so it dims nothing until one is set.
  if (FHollowRect == QRectF(0, 0, 0, 0)) return;
  // Filled even-odd, the hole stays clear.
  FPath = QPainterPath();
  // A point in both rectangles is enclosed twice, which is even, and stays clear; one in the mask
  // alone is enclosed once and is filled.
  FPath.setFillRule(Qt::OddEvenFill);
  FPath.addRect(FMaskRect);
  FPath.addRect(FHollowRect);
  TCanvas canvas(painter);
  canvas.FillPath(FPath, FMaskAlpha, TBrush(TBrushKind::Solid, FMaskColor));
}

}  // namespace tavlo
