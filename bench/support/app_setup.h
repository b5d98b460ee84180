#pragma once

// Start-up of the program's services for benchmarks of the main window, once per
// process, in a data folder of their own.
#include <QTemporaryDir>

#include "app/startup.h"
#include "foundation/language_manager.h"

namespace tavlo::bench {

inline void SetUpAppOnce() {
  static QTemporaryDir folder;
  static const bool done = [] {
    // Its own data and settings, never the user's.
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", folder.filePath(QStringLiteral("runtime")).toUtf8());
    tavlo::app::InitialiseUnits();
    return tavlo::GetLanguageManager().LoadDefaultLanguage();
  }();
  (void)done;
}

}  // namespace tavlo::bench
