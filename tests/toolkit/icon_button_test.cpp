/*
 * Exercises TLsIconButton in separate tests for automatic sizing, icon area, hover fade and modal
 * result. Expected sizes are computed from the button's own font settings, so they hold whatever
 * font the machine supplies. The fade test sends its own enter and leave events, then finds the
 * button's QVariantAnimation among its children and positions it by hand.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QTest>
#include <QVariantAnimation>
#include <cmath>

#include "platform/align_layout.h"
#include "support/test_environment.h"
#include "toolkit/icon_button.h"

using namespace tavlo;
using platform::TAlignLayout;

TEST(IconButton, AutoSizeFollowsTheFreeDirectionsOfTheAlignment) {
  QWidget parent;
  parent.resize(400, 200);
  auto* button = new TLsIconButton(&parent);
  button->SetText(QStringLiteral("Invite"));
  const QFontMetricsF fm(button->TextSettings().Font);
  // The icon accounts for 16 + 3 of this sum, which bareW leaves out. Rounding up happens once, at
  // the end: a text advance of 40.2 gives 72.2 and so 73.
  const int fullW = static_cast<int>(std::ceil(6 + fm.horizontalAdvance("Invite") + 16 + 3 + 6 + 1));
  const int bareW = static_cast<int>(std::ceil(6 + fm.horizontalAdvance("Invite") + 6 + 1));
  // The taller of text line and 16 decides: a font height of 14 gives 16 + 12 = 28, one of 20
  // gives 32.
  const int fullH = static_cast<int>(std::ceil(std::max<qreal>(fm.height(), 16) + 12));

  button->SetAutoSize(true);
  EXPECT_EQ(button->size(), QSize(fullW, fullH));
  button->SetIconVisible(false);
  EXPECT_EQ(button->width(), bareW);
  button->SetIconVisible(true);

  struct Case {
    TAlignLayout align;
    bool widthFollows, heightFollows;
  };
  for (const Case& c : {Case{TAlignLayout::Left, true, false}, Case{TAlignLayout::Top, false, true},
                        Case{TAlignLayout::Client, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    // Automatic sizing and alignment are both cleared before the geometry is set, so each case
    // starts from 300 by 100 and not from the size the case before it left behind.
    button->SetAutoSize(false);
    platform::SetControlAlign(button, TAlignLayout::None);
    button->setGeometry(0, 0, 300, 100);
    platform::SetControlAlign(button, c.align);
    button->SetAutoSize(true);
    // The check works both ways: where the flag is false, the width must differ from the computed
    // one.
    EXPECT_EQ(button->width() == fullW, c.widthFollows);
    EXPECT_EQ(button->height() == fullH, c.heightFollows);
  }
}

TEST(IconButton, PictureSetsBitmapSizeButNotTheIconArea) {
  TLsIconButton button;
  QPixmap picture(24, 20);
  picture.fill(Qt::green);
  button.SetBitmap(picture);
  EXPECT_EQ(button.BitmapSize(), 24);
  EXPECT_EQ(button.IconAreaWidth(), 16);
  // Only this explicit size widens the icon area; the 24 pixel picture alone left it at 16.
  button.SetBitmapSize(24);
  EXPECT_EQ(button.IconAreaWidth(), 24);
}

TEST(IconButton, FadeStartsFromTheColourShown) {
  TLsIconButton button;
  // Away from the pointer, and with the window's own events handled, so only
  // the events sent below move the fade.
  button.move(300, 300);
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button, test::kGenerousWaitMs));
  test::DrainPostedEvents();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&button, &enter);
  const TAlphaColor resting = 0x00F0F0F0;
  // The fade's time is driven by hand, so a slow machine cannot skip past the
  // moments looked at.
  auto* fade = button.findChild<QVariantAnimation*>();
  ASSERT_NE(fade, nullptr);
  ASSERT_TRUE(button.Fading());
  // A paused animation still takes a new current time and updates its value, but no longer
  // advances on its own.
  fade->pause();
  fade->setCurrentTime(fade->duration() / 2);
  const TAlphaColor midway = button.BackgroundColor();
  EXPECT_GT(AlphaOf(midway), 0);
  EXPECT_NE(midway, resting);

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  ASSERT_TRUE(button.Fading());
  // The leave event set the fade running again, so it has to be paused a second time.
  fade->pause();
  EXPECT_EQ(fade->startValue().value<QColor>().alpha(), static_cast<int>(AlphaOf(midway)));  // from the colour shown
  fade->setCurrentTime(fade->duration() / 2);
  EXPECT_LT(AlphaOf(button.BackgroundColor()), AlphaOf(midway));
  EXPECT_GT(AlphaOf(button.BackgroundColor()), 0);
  // Left to run out by itself, the fade must end exactly on the resting colour.
  fade->resume();
  ASSERT_TRUE(test::WaitUntil([&] { return !button.Fading(); }));
  EXPECT_EQ(button.BackgroundColor(), resting);
}

TEST(IconButton, ModalResultEndsTheDialogOnClickButNotOnEnter) {
  QDialog dialog;
  auto* button = new TLsIconButton(&dialog);
  button->SetModalResult(1);
  int clicks = 0;
  button->OnClick = [&](QObject*) { ++clicks; };
  // Unlike exec(), open() returns at once, so the test can go on to send keys and clicks.
  dialog.open();
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(dialog.isVisible());
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 1);
}
