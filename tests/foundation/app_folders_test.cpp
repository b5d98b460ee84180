/*
 * Checks the folder paths computed from the data root, and how overriding the temp and icon
 * locations changes some of them and not others.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "foundation/app_folders.h"
#include "support/test_environment.h"

using namespace tavlo;

TEST(AppFolders, PathsFollowTheDataRootAndTheViewerOverrides) {
  const QString root = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tavlo2");
  EXPECT_EQ(GetTavloPath(), root);
  EXPECT_FALSE(QFileInfo::exists(root));  // computing a path touches nothing
  EXPECT_EQ(GetTempPath(), root + QStringLiteral("/temp"));
  EXPECT_EQ(GetCachePath(), root + QStringLiteral("/cache/Image"));
  EXPECT_EQ(GetSyncRecordFileName(), root + QStringLiteral("/sync/syncRecord.xml"));
  EXPECT_EQ(GetComStyleLibraryPath(), root + QStringLiteral("/comStyleLibrarys/"));
  EXPECT_EQ(GetLibWireframeIconPath(), GetAppPath() + QStringLiteral("/libs/icons/wireframe"));
  EXPECT_EQ(GetResourceImagePath2(), QStringLiteral("Resource/images"));

  // The overrides replace the part of the path above temp and icons, while the data root itself
  // stays as it was.
  SetTempPath(QStringLiteral("/viewer"));
  SetIconLibPath(QStringLiteral("/viewer"));
  EXPECT_EQ(GetTempPath(), QStringLiteral("/viewer/temp"));
  EXPECT_EQ(GetLibIconPath(), QStringLiteral("/viewer/icons"));
  EXPECT_EQ(GetTavloPath(), root);
  // Taking both overrides back returns temp to the data root and keeps them from reaching later
  // tests.
  SetTempPath(QString());
  SetIconLibPath(QString());
  EXPECT_EQ(GetTempPath(), root + QStringLiteral("/temp"));
}
