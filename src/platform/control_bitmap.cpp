/*
 * Draws a widget or a scene item, with its children, into an image or onto a painter without
 * needing a view. The bitmap functions size and clear an image, then hand a target rectangle to
 * PaintControlTo, which maps the control's own rectangle onto it. Widgets render themselves; for
 * scene items PaintItemTree repeats the scene's work of ordering, clipping, transforming and
 * fading children.
 */
#include "platform/control_bitmap.h"

#include "platform/sized_control.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tavlo {
namespace {

// Rounds by the current floating-point mode, by default halves to even: 10.5 x 3.5 gives 10 x 4. A
// side of 0.4 rounds to 0 and gives a null image.
QImage ClearedBitmap(double width, double height) {
  const int w = static_cast<int>(std::nearbyint(width));
  const int h = static_cast<int>(std::nearbyint(height));
  if (w <= 0 || h <= 0) return {};
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(1.0);
  // A new QImage holds uninitialised pixels, so it must be filled before painting.
  image.fill(Qt::transparent);
  return image;
}

bool StacksBehindParent(const QGraphicsItem* child) {
  const auto flags = child->flags();
  if (flags & QGraphicsItem::ItemStacksBehindParent) return true;
  return (flags & QGraphicsItem::ItemNegativeZStacksBehindParent) && child->zValue() < 0;
}

// Paints item and its visible children; the painter is in item's coordinates.
void PaintItemTree(QPainter& painter, QGraphicsItem* item, QWidget* widget) {
  const QList<QGraphicsItem*> children = item->childItems();  // in stacking order
  const bool clipChildren = item->flags() & QGraphicsItem::ItemClipsChildrenToShape;

  auto paintChildren = [&](bool behind) {
    for (QGraphicsItem* child : children) {
      // Visibility is judged relative to item, so the children of a control that is itself hidden
      // are still painted.
      if (!child->isVisibleTo(item) || StacksBehindParent(child) != behind) continue;
      painter.save();
      // The shape is in item's coordinates, so the clip must be set before the child's transform
      // is applied.
      if (clipChildren) painter.setClipPath(item->shape(), Qt::IntersectClip);
      painter.setTransform(child->itemTransform(item), true);
      // Opacity multiplies down the tree: a child of 0.5 under a painter at 0.5 is drawn at 0.25,
      // or at 0.5 if it ignores its parent's.
      if (!(child->flags() & QGraphicsItem::ItemIgnoresParentOpacity))
        painter.setOpacity(painter.opacity() * child->opacity());
      else
        painter.setOpacity(child->opacity());
      PaintItemTree(painter, child, widget);
      painter.restore();
    }
  };

  paintChildren(true);
  if (!(item->flags() & QGraphicsItem::ItemHasNoContents)) {
    painter.save();
    if (item->flags() & QGraphicsItem::ItemClipsToShape)
      painter.setClipPath(item->shape(), Qt::IntersectClip);
    QStyleOptionGraphicsItem option;
    option.exposedRect = item->boundingRect();
    option.rect = option.exposedRect.toAlignedRect();
    option.state = QStyle::State_None;
    if (item->isEnabled()) option.state |= QStyle::State_Enabled;
    item->paint(&painter, &option, widget);
    painter.restore();
  }
  paintChildren(false);
}

QImage RenderItem(QGraphicsItem* item, double sx, double sy, bool scaled) {
  // Written as !(s > 0) so that a NaN scale is refused along with zero and negative ones.
  if (!item || !(sx > 0) || !(sy > 0)) return {};
  const QRectF local = ControlLocalRect(item);
  QImage image = ClearedBitmap(local.width() * sx, local.height() * sy);
  if (image.isNull()) return image;
  QPainter painter;
  if (!painter.begin(&image)) return image;
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  // For a width of 10.4 and a scale of 2 the bitmap is 21 wide, and the scaled control is
  // stretched by 21 / 10.4 to fill it. Unscaled at 1, the bitmap is 10 wide and the last 0.4 is
  // cut off.
  const QSizeF size = scaled ? QSizeF(image.size()) : local.size();
  PaintControlTo(item, painter, QRectF(QPointF(0, 0), size));
  painter.end();
  return image;
}

QImage RenderWidget(QWidget* widget, double sx, double sy, bool scaled) {
  if (!widget || !(sx > 0) || !(sy > 0)) return {};
  const QSize size = widget->size();
  QImage image = ClearedBitmap(size.width() * sx, size.height() * sy);
  if (image.isNull()) return image;
  QPainter painter;
  if (!painter.begin(&image)) return image;
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  const QSizeF target = scaled ? QSizeF(image.size()) : QSizeF(size);
  PaintControlTo(widget, painter, QRectF(QPointF(0, 0), target));
  painter.end();
  return image;
}

}  // namespace

QRectF ControlLocalRect(const QGraphicsItem* control) {
  if (!control) return {};
  if (auto* sized = dynamic_cast<const ISizedControl*>(control))
    return QRectF(QPointF(0, 0), sized->ControlSize());
  return control->boundingRect();
}

void PaintControlTo(QGraphicsItem* control, QPainter& painter, const QRectF& target) {
  const QRectF local = ControlLocalRect(control);
  if (local.width() <= 0 || local.height() <= 0) return;
  painter.save();
  // Painter transforms act on points in reverse order of these calls: the local corner moves to
  // the origin, is scaled, then moves to the target. A local rectangle (5, 5, 20, 10) on a target
  // (0, 0, 40, 10) is scaled by 2 and 1.
  painter.translate(target.topLeft());
  painter.scale(target.width() / local.width(), target.height() / local.height());
  painter.translate(-local.topLeft());
  // The control's own opacity, as on screen; its parents' play no part.
  painter.setOpacity(painter.opacity() * control->opacity());
  PaintItemTree(painter, control, nullptr);
  painter.restore();
}

void PaintControlTo(QWidget* control, QPainter& painter, const QRectF& target) {
  const QSize size = control->size();
  if (size.isEmpty()) return;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / size.width(), target.height() / size.height());
  // Without DrawWindowBackground, parts the widget does not fill itself keep what the painter's
  // device already held.
  control->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.restore();
}

QImage MakeControlBitmap(QWidget* control) { return RenderWidget(control, 1, 1, false); }
QImage MakeControlBitmap(QGraphicsItem* control) { return RenderItem(control, 1, 1, false); }

QImage MakeControlBitmapScaled(QWidget* control, QSizeF scale) {
  return RenderWidget(control, scale.width(), scale.height(), true);
}
QImage MakeControlBitmapScaled(QGraphicsItem* control, QSizeF scale) {
  return RenderItem(control, scale.width(), scale.height(), true);
}

}  // namespace tavlo
