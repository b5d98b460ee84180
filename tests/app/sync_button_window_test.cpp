#include <gtest/gtest.h>

#include <QApplication>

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
  EXPECT_EQ(state->geometry(), QRect(host->width() - 15, -5, 20, 20));
  EXPECT_EQ(state->SyncState(), TSyncState::SyNone) << "nothing to synchronise without the cloud service";
  EXPECT_TRUE(state->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a press there is the host button's";

  // The project's sync-state change shows whether it holds changes.
  RegisterProjectTreeDisplay();
  win.OpenProjectFromFile(MakeProject(QStringLiteral("synced")), true);
  TProjectManager* manager = win.ProjectManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(static_cast<bool>(manager->OnSyncStateChange()));
  for (const bool modified : {true, false}) {
    manager->GetDocument()->SetIsModified(modified);
    manager->OnSyncStateChange()(TEnterpriseProjectSyncState::psNeedSync);
    EXPECT_EQ(state->SyncState(), modified ? TSyncState::SyChange : TSyncState::SyFinish);
  }
}

}  // namespace
}  // namespace tavlo::test
