// Shared main of every test executable: a fresh folder per run, fresh XDG data,
// config and cache folders and home per test (so that no test sees files another
// left, in whatever order they run), and an offscreen QApplication.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/application.h"

namespace tavlo::test {
void SetRunFolder(const QString& folder);
QString FontsConfigPath();
}

namespace {

void PointUserFoldersInto(const QString& folder) {
  for (const char* sub : {"data", "config", "home", "cache"}) QDir(folder).mkpath(QString::fromLatin1(sub));
  qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_CACHE_HOME", (folder + QStringLiteral("/cache")).toUtf8());
  qputenv("HOME", (folder + QStringLiteral("/home")).toUtf8());
}

class FreshUserFolders final : public testing::EmptyTestEventListener {
 public:
  explicit FreshUserFolders(QString root) : root_(std::move(root)) {}
  void OnTestStart(const testing::TestInfo&) override {
    PointUserFoldersInto(root_ + QStringLiteral("/test-") + QString::number(++count_));
  }

 private:
  QString root_;
  int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The same fonts on every machine, whatever it has installed.
  qputenv("FONTCONFIG_FILE", tavlo::test::FontsConfigPath().toUtf8());
  QTemporaryDir run(QDir::tempPath() + QStringLiteral("/tavlo-test-XXXXXX"));
  if (!run.isValid()) return 2;
  const QString root = run.path();
  for (const char* sub : {"tmp", "runtime"}) QDir(root).mkpath(QString::fromLatin1(sub));
  QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner |
                                                             QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
  PointUserFoldersInto(root);
  qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
  qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
  tavlo::test::SetRunFolder(root);

  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolders(root));
  tavlo::platform::TavloApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
