/*
 * Renders graphics items and widgets to images: whole, cropped, as thumbnails or several together.
 * Small overloads hide the difference between the two kinds of control, so one template serves
 * both behind each pair of public functions. Sizes and positions of controls are in logical units,
 * while bitmap sizes are in pixels, with the scale carried as the image's device pixel ratio.
 * Failure is reported as a null image, and the templates turn exceptions into one too.
 */
#include "toolkit/snapshots.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <optional>

#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "platform/control_bitmap.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {
namespace {

QSizeF SizeOf(QGraphicsItem* c) { return ControlLocalRect(c).size(); }
QSizeF SizeOf(QWidget* c) { return QSizeF(c->size()); }
QPointF PosOf(QGraphicsItem* c) { return c->pos(); }
QPointF PosOf(QWidget* c) { return QPointF(c->pos()); }

std::optional<qreal> DisplayScale(QGraphicsItem* c) {
  // An item outside a scene has no scale, which makes the group shot give up. A scene without
  // views counts as 1, and otherwise the first view decides.
  if (!c->scene()) return std::nullopt;
  const auto views = c->scene()->views();
  return views.isEmpty() ? 1.0 : views.first()->devicePixelRatioF();
}
std::optional<qreal> DisplayScale(QWidget* c) { return c->window()->devicePixelRatioF(); }

// Width and height are pixels. A ratio of 2 on a 200-pixel image makes a painter see it as 100
// units wide. An empty or negative size gives a null image, which callers rely on as their size
// check.
QImage NewBitmap(int w, int h, qreal ratio, TAlphaColor fill) {
  if (w <= 0 || h <= 0) return {};
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor::fromRgba(fill));
  return image;
}

// The pixels of from inside area (clipped to it) copied to to's (0, 0).
void CopyPixels(const QImage& from, const QRect& area, QImage& to) {
  const QRect inside = area.intersected(from.rect());
  if (inside.isEmpty()) return;
  const QImage part = from.copy(inside);
  QPainter p(&to);
  // Source mode replaces the target pixels with their alpha instead of blending over the fill.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // Place by pixels whatever the ratios.
  p.resetTransform();
  // Resetting the transform does not remove the scaling a painter applies for the image's ratio,
  // so the inverse is added: at ratio 2 this scales by 0.5 and one unit is one pixel again.
  p.scale(1 / to.devicePixelRatio(), 1 / to.devicePixelRatio());
  QImage plain = part;
  // The copied part keeps the source's ratio, which would shrink it when drawn.
  plain.setDevicePixelRatio(1);
  // The offset keeps clipped areas in place: an area starting at x = -5 has its first real pixel
  // drawn at x = 5.
  p.drawImage(QPointF(inside.left() - area.left(), inside.top() - area.top()), plain);
}

QRect TruncatedRect(const QRectF& r) {
  const int l = int(std::trunc(r.left())), t = int(std::trunc(r.top()));
  // QRect's second corner is inclusive, hence the - 1: edges 1.7 and 10.9 become pixels 1 to 9, a
  // width of 9.
  return QRect(QPoint(l, t), QPoint(int(std::trunc(r.right())) - 1, int(std::trunc(r.bottom())) - 1));
}

template <typename Control>
QImage ScreenShotByScale(Control* control, const QRectF& rect, TAlphaColor background, float s) {
  // Written as a negation so that a NaN scale is refused as well.
  if (!control || !(s > 0)) return {};
  try {
    const QRectF r(rect.left() * s, rect.top() * s, rect.width() * s, rect.height() * s);
    const QSizeF size = SizeOf(control);
    QImage b = NewBitmap(RoundHalfEvenInt(size.width() * s), RoundHalfEvenInt(size.height() * s),
                         s, background);
    if (b.isNull()) return {};
    {
      // The inner scope ends the painter before the bitmap is read or returned. If painting cannot
      // begin, the bitmap keeps just its background.
      QPainter painter;
      if (painter.begin(&b)) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        // The control covers the whole bitmap at scale s.
        PaintControlTo(control, painter, QRectF(0, 0, b.width() / s, b.height() / s));
      }
    }
    // A default rectangle means the whole control. Otherwise the crop is cut in scaled pixels and
    // gets ratio 1: at scale 2, a 20 x 20 area at (10, 10) gives a 40 x 40 image of pixels 20 to
    // 59.
    if (r != QRectF() && r != QRectF(QPointF(0, 0), size)) {
      QImage c = NewBitmap(int(std::trunc(r.width())), int(std::trunc(r.height())), 1, 0);
      if (c.isNull()) return {};
      CopyPixels(b, TruncatedRect(r), c);
      return c;
    }
    return b;
  } catch (...) {
    return {};
  }
}

template <typename Control>
QImage ThumbnailInScope(Control* control, QRectF scope, QSizeF thumb, TAlphaColor background,
                        float s) {
  if (scope == QRectF(0, 0, 0, 0) || !control) return {};
  try {
    // With a thumbnail size, the control's bitmap is fitted into that box and the background and
    // scale are not used. Without one, the scope is cut from a shot at scale s.
    if (thumb.width() > 0 && thumb.height() > 0) {
      const QImage f = MakeControlBitmap(control);
      return CreateThumbForBitmap(f, scope, thumb);
    }
    const QImage f = ScreenShotByScale(control, QRectF(), background, s);
    if (f.isNull()) return {};
    qreal l = scope.left() * s, t = scope.top() * s, r = scope.right() * s, b = scope.bottom() * s;
    // The scope is limited to the bitmap: at scale 2, a scope from x = -5 to 25 on a 40-pixel-wide
    // shot becomes 0 to 40. A scope wholly outside ends with no positive size and so a null image.
    l = std::max<qreal>(l, 0);
    t = std::max<qreal>(t, 0);
    r = std::min<qreal>(r, f.width());
    b = std::min<qreal>(b, f.height());
    QImage out = NewBitmap(int(std::trunc(r - l)), int(std::trunc(b - t)), s, 0);
    if (out.isNull()) return {};
    QRectF area;
    area.setCoords(l, t, r, b);
    CopyPixels(f, TruncatedRect(area), out);
    return out;
  } catch (...) {
    return {};
  }
}

template <typename Control>
QImage ScreenShotForControls(const QList<Control*>& controls) {
  if (controls.isEmpty() || !controls.first()) return {};
  // The first control's scale is used for the whole group.
  const std::optional<qreal> scale = DisplayScale(controls.first());
  if (!scale) return {};
  const qreal s = *scale;
  // Right and bottom start at 0, so they never end below it.
  qreal left = 2147483648.0, top = 2147483648.0, right = 0, bottom = 0;
  for (Control* c : controls) {
    // Positions are relative to each control's parent, so the controls need a common parent for
    // the layout to come out right.
    const QPointF p = PosOf(c);
    const QSizeF z = SizeOf(c);
    left = std::min(left, p.x());
    top = std::min(top, p.y());
    right = std::max(right, p.x() + z.width());
    bottom = std::max(bottom, p.y() + z.height());
  }
  try {
    QImage b = NewBitmap(RoundHalfEvenInt((right - left) * s), RoundHalfEvenInt((bottom - top) * s),
                         s, 0);
    if (b.isNull()) return {};
    QPainter painter;
    if (!painter.begin(&b)) return {};
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Painting follows the list order, so later controls cover earlier ones.
    for (Control* c : controls) {
      const QPointF p = PosOf(c);
      const QSizeF z = SizeOf(c);
      // Shifting by the group's left and top puts its corner at (0, 0). The units stay logical
      // because the bitmap carries the ratio.
      PaintControlTo(c, painter, MakeRectF(p.x() - left, p.y() - top, z.width(), z.height()));
    }
    painter.end();
    return b;
  } catch (...) {
    return {};
  }
}

}  // namespace

QImage CreateControlScreenShotByScale(QGraphicsItem* control, const QRectF& rect,
                                      TAlphaColor background, float scale) {
  return ScreenShotByScale(control, rect, background, scale);
}
QImage CreateControlScreenShotByScale(QWidget* control, const QRectF& rect,
                                      TAlphaColor background, float scale) {
  return ScreenShotByScale(control, rect, background, scale);
}

QImage CreateThumbnailInScope(QGraphicsItem* control, const QRectF& scope, QSizeF thumbSize,
                              TAlphaColor background, float scale) {
  return ThumbnailInScope(control, scope, thumbSize, background, scale);
}
QImage CreateThumbnailInScope(QWidget* control, const QRectF& scope, QSizeF thumbSize,
                              TAlphaColor background, float scale) {
  return ThumbnailInScope(control, scope, thumbSize, background, scale);
}

QImage CreateThumbForBitmap(const QImage& bitmap, const QRectF& source, QSizeF box) {
  const qreal cx = box.width(), cy = box.height();
  if (bitmap.isNull() || cx * cy <= 0) return {};
  const qreal r = source.width() / source.height();
  qreal w, h, left, top;
  // The source's longer side fills the box and the other is centred: a 200 x 100 source in a 60 x
  // 60 box gives w = 60, h = 30 and top = 15.
  if (r > 1) {
    w = cx;
    h = RoundHalfEven(cx / r);
    left = 0;
    top = (cy - h) / 2;
  } else {
    h = cy;
    w = RoundHalfEven(cy * r);
    top = 0;
    left = (cx - w) / 2;
  }
  QImage t = NewBitmap(RoundHalfEvenInt(cx), RoundHalfEvenInt(cy), 1, 0);
  if (t.isNull()) return t;
  TCanvas canvas(&t);
  // If the canvas cannot draw, the transparent box is returned as it is.
  if (canvas.IsDrawing()) canvas.DrawBitmap(bitmap, source, QRectF(left, top, w, h), 1, false);
  return t;
}

QImage CreateThumbForControl(const QImage& bitmap, QSizeF box) {
  if (bitmap.isNull()) return {};
  const qreal W = bitmap.width(), H = bitmap.height();
  const qreal f = std::min(box.width() / W, box.height() / H);
  // Bitmaps are shrunk but not enlarged: in a 50 x 50 box, 200 x 100 becomes 50 x 25 at (0, 12.5),
  // while 20 x 10 keeps its size at (15, 20).
  const QSizeF size = f < 1 ? QSizeF(W * f, H * f) : QSizeF(W, H);
  const QRectF dest((box.width() - size.width()) / 2, (box.height() - size.height()) / 2,
                    size.width(), size.height());
  QImage t = NewBitmap(RoundHalfEvenInt(box.width()), RoundHalfEvenInt(box.height()), 1, 0);
  if (t.isNull()) return t;
  TCanvas canvas(&t);
  if (canvas.IsDrawing()) canvas.DrawBitmap(bitmap, QRectF(0, 0, W, H), dest, 1, false);
  return t;
}

QImage CreateScreenShotForControls(const QList<QGraphicsItem*>& controls) {
  return ScreenShotForControls(controls);
}
QImage CreateScreenShotForControls(const QList<QWidget*>& controls) {
  return ScreenShotForControls(controls);
}

}  // namespace tavlo
