#include <gtest/gtest.h>

#include "app/multi_instance_manager.h"
#include "app/startup.h"
#include "core/export_app_resource.h"
#include "document/document_globals.h"
#include "foundation/app_folders.h"
#include "support/fake_export_app_resource.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// Leaves the process as a fresh start finds it.
struct RunModeReset {
  ~RunModeReset() {
    SetViewerMode(false);
    SetTempPath(QString());
    SetIconLibPath(QString());
    FreeMultiInstanceManager();
  }
};

TEST(RunMode, OnlyARestoredExistingProjectMakesTheProgramAViewer) {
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

    app::GetAppRunMode();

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

TEST(RunMode, WithoutTheExportSubsystemNoProgramIsAViewer) {
  RunModeReset reset;
  CreateMultiInstanceManager();
  EXPECT_FALSE(CreateExportAppResource()->GetIsPreview());
  app::GetAppRunMode();
  EXPECT_FALSE(IsViewerMode());
  EXPECT_TRUE(GetMultiInstanceManager()->Enable());
}

}  // namespace
}  // namespace tavlo
