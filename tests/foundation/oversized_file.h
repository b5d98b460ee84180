#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/settings_files.h"

namespace tavlo::test {

// Makes path one byte larger than a settings file may be, without writing its
// bytes: the file is sparse, so neither the test nor a reader that refuses it
// first ever holds its content.
inline void MakeOversizedFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_TRUE(file.resize(kMaxSettingsFileSize + 1));
}

// True when path is gone and "<path>.bak" holds the oversized file.
inline bool KeptAsBackup(const QString& path) {
  return QFileInfo(path + QStringLiteral(".bak")).size() == kMaxSettingsFileSize + 1 &&
         QFileInfo(path).size() != kMaxSettingsFileSize + 1;
}

}  // namespace tavlo::test
