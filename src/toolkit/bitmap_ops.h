#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include "platform/alpha_color.h"
#include "toolkit/sides.h"

namespace tavlo {

class TCanvas;

// One piece of a stretched picture: where it comes from in the picture's
// pixels and where it goes.
struct TBitmapPiece {
  QRectF Source;
  QRectF Dest;
  friend bool operator==(const TBitmapPiece&, const TBitmapPiece&) = default;
};

// Scale-9 drawing. center holds, in the picture's pixels: Left = width of the
// left column, Top = height of the top row, Right = x where the right column
// starts, Bottom = y where the bottom row starts. The pieces come in drawing
// order; the whole picture is one piece when wholeWhenSmaller applies.
QVector<TBitmapPiece> GetScale9Pieces(QSizeF bitmapSize, const QRectF& center, const QRectF& dest,
                                      bool drawCenter, bool shrinkToFit, bool overlap,
                                      bool wholeWhenSmaller, TSides sides);
void DrawBitmapWithScale9(TCanvas& canvas, const QImage& bitmap, const QRectF& center,
                          float opacity, const QRectF& dest, bool drawCenter, bool shrinkToFit,
                          bool overlap, bool highSpeed, bool wholeWhenSmaller, TSides sides);
// The centre rectangle placed into dest with unscaled borders.
QRectF GetFillRectWithScale9(const QRectF& center, const QRectF& dest, QSizeF bitmapSize);

// A strip cut at s1 (and s2 when s2 > s1) along its length; s1 = -1 draws it
// whole. An empty rect takes the picture's own size from its top-left corner.
QVector<TBitmapPiece> GetBitmapLinePieces(QSizeF bitmapSize, QRectF rect, float s1, float s2,
                                          bool vertical, int endAnchored);
void DrawLineWithBitmap(TCanvas* canvas, const QImage& bitmap, const QRectF& rect, float s1,
                        float s2, bool vertical, float opacity, int endAnchored);

// A copy in which every pixel that is not fully transparent takes the colour's
// red, green and blue and its own alpha times the colour's alpha / 255. A null
// bitmap gives a null image.
QImage ChangeBitmapColor(const QImage& bitmap, TAlphaColor color);
// Black on a light background, white otherwise.
QImage GetAutoChangeBitmapColor(const QImage& bitmap, TAlphaColor background);

// In place: turned clockwise by angle degrees into its bounding size.
void RotateBitmap(QImage& bitmap, float angle);
// In place: direction 1 mirrors left to right, 2 top to bottom, 0 does nothing,
// anything else copies.
void FlipBitmap(QImage& bitmap, quint8 direction);
// The part source of the bitmap in a new bitmap of its rounded size.
QImage CopyBitmapFrom(const QImage& bitmap, const QRectF& source);  // test seam: kept for the tests.
// In place: shrunk (never enlarged) to fit maxSize, keeping the ratio or
// capping each side on its own.
void CompressBitmap(QImage& bitmap, QSizeF maxSize, bool keepRatio);
// In place: shrunk to at most maxSide and centred on a transparent square.
void CompressBitmapToIcon(QImage& bitmap, int maxSide);

// Loads the file's content into the bitmap; a missing file changes nothing.
// A null bitmap pointer raises "UnKnown Error." (RaiseUnknownError); content that
// cannot be decoded raises EConvertError.
void LoadBitmapFromFile(QImage* bitmap, const QString& fileName);  // test seam: kept for the tests.
// Loads the embedded resource of that name (":/" + name unless the name
// starts with ":"); a missing resource raises EFileNotFoundError.
void LoadBitmapFromResource(QImage* bitmap, const QString& resourceName);
// As LoadBitmapFromResource, but every failure leaves the bitmap as it was.
void LoadBitmapFromResourceWithoutRaise(QImage* bitmap, const QString& resourceName);  // test seam: kept for the tests.

}  // namespace tavlo
