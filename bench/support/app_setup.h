#pragma once

// Start-up of the program's services for benchmarks of the main window, once per
// process, in a data folder of their own.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "app/main_form.h"
#include "app/panels/simple_project_tree.h"
#include "app/startup.h"
#include "document/project_manager_factory.h"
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

// The window made, at a normal size of w x h, and shown, with what the program's
// start-up registers (silent project prompts, the real page tree); false when it
// could not be made, which skips the benchmark.
inline bool ShowMainWindow(app::TFrm_Main& window, benchmark::State& state, int w, int h) {
  TProjectManagerFactory::Reset();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
  RegisterProjectTreeDisplay();
  if (!window.FormCreate()) {
    state.SkipWithError("AppInit failed");
    return false;
  }
  window.setWindowState(Qt::WindowNoState);
  window.resize(w, h);
  window.show();
  return true;
}

}  // namespace tavlo::bench
