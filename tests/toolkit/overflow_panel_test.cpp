/*
 * Checks a panel that lines up its child controls and moves those without room behind a menu
 * button. The fixture builds a shown panel with 24-pixel buttons; RefreshControlList then collects
 * and places them, and a resize places them again. The panel's control list, its popup list and
 * the menu's items are compared with the buttons. The panel owns the buttons, so the fixture's
 * plain pointers hold just until a test deletes one.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "toolkit/overflow_panel.h"
#include "toolkit/speed_button.h"

using namespace tavlo;

namespace {

struct PanelFixture {
  // The buttons exist before Loaded runs, so the panel knows them in creation order. Button i gets
  // the text "Tool i+1", so buttons[3] appears in the menu as "Tool 4".
  PanelFixture(int count, int panelWidth) {
    panel.resize(panelWidth, 24);
    for (int i = 0; i < count; ++i) {
      auto* button = new TLSSpeedButton(&panel);
      button->resize(24, 24);
      button->setProperty("TagString", QStringLiteral("Tool %1").arg(i + 1));
      buttons.push_back(button);
    }
    panel.Loaded();
    panel.show();  // resize events reach shown widgets at once
  }
  TLsPanel panel;
  std::vector<TLSSpeedButton*> buttons;
};

}  // namespace

// Five buttons need 120 of 100 pixels. Four would take 96 and leave 4 for the menu button, so
// three stay, ending at 72, and two move to the menu.
TEST(OverflowPanel, ControlsThatDoNotFitGoBehindTheMenuButton) {
  PanelFixture f(5, 100);
  f.panel.RefreshControlList();
  EXPECT_EQ(f.panel.PopupList(), (QList<QWidget*>{f.buttons[3], f.buttons[4]}));
  EXPECT_EQ(f.buttons[2]->x(), 48);
  EXPECT_TRUE(f.buttons[2]->isVisibleTo(&f.panel));
  EXPECT_FALSE(f.buttons[3]->isVisibleTo(&f.panel));
  EXPECT_TRUE(f.panel.MenuButton()->isVisibleTo(&f.panel));
  EXPECT_EQ(f.panel.MenuButton()->x(), 74);  // the slot at 72 plus its left margin
  ASSERT_EQ(f.panel.ListView()->Items().size(), 2);
  EXPECT_EQ(f.panel.ListView()->Items()[0]->Text(), QStringLiteral("Tool 4"));
  qreal widest = 0;
  for (auto* item : f.panel.ListView()->Items()) widest = std::max(widest, item->MeasureWidth());
  EXPECT_EQ(f.panel.Popup()->width(), qRound(widest + 20));

  // No refresh is called: the resize alone must bring all 120 pixels of buttons back into the row.
  f.panel.resize(200, 24);  // everything fits: no menu button
  EXPECT_TRUE(f.panel.PopupList().isEmpty());
  EXPECT_FALSE(f.panel.MenuButton()->isVisibleTo(&f.panel));
}

// The rejected button leaves no gap: the next accepted one takes its place at 24. All four would
// fit in 300 pixels, so the filter alone decides.
TEST(OverflowPanel, RejectedControlsAreHiddenAndKeepTheDesignedOrder) {
  PanelFixture f(4, 300);
  f.buttons[0]->stackUnder(f.buttons[3]);  // child order changes; designed order stays
  f.panel.RefreshControlList([&](QWidget* c) { return c != f.buttons[1]; });
  EXPECT_EQ(f.panel.ControlList(), (QList<QWidget*>{f.buttons[0], f.buttons[2], f.buttons[3]}));
  EXPECT_FALSE(f.buttons[1]->isVisibleTo(&f.panel));
  EXPECT_EQ(f.buttons[2]->x(), 24);
}

// A menu item acts on the button behind it: items[1] stands for buttons[4] and items[0] for
// buttons[3].
TEST(OverflowPanel, ChoosingAToggleItemClicksThenFlipsTheCheck) {
  PanelFixture f(5, 100);
  TLSSpeedButton* toggle = f.buttons[4];
  toggle->SetCanChecked(true);
  QStringList log;
  toggle->OnCheckChanged = [&](QObject*) { log << QStringLiteral("check"); };
  toggle->OnClick = [&](QObject*) { log << QStringLiteral("click"); };
  int plainClicks = 0;
  f.buttons[3]->OnClick = [&](QObject*) { ++plainClicks; };
  f.panel.RefreshControlList();
  auto items = f.panel.ListView()->Items();
  ASSERT_EQ(items.size(), 2);
  f.panel.ChooseItem(items[1]);
  EXPECT_TRUE(toggle->IsChecked());
  ASSERT_FALSE(log.isEmpty());
  // Pins the click as the first callback; the check state itself is read from the button above.
  EXPECT_EQ(log.first(), QStringLiteral("click"));
  f.panel.ChooseItem(items[0]);
  EXPECT_EQ(plainClicks, 1);
}

TEST(OverflowPanel, DestroyedChildrenAreNeverTouchedAgain) {
  PanelFixture f(5, 100);
  f.panel.RefreshControlList();
  // Qt takes a deleted child out of its parent, so the panel will not delete it a second time.
  delete f.buttons[4];
  delete f.buttons[0];
  EXPECT_NO_THROW(f.panel.RefreshControlList());
  f.panel.resize(90, 24);
  // Three buttons of 24 remain in 90 pixels; two stay in the row and the last, Tool 4, goes behind
  // the menu.
  EXPECT_EQ(f.panel.ControlList().size(), 3);
  ASSERT_EQ(f.panel.PopupList().size(), 1);
  f.panel.OpenMenu();
  ASSERT_EQ(f.panel.ListView()->Items().size(), 1);
  EXPECT_EQ(f.panel.ListView()->Items()[0]->Text(), QStringLiteral("Tool 4"));
}
