/*
 * Tests the main window without a project: how it is built, started, closed and left idle. Most
 * tests set the stored options first, make a window through the rig, and then compare the window
 * with the options in memory or reloaded from storage. That order matters because options such as
 * the drawer index and ruler mode take effect while the window is created. Start-up failures are
 * provoked through a hook that runs at each initialisation step. The recovery notice also needs a
 * separate process that holds a project open.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/multi_instance_manager.h"
#include "app/startup.h"
#include "components/base/fesk_factory.h"
#include "core/app_status.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "main_window_rig.h"
#include "modal_recorder.h"
#include "support/fake_user_manager.h"
#include "support/test_environment.h"
#include "toolkit/drawer.h"
#include "toolkit/splitter.h"

namespace tavlo::app {
namespace {

using test::ModalRecorder;

class MainWindowTest : public ::testing::Test, public test::MainWindowRig {
 protected:
  void SetUp() override { StartUnits(); }
  void TearDown() override { EndUnits(); }
};

TEST_F(MainWindowTest, ConstructionRunsTheStepsInTableOrderAndSetsTheLimits) {
  QStringList ran;
  // The hook is static, so it can be set before the window exists and sees the steps from the
  // first one on.
  TFrm_Main::SetAppInitStepHook([&](const QString& step) { ran << step; });
  TFrm_Main& form = NewWindow();
  ASSERT_TRUE(form.FormCreate());
  // Comparing whole lists catches a step that is missing, repeated or out of order.
  EXPECT_EQ(ran, TFrm_Main::AppInitStepNames());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tavlo"));

  auto* left = form.Control<TLSSplitter>(QStringLiteral("Splitter_Left"));
  auto* right = form.Control<TLSSplitter>(QStringLiteral("Splitter_Right"));
  EXPECT_EQ(std::pair(left->MinSize(), left->MaxSize()), std::pair(210.f, 400.f));
  EXPECT_EQ(std::pair(right->MinSize(), right->MaxSize()), std::pair(100.f, 600.f));
  for (const char* name : {"Splitter_Left", "Splitter_Right", "LSSplitter_Project", "Splitter_OutlineTree"}) {
    EXPECT_EQ(form.Control<TLSSplitter>(QString::fromLatin1(name))->Fill(), 0xFFEEEEEEu) << name;
  }
  // The panes other parts fill are there and empty; the icon pane holds the picker.
  for (const char* name : {"Pnl_MyLibs", "Pnl_Master"}) {
    QWidget* pane = form.Control(QString::fromLatin1(name));
    ASSERT_NE(pane, nullptr) << name;
    // children() also counts layouts and other non-widget objects, so the pane must be bare and
    // not just look empty.
    EXPECT_TRUE(pane->children().isEmpty()) << name;
  }
  EXPECT_NE(form.Control(QStringLiteral("Pnl_Help"))->findChild<QWidget*>(QStringLiteral("Frame_Help")), nullptr);
  ASSERT_NE(form.Control(QStringLiteral("Pnl_Icons")), nullptr);
  EXPECT_NE(form.Control(QStringLiteral("Pnl_Icons"))->findChild<QWidget*>(QStringLiteral("Frame_IconPanel")), nullptr);
  EXPECT_EQ(form.ComDrawer()->Items().size(), 7);
  EXPECT_EQ(form.PropLayout()->parentWidget(), form.Control(QStringLiteral("Pnl_Right")));
}

// The window is built maximised and stays so when shown; its normal size, the
// one it takes when un-maximised, is 1200 x 700.
TEST_F(MainWindowTest, TheWindowStartsMaximisedAndKeepsItsNormalSize) {
  TFrm_Main& form = NewWindow();
  ASSERT_TRUE(form.FormCreate());
  EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(form.normalGeometry().size(), QSize(1200, 700));
  form.show();
  ASSERT_TRUE(test::WaitUntil([&] { return form.isVisible(); }));
  EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(form.normalGeometry().size(), QSize(1200, 700));
}

// The drawer has seven categories, so valid indexes run from 0 to 6. The rows take the first index
// past the end, one below the start and one in range. An invalid index is also replaced in the
// options, while the valid 3 is left alone.
TEST_F(MainWindowTest, AStoredDrawerIndexOutOfRangeOpensTheFirstCategoryAndStoresIt) {
  const struct {
    int stored, opened, kept;
  } cases[] = {{7, 0, 0}, {-1, 0, 0}, {3, 3, 3}};
  for (const auto& c : cases) {
    GetAppOption().ComClassifyOpenedIndex = c.stored;
    TFrm_Main& form = NewWindow();
    ASSERT_TRUE(form.FormCreate());
    EXPECT_EQ(form.ComDrawer()->OpenItemIndex(), c.opened) << c.stored;
    EXPECT_EQ(GetAppOption().ComClassifyOpenedIndex, c.kept) << c.stored;
  }
}

// The room left for the rest is 138, and 408 is 270 + 138. Below 408 the stored position is
// ignored: 300 - 138 = 162, but 150 - 138 = 12 is raised to the bar's 30. From 408 on the position
// counts, raised to at least 270 and cut to the room: 500 fits into 700 - 138 = 562, but not into
// 600 - 138 = 462.
TEST_F(MainWindowTest, LibraryAreaHeightFollowsTheRoomLeft) {
  const struct {
    float avail, bar;
    int position, height;
  } cases[] = {
      {300, 30, 500, 162},   // below 408: all but 138
      {150, 30, 500, 30},    // but never less than the bar
      {407, 30, 100, 269},   // just below the limit
      {408, 30, 100, 270},   // at it: at least 270
      {700, 30, 500, 500},   // the stored position fits
      {600, 30, 500, 462},   // it does not: all but 138
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TFrm_Main::LibsAreaHeight(c.avail, c.bar, c.position), c.height) << c.avail << " " << c.position;
  }
}

// An error of the program's own type shows its own text; any other exception is reported with a
// general sentence. Either way one message appears and the options file keeps its bytes.
TEST_F(MainWindowTest, AFailedStepShowsItsErrorEndsWithAFailureCodeAndSavesNothing) {
  const struct {
    std::function<void()> raise;
    QString shown;
  } cases[] = {
      {[] { throw EOlvarError(QStringLiteral("The catalogue is damaged.")); }, QStringLiteral("The catalogue is damaged.")},
      {[] { throw std::runtime_error("bad"); }, QStringLiteral("Tavlo initialization failed.")},
  };
  for (const auto& c : cases) {
    GetAppOption().LeftPanelExpandWidth = 280;
    ASSERT_TRUE(GetAppOption().Save());
    // Taken after a save with the width 280, so the file is known to exist and to differ from what
    // is in memory afterwards.
    const QByteArray before = test::ReadFileBytes(TAppOption::GetFileName());
    GetAppOption().LeftPanelExpandWidth = 333;  // any save would write this
    TFrm_Main::SetAppInitStepHook([&](const QString& step) {
      // Throws partway through the start, at a named step, so that earlier steps have already run
      // when the failure is handled.
      if (step == QStringLiteral("left panel")) c.raise();
    });
    ModalRecorder modals;
    const int code = WinApplicationStart();
    EXPECT_NE(code, 0);
    ASSERT_EQ(modals.shown.size(), 1);
    EXPECT_TRUE(modals.shown[0].contains(c.shown)) << modals.shown[0].toStdString();
    EXPECT_EQ(test::ReadFileBytes(TAppOption::GetFileName()), before);
  }
}

// The record names a lost project unless a running instance has it open; other
// instances merely running (a start page elsewhere) do not hold the notice back.
TEST_F(MainWindowTest, TheRecoveryNoticeShowsAfterEveryRunEndedOpenUnlessAnotherInstanceHasTheProject) {
  // One run of the program: sets what the last run left in the options, shows a window, ends it
  // and returns the messages shown meanwhile.
  const auto run = [&](bool flag, const QString& name) {
    GetAppOption().IsPromptProjectExceptionSave = flag;
    GetAppOption().OpenProjectFilename = name;
    ModalRecorder modals;
    ShownWindow();
    window.reset();
    return modals.shown;
  };
  const QString notice = QStringLiteral("Your project was not closed properly last time.");
  const QString held = QStringLiteral("/projects/held.tvlp");
  for (int instances : {1, 2}) {
    std::unique_ptr<QProcess> peer;
    if (instances == 2) {
      peer = std::make_unique<QProcess>();
      peer->start(test::InstancePeerPath(), {QStringLiteral("list"), held});
      // The peer prints this word once it is set up. Without the wait the first run could start
      // before the held project is visible to other instances.
      ASSERT_TRUE(test::WaitUntil([&] { return peer->readAllStandardOutput().contains("ready"); }));
    }
    for (bool flag : {true, false}) {
      for (const QString& name : {QStringLiteral("/projects/a.tvlp"), held, QString()}) {
        const QStringList shown = run(flag, name);
        // With the flag on and the peer running, /projects/a.tvlp is still noticed while the held
        // project is not. Without the peer both are. An empty name means that the last run ended
        // with nothing open.
        const bool expected = flag && !name.isEmpty() && !(instances == 2 && name == held);
        const std::string label = std::to_string(instances) + (flag ? " on " : " off ") + name.toStdString();
        EXPECT_EQ(shown.size() == 1 && shown[0].contains(notice), expected) << label;
        // Together with the check above this allows exactly one notice or no message at all, so an
        // unrelated message fails the test too.
        EXPECT_EQ(shown.isEmpty(), !expected) << label;
        if (expected) {
          EXPECT_TRUE(GetAppOption().OpenProjectFilename.isEmpty());
          // Read back from storage, because the cleared name has to survive the end of the
          // program; otherwise the next start would show the notice again. The flag itself must
          // stay on.
          const std::unique_ptr<TAppOption> stored = LoadAppOption();
          EXPECT_TRUE(stored->IsPromptProjectExceptionSave);
          EXPECT_TRUE(stored->OpenProjectFilename.isEmpty());
          // A clean end is not noticed; the next run that ends with the project open is.
          EXPECT_TRUE(run(GetAppOption().IsPromptProjectExceptionSave, QString()).isEmpty()) << "shown twice";
          const QStringList again = run(GetAppOption().IsPromptProjectExceptionSave, name);
          EXPECT_TRUE(again.size() == 1 && again[0].contains(notice)) << "not shown after a second loss";
        } else if (!name.isEmpty()) {
          EXPECT_EQ(GetAppOption().OpenProjectFilename, name) << "a record not noticed stays";
        }
      }
    }
    if (peer) {
      // The peer is ended and waited for, so that it does not outlive the test.
      peer->kill();
      peer->waitForFinished();
    }
  }
}

TEST_F(MainWindowTest, WithoutAnAccountServiceTheLoginIsSkippedAndTheStartScreenShows) {
  const struct {
    bool available, loggedIn, loginGiven, staysOpen, startScreen;
  } cases[] = {
      {false, false, false, true, true},   // no service: nothing asked, the start page shows
      {true, true, false, true, true},     // logged in
      {true, false, true, true, false},    // the login dialog logs in
      {true, false, false, false, false},  // declined: the window closes
  };
  for (const auto& c : cases) {
    users.SetAvailable(c.available);
    c.loggedIn ? users.LogIn(QStringLiteral("a@b.c")) : users.LogOut();
    bool asked = false;
    // Stands in for the login dialog: it records that the user was asked and, where the row says
    // so, logs in. Doing nothing counts as declining.
    users.onAlert = [&] {
      asked = true;
      if (c.loginGiven) users.LogIn(QStringLiteral("a@b.c"));
    };
    TFrm_Main& form = ShownWindow();
    EXPECT_EQ(asked, c.available && !c.loggedIn);
    EXPECT_EQ(form.ShowStartScreenWanted(), c.startScreen);
    if (c.staysOpen) {
      test::DrainPostedEvents();  // a close would come as a queued call
      EXPECT_TRUE(form.isVisible());
    } else {
      EXPECT_TRUE(test::WaitUntil([&] { return !form.isVisible(); }));
    }
    // Takes back whatever status the round ended with, since a closing window can leave the
    // quitting status behind and the next round needs a fresh start.
    GetAppStatusManager().RestoreAppStatus(GetAppStatusManager().AppStatus());
  }
}

TEST_F(MainWindowTest, CloseIsRefusedWhileBusyAndStoresThePanelWidthsOtherwise) {
  TFrm_Main& form = ShownWindow();
  // While a project is being opened or exported, the close is refused without a message, and the
  // window stays visible.
  for (TFeskAppStatus busy : {TFeskAppStatus::asOpeningProject, TFeskAppStatus::asExporting}) {
    GetAppStatusManager().SetAppStatus(busy);
    ModalRecorder modals;
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(modals.shown.isEmpty());
    GetAppStatusManager().RestoreAppStatus(busy);
  }
  // As the splitters leave them; the panes inside follow once laid out.
  form.SwitchEditLayout(true);
  form.Control(QStringLiteral("Rect_LeftPanel"))->resize(301, 10);
  form.Control(QStringLiteral("Lay_RightPanel"))->resize(257, 10);
  // Resizing the outer panels by hand does not lay out what is inside them; marking the layout as
  // outdated makes it work the widths out again. The test waits for the inner panes to follow
  // before it closes the window.
  form.Control(QStringLiteral("Lay_MainLayout"))->layout()->invalidate();
  ASSERT_TRUE(test::WaitUntil([&] {
    return form.Control(QStringLiteral("Pnl_Coms"))->width() == 301 &&
           form.Control(QStringLiteral("Pnl_Right"))->width() == 257;
  }));
  EXPECT_TRUE(form.close());
  // Loaded from storage, so the widths are shown to be saved and not just set in memory.
  const std::unique_ptr<TAppOption> stored = LoadAppOption();
  EXPECT_EQ(stored->LeftPanelExpandWidth, 301);
  EXPECT_EQ(stored->RightPanelExpandWidth, 257);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asQuitApp);
}

TEST_F(MainWindowTest, LeavingTheWindowArmsTheIdleTimerAndComingBackStopsIt) {
  GetAppOption().Project().AutoBackupInternal = 7;
  TFrm_Main& form = ShownWindow();
  form.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return form.isActiveWindow(); }));
  EXPECT_FALSE(form.TimerIdel()->isActive());
  // A second top-level window takes the activation away, as switching to another window would.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return !form.isActiveWindow(); }));
  EXPECT_TRUE(form.TimerIdel()->isActive());
  // The interval is in milliseconds and one minute longer than the backup interval: 7 minutes give
  // 420000 + 60000 = 480000, which is 8 minutes.
  EXPECT_EQ(form.TimerIdel()->interval(), 7 * 60000 + 60000);
  form.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return form.isActiveWindow(); }));
  EXPECT_FALSE(form.TimerIdel()->isActive());
}

TEST_F(MainWindowTest, RulerModeActionsAreOneGroupAndStoreTheMode) {
  // Set before the window is made, so the matching action must already be checked when creation
  // ends.
  GetAppOption().Worker().RulerMode = TFeskRulerMode::rmPercent;
  TFrm_Main& form = NewWindow();
  ASSERT_TRUE(form.FormCreate());
  EXPECT_TRUE(form.ActRulerModePercent()->isChecked());
  // One object per mode: the action list's.
  for (const char* name : {"Act_RulerModePixel", "Act_RulerModePercent"}) {
    // Finding exactly the action list's object rules out a second action of the same name, whose
    // checked state could differ from the first.
    EXPECT_EQ(form.findChildren<QAction*>(QString::fromLatin1(name)),
              QList<QAction*>{form.Actions()->Action(name)});
  }
  // Triggering one mode must uncheck the other and store the new mode at once, without a further
  // step.
  form.ActRulerModePixel()->trigger();
  EXPECT_TRUE(form.ActRulerModePixel()->isChecked());
  EXPECT_FALSE(form.ActRulerModePercent()->isChecked());
  EXPECT_EQ(GetAppOption().Worker().RulerMode, TFeskRulerMode::rmPixel);
}

}  // namespace
}  // namespace tavlo::app
