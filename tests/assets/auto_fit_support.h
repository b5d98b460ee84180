#pragma once

// The built auto-fit package unpacked into a data folder of the test's own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTest>
#include <QThreadPool>

#include "assets/autofit/auto_fit_builders.h"
#include "assets/autofit/auto_fit_manager.h"
#include "assets/autofit/auto_fit_resource.h"
#include "foundation/language_manager.h"
#include "foundation/legacy_option.h"
#include "support/test_environment.h"

namespace tavlo::test {

// The package the build makes beside the program.
inline QString AutoFitPackage() {
  return QFileInfo(ProgramPath()).absolutePath() + QStringLiteral("/dat/autoFitResource.zip");
}

// A fresh XDG data folder, the content objects made anew in it, English texts,
// and the default random source and locale restored afterwards.
class AutoFitFolder {
 public:
  AutoFitFolder() : previousData_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", MakeTempFolder(QStringLiteral("fitdata")).toUtf8());
    TAutoFitManager::Reset();
    TAutoFitCategorys::Reset();
    EXPECT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
  }
  ~AutoFitFolder() {
    QThreadPool::globalInstance()->waitForDone();
    TAutoFitManager::Reset();
    TAutoFitCategorys::Reset();
    SetAutoFitRandomSource({});
    QLocale::setDefault(previousLocale_);
    GetLanguageManager().SwitchLanguage(QStringLiteral("en-US"));
    qputenv("XDG_DATA_HOME", previousData_);
  }
  static QString Target() { return GetAutoFitResourcePath(); }
  static QString Config() { return Target() + QStringLiteral("/resource.cfg"); }
  // Unpacks the package through the start-up path and waits for the reload.
  static void Unpack(const QString& package = AutoFitPackage()) {
    ASSERT_TRUE(QFileInfo(package).isFile()) << package.toStdString();
    TAutoFitManager::ExtractResource(package, Target());
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(TAutoFitManager::I().IsFirstLoaded()); }, 30000));
  }

 private:
  QByteArray previousData_;
  QLocale previousLocale_;
};

}  // namespace tavlo::test
