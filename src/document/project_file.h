#pragma once

// A project container file read whole (refused above the container size cap)
// and written back atomically, over the whole-file routines, with their
// failures as EOlvarError.

#include <QByteArray>
#include <QString>

namespace tavlo {

// Raises EFileNotFoundError for a missing file and EOlvarError when it cannot be read.
QByteArray ReadProjectFile(const QString& filename);
// Raises EOlvarError when the file cannot be written; the old file is then untouched.
// test seam: writes a project file the tests open
void WriteProjectFile(const QString& filename, const QByteArray& bytes);

}  // namespace tavlo
