/*
 * Checks how pictures and controls are turned into images. The thumbnail tests scale a solid blue
 * picture into a box and look for the opaque span along one row or column, so scale and centring
 * can be read from the alpha. The snapshot tests paint simple graphics items and a bare widget,
 * then compare sizes, single pixels and the device pixel ratio. Input with nothing to draw is
 * expected to give a null image.
 */
#include "toolkit/snapshots.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QWidget>
#include <QGraphicsView>
#include <QPainter>
#include <gtest/gtest.h>

namespace tavlo {
namespace {

QImage Solid(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(qRgb(0, 0, 255));
  return image;
}

// Opaque where the picture was drawn, checked along one column and one row.
void ExpectOpaqueSpan(const QImage& image, bool vertical, int at, int from, int to) {
  const int length = vertical ? image.height() : image.width();
  for (int i = 0; i < length; ++i) {
    const QRgb p = vertical ? image.pixel(at, i) : image.pixel(i, at);
    // The span is half-open: from is inside, to is outside. The limit of 128 lets a faintly
    // blended edge pixel from scaling count as empty.
    EXPECT_EQ(qAlpha(p) > 128, i >= from && i < to) << (vertical ? "row " : "column ") << i;
  }
}

TEST(Thumbnails, BitmapIntoABox) {
  // The scale is 160 / 320 = 0.5, so the picture becomes 160 x 80 and starts at row (160 - 80) / 2
  // = 40.
  const QImage wide = CreateThumbForBitmap(Solid(320, 160), QRectF(0, 0, 320, 160), QSizeF(160, 160));
  ASSERT_EQ(wide.size(), QSize(160, 160));
  ExpectOpaqueSpan(wide, true, 80, 40, 120);
  const QImage tall = CreateThumbForBitmap(Solid(100, 200), QRectF(0, 0, 100, 200), QSizeF(160, 160));
  ExpectOpaqueSpan(tall, false, 80, 40, 120);
  // The orientation follows the picture, not the box: drawn at (0, -25, 200, 75), cut.
  const QImage flat = CreateThumbForBitmap(Solid(320, 160), QRectF(0, 0, 320, 160), QSizeF(200, 50));
  ASSERT_EQ(flat.size(), QSize(200, 50));
  // At a width of 200 the 2:1 picture is 100 high and starts at (50 - 100) / 2 = -25, so it covers
  // all 50 rows of the box.
  ExpectOpaqueSpan(flat, true, 100, 0, 50);
  EXPECT_TRUE(CreateThumbForBitmap(Solid(10, 10), QRectF(0, 0, 10, 10), QSizeF(0, 160)).isNull());
  EXPECT_TRUE(CreateThumbForBitmap(QImage(), QRectF(0, 0, 10, 10), QSizeF(16, 16)).isNull());
}

TEST(Thumbnails, ControlPictureShrunkNeverEnlarged) {
  const QImage shrunk = CreateThumbForControl(Solid(320, 160), QSizeF(160, 160));
  ExpectOpaqueSpan(shrunk, true, 80, 40, 120);
  // A picture smaller than the box keeps its 100 x 50 pixels; the margins are (160 - 100) / 2 = 30
  // and (160 - 50) / 2 = 55.
  const QImage kept = CreateThumbForControl(Solid(100, 50), QSizeF(160, 160));
  ASSERT_EQ(kept.size(), QSize(160, 160));
  ExpectOpaqueSpan(kept, false, 80, 30, 130);
  ExpectOpaqueSpan(kept, true, 80, 55, 105);
  EXPECT_TRUE(CreateThumbForControl(QImage(), QSizeF(16, 16)).isNull());
}

// A flat coloured item whose single red pixel shows where a cut-out starts and how far it was
// scaled, which the flat colour alone could not tell.
class Block : public QGraphicsItem {
 public:
  Block(QSizeF size, QColor color) : size_(size), color_(color) {}
  QRectF boundingRect() const override { return {QPointF(0, 0), size_}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    p->fillRect(boundingRect(), color_);
    p->fillRect(QRectF(10, 10, 1, 1), Qt::red);  // a marker at (10, 10)
  }

 private:
  QSizeF size_;
  QColor color_;
};

TEST(Snapshots, SeveralControlsAtTheirPlaces) {
  QGraphicsScene scene;
  auto* a = new Block(QSizeF(30, 30), Qt::green);
  auto* b = new Block(QSizeF(20, 10), Qt::blue);
  // The scene takes ownership of the items added to it, so the blocks made with new are freed with
  // it.
  scene.addItem(a);
  scene.addItem(b);
  a->setPos(10, 20);
  b->setPos(50, 40);
  const QImage both = CreateScreenShotForControls(QList<QGraphicsItem*>{a, b});
  // The items span x 10 to 70 and y 20 to 50, hence 60 x 30. The second item's corner (50, 40)
  // lands at (40, 20) in the image.
  ASSERT_EQ(both.size(), QSize(60, 30));
  EXPECT_EQ(both.pixel(0, 0), QColor(Qt::green).rgba());
  EXPECT_EQ(both.pixel(29, 29), QColor(Qt::green).rgba());
  EXPECT_EQ(both.pixel(40, 20), QColor(Qt::blue).rgba());
  EXPECT_EQ(both.pixel(59, 29), QColor(Qt::blue).rgba());
  EXPECT_EQ(qAlpha(both.pixel(35, 5)), 0);

  auto* small = new Block(QSizeF(20, 20), Qt::green);
  scene.addItem(small);
  small->setPos(-50, -50);
  const QImage corner = CreateScreenShotForControls(QList<QGraphicsItem*>{small});
  ASSERT_EQ(corner.size(), QSize(50, 50));  // right and bottom never below 0
  // The image still starts at the item's own corner, so its 20 pixels fill the top left and the
  // rest stays transparent.
  EXPECT_EQ(corner.pixel(19, 19), QColor(Qt::green).rgba());
  EXPECT_EQ(qAlpha(corner.pixel(25, 25)), 0);

  Block loose(QSizeF(5, 5), Qt::green);
  EXPECT_TRUE(CreateScreenShotForControls(QList<QGraphicsItem*>{&loose}).isNull());
  EXPECT_TRUE(CreateScreenShotForControls(QList<QGraphicsItem*>{}).isNull());
}

TEST(Snapshots, ScaledSnapshotsAndCutOuts) {
  Block control(QSizeF(100, 100), Qt::green);
  const QImage whole = CreateControlScreenShotByScale(&control, QRectF(0, 0, 100, 100), 0, 1);
  EXPECT_EQ(whole.size(), QSize(100, 100));
  const QImage cut = CreateControlScreenShotByScale(&control, QRectF(10, 10, 20, 20), 0, 1);
  ASSERT_EQ(cut.size(), QSize(20, 20));
  // The cut starts at (10, 10), so the marker must be its very first pixel.
  EXPECT_EQ(cut.pixel(0, 0), QColor(Qt::red).rgba());

  // An empty scope gives no thumbnail, whereas the widget snapshot in the last test takes an empty
  // rectangle as the whole widget.
  EXPECT_TRUE(CreateThumbnailInScope(&control, QRectF(), QSizeF(160, 160), 0, 1).isNull());
  const QImage thumb = CreateThumbnailInScope(&control, QRectF(0, 0, 100, 100), QSizeF(160, 160), 0, 1);
  EXPECT_EQ(thumb.size(), QSize(160, 160));
  EXPECT_EQ(thumb.pixel(159, 159), QColor(Qt::green).rgba());  // a square fills the square box

  // A box of 0 x 0 switches fitting off: the size is the 50 x 50 scope times the scale of 2.
  const QImage part = CreateThumbnailInScope(&control, QRectF(10, 10, 50, 50), QSizeF(0, 0), 0, 2);
  ASSERT_EQ(part.size(), QSize(100, 100));
  EXPECT_EQ(part.devicePixelRatio(), 2);
  EXPECT_EQ(part.pixel(0, 0), QColor(Qt::red).rgba());  // the marker at (10, 10) x 2
  EXPECT_EQ(part.pixel(2, 2), QColor(Qt::green).rgba());
  const QImage clamped =
      CreateThumbnailInScope(&control, QRectF(-10, -10, 210, 210), QSizeF(0, 0), 0, 2);
  // The scope is first cut to the item's bounds, 0 to 100, and then doubled; without the cut it
  // would be 420 pixels wide.
  EXPECT_EQ(clamped.size(), QSize(200, 200));
}

TEST(Snapshots, BackgroundShowsWhereTheControlLeavesGaps) {
  QWidget widget;
  widget.resize(10, 10);
  const QImage shot = CreateControlScreenShotByScale(&widget, QRectF(), 0xFF112233, 1.5);
  // 10 x 1.5 = 15 device pixels a side.
  ASSERT_EQ(shot.size(), QSize(15, 15));
  EXPECT_EQ(shot.devicePixelRatio(), 1.5);
  EXPECT_EQ(shot.pixel(7, 7), 0xFF112233u);
}

}  // namespace
}  // namespace tavlo
