/*
 * Checks where tab bars, an accordion and two window frames draw their items, and what they keep
 * when stored and read back. The usual path is to create a component through the fixture, set its
 * text, size or selection, render it, and only then read the item areas or pixels. Stored values
 * are tested by editing a copy of a component's XML node and reading it into a second component.
 * Expected rectangles are in the component's own coordinates and follow from its size, its row or
 * tab size and its borders.
 */
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <pugixml.hpp>

#include "components/basic/basic_kinds.h"
#include "components/layout/accordion_kind.h"
#include "components/layout/layout_kinds.h"
#include "components/layout/tab_bar_kinds.h"
#include "components/layout/window_frame_kinds.h"
#include "components/base/fesk_text_component.h"
#include "components/web/web_kinds.h"
#include "foundation/message_strs.h"
#include "foundation/url_helper.h"
#include "support/english_texts.h"
#include "support/test_environment.h"
#include "web_layout_kinds_fixture.h"

namespace tavlo::test {
namespace {

// Render hides the fixture's function of the same name, so pictures rendered from this class carry
// the "layout_" prefix.
class LayoutKinds : public WebLayoutKindsTest {
 protected:
  static QImage Render(TFeskComponent* com, const QString& name) {
    return WebLayoutKindsTest::Render(com, QStringLiteral("layout_") + name);
  }
  static const QRectF kEmpty;
};

// QRectF equality compares position as well as size, so an item that is not drawn must report a
// rectangle at the origin, not just one without width.
const QRectF LayoutKinds::kEmpty(0, 0, 0, 0);

TEST_F(LayoutKinds, TabsThatDoNotFitWhollyAreNotDrawnAndHaveNoArea) {
  auto* tabs = Create<TFeskTabBar>(QStringLiteral("Tab"));
  tabs->SetMultilineText(QStringLiteral("One,Two,Three"));
  // The first number is the value in force: each tab comes out 60 wide whatever its caption.
  TRange width(60, 0, 10000, 10);
  tabs->SetTabWidth(&width);
  tabs->SetSize(QSizeF(150, 120));
  Render(tabs, QStringLiteral("tabs_cut"));
  // Fixed width: every tab 60 wide, square tabs share their 1-pixel borders.
  EXPECT_EQ(Area(tabs, 0), QRectF(0, 0, 60, 18));
  // Shared borders make the step from tab to tab 60 - 1 = 59, so the tabs start at 0, 59 and 118.
  EXPECT_EQ(Area(tabs, 1), QRectF(59, 0, 60, 18));
  EXPECT_EQ(Area(tabs, 2), kEmpty);  // 118..178 passes the right edge
  // At 260 wide the third tab ends at 178 and fits, so it gets its area back without the text
  // being set again.
  tabs->SetSize(QSizeF(260, 120));
  Render(tabs, QStringLiteral("tabs_fixed"));
  EXPECT_EQ(Area(tabs, 2), QRectF(118, 0, 60, 18));
  // The interactive entry at the same index has to follow the tab's rectangle.
  EXPECT_EQ(tabs->InteractiveEntries()->Items(2)->Area().Coords, QRectF(118, 0, 60, 18));
}

TEST_F(LayoutKinds, LeanTabsOverlapByTenAndKeepTheirCaptionsLeft) {
  auto* tabs = Create<TFeskTabBar>(QStringLiteral("Tab"));
  tabs->SetMultilineText(QStringLiteral("A,B"));
  TRange width(60, 0, 10000, 10);
  tabs->SetTabWidth(&width);
  tabs->SetTabStyle(THoriTabBarTabStyle::csLean);
  tabs->SetTextColor(0xFF000000u);
  const QImage image = Render(tabs, QStringLiteral("tabs_lean"));
  EXPECT_EQ(Area(tabs, 1).left(), Area(tabs, 0).right() - 10);
  // The caption of the selected first tab is centred in its left 46 pixels.
  double sum = 0;
  // Averaging the x of the dark pixels gives the horizontal middle of the caption. The scan stays
  // inside the tab so that its outline does not count.
  int count = 0;
  for (int y = 2; y < 17; ++y) {
    for (int x = 2; x < 45; ++x) {
      if (qGray(image.pixel(x, y)) < 100) {
        sum += x;
        ++count;
      }
    }
  }
  // Ends the test before a division by zero when no caption was drawn.
  ASSERT_GT(count, 0);
  // The expected middle is 23. A caption centred over all 60 pixels would lie near 30, outside the
  // tolerance of 2.5.
  EXPECT_NEAR(sum / count, (60 - 14) / 2.0, 2.5);
}

TEST_F(LayoutKinds, StoredRadiusIsHeldToHalfTheTabHeight) {
  auto* tabs = Create<TFeskTabBar>(QStringLiteral("Tab"));
  pugi::xml_document doc;
  // The stored values are edited in a copy, so the node that came from the first component stays
  // as it was.
  doc.append_copy(tabs->GetXmlNode());
  pugi::xml_node node = doc.first_child();
  node.append_child("radius").text().set("9");
  node.append_child("tabHeight").text().set("10");
  auto* back = Create<TFeskTabBar>(QStringLiteral("Tab"));
  back->ComXMLToProperty(node);
  // Half of the stored height 10 is 5, so 9 is cut to 5. Tabs are 18 high by default, and a limit
  // taken from that height would have let 9 through; the limit must come from the height read with
  // the radius.
  EXPECT_EQ(back->Radius()->Value, 5);
  EXPECT_EQ(back->Radius()->Max, 5);
  EXPECT_EQ(back->TabHeight()->Value, 10);
}

TEST_F(LayoutKinds, TheSelectedTabOpensIntoTheBody) {
  for (const TVertDirection direction : {TVertDirection::VdTop, TVertDirection::VdBottom}) {
    auto* tabs = Create<TFeskTabBar>(QStringLiteral("Tab"));
    tabs->SetMultilineText(QStringLiteral("One,Two"));
    TRange width(60, 0, 10000, 10);
    tabs->SetTabWidth(&width);
    tabs->SetHTabDirection(direction);
    // The border is hidden but its colour is still set, because the line beside the tabs is drawn
    // in that colour even without a border.
    tabs->SetBorderVisible(false);
    tabs->SetBorderColor(0xFFFF0000u);
    tabs->SetSelectedIndex(0);
    const QImage image = Render(tabs, QStringLiteral("tabs_open_%1").arg(static_cast<int>(direction)));
    // The line next to the tabs is drawn, except under the selected tab.
    const int lineY = direction == TVertDirection::VdTop ? 18 : 120 - 18 - 1;
    // The two tabs cover 0 to 119, so x = 200 lies past both, 90 in the second and 30 in the
    // first.
    EXPECT_EQ(image.pixel(200, lineY), 0xFFFF0000u) << static_cast<int>(direction);
    EXPECT_EQ(image.pixel(90, lineY), 0xFFFF0000u);  // under the second tab
    EXPECT_EQ(image.pixel(30, lineY), 0xFFFFFFFFu);  // under the selected one
  }
}

// One scan matters because two replacements in a row could read their own output: an escaped \\r
// turned into \r by the first would become a line break in the second.
TEST_F(LayoutKinds, VerticalTabCaptionsDecodeTheirLineBreaksInOneScan) {
  // Literals here double each backslash. The text \r or \R gives a line break, and \\r gives a
  // plain \r. In the last case three backslashes stand before the r: the first starts no escape
  // and stays, the other two with the r give \r, so two backslashes and the r remain. A lone
  // backslash is kept.
  const QList<QPair<QString, QString>> cases{
      {"a\\rb", "a\r\nb"},  {"a\\Rb", "a\r\nb"}, {"a\\\\rb", "a\\rb"},
      {"~~~&ebsp&~~~", "~~~&ebsp&~~~"}, {"", ""}, {"\\", "\\"}, {"x\\\\\\r", "x\\\\r"},
  };
  for (const auto& [item, caption] : cases) {
    EXPECT_EQ(TFeskVerticalTabBar::DecodeItemText(item), caption) << item.toStdString();
  }
}

TEST_F(LayoutKinds, VerticalCaptionsTurnAQuarterTowardTheBody) {
  auto* tabs = Create<TFeskVerticalTabBar>(QStringLiteral("VerticalTabBar"));
  tabs->SetMultilineText(QStringLiteral("One,Two"));
  tabs->SetTabDirection(TDirection::SmVert);
  ASSERT_EQ(tabs->TabList().size(), 2);
  for (const auto& [direction, angle] : QList<QPair<THoriDirection, qreal>>{{THoriDirection::HdLeft, -90},
                                                                             {THoriDirection::HdRight, 90}}) {
    tabs->SetVTabDirection(direction);
    Render(tabs, QStringLiteral("vtabs_%1").arg(static_cast<int>(direction)));
    const TTabCaption* caption = tabs->TabList()[0];
    const QRectF tab = Area(tabs, 0);
    EXPECT_EQ(caption->rotation(), angle);
    // A quarter turn swaps width and height, so the caption is as wide as the tab is high. To
    // cover the tab, its position has to be the tab's bottom-left corner at -90 and its top-right
    // corner at 90.
    EXPECT_EQ(caption->Size(), QSizeF(tab.height(), tab.width()));
    // Turned about its top-left, the caption covers the tab.
    EXPECT_EQ(caption->mapRectToParent(caption->LocalRect()), tab);
    EXPECT_FALSE(caption->HitTest());
  }
  tabs->SetTabDirection(TDirection::SmHori);
  Render(tabs, QStringLiteral("vtabs_hori"));
  // Going back to horizontal captions must undo the earlier turn, not only stop turning new ones.
  EXPECT_EQ(tabs->TabList()[1]->rotation(), 0);
  EXPECT_EQ(tabs->TabList()[1]->mapRectToParent(tabs->TabList()[1]->LocalRect()), Area(tabs, 1));
  EXPECT_TRUE(InvalidComOverRightRule(tabs));
  // The text is split at the comma and each item decoded, so the line break stays inside the first
  // caption.
  tabs->SetMultilineText(QStringLiteral("a\\rb,c"));
  EXPECT_EQ(tabs->TabList()[0]->Text, QStringLiteral("a\r\nb"));
  // Setting fewer items must also remove the captions left over.
  tabs->SetMultilineText(QStringLiteral("x"));
  EXPECT_EQ(tabs->TabList().size(), 1);
}

TEST_F(LayoutKinds, TheResizeTimerDiesWithTheComponent) {
  // Outside any group, so that freeing it touches nothing else.
  auto tabs = std::make_unique<TFeskVerticalTabBar>(nullptr, QStringLiteral("VerticalTabBar"), &worker, -1);
  tabs->AfterConstruction();
  tabs->SetSize(QSizeF(220, 240));
  ASSERT_TRUE(tabs->ResizeTimer()->isActive());
  // QPointer becomes null when its object is destroyed. A null pointer right after the reset shows
  // that the running timer went with its owner and cannot fire later.
  QPointer<QTimer> timer(tabs->ResizeTimer());
  tabs.reset();
  EXPECT_TRUE(timer.isNull());
}

TEST_F(LayoutKinds, AccordionPutsTheHeadersAfterTheOpenOneAtTheBottom) {
  auto* accordion = Create<TFeskAccordion>(QStringLiteral("Accordion"));
  EXPECT_EQ(accordion->ItemHeight(), 29);
  accordion->SetSize(QSizeF(150, 245));
  accordion->SetSelectedIndex(1);
  ASSERT_EQ(accordion->Items().size(), 6);
  Render(accordion, QStringLiteral("accordion_open"));
  EXPECT_EQ(Area(accordion, 0), QRectF(1, 1, 148, 29));
  EXPECT_EQ(Area(accordion, 1), QRectF(1, 30, 148, 29));
  // The sub-item's row starts at 30 + 29 = 59 and is inset by a pixel above and below: top 60,
  // height 29 - 2 = 27.
  EXPECT_EQ(Area(accordion, 2), QRectF(1, 60, 148, 27));
  EXPECT_EQ(Area(accordion, 4).top(), 186);
  EXPECT_EQ(Area(accordion, 5).top(), 215);
  EXPECT_EQ(Area(accordion, 5).bottom(), 244);

  // With nothing open the four headers follow each other in steps of 29, and the sub-items have no
  // area.
  accordion->SetSelectedIndex(-1);
  Render(accordion, QStringLiteral("accordion_closed"));
  EXPECT_EQ(Area(accordion, 0).top(), 1);
  EXPECT_EQ(Area(accordion, 1).top(), 30);
  EXPECT_EQ(Area(accordion, 2), kEmpty);
  EXPECT_EQ(Area(accordion, 4).top(), 59);
  EXPECT_EQ(Area(accordion, 5).top(), 88);

  // A leading "-" marks a sub-item. One that stands before the first header belongs to none, so it
  // is not drawn even when it is the selected index.
  accordion->SetMultilineText(QStringLiteral("-early\nHead\n-sub"));
  accordion->SetSelectedIndex(0);
  Render(accordion, QStringLiteral("accordion_early"));
  EXPECT_EQ(Area(accordion, 0), kEmpty);

  accordion->SetMultilineText(QStringLiteral("A\nB\nC\nD\nE"));
  accordion->SetSelectedIndex(-1);
  accordion->SetSize(QSizeF(150, 70));
  Render(accordion, QStringLiteral("accordion_short"));
  EXPECT_EQ(Area(accordion, 0), QRectF(1, 1, 148, 29));
  // The fourth header would start at 1 + 3 * 29 = 88, below the height of 70.
  EXPECT_EQ(Area(accordion, 3), kEmpty);
  EXPECT_EQ(Area(accordion, 4), kEmpty);
}

TEST_F(LayoutKinds, StoredAccordionRowHeightOfZeroReadsAsTwentyNine) {
  auto* accordion = Create<TFeskAccordion>(QStringLiteral("Accordion"));
  for (const char* stored : {"0", "-4"}) {
    pugi::xml_document doc;
    doc.append_copy(accordion->GetXmlNode());
    pugi::xml_node node = doc.first_child();
    node.append_child("itemHeight").text().set(stored);
    auto* back = Create<TFeskAccordion>(QStringLiteral("Accordion"));
    back->ComXMLToProperty(node);
    // A row height of zero or less cannot lay out rows, so reading replaces it with the default.
    EXPECT_EQ(back->ItemHeight(), 29) << stored;
    Render(back, QStringLiteral("accordion_zero"));
  }
}

TEST_F(LayoutKinds, InPreviewAPressReleasedOverAnotherAccordionItemSelectsNothing) {
  auto* accordion = Create<TFeskAccordion>(QStringLiteral("Accordion"));
  accordion->SetBounds(QRectF(20, 20, 150, 245));
  accordion->SetSelectedIndex(-1);
  QGraphicsView view(&scene);
  view.setSceneRect(0, 0, 375, 667);
  view.resize(420, 720);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  root->SetIsEditing(true);
  worker.platform = TFeskPlatform::MtWeb;
  worker.isPreview = true;
  accordion->SetIsPreview(true);
  Render(accordion, QStringLiteral("accordion_preview"));
  // Mouse events go to the viewport, so scene points are mapped first. The accordion starts at y =
  // 20, and with all headers closed the fourth lies three rows of 29 below the first.
  const QPoint first = view.mapFromScene(QPointF(60, 20 + 15));
  const QPoint fourth = view.mapFromScene(QPointF(60, 20 + 3 * 29 + 15));
  // Press and release on different headers must leave the selection at -1; only the second pair,
  // both on the same header, selects.
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, first);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, fourth);
  EXPECT_EQ(accordion->SelectedIndex(), -1);
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, fourth);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, fourth);
  EXPECT_EQ(accordion->SelectedIndex(), 5);  // the fourth header: the sub-items are closed
}

TEST_F(LayoutKinds, TitleWindowPlacesItsButtonsFromTheRight) {
  auto* window = Create<TFeskTitleWindow>(QStringLiteral("TitleWindow"));
  window->SetShowMin(true);
  window->SetShowMax(true);
  window->SetShowClose(true);
  window->SetBorderVisible(false);
  const QImage image = Render(window, QStringLiteral("title_window"));
  const QList<QRectF>& buttons = window->ButtonRects();
  ASSERT_EQ(buttons.size(), 3);
  // The list runs from right to left: the lefts are 434, 416 and 400, with gaps of 6. The 12-pixel
  // button starts one pixel higher, so all three share the middle line y = 15.
  EXPECT_EQ(buttons[0], QRectF(450 - 6 - 10, 10, 10, 10));  // close
  EXPECT_EQ(buttons[1], QRectF(buttons[0].left() - 6 - 12, 9, 12, 12));  // maximise
  EXPECT_EQ(buttons[2], QRectF(buttons[1].left() - 6 - 10, 10, 10, 10));  // minimise
  EXPECT_EQ(image.pixel(200, 10), 0xFFDDDDDDu);
  EXPECT_EQ(image.pixel(200, 390), 0xFFDDDDDDu);
  // A bottom height of 0 removes the lower strip, and the probe at y = 390 turns from grey to
  // white.
  TRange none(0, 0, 40, 1);
  window->SetBottomHeight(&none);
  const QImage flat = Render(window, QStringLiteral("title_window_flat"));
  EXPECT_EQ(flat.pixel(200, 390), 0xFFFFFFFFu);
}

TEST_F(LayoutKinds, BrowserWindowShowsTitleAndAddressButNoThirdLine) {
  auto* browser = Create<TFeskBrowserWindow>(QStringLiteral("BrowserWindow"));
  EXPECT_EQ(browser->MultilineText(),
            MessageStrs()[TFeskMessageID::msgComDefaultTextBrowser] + "\r\n" + TURLHelper::URLs().FHomePage);
  // The first line is the title and the second the address, so a single line leaves the address
  // rectangle empty.
  browser->SetMultilineText(QStringLiteral("Only"));
  Render(browser, QStringLiteral("browser_one_line"));
  EXPECT_FALSE(browser->TitleRect().isEmpty());
  EXPECT_TRUE(browser->AddressRect().isEmpty());
  browser->SetMultilineText(QStringLiteral("Title\nhttps://example.org\nthird"));
  const QImage image = Render(browser, QStringLiteral("browser"));
  EXPECT_EQ(browser->AddressRect(), QRectF(QPointF(148, 42), QPointF(450 - 38, 60)));
  EXPECT_EQ(browser->Lines().size(), 3);
  // Nothing of the third line anywhere below the address field's band.
  int dark = 0;
  // The address field ends at y = 60; the scan starts below it and keeps off the frame's sides.
  for (int y = 70; y < 370; ++y) {
    for (int x = 5; x < 440; ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
  }
  EXPECT_EQ(dark, 0);
}


// Links and entries belong to the text's items, not to what is drawn. Rebuilding them from the
// visible items would lose the target page and the event set here.
TEST_F(LayoutKinds, ShrunkUntilAnItemIsNotDrawnItKeepsItsLinkAndEntry) {
  for (const char* type : {"List", "Tab", "Accordion"}) {
    SCOPED_TRACE(type);
    auto* com = Create<TFeskTextComponent>(QString::fromLatin1(type));
    // A tab bar splits its text at commas, the other two kinds at line breaks.
    com->SetMultilineText(QString::fromLatin1(type) == QLatin1String("Tab") ? QStringLiteral("One,Two")
                                                                          : QStringLiteral("One\nTwo"));
    ASSERT_EQ(com->Links()->Count(), 2);
    com->Links()->Items(1)->SetTargetPageID(QStringLiteral("PAGE-2"));
    com->InteractiveEntries()->Items(1)->CreateNewTarget(QStringLiteral("atClick"), com->ID(), true);
    com->SetSize(QSizeF(10, 10));
    Render(com, QStringLiteral("shrunk"));
    EXPECT_EQ(Area(com, 1), kEmpty);
    EXPECT_EQ(com->InteractiveEntries()->Items(1)->Area().Coords, kEmpty);
    // The shrunken state is the one stored and read, so the second item's link and entry have to
    // be written although its area is empty.
    auto* back = static_cast<TFeskTextComponent*>(ReadBack(com));
    ASSERT_EQ(back->Links()->Count(), 2);
    EXPECT_EQ(back->Links()->Items(1)->TargetPageID(), QStringLiteral("PAGE-2"));
    ASSERT_EQ(back->InteractiveEntries()->GetCount(), 2);
    EXPECT_NE(back->InteractiveEntries()->Items(1)->Data()->GetEvent(QStringLiteral("atClick")), nullptr);
    back->SetSize(QSizeF(260, 245));
    Render(back, QStringLiteral("grown"));
    EXPECT_FALSE(Area(back, 1).isEmpty());
  }
}


TEST_F(LayoutKinds, InnerRectanglesForSnappingKeepThePageEditorsMargin) {
  worker.snapAlignMargin = 10;
  auto* tabs = Create<TFeskTabBar>(QStringLiteral("Tab"));
  EXPECT_EQ(tabs->GetSnapAlignInnerRect(), QRectF(10, 10, 240, 100));
  auto* window = Create<TFeskTitleWindow>(QStringLiteral("TitleWindow"));
  // The margin of 10 counts from the area inside the frame: its top edge is 30 and its bottom edge
  // 376, while the sides are the window's own 0 and 450.
  EXPECT_EQ(window->GetSnapAlignInnerRect(), QRectF(QPointF(10, 40), QPointF(440, 366)));
  auto* browser = Create<TFeskBrowserWindow>(QStringLiteral("BrowserWindow"));
  EXPECT_EQ(browser->GetSnapAlignInnerRect(), QRectF(QPointF(12, 83), QPointF(438, 361)));
  // The margin is read at each call, so the tab bar created under 10 follows the change to 0.
  worker.snapAlignMargin = 0;
  EXPECT_EQ(tabs->GetSnapAlignInnerRect(), tabs->LocalRect());
}

}  // namespace
}  // namespace tavlo::test
