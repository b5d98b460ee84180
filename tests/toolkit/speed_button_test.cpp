/*
 * Drives speed buttons and button groups with synthetic mouse and hover events and reads the
 * outcome from getters, callbacks or rendered pixels. Grouped buttons share their check state
 * through a common parent and group index, so these tests build siblings under one widget. Colours
 * are compared as ARGB values, placements as exact rectangles. The rest covers menus, popups, the
 * callout pointer that follows its button, and the lifetime and mode rules of the button group.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include "foundation/errors.h"
#include "platform/resource_manager.h"
#include "support/test_environment.h"
#include "toolkit/button_group.h"
#include "toolkit/speed_button.h"

using namespace tavlo;

namespace {

QPixmap Picture(int w, int h, QColor color = Qt::darkCyan) {
  QPixmap p(w, h);
  p.fill(color);
  return p;
}

// Checkable sibling buttons under one parent, with a count of check events for each. The parent
// widget owns the buttons, so the raw pointers stay valid as long as the struct lives. The
// callbacks keep this, so a Group has to stay where it was built.
struct Group {
  QWidget parent;
  std::vector<TLSSpeedButton*> buttons;
  std::vector<int> events;  // per button
  explicit Group(int count, int groupIndex = 1) {
    // Sized before the callbacks are attached, so that ++events[i] is always within range.
    events.assign(count, 0);
    for (int i = 0; i < count; ++i) {
      auto* b = new TLSSpeedButton(&parent);
      b->move(i * 30, 0);
      b->SetCanChecked(true);
      b->SetGroupIndex(groupIndex);
      b->OnCheckChanged = [this, i](QObject*) { ++events[i]; };
      buttons.push_back(b);
    }
  }
  std::vector<bool> Checked() const {
    std::vector<bool> r;
    for (auto* b : buttons) r.push_back(b->IsChecked());
    return r;
  }
};

}  // namespace

TEST(SpeedButton, GroupedButtonsActAsRadioButtons) {
  Group g(3);
  QTest::mouseClick(g.buttons[1], Qt::LeftButton);
  EXPECT_EQ(g.Checked(), (std::vector<bool>{false, true, false}));
  QTest::mouseClick(g.buttons[0], Qt::LeftButton);
  EXPECT_EQ(g.Checked(), (std::vector<bool>{true, false, false}));
  // Clicking the checked one keeps it checked; the event fires once per click on the clicked button only.
  QTest::mouseClick(g.buttons[0], Qt::LeftButton);
  EXPECT_EQ(g.Checked(), (std::vector<bool>{true, false, false}));
  // Button 0 was clicked twice and button 1 once. Button 1 lost its check when button 0 was
  // clicked, yet its count stays at 1: being unchecked by a sibling raises no event.
  EXPECT_EQ(g.events, (std::vector<int>{2, 1, 0}));
  // A sibling outside the group lets the checked grouped button be unchecked.
  auto* loose = new TLSSpeedButton(&g.parent);
  loose->move(100, 0);
  // The new sibling has no group index set and is never clicked; its presence under the same
  // parent is enough for this click to uncheck button 0.
  QTest::mouseClick(g.buttons[0], Qt::LeftButton);
  EXPECT_EQ(g.Checked(), (std::vector<bool>{false, false, false}));
}

TEST(SpeedButton, CheckStateNeedsCanChecked) {
  TLSSpeedButton b;
  int events = 0;
  b.OnCheckChanged = [&](QObject*) { ++events; };
  // Refused without an event, because the button is not checkable yet.
  b.SetIsChecked(true);
  EXPECT_FALSE(b.IsChecked());
  EXPECT_EQ(events, 0);
  b.SetCanChecked(true);
  b.SetIsChecked(true);
  ASSERT_TRUE(b.IsChecked());
  // Black at alpha 0x1A = 26, about 10% of 255.
  EXPECT_EQ(b.DrawBackgroundColor(), 0x1A000000u);
  b.SetCanChecked(true);  // either value clears the check, silently
  EXPECT_FALSE(b.IsChecked());
  // Only the accepted SetIsChecked was reported; neither the refused one nor the silent clearing
  // counts.
  EXPECT_EQ(events, 1);
}

TEST(SpeedButton, StateColours) {
  TLSSpeedButton b;
  b.SetHoverAlpha(0.5f);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&b, &enter);
  // The hover alpha of 0.5 gives 127.5, rounded up to 128 = 0x80.
  EXPECT_EQ(b.DrawBackgroundColor(), 0x80000000u);
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(b.DrawBackgroundColor(), 0x33000000u);
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
  // After a release over the button the colour is 0x1A000000, not the 0x80000000 of the hover
  // before the press; it goes back to 0 once the pointer leaves.
  EXPECT_EQ(b.DrawBackgroundColor(), 0x1A000000u);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&b, &leave);
  EXPECT_EQ(b.DrawBackgroundColor(), 0u);
  // Released away from the button: the idle colour at once.
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(b.DrawBackgroundColor(), 0u);
}

TEST(SpeedButton, PictureAndArrowPlacement) {
  TLSSpeedButton b;
  b.resize(40, 24);
  EXPECT_TRUE(b.PictureRect().isNull()) << "no picture, nothing drawn";
  b.SetCheckBitmap(Picture(16, 16));
  EXPECT_TRUE(b.PictureRect().isNull()) << "a check picture alone is never drawn";
  b.SetBitmap(Picture(32, 16));
  // The 32 x 16 picture is drawn at half size, 16 x 8, and centred: (40 - 16) / 2 = 12 and (24 -
  // 8) / 2 = 8.
  EXPECT_EQ(b.PictureRect(), QRectF(12, 8, 16, 8));
  b.SetArrowVisible(true);
  // (40 - 16 - 15) / 2 = 4.5 goes to the even 4.
  EXPECT_EQ(b.PictureRect(), QRectF(4, 8, 16, 8));
  EXPECT_EQ(b.ArrowOrigin(), QPointF(28, 10));
}

TEST(SpeedButton, CheckableButtonDoesNotOpenItsMenu) {
  QWidget parent;
  auto* b = new TLSSpeedButton(&parent);
  QMenu menu;
  menu.addAction(QStringLiteral("one"));
  b->SetDropDownMenu(&menu);
  b->SetCanChecked(true);
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_FALSE(menu.isVisible());
  b->SetCanChecked(false);
  // The click has to return with the menu open. A menu run in a blocking loop would hold the test
  // here instead of reaching the next check.
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

TEST(ButtonGroup, ItemsSelectionAndMode) {
  TLsButtonGroup group;
  int changes = 0;
  group.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &group);
    ++changes;
  };
  group.SetItemCount(3);
  ASSERT_EQ(group.Items().size(), 3);
  EXPECT_EQ(group.Items()[0]->width(), 22);
  // QPointer turns null when its object is destroyed. No events are processed in this test, so the
  // null checks below hold only if SetItemCount deletes surplus buttons at once; a deferred delete
  // would leave them alive.
  QPointer<TLSSpeedButton> first = group.Items()[0], second = group.Items()[1], third = group.Items()[2];
  group.SetSelectedIndex(1);
  EXPECT_EQ(group.SelectedIndex(), 1);
  EXPECT_EQ(changes, 1);
  group.SetItemCount(1);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(third);
  group.SetItemCount(0);
  EXPECT_FALSE(first);

  // Once single selection has been chosen, repeating it is accepted, but switching to multiple
  // selection throws and leaves the mode as it was. The second group below shows that a fresh
  // group can still choose multiple selection.
  group.SetIsMultiSelect(false);
  group.SetIsMultiSelect(false);
  EXPECT_THROW(group.SetIsMultiSelect(true), EOlvarError);
  EXPECT_FALSE(group.IsMultiSelect());

  TLsButtonGroup multi;
  multi.SetIsMultiSelect(true);
  multi.SetItemCount(2);
  multi.Items()[0]->SetIsChecked(true);
  multi.Items()[1]->SetIsChecked(true);
  EXPECT_TRUE(multi.Items()[0]->IsChecked());
  // With two buttons checked there is no single index to report, so the result is -1.
  EXPECT_EQ(multi.SelectedIndex(), -1);
}

TEST(SpeedButton, RendersGroupToPng) {
  QWidget row;
  row.resize(4 * 34 + 8, 40);
  row.setAutoFillBackground(true);
  row.setPalette(QPalette(Qt::white));
  const QPixmap icons[] = {platform::ResourceManager().GetPicRes(QStringLiteral("tips")),
                           platform::ResourceManager().GetPicRes(QStringLiteral("tips_down")),
                           platform::ResourceManager().GetPicRes(QStringLiteral("star_s")),
                           platform::ResourceManager().GetPicRes(QStringLiteral("winClose"))};
  std::vector<TLSSpeedButton*> buttons;
  for (int i = 0; i < 4; ++i) {
    auto* b = new TLSSpeedButton(&row);
    b->setGeometry(4 + i * 34, 4, 32, 32);
    b->SetBitmap(icons[i]);
    b->SetCanChecked(i < 3);
    // The first three form a radio group; the fourth is neither checkable nor part of it.
    b->SetGroupIndex(i < 3 ? 1 : -1);
    buttons.push_back(b);
  }
  buttons[3]->SetArrowVisible(true);
  buttons[3]->resize(40, 32);
  // Button 1 starts at x 4 + 34 = 38, so the pixel sampled at x 40 lies two pixels inside it.
  // Black at alpha 26 over white leaves 255 - 26 = 229, within 1 of 0xE6 = 230. Button 0 is
  // unchecked and must stay white.
  buttons[1]->SetIsChecked(true);
  const QImage image = row.grab().toImage();
  const QString path = test::OutputFolder() + QStringLiteral("/speed_button_group.png");
  ASSERT_TRUE(image.save(path));
  // The checked button shows its 10% background and its border.
  EXPECT_NEAR(image.pixelColor(4 + 34 + 2, 6).red(), 0xE6, 1);
  EXPECT_EQ(image.pixelColor(4 + 2, 6), QColor(Qt::white));
}

TEST(SpeedButton, AimsItsCalloutPanelAndOpensItsPopup) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  auto* button = new TLSSpeedButton(&window);
  button->setGeometry(100, 10, 30, 24);
  button->show();
  auto* panel = new TCalloutRectangle(&window);
  panel->setGeometry(60, 40, 150, 80);
  panel->SetCalloutWidth(12);
  button->SetCalloutPanel(panel);
  // The button's middle (115) is 55 into the panel; the pointer is centred on it.
  EXPECT_FLOAT_EQ(panel->CalloutOffset(), 55 - 6);
  // The panel is not passed in again: moving the button alone must re-aim the pointer. The
  // button's middle is now 120 + 15 = 135, which is 75 into the panel at x 60.
  button->move(120, 10);
  EXPECT_FLOAT_EQ(panel->CalloutOffset(), 75 - 6);
  EXPECT_DOUBLE_EQ(panel->CalloutTip().x(), 75);

  QWidget popup;
  popup.resize(80, 40);
  button->SetDropDownPopup(&popup);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(popup.isVisible());
  // Below the button's bottom-left corner (the offscreen platform may add a frame margin).
  EXPECT_LE((popup.geometry().topLeft() - button->mapToGlobal(QPoint(0, button->height()))).manhattanLength(), 4);
  popup.hide();
}
