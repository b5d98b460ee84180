/*
 * Sends mouse, wheel and key events to a real main window and checks where link bars and target
 * arrows appear, what hides them and which presses start a drag. A window test opens the page
 * first, which fixes the geometry and the links, then selects or hovers a component scrolled near
 * the view's corner. Bars and arrows may come up some time after the event, so the tests poll
 * before reading them. Application options are reached through a global accessor, so a test that
 * changes one sets it again before it ends. The last test paints a lone button into an image and
 * needs no window.
 */
#include <gtest/gtest.h>
#include <QWheelEvent>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "app/link_drag_manager.h"
#include "app/panels/fesk_tree_view.h"
#include "core/interaction_model.h"
#include "core/interactive_commands.h"
#include "core/page_links.h"
#include "editor/overlays/link_target_indicator.h"
#include "foundation/app_option.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// A Button and an Image beside it, each with the one link of its kind.
QString LinkBarsPage() {
  // The shape is 300 wide so that three link areas of 100 fit side by side on it. It is given no
  // links here; the tests that select it set their own.
  return QStringLiteral(
      R"(<control controlID="btn" controlTypeID="Button" x="200" y="200" w="80" h="30" zOrder="0"/>)"
      R"(<control controlID="pic" controlTypeID="Image" x="200" y="300" w="60" h="50" zOrder="1"/>)"
      R"(<control controlID="shape" controlTypeID="Shape" x="20" y="420" w="300" h="60" zOrder="2"/>)");
}

// Keeps a page of known geometry, so the expected place of a bar can be computed from the link
// area it belongs to. Bars are compared in view pixels where zoom matters and in component units
// where the scale stays 1.
class LinkBarsTest : public WindowReachFixture {
 protected:
  TFeskPageWorker* Open() {
    TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
      SetControls(document->GetFirstPage(), LinkBarsPage());
    });
    // At scale 1 a page unit is one view pixel, which the tests that set no zoom of their own
    // count on.
    worker->SetScaleValue(1);
    // A Button and an Image with one page link each over their whole area.
    SetLinks(Com("btn"), {QRectF(0, 0, 80, 30)});
    // The areas repeat the sizes in LinkBarsPage, so each area's top right corner is also the
    // component's. A changed size there must be changed here too.
    SetLinks(Com("pic"), {QRectF(0, 0, 60, 50)});
    return worker;
  }
  // Clicks the component on the canvas and waits for its bars. The window is
  // no wider than the offscreen screen and its side panels leave the canvas
  // narrow, so the component is first scrolled near the view's top-left corner,
  // with room for its bars above and to its right.
  QList<TFeskLinkDragButtonBar*> SelectOnView(const char* id, int expected) {
    // Clicks the middle of the component. If the expected number of bars does not come, the
    // failure is recorded and the list is returned as it stands, so callers assert its size before
    // they take the first bar.
    TFeskComponent* com = Com(id);
    ScrollNear(com, id);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(com, QPointF(com->Width() / 2, com->Height() / 2)));
    TFeskPageWorker* worker = win->FeskPageWorker();
    EXPECT_TRUE(WaitUntil([&] { return worker->LinkDragButtonbarList().size() == expected; })) << id;
    return worker->LinkDragButtonbarList();
  }
  // Scrolls the component's corner to (20, 40) in the view.
  void ScrollNear(TFeskComponent* com, const char* id) {
    const QPointF corner = InView(com, QPointF(0, 0));
    // The scroll bars count page units.
    const float zoom = win->FeskPageWorker()->GetScaleValue();
    // A corner seen at x = 200 with zoom 2 gives (20 - 200) / 2 = -90 page units, which moves it
    // 180 pixels to the left.
    win->PageWorkContainer()->ScrollArea()->ScrollBy(static_cast<float>(20 - corner.x()) / zoom,
                                                     static_cast<float>(40 - corner.y()) / zoom);
    // The corner is mapped again after the scroll. The view maps to whole pixels, hence the
    // tolerance of 1.
    EXPECT_NEAR(InView(com, QPointF(0, 0)).x(), 20, 1) << id;
    EXPECT_NEAR(InView(com, QPointF(0, 0)).y(), 40, 1) << id;
  }
  // A point of the component in view pixels.
  QPointF InView(TFeskComponent* com, QPointF local) const {
    return View()->mapFromScene(com->mapToScene(local));
  }
  QPointF BarInView(TFeskLinkDragButtonBar* bar) const { return View()->mapFromScene(bar->mapToScene(QPointF(0, 0))); }
  // The bar measures 13 by 13 in its own units, so this is its bottom right corner, the one that
  // sits next to an area below it.
  QPointF BarEndInView(TFeskLinkDragButtonBar* bar) const {
    return View()->mapFromScene(bar->mapToScene(QPointF(13, 13)));
  }
  // Gives the component links whose areas are the given rectangles.
  static void SetLinks(TFeskComponent* com, const QList<QRectF>& areas) {
    while (com->Links()->Count() > 0) com->Links()->Delete(0);
    for (const QRectF& r : areas) {
      TFeskLinkArea area;
      area.Coords = r;
      // The target is the plain text P2, not the ID of a page node. Tests that expect an arrow to
      // the page set the node's ID on the link first.
      com->AddLink(QStringLiteral("P2"), &area);
    }
  }
};

TEST_F(LinkBarsTest, OneLinkSitsAboveItsAreaAndAnImageBesideItAtEveryZoom) {
  TFeskPageWorker* worker = Open();
  for (float zoom : {1.0f, 2.0f}) {
    worker->SetScaleValue(zoom);
    // The image is still selected from the previous round. Clearing the selection after the zoom
    // change makes the next click a new selection at the new zoom.
    worker->GetRootGroup()->SelNone(true);
    TFeskComponent* btn = Com("btn");
    ASSERT_EQ(btn->Links()->Count(), 1);
    const QList<TFeskLinkDragButtonBar*> bars = SelectOnView("btn", 1);
    ASSERT_EQ(bars.size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return bars.first()->isVisible(); }));
    const QRectF area = btn->Links()->Items(0)->Area().Coords;
    const QPointF areaTopRight = InView(btn, area.topRight());
    // The area's top right is (80, 0) in the button, and the button's corner was scrolled to (20,
    // 40). At zoom 1 that point is seen at (100, 40), so the bar should end at (96, 38); at zoom 2
    // it is seen at (180, 40) and the bar should end at (176, 38). The gaps of 2 and 4 are screen
    // pixels and do not grow with the zoom.
    EXPECT_NEAR(BarEndInView(bars.first()).y(), areaTopRight.y() - 2, 1.01) << "2 px above at " << zoom;
    EXPECT_NEAR(BarEndInView(bars.first()).x(), areaTopRight.x() - 4, 1.01) << "4 px in at " << zoom;
    // Both ends are whole pixels, so this asks for exactly 13 at either zoom: the bar keeps its
    // screen size while the page is enlarged.
    EXPECT_NEAR(BarEndInView(bars.first()).x() - BarInView(bars.first()).x(), 13, 0.01) << "13 screen px";

    TFeskComponent* pic = Com("pic");
    ASSERT_EQ(pic->Links()->Count(), 1);
    const QList<TFeskLinkDragButtonBar*> picBars = SelectOnView("pic", 1);
    ASSERT_EQ(picBars.size(), 1);
    const QRectF picArea = pic->Links()->Items(0)->Area().Coords;
    // For the image the bar stands to the right with its top level with the area's. At zoom 1 the
    // area's corner is seen at (80, 40), so the bar starts at (86, 40).
    EXPECT_NEAR(BarInView(picBars.first()).x(), InView(pic, picArea.topRight()).x() + 6, 1.01) << zoom;
    EXPECT_NEAR(BarInView(picBars.first()).y(), InView(pic, picArea.topRight()).y(), 1.01) << zoom;
  }
}

TEST_F(LinkBarsTest, EqualTopsLieInARowAndOneChangedTopSwitchesAllToTheSide) {
  TFeskPageWorker* worker = Open();
  TFeskComponent* shape = Com("shape");
  // All three tops are 20, the condition for the row layout checked below.
  SetLinks(shape, {QRectF(0, 20, 100, 40), QRectF(100, 20, 100, 40), QRectF(200, 20, 100, 40)});
  QList<TFeskLinkDragButtonBar*> bars = SelectOnView("shape", 3);
  ASSERT_EQ(bars.size(), 3);
  EXPECT_TRUE(worker->IsAllLinkItemsHoriLayout());
  // Positions are in the shape's own coordinates. For i = 1 the area runs from 100 to 200, so the
  // bar's centre is at 150 and its left edge at 143.5. The 15 is the bar's height of 13 plus the
  // gap of 2, which puts its top at 5.
  for (int i = 0; i < 3; ++i) {
    // Centred over its area, 2 px above it.
    EXPECT_NEAR(bars[i]->Position().x() + 6.5, 50 + 100 * i, 1) << i;
    EXPECT_NEAR(bars[i]->Position().y(), 20 - 15, 0.5) << i;
  }
  // Moves the middle area's top by a single unit and keeps its bottom at 60, so the unequal top is
  // the only thing that can change the layout.
  shape->Links()->Items(1)->Area().Coords = QRectF(100, 21, 100, 39);
  worker->GetRootGroup()->SelNone(true);
  bars = SelectOnView("shape", 3);
  EXPECT_FALSE(worker->IsAllLinkItemsHoriLayout());
  for (int i = 0; i < 3; ++i) {
    // Areas 0 and 2 give 20 + (40 - 13) / 2 = 33.5, which rounds to the even 34; area 1 gives 21 +
    // 13 = 34. The bars therefore still share one height although their areas do not share a top.
    const QRectF area = shape->Links()->Items(i)->Area().Coords;
    // Beside the area, centred on its height: right of it, or left of the
    // component near the view's right edge.
    EXPECT_NEAR(bars[i]->Position().y(), std::nearbyint(area.top() + (area.height() - 13) / 2), 0.5) << i;
    const double x = bars[i]->Position().x();
    // On the right the three bars would start at 106, 206 and 306. The other allowed place is -19,
    // the bar's width of 13 and the gap of 6 to the left of the shape's edge.
    EXPECT_TRUE(std::abs(x - (area.right() + 6)) < 0.5 || std::abs(x + 19) < 0.5) << "beside the area " << i << " " << x;
  }
}

TEST_F(LinkBarsTest, AnEmptyAreaOrADisabledLinkHidesTheBar) {
  TFeskPageWorker* worker = Open();
  TFeskComponent* shape = Com("shape");
  SetLinks(shape, {QRectF(0, 0, 0, 0), QRectF(100, 20, 100, 30)});
  // Two bars are expected because the link with the empty area has one as well; it exists but
  // stays hidden.
  QList<TFeskLinkDragButtonBar*> bars = SelectOnView("shape", 2);
  ASSERT_EQ(bars.size(), 2);
  EXPECT_FALSE(bars[0]->isVisible()) << "an empty area never shows a bar";
  EXPECT_TRUE(bars[1]->isVisible());
  shape->Links()->Items(1)->Enabled = false;
  // The bars are refreshed without selecting again, so the check below reads the same bar object
  // that was visible a moment ago.
  worker->RefreshLinkDragButtonbars();
  EXPECT_FALSE(bars[1]->isVisible()) << "a disabled link's bar is hidden";
}

TEST_F(LinkBarsTest, AProjectClosedWithinTheDelayRunsNothing) {
  TFeskPageWorker* worker = Open();
  SelectOnView("btn", 1);
  // Asks for the delayed reset, and the project is closed on the next line before the event loop
  // can run it.
  worker->ResetLinkDragButtonbars(true);
  EXPECT_TRUE(win->CloseProject(false));
  // The delayed refresh was the editor's and went with it: a timer started
  // after it with the same delay fires after it would have.
  bool later = false;
  QTimer::singleShot(1, [&later] { later = true; });
  // Waiting lets the event loop run, so a refresh left over from the closed editor would fire
  // here. The worker and bar pointers taken earlier must not be used from here on.
  EXPECT_TRUE(WaitUntil([&] { return later; }));
  EXPECT_EQ(win->FeskPageWorker(), nullptr);
  win = nullptr;
}

// The arrows shown while the pointer is over a component's link area.
class LinkTargetIndicatorTest : public LinkBarsTest {
 protected:
  TFeskLinkDragManager* Manager() const { return win->LinkDragManager(); }
  // The manager's list can hold hidden indicators too, so the tests count the visible ones. The
  // pointers are borrowed; the list keeps the ownership.
  QList<TFeskLinkTargetIndicator*> Shown() const {
    QList<TFeskLinkTargetIndicator*> shown;
    for (const auto& indicator : Manager()->IndicatorList()) {
      if (indicator->isVisible()) shown << indicator.get();
    }
    return shown;
  }
  // The pointer leaves the component, then comes to its middle.
  void HoverOver(TFeskComponent* com) {
    // Scrolling comes first because both pointer positions depend on it. The component then starts
    // at x = 20, so the point at x = 2 lies outside it and the second move really enters it.
    ScrollNear(com, "hovered");
    MoveTo(QPoint(2, Viewport()->height() - 2));
    MoveTo(OnView(com, QPointF(com->Width() / 2, com->Height() / 2)));
  }
  // A pointer move as the system delivers it, so the canvas sees hovering.
  void MoveTo(QPoint AViewportPos) {
    QTest::mouseMove(win->windowHandle(), Viewport()->mapTo(win, AViewportPos));
  }
  // The tree row of the titled node, in window coordinates.
  QRectF RowInWindow(const QString& title) const {
    // The rectangle comes in the tree viewport's coordinates. Only its corner is mapped, since the
    // size is the same in the window. The row must be on show, not inside a collapsed folder.
    const QRect r = Tree()->visualItemRect(TreeItem(title));
    return QRectF(QPointF(Tree()->viewport()->mapTo(win, r.topLeft())), QSizeF(r.size()));
  }
};

TEST_F(LinkTargetIndicatorTest, APageLinkPointsAtItsTreeRowOrItsCollapsedFolder) {
  Open();
  TFeskComponent* btn = Com("btn");
  btn->Links()->Items(0)->SetTargetPageID(NodeTitled(Document(), QStringLiteral("P2"))->ID());
  HoverOver(btn);
  ASSERT_TRUE(WaitUntil([&] { return Shown().size() == 1; })) << "the pointer over the link area shows one arrow";
  TFeskLinkTargetIndicator* arrow = Shown().first();
  EXPECT_TRUE(arrow->TargetIsPage());
  EXPECT_EQ(arrow->TargetInTreeViewMode(), 0);
  EXPECT_EQ(arrow->TargetBound(), RowInWindow(QStringLiteral("P2")));
  EXPECT_EQ(arrow->LineEndPos().y(), RowInWindow(QStringLiteral("P2")).center().y());
  EXPECT_EQ(arrow->geometry(), win->rect()) << "it covers the window";

  // The same point outside the button that HoverOver uses for leaving.
  MoveTo(QPoint(2, Viewport()->height() - 2));
  EXPECT_TRUE(WaitUntil([&] { return Shown().isEmpty(); })) << "leaving the area hides it";

  // P2 lies in this folder, so its row is gone once the folder is collapsed and the arrow has to
  // settle for the folder's row.
  TreeItem(QStringLiteral("F"))->setExpanded(false);
  HoverOver(btn);
  ASSERT_TRUE(WaitUntil([&] { return Shown().size() == 1; }));
  EXPECT_EQ(Shown().first()->TargetBound(), RowInWindow(QStringLiteral("F"))) << "a collapsed folder stands for its page";

  // With the project panel hidden the tree shows no arrow.
  Manager()->SetProjectPanelVisible(false);
  HoverOver(btn);
  // One more move inside the button gives the canvas another chance to raise an arrow before the
  // check that there is none.
  MoveTo(OnView(btn, QPointF(2, 2)));
  EXPECT_TRUE(Shown().isEmpty());
  Manager()->SetProjectPanelVisible(true);

  // Nor with the link flags switched off.
  GetAppOption().Worker().IsShowComInteractiveTargetFlag = false;
  HoverOver(btn);
  EXPECT_TRUE(Shown().isEmpty());
  GetAppOption().Worker().IsShowComInteractiveTargetFlag = true;
}

TEST_F(LinkTargetIndicatorTest, StartingThePreviewHidesTheArrows) {
  Open();
  TFeskComponent* btn = Com("btn");
  btn->Links()->Items(0)->SetTargetPageID(NodeTitled(Document(), QStringLiteral("P2"))->ID());
  HoverOver(btn);
  ASSERT_TRUE(WaitUntil([&] { return Shown().size() == 1; }));
  ASSERT_TRUE(Offered("Act_Preview"));
  // The key goes to the focused widget, as typing would. Without a focused widget it goes to the
  // window, because a null receiver cannot take it.
  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win, Qt::Key_F5);
  ASSERT_TRUE(WaitUntil([&] { return win->FeskPageWorker()->GetIsPreview(); }));
  EXPECT_TRUE(Shown().isEmpty());
  // Leaves the preview again, so the window is back in editing when the test ends.
  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win, Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return !win->FeskPageWorker()->GetIsPreview(); }));
}

TEST_F(LinkTargetIndicatorTest, ScrollingTheCanvasHidesTheArrows) {
  Open();
  TFeskComponent* btn = Com("btn");
  btn->Links()->Items(0)->SetTargetPageID(NodeTitled(Document(), QStringLiteral("P2"))->ID());
  HoverOver(btn);
  ASSERT_TRUE(WaitUntil([&] { return Shown().size() == 1; }));
  // The wheel over the canvas, the pointer kept where it is.
  const QPoint at = OnView(btn, QPointF(btn->Width() / 2, btn->Height() / 2));
  // The arrow must vanish because of the scroll, so the button's place is kept to prove that the
  // canvas really moved.
  const QPointF before = InView(btn, QPointF(0, 0));
  // An angle delta of -120 is one wheel notch downwards. The event is handed straight to the
  // viewport, so no pointer move comes with it that could hide the arrow by itself.
  QWheelEvent wheel(QPointF(at), QPointF(Viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Viewport(), &wheel);
  ASSERT_TRUE(WaitUntil([&] { return InView(btn, QPointF(0, 0)) != before; })) << "the canvas scrolled";
  EXPECT_TRUE(WaitUntil([&] { return Shown().isEmpty(); }));
}

TEST_F(LinkTargetIndicatorTest, ATargetComponentIsLabelledWithItsFirstThreeCommands) {
  Open();
  TFeskComponent* btn = Com("btn");
  TFeskComponent* pic = Com("pic");
  ASSERT_GT(btn->InteractiveEntries()->GetCount(), 0);
  TInteractiveEntry* entry = btn->InteractiveEntries()->Items(0);
  TInteractiveTarget* target = entry->CreateNewTarget(QStringLiteral("OnClick"), QStringLiteral("pic"), true).Target;
  ASSERT_NE(target, nullptr);
  const QStringList names = {QStringLiteral("Move"), QStringLiteral("Resize"), QStringLiteral("Scale"),
                             QStringLiteral("Rotate"), QStringLiteral("Hover")};
  // Five commands are more than the three that are written out, so the text has to end in the
  // dots.
  for (const QString& name : names) {
    auto command = std::make_unique<TInteractiveCommand>();
    command->CmdName = name;
    target->Commands().Add(std::move(command));
  }
  const QString expected = GetCommandTitle(names[0]) + QStringLiteral(" , ") + GetCommandTitle(names[1]) +
                           QStringLiteral(" , ") + GetCommandTitle(names[2]) + QStringLiteral("...");
  // With empty titles the expected text would be bare separators and the comparison below would
  // prove little.
  ASSERT_FALSE(GetCommandTitle(names[0]).isEmpty());
  EXPECT_EQ(TFeskLinkDragManager::GetCmdText(btn, pic), expected);
  EXPECT_EQ(TFeskLinkDragManager::GetCmdText(btn, Com("shape")), QString()) << "no commands aim at it";

  HoverOver(btn);
  // The button also carries a page link, whose arrow may be visible as well, so this looks for one
  // that does not point at a page.
  ASSERT_TRUE(WaitUntil([&] {
    for (TFeskLinkTargetIndicator* shown : Shown()) {
      if (!shown->TargetIsPage()) return true;
    }
    return false;
  })) << "an arrow over the target component";
  for (TFeskLinkTargetIndicator* shown : Shown()) {
    if (shown->TargetIsPage()) continue;
    EXPECT_EQ(shown->InteractiveCmdText(), expected);
    // The image is 60 wide, so the point is (30, 0) on it. It lies 100 below the button on the
    // page, which puts the point near (50, 140) in the viewport before it is mapped to the window.
    const QPointF top = QPointF(Viewport()->mapTo(win, OnView(pic, QPointF(std::nearbyint(pic->Width() / 2), 0))));
    EXPECT_EQ(shown->LineEndPos(), top) << "the arrow ends on the middle of its top edge";
    // Painted: the outline of the target in the line colour.
    QImage image(win->size(), QImage::Format_ARGB32);
    // On a transparent ground a pixel has the line colour only if the indicator painted it. The
    // image is as large as the window, so window coordinates serve as pixel positions.
    image.fill(Qt::transparent);
    shown->render(&image);
    const QRectF bound = shown->TargetBound();
    EXPECT_EQ(image.pixel(QPoint(static_cast<int>(bound.center().x()), static_cast<int>(bound.top()))),
              TFeskLinkTargetIndicator::kLineColor);
  }
}

TEST_F(LinkTargetIndicatorTest, TheRightButtonOnADragButtonHidesTheArrowsAndStartsNoDrag) {
  Open();
  TFeskComponent* btn = Com("btn");
  btn->Links()->Items(0)->SetTargetPageID(NodeTitled(Document(), QStringLiteral("P2"))->ID());
  const QList<TFeskLinkDragButtonBar*> bars = SelectOnView("btn", 1);
  ASSERT_EQ(bars.size(), 1);
  ASSERT_TRUE(WaitUntil([&] { return bars.first()->isVisible(); }));
  const QPoint at = OnView(bars.first()->DragBtn(), QPointF(6, 6));
  MoveTo(at);
  ASSERT_TRUE(WaitUntil([&] { return Shown().size() == 1; })) << "the pointer over the drag button shows the arrow";
  QTest::mousePress(Viewport(), Qt::RightButton, Qt::NoModifier, at);
  EXPECT_TRUE(Shown().isEmpty());
  // Null is the right test only because no drag has run in this window. After a drag the sniffer
  // still exists and is merely hidden, as the next test shows.
  EXPECT_EQ(Manager()->LinkSniffer(), nullptr) << "no drag";
  QTest::mouseRelease(Viewport(), Qt::RightButton, Qt::NoModifier, at);
}

TEST_F(LinkTargetIndicatorTest, ALeftPressOnADragButtonStartsADragFromItsCentre) {
  Open();
  const QList<TFeskLinkDragButtonBar*> bars = SelectOnView("btn", 1);
  ASSERT_EQ(bars.size(), 1);
  ASSERT_TRUE(WaitUntil([&] { return bars.first()->isVisible(); }));
  TFeskLinkDragButton* button = bars.first()->DragBtn();
  const QPoint at = OnView(button, QPointF(6, 6));
  MoveTo(at);
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, Viewport()->mapTo(win, at));
  ASSERT_NE(Manager()->LinkSniffer(), nullptr) << "the drag starts";
  // The button's centre is worked out in window coordinates, the ones the sniffer's start position
  // is given in.
  const QPointF centre = QPointF(Viewport()->mapTo(win, OnView(button, QPointF(button->Width() / 2, button->Height() / 2))));
  EXPECT_NEAR(Manager()->LinkSniffer()->StartPos().x(), centre.x(), 1);
  EXPECT_NEAR(Manager()->LinkSniffer()->StartPos().y(), centre.y(), 1);
  EXPECT_TRUE(Manager()->LinkSniffer()->isVisible());
  // Released over nothing with the prompt switched off: nothing changes.
  GetAppOption().Worker().IsDisplayBadLinkFrm = false;
  // The links are compared as XML text, so a change to any part that is written there would show.
  const QString before = Com("btn")->GetLinkListXMLStr();
  // The release goes to the sniffer itself, which is the visible widget during the drag, at a
  // point near its corner.
  QTest::mouseRelease(Manager()->LinkSniffer(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_FALSE(Manager()->LinkSniffer()->isVisible());
  EXPECT_EQ(Com("btn")->GetLinkListXMLStr(), before);
  GetAppOption().Worker().IsDisplayBadLinkFrm = true;
}

TEST(LinkDragButtonPicture, FillsFollowEntryAndHover) {
  // Declared before the button, which is given its address, so the link is destroyed after the
  // button.
  __TFeskLink link;
  TFeskLinkDragButton button(nullptr);
  button.SetSize(QSizeF(13, 13));
  button.SetLink(&link);
  // Colours are written as alpha, red, green, blue: this is black with an alpha of 0x60, or 96 of
  // 255.
  EXPECT_EQ(button.FillColor(), 0x60000000u) << "idle";
  EXPECT_EQ(button.StrokeColor(), 0xFF000000u) << "a link without target";
  // The link gets both a target and an area that is not empty before the outline is expected to
  // take the colour of a valid link.
  link.SetTargetPageID(QStringLiteral("P2"));
  link.Area().Coords = QRectF(0, 0, 10, 10);
  QImage image(13, 13, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is read.
    QPainter p(&image);
    button.PaintButton(&p);
  }
  EXPECT_EQ(button.StrokeColor(), 0xFFFF461Fu) << "a valid link";
  EXPECT_EQ(image.pixel(6, 6), 0x60000000u) << "the centre takes the fill";
  // A circle 9 wide centred in 13 leaves (13 - 9) / 2 = 2 pixels free on each side, so column 0
  // stays transparent.
  EXPECT_EQ(qAlpha(image.pixel(0, 6)), 0) << "the idle circle is 9 wide, inside the button";
}

}  // namespace
}  // namespace tavlo::test
