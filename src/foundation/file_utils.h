#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QIODevice;
struct statx;

namespace tavlo {

// File and folder routines of the storage code. Paths use "/". Relative paths
// lie under the user's documents folder; the process's current folder is never
// changed. The tree walkers never follow symbolic links: a link found inside a
// tree is treated as a file (deleted, copied or sized as the link itself), so
// nothing outside the starting folder is touched. Failures of the system raise
// EInOutError with the system's message and errno.

// Creates the folder and its missing parents. Raises EDirPathError "Dir is Invalid."
// when no existing folder is met within 100 levels up (nothing is created then);
// a folder the system refuses to create is not reported.
void ForceDirectory(const QString& path);
// ForceDirectory of the folder part of fileName.
void ForceFileDirectory(const QString& fileName);
// The full, clean form of path; relative paths are taken from the documents folder.
QString ExpandPath(const QString& path);  // test seam: kept for the tests.

// Copies source onto dest, replacing it. Does nothing when both name the same
// file. The old dest is replaced only once the copy is complete; the copy is
// writable by its owner.
void ForceCopyFile(const QString& source, const QString& dest);
// Copies the tree of source into dest (created when missing); files of dest
// that source lacks stay. Symbolic links are copied as links.
void CopyDirectory(const QString& source, const QString& dest);  // test seam: kept for the tests.

// Deletes the file (a symbolic link itself, never its target) when it exists.
// With raiseOnError false a failure is swallowed and the file stays.
void DeleteFileIfExists(const QString& fileName, bool raiseOnError = false);
// Deletes everything inside dir and, with deleteSelf, dir itself. A dir that is
// itself a symbolic link is never entered; with deleteSelf the link is removed.
void DeleteDirectory(const QString& dir, bool deleteSelf);
// Deletes the files of the tree created at least days whole days ago and the
// sub-folders left empty; dir itself stays.
void DeleteOldFiles(const QString& dir, int days);

// The bytes of all files of the tree (links count 0); 0 when dir is missing.
qint64 GetDirectorySize(const QString& dir);
// 0 when the file is missing or is a folder.
qint64 FileSizeOf(const QString& fileName);  // test seam: kept for the tests.
// Files directly in dir, all or those whose name ends with ending (any letter case).
QStringList ListFiles(const QString& dir, const QString& ending = QString());  // test seam: kept for the tests.

// When a file was created: its birth time where the file system keeps one,
// otherwise its last modification (also where the system has no statx call).
// Of a symbolic link, the link's own time.
QDateTime FileCreationTime(const QString& fileName);
// "Now" for the age of files; tests install a fixed clock. An empty function
// restores the system clock. Returns the previous clock.
using FileClock = std::function<QDateTime()>;
// test seam: a fixed file clock for tests.
FileClock SetFileClock(FileClock clock);
// The time of the clock in force.
QDateTime FileClockNow();
// The system's statx call, through which file times are read; tests install
// one that fails as it does where the kernel or a sandbox lacks it. Null
// restores the system's call. Returns the previous one.
using StatxCall = int (*)(int dirFd, const char* path, int flags, unsigned int mask, struct statx* buffer);
// test seam: a stand-in for statx in tests.
StatxCall SetStatxCall(StatxCall call);

// MD5 digests as 32 upper-case hexadecimal digits.
QString GetFileMD5(const QString& fileName);
// Digests the whole stream from its start; the position is left at the end.
QString GetStreamMD5(QIODevice& stream);  // test seam: kept for the tests.
// Digests the UTF-8 bytes of text (no byte-order mark).
QString GetTextMD5(const QString& text);

// The null variant (a QVariant holding std::nullptr_t); an invalid QVariant is not null.
bool IsNullVariant(const QVariant& value);  // test seam: kept for the tests.
QVariant NullVariant();  // test seam: kept for the tests.

}  // namespace tavlo
