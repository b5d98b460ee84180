/*
 * Checks the small state badge on the main window's sync button: where it sits, which state it
 * takes, and that it does not outlive its project. The tests reach it as a child of the host
 * button, open a project in the real window, and call the project manager's sync-state callback
 * directly in place of a service's answer. The badge then depends on that callback and on the
 * document's modified flag together. What is painted is judged by counting red pixels in a grab of
 * the host button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "app/main_form.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "main_window_project_fixture.h"
#include "properties/sync_button.h"
#include "support/test_environment.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

class SyncButtonWindowTest : public MainWindowProjectFixture {};

TEST_F(SyncButtonWindowTest, TheStateButtonSitsOnTheSyncButtonsCornerAndFollowsTheProject) {
  TFrm_Main& win = ShownWindow();
  auto* host = win.Control<TLSSpeedButton>(QStringLiteral("Btn_SyncProject"));
  ASSERT_NE(host, nullptr);
  auto* state = host->findChild<TSyncButton*>(QStringLiteral("SyncStateBtn"));
  ASSERT_NE(state, nullptr) << "made by the window's start";
  // For a host 90 wide the badge covers x 70 to 89.
  EXPECT_EQ(state->geometry(), QRect(host->width() - 20, 0, 20, 20)) << "in the top right corner, not cut by the edge";
  EXPECT_EQ(state->SyncState(), TSyncState::SyNone) << "nothing to synchronise without the cloud service";
  EXPECT_TRUE(state->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a press there is the host button's";

  // The project's sync-state change shows whether it holds changes.
  RegisterProjectTreeDisplay();
  win.OpenProjectFromFile(MakeProject(QStringLiteral("synced")), true);
  TProjectManager* manager = win.ProjectManager();
  ASSERT_NE(manager, nullptr);
  // Calling an empty callback would throw, so it is checked first.
  ASSERT_TRUE(static_cast<bool>(manager->OnSyncStateChange()));
  // Both passes send the same psNeedSync, so the difference in the badge can come from the
  // document's modified flag alone.
  for (const bool modified : {true, false}) {
    manager->GetDocument()->SetIsModified(modified);
    manager->OnSyncStateChange()(TEnterpriseProjectSyncState::psNeedSync);
    EXPECT_EQ(state->SyncState(), modified ? TSyncState::SyChange : TSyncState::SyFinish);
  }
}

// Pixels of the host button, its badge drawn in, in the badge's red.
int RedBadgePixels(QWidget* AHost) {
  const QImage shot = AHost->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // The bounds are loose so that smoothed edge pixels of the badge count as well, while grey
      // and white fail on green and blue.
      if (c.red() > 200 && c.green() < 140 && c.blue() < 140) ++count;
    }
  }
  return count;
}

// The badge belongs to the project that set it: the project opened next in
// the same window starts without one.
TEST_F(SyncButtonWindowTest, TheProjectOpenedNextShowsNoBadgeOfTheOneBefore) {
  const QString first = MakeProject(QStringLiteral("first"));
  const QString next = MakeProject(QStringLiteral("next"));
  TFrm_Main& win = ShownWindow();
  auto* host = win.Control<TLSSpeedButton>(QStringLiteral("Btn_SyncProject"));
  ASSERT_NE(host, nullptr);
  // The badge belongs to the window's button, so this pointer stays good when the project changes.
  auto* state = host->findChild<TSyncButton*>(QStringLiteral("SyncStateBtn"));
  ASSERT_NE(state, nullptr);
  RegisterProjectTreeDisplay();
  win.OpenProjectFromFile(first, true);
  TProjectManager* manager = win.ProjectManager();
  ASSERT_NE(manager, nullptr);
  // What a sync-state check answers for a project holding changes.
  manager->GetDocument()->SetIsModified(true);
  manager->OnSyncStateChange()(TEnterpriseProjectSyncState::psNeedSync);
  ASSERT_EQ(state->SyncState(), TSyncState::SyChange);
  // Asking for more than 10 pixels proves that a badge is really drawn, since a correct state
  // alone would not show that; it also makes the count of 0 at the end mean something.
  ASSERT_TRUE(WaitUntil([&] { return RedBadgePixels(host) > 10; })) << "the badge does not show";
  // The first project no longer counts as changed when the next one replaces it.
  manager->GetDocument()->SetIsModified(false);

  win.OpenProjectFromFile(next, true);
  ASSERT_NE(win.ProjectManager(), nullptr);
  // Makes sure that the window really changed projects before the badge is judged.
  ASSERT_EQ(win.ProjectManager()->FileName(), next);
  EXPECT_EQ(state->SyncState(), TSyncState::SyNone);
  EXPECT_TRUE(WaitUntil([&] { return RedBadgePixels(host) == 0; })) << "the badge of the project before stayed";
}

}  // namespace
}  // namespace tavlo::test
