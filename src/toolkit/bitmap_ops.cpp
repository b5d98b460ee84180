/*
 * Stretches, recolours, transforms and loads QImage pictures. Stretching takes two steps:
 * GetScale9Pieces and GetBitmapLinePieces only work out source and destination rectangles, and the
 * matching draw functions pass those pieces in order to a TCanvas, so a later piece paints over an
 * earlier one. The in-place transforms draw the old pixels through Replace, which paints into a
 * fresh transparent bitmap and then puts it in the old one's place. Loading ends in LoadFromData,
 * which touches the target only once decoding has succeeded.
 */
#include "toolkit/bitmap_ops.h"

#include <QFile>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {
namespace {

// A side of zero or less gives a null image, which callers detect with isNull. The fill is needed
// because a QImage made from a size starts with uninitialised pixels.
QImage NewBitmap(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Replaces the bitmap by a new one of the given size into which draw() paints;
// a bitmap whose painter cannot begin still takes the blank new content.
template <typename Draw>
void Replace(QImage& bitmap, int w, int h, Draw draw) {
  QImage next = NewBitmap(w, h);
  if (!next.isNull()) {
    // The canvas lives only in this block, so it is gone before next is assigned to the bitmap.
    TCanvas canvas(&next);
    if (canvas.IsDrawing()) draw(canvas);
  }
  // This also runs for a null next, so a size of zero or less leaves the caller with a null image.
  bitmap = next;
}

QRectF Whole(const QImage& image) { return QRectF(0, 0, image.width(), image.height()); }

}  // namespace

// The right and bottom borders are the picture's size minus the centre's far edges. A picture 30
// wide with its centre from 10 to 20, placed in 0 to 100, gives 10 to 90. Nothing is clamped, so a
// destination narrower than both borders gives a right edge left of the left one.
QRectF GetFillRectWithScale9(const QRectF& c, const QRectF& d, QSizeF size) {
  return RectFCoords(d.left() + c.left(), d.top() + c.top(), d.right() - (size.width() - c.right()),
                d.bottom() - (size.height() - c.bottom()));
}

QVector<TBitmapPiece> GetScale9Pieces(QSizeF size, const QRectF& c, const QRectF& d,
                                      bool drawCenter, bool shrinkToFit, bool overlap,
                                      bool wholeWhenSmaller, TSides sides) {
  const qreal W = size.width(), H = size.height();
  QVector<TBitmapPiece> pieces;
  // The picture must exceed the destination on both axes: 40 by 10 in 20 by 20 is still cut into
  // pieces.
  if (wholeWhenSmaller && W > d.width() && H > d.height()) {
    pieces.append({QRectF(0, 0, W, H), d});
    return pieces;
  }
  // Each axis shrinks on its own and only when the picture is too large for it. A picture 40 wide
  // in a destination 20 wide gives sx 0.5, so a left border of 10 pixels takes 5.
  const qreal sx = shrinkToFit && W > d.width() ? d.width() / W : 1;
  const qreal sy = shrinkToFit && H > d.height() ? d.height() / H : 1;
  const qreal ov = overlap ? 1 : 0;
  // These four lines cut the destination where the centre's edges cut the picture; every piece
  // below is built from them.
  const qreal xL = d.left() + c.left() * sx;
  const qreal xR = d.right() - (W - c.right()) * sx;
  const qreal yT = d.top() + c.top() * sy;
  const qreal yB = d.bottom() - (H - c.bottom()) * sy;
  // A bottom row that starts at 0 has no row above it in the picture, so it is not extended
  // upwards.
  const qreal ob = c.bottom() != 0 ? ov : 0;

  if (sides.Contains(TSide::Left) && c.left() != 0)
    pieces.append({RectFCoords(0, c.top(), c.left(), c.bottom()), RectFCoords(d.left(), yT - ov, xL, yB + ov)});
  // The corners belong to the top and bottom sides, so leaving out Top also leaves out both upper
  // corners.
  if (sides.Contains(TSide::Top) && c.top() != 0) {
    const QRectF edge = RectFCoords(xL - ov, d.top(), xR + ov, yT);
    if (c.left() > 0)
      pieces.append({RectFCoords(0, 0, c.left(), c.top()), RectFCoords(d.left(), d.top(), xL, yT)});
    // The width turns negative when the borders cross. With borders of 10 in a destination 15
    // wide, unshrunk and without overlap, xL is 10 and xR is 5, so the middle and the right corner
    // are dropped.
    if (edge.width() >= 0) {
      pieces.append({RectFCoords(c.left(), 0, c.right(), c.top()), edge});
      pieces.append({RectFCoords(c.right(), 0, W, c.top()), RectFCoords(xR, d.top(), d.right(), yT)});
    }
  }
  if (sides.Contains(TSide::Right) && c.right() != W && xR >= 0)
    pieces.append({RectFCoords(c.right(), c.top(), W, c.bottom()), RectFCoords(xR, yT - ov, d.right(), yB + ov)});
  if (sides.Contains(TSide::Bottom) && c.bottom() != H) {
    const QRectF edge = RectFCoords(xL - ov, yB - ob, xR + ov, d.bottom());
    pieces.append({RectFCoords(0, c.bottom(), c.left(), H), RectFCoords(d.left(), yB - ob, xL, d.bottom())});
    if (edge.width() >= 0) {
      pieces.append({RectFCoords(c.left(), c.bottom(), c.right(), H), edge});
      pieces.append({RectFCoords(c.right(), c.bottom(), W, H), RectFCoords(xR, yB - ob, d.right(), d.bottom())});
    }
  }
  if (drawCenter) {
    // Between the edge lines; without shrinking these are the unscaled
    // borders of GetFillRectWithScale9.
    const QRectF f = sx == 1 && sy == 1 ? GetFillRectWithScale9(c, d, size) : RectFCoords(xL, yT, xR, yB);
    // Only the left and right edges are brought to whole pixels. With overlap, a left edge of 10.6
    // becomes 9.6 and is cut to 9, while a right edge of 90.5 becomes 91.5 and rounds to 92.
    pieces.append({c, RectFCoords(std::trunc(f.left() - ov), f.top() - ov,
                             RoundHalfEven(f.right() + ov), f.bottom() + ov)});
  }
  return pieces;
}

void DrawBitmapWithScale9(TCanvas& canvas, const QImage& bitmap, const QRectF& center,
                          float opacity, const QRectF& dest, bool drawCenter, bool shrinkToFit,
                          bool overlap, bool highSpeed, bool wholeWhenSmaller, TSides sides) {
  if (bitmap.isNull()) return;
  const auto pieces = GetScale9Pieces(QSizeF(bitmap.size()), center, dest, drawCenter,
                                      shrinkToFit, overlap, wholeWhenSmaller, sides);
  for (const TBitmapPiece& p : pieces) canvas.DrawBitmap(bitmap, p.Source, p.Dest, opacity, highSpeed);
}

QVector<TBitmapPiece> GetBitmapLinePieces(QSizeF size, QRectF r, float s1, float s2,
                                          bool vertical, int endAnchored) {
  const qreal W = size.width(), H = size.height();
  // Width and height are filled in separately, so a rect with only a width still gets the
  // picture's height.
  if (r.width() <= 0) r.setRight(r.left() + W);
  if (r.height() <= 0) r.setBottom(r.top() + H);
  const qreal L = r.left(), T = r.top(), Rt = r.right(), B = r.bottom();
  QVector<TBitmapPiece> p;
  if (s1 == -1) {
    p.append({QRectF(0, 0, W, H), r});
  } else if (s2 > s1) {
    if (!vertical) {
      p.append({RectFCoords(0, 0, s1, H), RectFCoords(L, T, L + s1, B)});
      // The middle reaches one pixel under each end to hide seams. For a strip 30 long cut at 10
      // and 20 and drawn over 0 to 100, the pieces cover 0 to 10, 9 to 91 and 90 to 100; the last
      // is drawn on top of the middle.
      p.append({RectFCoords(s1, 0, s2, H), RectFCoords(L + s1 - 1, T, Rt - (W - s2) + 1, B)});
      p.append({RectFCoords(s2, 0, W, H), RectFCoords(Rt - (W - s2), T, Rt, B)});
    } else {
      p.append({RectFCoords(0, 0, W, s1), RectFCoords(L, T, Rt, T + s1)});
      p.append({RectFCoords(0, s1, W, s2), RectFCoords(L, T + s1 - 1, Rt, B - (H - s2) + 1)});
      p.append({RectFCoords(0, s2, W, H), RectFCoords(L, B - (H - s2), Rt, B)});
    }
  } else if (!vertical) {
    // With one cut, one part keeps its length and the other stretches. For a strip 30 long cut at
    // 10 and drawn over 0 to 100, endAnchored 1 puts the joint at 80, keeping the last 20 pixels;
    // other values put it at 10, keeping the first 10.
    const qreal x = endAnchored == 1 ? Rt - (W - s1) : L + s1;
    p.append({RectFCoords(0, 0, s1, H), RectFCoords(L, T, x, B)});
    p.append({RectFCoords(s1, 0, W, H), RectFCoords(x, T, Rt, B)});
  } else {
    const qreal y = endAnchored == 1 ? B - (H - s1) : T + s1;
    p.append({RectFCoords(0, 0, W, s1), RectFCoords(L, T, Rt, y)});
    p.append({RectFCoords(0, s1, W, H), RectFCoords(L, y, Rt, B)});
  }
  return p;
}

void DrawLineWithBitmap(TCanvas* canvas, const QImage& bitmap, const QRectF& rect, float s1,
                        float s2, bool vertical, float opacity, int endAnchored) {
  if (!canvas || bitmap.isNull()) return;
  for (const TBitmapPiece& p :
       GetBitmapLinePieces(QSizeF(bitmap.size()), rect, s1, s2, vertical, endAnchored))
    canvas->DrawBitmap(bitmap, p.Source, p.Dest, opacity, true);
}

QImage ChangeBitmapColor(const QImage& bitmap, TAlphaColor color) {
  if (bitmap.isNull()) return {};
  // This format is not premultiplied, so the colour can be written as it is, without scaling it by
  // each pixel's alpha.
  QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
  out.setDevicePixelRatio(bitmap.devicePixelRatio());
  const int ca = AlphaOf(color);
  // The top byte is cleared so that each pixel's new alpha can be combined in with a plain OR.
  const QRgb rgb = color & 0x00FFFFFFu;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int a = qAlpha(line[x]);
      if (a == 0) continue;  // fully transparent pixels stay as they are
      // A pixel alpha of 128 with a colour alpha of 128 gives 64.25, stored as 64.
      line[x] = rgb | (static_cast<QRgb>(RoundHalfEvenInt(a * ca / 255.0)) << 24);
    }
  }
  return out;
}

QImage GetAutoChangeBitmapColor(const QImage& bitmap, TAlphaColor background) {
  return ChangeBitmapColor(bitmap, IsLightColor(background) ? kAlphaColorBlack : kAlphaColorWhite);
}

void RotateBitmap(QImage& bitmap, float angle) {
  if (angle == 0 || bitmap.isNull()) return;
  const qreal W = bitmap.width(), H = bitmap.height();
  // Qt applies the left factor first: the picture's centre moves to the origin and is then turned
  // there. The translation added below brings it to the middle of the bounding box; 40 by 20
  // turned by 90 degrees ends up as 20 by 40.
  QTransform m = QTransform::fromTranslate(-W / 2, -H / 2) * QTransform().rotate(angle);
  const QRectF bounds = m.map(QPolygonF({{0, 0}, {W, 0}, {W, H}, {0, H}})).boundingRect();
  m = m * QTransform::fromTranslate(bounds.width() / 2, bounds.height() / 2);
  const QImage source = bitmap;
  Replace(bitmap, int(std::trunc(bounds.width())), int(std::trunc(bounds.height())),
          [&](TCanvas& canvas) {
            canvas.SetMatrix(m);
            canvas.DrawBitmap(source, Whole(source), Whole(source), 1, false);
          });
}

void FlipBitmap(QImage& bitmap, quint8 direction) {
  if (bitmap.isNull() || direction == 0) return;
  const qreal W = bitmap.width(), H = bitmap.height();
  QTransform m;
  // The shift by W brings the mirrored picture back into view: with a width of 10, x = 3 lands on
  // 7.
  if (direction == 1) m = QTransform(-1, 0, 0, 1, W, 0);
  else if (direction == 2) m = QTransform(1, 0, 0, -1, 0, H);
  const QImage source = bitmap;
  Replace(bitmap, bitmap.width(), bitmap.height(), [&](TCanvas& canvas) {
    canvas.SetMatrix(m);
    canvas.DrawBitmap(source, Whole(source), Whole(source), 1, false);
  });
}

QImage CopyBitmapFrom(const QImage& bitmap, const QRectF& s) {
  if (bitmap.isNull()) return {};
  // The bitmap's size is rounded but the drawing below keeps the exact size, so the part is not
  // scaled. A width of 10.4 gives 10 columns and the rest is cut off.
  QImage out = NewBitmap(RoundHalfEvenInt(s.width()), RoundHalfEvenInt(s.height()));
  if (out.isNull()) return out;
  TCanvas canvas(&out);
  if (canvas.IsDrawing())
    canvas.DrawBitmap(bitmap, s, QRectF(0, 0, s.width(), s.height()), 1, false);
  return out;
}

void CompressBitmap(QImage& bitmap, QSizeF maxSize, bool keepRatio) {
  if (bitmap.isNull()) return;
  const int W = bitmap.width(), H = bitmap.height();
  int w = W, h = H;
  if (keepRatio) {
    // The tighter side decides: 200 by 100 into 50 by 50 gives 0.25 and so 50 by 25.
    const qreal s = std::min(maxSize.width() / W, maxSize.height() / H);
    if (s >= 1) return;
    w = RoundHalfEvenInt(W * s);
    h = RoundHalfEvenInt(H * s);
  } else {
    if (W > maxSize.width()) w = RoundHalfEvenInt(maxSize.width());
    if (H > maxSize.height()) h = RoundHalfEvenInt(maxSize.height());
  }
  // A ratio just below 1 can round back to the old size, and repainting would then change nothing.
  if (w == W && h == H) return;
  const QImage source = bitmap;
  Replace(bitmap, w, h, [&](TCanvas& canvas) {
    canvas.DrawBitmap(source, Whole(source), QRectF(0, 0, w, h), 1, false);
  });
}

void CompressBitmapToIcon(QImage& bitmap, int maxSide) {
  if (bitmap.isNull()) return;
  CompressBitmap(bitmap, QSizeF(std::min(bitmap.width(), maxSide), std::min(bitmap.height(), maxSide)),
                 true);
  // The size must be read after the shrinking above. With maxSide 50, a 200 by 100 picture is now
  // 50 by 25 and goes on a 50 by 50 square at y = 12, with 12 blank rows above and 13 below.
  const int w = bitmap.width(), h = bitmap.height();
  const int side = std::max(w, h);
  const QImage source = bitmap;
  Replace(bitmap, side, side, [&](TCanvas& canvas) {
    canvas.DrawBitmap(source, Whole(source),
                      MakeRectF(std::trunc((side - w) / 2.0), std::trunc((side - h) / 2.0), w, h), 1,
                      false);
  });
}

namespace {

// Decoding goes into a local image, so the target keeps its content when this throws. The argument
// what serves only the error text.
void LoadFromData(QImage* bitmap, const QByteArray& data, const QString& what) {
  QImage loaded;
  if (!loaded.loadFromData(data))
    throw EConvertError(QStringLiteral("Cannot decode the picture %1").arg(what));
  *bitmap = loaded;
}

QString ResourcePath(const QString& name) {
  return name.startsWith(QChar(':')) ? name : QStringLiteral(":/") + name;
}

}  // namespace

void LoadBitmapFromFile(QImage* bitmap, const QString& fileName) {
  if (!bitmap) RaiseUnknownError();
  QFile file(fileName);
  if (!file.exists()) return;
  // Unlike a missing file, one that exists but cannot be opened is an error.
  if (!file.open(QIODevice::ReadOnly))
    throw EOlvarError(QStringLiteral("Cannot open %1").arg(fileName));
  LoadFromData(bitmap, file.readAll(), fileName);
}

void LoadBitmapFromResource(QImage* bitmap, const QString& resourceName) {
  if (!bitmap) RaiseUnknownError();
  QFile file(ResourcePath(resourceName));
  if (!file.open(QIODevice::ReadOnly)) throw EFileNotFoundError(resourceName);
  LoadFromData(bitmap, file.readAll(), resourceName);
}

void LoadBitmapFromResourceWithoutRaise(QImage* bitmap, const QString& resourceName) {
  // A null pointer is ignored here, whereas LoadBitmapFromResource raises an error for it.
  if (!bitmap) return;
  try {
    LoadBitmapFromResource(bitmap, resourceName);
  } catch (...) {
    // Callers fall back to what the bitmap held.
  }
}

}  // namespace tavlo
