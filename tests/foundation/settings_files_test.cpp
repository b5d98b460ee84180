/*
 * Checks the size cap on settings files: a file at the cap is read, a larger one is refused by the
 * plain, ini and property readers alike, and a damaged file can be set aside as a backup. The
 * oversized file made early on is shared by the later steps and is moved away last.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/errors.h"
#include "foundation/ini_file.h"
#include "foundation/properties_file.h"
#include "foundation/settings_files.h"
#include "oversized_file.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

TEST(SettingsFiles, ReadingStopsAtTheCapBeforeReadingTheFile) {
  const QString folder = test::MakeTempFolder();
  const QString atCap = folder + QStringLiteral("/at-cap.ini");
  test::WriteFileBytes(atCap, QByteArray(kMaxSettingsFileSize, 'x'));
  // The cap itself is still allowed; refusal starts above it.
  EXPECT_EQ(ReadSettingsFile(atCap).size(), kMaxSettingsFileSize);
  EXPECT_FALSE(IsOversizedSettingsFile(atCap));

  const QString big = folder + QStringLiteral("/big.ini");
  test::MakeOversizedFile(big);
  EXPECT_TRUE(IsOversizedSettingsFile(big));
  EXPECT_FALSE(IsOversizedSettingsFile(folder));  // a folder is no file
  EXPECT_THROW(ReadSettingsFile(folder + QStringLiteral("/none.ini")), EFileNotFoundError);

  // The generic readers refuse it too, naming the damage rather than a parse.
  const auto refused = [&](const std::function<void()>& AProc, const char* AWhat) {
    // ADD_FAILURE records a reader that raises nothing but does not end the test, so the remaining
    // readers are still tried.
    try {
      AProc();
      ADD_FAILURE() << AWhat << ": nothing raised";
    } catch (const EOlvarError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("is damaged"))) << AWhat << ": " << e.Message().toStdString();
    }
  };
  refused([&] { ReadSettingsFile(big); }, "ReadSettingsFile");
  refused([&] { TMemoryIniFile().LoadFromFile(big); }, "ini file");
  refused([&] { TProperties().LoadFromFile(big); }, "property file");

  // Kept aside, replacing an older backup.
  test::WriteFileBytes(big + QStringLiteral(".bak"), "older");
  // The file is moved, not copied: afterwards the original name is free and the older backup has
  // been replaced.
  KeepDamagedFile(big);
  EXPECT_TRUE(test::KeptAsBackup(big));
  EXPECT_FALSE(QFile::exists(big));
}

}  // namespace
}  // namespace tavlo
