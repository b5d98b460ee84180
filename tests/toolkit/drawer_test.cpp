/*
 * Drives a group of drawer items with simulated clicks and compares the rectangles that result.
 * Group builds a 200 by 300 drawer group, counts its open events and hands out the item geometry
 * only after the animation has stopped, since rectangles read earlier could be in mid-movement. A
 * click on a closed title raises the event; opening by index does not. The last case looks at an
 * item outside a group.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "support/test_environment.h"
#include "toolkit/drawer.h"

using namespace tavlo;

namespace {

struct Group {
  TFeskDrawerGroup group;
  int opened = 0;
  explicit Group(int n) {
    group.resize(200, 300);
    for (int i = 0; i < n; ++i) group.AddItem(QStringLiteral("Item %1").arg(i), new QWidget);
    // The handler keeps this, so a Group must stay at the address where it was built.
    group.OnItemOpened = [this](QObject*) { ++opened; };
    group.show();
  }
  QList<QRect> Settled() {
    EXPECT_TRUE(test::WaitUntil([&] { return !group.Animating(); }));
    QList<QRect> v;
    for (auto* item : group.Items()) v << item->geometry();
    return v;
  }
  void ClickTitle(int i) { QTest::mouseClick(group.Items()[i]->Title(), Qt::LeftButton, {}, QPoint(50, 10)); }
};

}  // namespace

TEST(DrawerGroup, OpeningStacksTheOtherTitlesAndClosingStacksThemAtTheTop) {
  Group g(3);
  EXPECT_EQ(g.Settled(), (QList<QRect>{{0, 0, 200, 30}, {0, 30, 200, 30}, {0, 60, 200, 30}}));
  g.ClickTitle(1);
  EXPECT_EQ(g.opened, 1);
  EXPECT_TRUE(g.group.Items()[1]->IsOpen());
  // The open item gets what the other titles leave: 300 - 2 * 30 = 240, of which its own title
  // takes 30.
  EXPECT_EQ(g.Settled(), (QList<QRect>{{0, 0, 200, 30}, {0, 30, 200, 240}, {0, 270, 200, 30}}));
  // The content fills the open item below its title.
  EXPECT_EQ(g.group.Items()[1]->ContentTargetCtrl()->size(), QSize(200, 210));

  g.ClickTitle(0);
  EXPECT_EQ(g.opened, 2);
  EXPECT_FALSE(g.group.Items()[1]->IsOpen());
  EXPECT_EQ(g.Settled(), (QList<QRect>{{0, 0, 200, 240}, {0, 240, 200, 30}, {0, 270, 200, 30}}));

  // Closing the open item puts every title at the top at once.
  g.ClickTitle(0);
  EXPECT_FALSE(g.group.Animating());
  EXPECT_EQ(g.group.OpenItemIndex(), -1);
  EXPECT_EQ(g.Settled(), (QList<QRect>{{0, 0, 200, 30}, {0, 30, 200, 30}, {0, 60, 200, 30}}));

  // A settled layout follows the group's size.
  g.group.SetOpenItemIndex(2);
  g.Settled();
  g.group.resize(200, 400);
  // Item 2 starts below two titles, at 60, and gains the whole extra height: 400 - 60 = 340.
  EXPECT_EQ(g.group.Items()[2]->geometry(), QRect(0, 60, 200, 340));
}

TEST(DrawerGroup, OpenItemIndexOpensOneOrClosesAllWithoutEvent) {
  Group g(3);
  g.group.SetOpenItemIndex(2);
  EXPECT_EQ(g.group.OpenItemIndex(), 2);
  EXPECT_EQ(g.Settled(), (QList<QRect>{{0, 0, 200, 30}, {0, 30, 200, 30}, {0, 60, 200, 240}}));
  // Index 5 is past the last of the three items and closes the open one.
  g.group.SetOpenItemIndex(5);
  EXPECT_EQ(g.group.OpenItemIndex(), -1);
  EXPECT_EQ(g.opened, 0);

  Group single(1);
  single.ClickTitle(0);
  EXPECT_EQ(single.Settled(), (QList<QRect>{{0, 0, 200, 300}}));
}

TEST(DrawerTitle, ArrowAndTextSize) {
  TFeskDrawerItem item;
  EXPECT_EQ(item.TitleText(), "Title");
  EXPECT_EQ(item.height(), 20);
  // The fraction is cut off, not rounded: 12.7 gives 12.
  item.SetTitleTextSize(12.7);
  EXPECT_EQ(item.TitleTextSize(), 12);
  EXPECT_EQ(item.Title()->ArrowPath(), QPolygonF({QPointF(0, 0), QPointF(0, 5), QPointF(2.5, 2.5)}));
  item.SetIsOpen(true);
  EXPECT_EQ(item.Title()->ArrowPath(), QPolygonF({QPointF(0, 5), QPointF(5, 5), QPointF(5, 0)}));
  item.SetTitleHeight(25);
  EXPECT_EQ(item.height(), 25);
  EXPECT_EQ(item.Title()->height(), 25);
}
