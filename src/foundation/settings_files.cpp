#include "foundation/settings_files.h"

#include <QFile>
#include <QFileInfo>

#include "foundation/errors.h"

namespace tavlo {

bool IsOversizedSettingsFile(const QString& AFilename) {
  const QFileInfo info(AFilename);
  return info.isFile() && info.size() > kMaxSettingsFileSize;
}

QByteArray ReadSettingsFile(const QString& AFilename) {
  QFile file(AFilename);
  if (!file.exists()) throw EFileNotFoundError(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EOlvarError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFilename, file.errorString()));
  // The size is taken from the open file, and at most one byte past the cap is
  // read, so a file that grows in between is still refused.
  if (file.size() > kMaxSettingsFileSize)
    throw EOlvarError(QStringLiteral("The file \"%1\" is damaged: it is larger than %2 bytes.")
                          .arg(AFilename)
                          .arg(kMaxSettingsFileSize));
  QByteArray bytes = file.read(kMaxSettingsFileSize + 1);
  if (file.error() != QFileDevice::NoError)
    throw EOlvarError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFilename, file.errorString()));
  if (bytes.size() > kMaxSettingsFileSize)
    throw EOlvarError(QStringLiteral("The file \"%1\" is damaged: it is larger than %2 bytes.")
                          .arg(AFilename)
                          .arg(kMaxSettingsFileSize));
  return bytes;
}

void KeepDamagedFile(const QString& AFilename) {
  const QString backup = AFilename + QStringLiteral(".bak");
  QFile::remove(backup);
  if (!QFile::rename(AFilename, backup)) QFile::copy(AFilename, backup);
}

}  // namespace tavlo
