/*
 * Checks the rules of the application status manager: one status holds at a time, further ones are
 * ignored until it is restored, and work parked meanwhile runs on that restore. The first test
 * replays tables of set and restore steps, while the other two cover the parked request and the
 * lifetime of the shared manager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/app_status.h"

namespace tavlo {
namespace {

using S = TFeskAppStatus;

// One step of a scenario: set or restore a status, then the status expected and
// the number of OnChange calls so far.
struct Step {
  bool set;
  S status;
  S expected;
  int changes;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

TEST(AppStatusManager, SetAndRestoreFollowTheBusyLock) {
  const std::vector<Scenario> scenarios = {
      {"asNormal never changes anything",
       {{true, S::asNormal, S::asNormal, 0}, {false, S::asNormal, S::asNormal, 0}}},
      {"a second status while busy is ignored, and so is its restore",
       {{true, S::asExporting, S::asExporting, 1},
        {true, S::asPreview, S::asExporting, 1},
        {false, S::asPreview, S::asExporting, 1},
        {false, S::asExporting, S::asNormal, 2}}},
      {"a nested asSuspend ends at the inner restore",
       {{true, S::asSuspend, S::asSuspend, 1},
        {true, S::asSuspend, S::asSuspend, 1},
        {false, S::asSuspend, S::asNormal, 2},
        {false, S::asSuspend, S::asNormal, 2}}},
      {"restoring the idle status while idle is no change",
       {{true, S::asOpeningProject, S::asOpeningProject, 1},
        {false, S::asOpeningProject, S::asNormal, 2},
        {false, S::asNormal, S::asNormal, 2}}},
      {"asQuitApp is entered like any other",
       {{true, S::asQuitApp, S::asQuitApp, 1}, {true, S::asPreview, S::asQuitApp, 1}}},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // Each scenario needs its own manager, since one may end while still busy, as the asQuitApp
    // one does, and the next expects to start idle with a count of 0.
    TFeskAppStatusManager manager;
    int changes = 0;
    manager.SetOnChange([&](TFeskAppStatusManager* sender) {
      EXPECT_EQ(sender, &manager);
      ++changes;
    });
    for (const Step& step : scenario.steps) {
      if (step.set) {
        manager.SetAppStatus(step.status);
      } else {
        manager.RestoreAppStatus(step.status);
      }
      // Both checks run after every step, so an ignored call must leave the count alone too: the
      // asPreview scenario counts 1, 1, 1, 2.
      EXPECT_EQ(manager.AppStatus(), step.expected) << EnumToName(step.status).toStdString();
      EXPECT_EQ(changes, step.changes) << EnumToName(step.status).toStdString();
    }
  }
}

TEST(AppStatusManager, AParkedRequestRunsOnceAtTheNextRestoreAndTheLastParkedWins) {
  TFeskAppStatusManager manager;
  QStringList ran;
  manager.SetAppStatus(S::asOpeningProject);
  manager.SetFilePath(QStringLiteral("/a.tvlp"));
  manager.SetStatusProc([&](const QString& path) { ran << QStringLiteral("first ") + path; });
  manager.SetFilePath(QStringLiteral("/b.tvlp"));
  manager.SetStatusProc([&](const QString& path) {
    ran << QStringLiteral("second ") + path;
    // The request sees the idle status, as the open it stands for expects.
    EXPECT_EQ(manager.AppStatus(), S::asNormal);
  });

  manager.RestoreAppStatus(S::asPreview);  // not the current status: nothing runs
  EXPECT_TRUE(ran.isEmpty());
  manager.RestoreAppStatus(S::asOpeningProject);
  // Comparing the whole list shows that the second request replaced the first instead of queueing
  // behind it.
  EXPECT_EQ(ran, QStringList{QStringLiteral("second /b.tvlp")});
  EXPECT_FALSE(manager.StatusProc());
  // Running the request clears the callback but keeps the path.
  EXPECT_EQ(manager.FilePath(), QStringLiteral("/b.tvlp"));

  // A second full busy cycle shows that the request is not run again.
  manager.SetAppStatus(S::asClosingProject);
  manager.RestoreAppStatus(S::asClosingProject);
  EXPECT_EQ(ran.size(), 1);
}

TEST(AppStatusManager, TheAccessorKeepsOneManagerUntilItIsFreed) {
  TFeskAppStatusManager* first = &GetAppStatusManager();
  // Leaving the shared manager busy makes the last check meaningful: asNormal must then come from
  // a fresh state. Comparing addresses would prove little, as a new object may reuse the freed
  // memory.
  first->SetAppStatus(S::asExporting);
  EXPECT_EQ(&GetAppStatusManager(), first);
  FreeAppStatusManager();
  EXPECT_EQ(GetAppStatusManager().AppStatus(), S::asNormal);
}

}  // namespace
}  // namespace tavlo
