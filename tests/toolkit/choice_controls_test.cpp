/*
 * Checks how radio buttons exclude each other, how they answer mouse and keyboard, and how
 * auto-size ties a choice control's width to its caption. The widgets are driven without being
 * shown, by setters or by events sent straight to them. A group is formed by name and window
 * together, which is why the first test needs two windows.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "toolkit/check_box.h"
#include "toolkit/radio_button.h"

using namespace tavlo;

TEST(RadioButton, GroupsByNameWithinOneWindowOnly) {
  QWidget window1, window2;
  auto* a = new TLsRadioButton(&window1);
  auto* b = new TLsRadioButton(&window1);
  auto* other = new TLsRadioButton(&window2);
  a->SetGroupName(QStringLiteral("scope"));
  // Differs from a's group name in case alone. Checking b later clears a, so names are compared
  // without regard to case.
  b->SetGroupName(QStringLiteral("Scope"));
  other->SetGroupName(QStringLiteral("scope"));
  a->SetIsChecked(true);
  other->SetIsChecked(true);
  EXPECT_TRUE(a->IsChecked());
  b->SetIsChecked(true);
  EXPECT_FALSE(a->IsChecked());
  EXPECT_TRUE(other->IsChecked());
}

TEST(RadioButton, MouseChecksOnlyInsideAndNeverUnchecks) {
  QWidget window;
  auto* r = new TLsRadioButton(&window);
  r->resize(100, 20);
  int changes = 0;
  r->OnChange = [&](QObject*) { ++changes; };
  // Press inside, move out, release outside: stays unchecked.
  QTest::mousePress(r, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(r->IsPressed());
  // Built by hand so that the left button counts as held during the move; x 150 lies outside the
  // width of 100.
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 5), QPointF(150, 5), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(r, &move);
  EXPECT_FALSE(r->IsPressed());
  QTest::mouseRelease(r, Qt::LeftButton, {}, QPoint(150, 5));
  EXPECT_FALSE(r->IsChecked());
  QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(r->IsChecked());
  QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(r, Qt::Key_Space);
  EXPECT_TRUE(r->IsChecked());
  // The abandoned press, the second click and the space key on a checked button must not raise
  // OnChange.
  EXPECT_EQ(changes, 1);
}

TEST(ChoiceControls, AutoSizeFollowsCaption) {
  TLsRadioButton r;
  r.SetIsAutoSize(true);
  r.SetText(QStringLiteral("A"));
  const int narrow = r.width();
  r.SetText(QStringLiteral("A much longer caption"));
  EXPECT_GT(r.width(), narrow);
  EXPECT_NEAR(r.width(), r.TextPosition().x() + r.fontMetrics().horizontalAdvance(r.Text()), 1);
  r.SetIsAutoSize(false);
  const int kept = r.width();
  r.SetText(QStringLiteral("A"));
  EXPECT_EQ(r.width(), kept);

  TLsCheckBox c;
  c.SetText(QStringLiteral("Don't show again"));
  c.resize(10, 20);
  // The caption is already set and the width is 10, so switching auto-size on must itself resize
  // the control.
  c.SetIsAutoSize(true);
  EXPECT_GE(c.width(), c.TextLeft() + c.fontMetrics().horizontalAdvance(c.text()));
  EXPECT_GT(c.TextLeft(), 0);
}
