/*
 * Works the selection frame with simulated mouse and key input, then checks its painting pixel by
 * pixel. The behaviour tests place components with AddCom, select them and act through the
 * fixture's Drag, Move, Press and Release in content coordinates; the outcome is read from the
 * frame's rectangle, the components' bounds, the selection and the undo page. The paint tests hide
 * the components, so what they sample comes from the frame over a white page. A drag both changes
 * bounds and records undo steps, so several tests rely on the exact geometry left by the drag
 * before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QtTest/QTest>
#include <cmath>
#include <functional>

#include "components/base/fesk_component.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/fesk_master.h"
#include "core/dispatcher_messages.h"
#include "core/undo_manager.h"
#include "editor/editor_pictures.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/shell_frame.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "frame_drag_test_support.h"
#include "platform/resource_manager.h"

namespace tavlo {
namespace {

// Sizes kept in ratio go through single-precision factors.
MATCHER_P(NearRect, expected, "") {
  // Each of the four values may be off by less than 0.001, since a factor such as 1.2 has no exact
  // float form and 120 times it can miss 144 slightly.
  return std::abs(arg.x() - expected.x()) < 1e-3 && std::abs(arg.y() - expected.y()) < 1e-3 &&
         std::abs(arg.width() - expected.width()) < 1e-3 &&
         std::abs(arg.height() - expected.height()) < 1e-3;
}

using SelectFrameTest = test::FrameDragTest;

// Which grip a drag of (20, 10) starting on it works: the frame either sizes
// the selection or, where no grip is offered, moves it.
TEST_F(SelectFrameTest, GripsFollowSizeModesAndProportion) {
  enum Kind { kFixedPair, kHoriOnly, kProportionAlways };
  struct Case {
    const char* name;
    Kind kind;
    QPointF grip;  // on the frame (100, 100, 80, 40)
    QRectF frameAfter;
    QRectF firstAfter;
  };
  const QRectF start(100, 100, 80, 40);
  // A grip that is not offered does not swallow the press: the drag then moves the whole selection
  // by (20, 10).
  const QRectF moved = start.translated(20, 10);
  // With horizontal sizing only, the left grip takes 20 off the width, 80 to 60, keeps the right
  // edge at 180 and ignores the vertical 10. In the proportional corner case both axes grow by a
  // quarter, 20 of 80 and 10 of 40, which gives 100 x 50.
  const Case cases[] = {
      {"fixed pair, right", kFixedPair, {180, 120}, moved, QRectF(120, 110, 30, 40)},
      {"fixed pair, right bottom", kFixedPair, {180, 140}, moved, QRectF(120, 110, 30, 40)},
      {"fixed pair, left top", kFixedPair, {100, 100}, moved, QRectF(120, 110, 30, 40)},
      {"hori, left", kHoriOnly, {100, 120}, QRectF(120, 100, 60, 40), QRectF(120, 100, 60, 40)},
      {"hori, right", kHoriOnly, {180, 120}, QRectF(100, 100, 100, 40), QRectF(100, 100, 100, 40)},
      {"hori, bottom", kHoriOnly, {140, 140}, moved, moved},
      {"hori, right bottom", kHoriOnly, {180, 140}, moved, moved},
      {"proportion, right", kProportionAlways, {180, 120}, moved, moved},
      {"proportion, top", kProportionAlways, {140, 100}, moved, moved},
      // Corners keep the 2:1 ratio.
      {"proportion, right bottom", kProportionAlways, {180, 140}, QRectF(100, 100, 100, 50),
       QRectF(100, 100, 100, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts on an empty page, so nothing left from the one before can be hit or
    // selected.
    RemoveAllComs();
    TFeskComponent* first = nullptr;
    switch (c.kind) {
      case kFixedPair:
        first = AddCom(QRectF(100, 100, 30, 40), {});
        // The pair has no size modes. Together the two span (100, 100) to (180, 140), the same
        // frame as the single components of the other kinds.
        Select({first, AddCom(QRectF(150, 110, 30, 20), {})});
        break;
      case kHoriOnly:
        first = AddCom(start, {TDirection::SmHori});
        Select({first});
        break;
      case kProportionAlways:
        first = AddCom(start);
        first->SetIsProportionAlways(true);
        Select({first});
        break;
    }
    // The grip positions in the table hold only for this frame, so a case that starts elsewhere
    // stops here.
    ASSERT_EQ(FrameRect(), start);
    Drag(c.grip, c.grip + QPointF(20, 10));
    EXPECT_THAT(FrameRect(), NearRect(c.frameAfter));
    EXPECT_THAT(Bounds(first), NearRect(c.firstAfter));
  }
}

TEST_F(SelectFrameTest, ShiftOnACornerKeepsTheRatioAndStopsTheEdges) {
  TFeskComponent* com = AddCom(QRectF(100, 100, 80, 40));
  Select({com});
  // Without Shift the corner sizes freely.
  Drag(QPointF(180, 140), QPointF(220, 150));
  // Each axis takes its own travel: 80 + 40 and 40 + 10.
  EXPECT_EQ(FrameRect(), QRectF(100, 100, 120, 50));
  EXPECT_EQ(Bounds(com), QRectF(100, 100, 120, 50));
  // With Shift the ratio 120:50 stays; the larger relative change wins.
  Drag(QPointF(220, 150), QPointF(244, 155), Qt::ShiftModifier, Qt::ShiftModifier);
  // The drag of (24, 5) is 0.2 of the width 120 but only 0.1 of the height 50. The larger factor
  // applies to both, giving 144 x 60.
  EXPECT_THAT(FrameRect(), NearRect(QRectF(100, 100, 144, 60)));
  EXPECT_THAT(Bounds(com), NearRect(QRectF(100, 100, 144, 60)));
  // An edge grip does nothing while Shift is held (pressed where its square
  // sticks out of the component).
  Drag(QPointF(246, 130), QPointF(270, 130), Qt::ShiftModifier, Qt::ShiftModifier);
  EXPECT_THAT(FrameRect(), NearRect(QRectF(100, 100, 144, 60)));
  // The press was at x 246, two units past the component's right edge at 244; it must still count
  // as a press on the grip and not as one on the empty page, which could clear the selection.
  EXPECT_EQ(root->SelItems(), TFeskComList{com});
}

TEST_F(SelectFrameTest, PressesInsideAMultipleSelectionPickWhatLiesUnderThePointer) {
  TFeskComponent* a = AddCom(QRectF(50, 50, 40, 40));
  TFeskComponent* b = AddCom(QRectF(250, 50, 40, 40));
  // Not selected, yet inside the frame that a and b span together, from (50, 50) to (290, 90).
  TFeskComponent* inner = AddCom(QRectF(150, 60, 30, 20));
  Select({a, b});
  // One gesture drops a and b, selects inner and moves it by (20, 10), from (150, 60) to (170,
  // 70).
  Drag(QPointF(160, 70), QPointF(180, 80));
  EXPECT_EQ(root->SelItems(), TFeskComList{inner});
  EXPECT_EQ(Bounds(inner), QRectF(170, 70, 30, 20));
  EXPECT_EQ(Bounds(a), QRectF(50, 50, 40, 40));
  EXPECT_EQ(Bounds(b), QRectF(250, 50, 40, 40));
  EXPECT_EQ(FrameRect(), Bounds(inner));
  // A right press on empty space inside the frame clears the selection.
  Select({a, b});
  // Between a, which ends at x 90, and inner, which now starts at x 170, so only the frame lies
  // under the pointer.
  Move(QPointF(120, 85));
  Press(QPointF(120, 85), {}, Qt::RightButton);
  Release(QPointF(120, 85), {}, Qt::RightButton);
  EXPECT_TRUE(root->SelItems().isEmpty());
  EXPECT_EQ(Bounds(a), QRectF(50, 50, 40, 40));
}

TEST_F(SelectFrameTest, CtrlOverTheFirstLinkFlagShowsTheHandAndCtrlClickOpensItsPage) {
  TFeskComponent* com = AddCom(QRectF(100, 100, 120, 60));
  TFeskLinkArea left;
  // Link areas are relative to the component; the two here are its left and right halves.
  left.Coords = QRectF(0, 0, 60, 60);
  TFeskLinkArea right;
  right.Coords = QRectF(60, 0, 60, 60);
  com->AddLink(QStringLiteral("PAGE-2"), &left);
  com->AddLink(QStringLiteral("PAGE-3"), &right);
  Select({com});
  QStringList opened;
  worker->OnSkipToTargetPage = [&](QObject* sender, const QString& comID, const QString& pageID) {
    EXPECT_EQ(sender, worker);
    // Joined as "component>page", so a single string comparison covers both arguments, and the
    // list also shows how often the callback ran.
    opened << comID + QLatin1Char('>') + pageID;
  };
  // The first link's flag: the 16 x 16 square in its area's bottom-right corner.
  const QPointF flag(100 + 52, 100 + 52);
  // The flag square runs from 44 to 60 within the left area, so its centre is at 52.
  Move(flag, Qt::ControlModifier);
  EXPECT_EQ(frame->Cursor(), Qt::PointingHandCursor);
  // Still inside the first link's area but off its flag: the area alone does not bring the hand.
  Move(QPointF(100 + 20, 100 + 20), Qt::ControlModifier);
  EXPECT_EQ(frame->Cursor(), Qt::ArrowCursor);
  Move(flag, Qt::ControlModifier);
  Press(flag, Qt::ControlModifier);
  Release(flag, Qt::ControlModifier);
  EXPECT_EQ(opened, QStringList{com->ID() + QStringLiteral(">PAGE-2")});
  // The Ctrl-click opened the page without moving the component.
  EXPECT_EQ(Bounds(com), QRectF(100, 100, 120, 60));
}

TEST_F(SelectFrameTest, AltDragReturnsTheFrameWhenAltIsLetGoOrTheTravelIsShort) {
  TFeskComponent* com = AddCom(QRectF(100, 100, 60, 40));
  Select({com});
  struct Case {
    const char* name;
    QPointF travel;
    Qt::KeyboardModifiers releaseKeys;
  } cases[] = {
      {"Alt let go before the release", {40, 30}, {}},
      {"three units", {3, 3}, Qt::AltModifier},
  };
  // The first case travels far enough to copy, so only the released Alt stops it; the second keeps
  // Alt down, so only the short travel does. Either way the frame goes back and no component is
  // added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drag(QPointF(120, 120), QPointF(120, 120) + c.travel, Qt::AltModifier, c.releaseKeys);
    EXPECT_EQ(frame->Position(), QPointF(100, 100));
    EXPECT_FALSE(frame->Cloning());
    EXPECT_EQ(root->Items().size(), 1);
    EXPECT_EQ(Bounds(com), QRectF(100, 100, 60, 40));
  }
}

TEST_F(SelectFrameTest, AnAltDragOfFiveUnitsCopiesTheSelectionThereInOneUndoStep) {
  TFeskComponent* com = AddCom(QRectF(100, 100, 60, 40));
  Select({com});
  TUndoManager* undo = worker->GetUndoManager();
  // Taken before the drag, so the later check counts only what the copy adds, whatever the fixture
  // recorded earlier.
  const int steps = undo->CurrentPage()->Header();
  Drag(QPointF(120, 120), QPointF(125, 120), Qt::AltModifier, Qt::AltModifier);
  ASSERT_EQ(root->Items().size(), 2);
  // The copy is appended at the end of the root's items. It lies 5 to the right while the original
  // stays put, and it replaces the original as the selection.
  TFeskComponent* copy = root->Items().last();
  EXPECT_NE(copy->ID(), com->ID());
  EXPECT_EQ(Bounds(copy), QRectF(105, 100, 60, 40));
  EXPECT_EQ(Bounds(com), QRectF(100, 100, 60, 40));
  EXPECT_EQ(root->SelItems(), TFeskComList{copy});
  EXPECT_FALSE(frame->Cloning());
  EXPECT_EQ(undo->CurrentPage()->Header(), steps + 1);
  // A single Undo has to take away the whole copy, since creating and placing it form one step.
  undo->Undo();
  EXPECT_EQ(root->Items().size(), 1);
}

TEST_F(SelectFrameTest, OnlyARealMoveSendsTheBoundsMessage) {
  TFeskComponent* com = AddCom(QRectF(100, 100, 60, 40));
  QObject watcher;
  com->AddFreeNotify(&watcher, [](TControl*) {});
  int messages = 0;
  // MessageEvent binds an object and a member function, so the count is reached through a small
  // local struct.
  struct Counter {
    int* count;
    void On(TFeskCustomMessage*) { ++*count; }
  } counter{&messages};
  com->AddEventListener<TFeskComBoundsChangeMessage>(MessageEvent(&counter, &Counter::On));
  Select({com});
  Move(QPointF(120, 120));
  Press(QPointF(120, 120));
  Release(QPointF(120, 120));
  // A press and release without travel is a click: no bounds change, so no message either.
  EXPECT_EQ(messages, 0);
  EXPECT_EQ(Bounds(com), QRectF(100, 100, 60, 40));
  Drag(QPointF(120, 120), QPointF(130, 125));
  // One message for the whole drag, not one for the position and another for the size.
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(Bounds(com), QRectF(110, 105, 60, 40));
}

TEST_F(SelectFrameTest, APressHandedOverByAComponentDragsIt) {
  TFeskComponent* a = AddCom(QRectF(100, 100, 60, 40));
  TFeskComponent* b = AddCom(QRectF(300, 100, 40, 40));
  Select({a});
  // The point lies on b, outside the frame around a, so b receives the press. It becomes the
  // selection and hands the press to the frame, and the same gesture goes on to move it by (20,
  // 10).
  Drag(QPointF(320, 120), QPointF(340, 130));
  EXPECT_EQ(root->SelItems(), TFeskComList{b});
  EXPECT_EQ(Bounds(b), QRectF(320, 110, 40, 40));
  EXPECT_EQ(Bounds(a), QRectF(100, 100, 60, 40));
  EXPECT_EQ(FrameRect(), Bounds(b));
  // The frame let the mouse go: the next press starts afresh.
  EXPECT_EQ(worker->scene()->mouseGrabberItem(), nullptr);
}

TEST_F(SelectFrameTest, EveryDragIsOneUndoStepOfTheFourBoundsAndAClickIsNone) {
  TUndoManager* undo = worker->GetUndoManager();
  TFeskComponent* a = AddCom(QRectF(100, 100, 60, 40));
  TFeskComponent* b = AddCom(QRectF(200, 100, 40, 40));
  Select({a, b});
  Move(QPointF(120, 120));
  Press(QPointF(120, 120));
  Release(QPointF(120, 120));
  // Zero also shows that AddCom and Select record nothing here, so the counts below belong to the
  // drags alone.
  EXPECT_EQ(undo->CurrentPage()->Count(), 0);

  Drag(QPointF(120, 120), QPointF(150, 140));
  ASSERT_EQ(undo->CurrentPage()->Count(), 1);
  // All four bounds are stored for each component, though this drag changed only X and Y; two
  // components give eight entries.
  EXPECT_EQ(undo->CurrentPage()->Command(0)->ToString(),
            QStringLiteral("TPropertyCmd [Button.X,Button.Y,Button.Width,Button.Height,"
                           "Button.X,Button.Y,Button.Width,Button.Height]"));
  // Sizing by the right-bottom grip is the second step.
  Drag(QPointF(270, 160), QPointF(290, 170));
  ASSERT_EQ(undo->CurrentPage()->Count(), 2);
  // The first drag moved the frame to (130, 120) - (270, 160), which is why the sizing drag
  // pressed at (270, 160).
  const QRectF movedA = Bounds(a), movedB = Bounds(b);
  // Sizing from the right-bottom grip holds the frame's top-left corner, where a lies, so a keeps
  // its position while b's size changes.
  EXPECT_EQ(movedA.topLeft(), QPointF(130, 120));
  EXPECT_NE(movedB.size(), QSizeF(40, 40));

  undo->Undo();
  undo->Undo();
  EXPECT_EQ(Bounds(a), QRectF(100, 100, 60, 40));
  EXPECT_EQ(Bounds(b), QRectF(200, 100, 40, 40));
  // Undo brings back the selection as well as the bounds. Sets are compared because the order of
  // the items does not matter.
  EXPECT_EQ(QSet<TFeskComponent*>(root->SelItems().begin(), root->SelItems().end()),
            (QSet<TFeskComponent*>{a, b}));
  undo->Redo();
  undo->Redo();
  EXPECT_EQ(Bounds(a), movedA);
  EXPECT_EQ(Bounds(b), movedB);
}

TEST_F(SelectFrameTest, TypedBoundsMoveTheWholeSelectionAndIgnoreNonPositiveSizes) {
  TFeskComponent* a = AddCom(QRectF(100, 100, 40, 40));
  TFeskComponent* b = AddCom(QRectF(160, 120, 40, 40));
  Select({a, b});
  // The value is the new left edge of the frame, not of each component: 100 to 130 shifts both by
  // 30, so b goes from 160 to 190. Y works likewise, shifting both up by 10.
  frame->ChangeSelComBound(QStringLiteral("X"), 130);
  frame->ChangeSelComBound(QStringLiteral("Y"), 90);
  EXPECT_EQ(Bounds(a), QRectF(130, 90, 40, 40));
  EXPECT_EQ(Bounds(b), QRectF(190, 110, 40, 40));
  EXPECT_EQ(FrameRect(), QRectF(130, 90, 100, 60));
  for (const char* name : {"Width", "Height"}) {
    frame->ChangeSelComBound(QString::fromLatin1(name), 0);
    frame->ChangeSelComBound(QString::fromLatin1(name), -5);
  }
  // A name that is not one of the bounds is ignored, just like the zero and negative sizes above.
  frame->ChangeSelComBound(QStringLiteral("Caption"), 7);
  EXPECT_EQ(FrameRect(), QRectF(130, 90, 100, 60));
  EXPECT_EQ(Bounds(a), QRectF(130, 90, 40, 40));
}

TEST_F(SelectFrameTest, HandCursorPicturesAre32PixelsSquare) {
  InitEditorPictures();
  for (const char* name : {"cur_hand2", "cur_hand3"}) {
    SCOPED_TRACE(name);
    const QImage hand = platform::ResourceManager().GetPicRes(QString::fromLatin1(name)).toImage();
    // An ASSERT because the pixels read below, up to (31, 31), exist only in a picture of this
    // size.
    ASSERT_EQ(hand.size(), QSize(32, 32));
    // Opaque around the hot spot in the middle, clear in the corners.
    EXPECT_EQ(qAlpha(hand.pixel(16, 18)), 255);
    EXPECT_EQ(qAlpha(hand.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(hand.pixel(31, 31)), 0);
  }
}

// Painting: the scene rendered at one pixel per scene unit. The components
// are hidden so that only the frame draws over the page.
class SelectFramePaintTest : public SelectFrameTest {
 protected:
  // Hiding only the graphics item keeps the component selectable through Select, so the frame
  // still takes its bounds.
  TFeskComponent* AddHidden(QRectF bounds) {
    TFeskComponent* com = AddCom(bounds);
    com->setVisible(false);
    return com;
  }
  QImage Render() {
    // Only the page and what lies on it.
    worker->ShellFrame()->setVisible(false);
    QGraphicsScene* scene = worker->scene();
    // The image is as large as the scene rectangle and the target has the same size, so rendering
    // scales nothing and one unit is one pixel.
    QImage image(scene->sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(QPointF(0, 0), image.size()), scene->sceneRect());
    return image;
  }
  // The image pixel at a point of the content (its top-left corner).
  QPoint Pixel(QPointF contentPoint) {
    // Image pixel (0, 0) is the scene rectangle's top-left corner, which need not be the scene's
    // origin. Mapping through the scene also brings in the zoom.
    const QPointF at = frame->parentItem()->mapToScene(contentPoint) -
                       worker->scene()->sceneRect().topLeft();
    // Rounding would hide an offset of half a pixel and the checks would sample the wrong
    // neighbour, so a fractional position is reported.
    EXPECT_EQ(at, at.toPoint()) << "not on a pixel corner";
    return at.toPoint();
  }
  static int Luminance(QRgb c) { return qGray(c); }
  // Compares each colour channel on its own and leaves alpha out; the tolerance absorbs small
  // blending differences.
  static bool IsColor(QRgb c, TAlphaColor expected, int tolerance = 8) {
    return std::abs(qRed(c) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(c) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(c) - qBlue(expected)) <= tolerance;
  }
};

TEST_F(SelectFramePaintTest, AtZoomTwoGripsKeepTheirScreenSizeAndTheOutlineGrows) {
  TFeskComponent* com = AddHidden(QRectF(100, 100, 60, 40));
  worker->SetZoom(2);
  Select({com});
  const QImage image = Render();
  const QPoint topLeft = Pixel(QPointF(100, 100));
  // The outline: 1 unit = 2 pixels, from the frame's edge inwards.
  const int x = topLeft.x() + 30;
  // At zoom 2 the frame is 120 pixels wide, so 30 pixels from the corner is clear of both the
  // corner grip and the one in the middle.
  EXPECT_TRUE(IsColor(image.pixel(x, topLeft.y()), 0xFF41C7D6));
  EXPECT_TRUE(IsColor(image.pixel(x, topLeft.y() + 1), 0xFF41C7D6));
  // The wider tolerance makes this check stricter: even a half-blended outline colour on this row
  // would be caught.
  EXPECT_FALSE(IsColor(image.pixel(x, topLeft.y() + 2), 0xFF41C7D6, 40));
  EXPECT_FALSE(IsColor(image.pixel(x, topLeft.y() - 1), 0xFF41C7D6, 40));
  // The left grip, centred on the frame's left edge, to its left: white fill,
  // then a black ring of about one pixel around a radius of 3 pixels.
  const QPoint centre = Pixel(QPointF(100, 120));
  // 0 for white and 1 for black, dx pixels to the left of the grip's centre.
  auto darkness = [&](int dx) { return 1 - Luminance(image.pixel(centre.x() - dx, centre.y())) / 255.0; };
  EXPECT_LT(darkness(1) + darkness(2), 0.1);
  // Antialiasing may spread the ring over two pixels. Their darkness adds up to about one full
  // pixel however it is divided, so the sum is checked and not either pixel alone.
  EXPECT_NEAR(darkness(3) + darkness(4), 1.0, 0.35);
  EXPECT_LT(darkness(5) + darkness(6), 0.1);
}

TEST_F(SelectFramePaintTest, SizeLabelShowsOnlyWhereItFits) {
  struct Case {
    QSizeF size;
    bool shown;
  } cases[] = {{{30, 20}, false}, {{200, 100}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width());
    RemoveAllComs();
    Select({AddHidden(QRectF(QPointF(100, 100), c.size))});
    // Hovering the right-bottom grip asks for the label.
    Move(QPointF(100, 100) + QPointF(c.size.width(), c.size.height()));
    const QImage image = Render();
    const QPoint origin = Pixel(QPointF(100, 100));
    // The label box is black at 0.4 over the white page.
    int boxPixels = 0;
    // Two pixels are left out on every side to keep the outline from being counted.
    for (int y = origin.y() + 2; y < origin.y() + c.size.height() - 2; ++y) {
      for (int x = origin.x() + 2; x < origin.x() + c.size.width() - 2; ++x) {
        // Black at 0.4 over white leaves 0.6 x 255 = 153, which is 0x99 in each channel.
        if (IsColor(image.pixel(x, y), 0xFF999999, 6)) ++boxPixels;
      }
    }
    // More than 50 pixels are required so that a few stray greys from grips or blended edges do
    // not pass for a label.
    EXPECT_EQ(boxPixels > 50, c.shown) << boxPixels;
  }
}

TEST_F(SelectFramePaintTest, OutlineColourTellsTheKindOfComponent) {
  struct Case {
    const char* name;
    // A function and not a ready component, because RemoveAllComs runs at the start of each case
    // and would take away anything made with the table.
    std::function<TFeskComponent*()> make;
    TAlphaColor outline;
  };
  const QRectF bounds(100, 100, 60, 40);
  const Case cases[] = {
      {"plain", [&] { return AddHidden(bounds); }, 0xFF41C7D6},
      {"size locked and auto-sized",
       [&] {
         TFeskComponent* com = AddHidden(bounds);
         com->SetSizeLocked(true);
         com->SetIsAutoSize(true);
         return com;
       },
       0xFFFF0000},
      {"master instance",
       [&] {
         auto* master = new TFeskMaster(root, QStringLiteral("Master"), worker, -1);
         // Called by hand because the master is built with new here and not through AddCom.
         master->AfterConstruction();
         master->SetPosition(bounds.topLeft());
         master->SetSize(bounds.size());
         master->setVisible(false);
         return master;
       },
       0xFFFF33CC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveAllComs();
    Select({c.make()});
    const QImage image = Render();
    const QPoint origin = Pixel(bounds.topLeft());
    // 15 pixels along the top edge lies between the corner grip and the middle one at 30, so only
    // the outline is sampled.
    EXPECT_TRUE(IsColor(image.pixel(origin.x() + 15, origin.y()), c.outline))
        << std::hex << image.pixel(origin.x() + 15, origin.y());
  }
}

TEST_F(SelectFramePaintTest, GripsOfAComponentThatCannotMoveAreInvisible) {
  for (bool canMove : {true, false}) {
    SCOPED_TRACE(canMove);
    RemoveAllComs();
    TFeskComponent* com = AddHidden(QRectF(100, 100, 60, 40));
    com->SetCanMove(canMove);
    Select({com});
    const QImage image = Render();
    // Left of the left grip's centre lie its fill and ring, outside the frame.
    const QPoint centre = Pixel(QPointF(100, 120));
    int dark = 0;
    for (int dx = 1; dx <= 4; ++dx) {
      // The fill is near white, so a luminance under 200 means part of the black ring. The four
      // pixels reach past its radius of 3.
      if (Luminance(image.pixel(centre.x() - dx, centre.y())) < 200) ++dark;
    }
    EXPECT_EQ(dark > 0, canMove);
    // The outline shows in both cases.
    EXPECT_TRUE(IsColor(image.pixel(Pixel(QPointF(115, 100))), 0xFF41C7D6));
  }
}

TEST_F(SelectFramePaintTest, PreviewDrawsNoFrame) {
  Select({AddHidden(QRectF(100, 100, 60, 40))});
  frame->SetIsPreview(true);
  const QImage image = Render();
  // With no outline drawn, the white page shows where the frame's edge would be.
  EXPECT_TRUE(IsColor(image.pixel(Pixel(QPointF(115, 100))), 0xFFFFFFFF));
  frame->SetIsPreview(false);
  // Renders again after leaving preview: the outline returns without a new selection, which also
  // proves that the white pixel before came from the preview state.
  EXPECT_TRUE(IsColor(Render().pixel(Pixel(QPointF(115, 100))), 0xFF41C7D6));
}

}  // namespace
}  // namespace tavlo
