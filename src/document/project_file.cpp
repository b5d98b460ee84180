#include "document/project_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "document/container_limits.h"
#include "foundation/errors.h"

namespace tavlo {

QByteArray ReadProjectFile(const QString& filename) {
  QFile file(filename);
  if (!file.exists()) throw EFileNotFoundError(QStringLiteral("File not found: ") + filename);
  if (!file.open(QIODevice::ReadOnly))
    throw EOlvarError(QStringLiteral("Cannot read \"%1\": %2").arg(filename, file.errorString()));
  if (static_cast<std::uint64_t>(file.size()) > ContainerLimits().MaxTotalSize)
    throw EOlvarError(QStringLiteral("Invalid project file: \"%1\" is too large").arg(filename));
  QByteArray bytes = file.readAll();
  if (bytes.size() != file.size())
    throw EOlvarError(QStringLiteral("Cannot read \"%1\": %2").arg(filename, file.errorString()));
  return bytes;
}

void WriteProjectFile(const QString& filename, const QByteArray& bytes) {
  QSaveFile file(filename);
  if (!file.open(QIODevice::WriteOnly))
    throw EOlvarError(QStringLiteral("Cannot write \"%1\": %2").arg(filename, file.errorString()));
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw EOlvarError(QStringLiteral("Cannot write \"%1\": %2").arg(filename, reason));
  }
  if (!file.commit())
    throw EOlvarError(QStringLiteral("Cannot write \"%1\": %2").arg(filename, file.errorString()));
}

}  // namespace tavlo
