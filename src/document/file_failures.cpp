#include "document/file_failures.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <new>

#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/save_file.h"

namespace tavlo {

QByteArray ReadWholeFile(const QString& AFilename) {
  QFile file(AFilename);
  if (!file.exists()) throw EFileNotFoundError(QFileInfo(AFilename).fileName());
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) throw EInOutError(file.errorString(), errno);
  QByteArray bytes = file.readAll();
  if (bytes.size() != file.size()) throw EInOutError(file.errorString(), errno);
  return bytes;
}

void WriteWholeFile(const QString& AFilename, const QByteArray& ABytes) {
  QString reason;
  errno = 0;
  if (!SaveFileAtomically(AFilename, ABytes, &reason)) {
    const int errorCode = errno;
    throw EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(AFilename, reason), errorCode);
  }
}

TLastErrorType FailureTypeOf(const std::exception& AError) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&AError)) return LastErrorTypeOf(io->ErrorCode());
  if (dynamic_cast<const std::bad_alloc*>(&AError) != nullptr) return TLastErrorType::ertOutOfMemory;
  return GetLastErrorType();
}

}  // namespace tavlo
