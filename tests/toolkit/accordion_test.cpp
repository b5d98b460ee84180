/*
 * Builds accordions from plain fixed-height widgets and compares section positions and heights
 * with hand-made sums, in which each section bar counts 26 pixels. Sections are added first,
 * ReCalcLayout then places them, and only after that are geometry or mouse reactions read. The
 * last test sends simulated mouse input to a bar and counts calls of OnExpandChange.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "support/test_environment.h"
#include "toolkit/accordion.h"

using namespace tavlo;

namespace {
QWidget* Block(int height) {
  auto* w = new QWidget;
  w->resize(180, height);
  return w;
}
}  // namespace

TEST(Accordion, SectionsStackWithOnlyTheLastMarked) {
  TLsAccordion accordion;
  const int contents[] = {40, 120, 60};
  for (int h : contents) {
    accordion.AddAccordionItem(QStringLiteral("Section %1").arg(h), false)->AddControl(Block(h));
  }
  accordion.ReCalcLayout();
  const auto& items = accordion.Items();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->y(), 0);
  EXPECT_EQ(items[1]->y(), 26 + 40);
  // The bars and contents above add up: 26 + 40 + 26 + 120 = 212.
  EXPECT_EQ(items[2]->y(), 26 + 40 + 26 + 120);
  EXPECT_FALSE(items[1]->IsLast());
  EXPECT_TRUE(items[2]->IsLast());
  EXPECT_EQ(accordion.height(), 3 * 26 + 40 + 120 + 60);
  EXPECT_EQ(items[1]->GetNext(), items[2]);
  EXPECT_EQ(items[0]->GetPrior(), nullptr);

  QImage image(accordion.size(), QImage::Format_ARGB32);
  accordion.render(&image);
  image.save(test::OutputFolder() + QStringLiteral("/accordion.png"));
}

TEST(Accordion, CollapseExpandHeightsAndTheContentGap) {
  TLsAccordion accordion;
  accordion.ItemContentGap = 4;
  TLsAccordionItem* item = accordion.AddAccordionItem(QStringLiteral("Text"), true);
  item->AddControl(Block(120));
  accordion.ReCalcLayout();
  item->SetIsExpand(false);
  // SetIsExpand changes the height at once; no ReCalcLayout runs between these checks.
  EXPECT_EQ(item->height(), 26);
  item->SetIsExpand(true);
  EXPECT_EQ(item->height(), 146);
  accordion.ReCalcLayout();
  // The gap moves the content down to 26 + 4 = 30 but is not added to the height, which stays 26 +
  // 120 = 146.
  EXPECT_EQ(item->Content()->y(), 30);
  EXPECT_EQ(item->height(), 146);

  TLsAccordionItem* hidden = accordion.AddAccordionItem(QStringLiteral("Empty"), false);
  QWidget* only = Block(50);
  hidden->AddControl(only);
  // With its only control hidden, a section gives up its bar too and takes no height.
  only->hide();
  accordion.ReCalcLayout();
  EXPECT_EQ(hidden->height(), 0);
}

TEST(Accordion, MouseTogglesOnlyByButtonOrDoubleClickAndCodeRaisesNothing) {
  TLsAccordion accordion;
  accordion.resize(200, 10);
  TLsAccordionItem* item = accordion.AddAccordionItem(QStringLiteral("Fill"), false);
  item->AddControl(Block(80));
  accordion.ReCalcLayout();
  accordion.show();
  int events = 0;
  // Starts as true so that the false expected after the collapse has to come from the callback.
  bool lastState = true;
  accordion.OnExpandChange = [&](QObject* sender, bool isExpand, TLsAccordionItem* current) {
    EXPECT_EQ(sender, &accordion);
    EXPECT_EQ(current, item);
    lastState = isExpand;
    ++events;
  };
  TLsAccordionItemBar* bar = item->Bar();
  QImage paint(bar->size(), QImage::Format_ARGB32);
  bar->render(&paint);  // the button rectangle is known once painted
  const QPoint title(100, 13);
  QTest::mouseClick(bar, Qt::LeftButton, {}, title);
  EXPECT_EQ(events, 0);
  QTest::mouseDClick(bar, Qt::LeftButton, {}, title);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(lastState);
  EXPECT_EQ(accordion.height(), 26);
  const QPoint nearButton = bar->ButtonRect().center().toPoint() + QPoint(8, 0);
  QTest::mouseClick(bar, Qt::LeftButton, {}, nearButton);
  EXPECT_EQ(events, 2);
  EXPECT_TRUE(lastState);
  // Setting the state from code raises no event, so the count stays at 2.
  item->SetIsExpand(false);
  EXPECT_EQ(events, 2);
}
