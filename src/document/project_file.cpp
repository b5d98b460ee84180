/*
 * Puts one error type in front of the whole-file read and write routines, so callers handle
 * EOlvarError when reading or writing fails.
 */
#include "document/project_file.h"

#include <QFileInfo>

#include "document/container_limits.h"
#include "document/file_failures.h"
#include "foundation/errors.h"

namespace tavlo {

QByteArray ReadProjectFile(const QString& filename) {
  // Refused before reading: the whole file would sit in memory.
  const QFileInfo info(filename);
  // isFile() is false for a missing path or a folder, which therefore reach ReadWholeFile and fail
  // there. A size equal to the cap still passes.
  if (info.isFile() && static_cast<std::uint64_t>(info.size()) > ContainerLimits().MaxTotalSize)
    throw EOlvarError(QStringLiteral("Invalid project file: \"%1\" is too large").arg(filename));
  try {
    return ReadWholeFile(filename);
  } catch (const EInOutError& e) {
    throw EOlvarError(QStringLiteral("Cannot read \"%1\": %2").arg(filename, e.Message()));
  }
}

void WriteProjectFile(const QString& filename, const QByteArray& bytes) {
  try {
    WriteWholeFile(filename, bytes);
  } catch (const EInOutError& e) {
    throw EOlvarError(e.Message());
  }
}

}  // namespace tavlo
