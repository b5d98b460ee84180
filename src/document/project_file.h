#pragma once

// Reading a project container file into memory and writing it back atomically:
// the bytes go to a temporary file in the same folder, which then replaces the
// old file, so a failed write keeps the old project.

#include <QByteArray>
#include <QString>

namespace tavlo {

// Raises EFileNotFoundError for a missing file and EOlvarError when it cannot be read.
QByteArray ReadProjectFile(const QString& filename);
// Raises EOlvarError when the file cannot be written; the old file is then untouched.
void WriteProjectFile(const QString& filename, const QByteArray& bytes);

}  // namespace tavlo
