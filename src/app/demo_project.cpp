/*
 * Locates the demo project beside the program and brings a target file in line with it. The
 * shipped bytes are read whole and compared with the target, which is rewritten only when they
 * differ. A missing source counts as success; a failed write is logged and returned as false.
 */
#include "app/demo_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/app_folders.h"
#include "foundation/logger.h"

namespace tavlo {

QString ShippedDemoFilename() { return GetAppPath() + QStringLiteral("/demo/Demo.tvlp"); }

bool InstallDemoProject(const QString& ASource, const QString& ATarget) {
  QFile source(ASource);
  if (!source.open(QIODevice::ReadOnly)) return true;  // a build without the demo
  const QByteArray shipped = source.readAll();
  QFile present(ATarget);
  // The sizes are compared first, so a target of another length is not read; a missing one fails
  // to open and is written.
  if (present.size() == shipped.size() && present.open(QIODevice::ReadOnly) && present.readAll() == shipped) {
    return true;
  }
  // Windows does not let an open file be replaced, which the commit below has to do.
  present.close();
  const auto fail = [&](const QString& AWhy) {
    TLogger::GetInstance().Error(QStringLiteral("Installing the demo project failed: ") + AWhy +
                                 QStringLiteral(" Filename: ") + ATarget);
    return false;
  };
  if (!QDir().mkpath(QFileInfo(ATarget).absolutePath())) return fail(QStringLiteral("no demo folder."));
  // Written whole or not at all: a reader never finds half a project.
  QSaveFile target(ATarget);
  if (!target.open(QIODevice::WriteOnly) || target.write(shipped) != shipped.size() || !target.commit()) {
    return fail(target.errorString());
  }
  return true;
}

}  // namespace tavlo
