/*
 * Ties the data root to the Tavlo2 folder directly under XDG_DATA_HOME.
 */
#include <gtest/gtest.h>

#include "platform/data_paths.h"

TEST(DataPaths, DataRootFollowsXdgDataHome) {
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  // Stops here if the variable is unset, as the expected path is built from it.
  ASSERT_FALSE(xdg.isEmpty());
  EXPECT_EQ(tavlo::platform::DataRoot(), xdg + QStringLiteral("/Tavlo2"));
}
