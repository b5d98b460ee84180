// The hover hints of the real window wear its scheme: the pointer comes over a
// toolbar button and the bubble is drawn in the window's colours.

#include <gtest/gtest.h>

#include <QHash>
#include <QTest>

#include "window_reach_fixture.h"
#include "toolkit/callout_rectangle.h"
#include "toolkit/hint_manager.h"

namespace tavlo::test {
namespace {

class WindowHintsTest : public WindowReachFixture {
 protected:
  void TearDown() override {
    GetHintManager().HideHint();
    if (win != nullptr && win->ProjectManager() != nullptr) win->CloseProject(false);
    WindowReachFixture::TearDown();
  }
};

TEST_F(WindowHintsTest, AHoveredButtonsHintIsDrawnInTheWindowsColours) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument*) {}), nullptr);
  TFrm_Main& win = *this->win;
  auto* button = win.findChild<QWidget*>(QStringLiteral("Btn_Save"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); }));
  THintManager& hints = GetHintManager();
  hints.HideHint();
  const QPoint at = button->mapTo(&win, button->rect().center());
  // From aside, so that the pointer enters the button.
  QTest::mouseMove(win.windowHandle(), at + QPoint(0, 80));
  QTest::mouseMove(win.windowHandle(), at);
  ASSERT_TRUE(WaitUntil([&] { return hints.IsShowing() && hints.BubbleControl() == button; }))
      << "the hint shows after its delay";

  TCalloutRectangle* bubble = hints.Bubble();
  const QImage shot = win.grab(bubble->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  QRgb darkest = qRgb(255, 255, 255);
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      ++counts[pixel];
      if (qGray(pixel) < qGray(darkest)) darkest = pixel;
    }
  }
  QRgb ground = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > counts.value(ground)) ground = it.key();
  }
  EXPECT_EQ(QColor(ground), QColor(0xFA, 0xCF, 0x4E)) << "the bubble's fill";
  // The text's ink: the window's dark brown, not black.
  const auto near = [](int value, int expected) { return std::abs(value - expected) <= 40; };
  EXPECT_TRUE(near(qRed(darkest), 0x40) && near(qGreen(darkest), 0x31) && qBlue(darkest) < qGreen(darkest))
      << QColor(darkest).name().toStdString();
  EXPECT_GT(qRed(darkest) - qBlue(darkest), 24) << QColor(darkest).name().toStdString();
  // The outline along the bubble's left edge, below the callout.
  const QRgb edge = shot.pixel(0, shot.height() / 2);
  EXPECT_EQ(QColor(edge), QColor(0x72, 0x56, 0x03)) << QColor(edge).name().toStdString();
  ASSERT_NE(hints.HelpButton(), nullptr);
  EXPECT_FALSE(hints.HelpButton()->UpIcon().isNull()) << "the help button has the window's pictures";
}

}  // namespace
}  // namespace tavlo::test
