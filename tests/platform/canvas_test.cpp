/*
 * Checks drawing and text layout by painting onto small in-memory images and then reading single
 * pixels back, or by comparing the rectangles that text measuring returns with the box they were
 * given. Images start fully transparent, so alpha shows where paint landed and how strongly.
 * Sample points sit well inside or outside the expected shape, and blended values get a tolerance,
 * so edge smoothing does not decide a result. Text checks compare with the measured line height or
 * with a second rendering, so they hold no glyph widths of a particular font.
 */
#include "platform/canvas.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace tavlo {
namespace {

// The fill is needed because a new QImage has uninitialised pixels. The format is premultiplied,
// so colour channels read back from a half-opaque pixel are already scaled by its alpha.
QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

TEST(Canvas, RectangleCornerSetsAndCornerTypes) {
  struct Case {
    TCorners corners;
    TCornerType type;
    bool tl, tr, bl, br;  // whether the extreme corner pixel is left out
  } cases[] = {
      {AllCorners(), TCornerType::Round, true, true, true, true},
      {TCorner::TopLeft, TCornerType::Round, true, false, false, false},
      {TCorner::TopRight | TCorner::BottomLeft, TCornerType::Bevel, false, true, true, false},
      {TCorner::BottomRight, TCornerType::InnerLine, false, false, false, true},
      {TCorner::TopLeft, TCornerType::InnerRound, true, false, false, false},
      {TCorners(), TCornerType::Round, false, false, false, false},
  };
  for (const Case& c : cases) {
    // Each case needs its own image, or a corner painted by an earlier case would hide one left
    // out now.
    QImage image = Blank(20, 20);
    {
      TCanvas canvas(&image);
      canvas.Fill().Color = 0xFFFF0000;
      canvas.FillRect(QRectF(0, 0, 20, 20), 8, 8, c.corners, 1, c.type);
    }
    // With radius 8 the arc's centre is (8, 8). Even the nearest point of the corner pixel, (1,
    // 1), is about 9.9 away, so a rounded corner leaves that pixel at exactly zero.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)) == 0, c.tl);
    EXPECT_EQ(qAlpha(image.pixel(19, 0)) == 0, c.tr);
    EXPECT_EQ(qAlpha(image.pixel(0, 19)) == 0, c.bl);
    EXPECT_EQ(qAlpha(image.pixel(19, 19)) == 0, c.br);
    // The centre lies outside all four 8 x 8 corner areas. It also stops the all-corners case from
    // passing on an image where nothing was painted.
    EXPECT_EQ(image.pixel(10, 10), 0xFFFF0000u);
  }
  // Radii beyond half the size are limited: a 10 x 10 square with radius 50 is a circle.
  QImage circle = Blank(10, 10);
  {
    TCanvas canvas(&circle);
    // The radius becomes 5, giving a circle around (5, 5): it touches the middle of the top edge
    // and misses the corner pixel. No colour is set, so the alpha check relies on an opaque
    // default fill.
    canvas.FillRect(QRectF(0, 0, 10, 10), 50, 50, AllCorners(), 1);
  }
  EXPECT_GT(qAlpha(circle.pixel(5, 0)), 200);
  EXPECT_EQ(qAlpha(circle.pixel(0, 0)), 0);
}

TEST(Canvas, OpacityMultipliesAndBrushKinds) {
  QImage image = Blank(40, 10);
  {
    TCanvas canvas(&image);
    // Opacity set on the painter multiplies with the opacity passed to each call, so it affects
    // all three rectangles below.
    canvas.Painter()->setOpacity(0.5);
    canvas.FillRect(QRectF(0, 0, 10, 10), 0, 0, {}, 0.5, TBrush(TBrushKind::Solid, 0xFF0000FF));
    canvas.FillRect(QRectF(10, 0, 10, 10), 0, 0, {}, 1, TBrush(TBrushKind::None, 0xFF0000FF));
    // Gradient positions are fractions of the filled shape, not of the surface.
    TBrush gradient(TBrushKind::Gradient, 0);
    // If positions were taken from the 40 pixel wide surface, the rectangle starting at x = 20
    // would begin halfway to blue instead of at red.
    gradient.Gradient.Points = {{0xFFFF0000, 0}, {0xFF0000FF, 1}};
    gradient.Gradient.StartPosition = {0, 0};
    gradient.Gradient.StopPosition = {1, 0};
    canvas.FillRect(QRectF(20, 0, 20, 10), 0, 0, {}, 2, gradient);  // opacity above 1 is 1
  }
  EXPECT_NEAR(qAlpha(image.pixel(5, 5)), 64, 1);  // 0.5 x 0.5
  EXPECT_EQ(qAlpha(image.pixel(15, 5)), 0);
  // At alpha 128 full red is stored as about 128, so the colour must be unpremultiplied before it
  // is compared with 230.
  const QRgb left = qUnpremultiply(image.pixel(20, 5));
  const QRgb right = qUnpremultiply(image.pixel(39, 5));
  EXPECT_GT(qRed(left), 230);
  EXPECT_LT(qBlue(left), 25);
  EXPECT_GT(qBlue(right), 230);
  EXPECT_LT(qRed(right), 25);
  // An opacity of 2 that was not limited would give 2 x 0.5 = 1 and an alpha of 255 here.
  EXPECT_NEAR(qAlpha(left), 128, 1);  // the surface opacity still applies
}

TEST(Canvas, DashedStrokeLeavesGaps) {
  QImage solid = Blank(60, 6), dashed = Blank(60, 6);
  for (QImage* image : {&solid, &dashed}) {
    TCanvas canvas(image);
    canvas.Stroke() = TStrokeBrush(TBrushKind::Solid, 0xFF000000, 2);
    if (image == &dashed) canvas.Stroke().Dash = TStrokeDash::Dash;  // 6 on, 2 off at thickness 2
    canvas.DrawLine(QPointF(0, 3), QPointF(60, 3), 1);
  }
  int solidOn = 0, dashedOn = 0;
  for (int x = 0; x < 60; ++x) {
    solidOn += qAlpha(solid.pixel(x, 3)) > 128;
    dashedOn += qAlpha(dashed.pixel(x, 3)) > 128;
  }
  EXPECT_EQ(solidOn, 60);
  // The pattern repeats every 8 pixels: seven repeats give 42 painted pixels and the remaining 4
  // are painted too, 46 in all.
  EXPECT_NEAR(dashedOn, 45, 3);

  // Round caps reach half the thickness beyond the ends; flat ones do not.
  QImage flat = Blank(20, 10), round = Blank(20, 10);
  for (QImage* image : {&flat, &round}) {
    TCanvas canvas(image);
    TStrokeBrush pen(TBrushKind::Solid, 0xFF000000, 6);
    pen.Cap = image == &round ? TStrokeCap::Round : TStrokeCap::Flat;
    canvas.DrawLine(QPointF(6, 5), QPointF(14, 5), 1, pen);
  }
  EXPECT_EQ(qAlpha(flat.pixel(4, 5)), 0);
  // The round cap of a 6 thick line reaches from x = 6 back to x = 3, so pixel 4 is fully covered;
  // the flat end stops at 6.
  EXPECT_EQ(qAlpha(round.pixel(4, 5)), 255);
}

TEST(Canvas, ArcsRunClockwiseFromTheXAxis) {
  QImage image = Blank(20, 20);
  {
    TCanvas canvas(&image);
    // Angles are in degrees, from 0 to 90. As y grows downwards, a clockwise quarter from the x
    // axis fills the lower right; a counter-clockwise one would fill (15, 5).
    canvas.FillArc(QPointF(10, 10), QPointF(10, 10), 0, 90, 1);
  }
  EXPECT_EQ(qAlpha(image.pixel(15, 15)), 255);  // below right of the centre
  EXPECT_EQ(qAlpha(image.pixel(15, 5)), 0);
  EXPECT_EQ(qAlpha(image.pixel(5, 15)), 0);
}

TEST(Canvas, BitmapSamplingFastOrSmooth) {
  QImage source(2, 1, QImage::Format_ARGB32);
  source.setPixel(0, 0, 0xFF000000);
  source.setPixel(1, 0, 0xFFFFFFFF);
  QImage fast = Blank(8, 1), smooth = Blank(8, 1);
  {
    TCanvas a(&fast), b(&smooth);
    a.DrawBitmap(source, QRectF(0, 0, 2, 1), QRectF(0, 0, 8, 1), 1, true);
    b.DrawBitmap(source, QRectF(0, 0, 2, 1), QRectF(0, 0, 8, 1), 1, false);
  }
  // Each source pixel covers four target pixels, so fast sampling switches from black to white
  // between 3 and 4, while smooth sampling blends there.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(qRed(fast.pixel(x, 0)), x < 4 ? 0 : 255) << x;
  EXPECT_GT(qRed(smooth.pixel(3, 0)), 0);
  EXPECT_LT(qRed(smooth.pixel(3, 0)), 255);
}

TEST(Canvas, TextAlignmentWrappingAndTrimming) {
  QImage image = Blank(200, 200);
  TCanvas canvas(&image);
  canvas.Font().setPixelSize(12);
  const QString text = QStringLiteral("alpha beta gamma delta epsilon");
  const qreal lineHeight = canvas.TextHeight(text);
  const QRectF box(10, 10, 60, 100);

  // The horizontal alignment comes before the vertical one. The result is the placed rectangle,
  // not just a size, so its edges can be compared with the box.
  const QRectF trailing = canvas.MeasureText(box, QStringLiteral("ab"), false, {},
                                             TTextAlign::Trailing, TTextAlign::Trailing);
  EXPECT_DOUBLE_EQ(trailing.right(), box.right());
  EXPECT_DOUBLE_EQ(trailing.bottom(), box.bottom());
  // Right-to-left text swaps the horizontal sides, so leading means the right edge; the vertical
  // side is unaffected.
  const QRectF rtl = canvas.MeasureText(box, QStringLiteral("ab"), false,
                                        TFillTextFlag::RightToLeft, TTextAlign::Leading,
                                        TTextAlign::Leading);
  EXPECT_DOUBLE_EQ(rtl.right(), box.right());
  EXPECT_DOUBLE_EQ(rtl.top(), box.top());

  // Without wrapping or trimming the line may run past the box, and it stays one line high.
  const QRectF oneLine = canvas.MeasureText(box, text, false, {}, TTextAlign::Leading,
                                            TTextAlign::Center);
  EXPECT_GT(oneLine.width(), box.width());
  EXPECT_DOUBLE_EQ(oneLine.height(), lineHeight);

  const QRectF wrapped = canvas.MeasureText(box, text, true, {}, TTextAlign::Leading,
                                            TTextAlign::Leading);
  EXPECT_LE(wrapped.width(), box.width());
  EXPECT_GE(wrapped.height(), 3 * lineHeight);

  const QRectF trimmed = canvas.MeasureText(box, text, false, {}, TTextAlign::Leading,
                                            TTextAlign::Leading, TTextTrimming::Character);
  EXPECT_LE(trimmed.width(), box.width());
  // The spare unit leaves room for two lines but not a third, so the wrapped text has to be cut.
  const QRectF twoLines(10, 10, 60, 2 * lineHeight + 1);
  const QRectF cut = canvas.MeasureText(twoLines, text, true, {}, TTextAlign::Leading,
                                        TTextAlign::Leading, TTextTrimming::Word);
  EXPECT_DOUBLE_EQ(cut.height(), 2 * lineHeight);
  EXPECT_LE(cut.width(), twoLines.width());

  canvas.Fill().Color = 0xFF000000;
  canvas.FillText(box, QStringLiteral("Wg"), false, 1, {}, TTextAlign::Leading,
                  TTextAlign::Leading);
  bool inked = false;
  for (int y = 10; y < 10 + lineHeight; ++y)
    for (int x = 10; x < 30; ++x) inked = inked || qAlpha(image.pixel(x, y)) > 0;
  EXPECT_TRUE(inked);
  EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
}

// A paint lays out only what can show: a word of 262,144 characters paints as
// its first 4,096 do, wrapped or not, cut with an ellipsis or not.
TEST(Canvas, AVeryLongWordPaintsAsTheBeginningThatShows) {
  // The word has no spaces, so wrapping can only break it between characters.
  const QString word = QString(QStringLiteral("abcdefgh")).repeated(262144 / 8);
  const struct {
    const char* name;
    bool wrap;
    TTextTrimming trimming;
    TTextAlign vAlign;
  } rows[] = {
      {"wrapped", true, TTextTrimming::None, TTextAlign::Leading},
      {"wrapped, centred", true, TTextTrimming::None, TTextAlign::Center},
      {"wrapped, cut", true, TTextTrimming::Character, TTextAlign::Center},
      {"wrapped, cut at a word", true, TTextTrimming::Word, TTextAlign::Trailing},
      {"one line", false, TTextTrimming::None, TTextAlign::Center},
      {"one line, cut", false, TTextTrimming::Character, TTextAlign::Leading},
  };
  const auto paint = [](const QString& text, bool wrap, TTextTrimming trimming, TTextAlign vAlign) {
    QImage image = Blank(120, 80);
    TCanvas canvas(&image);
    canvas.Font().setPixelSize(12);
    canvas.Fill().Color = 0xFF000000;
    canvas.FillText(QRectF(10, 10, 100, 60), text, wrap, 1, {}, TTextAlign::Center, vAlign, trimming);
    return image;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QImage whole = paint(word, row.wrap, row.trimming, row.vAlign);
    // QImage equality compares the pixels, so a shift of the text by one pixel would fail. The ink
    // check below rules out two equally blank images.
    EXPECT_EQ(whole, paint(word.left(4096), row.wrap, row.trimming, row.vAlign));
    bool inked = false;
    for (int y = 10; y < 70 && !inked; ++y)
      for (int x = 10; x < 110 && !inked; ++x) inked = qAlpha(whole.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
  }
}

// Text that fits is placed as before; text cut at the box starts at its top.
TEST(Canvas, TextThatFitsKeepsItsAlignmentAndCutTextStartsAtTheTop) {
  // Returns the topmost row holding any ink, or -1 if nothing was painted.
  const auto firstInkedRow = [](const QString& text) {
    QImage image = Blank(100, 100);
    {
      TCanvas canvas(&image);
      canvas.Font().setPixelSize(12);
      canvas.Fill().Color = 0xFF000000;
      canvas.FillText(QRectF(0, 0, 100, 100), text, true, 1, {}, TTextAlign::Leading, TTextAlign::Center);
    }
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (qAlpha(image.pixel(x, y)) > 0) return y;
    return -1;
  };
  const QString line = QStringLiteral("Wg\n");
  const int two = firstInkedRow(line.repeated(2));
  EXPECT_GT(two, 20);  // centred
  // More lines make a taller centred block, which starts higher while it still fits.
  EXPECT_LT(firstInkedRow(line.repeated(4)), two);
  // Centring 400 lines around the box would put the first far above it; text too tall for the box
  // starts at the top instead.
  EXPECT_LT(firstInkedRow(line.repeated(400)), 5);
  // A measure still covers the whole text.
  QImage image = Blank(10, 10);
  TCanvas canvas(&image);
  canvas.Font().setPixelSize(12);
  // The line break at the end opens one more, empty line, hence 401 heights for 400 repeats.
  EXPECT_DOUBLE_EQ(canvas.MeasureText(QRectF(0, 0, 100, 100), line.repeated(400), true, {}, TTextAlign::Leading,
                                      TTextAlign::Leading)
                       .height(),
                   401 * canvas.TextHeight(line));
}

}  // namespace
}  // namespace tavlo
