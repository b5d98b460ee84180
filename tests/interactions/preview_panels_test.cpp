// The preview's panels on their own: the controller panel's option boxes and
// colours, the navigation bar's place, drag and collapse, the page remark.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <memory>

#include "foundation/app_option.h"
#include "interactions/preview/controller_panel.h"
#include "interactions/preview/navigate_bar.h"
#include "interactions/preview/page_remark.h"
#include "interactions/preview/preview_controller.h"
#include "properties/combo_color_box.h"
#include "support/manual_timeline.h"

namespace tavlo::test {
namespace {

// Each case works on a bare 1280 by 800 form. The options live outside the fixture, so a value one
// case writes is still there for the next.
class PreviewPanelsTest : public ::testing::Test {
 protected:
  // Each case sets the options it reads.
  void SetUp() override { form.resize(1280, 800); }

  // The caller owns the controller and can end one and start another on the same form.
  std::unique_ptr<TFeskPreviewController> NewController() {
    return std::make_unique<TFeskPreviewController>(&form);
  }

  QWidget form;
};

TEST_F(PreviewPanelsTest, AlwaysShowingLinksHoldsTheHoverBoxAndLocksBothLinkBoxes) {
  GetAppOption().Preview().IsPreviewDisplayLinkArea = false;
  GetAppOption().Preview().IsPreviewLinkAreaWhenHover = false;
  TFrame_PreviewControllerPanel panel(&form);
  int raised = 0;
  panel.FOnRunConfigChange = [&] { ++raised; };

  panel.Chk_ShowLinks->click();
  EXPECT_TRUE(panel.Chk_ShowLinksWhenHovered->isChecked());
  EXPECT_FALSE(panel.Chk_ShowLinksWhenHovered->isEnabled());
  EXPECT_FALSE(panel.Chk_HintLinks->isEnabled());
  EXPECT_TRUE(GetAppOption().Preview().IsPreviewDisplayLinkArea);
  // At least one report is asked for, since the click changes the hover box along with its own;
  // the exact number is left open.
  EXPECT_GE(raised, 1);

  panel.Chk_ShowLinks->click();
  EXPECT_TRUE(panel.Chk_ShowLinksWhenHovered->isChecked()) << "unchecking leaves the hover box checked";
  EXPECT_TRUE(panel.Chk_ShowLinksWhenHovered->isEnabled());
  EXPECT_TRUE(panel.Chk_HintLinks->isEnabled());
}

TEST_F(PreviewPanelsTest, CommentsRollWithThePageOnlyInPhoneAndTabletProjects) {
  // With comments hidden the roll box is locked even for a phone project, as the last check shows,
  // so they are shown first.
  GetAppOption().Preview().IsPreviewDisplayCommentComs = true;
  const struct {
    TFeskPlatform platform;
    bool roll;
  } cases[] = {{TFeskPlatform::MtMobile, true}, {TFeskPlatform::MtPad, true},     {TFeskPlatform::MtWeb, false},
               {TFeskPlatform::MtDesktop, false}, {TFeskPlatform::MtBlank, false}, {TFeskPlatform::MtCustom, false}};
  TFrame_PreviewControllerPanel panel(&form);
  for (const auto& c : cases) {
    panel.SetFeskPlatform(c.platform);
    EXPECT_EQ(panel.Chk_ScrollComments->isEnabled(), c.roll) << static_cast<int>(c.platform);
  }
  // Back to a platform where the box is enabled, so that only the click can lock it.
  panel.SetFeskPlatform(TFeskPlatform::MtMobile);
  panel.Chk_ShowCommentComs->click();
  EXPECT_FALSE(panel.Chk_ScrollComments->isEnabled()) << "no comments shown, nothing to roll";
}

TEST_F(PreviewPanelsTest, TheBackgroundColourComesFromTheSwatchesAndTheColourBox) {
  // Set before the panel is built, because building it is what replaces this value.
  GetAppOption().Preview().PreviewBackgroundColor = 0xFF707070;
  TFrame_PreviewControllerPanel panel(&form);
  EXPECT_EQ(GetAppOption().Preview().PreviewBackgroundColor, 0xFFC4C4C4u) << "the old default is replaced";
  ASSERT_NE(panel.LsComboColorBox1, nullptr);
  EXPECT_EQ(panel.LsComboColorBox1->Color(), 0xFFC4C4C4u);
  EXPECT_EQ(panel.LsComboColorBox1->width(), 57);
  int raised = 0;
  panel.FOnRunConfigChange = [&] { ++raised; };

  ASSERT_EQ(panel.Swatches.size(), 6);
  // The last of the six swatches is black; a click has to reach the option and the colour box, and
  // report once.
  panel.Swatches.last()->click();
  EXPECT_EQ(GetAppOption().Preview().PreviewBackgroundColor, 0xFF000000u);
  EXPECT_EQ(panel.LsComboColorBox1->Color(), 0xFF000000u);
  EXPECT_EQ(raised, 1);
  panel.Swatches.last()->click();
  EXPECT_EQ(raised, 1) << "the same colour again changes nothing";

  // A colour picked in the box's drop-down.
  panel.LsComboColorBox1->UpdateColor(nullptr, 0xFF123456, false, TNotifyChangeMode::cmChanged);
  EXPECT_EQ(GetAppOption().Preview().PreviewBackgroundColor, 0xFF123456u);
  EXPECT_EQ(raised, 2);
}

TEST_F(PreviewPanelsTest, TheNavigationBarStartsAtTheRightEdgeStaysInsideAndCollapsesToItsRightEdge) {
  // An x of 0 counts as no chosen place, so the bar opens 30 pixels from the right edge: 1280 - 30
  // = 1250.
  GetAppOption().Preview().ControllerQuickToolBarPos = QPoint(0, 0);
  GetAppOption().Preview().IsControllerQuickToolbarExpanded = true;
  auto controller = NewController();
  TFrame_navigateBar* bar = controller->NavigateBar();
  EXPECT_EQ(bar->x() + bar->width(), form.width() - 30);

  // Dragged by its title strip far past the bottom-left corner.
  QWidget* strip = bar->TitleBar();
  // Positions are relative to the strip, grabbed at (20, 5). The move asks for 5020 left and 4995
  // down; the bar stops at x 0 and with its bottom on the form's.
  QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  QTest::mouseMove(strip, QPoint(-5000, 5000));
  QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(-5000, 5000));
  EXPECT_EQ(bar->pos(), QPoint(0, form.height() - bar->height()));
  EXPECT_EQ(GetAppOption().Preview().ControllerQuickToolBarPos.x(), 0);

  // Dragged back to the middle, then collapsed and expanded by its button.
  QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  // From the grab point (20, 5) this is 500 right and 200 up.
  QTest::mouseMove(strip, QPoint(520, -195));
  QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(520, -195));
  // Collapsing changes the width, so x has to shift by the same amount for this edge to hold
  // still.
  const int right = bar->x() + bar->width();
  bar->Button(QStringLiteral("Btn_Sys"))->click();
  EXPECT_FALSE(bar->IsExpanded());
  EXPECT_LT(bar->width(), TFrame_navigateBar::kExpandedWidth);
  EXPECT_EQ(bar->x() + bar->width(), right);
  bar->Button(QStringLiteral("Btn_Sys"))->click();
  EXPECT_EQ(bar->x() + bar->width(), right);

  // Left at the left edge, the next preview starts at the right edge again.
  QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  QTest::mouseMove(strip, QPoint(-5000, 5));
  QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(-5000, 5));
  ASSERT_EQ(GetAppOption().Preview().ControllerQuickToolBarPos.x(), 0);
  // Ended before the next is made. A plain assignment would build the new controller while the old
  // one still sits on the form.
  controller.reset();
  controller = NewController();
  EXPECT_EQ(controller->NavigateBar()->x() + controller->NavigateBar()->width(), form.width() - 30);
}

TEST_F(PreviewPanelsTest, ShowingOrHidingThePageRemarkTwiceDoesNothingMore) {
  ManualTimeline timeline;
  TFrm_PageRemark remark(&form);
  remark.InitBounds();
  int moves = 0;
  remark.FOnPositionChanged = [&] { ++moves; };

  remark.ShowPageRemark(false);
  // Read without advancing the timeline, so false has to place the remark at once.
  const QPoint shown = remark.pos();
  EXPECT_EQ(shown.x(), form.width() - TFrm_PageRemark::kWidth);
  const int afterShow = moves;
  remark.ShowPageRemark(false);
  // Even a call with true starts no slide once the remark is shown, and no move is reported.
  remark.ShowPageRemark(true);
  EXPECT_EQ(moves, afterShow);
  EXPECT_NE(remark.Ani()->state(), QAbstractAnimation::Running);

  remark.HidePageRemark();
  // Ten milliseconds past the slide's length, when the remark lies just outside the right edge, at
  // x 1280.
  timeline.Advance(TFrm_PageRemark::kSlideMs + 10);
  EXPECT_EQ(remark.x(), form.width());
  remark.HidePageRemark();
  EXPECT_NE(remark.Ani()->state(), QAbstractAnimation::Running);
  EXPECT_FALSE(remark.IsShow());
}

}  // namespace
}  // namespace tavlo::test
