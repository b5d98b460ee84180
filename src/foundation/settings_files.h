#pragma once

// Settings, option and language files are read whole into memory. None of ours
// comes near a few MiB, so a larger one is damaged (or not ours) and is refused
// before any of it is read.

#include <QByteArray>
#include <QString>

namespace tavlo {

inline constexpr qint64 kMaxSettingsFileSize = 4 * 1024 * 1024;

// True when the file exists and is larger than kMaxSettingsFileSize.
bool IsOversizedSettingsFile(const QString& AFilename);

// The whole file. Raises EFileNotFoundError when it is missing and EOlvarError
// when it cannot be read or is larger than kMaxSettingsFileSize (nothing is
// read then).
QByteArray ReadSettingsFile(const QString& AFilename);

// Moves a damaged file aside as "<name>.bak", replacing an older one, so the
// defaults can take its place; copies it when it cannot be moved.
void KeepDamagedFile(const QString& AFilename);

}  // namespace tavlo
