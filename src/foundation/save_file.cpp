#include "foundation/save_file.h"

#include <QSaveFile>

namespace tavlo {

bool SaveFileAtomically(const QString& Path, const QByteArray& Data, QString* Error,
                        std::optional<QFileDevice::Permissions> Permissions) {
  QSaveFile file(Path);
  auto fail = [&](const QString& reason) {
    if (Error != nullptr) *Error = reason.isEmpty() ? QStringLiteral("write failed") : reason;
    file.cancelWriting();
    return false;
  };
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  if (Permissions && !file.setPermissions(*Permissions)) return fail(file.errorString());
  // QSaveFile buffers; a short write (disk full, size limit) only shows in flush(),
  // and commit() would otherwise rename the truncated file into place.
  if (file.write(Data) != Data.size() || !file.flush()) return fail(file.errorString());
  if (!file.commit()) {
    if (Error != nullptr) *Error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace tavlo
