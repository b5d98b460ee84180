/*
 * Follows a hint from the pointer entering a control to the bubble disappearing. Hooked controls
 * get synthetic enter, leave and press events; the manager runs one timer for the delay, shows its
 * bubble inside the control's window and uses the same timer again for the time the bubble stays.
 * The fixture gives each case a fresh window, a manager and a button that counts its own events,
 * which shows that hooking does not take events away from the control.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QTest>

#include "support/drawn_text.h"
#include "support/test_environment.h"
#include "toolkit/hint_manager.h"

using namespace tavlo;

namespace {

// A control with handlers of its own, which must keep running.

void Enter(QWidget* w) {
  // The event is sent straight to the widget, so the real pointer need not move.
  QEnterEvent enter(QPointF(2, 2), w->mapTo(w->window(), QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(w, &enter);
}

void Leave(QWidget* w) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w, &leave);
}

}  // namespace

class HintCountingButton : public QWidget {
 public:
  using QWidget::QWidget;
  int enters = 0;
  int presses = 0;

 protected:
  void enterEvent(QEnterEvent* event) override {
    ++enters;
    QWidget::enterEvent(event);
  }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class Hints : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(400, 300);
    window.show();
    button = new HintCountingButton(&window);
    button->setGeometry(20, 20, 24, 24);
  }
  QWidget window;
  HintCountingButton* button = nullptr;
  // Declared after the window and so destroyed first, while the window's controls still exist.
  THintManager manager;
};

TEST_F(Hints, ShowsAfterTheDelayAndStaysItsTime) {
  EXPECT_EQ(manager.TimeShow(), 2000);
  manager.SetHint(button, QStringLiteral("Undo"));
  EXPECT_EQ(manager.TimeShow(), 5000);
  QElapsedTimer clock;
  clock.start();
  Enter(button);
  EXPECT_EQ(manager.Timer()->interval(), 400);
  EXPECT_FALSE(manager.IsShowing());
  ASSERT_TRUE(test::WaitUntil([&] { return manager.IsShowing(); }));
  // The 20 below the interval are the 5 percent by which a coarse Qt timer may fire early.
  EXPECT_GE(clock.elapsed(), 380);
  EXPECT_EQ(manager.Bubble()->parentWidget(), &window);
  EXPECT_EQ(manager.TextLabel()->text(), QStringLiteral("Undo"));
  EXPECT_EQ(manager.Timer()->interval(), 5000);
  EXPECT_TRUE(manager.Timer()->isActive());
  // The bubble sits 2 below the control, its pointer at least 12 in.
  EXPECT_EQ(manager.Bubble()->pos(), QPoint(20, 46));
  // The bubble is below the control, at 20 + 24 + 2 = 46, so its pointer is on the top edge.
  EXPECT_EQ(manager.Bubble()->CalloutPosition(), TCalloutPosition::cpTop);

  // A press hides it at once; the control still gets the press.
  QTest::mousePress(button, Qt::LeftButton);
  EXPECT_FALSE(manager.IsShowing());
  EXPECT_FALSE(manager.Timer()->isActive());
  EXPECT_EQ(button->presses, 1);

  auto* slow = new QWidget(&window);
  slow->setGeometry(100, 20, 24, 24);
  manager.SetHint(slow, QStringLiteral("Slow"), {}, 1000);
  Enter(slow);
  EXPECT_EQ(manager.Timer()->interval(), 1000);
  // Leaving during the delay stops the timer, so the bubble does not come up.
  Leave(slow);
  EXPECT_FALSE(manager.Timer()->isActive());

  manager.Init(-1, -1, true, 0xFFFACF4E, 0xFF725603, 0xFF403102);
  Enter(button);
  ASSERT_TRUE(test::WaitUntil([&] { return manager.IsShowing(); }));
  // With true as the third argument of Init the interval is longer: 180 + 5000 = 5180. The -1
  // arguments leave the 5000 as it was.
  EXPECT_EQ(manager.Timer()->interval(), 45 * 4 + 5000);
}

TEST_F(Hints, HookingTwiceAndCancelKeepTheControlsOwnHandlers) {
  manager.SetHint(button, QStringLiteral("One"));
  manager.SetHint(button, QStringLiteral("Two"));
  EXPECT_EQ(manager.HookedCount(), 1);
  Enter(button);
  EXPECT_EQ(button->enters, 1);
  EXPECT_TRUE(manager.Timer()->isActive());
  Leave(button);
  manager.CancelHint(button);
  EXPECT_FALSE(manager.IsHooked(button));
  // After CancelHint the button still counts its enter, but no delay starts.
  Enter(button);
  EXPECT_EQ(button->enters, 2);
  EXPECT_FALSE(manager.Timer()->isActive());
  manager.SetHint(button, QStringLiteral("Three"));
  manager.ClearHint();
  EXPECT_EQ(manager.HookedCount(), 0);
}

TEST_F(Hints, BubbleStaysInsideTheWindow) {
  manager.Init(20, -1, false, 0xFFFACF4E, 0xFF725603, 0xFF403102);
  auto* right = new QWidget(&window);
  right->setGeometry(380, 100, 16, 16);
  manager.SetHint(right, QStringLiteral("A hint that is wider than the room left"));
  Enter(right);
  ASSERT_TRUE(test::WaitUntil([&] { return manager.IsShowing(); }));
  const QRect bubble = manager.Bubble()->geometry();
  // QRect::right() is the last pixel inside, so + 1 gives the edge. The bubble is kept 5 away from
  // the window's right side.
  EXPECT_EQ(bubble.right() + 1, 400 - 5);
  // Hidden first, or the next wait would be satisfied by this bubble.
  manager.HideHint();

  auto* bottom = new QWidget(&window);
  // The control ends at 280 + 16 = 296, which leaves 4 of the window's 300 below it, so the bubble
  // goes above and points down.
  bottom->setGeometry(50, 280, 16, 16);
  manager.SetHint(bottom, QStringLiteral("Low"));
  Enter(bottom);
  ASSERT_TRUE(test::WaitUntil([&] { return manager.IsShowing(); }));
  EXPECT_EQ(manager.Bubble()->CalloutPosition(), TCalloutPosition::cpBottom);
  EXPECT_LT(manager.Bubble()->geometry().bottom(), 280);
}

TEST_F(Hints, AHintWiderThanTheBubbleIsBrokenIntoLinesAndShownWhole) {
  // Wide enough that the bubble's own limit breaks the text, not the window's edge.
  window.resize(900, 300);
  QString text = QStringLiteral("Off:");
  for (int i = 0; i < 30; ++i) text += QStringLiteral(" word%1").arg(i);
  manager.SetHint(button, text);
  Enter(button);
  ASSERT_TRUE(test::WaitUntil([&] { return manager.IsShowing(); }));
  QLabel* label = manager.TextLabel();
  const int line = QFontMetrics(label->font()).height();
  EXPECT_LE(manager.Bubble()->width(), 600 + 12);
  EXPECT_GE(label->height(), 2 * line) << "as high as its lines";
  const QSize drawn = test::DrawnInk(label);
  // The same text is drawn plainly at the label's width for comparison; a line cut off in the
  // label would make the two sizes differ.
  const QSize asWritten = test::PlainInk(label->font(), text, label->contentsRect().width());
  EXPECT_GE(drawn.height(), line + line / 2);
  EXPECT_TRUE(test::SameInk(drawn, asWritten)) << "drawn " << drawn.width() << "x" << drawn.height()
                                               << ", as written " << asWritten.width() << "x" << asWritten.height();
}

TEST_F(Hints, ControlsWithoutWindowOrDestroyedShowNothing) {
  QObject root, middle(&root), leaf(&middle);
  EXPECT_EQ(GetFormParent(&leaf), &root);
  EXPECT_EQ(GetFormParent(&root), &root);
  EXPECT_EQ(GetFormParent(button), &window);

  HintCountingButton loose;
  // A control that is its own window can be hooked, but entering it starts no timer.
  manager.SetHint(&loose, QStringLiteral("Nowhere"));
  EXPECT_NO_THROW(Enter(&loose));
  EXPECT_EQ(loose.enters, 1);
  EXPECT_FALSE(manager.Timer()->isActive());

  manager.SetHint(button, QStringLiteral("Pending"));
  Enter(button);
  ASSERT_TRUE(manager.Timer()->isActive());
  // Deleting the control during the delay must stop the timer and drop the hook, as nothing is
  // left to show the hint at.
  delete button;
  EXPECT_FALSE(manager.Timer()->isActive());
  EXPECT_FALSE(manager.IsShowing());
  EXPECT_EQ(manager.HookedCount(), 1);  // the loose control only
}

TEST_F(Hints, RendersBubbleToPng) {
  manager.Init(10, -1, false, 0xFFFACF4E, 0xFF725603, 0xFF403102);
  window.setAutoFillBackground(true);
  window.setPalette(QPalette(Qt::white));
  manager.SetHint(button, QStringLiteral("Undo the last change (Ctrl+Z)"));
  Enter(button);
  ASSERT_TRUE(test::WaitUntil([&] { return manager.IsShowing(); }));
  const QImage image = window.grab(QRect(0, 0, 260, 90)).toImage();
  ASSERT_TRUE(image.save(test::OutputFolder() + QStringLiteral("/hint.png")));
  // The bubble's fill under the text line.
  const QPoint inside = manager.Bubble()->geometry().topLeft() + QPoint(3, 10);
  // The fill given to Init is opaque (alpha 0xFF), so the pixel equals it exactly, whatever lies
  // behind the bubble.
  EXPECT_EQ(image.pixelColor(inside), QColor(0xFA, 0xCF, 0x4E));
}
