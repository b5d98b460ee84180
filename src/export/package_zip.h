#pragma once

// The ZIP work of the viewer-program export, on files only: any thread may run
// it. Every failure raises EOlvarError with the file's path.

#include <QByteArray>
#include <QString>

namespace tavlo {

// Writes every file below AFolder (Deflate, names relative to it, "/" between
// parts) into a new ZIP AZipFile. Symbolic links are skipped.
void ZipFolder(const QString& AFolder, const QString& AZipFile);

// Unpacks a ZIP held in AZip into AFolder. An absolute entry name, one with a
// ".." part or one that would land outside AFolder refuses the whole archive,
// as does more than kMaxUnpackedBytes of content or more than AMaxEntries
// entries; nothing is written outside AFolder in any case.
void UnzipBytesInto(const QByteArray& AZip, const QString& AFolder, qsizetype AMaxEntries);
inline constexpr qint64 kMaxUnpackedBytes = 1024LL * 1024 * 1024;

// Writes a ZIP AZipFile holding ASource as the single entry AEntryName
// (Deflate) with the Unix mode AMode; the old AZipFile is replaced only by a
// complete one. False (AZipFile untouched) when AZipFile cannot be written.
bool ZipSingleFile(const QString& ASource, const QString& AEntryName, unsigned AMode, const QString& AZipFile);

// Adds ASource to the existing ZIP AZipFile as AEntryName (Deflate); raises on
// a failure, leaving AZipFile as it was.
void AddFileToZip(const QString& AZipFile, const QString& ASource, const QString& AEntryName);

}  // namespace tavlo
