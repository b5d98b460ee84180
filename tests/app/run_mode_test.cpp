/*
 * Tests the start-up decision whether the process runs as a viewer of a project appended to the
 * program. A fake export resource says whether such a project exists and what restoring it yields,
 * then GetAppRunMode is called and its effect is read back from process-wide state: the viewer
 * flag, the temp and icon paths and the multi-instance manager. Since that state outlives a test,
 * each run creates its manager first and a RunModeReset undoes the changes when its scope ends.
 */
#include <gtest/gtest.h>

#include "app/multi_instance_manager.h"
#include "app/startup.h"
#include "core/export_app_resource.h"
#include "document/document_globals.h"
#include "foundation/app_folders.h"
#include "foundation/logger.h"
#include "modal_recorder.h"
#include "support/fake_export_app_resource.h"
#include "support/log_lines.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// Leaves the process as a fresh start finds it.
struct RunModeReset {
  // Being a destructor, this also runs when a failed ASSERT leaves the test early.
  ~RunModeReset() {
    SetViewerMode(false);
    SetTempPath(QString());
    SetIconLibPath(QString());
    FreeMultiInstanceManager();
  }
};

TEST(RunMode, OnlyARestoredExistingProjectMakesTheProgramAViewer) {
  // Both paths are read before any case runs, because a viewer start replaces them and the other
  // rows compare against the normal ones.
  const QString normalTemp = GetTempPath();
  const QString normalIcons = GetLibIconPath();
  const QString previewDir = test::MakeTempFolder(QStringLiteral("preview"));
  const QString project = previewDir + QStringLiteral("/Demo.tvlp");
  test::WriteFileBytes(project, "PK");

  struct Case {
    const char* name;
    bool appended;
    QString restoredPath;
    bool viewer;
  };
  // The first row names a project that does exist, so only the missing appended flag can keep it
  // from being a viewer. The folder row shows that an existing path is not enough: it has to be a
  // file.
  const std::vector<Case> cases = {
      {"no appended project", false, project, false},
      {"restored file missing", true, previewDir + QStringLiteral("/Gone.tvlp"), false},
      {"restored file is a folder", true, previewDir, false},
      {"restored file exists", true, project, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunModeReset reset;
    CreateMultiInstanceManager();
    TAppRestoreParams restored;
    restored.ProjectPath = c.restoredPath;
    restored.PreviewDir = previewDir;
    restored.IconLibPath = previewDir + QStringLiteral("/iconLibs");
    test::FakeExportAppResource resource(c.appended, restored);

    EXPECT_TRUE(app::GetAppRunMode());

    // Restoring is attempted once, and only when a project is appended.
    EXPECT_EQ(resource.RestoreCalls(), c.appended ? 1 : 0);
    EXPECT_EQ(IsViewerMode(), c.viewer);
    EXPECT_EQ(GetMultiInstanceManager()->Enable(), !c.viewer);
    EXPECT_EQ(GetTempPath(), c.viewer ? previewDir + QStringLiteral("/temp") : normalTemp);
    EXPECT_EQ(GetLibIconPath(),
              c.viewer ? previewDir + QStringLiteral("/iconLibs/icons") : normalIcons);
    if (c.viewer) {
      EXPECT_EQ(app::ViewerRestoreParams().ProjectPath, project);
    }
  }
}

TEST(RunMode, AFailedRestoreIsLoggedAndShownAndEndsStartUp) {
  RunModeReset reset;
  CreateMultiInstanceManager();
  const QString normalTemp = GetTempPath();
  test::FakeExportAppResource resource(true);
  resource.SetRestoreError(QStringLiteral("The program's appended project is damaged: /x/tavlo"));
  test::ScopedLogLines log(QStringLiteral("run-mode-test"));
  test::ModalRecorder alerts;

  // False stops the start, unlike the rows above, where a missing restored file still lets the
  // program start normally.
  EXPECT_FALSE(app::GetAppRunMode());

  EXPECT_FALSE(IsViewerMode());
  EXPECT_TRUE(GetMultiInstanceManager()->Enable());
  EXPECT_EQ(GetTempPath(), normalTemp);
  ASSERT_EQ(alerts.shown.size(), 1);
  EXPECT_TRUE(alerts.shown.first().contains(QStringLiteral("The program's appended project is damaged: /x/tavlo")));
  EXPECT_TRUE(log.Errors().contains(
      QStringLiteral("Restore viewer project failed: The program's appended project is damaged: /x/tavlo")))
      << log.Errors().join(u'\n').toStdString();
}

TEST(RunMode, WithoutTheExportSubsystemNoProgramIsAViewer) {
  RunModeReset reset;
  CreateMultiInstanceManager();
  // No fake is in scope here, so this is the resource the program creates by itself.
  EXPECT_FALSE(CreateExportAppResource()->GetIsPreview());
  EXPECT_TRUE(app::GetAppRunMode());
  EXPECT_FALSE(IsViewerMode());
  EXPECT_TRUE(GetMultiInstanceManager()->Enable());
}

}  // namespace
}  // namespace tavlo
