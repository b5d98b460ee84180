/*
 * Drives the shown main window with its actions, keys, mouse clicks and setters, then checks that
 * the window, its button hints, the open page's worker and the stored options agree. Named
 * commands go through Run, which refreshes the action states before it triggers one, so a command
 * the rules have switched off fails the test. The options behind GetAppOption() are shared state
 * outside the window. The tests therefore write the option they depend on, or take the expected
 * value from what is stored, instead of assuming a default.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <cmath>

#include "app/com_library_list.h"
#include "app/lib_button_bar.h"
#include "app/main_actions.h"
#include "components/base/fesk_root_group.h"
#include "document/page_document.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "library_view_fixture.h"
#include "modal_recorder.h"
#include "properties/percent_combo_edit.h"
#include "toolkit/hint_manager.h"
#include "toolkit/list_box.h"
#include "toolkit/speed_button.h"
#include "toolkit/splitter.h"

namespace tavlo::app {
namespace {

using test::WaitUntil;

// The hint is a dynamic property, so a control that never got one yields an empty string and the
// comparison fails with readable text. The control itself must not be null.
QString HintOf(const QWidget* control) { return control->property(kHintProperty).toString(); }
QString Text(TFeskMessageID id) { return MessageStrs()[id]; }

class MainViewTest : public test::LibraryViewFixture {
 protected:
  // Runs an action the way a menu or shortcut does, after the rules have set its state.
  void Run(TFrm_Main& form, std::string_view name) {
    // The refresh has to come first: the enabled check below reads the state it sets, and a
    // disabled QAction ignores trigger().
    form.ActionListUpdate();
    QAction* action = form.Actions()->Action(name);
    // A failed ASSERT leaves only this helper. The calling test goes on with the failure recorded,
    // so its later expectations may fail as well.
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }
};

// The three rows cover refusal with an alert, a turn without one, and no effect at all. Only the
// phone page without a component ends in landscape.
TEST_F(MainViewTest, APhonePageWithAComponentRefusesToTurnAndAWebPageIgnoresIt) {
  const struct {
    TFeskPlatform platform;
    bool withComponent;
    QStringList alerts;
    TFeskScreenOrientation after;
  } rows[] = {
      {TFeskPlatform::MtMobile, true, {Text(TFeskMessageID::msgMainRotateToLandscape)}, TFeskScreenOrientation::MoPortrait},
      {TFeskPlatform::MtMobile, false, {}, TFeskScreenOrientation::MoLandscape},
      {TFeskPlatform::MtWeb, true, {}, TFeskScreenOrientation::MoPortrait},
  };
  for (const auto& row : rows) {
    TFrm_Main& form = ShownWindow();
    TFeskPageWorker* worker = OpenPage(form, row.withComponent ? ShapeXml() : QString(), row.platform);
    ASSERT_NE(worker, nullptr);
    // Declared after the page is open and inside the loop, so each row counts only the alerts of
    // its own rotation request.
    test::ModalRecorder modals;
    form.DoChangeScreenOrientation();
    EXPECT_EQ(modals.shown.size(), row.alerts.size());
    // The size check above does not stop the test, so the shorter of the two lists bounds the
    // index.
    for (int i = 0; i < std::min(modals.shown.size(), row.alerts.size()); ++i) EXPECT_TRUE(modals.shown[i].contains(row.alerts[i]));
    EXPECT_EQ(worker->GetScreenOrientation(), row.after);
    // A refused turn must leave the page's component in place, and a turned empty page must stay
    // empty.
    EXPECT_EQ(worker->GetRootGroup()->Items().size(), row.withComponent ? 1 : 0);
  }
}

TEST_F(MainViewTest, TheLibrarySwitchCyclesComponentsIconsUserLibrariesMasters) {
  TFrm_Main& form = ShownWindow();
  ASSERT_NE(OpenPage(form), nullptr);
  // The table below starts with the step after components, so the cycle is only valid from here.
  // Its fourth run returns to LtCom and proves the wrap-around.
  ASSERT_EQ(form.CurrentLibType(), TLibType::LtCom);
  const struct {
    TLibType type;
    const char* pane;
  } cycle[] = {{TLibType::LtIcon, "Pnl_Icons"},
               {TLibType::LtUserLibs, "Pnl_MyLibs"},
               {TLibType::LtMaster, "Pnl_Master"},
               {TLibType::LtCom, "Pnl_Coms"}};
  for (const auto& step : cycle) {
    Run(form, "Act_RightSwitchLib");
    EXPECT_EQ(form.CurrentLibType(), step.type);
    EXPECT_EQ(form.LibsButtonBar()->LibType(), step.type);
    for (const char* pane : {"Pnl_Coms", "Pnl_Icons", "Pnl_MyLibs", "Pnl_Master"}) {
      // Checks all four panes on each step, so exactly one may be showing. isHidden() reports the
      // pane's own state whatever its parents do, and QByteArray makes the comparison one of text
      // rather than of pointers.
      EXPECT_EQ(!form.Control(QString::fromLatin1(pane))->isHidden(), QByteArray(pane) == step.pane) << pane;
    }
  }
}

TEST_F(MainViewTest, TheLeftPanelWidthSetsTheBasicListColumnsAndHeight) {
  TFrm_Main& form = ShownWindow();
  ASSERT_NE(OpenPage(form), nullptr);
  form.SetLeftPanelHidden(false);
  TLSListBox* basic = form.BasicComList();
  const int count = basic->count();
  // With more than four items the last row, which expects all of them side by side, differs from
  // the four-column rows.
  ASSERT_GT(count, 4);
  const struct {
    int width, columns;
  } rows[] = {{120, 3}, {200, 4}, {121, 4}, {260, count}};
  QWidget* left = form.Control(QStringLiteral("Rect_LeftPanel"));
  for (const auto& row : rows) {
    left->resize(row.width, left->height());
    EXPECT_EQ(ListColumns(basic), row.columns) << row.width;
    // The division rounds up so that a part-filled last line gets its height. Ten items in three
    // columns would give (10 + 2) / 3 = 4 lines.
    EXPECT_EQ(basic->height(), kBasicComItemHeight * ((count + row.columns - 1) / row.columns)) << row.width;
  }
}

TEST_F(MainViewTest, F11TogglesFullScreenAndTheButtonHintEndsWithTheKey) {
  TFrm_Main& form = ShownWindow();
  ASSERT_NE(OpenPage(form), nullptr);
  form.ActionListUpdate();
  QWidget* button = form.Control(QStringLiteral("Btn_FullScreen"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(HintOf(button), Text(TFeskMessageID::msgFullscreen) + QStringLiteral(" (F11)"));
  form.activateWindow();
  // Qt matches window shortcuts only in the active window, so the key must wait for the
  // activation.
  ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));

  QTest::keyClick(&form, Qt::Key_F11);
  ASSERT_TRUE(WaitUntil([&] { return form.isFullScreen(); }));
  // isFullScreen() is Qt's window state and IsFullScreen() the form's own answer; the two must
  // agree after the switch in both directions.
  EXPECT_TRUE(form.IsFullScreen());
  EXPECT_EQ(HintOf(button), Text(TFeskMessageID::msgExitFullscreen) + QStringLiteral(" (F11)"));
  EXPECT_EQ(button->property("PictureName").toString(), QStringLiteral("no_fullscreen_light"));

  QTest::keyClick(&form, Qt::Key_F11);
  ASSERT_TRUE(WaitUntil([&] { return !form.isFullScreen(); }));
  EXPECT_FALSE(form.IsFullScreen());
  EXPECT_EQ(HintOf(button), Text(TFeskMessageID::msgFullscreen) + QStringLiteral(" (F11)"));
  EXPECT_EQ(button->property("PictureName").toString(), QStringLiteral("fullscreen_light"));
}

TEST_F(MainViewTest, GridAndSnapFollowTheirActionsAndAreStored) {
  TFrm_Main& form = ShownWindow();
  TFeskPageWorker* worker = OpenPage(form);
  ASSERT_NE(worker, nullptr);
  // Both values are read before the first pass. If the grid starts off, the list is {true, false}:
  // the first run turns it on and the second restores the stored setting.
  for (bool expected : {!GetAppOption().Worker().IsShowGrid, GetAppOption().Worker().IsShowGrid}) {
    Run(form, "Act_DisplayGrid");
    EXPECT_EQ(worker->Params()->IsShowGrid(), expected);
    EXPECT_EQ(GetAppOption().Worker().IsShowGrid, expected);
  }
  // Snapping is toggled separately in the same way, and again the worker's parameter and the
  // stored option must change together.
  for (bool expected : {!GetAppOption().Worker().IsSnapToGrid, GetAppOption().Worker().IsSnapToGrid}) {
    Run(form, "Act_AlignGrid");
    EXPECT_EQ(worker->Params()->IsSnapToGrid(), expected);
    EXPECT_EQ(GetAppOption().Worker().IsSnapToGrid, expected);
  }
}

TEST_F(MainViewTest, ZoomStepsThroughTheBoxStepsFromTheFirstCommand) {
  TFrm_Main& form = ShownWindow();
  TFeskPageWorker* worker = OpenPage(form);
  ASSERT_NE(worker, nullptr);
  ASSERT_FLOAT_EQ(worker->GetScaleValue(), 1.0f);
  Run(form, "Act_ZoomIn");
  EXPECT_FLOAT_EQ(worker->GetScaleValue(), 1.25f);
  Run(form, "Act_ZoomOut");
  // Two steps are needed because the first only undoes the zoom in: 1.25 goes to 1.0, then to 0.8.
  Run(form, "Act_ZoomOut");
  EXPECT_FLOAT_EQ(worker->GetScaleValue(), 0.8f);
  Run(form, "Act_ZoomNone");
  EXPECT_FLOAT_EQ(worker->GetScaleValue(), 1.0f);
}

TEST_F(MainViewTest, ShowingTheLeftPanelKeepsItAtLeast210Wide) {
  TFrm_Main& form = ShownWindow();
  ASSERT_NE(OpenPage(form), nullptr);
  QWidget* left = form.Control(QStringLiteral("Rect_LeftPanel"));
  // 150 and 209 are below the minimum and are raised to 210, 209 being the last value that is; 300
  // is above it and is kept.
  for (const auto& [stored, shown] : {std::pair{150, 210}, std::pair{209, 210}, std::pair{300, 300}}) {
    form.SetLeftPanelHidden(true);
    EXPECT_FALSE(form.LeftPanelShown());
    EXPECT_FALSE(GetAppOption().IsLeftPanelVisible);
    // Set while the panel is hidden, so that the next showing has to take its width from the
    // option.
    GetAppOption().LeftPanelExpandWidth = stored;
    form.SetLeftPanelHidden(false);
    EXPECT_TRUE(form.LeftPanelShown());
    EXPECT_TRUE(GetAppOption().IsLeftPanelVisible);
    EXPECT_EQ(left->width(), shown) << stored;
  }
}

TEST_F(MainViewTest, TheLayoutButtonAndTheSplittersToggleTheSidePanels) {
  TFrm_Main& form = ShownWindow();
  // Opened as the window opens a project: the edit layout shows.
  RegisterProjectTreeDisplay();
  form.OpenProjectFromFile(MakeProject(QStringLiteral("panels")), true);
  ASSERT_NE(form.ProjectManager(), nullptr);
  auto* button = form.Control<TLSSpeedButton>(QStringLiteral("Btn_LayExpand"));
  ASSERT_NE(button, nullptr);
  form.SetLeftPanelHidden(true);
  // Fixes a mixed start, left hidden and right shown. The hint must already offer hiding when just
  // one panel shows.
  form.SetRightPanelHidden(false);
  EXPECT_EQ(HintOf(button), Text(TFeskMessageID::msgMainHideSidebar));

  // Only the right panel shows: the button hides both, then shows both.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(form.LeftPanelShown());
  EXPECT_FALSE(form.RightPanelShown());
  EXPECT_EQ(HintOf(button), Text(TFeskMessageID::msgMainShowSidebar));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(form.LeftPanelShown());
  EXPECT_TRUE(form.RightPanelShown());
  EXPECT_EQ(HintOf(button), Text(TFeskMessageID::msgMainHideSidebar));

  // A double click on the right splitter, away from its grip, brings the hidden right panel back.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_FALSE(form.RightPanelShown());
  // The splitter must stay visible while its panel is hidden, or there would be nothing to double
  // click. childAt() returning null proves that no child widget, such as the grip, covers the
  // spot.
  const auto doubleClick = [&form](const char* name) {
    auto* splitter = form.Control<TLSSplitter>(QString::fromLatin1(name));
    ASSERT_NE(splitter, nullptr);
    ASSERT_TRUE(splitter->isVisible()) << name << " hidden with its panel";
    const QPoint spot(splitter->width() / 2, 10);
    ASSERT_EQ(splitter->childAt(spot), nullptr);
    QTest::mouseDClick(splitter, Qt::LeftButton, Qt::NoModifier, spot);
  };
  doubleClick("Splitter_Right");
  EXPECT_TRUE(form.RightPanelShown());
  EXPECT_FALSE(form.LeftPanelShown());
  EXPECT_TRUE(GetAppOption().IsRightPanelVisible);
  EXPECT_EQ(HintOf(button), Text(TFeskMessageID::msgMainHideSidebar));
  doubleClick("Splitter_Left");
  EXPECT_TRUE(form.LeftPanelShown());
  // Hidden again by a double click, each panel comes back the same way.
  for (const char* name : {"Splitter_Left", "Splitter_Right"}) {
    // The first double click hides the panel and the second shows it, so each pass ends where it
    // began.
    doubleClick(name);
    doubleClick(name);
  }
  EXPECT_TRUE(form.LeftPanelShown());
  EXPECT_TRUE(form.RightPanelShown());
  doubleClick("Splitter_Left");
  EXPECT_FALSE(form.LeftPanelShown());
  EXPECT_FALSE(GetAppOption().IsLeftPanelVisible);
}

TEST_F(MainViewTest, TheProjectTreeMenuFollowsTheProjectAndItsType) {
  TFrm_Main& form = ShownWindow();
  QMenu* menu = form.ProjectsPopup();
  ASSERT_NE(menu, nullptr);
  // Uses EXPECT because ASSERT needs a function that returns void, and this lambda returns the
  // action.
  const auto item = [menu](const char* name) {
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  };
  const char* lockItems[] = {"Mu_ProjectLockPage", "Mu_ProjectUnLockPage", "Mu_ProjectUnLockAllPages", "Mu_Sp_LockPage"};

  // No project: nothing can run, back and forward included.
  form.ChangePopPageItemStatus();
  for (const char* name : {"Mu_ProjectNewPage", "Mu_ProjectDelete", "Mu_ProjectMoveTo", "Mu_ProjectPageBack",
                           "Mu_ProjectPageForward", "Mu_ProjectPaste"}) {
    EXPECT_FALSE(item(name)->isEnabled()) << name;
  }

  ASSERT_NE(OpenPage(form), nullptr);
  form.ChangePopPageItemStatus();
  EXPECT_TRUE(item("Mu_ProjectNewPage")->isEnabled());
  EXPECT_FALSE(item("Mu_ProjectImportPicturePages")->isVisible());
  for (const char* name : lockItems) EXPECT_FALSE(item(name)->isVisible()) << name;
  EXPECT_TRUE(item("Mu_ProjectRename")->text().endsWith(QStringLiteral("\tF2")));

  // The type changes under an open project, and the lock items, hidden until now, must appear at
  // the next refresh.
  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  form.ChangePopPageItemStatus();
  for (const char* name : lockItems) EXPECT_TRUE(item(name)->isVisible()) << name;
  // The caption keeps one shortcut text however often the menu opens.
  EXPECT_EQ(item("Mu_ProjectRename")->text().count(QLatin1Char('\t')), 1);
}

TEST_F(MainViewTest, TheStatusBarButtonsSetTheLinkFlagsAndTheGroupBackground) {
  TFrm_Main& form = ShownWindow();
  TFeskPageWorker* worker = OpenPage(form);
  ASSERT_NE(worker, nullptr);
  auto* links = form.Control<TLSSpeedButton>(QStringLiteral("Btn_ShowComLinksFlag"));
  auto* background = form.Control<TLSSpeedButton>(QStringLiteral("Btn_ShowEditGroupBackground"));
  // The closing true follows a false, so switching on is tested as a real change even if the
  // buttons started out checked.
  for (bool checked : {true, false, true}) {
    links->SetIsChecked(checked);
    EXPECT_EQ(GetAppOption().Worker().IsShowComLinkFlag, checked);
    // One button drives two options, the link flag and the interactive target flag.
    EXPECT_EQ(GetAppOption().Worker().IsShowComInteractiveTargetFlag, checked);
    background->SetIsChecked(checked);
    const TFreezeState state = checked ? TFreezeState::FsLightVisible : TFreezeState::FsInvisible;
    EXPECT_EQ(GetAppOption().Worker().GroupFreezeBgTransparency, state);
    EXPECT_EQ(worker->Params()->FreezeState(), state);
  }
}

}  // namespace
}  // namespace tavlo::app
