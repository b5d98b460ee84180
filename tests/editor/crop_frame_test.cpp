// The crop layer alone: grips, keys and the break lines, driven by Qt Test
// events on the widget.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <optional>

#include "editor/overlays/crop_frame.h"
#include "foundation/app_option.h"

namespace tavlo {
namespace {

// Drives a TCropFrame laid over a plain widget with mouse and key events and checks its rectangle,
// the grip in focus and what its callbacks report. SetUp gives it a picture at (100, 100) of 400 x
// 300, a visible area of 700 x 500 and a crop rectangle at (200, 200) of 100 x 80; the tests'
// coordinates are worked out from these. OnEndCrop and OnBreak append to crops and breaks, so a
// test can count reports as well as read them. SetBreakMode also writes an application option,
// which is saved before a test and put back after it.
class CropFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before a test can call SetBreakMode, because TearDown writes this value back.
    savedBreakMode = GetAppOption().ClipImageBreakMode;
    host.resize(800, 600);
    frame = new TCropFrame(&host);
    frame->setGeometry(host.rect());
    frame->SetBitmapRect(QRectF(100, 100, 400, 300));
    frame->SetActivityRect(QRectF(0, 0, 700, 500));
    frame->SetCropRect(QRectF(200, 200, 100, 80));
    // submit tells an accepted crop from a cancelled one: plain Enter and a double click inside
    // report true, Escape false.
    frame->OnEndCrop = [this](QRectF rect, bool submit) { crops.push_back({rect, submit}); };
    frame->OnBreak = [this](QPointF point, TBreakMode mode, bool submit) { breaks.push_back({point, mode, submit}); };
    frame->show();
    host.show();
  }
  // Moves carry the held keys, as the window system's do.
  void MoveTo(QPoint at, Qt::KeyboardModifiers modifiers) {
    QMouseEvent move(QEvent::MouseMove, at, frame->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(frame, &move);
  }
  // Goes through the midpoint, so a drag takes two moves. From (304, 284) to (150, 150) the
  // midpoint is (227, 217), still right of and below the fixed corner at (200, 200), so both edges
  // cross on the second move.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(frame, Qt::LeftButton, modifiers, from);
    MoveTo((from + to) / 2, modifiers);
    MoveTo(to, modifiers);
    QTest::mouseRelease(frame, Qt::LeftButton, modifiers, to);
  }

  struct TCrop {
    QRectF rect;
    bool submit;
  };
  struct TBreak {
    QPointF point;
    TBreakMode mode;
    bool submit;
  };
  void TearDown() override { GetAppOption().ClipImageBreakMode = savedBreakMode; }

  int savedBreakMode = 0;
  // Held by value, so a QApplication must exist before the fixture is constructed.
  QWidget host;
  TCropFrame* frame = nullptr;
  std::vector<TCrop> crops;
  std::vector<TBreak> breaks;
};

// Dragging grips: the grip held changes as edges cross; Shift squares only at
// corners; the inner half of a grip moves the rectangle.
TEST_F(CropFrameTest, GripsResizeMirrorAndMove) {
  struct TCase {
    const char* name;
    QPoint from;
    QPoint to;
    Qt::KeyboardModifiers modifiers;
    QRectF expected;
  };
  // The bottom right corner starts at (300, 280). A dragged edge goes to the pointer itself,
  // without keeping the offset of the press: a pointer at x 320 gives the width 120. Shift takes
  // the longer side, so 140 x 100 becomes 140 x 140. The last move would put the left edge at 650
  // but stops at 500 - 100 = 400.
  const TCase cases[] = {
      {"bottom-right up past the top", {304, 284}, {320, 150}, Qt::NoModifier, QRectF(200, 150, 120, 50)},
      {"bottom-right left past the left", {304, 284}, {150, 300}, Qt::NoModifier, QRectF(150, 200, 50, 100)},
      {"bottom-right past both", {304, 284}, {150, 150}, Qt::NoModifier, QRectF(150, 150, 50, 50)},
      {"Shift at a corner squares", {304, 284}, {340, 300}, Qt::ShiftModifier, QRectF(200, 200, 140, 140)},
      {"Shift at a side grip does not", {304, 240}, {340, 240}, Qt::ShiftModifier, QRectF(200, 200, 140, 80)},
      {"inner half of a grip moves", {297, 277}, {307, 287}, Qt::NoModifier, QRectF(210, 210, 100, 80)},
      {"a move stays inside the picture", {250, 240}, {700, 240}, Qt::NoModifier, QRectF(400, 200, 100, 80)},
  };
  for (const TCase& c : cases) {
    // The case before leaves its own rectangle behind, and the expected values count from this
    // one.
    frame->SetCropRect(QRectF(200, 200, 100, 80));
    Drag(c.from, c.to, c.modifiers);
    EXPECT_EQ(frame->CropRect(), c.expected) << c.name;
    EXPECT_EQ(frame->State(), TCropFrame::TState::none) << c.name;
  }
}

TEST_F(CropFrameTest, DraggingTheBottomRightGripUpwardsContinuesWithTheTopRightOne) {
  QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, QPoint(304, 284));
  QTest::mouseMove(frame, QPoint(320, 150));
  // The pointer is above the fixed top edge at 200, so the corner held is now the top right one,
  // index 2.
  EXPECT_EQ(frame->FocusIndex(), 2);
  QTest::mouseMove(frame, QPoint(150, 150));
  // Left of 200 as well, the corner held is the top left one, index 0; after the release -1 means
  // no grip.
  EXPECT_EQ(frame->FocusIndex(), 0);
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
  EXPECT_EQ(frame->FocusIndex(), -1);
}

TEST_F(CropFrameTest, KeysMoveByOneOrTenWithinThePictureAndOnlyPlainEnterOrEscapeEnds) {
  frame->setFocus();
  QTest::keyClick(frame, Qt::Key_Right);
  EXPECT_EQ(frame->CropRect().left(), 201);
  QTest::keyClick(frame, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(frame->CropRect().top(), 210);
  // The right edge is at 495, so a step of ten has room for five: left becomes 400 and the size
  // stays. The crop submitted below carries this position.
  frame->SetCropRect(QRectF(395, 200, 100, 80));
  QTest::keyClick(frame, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(frame->CropRect().right(), 500) << "never past the picture's right edge";

  QTest::keyClick(frame, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(crops.empty()) << "Ctrl+Enter submits nothing";
  QTest::keyRelease(frame, Qt::Key_Return);
  EXPECT_TRUE(crops.empty()) << "the release of the Return that chose the menu item";
  QTest::keyClick(frame, Qt::Key_Return);
  QTest::keyClick(frame, Qt::Key_Escape);
  // keyClick sends a press and a release, so two entries mean that the releases added none.
  ASSERT_EQ(crops.size(), 2u);
  EXPECT_TRUE(crops[0].submit);
  EXPECT_EQ(crops[0].rect, QRectF(400, 200, 100, 80));
  EXPECT_FALSE(crops[1].submit);
}

// The window system's double click: a click, then the double click event.
TEST_F(CropFrameTest, ADoubleClickSubmitsOnlyAfterAPressInsideTheRectangle) {
  // This point is in the visible area but outside both the picture and the crop rectangle.
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
  EXPECT_TRUE(crops.empty());
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(250, 240));
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(250, 240));
  ASSERT_EQ(crops.size(), 1u);
  EXPECT_TRUE(crops[0].submit);
}

TEST_F(CropFrameTest, TheInfoTextGivesImageUnitsAtTheZoom) {
  frame->SetScaleValue(2);
  frame->SetCropRect(QRectF(120, 140, 200, 60));
  // The position counts from the picture's corner, and all four are divided by the zoom: x = (120
  // - 100) / 2 = 10, w = 200 / 2 = 100.
  EXPECT_EQ(frame->Info(), QStringLiteral("x: 10\ty: 20\r\nw: 100\th: 30"));
}

TEST_F(CropFrameTest, BreakLinesFollowTheModeAndTheSuspension) {
  frame->SetCropType(TCropType::ctBreak);
  struct TCase {
    TBreakMode mode;
    bool hort;
    bool vert;
  };
  // The names run crosswise: BmH shows the vertical line and BmV the horizontal one.
  for (const TCase& c : {TCase{TBreakMode::BmVH, true, true}, TCase{TBreakMode::BmH, false, true},
                         TCase{TBreakMode::BmV, true, false}}) {
    frame->SetBreakMode(c.mode);
    EXPECT_EQ(GetAppOption().ClipImageBreakMode, static_cast<int>(c.mode));
    // Suspension hides the lines but keeps the mode, so lifting it brings them back without
    // another SetBreakMode.
    frame->SetIsSuspended(true);
    EXPECT_FALSE(frame->HortLineVisible() || frame->VertLineVisible());
    frame->SetIsSuspended(false);
    EXPECT_EQ(frame->HortLineVisible(), c.hort);
    EXPECT_EQ(frame->VertLineVisible(), c.vert);
  }
}

TEST_F(CropFrameTest, ABreakClickLeftOfThePictureCutsAtItsEdgeAndOutsideTheAreaNothing) {
  frame->SetCropType(TCropType::ctBreak);
  frame->SetBreakMode(TBreakMode::BmVH);
  QTest::mouseMove(frame, QPoint(50, 250));
  // x is drawn from 50 to the picture's left edge at 100; y is already between 100 and 400 and
  // stays. The point follows the pointer before any click.
  EXPECT_EQ(frame->BreakPoint(), QPointF(100, 250));
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(50, 250));
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(750, 250));
  ASSERT_EQ(breaks.size(), 1u) << "a click outside the visible area submits nothing";
  EXPECT_EQ(breaks[0].point, QPointF(100, 250));
  EXPECT_TRUE(breaks[0].submit);
  frame->setFocus();
  QTest::keyClick(frame, Qt::Key_Escape);
  ASSERT_EQ(breaks.size(), 2u);
  EXPECT_FALSE(breaks[1].submit);
}

}  // namespace
}  // namespace tavlo
