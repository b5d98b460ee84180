// Shared main of every test executable: a fresh folder per run with the XDG
// folders pointed into it, and an offscreen QApplication.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/application.h"

namespace tavlo::test {
void SetRunFolder(const QString& folder);
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir run(QDir::tempPath() + QStringLiteral("/tavlo-test-XXXXXX"));
  if (!run.isValid()) return 2;
  const QString root = run.path();
  for (const char* sub : {"data", "config", "home", "tmp", "cache", "runtime"}) {
    QDir(root).mkpath(QString::fromLatin1(sub));
  }
  QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner |
                                                             QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
  qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
  qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
  qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
  tavlo::test::SetRunFolder(root);

  testing::InitGoogleTest(&argc, argv);
  tavlo::platform::TavloApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
