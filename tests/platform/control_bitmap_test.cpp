/*
 * Renders graphics items and widgets into images through MakeControlBitmap and
 * MakeControlBitmapScaled, then reads back the size, single pixels and alpha. Block is a plain
 * rectangle of one colour, so a single pixel tells which item was painted there, while Outset
 * paints beyond the size it reports as a control. The items are put in no scene, so the picture
 * comes from the item tree alone. Children made with new belong to their parent and the roots
 * stand on the stack, so nothing is deleted by hand.
 */
#include "platform/control_bitmap.h"

#include "platform/sized_control.h"

#include <QGraphicsRectItem>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace tavlo {
namespace {

// A control whose local rectangle is (0, 0, w, h), filled with one colour.
class Block : public QGraphicsItem {
 public:
  Block(QSizeF size, QColor color, QGraphicsItem* parent = nullptr)
      : QGraphicsItem(parent), size_(size), color_(color) {}
  // The rectangle starts at the local origin, so a 2x2 child at (6, 1) covers x 6..7 and y 1..2 of
  // its parent.
  QRectF boundingRect() const override { return {QPointF(0, 0), size_}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    p->fillRect(boundingRect(), color_);
  }

 private:
  QSizeF size_;
  QColor color_;
};

TEST(ControlBitmap, ItemWithChildrenIsPaintedAtItsRoundedSize) {
  Block root(QSizeF(10.5, 4.4), Qt::red);
  root.setPos(100, 100);  // own position is left out
  // The root's rotation must not show either: the image keeps the unrotated size and its corner
  // pixel is solid red.
  root.setRotation(30);
  auto* child = new Block(QSizeF(2, 2), Qt::blue, &root);
  child->setPos(6, 1);
  auto* hidden = new Block(QSizeF(2, 2), Qt::green, &root);
  hidden->setPos(1, 1);
  hidden->setVisible(false);

  const QImage image = MakeControlBitmap(&root);
  ASSERT_EQ(image.size(), QSize(10, 4));  // 10.5 -> 10, 4.4 -> 4
  // QImage::size() counts raw pixels, so a ratio of 1 makes it equal to the logical size.
  EXPECT_EQ(image.devicePixelRatio(), 1.0);
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgba());
  EXPECT_EQ(image.pixel(1, 1), QColor(Qt::red).rgba());  // hidden child not drawn
  EXPECT_EQ(image.pixel(6, 1), QColor(Qt::blue).rgba());
  EXPECT_EQ(image.pixel(7, 2), QColor(Qt::blue).rgba());
  // First column to the right of the child, which ends at x = 7.
  EXPECT_EQ(image.pixel(8, 1), QColor(Qt::red).rgba());
}

TEST(ControlBitmap, ScaledItemFillsTheScaledBitmap) {
  Block root(QSizeF(10, 5), Qt::red);
  auto* child = new Block(QSizeF(2, 2), Qt::blue, &root);
  child->setPos(8, 3);  // bottom-right corner

  // The factors differ per axis: 10 x 2.05 = 20.5 across and 5 x 3 = 15 down.
  const QImage image = MakeControlBitmapScaled(&root, QSizeF(2.05, 3));
  ASSERT_EQ(image.size(), QSize(20, 15));  // 20.5 -> 20 (halves to even)
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgba());
  EXPECT_EQ(image.pixel(19, 14), QColor(Qt::blue).rgba());
  // Over 20 x 15 pixels the child at (8, 3) begins at 8/10 of 20 = 16 and 3/5 of 15 = 9, so (16,
  // 9) is its first pixel and (15, 8) still belongs to the root.
  EXPECT_EQ(image.pixel(16, 9), QColor(Qt::blue).rgba());
  EXPECT_EQ(image.pixel(15, 8), QColor(Qt::red).rgba());
}

TEST(ControlBitmap, ClippingChildrenAndTransparentBackground) {
  QGraphicsRectItem root(0, 0, 8, 8);
  // QGraphicsRectItem adds half the pen width to its bounding rectangle; without a pen it is
  // exactly 8x8.
  root.setPen(Qt::NoPen);
  root.setFlag(QGraphicsItem::ItemClipsChildrenToShape);
  auto* child = new Block(QSizeF(8, 8), Qt::blue, &root);
  child->setPos(4, 4);  // half outside the parent

  const QImage image = MakeControlBitmap(&root);
  // The child reaches from 4 to 12 on both axes, yet the picture keeps the root's size and does
  // not grow to take it in.
  ASSERT_EQ(image.size(), QSize(8, 8));
  EXPECT_EQ(image.pixel(2, 2), 0u);  // no brush: stays transparent
  EXPECT_EQ(image.pixel(5, 5), QColor(Qt::blue).rgba());
}

TEST(ControlBitmap, WidgetWithChildren) {
  QWidget root;
  root.resize(20, 10);
  auto* child = new QWidget(&root);
  child->setGeometry(10, 0, 10, 10);
  // A child widget leaves its background unpainted unless autofill is on; the fill colour is the
  // palette's Window colour set below.
  child->setAutoFillBackground(true);
  QPalette pal = child->palette();
  pal.setColor(QPalette::Window, Qt::blue);
  child->setPalette(pal);

  const QImage plain = MakeControlBitmap(&root);
  ASSERT_EQ(plain.size(), QSize(20, 10));
  // The root's own background stays out of the picture, so it is transparent left of x = 10.
  EXPECT_EQ(qAlpha(plain.pixel(2, 2)), 0);
  EXPECT_EQ(plain.pixel(15, 5), QColor(Qt::blue).rgba());

  const QImage scaled = MakeControlBitmapScaled(&root, QSizeF(0.5, 0.5));
  ASSERT_EQ(scaled.size(), QSize(10, 5));
  // At half size the child covers x 5..9, so (8, 2) lies inside it and (1, 2) on the bare root.
  EXPECT_EQ(scaled.pixel(8, 2), QColor(Qt::blue).rgba());
  EXPECT_EQ(qAlpha(scaled.pixel(1, 2)), 0);
}

// Paints a frame 5 units beyond its control rectangle, which the snapshot leaves out.
class Outset : public QGraphicsItem, public ISizedControl {
 public:
  QSizeF ControlSize() const override { return {10, 6}; }
  // Runs from -5 to 15 across and from -5 to 11 down, five units more than the 10x6 control on
  // each side.
  QRectF boundingRect() const override { return QRectF(-5, -5, 20, 16); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    // Green goes down first and over the whole area, so a picture taken from the bounding
    // rectangle's corner would show green at (0, 0).
    p->fillRect(boundingRect(), Qt::green);
    p->fillRect(QRectF(0, 0, 10, 6), Qt::red);
  }
};

TEST(ControlBitmap, SizedControlIsCutToItsOwnRectangle) {
  Outset item;
  const QImage image = MakeControlBitmap(&item);
  ASSERT_EQ(image.size(), QSize(10, 6));
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgba());
  EXPECT_EQ(image.pixel(9, 5), QColor(Qt::red).rgba());
}

TEST(ControlBitmap, NothingToPaintGivesNullImage) {
  // A width of 0.4 rounds to 0, and one empty side is enough for a null image, whatever the
  // height.
  Block empty(QSizeF(0.4, 10), Qt::red);
  EXPECT_TRUE(MakeControlBitmap(&empty).isNull());
  // The casts choose the item or the widget overload; a bare nullptr would fit both.
  EXPECT_TRUE(MakeControlBitmap(static_cast<QGraphicsItem*>(nullptr)).isNull());
  EXPECT_TRUE(MakeControlBitmap(static_cast<QWidget*>(nullptr)).isNull());
  Block block(QSizeF(4, 4), Qt::red);
  // A factor of 0 on one axis leaves nothing to paint, although the block itself has a size.
  EXPECT_TRUE(MakeControlBitmapScaled(&block, QSizeF(0, 1)).isNull());
}

// A picture of a faded control is as faded as the control on screen: its own
// opacity counts and multiplies its children's; its parent's does not.
TEST(ControlBitmap, TheControlsOwnOpacityFadesItsPicture) {
  Block parent(QSizeF(20, 20), Qt::green);
  // If the parent counted, the red would come out at 0.5 x 0.3 = 0.15 instead of 0.3.
  parent.setOpacity(0.5);
  auto* faded = new Block(QSizeF(10, 4), Qt::red, &parent);
  faded->setOpacity(0.3);
  auto* child = new Block(QSizeF(2, 2), Qt::blue, faded);
  child->setPos(6, 1);
  child->setOpacity(0.5);

  const QImage image = MakeControlBitmap(faded);
  ASSERT_EQ(image.size(), QSize(10, 4));
  // The blue child at 0.3 x 0.5 lies over the red at 0.3.
  const struct {
    QPoint at;
    // Where two layers overlap, the upper alpha is added to what it lets through of the lower:
    // 0.15 + 0.3 x 0.85 = 0.405.
    double alpha;
    bool blue;
  } cases[] = {{{0, 0}, 0.3, false}, {{9, 3}, 0.3, false}, {{6, 1}, 0.15 + 0.3 * (1 - 0.15), true}};
  for (const auto& c : cases) {
    const QColor seen = QColor::fromRgba(image.pixel(c.at));
    // Two steps of 255 leave room for rounding to 8-bit channels.
    EXPECT_NEAR(seen.alphaF(), c.alpha, 2.0 / 255) << c.at.x() << "," << c.at.y();
    // Pure red has no blue at all, so a trace of it shows that the child was painted here.
    EXPECT_EQ(seen.blue() > 0, c.blue) << c.at.x() << "," << c.at.y();
  }
  // The scaled call has to apply the opacity as well; pixel (1, 1) lies in the item's first unit,
  // away from the blue child.
  EXPECT_NEAR(QColor::fromRgba(MakeControlBitmapScaled(faded, QSizeF(2, 2)).pixel(1, 1)).alphaF(), 0.3, 2.0 / 255);
}

}  // namespace
}  // namespace tavlo
