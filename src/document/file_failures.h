#pragma once

// Whole-file reads and writes of project and backup files, and what kind of
// failure an error stands for. A write goes through a temporary file, so a
// failure keeps the old file.

#include <QByteArray>
#include <QString>
#include <exception>

namespace tavlo {

enum class TLastErrorType;

// Raises EFileNotFoundError (the file's name) for a missing file and
// EInOutError carrying errno when it cannot be read. AOpenForWriting opens it
// for reading and writing, so a file the user may not change fails as well.
QByteArray ReadWholeFile(const QString& AFilename, bool AOpenForWriting = false);
// Replaces the file only once every byte is written; raises EInOutError
// carrying errno of the failing call, the old file then untouched.
void WriteWholeFile(const QString& AFilename, const QByteArray& ABytes);
// errno of a failed file call, out of memory for a failed allocation,
// otherwise the calling thread's errno now.
TLastErrorType FailureTypeOf(const std::exception& AError);

}  // namespace tavlo
