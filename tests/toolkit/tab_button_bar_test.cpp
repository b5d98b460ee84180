/*
 * Exercises the tab bar from building tabs out of text or item data to selection, scrolling, icons
 * and painting. Tabs share the width evenly in the default setup; in the classic style they keep a
 * set width and scroll between arrow buttons, with a menu for the overflow. The event log records
 * callbacks in order, because a click on a new tab must report selection, change and click in that
 * sequence. The last test lets callbacks replace the tabs in the middle of a click.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include "support/test_environment.h"
#include "toolkit/speed_button.h"
#include "toolkit/tab_button_bar.h"

using namespace tavlo;

namespace {

// Writes the bar's callbacks as strings into one list, so a test can compare both their number and
// their order. The callbacks keep this, so the log must stay in place while the bar can still
// raise events.
struct EventLog {
  QStringList entries;
  void Attach(TLsTabButtonBar& bar) {
    bar.OnSelected = [this](QObject*, int i) { entries << QStringLiteral("selected %1").arg(i); };
    bar.OnChange = [this](QObject*) { entries << QStringLiteral("change"); };
    bar.OnItemClick = [this](QObject* sender, QObject* data) {
      const auto* tab = qobject_cast<TLsTabButton*>(sender);
      // A tab without a data object leaves the name empty, so its entry ends in a space, as in
      // "click a ".
      entries << QStringLiteral("click %1 %2").arg(tab ? tab->Text() : QString(), data ? data->objectName() : QString());
    };
  }
};

QList<int> Lefts(const TLsTabButtonBar& bar) {
  QList<int> v;
  for (auto* t : bar.Items()) v << t->x();
  return v;
}

// Sends one wheel event to the widget; 120 is one notch, and a negative delta moves on to later
// tabs.
void Wheel(QWidget* w, int delta) {
  QWheelEvent e(QPointF(150, 10), w->mapToGlobal(QPointF(150, 10)), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(TabButtonBar, BuildsEvenTabsFromTextAndSelectsTheFirstOnce) {
  TLsTabButtonBar bar;
  bar.resize(300, 30);
  EventLog log;
  // Attached before the text is set, since building the tabs already selects the first one and
  // reports it.
  log.Attach(bar);
  bar.SetText(QStringLiteral("a,b,c"));
  ASSERT_EQ(bar.Items().size(), 3);
  EXPECT_EQ(Lefts(bar), (QList<int>{0, 100, 200}));
  EXPECT_EQ(bar.Items()[2]->width(), 100);
  EXPECT_EQ(bar.SelectedIndex(), 0);
  EXPECT_TRUE(bar.Items()[0]->Selected());
  EXPECT_EQ(log.entries, (QStringList{"selected 0", "change"}));

  // The same text again must not report a second selection, so the log stays at two entries.
  bar.SetText(QStringLiteral("a,b,c"));
  EXPECT_EQ(log.entries.size(), 2);

  // Floor of the width per tab; the last pixel column stays empty.
  bar.show();
  // Qt holds back the resize event of a hidden widget, so the bar is shown first. 100 / 3 gives
  // 33, and the tabs end at 99.
  bar.resize(100, 30);
  EXPECT_EQ(Lefts(bar), (QList<int>{0, 33, 66}));
  EXPECT_EQ(bar.Items()[2]->width(), 33);

  // Spaces do not split; a quoted part keeps its comma.
  bar.SetText(QStringLiteral("one two,\"x,y\",z"));
  ASSERT_EQ(bar.Items().size(), 3);
  EXPECT_EQ(bar.Items()[0]->Text(), "one two");
  EXPECT_EQ(bar.Items()[1]->Text(), "x,y");
}

TEST(TabButtonBar, ClicksRaiseSelectionOnlyForANewTab) {
  TLsTabButtonBar bar;
  bar.resize(300, 30);
  bar.SetText(QStringLiteral("a,b,c"));
  bar.show();
  EventLog log;
  log.Attach(bar);
  // Tab 0 was selected when the text was set, so clicking it reports the click alone.
  QTest::mouseClick(bar.Items()[0], Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(log.entries, (QStringList{"click a "}));
  log.entries.clear();
  QTest::mouseClick(bar.Items()[2], Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(log.entries, (QStringList{"selected 2", "change", "click c "}));
  EXPECT_EQ(bar.SelectedItem(), bar.Items()[2]);
  EXPECT_FALSE(bar.Items()[0]->Selected());
}

TEST(TabButtonBar, EmptyBarAndItemListsWithCommas) {
  TLsTabButtonBar bar;
  bar.resize(300, 30);
  EventLog log;
  log.Attach(bar);
  // Without tabs no index is valid: the selection stays at -1 and nothing is reported.
  bar.SetSelectedIndex(0);
  bar.SetSelectedIndex(5);
  EXPECT_EQ(bar.SelectedIndex(), -1);
  EXPECT_TRUE(log.entries.isEmpty());

  QObject first, second;
  first.setObjectName(QStringLiteral("first"));
  second.setObjectName(QStringLiteral("second"));
  // These texts hold the very characters that SetText treats as separator and quote. Each item
  // must still become exactly one tab with its text unchanged, and keep its own data object.
  bar.SetDataProvider({TItemData(QStringLiteral("x,y"), &first), TItemData(QStringLiteral("say \"hi\""), &second),
                       TItemData(QStringLiteral("plain"))});
  ASSERT_EQ(bar.Items().size(), 3);
  EXPECT_EQ(bar.Items()[0]->Text(), "x,y");
  EXPECT_EQ(bar.Items()[1]->Text(), "say \"hi\"");
  EXPECT_EQ(bar.Items()[1]->TagObject(), &second);
  EXPECT_EQ(bar.Items()[2]->TagObject(), nullptr);
  EXPECT_EQ(bar.GetItemWithMousePoint(50, 10), &first);
  // x 150 falls in the second tab, but y 40 lies below the 30 pixel high bar, so there is no item.
  EXPECT_EQ(bar.GetItemWithMousePoint(150, 40), nullptr);

  bar.SetSelectedIndex(99);
  // Too high an index is clamped to the last tab when there are tabs; on the empty bar above it
  // was ignored.
  EXPECT_EQ(bar.SelectedIndex(), 2);
  bar.SetText(QString());
  EXPECT_TRUE(bar.Items().isEmpty());
  EXPECT_EQ(bar.SelectedItem(), nullptr);
}

TEST(TabButtonBar, ClassicStyleScrollsOneTabAtATimeAndClampsTheStart) {
  TLsTabButtonBar bar;
  bar.resize(300, 30);
  bar.SetStyle(TLsTabButtonBarStyle::tsOld);
  bar.SetShowAllItems(false);
  bar.SetItemWidth(80);
  bar.SetText(QStringLiteral("t0,t1,t2,t3,t4,t5,t6,t7,t8,t9"));
  bar.show();
  ASSERT_NE(bar.LeftButton(), nullptr);
  EXPECT_TRUE(bar.LeftButton()->isVisible());
  EXPECT_TRUE(bar.RightButton()->isVisible());
  EXPECT_TRUE(bar.MenuButton()->isVisible());
  EXPECT_EQ(bar.MenuButton()->geometry(), QRect(270, 0, 30, 30));
  // The menu button takes the last 30 pixels and the right arrow the 30 before it: 300 - 30 - 30 =
  // 240.
  EXPECT_EQ(bar.RightButton()->x(), 240);
  // From x 30 two 80 px tabs overlapping by a pixel fit before 240.
  EXPECT_EQ(bar.Items()[0]->x(), 30);
  // The second tab starts at 30 + 80 - 1 = 109 and ends at 189. A third would run from 188 to 268,
  // past the arrow at 240, so it is hidden.
  EXPECT_EQ(bar.Items()[1]->x(), 109);
  EXPECT_TRUE(bar.Items()[1]->isVisible());
  EXPECT_FALSE(bar.Items()[2]->isVisible());

  Wheel(&bar, -120);
  EXPECT_EQ(bar.StartIndex(), 1);
  EXPECT_FALSE(bar.Items()[0]->isVisible());
  Wheel(&bar, 120);
  EXPECT_EQ(bar.StartIndex(), 0);
  QTest::mouseClick(bar.RightButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(bar.StartIndex(), 1);
  QTest::mouseClick(bar.LeftButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(bar.StartIndex(), 0);
  // Already at the first tab, so another step back changes nothing.
  QTest::mouseClick(bar.LeftButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(bar.StartIndex(), 0);

  // 300 - 3 x 30 = 210 holds tabs 9 and 8 only: the start never passes 8.
  bar.SetStartIndex(50);
  EXPECT_EQ(bar.StartIndex(), 8);
  EXPECT_TRUE(bar.Items()[9]->isVisible());
  // The wheel obeys the same upper limit as SetStartIndex.
  Wheel(&bar, -120);
  EXPECT_EQ(bar.StartIndex(), 8);
  bar.SetStartIndex(-3);
  EXPECT_EQ(bar.StartIndex(), 0);

  // Pressing a scroll button starts the repeat; releasing it ends it.
  QTest::mousePress(bar.RightButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(bar.AutoScrolling());
  QTest::mouseRelease(bar.RightButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(bar.AutoScrolling());

  // Choosing a hidden tab in the overflow menu selects it and scrolls it into view.
  ASSERT_NE(bar.PopupMenu(), nullptr);
  // The menu lists all ten tabs, not just the hidden ones.
  ASSERT_EQ(bar.PopupMenu()->actions().size(), 10);
  bar.PopupMenu()->actions()[6]->trigger();
  EXPECT_EQ(bar.SelectedIndex(), 6);
  EXPECT_TRUE(bar.Items()[6]->isVisible());
}

TEST(TabButtonBar, IconOnlyNeedsAnIcon) {
  TLsTabButtonBar bar;
  bar.resize(200, 30);
  QPixmap icon(16, 16);
  icon.fill(Qt::red);
  // Adding to the returned list cannot notify the bar by itself, so the icon goes in before
  // SetText builds the tabs. Only the first tab gets one.
  bar.IconItems() << icon;
  bar.SetText(QStringLiteral("with,without"));
  bar.SetIsIconOnly(true);
  EXPECT_TRUE(bar.Items()[0]->ImageVisible());
  EXPECT_FALSE(bar.Items()[0]->TextVisible());
  // A tab without an icon keeps its text, or it would be blank in icon-only mode.
  EXPECT_TRUE(bar.Items()[1]->TextVisible());
  EXPECT_FALSE(bar.Items()[1]->ImageVisible());
  bar.SetIsIconOnly(false);
  EXPECT_TRUE(bar.Items()[0]->TextVisible());
  // Outside icon-only mode the picture is hidden even where the tab has one.
  EXPECT_FALSE(bar.Items()[0]->ImageVisible());
}

TEST(TabButtonBar, FlatStylePaintsLinesInTheSelectionColour) {
  TLsTabButtonBar bar;
  bar.resize(200, 30);
  bar.SetStyle(TLsTabButtonBarStyle::tsFlat);
  bar.SetSelColor(0xFFE0E0E0);
  bar.SetText(QStringLiteral(",")); // two tabs without text
  const QImage img = bar.grab().toImage();
  const QRgb sel = qRgb(0xE0, 0xE0, 0xE0);
  // Each of the two tabs is 100 wide, so x 50 and 150 are their middles. Row 29 is the last of the
  // 30 rows. With no text, no glyph can cover the sampled pixels.
  EXPECT_EQ(img.pixel(50, 29), sel);   // bottom line under every tab
  EXPECT_EQ(img.pixel(150, 29), sel);
  EXPECT_EQ(img.pixel(50, 27), sel);   // underline of the selected tab
  EXPECT_NE(img.pixel(150, 27), sel);
}

TEST(TabButtonBar, AHandlerThatReplacesTheTabsDuringAClickLeavesTheClickedTabAliveUntilTheEventEnds) {
  // Each handler rebuilds the bar while the clicked tab is still handling its
  // mouse release; the tab must outlive that release.
  struct Case {
    const char* name;
    int clicked;  // index of the clicked tab
    // Hooks the given rebuild function into one of the bar's callbacks, a different one in each
    // case.
    std::function<void(TLsTabButtonBar&, std::function<void()>)> attach;
  };
  const QList<Case> cases = {
      {"selection", 1,
       [](TLsTabButtonBar& bar, std::function<void()> rebuild) {
         bar.OnSelected = [rebuild](QObject*, int i) {
           // The rebuild selects tab 0 of the new set and so calls this again with 0; the test for
           // 1 keeps it from rebuilding twice.
           if (i == 1) rebuild();
         };
       }},
      {"change", 2,
       [](TLsTabButtonBar& bar, std::function<void()> rebuild) {
         bar.OnChange = [&bar, rebuild](QObject*) {
           // The same guard for the change callback: after the rebuild the selected index is 0, no
           // longer 2.
           if (bar.SelectedIndex() == 2) rebuild();
         };
       }},
      {"click on the selected tab", 0,
       [](TLsTabButtonBar& bar, std::function<void()> rebuild) {
         // Tab 0 is already selected, so the click raises no selection or change, and this
         // callback is the only one to run.
         bar.OnItemClick = [rebuild](QObject*, QObject*) { rebuild(); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLsTabButtonBar bar;
    bar.resize(300, 30);
    QObject data;
    bar.SetDataProvider({TItemData(QStringLiteral("a"), &data), TItemData(QStringLiteral("b"), &data),
                         TItemData(QStringLiteral("c"), &data)});
    bar.show();
    QPointer<TLsTabButton> clicked = bar.Items()[c.clicked];
    bool aliveInHandler = false;
    int rebuilds = 0;
    c.attach(bar, [&] {
      // Attempts are counted before the early return, so the later check for 1 also fails if a
      // callback asks for a second rebuild.
      if (rebuilds++ > 0) return;
      bar.SetText(QStringLiteral("x,y"));
      // Right after the rebuild the old tab must be out of sight but not destroyed, since its
      // release handler is still on the call stack.
      aliveInHandler = !clicked.isNull() && clicked->isHidden();
    });
    QStringList clicks;
    // In the first two cases this callback is free and records a click reported after the rebuild.
    // In the third it already carries the rebuild and must not be overwritten.
    if (!bar.OnItemClick) {
      bar.OnItemClick = [&](QObject* sender, QObject*) {
        clicks << qobject_cast<TLsTabButton*>(sender)->Text();
      };
    }
    QTest::mouseClick(clicked.data(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(aliveInHandler);
    // The replaced tab is not reported as clicked.
    EXPECT_TRUE(clicks.isEmpty()) << clicks.join(u',').toStdString();
    ASSERT_EQ(bar.Items().size(), 2);
    EXPECT_EQ(bar.Items()[0]->Text(), QStringLiteral("x"));
    EXPECT_EQ(bar.SelectedIndex(), 0);
    EXPECT_FALSE(bar.Items().contains(clicked.data()));
    // Freed once the event has ended.
    EXPECT_TRUE(test::WaitUntil([&] {
      // Objects given to deleteLater are freed by the event loop, which does not run in the test
      // body, so the pending deletions are delivered by hand until the pointer turns null.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return clicked.isNull();
    }));
  }
}
