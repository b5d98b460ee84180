#include "platform/data_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace tavlo::platform {

QString DataRoot() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir::cleanPath(base + QStringLiteral("/Tavlo2"));
}

QString DocumentsFolder() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) docs = QDir::homePath();
  return QDir::cleanPath(docs);
}

QString TempFolder() { return QDir::cleanPath(QDir::tempPath()); }

}  // namespace tavlo::platform
