/*
 * Runs a colour picker over a window whose pixels encode their own position, so a colour tells
 * which pixel was read. Start puts up a pick panel that takes the mouse and key events; the
 * magnifier, the labels, the list of picked colours and the application status then show the
 * outcome. That status is shared by the whole program, so its manager is freed before and after
 * each test and none inherits the last one's state.
 */
#include "properties/color_picker.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "core/app_status.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// A window whose pixel (x, y) is rgb(x, y, 0x80) for x, y below 256.
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeAppStatusManager();
    QImage image(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) image.setPixel(x, y, qRgb(std::min(x, 255), std::min(y, 255), 0x80));
    auto* label = new QLabel(&window_);
    label->setPixmap(QPixmap::fromImage(image));
    label->setGeometry(0, 0, 400, 300);
    window_.resize(400, 300);
    window_.show();
    picker_ = new TPicker(&window_);
    picker_->move(380, 0);
    // Hidden so that the picker itself does not cover the image at the top right.
    picker_->hide();
    picker_->OnPickColorChanged = [this](QObject*, TAlphaColor c) { picked_.push_back(c); };
  }
  void TearDown() override {
    // Stop puts the application status back, so it comes before the manager is freed.
    picker_->Stop();
    FreeAppStatusManager();
  }

  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::NoButton) {
    // Looked up for each event, because the panel is gone after a cancel and Start brings one up
    // again.
    QWidget* panel = picker_->PickPanel();
    QMouseEvent event(type, QPointF(p), panel->mapToGlobal(QPointF(p)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, {});
    QCoreApplication::sendEvent(panel, &event);
  }

  QWidget window_;
  TPicker* picker_ = nullptr;
  std::vector<TAlphaColor> picked_;
};

TEST_F(PickerTest, MagnifierCentreIsThePixelUnderTheMouseAndOutsideIsBlack) {
  picker_->Start();
  ASSERT_NE(picker_->PickPanel(), nullptr);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asSuspend);
  Mouse(QEvent::MouseMove, {300, 200});
  // x = 300 is capped at 255 in the image, so pixel (300, 200) is rgb(255, 200, 128), or FFC880.
  EXPECT_EQ(picker_->Color(), 0xFFFF'C880u);
  QImage magnified = picker_->PickPanel()->Magnifier()->grab().toImage();
  EXPECT_EQ(magnified.pixelColor(104, 104), QColor(255, 200, 0x80));
  // Ten magnifier pixels stand for one window pixel, so this is the neighbour up and to the left,
  // (299, 199): red is still capped at 255 and green drops by one.
  EXPECT_EQ(magnified.pixelColor(94, 94), QColor(255, 199, 0x80));
  EXPECT_EQ(picker_->PickPanel()->CursorPosLabel()->text(), "x,y=(300,200)");
  EXPECT_EQ(picker_->PickPanel()->ColorValueLabel()->text(), "#FFC880");

  Mouse(QEvent::MouseMove, {2, 3});
  magnified = picker_->PickPanel()->Magnifier()->grab().toImage();
  EXPECT_EQ(magnified.pixelColor(104, 104), QColor(2, 3, 0x80));
  EXPECT_EQ(magnified.pixelColor(5, 5), QColor(Qt::black));
  // The mouse is at x = 2, so column 0 shows two cells left of the centre, around 85. One cell
  // further, at 75, lies outside the window.
  EXPECT_EQ(magnified.pixelColor(75, 95), QColor(Qt::black));
  EXPECT_EQ(magnified.pixelColor(85, 95), QColor(0, 2, 0x80));
}

TEST_F(PickerTest, InformationBoxJumpsToTheOtherCorner) {
  picker_->Start();
  QWidget* box = picker_->PickPanel()->PickColorShower();
  EXPECT_EQ(box->pos(), QPoint(0, 0));
  // This point is beside the box, which therefore stays where it is.
  Mouse(QEvent::MouseMove, {300, 20});
  EXPECT_EQ(box->pos(), QPoint(0, 0));
  // Now the mouse is over the box, which moves to the bottom-right corner, (192, 40).
  Mouse(QEvent::MouseMove, {100, 100});
  EXPECT_EQ(box->pos(), QPoint(400 - 208, 300 - 260));
  // The mouse has followed it there, so the box goes back to the top left.
  Mouse(QEvent::MouseMove, {390, 290});
  EXPECT_EQ(box->pos(), QPoint(0, 0));
}

TEST_F(PickerTest, LeftClickReportsTheColourWhileRightClickAndEscapeCancel) {
  // Sets a known status, so that a cancel can be seen to bring it back from asSuspend.
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asNormal);
  picker_->Start();
  Mouse(QEvent::MouseMove, {10, 20});
  Mouse(QEvent::MouseButtonRelease, {10, 20}, Qt::RightButton);
  EXPECT_TRUE(picked_.empty());
  EXPECT_EQ(picker_->PickPanel(), nullptr);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);

  picker_->Start();
  QTest::keyClick(picker_->PickPanel(), Qt::Key_Escape);
  EXPECT_TRUE(picked_.empty());
  EXPECT_EQ(picker_->PickPanel(), nullptr);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);

  picker_->Start();
  Mouse(QEvent::MouseButtonRelease, {40, 50}, Qt::LeftButton);
  // No move came first, so the colour is read at the point of release: 40 is 0x28 and 50 is 0x32.
  EXPECT_EQ(picked_, std::vector<TAlphaColor>{0xFF283280u});
  // The owner stops it.
  EXPECT_NE(picker_->PickPanel(), nullptr);
  picker_->Stop();
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
}

}  // namespace
}  // namespace tavlo
