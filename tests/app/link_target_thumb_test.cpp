// The target page's thumbnail beside the link page of the side panel, in the
// real window: the pointer on the target's name shows it over the view, and off
// the name hides it.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>

#include "app/panels/page_link_panel.h"
#include "app/panels/prop_panel_container.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "properties/prop_icon_navigate_bar.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

class LinkTargetThumbTest : public WindowReachFixture {
 protected:
  // A button on the first page linking to the second, whose thumbnail is red.
  void Open() {
    OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
      const QList<TFeskPage*> pages = document->GetAllPages();
      ASSERT_GE(pages.size(), 2);
      targetID = pages[1]->ID();
      SetControls(pages[0],
                  QStringLiteral(
                      R"x(<control controlID="B1" controlTypeID="Button" x="20" y="20" w="120" h="40" zOrder="0">)x"
                      R"x(<links eventType="AtClick" animate="AmNone" animateAutoDelay="0" animateDuration="300">)x"
                      R"x(<link targetPageID="%1" linkType="ltPageLink" isApplyIncludePage="False" title="">)x"
                      R"x(<area shape="0" alt="" ID="{11111111-0000-4000-8000-000000000001}" coords="(0,0,120,40)"/>)x"
                      R"x(</link></links></control>)x")
                      .arg(targetID));
    });
    ASSERT_NE(win->FeskPageWorker(), nullptr);
    // Room in the view beside the side panel for the thumbnail.
    win->resize(1600, 900);
    ASSERT_TRUE(WaitUntil([&] { return Viewport()->width() > 500; }));
    target = Document()->FindPageByID(targetID);
    ASSERT_NE(target, nullptr);
    QImage red(160, 120, QImage::Format_ARGB32);
    red.fill(Qt::red);
    target->SetThumb(&red);
    TFeskPage* first = Document()->GetAllPages()[0];
    if (win->FeskPageWorker()->GetCurrentPage() != first) win->FeskPageWorker()->LoadPage(first, false, false);
    // The button selected on the view, then the link page through its tab.
    TFeskComponent* button = Com("B1");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(button, QPointF(60, 20)));
    ASSERT_TRUE(WaitUntil([&] { return win->PropPanelContainer()->isVisible(); }));
    QTest::mouseClick(win->PropPanelContainer()->SwitchBar()->Rect_PageLink, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Name()->isVisible() && Name()->text() == target->Title(); }));
  }
  QLabel* Name() const { return win->PropPanelContainer()->PageLinkPanel()->LinkSetBar()->FLab_Target; }
  TFeskLinkTargetPageThumbPanel* Thumb() const { return win->FeskPageWorker()->LinkTargetPagethumbPanel(); }
  // The pointer moved through the window, as the window system delivers it.
  void PointAt(QWidget* widget, QPoint at) { QTest::mouseMove(win->windowHandle(), widget->mapTo(win, at)); }
  // The panel's rectangle on the view's viewport.
  QRect ThumbOnView() const {
    return View()->mapFromScene(Thumb()->mapToScene(QRectF(0, 0, 220, 220))).boundingRect();
  }

  QString targetID;
  TFeskPage* target = nullptr;
};

TEST_F(LinkTargetThumbTest, ThePointerOnTheTargetsNameShowsItsThumbnailBesideThePanel) {
  ASSERT_NO_FATAL_FAILURE(Open());
  PointAt(Viewport(), QPoint(5, 5));
  PointAt(Name(), Name()->rect().center());
  ASSERT_TRUE(WaitUntil([&] { return Thumb()->isVisible(); }));
  EXPECT_EQ(Thumb()->TargetPage(), target);
  EXPECT_EQ(Thumb()->Title(), target->Title());
  const QRect shown = ThumbOnView();
  EXPECT_TRUE(Viewport()->rect().contains(shown)) << "inside the view";
  EXPECT_NEAR(shown.width(), 220, 1) << "the same size at any zoom";
  EXPECT_GT(shown.left(), Viewport()->width() / 2) << "at the side of the property panel";
  // The thumbnail is drawn in the lower part of the panel.
  const QImage seen = Viewport()->grab().toImage();
  EXPECT_EQ(QColor(seen.pixel(shown.center() + QPoint(0, 40))), QColor(Qt::red));

  PointAt(Viewport(), QPoint(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return !Thumb()->isVisible(); })) << "off the name it goes";
}

}  // namespace
}  // namespace tavlo::test
