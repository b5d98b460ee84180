// The outline panel's height in the right column of the real window: its share
// of the column through window resizes and restarts, the splitter, the title
// buttons that minimise and maximise it, their pictures and hints.

#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "editor/overlays/outline_tree.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/hint_manager.h"
#include "toolkit/splitter.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// The hint is read from the widget's property, so no test has to hover and wait for a tip to
// appear.
QString HintOf(const QWidget* control) { return control->property(kHintProperty).toString(); }
QString Text(TFeskMessageID id) { return MessageStrs()[id]; }

class OutlinePanelWindowTest : public WindowReachFixture {
 protected:
  // A fatal assertion in a helper leaves only the helper. The tests therefore wrap this call and
  // ResizeWindow in ASSERT_NO_FATAL_FAILURE, or they would go on with a window that isn't ready.
  void Open() {
    OpenInWindow(TFeskPlatform::MtWeb, {});
    ASSERT_TRUE(WaitUntil([&] { return Right()->isVisible() && Right()->height() > 300; }));
  }
  QWidget* Right() const { return win->Control(QStringLiteral("Lay_RightPanel")); }
  QWidget* Panel() const { return win->Control(QStringLiteral("Lay_OutlineTree")); }
  QWidget* TitleButton() const { return win->Control(QStringLiteral("Rect_LayoutRight")); }
  TLSSplitter* Splitter() const { return win->findChild<TLSSplitter*>(QStringLiteral("Splitter_OutlineTree")); }
  // isHidden tells whether the picture itself was hidden, while isVisible would also depend on its
  // parents. The picture must exist under the title button, since the result of the search is used
  // without a check.
  bool Shown(const char* image) const {
    return !TitleButton()->findChild<QWidget*>(QString::fromLatin1(image))->isHidden();
  }
  // The window takes the height; the column follows through the window's layout.
  void ResizeWindow(int height) {
    win->resize(win->width(), height);
    ASSERT_TRUE(WaitUntil([&] { return win->height() == height; })) << height;
    // The window can have its new height before the column has followed. Draining the posted
    // events lets the layout finish, so that the heights read next belong together.
    DrainPostedEvents();
  }
  // Rounds to the nearest pixel, as a plain cast would cut off: a column of 702 at 0.3 is 210.6
  // and gives 211, not 210.
  int Share(double ratio) const { return static_cast<int>(std::lround(Right()->height() * ratio)); }
  static void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  }
};

// The default height is 0.3 of the column but not less than 200 pixels. A column of 700 gives 210,
// while one of 600 would give 180 and so gets 200.
TEST_F(OutlinePanelWindowTest, TheDefaultShareFollowsResizesWithTwoHundredPixelsAtLeast) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(ResizeWindow(800));
  const int first = Panel()->height();
  const int firstColumn = Right()->height();
  EXPECT_EQ(first, std::max(200, Share(0.3)));
  // The heights go up, then down to a short column, then back to the first, so a height that
  // depended on the path taken rather than on the column would show.
  for (const int height : {1000, 560, 800}) {
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(height));
    EXPECT_EQ(Panel()->height(), std::max(200, Share(0.3))) << height;
  }
  // Comparing the panel with its first height means something only if the column has also come
  // back to its first height.
  ASSERT_EQ(Right()->height(), firstColumn);
  EXPECT_EQ(Panel()->height(), first) << "the same column gives the same height again";
  ASSERT_NO_FATAL_FAILURE(ResizeWindow(560));
  // Makes sure the minimum is what decides here; with a taller column the next check would test
  // the share instead.
  ASSERT_LT(Share(0.3), 200);
  EXPECT_EQ(Panel()->height(), 200) << "a short column keeps the default's minimum";
}

TEST_F(OutlinePanelWindowTest, ADraggedSplitterSetsTheShareKeptThroughResizesAndARestart) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(ResizeWindow(700));
  TLSSplitter* splitter = Splitter();
  ASSERT_NE(splitter, nullptr);
  const int before = Panel()->height();
  const QPoint grab(8, splitter->height() / 2);
  QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, grab);
  // Dragging up by 90 pixels makes the panel 90 pixels taller, as the panel lies below the
  // splitter. Press, move and release use the same x, so only the height changes.
  QTest::mouseMove(splitter, grab - QPoint(0, 90));
  QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, grab - QPoint(0, 90));
  ASSERT_EQ(Panel()->height(), before + 90);
  const TMainLayoutData& view = GetAppOption().MainView();
  // A drag ends the use of the default share; from here on the stored ratio decides the height.
  EXPECT_FALSE(view.OutlinePanelUseDefaultHeight);
  // The expected ratio is worked out from the pixels on screen, so the stored value is checked
  // against what the user sees after the drag.
  const double ratio = static_cast<double>(Panel()->height()) / Right()->height();
  EXPECT_NEAR(view.OutlinePanelHeightRadio, ratio, 1e-6);

  ASSERT_NO_FATAL_FAILURE(ResizeWindow(950));
  EXPECT_EQ(Panel()->height(), Share(view.OutlinePanelHeightRadio)) << "the share, not the pixels";
  const int tall = Panel()->height();

  // The settings file carries the share to the next window.
  GetAppOption().Save();
  ASSERT_TRUE(win->CloseProject(false));
  win = nullptr;
  window.reset();
  // The options are reset after the save and before the next window opens, so the dragged share
  // has to come back from what was saved and not from memory.
  ResetAppOption();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(ResizeWindow(950));
  EXPECT_NEAR(GetAppOption().MainView().OutlinePanelHeightRadio, ratio, 1e-6);
  // The pixel height can be compared directly because both windows were set to a height of 950.
  EXPECT_EQ(Panel()->height(), tall);
}

// Two buttons work on one state. The title button switches between esNormal and esMin, and the
// outline's own button between esNormal and esMax. The pictures, the hints and the stored option
// are checked against that state after the clicks.
TEST_F(OutlinePanelWindowTest, TheTitleButtonsMinimiseMaximiseAndRestoreWithTheirPicturesAndHints) {
  ASSERT_NO_FATAL_FAILURE(Open());
  TOutlineTreeView* tree = win->OutlineTree();
  const int normal = Panel()->height();
  EXPECT_TRUE(Shown("Img_Max"));
  EXPECT_FALSE(Shown("Img_Restore"));
  EXPECT_EQ(HintOf(TitleButton()), Text(TFeskMessageID::msgMaximize));
  EXPECT_EQ(HintOf(tree->GetExpandIcon()), Text(TFeskMessageID::msgMaximize));

  // The property panel's button gives the property panel the column.
  Click(TitleButton());
  EXPECT_EQ(tree->ExpandState(), TLibsExpandState::esMin);
  EXPECT_EQ(Panel()->height(), 0);
  // With the outline at height 0 the property panel has the whole column, so its button now offers
  // to restore.
  EXPECT_FALSE(Shown("Img_Max"));
  EXPECT_TRUE(Shown("Img_Restore"));
  EXPECT_EQ(HintOf(TitleButton()), Text(TFeskMessageID::msgRestore));
  EXPECT_EQ(GetAppOption().MainView().OutlinePanelExpandState, TLibsExpandState::esMin);
  Click(TitleButton());
  EXPECT_EQ(tree->ExpandState(), TLibsExpandState::esNormal);
  EXPECT_EQ(Panel()->height(), normal);
  EXPECT_EQ(HintOf(TitleButton()), Text(TFeskMessageID::msgMaximize));

  // The outline's own button gives it the whole column, also after a resize.
  Click(tree->GetExpandIcon());
  EXPECT_EQ(tree->ExpandState(), TLibsExpandState::esMax);
  EXPECT_EQ(Panel()->height(), Right()->height());
  EXPECT_EQ(HintOf(tree->GetExpandIcon()), Text(TFeskMessageID::msgRestore));
  EXPECT_EQ(HintOf(TitleButton()), Text(TFeskMessageID::msgRestore));
  ASSERT_NO_FATAL_FAILURE(ResizeWindow(900));
  EXPECT_EQ(Panel()->height(), Right()->height());
  Click(tree->GetExpandIcon());
  EXPECT_EQ(tree->ExpandState(), TLibsExpandState::esNormal);
  // The window was resized to 900 while the outline was maximised, so the restored height is
  // worked out from the present column and can't be compared with the height noted at the start.
  EXPECT_EQ(Panel()->height(), std::max(200, Share(0.3)));
}

TEST_F(OutlinePanelWindowTest, TheStoredStateIsAppliedWhenTheWindowStarts) {
  for (const TLibsExpandState state : {TLibsExpandState::esMin, TLibsExpandState::esMax}) {
    // The state is written before the window opens, because what is tested is that the window
    // reads it while starting, without a click.
    GetAppOption().MainView().OutlinePanelExpandState = state;
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(win->OutlineTree()->ExpandState(), state);
    EXPECT_EQ(Panel()->height(), state == TLibsExpandState::esMin ? 0 : Right()->height());
    // The two buttons mirror each other: the outline's own one shows the restore picture in esMax,
    // the title button in esMin.
    EXPECT_EQ(!win->OutlineTree()->findChild<QWidget*>(QStringLiteral("Img_Restore"))->isHidden(),
              state == TLibsExpandState::esMax);
    EXPECT_EQ(Shown("Img_Restore"), state == TLibsExpandState::esMin);
  }
}

}  // namespace
}  // namespace tavlo::test
