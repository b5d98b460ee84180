// The transition picker on the page-link page of the side panel, in the real
// main window: tiles pressed with the mouse, components picked on the view.

#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QTest>

#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/panels/page_link_panel.h"
#include "app/panels/prop_panel_container.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "document/page_document.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "interactions/ani_selector.h"
#include "properties/prop_icon_navigate_bar.h"
#include "main_window_project_fixture.h"

namespace tavlo::app {
namespace {

using test::WaitUntil;

// Drives the transition picker with real mouse presses in the main window and checks what reaches
// the components' links. OpenFixture comes first in every test, because the other helpers go
// through the page worker it creates. From there a press on the canvas selects a component, the
// panel takes up the selection, the link tab is pressed, and a tile or the picker itself changes
// the transition. The results are read back from the components, the page's modified flag and the
// undo position.
class PageLinkPickerTest : public test::MainWindowProjectFixture {
 protected:
  TFeskPageWorker* OpenFixture(TFeskPlatform platform) {
    TFrm_Main& form = ShownWindow();
    // Counts across all tests of the run, so no two projects share a name: a test that opens two
    // gets, say, picker1 and picker2.
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("picker%1").arg(++made), platform, [&](TFeskDocument* document) {
      // The buttons leave a gap between them: B1 covers y 10 to 40 and B2 y 80 to 110, so a press
      // in the middle of one, at (60, 25) or (60, 95), cannot hit the other.
      test::SetControls(document->GetFirstPage(),
                        QStringLiteral(R"(<control controlID="B1" controlTypeID="Button" x="10" y="10" w="100" h="30" zOrder="0"/>)"
                                       R"(<control controlID="B2" controlTypeID="Button" x="10" y="80" w="100" h="30" zOrder="1"/>)"));
    });
    EXPECT_NE(Open(path), nullptr);
    form.SetProjectManager(manager.get());
    GetMain().SetProjectManager(manager.get());
    // The worker is built from the opened document's parameters, so this must follow Open and come
    // before FeskPageWorker() is read.
    form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
    TFeskPageWorker* worker = form.FeskPageWorker();
    EXPECT_NE(worker, nullptr);
    // EXPECT_NE does not leave the function, so the null is returned by hand and the calling test
    // stops on its own ASSERT_NE.
    if (worker == nullptr) return nullptr;
    EXPECT_TRUE(worker->LoadPage(manager->GetDocument()->GetFirstPage(), false, false));
    form.PageWorkContainer()->ShowWorker();
    return worker;
  }
  TFeskComponent* Com(const char* id) {
    return window->FeskPageWorker()->GetRootGroup()->GetComByID(QString::fromLatin1(id), false);
  }
  // A press in the middle of the component on the editor's view.
  void PressOn(TFeskComponent* com, Qt::KeyboardModifiers modifiers = {}) {
    QGraphicsView* view = window->PageWorkContainer()->ScrollArea()->View();
    // Mapping through the scene to the viewport takes the view's scrolling and zoom into account;
    // B1's middle starts as (50, 15) in its own coordinates.
    const QPoint at = view->mapFromScene(com->mapToScene(QPointF(com->Width() / 2, com->Height() / 2)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
  }
  TPageLinkPanel* Links() { return window->PropPanelContainer()->PageLinkPanel(); }
  TAniSelectorItem* Tile(const char* key) {
    return Links()->AniSelector()->findChild<TAniSelectorItem*>(QStringLiteral("AniTile_") + QLatin1String(key));
  }
  // The link page of the side panel, through its tab.
  void ShowLinkPage() {
    QTest::mouseClick(window->PropPanelContainer()->SwitchBar()->Rect_PageLink, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Links()->isVisible(); }));
  }
  // Compared before and after a pick; an unchanged position means that no step was recorded.
  int UndoSteps() { return window->FeskPageWorker()->GetUndoManager()->CurrentPage()->Header(); }
};

TEST_F(PageLinkPickerTest, APhoneProjectShowsTheTransitionTilesAndAWebProjectDoesNot) {
  for (const TFeskPlatform platform : {TFeskPlatform::MtWeb, TFeskPlatform::MtMobile}) {
    SCOPED_TRACE(EnumToName(platform).toStdString());
    ASSERT_NE(OpenFixture(platform), nullptr);
    PressOn(Com("B1"));
    ASSERT_TRUE(WaitUntil([&] { return window->PropPanelContainer()->CurrentComList().size() == 1; }));
    ShowLinkPage();
    TAniSelector* picker = Links()->AniSelector();
    const bool phone = platform == TFeskPlatform::MtMobile;
    EXPECT_EQ(picker->isVisible(), phone);
    // The web project's single item is counted although its picker is hidden, so visibility and
    // contents are checked separately.
    EXPECT_EQ(picker->Items().size(), phone ? 10 : 1);
    if (phone) {
      // The component's transition is shown selected.
      ASSERT_NE(picker->SelItem(), nullptr);
      EXPECT_EQ(picker->SelItem()->AniType(), Com("B1")->Links()->Animate());
    }
  }
}

TEST_F(PageLinkPickerTest, PressingFadeGivesTheLinksTheFadeAndMarksThePageWithoutAnUndoStep) {
  TFeskPageWorker* worker = OpenFixture(TFeskPlatform::MtMobile);
  ASSERT_NE(worker, nullptr);
  PressOn(Com("B1"));
  ASSERT_TRUE(WaitUntil([&] { return window->PropPanelContainer()->CurrentComList().size() == 1; }));
  ShowLinkPage();
  const int steps = UndoSteps();
  // Cleared after the selection is made, so that a modified page later can only come from the
  // pick.
  worker->SetCurrentPageIsModified(false);
  int reported = 0;
  // The panel's own handler is kept and called from the counting one, so the pick still takes its
  // normal course.
  const TAniSelectedChangeEvent handler = Links()->FOnAniSelectedChange;
  Links()->FOnAniSelectedChange = [&](TAniSelector* sender, TAniSelectorItem* item) {
    ++reported;
    handler(sender, item);
  };

  TAniSelectorItem* fade = Tile("fade");
  ASSERT_NE(fade, nullptr);
  ASSERT_TRUE(fade->isVisible());
  QTest::mouseClick(fade, Qt::LeftButton);
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(Com("B1")->Links()->Animate(), TFeskLinkAnimateType::AmFade);
  EXPECT_EQ(Com("B2")->Links()->Animate(), TFeskLinkAnimateType::AmNone);
  EXPECT_EQ(GetAppOption().Worker().LastLinkAnimateType, TFeskLinkAnimateType::AmFade);
  EXPECT_TRUE(worker->GetCurrentPage()->IsModified());
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(fade->Fill(), TAniSelectorItem::kSelectedFill);

  // A second press on the selected tile changes nothing.
  QTest::mouseClick(fade, Qt::LeftButton);
  EXPECT_EQ(reported, 1);
  // Selecting the component again shows its transition selected, reporting nothing.
  PressOn(Com("B2"));
  // The whole list is compared, not its size: one component is selected before and after the
  // press, so a wait for size 1 would end at once.
  ASSERT_TRUE(WaitUntil([&] { return window->PropPanelContainer()->CurrentComList() == TFeskComList{Com("B2")}; }));
  PressOn(Com("B1"));
  ASSERT_TRUE(WaitUntil([&] { return window->PropPanelContainer()->CurrentComList() == TFeskComList{Com("B1")}; }));
  EXPECT_EQ(Links()->AniSelector()->SelItem()->AniType(), TFeskLinkAnimateType::AmFade);
  EXPECT_EQ(reported, 1);
}

// The link page shows for one selected component only, so the picker's report
// with two selected comes from the picker itself.
TEST_F(PageLinkPickerTest, APickWithTwoSelectedGivesBothLinkSetsTheTransition) {
  TFeskPageWorker* worker = OpenFixture(TFeskPlatform::MtMobile);
  ASSERT_NE(worker, nullptr);
  PressOn(Com("B1"));
  PressOn(Com("B2"), Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return window->PropPanelContainer()->CurrentComList().size() == 2; }));
  const int steps = UndoSteps();
  worker->SetCurrentPageIsModified(false);
  Links()->AniSelector()->SetAniType(TFeskLinkAnimateType::AmFade);
  EXPECT_EQ(Com("B1")->Links()->Animate(), TFeskLinkAnimateType::AmFade);
  EXPECT_EQ(Com("B2")->Links()->Animate(), TFeskLinkAnimateType::AmFade);
  EXPECT_TRUE(worker->GetCurrentPage()->IsModified());
  EXPECT_EQ(UndoSteps(), steps);
}

}  // namespace
}  // namespace tavlo::app
