#pragma once

// A new, empty web project for the project-panel benches, made by the real
// project manager with its files in a temporary data folder of the process.
#include <QSizeF>
#include <QTemporaryDir>
#include <memory>

#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"

namespace tavlo::bench {

inline std::unique_ptr<TProjectManager> NewWebProject() {
  static QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", dir.path().toUtf8());
  TProjectManagerFactory::Reset();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
  RegisterProjectDisplayFactory({});
  auto manager = std::make_unique<TProjectManager>();
  manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)));
  return manager;
}

}  // namespace tavlo::bench
