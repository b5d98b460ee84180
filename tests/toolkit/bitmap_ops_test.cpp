/*
 * Checks image helpers in two ways. For nine-piece and line drawing, the functions that calculate
 * the pieces are called and source rectangles are matched to expected destinations; one test also
 * draws a skin and reads pixels back. The other tests transform small generated images or load
 * them from files and resources, then compare sizes, colours and alpha. Marked supplies pictures
 * whose one red corner tells how they were turned.
 */
#include "toolkit/bitmap_ops.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "platform/canvas.h"
#include "support/test_environment.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {
namespace {

// Finds a piece by its source area, whatever its place in the list. A miss is recorded as a
// failure and gives an empty rectangle, so the test goes on.
QRectF DestOf(const QVector<TBitmapPiece>& pieces, const QRectF& source) {
  for (const TBitmapPiece& p : pieces)
    if (p.Source == source) return p.Dest;
  ADD_FAILURE() << "no piece from " << source.left() << "," << source.top() << ","
                << source.right() << "," << source.bottom();
  return {};
}

bool HasPieceFrom(const QVector<TBitmapPiece>& pieces, const QRectF& source) {
  return std::any_of(pieces.begin(), pieces.end(),
                     [&](const TBitmapPiece& p) { return p.Source == source; });
}

// The skin is 100 x 50 with a border of 10 on each side, leaving a centre of 80 x 30; the
// rectangles below cut it along those lines.
const QSizeF kSkin(100, 50);
const QRectF kCenter = RectFCoords(10, 10, 90, 40);
const QRectF kLeft = RectFCoords(0, 10, 10, 40), kTop = RectFCoords(10, 0, 90, 10),
             kRight = RectFCoords(90, 10, 100, 40), kTopLeft = RectFCoords(0, 0, 10, 10),
             kTopRight = RectFCoords(90, 0, 100, 10);

TEST(Scale9, PiecesWithAndWithoutOverlap) {
  const QRectF d = RectFCoords(0, 0, 200, 50);
  const auto plain = GetScale9Pieces(kSkin, kCenter, d, true, false, false, false, AllSides());
  EXPECT_EQ(plain.size(), 9);
  EXPECT_EQ(plain.first().Source, kLeft);  // drawing order starts with the left column
  EXPECT_EQ(DestOf(plain, kLeft), RectFCoords(0, 10, 10, 40));
  // Corners keep their 10 pixels and the middle stretches: on a width of 200 it runs from 10 to
  // 200 - 10 = 190.
  EXPECT_EQ(DestOf(plain, kTop), RectFCoords(10, 0, 190, 10));
  EXPECT_EQ(DestOf(plain, kRight), RectFCoords(190, 10, 200, 40));
  EXPECT_EQ(DestOf(plain, kCenter), RectFCoords(10, 10, 190, 40));
  EXPECT_EQ(plain.last().Source, kCenter);

  // With overlap on, the stretched pieces reach 1 pixel into their neighbours: the top edge goes
  // from 10..190 to 9..191 while its height is unchanged.
  const auto over = GetScale9Pieces(kSkin, kCenter, d, true, false, true, false, AllSides());
  EXPECT_EQ(DestOf(over, kTop), RectFCoords(9, 0, 191, 10));
  EXPECT_EQ(DestOf(over, kLeft), RectFCoords(0, 9, 10, 41));
  EXPECT_EQ(DestOf(over, kCenter), RectFCoords(9, 9, 191, 41));
  EXPECT_EQ(DestOf(over, RectFCoords(0, 40, 10, 50)), RectFCoords(0, 39, 10, 50));  // bottom row reaches up

  const auto noCentre = GetScale9Pieces(kSkin, kCenter, d, false, false, false, false, AllSides());
  EXPECT_FALSE(HasPieceFrom(noCentre, kCenter));
  const auto topOnly = GetScale9Pieces(kSkin, kCenter, d, false, false, false, false, TSides{TSide::Top});
  EXPECT_EQ(topOnly.size(), 3);
}

TEST(Scale9, ShrinkWholeAndNarrowDestinations) {
  const auto shrunk = GetScale9Pieces(kSkin, kCenter, RectFCoords(100, 0, 150, 50), false, true, false,
                                      false, AllSides());
  // The destination is half as wide as the skin, so the corners shrink from 10 to 5: 100 + 5 = 105
  // and 150 - 5 = 145.
  EXPECT_EQ(DestOf(shrunk, kLeft).right(), 105);
  EXPECT_EQ(DestOf(shrunk, kRight).left(), 145);

  const QRectF small = RectFCoords(0, 0, 50, 20);
  const auto whole = GetScale9Pieces(kSkin, kCenter, small, true, true, true, true, AllSides());
  // Smaller than the skin in both directions, the picture is scaled as one piece instead of being
  // divided.
  ASSERT_EQ(whole.size(), 1);
  EXPECT_EQ(whole[0].Source, QRectF(0, 0, 100, 50));
  EXPECT_EQ(whole[0].Dest, small);
  // Smaller in one direction only: drawn in pieces.
  EXPECT_GT(GetScale9Pieces(kSkin, kCenter, RectFCoords(0, 0, 50, 60), true, true, true, true,
                            AllSides()).size(), 1);

  // Narrower than the two corners: the top edge's width is negative.
  const auto narrow = GetScale9Pieces(kSkin, kCenter, RectFCoords(0, 0, 15, 50), false, false, false,
                                      false, AllSides());
  // The corners need 10 + 10 and only 15 are there, which leaves 15 - 20 = -5 for the edge. The
  // top-left corner stays; the edge and the right corner are dropped.
  EXPECT_TRUE(HasPieceFrom(narrow, kTopLeft));
  EXPECT_FALSE(HasPieceFrom(narrow, kTop));
  EXPECT_FALSE(HasPieceFrom(narrow, kTopRight));
}

TEST(Scale9, DrawnCornersKeepTheirPixels) {
  // A 30 x 30 skin of nine 10 x 10 blocks, each its own colour.
  QImage skin(30, 30, QImage::Format_ARGB32);
  // Red tells the column and green the row: the block at x 20 to 29, y 0 to 9 is (200, 0, 50).
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) skin.setPixel(x, y, qRgb(x / 10 * 100, y / 10 * 100, 50));
  QImage out(90, 40, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  {
    TCanvas canvas(&out);
    DrawBitmapWithScale9(canvas, skin, RectFCoords(10, 10, 20, 20), 1, QRectF(0, 0, 90, 40), true,
                         false, false, true, false, AllSides());
  }
  EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 50));
  EXPECT_EQ(out.pixel(89, 39), qRgb(200, 200, 50));
  EXPECT_EQ(out.pixel(80, 5), qRgb(200, 0, 50));     // top-right corner stays 10 wide
  EXPECT_EQ(out.pixel(79, 5), qRgb(100, 0, 50));     // top edge stretched up to it
  EXPECT_EQ(out.pixel(45, 20), qRgb(100, 100, 50));  // centre
}

TEST(BitmapLine, PiecesByCase) {
  const QSizeF strip(30, 8);
  // An empty size means the strip's own 30 x 8. The last piece starts at 5 + 20 = 25.
  const auto natural = GetBitmapLinePieces(strip, QRectF(5, 6, 0, 0), 10, 20, false, 0);
  EXPECT_EQ(natural.first().Dest, RectFCoords(5, 6, 15, 14));
  EXPECT_EQ(natural.last().Dest, RectFCoords(25, 6, 35, 14));  // natural width 30 from x 5

  const auto one = GetBitmapLinePieces(strip, RectFCoords(0, 0, 100, 8), -1, 0, false, 0);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].Dest, RectFCoords(0, 0, 100, 8));

  const auto three = GetBitmapLinePieces(strip, RectFCoords(0, 0, 100, 8), 10, 20, false, 0);
  ASSERT_EQ(three.size(), 3);
  // The end piece keeps its 30 - 20 = 10 pixels and so starts at 90; the middle, 10 to 90, is
  // widened by 1 each way.
  EXPECT_EQ(three[1].Dest, RectFCoords(9, 0, 91, 8));  // the middle overlaps both ends
  EXPECT_EQ(three[2].Dest, RectFCoords(90, 0, 100, 8));

  // With a single cut at 10 and a last argument of 1, the end keeps its natural 30 - 10 = 20
  // pixels, so the cut lands at 80. With 0, as below, the first 10 stay fixed and the rest
  // stretches.
  const auto endAnchored = GetBitmapLinePieces(strip, RectFCoords(0, 0, 100, 8), 10, 0, false, 1);
  ASSERT_EQ(endAnchored.size(), 2);
  EXPECT_EQ(endAnchored[0].Dest, RectFCoords(0, 0, 80, 8));
  EXPECT_EQ(endAnchored[1].Dest, RectFCoords(80, 0, 100, 8));
  const auto startAnchored = GetBitmapLinePieces(QSizeF(8, 30), RectFCoords(0, 0, 8, 100), 10, 0, true, 0);
  EXPECT_EQ(startAnchored[0].Dest, RectFCoords(0, 0, 8, 10));
  EXPECT_EQ(startAnchored[1].Dest, RectFCoords(0, 10, 8, 100));
}

TEST(BitmapOps, RecolouringKeepsTransparentPixels) {
  QImage glyph(3, 1, QImage::Format_ARGB32);
  glyph.setPixel(0, 0, qRgba(10, 20, 30, 0));
  glyph.setPixel(1, 0, qRgba(10, 20, 30, 128));
  glyph.setPixel(2, 0, qRgba(10, 20, 30, 255));
  // The new colour's own alpha, 0x80 = 128, scales each pixel's alpha, so the transparent pixel
  // stays transparent and the opaque one becomes 128.
  const QImage red = ChangeBitmapColor(glyph, 0x80FF0000);
  EXPECT_EQ(qAlpha(red.pixel(0, 0)), 0);
  EXPECT_EQ(red.pixel(1, 0), qRgba(255, 0, 0, 64));  // 128 x 128 / 255 = 64.25
  EXPECT_EQ(red.pixel(2, 0), qRgba(255, 0, 0, 128));
  EXPECT_TRUE(ChangeBitmapColor(QImage(), 0xFFFFFFFF).isNull());

  EXPECT_EQ(GetAutoChangeBitmapColor(glyph, 0xFFFFFFFF).pixel(2, 0), qRgba(0, 0, 0, 255));
  EXPECT_EQ(GetAutoChangeBitmapColor(glyph, 0xFF000000).pixel(2, 0), qRgba(255, 255, 255, 255));
}

QImage Marked(int w, int h) {
  // Opaque blue with a red top-left pixel.
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(qRgb(0, 0, 255));
  image.setPixel(0, 0, qRgb(255, 0, 0));
  return image;
}

TEST(BitmapOps, RotateAndFlip) {
  QImage turned = Marked(40, 20);
  RotateBitmap(turned, 90);
  ASSERT_EQ(turned.size(), QSize(20, 40));
  EXPECT_EQ(qRed(turned.pixel(19, 0)), 255);  // clockwise: top-left goes to top-right
  EXPECT_EQ(qAlpha(turned.pixel(10, 20)), 255);

  QImage same = Marked(40, 20);
  RotateBitmap(same, 0);
  EXPECT_EQ(same, Marked(40, 20));
  QImage empty;
  RotateBitmap(empty, 90);
  EXPECT_TRUE(empty.isNull());

  QImage tilted = Marked(40, 20);
  RotateBitmap(tilted, 45);
  EXPECT_EQ(tilted.size(), QSize(42, 42));  // 60 / sqrt 2 = 42.4, truncated
  EXPECT_EQ(qAlpha(tilted.pixel(0, 0)), 0);

  // Direction 1 mirrors left to right, moving the red pixel to x = 9, and 2 top to bottom, moving
  // it to y = 4. For 3 it is expected at the origin.
  struct {
    quint8 direction;
    QPoint red;
  } flips[] = {{1, {9, 0}}, {2, {0, 4}}, {3, {0, 0}}};
  for (auto f : flips) {
    QImage image = Marked(10, 5);
    FlipBitmap(image, f.direction);
    ASSERT_EQ(image.size(), QSize(10, 5));
    EXPECT_EQ(qRed(image.pixel(f.red)), 255) << int(f.direction);
    EXPECT_EQ(qAlpha(image.pixel(5, 2)), 255);
  }
  QImage untouched = Marked(10, 5);
  FlipBitmap(untouched, 0);
  EXPECT_EQ(untouched.format(), QImage::Format_ARGB32);  // not even redrawn
}

TEST(BitmapOps, CompressCopyAndIconSizes) {
  // Each side is limited to 100 and smaller pictures are not enlarged. Keeping the ratio scales
  // both sides by 100 / 400, giving 100 x 50; otherwise each side is limited alone, so 50 x 300
  // becomes 50 x 100.
  struct {
    QSize from;
    bool keepRatio;
    QSize to;
  } cases[] = {{{400, 200}, true, {100, 50}},
               {{400, 200}, false, {100, 100}},
               {{50, 50}, true, {50, 50}},
               {{50, 50}, false, {50, 50}},
               {{50, 300}, false, {50, 100}}};
  for (auto c : cases) {
    QImage image = Marked(c.from.width(), c.from.height());
    CompressBitmap(image, QSizeF(100, 100), c.keepRatio);
    EXPECT_EQ(image.size(), c.to);
  }

  const QImage part = CopyBitmapFrom(Marked(40, 20), RectFCoords(10.4, 0, 20.9, 5.5));
  // The area is 10.5 x 5.5 and the result has 6 rows, so the height is not simply cut off.
  EXPECT_EQ(part.size(), QSize(10, 6));

  QImage icon = Marked(300, 100);
  CompressBitmapToIcon(icon, 128);
  // The height is 100 x 128 / 300 = 42.7, drawn as 43 rows. Centring leaves (128 - 43) / 2 = 42.5,
  // taken as 42, so rows 42 to 84 are opaque.
  ASSERT_EQ(icon.size(), QSize(128, 128));
  EXPECT_EQ(qAlpha(icon.pixel(64, 41)), 0);  // the 128 x 43 picture sits at (0, 42)
  EXPECT_EQ(qAlpha(icon.pixel(64, 42)), 255);
  EXPECT_EQ(qAlpha(icon.pixel(64, 84)), 255);
  EXPECT_EQ(qAlpha(icon.pixel(64, 85)), 0);
}

TEST(BitmapOps, LoadingFromFilesAndResources) {
  const QString folder = test::MakeTempFolder();
  const QString png = folder + QStringLiteral("/pic.png");
  ASSERT_TRUE(Marked(4, 3).save(png));
  QImage image = Marked(1, 1);
  // A missing file raises nothing here, and the image keeps its size.
  LoadBitmapFromFile(&image, folder + QStringLiteral("/missing.png"));
  EXPECT_EQ(image.size(), QSize(1, 1));
  LoadBitmapFromFile(&image, png);
  EXPECT_EQ(image.size(), QSize(4, 3));

  const QString junk = folder + QStringLiteral("/junk.png");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();
  // A file that exists but cannot be decoded throws, and the image keeps the size loaded before.
  EXPECT_THROW(LoadBitmapFromFile(&image, junk), EConvertError);
  EXPECT_EQ(image.size(), QSize(4, 3));
  try {
    LoadBitmapFromFile(nullptr, png);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("UnKnown Error."));
  }

  EXPECT_THROW(LoadBitmapFromResource(&image, QStringLiteral("no/such/picture.png")),
               EFileNotFoundError);
  LoadBitmapFromResourceWithoutRaise(&image, QStringLiteral("no/such/picture.png"));
  EXPECT_EQ(image.size(), QSize(4, 3));
  // Has no check of its own: it passes as long as nothing is thrown for a null image.
  LoadBitmapFromResourceWithoutRaise(nullptr, QStringLiteral("x"));
  // Qt's own embedded resources stand in for ours.
  LoadBitmapFromResource(&image, QStringLiteral(":/qt-project.org/styles/commonstyle/images/up-16.png"));
  EXPECT_EQ(image.size(), QSize(16, 16));
}

}  // namespace
}  // namespace tavlo
